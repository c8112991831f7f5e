// Model folders for solve-step tests: a temporary folder with the matrix in
// the form a run hands the solver, CONFIG.LPS as the run writes it, and the
// application state a run sets before its solve steps.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

namespace solvertest
{

enum class SolverPath
{
    First,
    Second
}; // UseCplex 1, UseCplex 0
const char* PathName(SolverPath path);

class ModelFolder
{
public:
    explicit ModelFolder(const std::string& name);
    ~ModelFolder();
    ModelFolder(const ModelFolder&) = delete;
    ModelFolder& operator=(const ModelFolder&) = delete;

    const std::string& Path() const { return m_path; }
    const char* Dir() const { return m_path.c_str(); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    void Remove(const std::string& name) const;
    // MPSPROB.MPS from a plain MPS text (converted to the run form).
    bool WriteMatrix(const std::string& mpsText, std::string& error) const;
    // CONFIG.LPS as the run writes it, with extra lines.
    void WriteConfig(const std::string& extraLines = "") const;

private:
    std::string m_path;
};

// Selects the solver path, resets the model settings touched by the tests
// and the run state of the application (solve count, stop requests, the
// fixed integer columns, the messages recorded by the headless presenter).
void PrepareRun(SolverPath path);
// A Netlib problem through the whole solve entry: LOAD, then an LP step.
struct NetlibRun
{
    bool converted = false;
    std::string error;
    int loadResult = -1;
    int result = -1;
    double objective = 0; // the run's (maximised) objective
    int solutionRecords = 0;
};
NetlibRun SolveNetlibThroughSolveLp(const std::string& name, SolverPath path);

// The message boxes shown since PrepareRun.
std::vector<CString> ShownMessages();

} // namespace solvertest
