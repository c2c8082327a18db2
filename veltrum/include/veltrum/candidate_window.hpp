// The candidates of a prime search, a window at a time: the odd numbers
// start + 2 i step (step +1 upward, -1 downward) for i below the window
// length max(1024, bits), sieved by the odd primes up to SieveBound(bits)
// from residues computed once per search and advanced per window. About
// three average prime gaps per window, so one usually suffices; sieving a
// window costs one pass per prime, far less than one BPSW test of a
// thousand-digit survivor.
#pragma once
#include <cstdint>
#include <vector>

#include "veltrum/natural.hpp"

namespace veltrum {

// The sieving bound used for numbers of `bits` bits.
uint32_t SieveBound(size_t bits);

class CandidateWindow {
 public:
  // start odd and above 2^32 - 2^16, so that no candidate equals a sieving
  // prime (all below 2^22).
  CandidateWindow(const Natural& start, int step);

  uint32_t Size() const { return size_; }
  // The offsets i of the current window whose candidate has no prime factor
  // up to the bound, ascending.
  std::vector<uint32_t> Survivors() const;
  // The candidate start + 2 i step of the current window.
  Natural Candidate(uint32_t i) const;
  // Moves to the next window.
  void Advance();

 private:
  Natural start_;
  int step_;
  uint32_t size_;
  std::vector<uint32_t> primes_;
  std::vector<uint32_t> residues_;
};

}  // namespace veltrum
