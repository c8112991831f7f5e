/*
 * Reads the saved problem back through the driver that the m_UseCplex setting selects and renders
 * it as dump text; a failure at either stage returns false with the error filled.
 */
#include "solvers/SavedProblemDump.h"

#include "formats/MatrixDump.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"
#include "solvers/DriverMatrixView.h"
#include "solvers/SolverSupport.h"

namespace
{

// Both driver types share this body, which needs m_modelDirectory, BuildPath and restoreLpcommon
// from them and a type that CDriverMatrixView accepts.
template <class Driver>
bool DumpOf(Driver& lp, const CString& modelDirectory, std::string& text, CString& error)
{
    lp.m_modelDirectory = modelDirectory;
    const CString path = lp.BuildPath(kSavedProblemFile);
    if (!lp.restoreLpcommon(path))
    {
        error.Format("Error opening \"%s\"", path.GetString());
        return false;
    }
    return BuildMpsBcdDumpText(CDriverMatrixView(lp).View(), text, error);
}

} // namespace

bool BuildSavedProblemDump(const CString& modelDirectory, std::string& text, CString& error)
{
    if (CurrentModelSettings().m_UseCplex.GetValue() != 0)
    {
        CPlexLP lp;
        return DumpOf(lp, modelDirectory, text, error);
    }
    CXpressLP lp;
    return DumpOf(lp, modelDirectory, text, error);
}
