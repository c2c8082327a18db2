#include <sys/sysinfo.h>
#include <time.h>

#include <cstdio>
#include <cstring>

#include "app/system_services.h"

namespace taravel {

bool QueryCounterFrequency(uint64_t* frequency) {
  timespec resolution;
  if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return false;
  *frequency = 1000000000;  // the counter is read in nanoseconds
  return true;
}

int64_t QueryCounterNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

namespace {

// MemAvailable of /proc/meminfo (kB), the kernel's estimate of what can be
// allocated without swapping; 0 when it cannot be read.
uint64_t MemAvailableFromProc() {
  std::FILE* file = std::fopen("/proc/meminfo", "r");
  if (file == nullptr) return 0;
  char line[256];
  unsigned long long kilobytes = 0;
  while (std::fgets(line, sizeof line, file)) {
    if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) break;
  }
  std::fclose(file);
  return static_cast<uint64_t>(kilobytes) * 1024;
}

}  // namespace

uint64_t AvailablePhysicalMemory() {
  if (const uint64_t available = MemAvailableFromProc()) return available;
  struct sysinfo info;
  if (sysinfo(&info) != 0) return 0;
  return static_cast<uint64_t>(info.freeram) * info.mem_unit;
}

}  // namespace taravel
