// Storing relations and joining partials with the same large prime.
#include "siqs_relations.h"

#include <utility>

namespace veltrum {

void SiqsRelationStore::Add(SiqsRelation relation) {
  if (!seen_.insert(relation.roots.front()).second) return;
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
