// Montgomery products and squares with MULX/ADCX/ADOX rows (x86-64 only).
// Operand scanning: the double-length product a b (or a^2) row by row into
// t, then REDC row by row in place, each row one pass of the assembly loop
// below. Source for the reduction's form: Montgomery (1985); the deferred
// row carries are those of GMP's mpn_redc_1.
#include "montgomery_mulx.h"

#include "veltrum/limb_ops.hpp"

// Only where the limbs are 64 bits (not in the 32-bit-limb build of the
// same x86-64 code).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !(defined(VELTRUM_LIMB_BITS) && VELTRUM_LIMB_BITS == 32)
#include <cpuid.h>
#define VELTRUM_MULX 1
#endif

namespace veltrum::mulx {

#if defined(VELTRUM_MULX)
static_assert(kLimbBits == 64);

namespace {

// r[0, len) += u[0, len) v; returns the carry limb out. len >= 1.
// Per limb: mulx forms u_i v without touching the flags; adcx adds the
// previous limb's high half (CF chain); adox adds r_i (OF chain). The loop
// counter moves by lea and is tested by jrcxz, neither of which touches
// the flags. Four limbs per pass, after one and two for len mod 4.
inline Limb AddMulRow(Limb* r, const Limb* u, size_t len, Limb v) {
  Limb carry = 0, lo, hi;
  asm volatile(
      "test $1, %[len]\n\t"  // CF = OF = 0
      "jz 1f\n\t"
      "mulx (%[u]), %[lo], %[carry]\n\t"
      "add (%[r]), %[lo]\n\t"
      "mov %[lo], (%[r])\n\t"
      "adc $0, %[carry]\n\t"
      "lea 8(%[u]), %[u]\n\t"
      "lea 8(%[r]), %[r]\n\t"
      "lea -1(%[len]), %[len]\n"
      "1:\n\t"
      "test $2, %[len]\n\t"  // CF = OF = 0: nothing pending in the chains
      "jz 4f\n\t"
      "mulx (%[u]), %[lo], %[hi]\n\t"
      "adcx %[carry], %[lo]\n\t"
      "adox (%[r]), %[lo]\n\t"
      "mov %[lo], (%[r])\n\t"
      "mulx 8(%[u]), %[lo], %[carry]\n\t"
      "adcx %[hi], %[lo]\n\t"
      "adox 8(%[r]), %[lo]\n\t"
      "mov %[lo], 8(%[r])\n\t"
      "lea 16(%[u]), %[u]\n\t"
      "lea 16(%[r]), %[r]\n\t"
      "lea -2(%[len]), %[len]\n"
      "4:\n\t"
      "jrcxz 2f\n"
      "5:\n\t"
      "mulx (%[u]), %[lo], %[hi]\n\t"
      "adcx %[carry], %[lo]\n\t"
      "adox (%[r]), %[lo]\n\t"
      "mov %[lo], (%[r])\n\t"
      "mulx 8(%[u]), %[lo], %[carry]\n\t"
      "adcx %[hi], %[lo]\n\t"
      "adox 8(%[r]), %[lo]\n\t"
      "mov %[lo], 8(%[r])\n\t"
      "mulx 16(%[u]), %[lo], %[hi]\n\t"
      "adcx %[carry], %[lo]\n\t"
      "adox 16(%[r]), %[lo]\n\t"
      "mov %[lo], 16(%[r])\n\t"
      "mulx 24(%[u]), %[lo], %[carry]\n\t"
      "adcx %[hi], %[lo]\n\t"
      "adox 24(%[r]), %[lo]\n\t"
      "mov %[lo], 24(%[r])\n\t"
      "lea 32(%[u]), %[u]\n\t"
      "lea 32(%[r]), %[r]\n\t"
      "lea -4(%[len]), %[len]\n\t"
      "jrcxz 2f\n\t"
      "jmp 5b\n"
      "2:\n\t"
      "mov $0, %k[lo]\n\t"  // mov leaves the flags: fold both chains in
      "adcx %[lo], %[carry]\n\t"
      "adox %[lo], %[carry]\n"
      :
      [u] "+r"(u), [r] "+r"(r), [len] "+c"(len), [carry] "+r"(carry), [lo] "=&r"(lo), [hi] "=&r"(hi)
      : "d"(v)
      : "cc", "memory");
  return carry;
}

// REDC of t (2 k limbs, below n 2^(64 k)): row i adds m_i n 2^(64 i) with
// m_i making limb i zero; that limb then keeps the row's carry, which
// belongs at limb i + k and is added there at the end (no later row's
// multiplier depends on it).
Limb Reduce(Limb* out, Limb* t, const Limb* n, Limb ninv, size_t k) {
  for (size_t i = 0; i < k; ++i)
    t[i] = AddMulRow(t + i, n, k, t[i] * ninv);
  return AddN(out, t + k, t, k);
}

}  // namespace

bool Available() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  const bool bmi2 = (ebx & (1u << 8)) != 0, adx = (ebx & (1u << 19)) != 0;
  return bmi2 && adx;
}

Limb Mul(Limb* out, const Limb* a, const Limb* b, const Limb* n, Limb ninv, size_t k, Limb* t) {
  for (size_t i = 0; i < 2 * k; ++i)
    t[i] = 0;
  for (size_t i = 0; i < k; ++i)
    t[i + k] = AddMulRow(t + i, a, k, b[i]);
  return Reduce(out, t, n, ninv, k);
}

// The products a_i a_j with i < j once, doubled by a shift, plus the
// squares a_i^2 on the diagonal: k (k - 1) / 2 + k word products.
Limb Sqr(Limb* out, const Limb* a, const Limb* n, Limb ninv, size_t k, Limb* t) {
  for (size_t i = 0; i < 2 * k; ++i)
    t[i] = 0;
  for (size_t i = 0; i + 1 < k; ++i)
    t[i + k] = AddMulRow(t + 2 * i + 1, a + i + 1, k - 1 - i, a[i]);
  Limb top = 0;
  for (size_t i = 0; i < 2 * k; ++i) {
    const Limb next = t[i] >> 63;
    t[i] = t[i] << 1 | top;
    top = next;
  }
  Limb carry = 0;
  for (size_t i = 0; i < k; ++i) {
    const Wide square = static_cast<Wide>(a[i]) * a[i];
    Wide sum = static_cast<Wide>(t[2 * i]) + Low(square) + carry;
    t[2 * i] = Low(sum);
    sum = static_cast<Wide>(t[2 * i + 1]) + High(square) + High(sum);
    t[2 * i + 1] = Low(sum);
    carry = High(sum);
  }
  return Reduce(out, t, n, ninv, k);
}

#else

bool Available() {
  return false;
}

Limb Mul(Limb*, const Limb*, const Limb*, const Limb*, Limb, size_t, Limb*) {
  return 0;
}

Limb Sqr(Limb*, const Limb*, const Limb*, Limb, size_t, Limb*) {
  return 0;
}

#endif

}  // namespace veltrum::mulx
