#include "run/CaseMatrixOutputs.h"

#include "appcore/StatusDisplay.h"
#include "appcore/RunLog.h"
#include "formats/MatrixDump.h"
#include "formats/MpsFile.h"
#include "formats/MpsFileIo.h"
#include "model/QuorModelFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "results/OlderMatrixTables.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "solvers/SavedProblemDump.h"

#include <string>

int WriteMpsBcdFile(const CQuorModelFile& model, int caseNumber, bool writeTables, CString& error)
{
    const CModelSettingValues& s = model.m_settings;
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
