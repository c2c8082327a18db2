// The set of live number objects. Every exported call looks its handles up
// here first, so a null, deleted or foreign handle is recognised and ignored
// instead of being dereferenced.
#pragma once

namespace veltrum {

enum class ObjectKind { kDecimal, kBinary };

void RegisterObject(const void* object, ObjectKind kind);
void UnregisterObject(const void* object);
// True when `object` is live and of `kind`.
bool IsLiveObject(const void* object, ObjectKind kind);

}  // namespace veltrum
