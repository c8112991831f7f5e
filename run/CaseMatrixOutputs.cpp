#include "run/CaseMatrixOutputs.h"

#include "appcore/StatusDisplay.h"
#include "appcore/RunLog.h"
#include "formats/MatrixDump.h"
#include "formats/MpsFile.h"
#include "formats/MpsFileIo.h"
#include "formats/TrancolFile.h"
#include "model/QuorModelFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "results/OlderMatrixTables.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "solvers/SavedProblemDump.h"

#include <algorithm>
#include <string>

int WriteMpsBcdFile(const CQuorModelFile& model, int caseNumber, bool writeTables, CString& error,
                    CAssembledCaseArray* cases)
{
    const CModelSettingValues& s = model.m_settings;
    // A nonlinear case's tables hold its NEXF matrix evaluated at its
    // solution, not the linear problem the last pass saved.
    const bool nonlinear = s.m_UseVenkMGOn.GetValue() != 0 || s.m_UseQlavOn.GetValue() != 0;
    if (nonlinear && writeTables)
    {
        CQuorDbExport* e = GetPreparedCaseExport();
        if (e == nullptr)
            WriteRunMessage("The matrix tables were not written to the results database", RUNMSG_WARNING);
        else
        {
            // The older family as the linear road writes it (not under the
            // equation-oriented generator).
            const bool older = s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0 && s.m_UseVenkMGOn.GetValue() == 0;
            if (!WriteNonlinearCaseMatrixTables(*e, std::max(caseNumber, 0), older, cases))
                WriteRunMessage("The matrix tables of the nonlinear case were not written to the results database",
                                RUNMSG_WARNING);
        }
        writeTables = false;
    }
    if (s.m_UseVenkMGOn.GetValue() != 0)
        return MPSBCD_DONE;
    const bool dump = s.m_CreateMPSBCDOn.GetValue() != 0;
    if (!dump && !writeTables)
        return MPSBCD_DONE;
    if (dump)
        SetStatusBarText("Creating MPSBCD file...");
    std::string text;
    if (!BuildSavedProblemDump(model.GetModelDirectory(), text, error))
        return MPSBCD_FAILED;
    if (writeTables)
    {
        // The tables take the matrix as the dump gives it.
        CMpsFile matrix;
        CString why;
        CQuorDbExport* e = GetPreparedCaseExport();
        if (!ParseMpsText(text, MpsBcdFileName(caseNumber), matrix, why))
            WriteRunMessage("The matrix tables were not written: " + why, RUNMSG_WARNING);
        else if (e == nullptr)
            WriteRunMessage("The matrix tables were not written to the results database", RUNMSG_WARNING);
        else
        {
            // The older family first, when the model asks for the older format.
            if (s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0 && !WriteOlderMatrixTables(*e, matrix))
                WriteRunMessage("The older matrix tables (MPSROWS to MPSBOUND) were not all written to the results "
                                "database",
                                RUNMSG_WARNING);
            if (!WriteMatrixTables(*e, matrix))
                WriteRunMessage("The matrix tables were not written to the results database", RUNMSG_WARNING);
        }
    }
    if (dump)
    {
        const CString path = JoinPath(model.GetModelDirectory(), MpsBcdFileName(caseNumber));
        std::string err;
        if (!WriteFileAtomically(PathToUtf8(path), text, err))
        {
            error.Format("Error opening \"%s\"", path.GetString());
            return MPSBCD_FAILED;
        }
    }
    return MPSBCD_DONE;
}

void ExportNonlinearTrancolFile(const CQuorModelFile& model, const CAssembledCase* current, bool resultsOn)
{
    const CModelSettingValues& s = model.m_settings;
    if (s.m_UseQlavOn.GetValue() == 0 || !resultsOn)
        return;
    const bool tables = s.m_TranColReportOn.GetValue() != 0 || s.m_TRNCLXLS.GetValue() != 0;
    if (!tables && s.m_CreateQVTTCFile.GetValue() == 0)
        return;
    CQuorDbExport* e = GetPreparedCaseExport();
    if (e == nullptr)
        return;
    const CString path =
        JoinPath(model.GetModelDirectory(), TrancolFileName(current != nullptr, current ? current->m_nCase : 0));
    ExportCaseTrancolFile(*e, current ? current->m_nCase : 0, path, !tables);
}
