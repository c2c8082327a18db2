// The kernel services the Generate command needs, behind one portable
// interface: a high-resolution counter and the memory a listing can have.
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

// What limits a new allocation, in bytes; NoMemoryLimit where nothing does.
inline constexpr uint64_t NoMemoryLimit = ~uint64_t{0};
struct AvailableMemory {
  uint64_t physical;      // free physical memory
  uint64_t addressSpace;  // free address space of the process (its limit on Linux)
  uint64_t groupLimit;    // room left under the control group's memory limit (Linux)
};
AvailableMemory QueryAvailableMemory();

}  // namespace taravel
