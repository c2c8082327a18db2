// Montgomery multiplication on 64-bit limbs with the x86-64 instructions
// MULX (BMI2: a product that leaves the flags alone) and ADCX/ADOX (ADX:
// two independent carry chains, one in CF and one in OF). Each row adds a
// limb times a k-limb number to a partial sum in one pass, the row's own
// carries in one chain and the partial sum in the other, as GMP's x86-64
// code does. Chosen at run time (cpuid: BMI2 and ADX); elsewhere, and in
// builds with 32-bit limbs, Available() is false and nothing here runs.
#pragma once
#include <cstddef>

#include "veltrum/limb.hpp"

namespace veltrum::mulx {

// True on an x86-64 build with 64-bit limbs when the processor has BMI2
// and ADX (user-mode instructions: no operating-system support needed).
bool Available();

// out = (a b + m n) / 2^(64 k) for a, b < n odd with m chosen limb by limb
// (ninv = -1 / n mod 2^64); the value is below 2n, so out holds its low k
// limbs and the return value its bit k * 64. t is scratch of 2 k limbs.
// Sqr is the same with b = a, using the symmetry of the square. Require
// Available().
Limb Mul(Limb* out, const Limb* a, const Limb* b, const Limb* n, Limb ninv, size_t k, Limb* t);
Limb Sqr(Limb* out, const Limb* a, const Limb* n, Limb ninv, size_t k, Limb* t);

}  // namespace veltrum::mulx
