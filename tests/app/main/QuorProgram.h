// Runs the console program quor as a user does, with its own settings folder,
// and collects what it prints and its exit status.
#pragma once

#include "tests/support/TestData.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The nonlinear copy of examples/Pooling in `to`: its cases solved by the SLP
// solver (UseQlavOn 1, with room for the solve to converge). False when the
// example or its model file is not as expected.
inline bool CopyNonlinearPooling(const std::filesystem::path& to)
{
    if (!testsupport::CopyExampleModel("Pooling", to))
        return false;
    const std::filesystem::path file = to / "QuorModel.qorx";
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::string added;
    for (const char* setting : {"UseQlavOn</Name>\n      <Value>1", "QLAV_MaxIterations</Name>\n      <Value>300",
                                "VENK_PGuessConfLevel</Name>\n      <Value>0"})
        added += std::string("    <Setting>\n      <Name>") + setting + "</Value>\n    </Setting>\n";
    const std::size_t at = text.find("  </Settings>");
    if (at == std::string::npos)
        return false;
    text.insert(at, added);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return true;
}

} // namespace quortest
