// A mutex-guarded map from object address to kind.
#include "handle_registry.h"

#include <mutex>
#include <unordered_map>

namespace veltrum {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<const void*, ObjectKind> objects;
};

Registry& Instance() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterObject(const void* object, ObjectKind kind) {
  Registry& r = Instance();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.objects[object] = kind;
}

void UnregisterObject(const void* object) {
  Registry& r = Instance();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.objects.erase(object);
}

bool IsLiveObject(const void* object, ObjectKind kind) {
  if (object == nullptr) return false;
  Registry& r = Instance();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.objects.find(object);
  return it != r.objects.end() && it->second == kind;
}

}  // namespace veltrum
