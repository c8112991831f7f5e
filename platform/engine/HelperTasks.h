#pragma once

#include <functional>
#include <vector>

namespace qengine {

// Runs independent pieces of work at once: every task but the last on a
// short helper thread, the last on the caller's, all of them ended before
// the call returns. Where a thread cannot be started, its task runs on the
// caller's thread after the others. An exception thrown by a task reaches
// the caller once every task has ended (the first in task order).
// Tasks must not call the host: its callbacks belong to the caller's thread.
void RunTogether(const std::vector<std::function<void()>>& tasks);

}  // namespace qengine
