// Runs an independent solver program on a matrix file and reads the
// objective it reports. Test-only.
#pragma once

#include <string>
#include <vector>

namespace lptest
{

// Runs `program` with `args` (no shell) in `workDir`, its output to a file
// there; the output text, or empty with `error` set when it could not run.
std::string RunPeer(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                    std::string& error);
// The objective glpsol wrote with -w (line "s bas|mip ... obj"); false when absent.
bool GlpsolObjective(const std::string& solutionFile, double& objective, std::string& status);
// The objective of cbc's or clp's "Objective value:" line; false when absent.
bool CoinObjective(const std::string& output, double& objective);

} // namespace lptest
