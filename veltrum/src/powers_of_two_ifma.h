// Eight powers of two at once, 2^e_i mod n_i for eight odd moduli of about
// the same size, with AVX-512 IFMA in the vertical (multi-buffer) layout:
// vector j holds digit j (52 bits) of all eight numbers, lane i belonging to
// modulus i, so the lanes never exchange carries and the loop needs no
// shuffles. This is the batched form of the base-2 strong test that the
// safe-prime draw runs on the survivors of its sieve.
//
// Algorithm: left-to-right binary powering in Montgomery form,
// R = 2^(52 d). Each step is one Montgomery square (product scanning: the
// column sums of the square's symmetric half, doubled, and of m n, one
// multiplier m_c per column, after P. L. Montgomery, "Modular multiplication
// without trial division", 1985, and the multi-buffer layout of S. Gueron
// and V. Krasnov, "Software implementation of modular exponentiation, using
// advanced vector instructions architectures", 2012), then, in the lanes
// whose exponent bit is set, a doubling folded into the pass that
// normalizes the digits. Residues are kept below 4n and never fully
// reduced: with 16 n <= R a Montgomery square of a value below 4n is below
// 2n, and its double below 4n again.
// Cost per step, for d digits: d^2 / 2 products for the square and d^2 for
// the reduction, each two IFMA instructions over eight lanes: 3 d^2 / 8
// instructions per number (the single-number kernel's are about d^2 / 2),
// but independent ones, where the single-number kernel waits on a chain of
// dependent instructions per digit, and with no conversion between limbs
// and digits per square. 0.26 ms of CPU per number at 1536 bits against
// 0.70 ms one number at a time (bench/base2_power_bench.cpp). Memory: 5 d + 1
// vectors of 64 bytes, on the heap. Requires Available() (montgomery_ifma.h).
#pragma once
#include <cstddef>

#include "veltrum/natural.hpp"

namespace veltrum::ifma {

constexpr size_t kPowerLanes = 8;

// The most bits a modulus may have: d = ceil((bits + 4) / 52) digits at
// most kMaxPowerDigits.
constexpr size_t kMaxPowerDigits = 80;
constexpr size_t kMaxPowerBits = 52 * kMaxPowerDigits - 4;

// result[i] = 2^exponent[i] mod modulus[i] (fully reduced) for i < count,
// count <= kPowerLanes; the moduli odd, > 1 and of at most kMaxPowerBits
// bits. The lanes past count do no harm (they repeat modulus 0).
void PowersOfTwo(const Natural* modulus, const Natural* exponent, size_t count, Natural* result);

}  // namespace veltrum::ifma
