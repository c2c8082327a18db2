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
// The base-2 tests of the survivors run eight at a time, in the lanes of
// AVX-512 IFMA where the processor has it (strong_base2_batch.h); the tries
// come in rounds that end when eight have survived, and the first accepted
// try of a round wins, which keeps every safe prime equally likely.
// Cost for b bits, k limbs: about (b ln 2)^2 / 2.64 odd q per safe prime
// (the Hardy-Littlewood density of Sophie Germain primes among all numbers,
// 2 C2 / ln^2 x with C2 = 0.66; 430,000 for 1536 bits, 22,000 after the
// wheel); of these about 0.66 (1.12 / ln T)^2 survive trial division to T
// (3,000 for 1536 bits) and cost b Montgomery squares each (1.5 b k^2 word
// products one at a time; with IFMA 3 (b / 52)^2 / 8 vector instructions
// per square and number). O(b^5 / log^2 b) bit operations expected: about
// 1.1 s of CPU for 1536 bits here with IFMA (about 50 us per try: 37 in
// the base-2 tests, 0.26 ms each with one try in 6.9 surviving the sieve,
// against 0.7 ms one number at a time; 12 in the sieve and the rest). The
// bound is where a try costs least: at 1536 bits bits^2 / 64 and
// bits^2 / 128 both gave 49 us per try, bits^2 / 32 55, bits^2 / 256 and
// bits^2 / 16 61 and 62 (bench/safe_prime_try_bench.cpp, a busy machine).
// Memory O(k).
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
