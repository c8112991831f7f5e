// Peer programs the benchmarks time against (find, du, zip, wc, grep): started
// with an argument vector, their standard output discarded, waited for.
#pragma once

#include <string>
#include <vector>

// Runs args[0] (looked up in PATH) with the rest as its arguments, in `folder`
// when it is not empty. Its exit status, -1 when it could not start or did not
// exit normally. With `cpuSeconds`, the child's user and system time is added
// to it.
int RunTool(const std::vector<std::string>& args, const std::string& folder = std::string(),
            double* cpuSeconds = nullptr);
