// Storing relations and joining partials with the same large prime.
#include "siqs_relations.h"

#include <utility>

namespace veltrum {

namespace {

// A 64-bit hash of the value (splitmix64's finalizer over its limbs).
uint64_t Hash(const Natural& value) {
  uint64_t h = value.size();
  for (Limb limb : value) {
    h = (h ^ limb) + 0x9e3779b97f4a7c15;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9;
    h = (h ^ (h >> 27)) * 0x94d049bb133111eb;
    h ^= h >> 31;
  }
  return h;
}

}  // namespace

void SiqsRelationStore::Add(SiqsRelation relation) {
  if (!seen_.insert(Hash(relation.roots.front())).second) return;
  if (relation.large_prime == 1) {
    complete_.push_back(std::move(relation));
    return;
  }
  auto found = partials_.find(relation.large_prime);
  if (found == partials_.end()) {
    partials_.emplace(relation.large_prime, std::move(relation));
    return;
  }
  const SiqsRelation& first = found->second;
  SiqsRelation joined;
  joined.roots = first.roots;
  joined.roots.push_back(relation.roots.front());
  joined.columns = first.columns;
  joined.columns.insert(joined.columns.end(), relation.columns.begin(), relation.columns.end());
  joined.squared_primes.push_back(relation.large_prime);
  complete_.push_back(std::move(joined));
  ++joined_;
}

}  // namespace veltrum
