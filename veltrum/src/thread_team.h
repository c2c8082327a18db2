// A team of threads for one search: `threads` - 1 new threads and the
// caller's run the same work function, and the call returns when all have
// ended. When the system refuses a thread the team is smaller (the work must
// give the same answer with any number). Memory that a thread cannot have
// (std::bad_alloc) calls stop(), so that the others end soon, and is thrown
// again on the caller's thread after the join: an exception never leaves a
// thread of the team.
#pragma once
#include <functional>

namespace veltrum {

void RunThreadTeam(unsigned threads, const std::function<void()>& work,
                   const std::function<void()>& stop);

}  // namespace veltrum
