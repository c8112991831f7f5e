/*
 * Hands out the installed analysis programs, falling back to an implementation that reports
 * neither present.
 */
#include "appcore/AnalysisPrograms.h"

namespace
{

class CNoAnalysisPrograms : public IAnalysisPrograms
{
public:
    BOOL HasMatrixAnalysis() override { return FALSE; }
    BOOL HasSolutionBrowser() override { return FALSE; }
    std::shared_ptr<IAutomationDocument> CreateMatrixAnalysis() override { return nullptr; }
    std::shared_ptr<IAutomationDocument> CreateSolutionBrowser() override { return nullptr; }
};

std::unique_ptr<IAnalysisPrograms>& Installed()
{
    // Built on the first call, so use during another file's static initialization still finds an
    // object.
    static std::unique_ptr<IAnalysisPrograms> programs = std::make_unique<CNoAnalysisPrograms>();
    return programs;
}

} // namespace

IAnalysisPrograms& GetAnalysisPrograms()
{
    return *Installed();
}

void SetAnalysisPrograms(std::unique_ptr<IAnalysisPrograms> programs)
{
    // Null becomes a fresh fallback, so the dereference in GetAnalysisPrograms always has an
    // object; references obtained earlier dangle after the swap.
    Installed() = programs ? std::move(programs) : std::make_unique<CNoAnalysisPrograms>();
}
