// A mutex-guarded map from handle number to object and kind.
#include "handle_registry.h"

#include <mutex>
#include <unordered_map>

namespace veltrum {

namespace {

struct Entry {
  void* object;
  ObjectKind kind;
};

// One process-wide registry from Instance(); every read and change of its map and counter happens
// under its mutex.
struct Registry {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Entry> objects;
  // The last handle issued; as a uint32_t it wraps to 0 after 2^32 - 1 registrations.
  uint32_t last = 0;
};

Registry& Instance() {
  static Registry registry;
  return registry;
}

}  // namespace

uintptr_t RegisterObject(void* object, ObjectKind kind) {
  Registry& r = Instance();
  std::lock_guard<std::mutex> lock(r.mutex);
  try {
    // Skips 0, which is kept for failure, and any number still live after a wrap, so two live
    // objects never share a handle.
    do {
      ++r.last;
    } while (r.last == 0 || r.objects.count(r.last) != 0);
    r.objects.emplace(r.last, Entry{object, kind});
  } catch (...) {
    // Allocation failure in emplace; 0 never names a live object.
    return 0;
  }
  return r.last;
}

void* UnregisterObject(uintptr_t handle, ObjectKind kind) {
  Registry& r = Instance();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.objects.find(handle);
  // A handle of another kind is treated as absent and stays registered.
  if (it == r.objects.end() || it->second.kind != kind) return nullptr;
  void* object = it->second.object;
  r.objects.erase(it);
  return object;
}

void* FindObject(uintptr_t handle, ObjectKind kind) {
  // 0 is never issued, so it is rejected without taking the lock.
  if (handle == 0) return nullptr;
  Registry& r = Instance();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.objects.find(handle);
  return it != r.objects.end() && it->second.kind == kind ? it->second.object : nullptr;
}

}  // namespace veltrum
