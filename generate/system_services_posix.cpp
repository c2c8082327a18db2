// The kernel services of the Generate command on Linux: CLOCK_MONOTONIC as
// the counter (in nanoseconds), and the memory a listing can have: the
// kernel's MemAvailable, the address space left under RLIMIT_AS, and the
// room left under the control group's memory.max.
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "generate/system_services.h"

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

namespace {

// The soft address-space limit less what the process already maps.
uint64_t AddressSpaceLeft() {
  rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return NoMemoryLimit;
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  unsigned long long pages = 0;
  if (file != nullptr) {
    if (std::fscanf(file, "%llu", &pages) != 1) pages = 0;
    std::fclose(file);
  }
  const uint64_t used = static_cast<uint64_t>(pages) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// A number from a one-line file of the cgroup file system; false for "max"
// or a file that cannot be read.
bool ReadCgroupNumber(const std::string& path, uint64_t* value) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return false;
  unsigned long long number = 0;
  const bool read = std::fscanf(file, "%llu", &number) == 1;
  std::fclose(file);
  *value = number;
  return read;
}

// The least room left under memory.max along the process's control group
// and its ancestors (cgroup v2, as /proc/self/cgroup names it).
uint64_t ControlGroupRoomLeft() {
  std::FILE* file = std::fopen("/proc/self/cgroup", "r");
  if (file == nullptr) return NoMemoryLimit;
  char line[4096];
  std::string group;
  while (std::fgets(line, sizeof line, file)) {
    if (std::strncmp(line, "0::", 3) == 0) {
      group = line + 3;
      while (!group.empty() && (group.back() == '\n' || group.back() == '/'))
        group.pop_back();
      break;
    }
  }
  std::fclose(file);
  uint64_t room = NoMemoryLimit;
  for (;;) {
    const std::string dir = "/sys/fs/cgroup" + group;
    uint64_t max = 0, current = 0;
    if (ReadCgroupNumber(dir + "/memory.max", &max) &&
        ReadCgroupNumber(dir + "/memory.current", &current))
      room = std::min(room, max > current ? max - current : 0);
    if (group.empty()) break;
    group.erase(group.rfind('/'));
  }
  return room;
}

}  // namespace

AvailableMemory QueryAvailableMemory() {
  return {AvailablePhysicalMemory(), AddressSpaceLeft(), ControlGroupRoomLeft()};
}

}  // namespace taravel
