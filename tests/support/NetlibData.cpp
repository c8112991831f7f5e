#include "tests/support/NetlibData.h"

#include "tests/support/TestData.h"

#include <zlib.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace lptest
{

std::string NetlibSourceDir()
{
    return testsupport::TestDataFile("netlib").string();
}

std::vector<NetlibProblem> NetlibProblems()
{
    std::vector<NetlibProblem> out;
    std::ifstream in(NetlibSourceDir() + "/optima.csv");
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line))
    {
        std::istringstream row(line);
        NetlibProblem p;
        std::string field;
        std::getline(row, p.name, ',');
        std::getline(row, field, ',');
        p.rows = std::stoi(field);
        std::getline(row, field, ',');
        p.cols = std::stoi(field);
        std::getline(row, field, ',');
        p.nonzeros = std::stoi(field);
        std::getline(row, field, ',');
        p.optimum = std::stod(field);
        out.push_back(p);
    }
    return out;
}

std::string NetlibFile(const std::string& name, std::string& error)
{
    const fs::path dir = testsupport::BuildDir() / "test-data" / "netlib";
    const fs::path target = dir / (name + ".mps");
    if (fs::exists(target))
        return target.string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string source = NetlibSourceDir() + "/" + name + ".mps.gz";
    gzFile gz = gzopen(source.c_str(), "rb");
    if (!gz)
    {
        error = "cannot open " + source;
        return {};
    }
    const fs::path temp = dir / (name + ".mps.part" + std::to_string(::getpid()));
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out)
    {
        gzclose(gz);
        error = "cannot create " + temp.string();
        return {};
    }
    char buf[1 << 16];
    int got;
    while ((got = gzread(gz, buf, sizeof buf)) > 0)
        std::fwrite(buf, 1, static_cast<size_t>(got), out);
    const bool bad = got < 0;
    gzclose(gz);
    std::fclose(out);
    if (bad)
    {
        fs::remove(temp, ec);
        error = "damaged archive " + source;
        return {};
    }
    fs::rename(temp, target, ec); // atomic: parallel tests may race here
    if (ec && !fs::exists(target))
    {
        error = "cannot place " + target.string();
        return {};
    }
    return target.string();
}

} // namespace lptest

#include "platform/lp/LpSolver.h"
#include "platform/lp/MpsReader.h"

#include <algorithm>
#include <cmath>

namespace lptest
{

NetlibOutcome SolveNetlib(const NetlibProblem& problem, lp::LpMethod method)
{
    NetlibOutcome out;
    const std::string path = NetlibFile(problem.name, out.error);
    if (path.empty())
        return out;
    lp::MpsModel model;
    if (!lp::MpsReader().Read(path, model, out.error))
        return out;
    out.read = true;
    out.objConstant = model.ObjectiveConstant();
    lp::LpSolver solver;
    if (!solver.Load(model.ToProblem()))
    {
        out.error = solver.LastError();
        return out;
    }
    out.status = solver.SolveLp(method);
    out.objective = solver.ObjValue();
    out.iterations = solver.Iterations();
    return out;
}

double RelativeError(double value, double reference)
{
    return std::fabs(value - reference) / std::max(1.0, std::fabs(reference));
}

} // namespace lptest

#include "tests/support/RunForm.h"
#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"

namespace lptest
{

NetlibOutcome SolveNetlibThroughDriver(const NetlibProblem& problem, DriverPath path, lp::LpMethod method)
{
    NetlibOutcome out;
    const std::string source = NetlibFile(problem.name, out.error);
    if (source.empty())
        return out;
    // One folder per test process: tests running at the same time may solve the same problem.
    const fs::path dir = testsupport::BuildDir() / "test-data" / "netlib-run" /
                         (problem.name + (path == DriverPath::First ? "-1-" : "-2-") + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!WriteRunForm(source, (dir / "MPSPROB.MPS").string(), out.error))
        return out;
    const CString modelDir(dir.string());
    if (path == DriverPath::First)
    {
        CPlexLP reader;
        reader.m_modelDirectory = modelDir;
        if (!reader.legalMpsFile())
        {
            out.error = "marker byte missing";
            return out;
        }
        reader.setReadLimits();
        if (!reader.ReadMpsFile(reader.BuildPath("MPSPROB.MPS"), false) ||
            !reader.saveLpcommon(reader.BuildPath("lpcommon.sol")))
        {
            out.error = reader.LastError().str();
            return out;
        }
        out.read = true;
        CPlexLP step;
        step.m_modelDirectory = modelDir;
        if (!step.restoreLpcommon(step.BuildPath("lpcommon.sol")) || !step.LoadProblem(false))
        {
            out.error = step.LastError().str();
            return out;
        }
        if (step.Optimize(method) != 0)
            out.error = step.LastError().str();
        out.status = step.GetStat() == 1 ? lp::LpStatus::Optimal : lp::LpStatus::Error;
        out.objective = step.m_objValue;
        out.iterations = step.m_iterations;
    }
    else
    {
        CXpressLP reader;
        reader.m_modelDirectory = modelDir;
        if (!reader.ReadProblem(reader.BuildPath("MPSPROB.MPS"), false) ||
            !reader.saveLpcommon(reader.BuildPath("lpcommon.sol")))
        {
            out.error = reader.LastError().str();
            return out;
        }
        out.read = true;
        CXpressLP step;
        step.m_modelDirectory = modelDir;
        if (!step.restoreLpcommon(step.BuildPath("lpcommon.sol")) || !step.LoadLp())
        {
            out.error = step.LastError().str();
            return out;
        }
        const char* flags = method == lp::LpMethod::Dual ? "dl" : method == lp::LpMethod::Barrier ? "bl" : "pl";
        if (step.Maxim(flags) != 0)
            out.error = step.LastError().str();
        out.status = step.m_lpStatus == XLP_OPTIMAL ? lp::LpStatus::Optimal : lp::LpStatus::Error;
        out.objective = step.m_objValue;
        out.iterations = step.m_iterations;
    }
    return out;
}

} // namespace lptest
