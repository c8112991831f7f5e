/*
 * Wraps each task so that its exception goes into a slot of its own, which needs no lock, and
 * looks at the slots only after the joins, since a thread still joinable when destroyed would end
 * the program.
 */
#include "lib/engine/HelperTasks.h"

#include <exception>
#include <system_error>
#include <thread>

namespace qengine
{

void RunTogether(const std::vector<std::function<void()>>& tasks, bool onHelpers)
{
    if (tasks.empty())
        return;
    std::vector<std::exception_ptr> thrown(tasks.size());
    auto run = [&](std::size_t i)
    {
        try
        {
            tasks[i]();
        }
        catch (...)
        {
            thrown[i] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::vector<std::size_t> leftOver;
    // With the room reserved, adding a helper cannot fail for want of space in the vector while
    // others run. The empty case has returned above, so the subtraction cannot wrap.
    helpers.reserve(tasks.size() - 1);
    for (std::size_t i = 0; i + 1 < tasks.size(); ++i)
    {
        if (!onHelpers)
        {
            leftOver.push_back(i);
            continue;
        }
        try
        {
            helpers.emplace_back(run, i);
        }
        catch (const std::system_error&)
        {
            leftOver.push_back(i);
        }
    }
    // Without helpers the tasks run in their own order.
    if (!onHelpers)
        for (std::size_t i : leftOver)
            run(i);
    run(tasks.size() - 1);
    if (onHelpers)
        for (std::size_t i : leftOver)
            run(i);
    for (std::thread& t : helpers)
        t.join();
    for (const std::exception_ptr& e : thrown)
        if (e)
            std::rethrow_exception(e);
}

} // namespace qengine
