/*
 * Picks the engine edition, calls its table export entry with a fixed-width model name, and folds
 * an unloaded edition, an abort and the entry's own result into one int.
 */
#include "run/LegacyEngineTables.h"

#include "appcore/AppSession.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/HostRunControl.h"
#include "formats/engine/EngineContract.h"
#include "model/QuorModelFile.h"

#include <string>

namespace
{

using LocalTablesEntry = int (*)(const char*, int, int*, QuorHostCallbackTable*, QuorHandle);
using GlobalTablesEntry = int (*)(const char*, int, QuorHostCallbackTable*, QuorHandle);

} // namespace

int CallEngineTablesEntry(const CString& strModelName, BOOL bGlobal)
{
    EngineEdition edition = EngineEdition::Standard;
    // A local call stays on the Standard edition; a global one with no model open uses Global.
    if (bGlobal)
    {
        const CQuorModelFile* model = AppSession().Model();
        const bool periodic = model && model->m_settings.m_ModelType.GetValue() == MODELTYPE_GLOBAL_PERIODIC;
        edition = periodic ? EngineEdition::GlobalPeriodic : EngineEdition::Global;
    }
    CEngineLibraries& libraries = GetEngineLibraries();
    if (!libraries.IsLoaded(edition) || libraries.Entries(edition).resultsExport == nullptr)
        return -1;
    void* address = libraries.Entries(edition).resultsExport;
    // The entry is told a fixed width, so a longer name is cut and a shorter one filled with
    // blanks.
    std::string name(strModelName.str().substr(0, kModelNameWidth));
    name.resize(kModelNameWidth, ' ');
    QuorEngineHostArea& area = GetHostArea();
    const EngineCallResult r = CallEngineEntry(
        [&]
        {
            if (bGlobal)
                return reinterpret_cast<GlobalTablesEntry>(address)(name.data(), kModelNameWidth, &area.callbacks, 0);
            int status = 0;
            return reinterpret_cast<LocalTablesEntry>(address)(name.data(), kModelNameWidth, &status, &area.callbacks,
                                                               0);
        });
    // Codes below 2 are raised to 2, keeping an abort apart from results 0 and 1: code 0 answers
    // 2, code 5 answers 5.
    if (r.aborted)
        return r.abortCode >= 2 ? r.abortCode : 2;
    return r.result;
}
