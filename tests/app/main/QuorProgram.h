// Runs the console program quor as a user does, with its own settings folder,
// and collects what it prints and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace quortest
{

struct Outcome
{
    int status = -1;
    std::string output; // standard output and error together
};

// `arguments` as a shell would split them (quote paths with '). `program` is
// the program, or a command line that runs it, quoted for the shell.
inline Outcome Quor(const std::string& arguments, const std::filesystem::path& settings,
                    const std::string& program = std::string("'") + QUOR_PROGRAM_PATH + "'")
{
    const std::string command = "QUOR_SETTINGS_DIR='" + settings.string() + "' " + program + " " + arguments + " 2>&1";
    Outcome o;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return o;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        o.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

} // namespace quortest
