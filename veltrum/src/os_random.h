// Bytes from the operating system's cryptographic random source:
// getrandom(2) on Linux, BCryptGenRandom (falling back to RtlGenRandom) on
// Windows.
#pragma once
#include <cstddef>

namespace veltrum {

// Fills buffer[0, size); false when the source fails.
bool OsRandomBytes(void* buffer, size_t size);

}  // namespace veltrum
