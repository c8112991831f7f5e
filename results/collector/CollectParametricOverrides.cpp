// ParametricOverrides.dat: read once per solution; builders that report
// prices, limits and specifications look their LP names up in it.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"

namespace collector
{

void ReadParametricOverrides(CCollectorContext& c)
{
    CCollectedSolution& r = c.m_results;
    const CString path = MakeFullPathInDir(c.m_export.m_strBaseDirectory, c.MainModelFile().m_strModelName,
                                           "ParametricOverrides.dat", nullptr);
    CString resolved;
    ResolvePathNoCase(path, resolved);
    CString error;
    bool missing = false;
    // Every read starts from empty lists; a refused file leaves them empty
    // and the flag clear, so the builders report the table values.
    if (r.m_overrides.Read(resolved, error, &missing))
    {
        r.m_bParametricOverrides = 1;
        return;
    }
    if (missing)
        return;
    c.HostMessage("Unable to read the file " + path + ": " + error, 1);
}

bool FindParametricOverride(const CCollectorContext& c, const char* pszName, const char* pszPeriod,
                            const char* pszModelCode, const char* pszKind, double& value)
{
    if (!c.m_results.m_bParametricOverrides)
        return false;
    return c.m_results.m_overrides.Find(pszName, pszPeriod, pszModelCode, pszKind, value);
}

} // namespace collector
