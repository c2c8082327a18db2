// The machine word of binary numbers: 64-bit limbs with 128-bit products
// where the compiler offers them, else 32-bit limbs with 64-bit products
// (i686). VELTRUM_LIMB_BITS=32 forces the narrow limb on any target.
#pragma once
#include <cstdint>

namespace veltrum {

#if defined(__SIZEOF_INT128__) && !(defined(VELTRUM_LIMB_BITS) && VELTRUM_LIMB_BITS == 32)
using Limb = uint64_t;
using Wide = unsigned __int128;
#else
using Limb = uint32_t;
using Wide = uint64_t;
#endif

constexpr int kLimbBits = 8 * sizeof(Limb);

inline Limb High(Wide w) {
  return static_cast<Limb>(w >> kLimbBits);
}
inline Limb Low(Wide w) {
  return static_cast<Limb>(w);
}

}  // namespace veltrum
