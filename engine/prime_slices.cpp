// The runs of PrimeSlices: views into SmallPrimes and TopPrimes, the one
// turn that holds lo, and the stretch in between sieved a slice at a time
// (see prime_slices.h for the order and the bounds).
#include "engine/prime_slices.h"

#include <algorithm>
#include <cstdlib>

#include "engine/engine_tables.h"
#include "engine/isqrt.h"
#include "engine/upper_bound.h"
#include "engine/wheel_sieve.h"

namespace taravel {

namespace {

// Eight wheel numbers a turn; the first turn of a range adds at most eight.
uint32_t WheelNumbersOfSlice(uint32_t sliceNumbers) {
  // Eight of every thirty numbers are prime to 30, so a slice of 983040 numbers holds at most
  // 262144 wheel numbers; the floor of 8 covers slices under 30.
  return std::max<uint32_t>(sliceNumbers / 30 * 8, 8);
}

}  // namespace

PrimeSlices::PrimeSlices(uint32_t sliceNumbers)
    : sliceNumbers_(sliceNumbers), maxPrimes_(WheelNumbersOfSlice(sliceNumbers)) {
  const QueryStateRecord& q = QueryState;
  if (q.hi <= SmallPrimesLimit) {  // inside SmallPrimes: a view only
    viewPosition_ = SmallPrimes + q.piLo;
    viewEnd_ = SmallPrimes + q.piHi;
    stretchEnd_ = q.hi;
    stretch_.start = q.hi;
    return;
  }
  // With complete tables, the sieved stretch stops where TopPrimes begin, and the primes above it
  // come from that table.
  stretchEnd_ = TablesComplete && q.hi > TopPrimesBound ? TopPrimesBound : q.hi;
  if (TablesComplete && q.lo >= TopPrimesBound) {  // inside TopPrimes: a view only
    stage_ = Stage::Top;
    viewPosition_ = TopPrimes + (q.piLo - PiTopPrimesBound);
    viewEnd_ = TopPrimes + (q.piHi - PiTopPrimesBound);
    return;
  }
  if (q.lo <= SmallPrimesLimit) {
    // The view starts at the first table entry above lo, because the range is (lo, hi]; the
    // stretch then resumes at SmallPrimesLimit.
    viewPosition_ = UpperBound(SmallPrimes, SmallPrimes + SmallPrimesCount, q.lo);
    viewEnd_ = SmallPrimes + SmallPrimesCount;
    stretch_.start = SmallPrimesLimit;
  } else if (q.lo % 30 != 0) {
    stage_ = Stage::FirstTurn;
  } else {
    stage_ = Stage::Stretch;
    stretch_.start = q.lo;
  }
}

PrimeSlices::~PrimeSlices() {
  std::free(array_);
}

bool PrimeSlices::Allocate() {
  // Allocates only once, so repeated calls keep the same array.
  if (array_ == nullptr)
    array_ = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * maxPrimes_));
  return array_ != nullptr;
}

PrimeListView PrimeSlices::NextOfView(const uint32_t*& position, const uint32_t* end,
                                      bool bounded) {
  const uint32_t* first = position;
  // Bounded, a view run holds at most maxPrimes_ entries; unbounded, it takes the rest of the view
  // at once.
  position = bounded ? position + std::min<size_t>(end - position, maxPrimes_) : end;
  return {first, position};
}

void PrimeSlices::EnterTopStage() {
  const QueryStateRecord& q = QueryState;
  stage_ = Stage::Top;
  viewPosition_ = TopPrimes;
  viewEnd_ =
      q.hi != stretchEnd_ ? UpperBound(TopPrimes, TopPrimes + TopPrimesCount, q.hi) : TopPrimes;
}

PrimeListView PrimeSlices::NextRun(uint32_t* out, bool bounded) {
  const QueryStateRecord& q = QueryState;
  for (;;) {
    switch (stage_) {
      case Stage::Small:
        if (viewPosition_ != viewEnd_) return NextOfView(viewPosition_, viewEnd_, bounded);
        stage_ = q.hi <= SmallPrimesLimit ? Stage::Done : Stage::Stretch;
        break;
      case Stage::FirstTurn: {  // one turn, trimmed below lo by SieveSegment
        const uint32_t A = q.lo - q.lo % 30;
        // For example, lo = 1000007 gives A = 999990 and e = 1000020, unless stretchEnd_ is at or
        // before A + 30, which then ends the turn.
        const uint32_t e = stretchEnd_ - 30 > A ? A + 30 : stretchEnd_;
        uint32_t* last = out;
        SieveSegment(&last, A, e, Isqrt(A), Isqrt(e));
        stretch_.start = e;
        stage_ = Stage::Stretch;
        // An empty turn must not be returned, since an empty run means the end; the loop goes on
        // to the stretch.
        if (last != out) return {out, last};
        break;
      }
      case Stage::Stretch:
        while (stretch_.start != stretchEnd_) {
          const uint32_t end = bounded && stretchEnd_ - stretch_.start > sliceNumbers_
                                   ? stretch_.start + sliceNumbers_
                                   : stretchEnd_;
          const uint32_t* last = CollectStretchPart(out, stretch_, end);
          // Slices without primes are skipped for the same reason.
          if (last != out) return {out, last};
        }
        EnterTopStage();
        break;
      case Stage::Top:
        if (viewPosition_ != viewEnd_) return NextOfView(viewPosition_, viewEnd_, bounded);
        stage_ = Stage::Done;
        break;
      case Stage::Done:
        return {out, out};
    }
  }
}

PrimeListView PrimeSlices::Next() {
  return NextRun(array_, true);
}

uint32_t* PrimeSlices::CollectAll(uint32_t* out) {
  for (PrimeListView run = NextRun(out, false); run.begin != run.end; run = NextRun(out, false))
    out = run.begin == out ? out + (run.end - run.begin) : std::copy(run.begin, run.end, out);
  return out;
}

}  // namespace taravel
