#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace qengine
{

// Runs independent pieces of work at once: every task but the last on a
// short helper thread, the last on the caller's, all of them ended before
// the call returns. Where a thread cannot be started, its task runs on the
// caller's thread after the others. An exception thrown by a task reaches
// the caller once every task has ended (the first in task order).
// Tasks must not call the host: its callbacks belong to the caller's thread.
// With `onHelpers` false the tasks run one after another on the caller's
// thread: starting a thread costs more than small pieces of work take.
void RunTogether(const std::vector<std::function<void()>>& tasks, bool onHelpers = true);

// Whether work on a matrix of this many coefficients, or on files of this
// many bytes, is large enough to be worth helper threads.
inline bool WorthHelpers(std::size_t coefficientsOrBytes, bool bytes = false)
{
    return coefficientsOrBytes >= (bytes ? std::size_t(256) << 10 : std::size_t(10000));
}

} // namespace qengine
