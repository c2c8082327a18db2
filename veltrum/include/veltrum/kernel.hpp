// Which Montgomery kernel this process multiplies large numbers with, for
// programs that link the library's code and want to show it (the command
// line's --version): "portable", "mulx", "avx2" or "ifma". The first call makes the
// process's choice (montgomery.hpp) if nothing has made it yet.
#pragma once

namespace veltrum {

const char* KernelInUse();

}  // namespace veltrum
