// The case's changes to the loaded nonlinear problem: "modify.dat", the
// matrix update file the engine's case entry writes for the LP solvers, is
// applied by row and column name. Every change first records the value it
// replaces, so that the next case can put the base problem back.
#include "formats/ModifyFile.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "platform/nlmodel/QVTMgr.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"

#include <ostream>

void CQlav::RollbackModifications(int traceLevel, std::ostream& log)
{
    if (m_pProblem != nullptr)
        m_ModifyRecords.Rollback(*m_pProblem, traceLevel, log);
    else
        m_ModifyRecords.Forget();
}

int CQlav::ApplyCaseModifications(std::ostream& log)
{
    if (m_pModel == nullptr || m_pProblem == nullptr)
        return 0;
    // The engine's update file, found whatever the case of its name.
    CString actual;
    if (!FindFileInFolder(m_pModel->GetModelDirectory(), runfiles::kModify, actual))
        return 0;
    const CString path = MakeAbsolutePath(m_pModel->GetModelDirectory(), actual);
    std::vector<ModifyRecord> records;
    CString error;
    bool missing = false;
    if (!ReadModifyFile(path, records, error, &missing))
    {
        if (missing)
            return 0;
        // A damaged file changes nothing: the case is solved on the problem
        // as it stands, and the log says why.
        log << "\n\n\nMaking VENK modifications for " << m_strLogName.GetString() << "\n"
            << "  The case modifications were not applied: " << error.GetString() << "\n";
        return 0;
    }
    log << "\n\n\nMaking VENK modifications for " << m_strLogName.GetString() << "\n";
    const int trace = m_pModel->m_settings.m_QLAV_TraceLevel.GetValue();
    RollbackModifications(trace, log);
    std::vector<CQVTChange> changes;
    for (const ModifyRecord& r : records)
        changes.push_back({r.value, r.rowName.str(), r.columnName.str(), r.row, r.column});
    m_ModifyRecords.Apply(*m_pProblem, changes, trace, log);
    return 0;
}
