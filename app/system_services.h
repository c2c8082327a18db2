// The two kernel services the Generate command needs, behind one portable
// interface: a high-resolution counter and the available physical memory.
// system_services_posix.cpp and system_services_win32.cpp implement them.
#pragma once
#include <cstdint>

namespace taravel {

// Ticks per second of the high-resolution counter; false when there is none.
bool QueryCounterFrequency(uint64_t* frequency);

// The counter's current value.
int64_t QueryCounterNow();

// Physical memory available to a new allocation, in bytes.
uint64_t AvailablePhysicalMemory();

}  // namespace taravel
