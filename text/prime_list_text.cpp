// The listing's size from pi values (EstimateOutputSize) and its text
// (RenderPrimeList, ListingRenderer): one renderer per digit class that
// follows the primes in base-10000 limbs and copies ready-made digit quads
// (see prime_list_text.h for the layout).
#include "text/prime_list_text.h"

#include <cstring>

#include "engine/engine_tables.h"
#include "engine/prime_list.h"
#include "engine/upper_bound.h"
#include "text/decimal_format.h"

namespace taravel {

namespace {

uint32_t Ceil(uint32_t n, uint32_t d) {
  return (d + n - 1) / d;
}

// Writes the primes [first, last) of one digit class, continuing the group
// whose numbers so far fill onLine places of the current line (0: the group
// starts here). Each number but the group's first is preceded by its
// separator: a line feed when the line is full (and line breaks are wanted),
// else the space already in the buffer. Returns the cursor after the last
// number. The number is followed in base-10000 limbs, adding each gap (below
// 10000, so one carry per limb at most); the limbs stay in locals for the
// run, so that the digit stores cannot force them back to memory.
template <int Digits>
char* RenderGroup(const uint32_t* first, const uint32_t* last, uint32_t& prevPrime,
                  uint32_t& onLineCount, char* cursor, bool noLineBreaks) {
  constexpr uint32_t perLine = PerLine[Digits];
  uint32_t l0 = DecimalLimbs[0], l1 = DecimalLimbs[1], l2 = DecimalLimbs[2];
  uint32_t prev = prevPrime;
  uint32_t onLine = onLineCount;
  auto write = [&](uint32_t x) {
    l0 += x - prev;
    prev = x;
    if (l0 >= 10000) {
      l0 -= 10000;
      if (++l1 >= 10000) {
        l1 -= 10000;
        ++l2;
      }
    }
    cursor = WriteLimbDigits<Digits>(cursor, l0, l1, l2);
  };
  const uint32_t* p = first;
  if (onLine == 0) {  // the group's first number: no separator before it
    write(*p++);
    onLine = 1;
  }
  for (; p != last; ++p) {
    if (!noLineBreaks && onLine == perLine) {
      *cursor = '\n';
      onLine = 0;
    }
    ++cursor;
    write(*p);
    ++onLine;
  }
  DecimalLimbs[0] = l0;
  DecimalLimbs[1] = l1;
  DecimalLimbs[2] = l2;
  prevPrime = prev;
  onLineCount = onLine;
  return cursor;
}

using GroupRenderer = char* (*)(const uint32_t*, const uint32_t*, uint32_t&, uint32_t&, char*,
                                bool);
constexpr GroupRenderer GroupRenderers[11] = {
    nullptr,        RenderGroup<1>, RenderGroup<2>, RenderGroup<3>, RenderGroup<4>, RenderGroup<5>,
    RenderGroup<6>, RenderGroup<7>, RenderGroup<8>, RenderGroup<9>, RenderGroup<10>};

}  // namespace

void EstimateOutputSize(uint32_t* chars, uint32_t* lines) {
  QueryStateRecord& q = QueryState;
  *chars = 0;
  *lines = 0;
  if (IsSingleNumberRequest(q)) {
    if (q.hi >= 2) *chars = FactorTextSize - 1;
    return;
  }
  if (q.piHi == q.piLo) return;
  const auto piLo = static_cast<uint32_t>(q.piLo);
  const auto piHi = static_cast<uint32_t>(q.piHi);

  // The first prime has more digits than lo when no prime lies in (lo, 10^d);
  // the last has fewer than hi when none lies in [10^(D-1), hi].
  const uint32_t d = DigitCount(q.lo);
  q.firstClass = d + (PiPow10[d] == piLo ? 1 : 0);
  const uint32_t D = DigitCount(q.hi);
  q.lastClass = PiPow10[D - 1] == piHi ? D - 1 : D;

  const uint32_t boundaries = q.lastClass - q.firstClass;
  *chars = boundaries;
  *lines = boundaries;
  if (boundaries == 0) {
    const uint32_t c = q.firstClass, n = piHi - piLo;
    *lines = Ceil(n, PerLine[c]);
    *chars = (c + 1) * n - 1;
    return;
  }
  for (uint32_t c = q.firstClass; c <= q.lastClass; ++c) {
    const uint32_t below = c == q.firstClass ? piLo : PiPow10[c - 1];
    const uint32_t upTo = c == q.lastClass ? piHi : PiPow10[c];
    const uint32_t n = upTo - below;
    *lines += Ceil(n, PerLine[c]);
    *chars += (c + 1) * n;
  }
  *chars -= 1;
  if (q.firstClass == 1) {  // one- and two-digit primes share the first line
    *chars -= 1;
    *lines -= 2;
  }
}

ListingRenderer::ListingRenderer(bool noLineBreaks)
    : noLineBreaks_(noLineBreaks), class_(QueryState.firstClass) {}

char* ListingRenderer::Render(const uint32_t* first, const uint32_t* last, char* cursor) {
  if (first == last) return cursor;
  if (!started_) {
    SplitLimbs(*first, 10000);
    prev_ = *first;
    started_ = true;
  }
  const uint32_t lastClass = QueryState.lastClass;
  for (const uint32_t* p = first;;) {
    const uint32_t* groupEnd = class_ == lastClass ? last : UpperBound(p, last, Pow10[class_]);
    if (p != groupEnd)
      cursor = GroupRenderers[class_](p, groupEnd, prev_, onLine_, cursor, noLineBreaks_);
    if (groupEnd == last) return cursor;  // the group may go on in the next run
    p = groupEnd;
    if (class_ == 1) {
      ++cursor;  // the space already in the buffer
    } else {
      cursor[0] = '\n';
      cursor[1] = '\n';
      cursor += 2;
    }
    ++class_;
    onLine_ = 0;
  }
}

char* RenderPrimeList(char* dst, bool noLineBreaks) {
  if (IsSingleNumberRequest(QueryState)) {
    std::memcpy(dst, FactorText, FactorTextSize);
    return dst;
  }
  ListingRenderer renderer(noLineBreaks);
  *renderer.Render(PrimeList.begin, PrimeList.end, dst) = '\0';
  return dst;
}

char* NewlinesToSpaces(char* text) {
  for (char* c = text; *c != '\0'; ++c) {
    if (*c != '\n') continue;
    if (c[1] != '\n') *c = ' ';
    ++c;  // the character after a line feed is passed over
  }
  return text;
}

}  // namespace taravel
