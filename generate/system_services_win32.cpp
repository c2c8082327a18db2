// The kernel services of the Generate command on Windows: the performance
// counter, and GlobalMemoryStatus for the physical memory and the address
// space a 32-bit process has left.
#include <windows.h>

#include "generate/system_services.h"

namespace taravel {

bool QueryCounterFrequency(uint64_t* frequency) {
  LARGE_INTEGER value;
  if (!QueryPerformanceFrequency(&value) || value.QuadPart == 0) return false;
  *frequency = static_cast<uint64_t>(value.QuadPart);
  return true;
}

int64_t QueryCounterNow() {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  return value.QuadPart;
}

uint64_t AvailablePhysicalMemory() {
  MEMORYSTATUS status;
  status.dwLength = 32;
  GlobalMemoryStatus(&status);
  return status.dwAvailPhys;
}

// The virtual figures of the same call: what is left of the 2 or 4 GB that a
// 32-bit process can address.
AvailableMemory QueryAvailableMemory() {
  MEMORYSTATUS status;
  status.dwLength = 32;
  GlobalMemoryStatus(&status);
  return {status.dwAvailPhys, status.dwAvailVirtual, NoMemoryLimit};
}

}  // namespace taravel
