// The survivor test of the searches on several threads (see
// veltrum/parallel_prime_search.hpp): the least-numbered survivor that is a
// BPSW probable prime, its candidates tested on a team of `threads`.
// `beforeTest`, when given, is called on the testing thread with each
// candidate before its test: a seam for the tests, which hold back chosen
// candidates to force an order of the threads.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "veltrum/natural.hpp"
#include "veltrum/prime_search.hpp"

namespace veltrum {

SurvivorTest ParallelSurvivorTest(unsigned threads, std::atomic<uint64_t>* tested,
                                  std::function<void(const Natural&)> beforeTest = nullptr);

}  // namespace veltrum
