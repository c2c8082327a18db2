// The platform's cryptographic random source.
#include "os_random.h"

#if defined(_WIN32)
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#include <ntsecapi.h>
#else
#include <sys/random.h>
#include <cerrno>
#endif

namespace veltrum {

#if defined(_WIN32)

// Each chunk is capped at 0x10000000 bytes so the cast to ULONG keeps its size. A chunk fails only
// when BCryptGenRandom returns a negative status and RtlGenRandom then returns false as well.
bool OsRandomBytes(void* buffer, size_t size) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    ULONG chunk = size > 0x10000000 ? 0x10000000 : static_cast<ULONG>(size);
    if (BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0 &&
        !RtlGenRandom(out, chunk)) {
      return false;
    }
    out += chunk;
    size -= chunk;
  }
  return true;
}

#else

bool OsRandomBytes(void* buffer, size_t size) {
  unsigned char* out = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    // getrandom may return fewer bytes than asked, so the loop moves on by what it got and asks
    // again for the rest. An EINTR interruption retries the same request.
    ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

#endif

}  // namespace veltrum
