// Uniformly random safe primes p = 2q + 1 (q prime) of an exact bit size, as
// Diffie-Hellman groups use them.
//
// Each try draws q afresh from the OS source and keeps p only when both q and
// p are prime, so every safe prime of the size is equally likely. Above 128
// bits q is drawn among the numbers whose q and 2q + 1 are prime to 3..47 (a
// residue class modulo 47# built from independent uniform residues), which
// leaves 1 in 20 odd numbers and draws that much less randomness. Each q is
// then rejected by one pass of trial division of both numbers at once, by
// the odd primes up to bits^2 / 64 (64 to 2^20), and only the survivors get
// a strong base-2 test of p, then BPSW of q and the Lucas half of p's BPSW.
// Cost for b bits, k limbs: about (b ln 2)^2 / 2.64 odd q per safe prime
// (the Hardy-Littlewood density of Sophie Germain primes among all numbers,
// 2 C2 / ln^2 x with C2 = 0.66; 430,000 for 1536 bits); of these about
// 0.66 (1.12 / ln T)^2 survive trial division to T (3,000 for 1536 bits) and
// cost 1.5 b k^2 word products each. O(b^5 / log^2 b) bit
// operations expected: 2.5 s of CPU for 1536 bits here (the mean of 20
// draws). The bound is where a try costs least: at 1536 bits bits^2 / 16 and
// bits^2 / 64 gave the same time per try (about 118 us), bits^2 / 256 and
// bits^2 / 4 a fifth and half more. Memory O(k).
#pragma once
#include <cstddef>

#include "veltrum/natural.hpp"

namespace veltrum {

constexpr size_t kMinSafePrimeBits = 3;  // 5 and 7
constexpr size_t kMaxSafePrimeBits = 4096;

// A random safe prime of exactly `bits` bits (kMinSafePrimeBits to
// kMaxSafePrimeBits); false when bits is out of range or the random source
// fails.
bool RandomSafePrime(size_t bits, Natural& prime);

}  // namespace veltrum
