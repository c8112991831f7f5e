/*
 * Starts a command with posix_spawnp, waits for that child and reports its exit status, adding its
 * processor time on request.
 */
#include "bench/common/BenchTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int RunTool(const std::vector<std::string>& args, const std::string& folder, double* cpuSeconds)
{
    // The pointers borrow the strings of args, so args has to outlive the spawn call; the null
    // added last ends the list.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29))
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
#endif
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    struct rusage usage = {};
    wait4(pid, &status, 0, &usage);
    // Added, not assigned: a caller can sum several runs, and has to set the total to zero first.
    if (cpuSeconds)
        *cpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
