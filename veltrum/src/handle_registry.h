// The live number objects by handle. A handle is a fresh number per object
// (never an address and never reused within 2^32 - 1 creations), and every
// exported call looks its handles up here, so a null, deleted or foreign
// handle is recognised and ignored instead of being dereferenced, and a
// stale handle never reaches a newer object.
#pragma once
#include <cstdint>

namespace veltrum {

enum class ObjectKind { kDecimal, kBinary };

// The handle of a new object; 0 when memory runs out.
uintptr_t RegisterObject(void* object, ObjectKind kind);
// Removes the handle and returns its object; null when not live of `kind`.
void* UnregisterObject(uintptr_t handle, ObjectKind kind);
// The object of a live handle of `kind`, else null.
void* FindObject(uintptr_t handle, ObjectKind kind);

}  // namespace veltrum
