// The process-wide stopwatch: the sum of the spans during which it was
// enabled, in microseconds of the monotonic clock. A mutex guards the state,
// so one thread may read it while another starts, stops or resets it.
#pragma once
#include <cstdint>

namespace veltrum {

void StopwatchEnable(bool on);
void StopwatchReset(uint64_t microseconds, bool stop);
uint64_t StopwatchMicroseconds();

}  // namespace veltrum
