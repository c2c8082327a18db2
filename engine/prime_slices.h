// The primes of the current request's range in runs of bounded length, so
// that a listing of any range is made in bounded memory.
//
// The runs come from the same places as CollectPrimes' list, in order: the
// SmallPrimes above lo (views, nothing copied), for lo above them and not a
// multiple of 30 the one turn that holds lo (SieveSegment, which drops the
// numbers up to lo), the stretch up to 4294875367 sieved SliceNumbers at a
// time into the one array owned here (the stretch sieve carries its state
// from run to run), and the TopPrimes up to hi (views). Every run holds at
// most MaxPrimes() primes; put together they are exactly the primes of
// (lo, hi]. CollectAll runs the same stages without the bound, straight
// into a caller's array: the list of CollectPrimes.
//
// Reads QueryState (after QueryRange, for a range request). Uses the stretch
// sieve's process-wide state, so only one PrimeSlices may be handing out runs
// at a time, and CollectPrimes must not run meanwhile.
#pragma once
#include <cstdint>

#include "engine/prime_list.h"
#include "engine/stretch_sieve.h"

namespace taravel {

class PrimeSlices {
 public:
  // The widest segment of the stretch sieve (983,040 numbers; one to eight
  // segments, by the range): about 48,000 to 180,000 primes, 1 MiB of run
  // array and at most 2.9 MB of listing text a run.
  static constexpr uint32_t DefaultSliceNumbers = StretchSegmentNumbers;

  // sliceNumbers: numbers sieved per run, a positive multiple of 30.
  explicit PrimeSlices(uint32_t sliceNumbers = DefaultSliceNumbers);
  ~PrimeSlices();
  PrimeSlices(const PrimeSlices&) = delete;
  PrimeSlices& operator=(const PrimeSlices&) = delete;

  // The most primes a run holds: the wheel numbers of one slice.
  uint32_t MaxPrimes() const { return maxPrimes_; }

  // Allocates the run array (4 * MaxPrimes() bytes); false when it cannot be had.
  bool Allocate();

  // The next run, empty (begin = end) once every prime has been handed out.
  PrimeListView Next();

  // Every prime not yet handed out, stored at out (room for piHi - piLo
  // numbers): the tables' primes copied, the rest sieved in place as one
  // stretch. Needs no Allocate. Returns the position after the last one.
  uint32_t* CollectAll(uint32_t* out);

 private:
  enum class Stage { Small, FirstTurn, Stretch, Top, Done };

  // The next run; a sieved one is stored at out. bounded: at most
  // MaxPrimes() primes and SliceNumbers numbers sieved.
  PrimeListView NextRun(uint32_t* out, bool bounded);
  PrimeListView NextOfView(const uint32_t*& position, const uint32_t* end, bool bounded);
  void EnterTopStage();

  const uint32_t sliceNumbers_;
  const uint32_t maxPrimes_;
  uint32_t* array_ = nullptr;
  Stage stage_ = Stage::Small;
  const uint32_t* viewPosition_ = nullptr;  // the Small and Top stages
  const uint32_t* viewEnd_ = nullptr;
  uint32_t stretchEnd_ = 0;  // E: where the sieved stretch ends
  StretchPosition stretch_{0, 0};
};

}  // namespace taravel
