/*
 * Starts another solver as a child process and reads the objective it arrived at. RunPeer returns
 * what the program printed, and CoinObjective searches such text; GlpsolObjective reads a solution
 * file the solver wrote instead. No state is shared: the caller carries the text or the file path
 * from one step to the next.
 */
#include "tests/support/PeerRun.h"

#include "platform/os/Process.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lptest
{

std::string RunPeer(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                    std::string& error)
{
    CProcess::Options o;
    o.workingDirectory = CString(workDir);
    // One output file per test process: ctest runs several peers in the same folder.
    const std::string outFile = workDir + "/peer-output-" + program + "-" + std::to_string(::getpid()) + ".txt";
    o.stdoutFile = CString(outFile);
    o.stderrFile = CString(outFile);
    o.stdinFromNull = TRUE;
    std::vector<CString> a;
    for (const std::string& s : args)
        a.emplace_back(s);
    DWORD code = 0;
    CString why;
    if (!CProcess::Run(CString(program), a, o, 600000, code, &why))
    {
        error = program + " did not run: " + why.str() + " (scripts/setup installs it)";
        return {};
    }
    std::string text;
    {
        std::ifstream in(outFile, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Deleted before the exit code is tested, so a peer that fails leaves no file behind either.
    std::remove(outFile.c_str());
    if (code != 0)
    {
        error = program + " exited with " + std::to_string(code) + ": " + text.substr(0, 400);
        return {};
    }
    // Empty text stands for failure, so a peer that succeeds without printing yields one blank.
    return text.empty() ? std::string(" ") : text;
}

bool GlpsolObjective(const std::string& solutionFile, double& objective, std::string& status)
{
    std::ifstream in(solutionFile);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream f(line);
        std::string s, kind;
        f >> s >> kind;
        if (s != "s" || (kind != "bas" && kind != "mip"))
            continue;
        long rows, cols;
        std::string p, d;
        f >> rows >> cols >> p;
        // A bas line has two status fields before the objective, a mip line one: "s bas 28 32 f f
        // -464.75" gives status f and objective -464.75.
        if (kind == "bas")
            f >> d;
        f >> objective;
        status = p;
        return static_cast<bool>(f);
    }
    return false;
}

bool CoinObjective(const std::string& output, double& objective)
{
    // cbc: "Objective value: 13.00000000"; clp: "Optimal objective -464.7531429 - 5 iterations ...".
    for (const std::string key : {"Objective value:", "Optimal objective "})
    {
        // The last occurrence counts, so an earlier report in the same output is passed over.
        const size_t at = output.rfind(key);
        if (at == std::string::npos)
            continue;
        std::istringstream f(output.substr(at + key.size()));
        if (f >> objective)
            return true;
    }
    return false;
}

} // namespace lptest
