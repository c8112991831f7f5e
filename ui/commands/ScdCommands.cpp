/*
 * Runs the shortcut distillation calibration, shows its result tables and opens SCD files in an
 * external program. A calibration validates the model under forced settings, derives stream and
 * property tags from the TESTRUN table and hands them to the crude model service; the view then
 * reads the tables from the results database. The handlers at the end chain these steps and pass
 * failure texts to the caller's report function. Steps that need a window go through the hooks in
 * GetScdCommandWindows, which are tested before use.
 */
#include "ui/commands/ScdCommands.h"

#include "ui/commands/AppCommands.h"
#include "appcore/CrudeDistillationModel.h"
#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/FrameNotifications.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "run/DataValidationRun.h"
#include "model/QuorModelFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbException.h"
#include "platform/db/Recordset.h"
#include "platform/os/Path.h"
#include "results/RunFolderReader.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"
#include "util/RegistryHelpers.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace
{

const char kNoScdFiles[] = "No SCD files were found.";

bool IsParameterColumn(const std::string& c)
{
    static const char* const kParameters[] = {"SITOP",  "SIBTM",  "ECPINT", "ECPEST", "TOPMIN", "BTMMIN",
                                              "INTMIN", "ECPMIN", "TOPMAX", "BTMMAX", "INTMAX", "ECPMAX"};
    return std::find(std::begin(kParameters), std::end(kParameters), c) != std::end(kParameters);
}

// The calibration's tags from the model's TESTRUN table: its cut rows, and
// a property tag for every measured quality of a cut row.
bool CalibrationTags(CQuorModelFile& model, std::vector<CString>& propertyTags, std::vector<CString>& streamTags)
{
    CTableFilTable testrun;
    testrun.Reset("TESTRUN");
    // A failed read and a table without usable rows both return false, and the caller reports both
    // as a missing TESTRUN table.
    if (!MakeTableCacheReader(&model)("TESTRUN", testrun, TRUE))
        return false;
    const int mix = testrun.FindColumn("MIX");
    std::set<std::string> seen;
    for (int r = 0; r < testrun.GetRowCount(); ++r)
    {
        const std::string row = testrun.m_arrRowNames[r].str();
        // A row with a cell in the MIX column is skipped whole, so it yields neither a stream tag
        // nor property tags.
        if (row == "WEIGHT" || row == "ASTMTEST" || (mix >= 0 && testrun.HasCellAt(r, mix)))
            continue;
        // Rows that share their first six characters are one cut: "XYZABC1" and "XYZABC2" give the
        // single stream tag "XYZABC". The set finds repeats while the vector keeps the table's row
        // order.
        const std::string cut = row.substr(0, 6);
        if (seen.insert(cut).second)
            streamTags.push_back(cut.c_str());
        for (int c = 0; c < testrun.GetColumnCount(); ++c)
        {
            const std::string column = testrun.m_arrColumnNames[c].str();
            const std::string tail = column.size() > 3 ? column.substr(3, 3) : "";
            // Leaves only measured qualities: empty cells, parameter and limit columns, and names
            // made of T and a digit, such as "T10", give no tag.
            if (!testrun.HasCellAt(r, c) || column == "MIX" || column == "YIELD" || column == "WEIGHT" ||
                IsParameterColumn(column) || tail == "MIN" || tail == "MAX" || column.substr(0, 3) == "ECP" ||
                (column[0] == 'T' && column.size() > 1 && std::isdigit(static_cast<unsigned char>(column[1]))))
                continue;
            // Q, three characters of the column and the cut name from its fourth character: column
            // "SPGTST" in cut "XYZABC" gives "QSPGABC". Columns with the same first three
            // characters share a tag, hence the search before adding.
            const CString tag = ("Q" + column.substr(0, 3) + cut.substr(3)).c_str();
            if (std::find(propertyTags.begin(), propertyTags.end(), tag) == propertyTags.end())
                propertyTags.push_back(tag);
        }
    }
    return !streamTags.empty();
}

} // namespace

bool ScdCommandEnabled(const AppCommandState& state, bool planOnly)
{
    // The model pointer is tested here because the settings below are read through it.
    if (!state.modelOpen || !state.idle || !AppSession().Model())
        return false;
    const CModelSettingValues& s = AppSession().Model()->m_settings;
    return s.m_VENK_ShortcutDistlOn.GetValue() != 0 && (!planOnly || s.m_UseVenkMGOn.GetValue() == 0);
}

BOOL PerformScdCalibration()
{
    IAppSession& session = AppSession();
    if (!session.Model())
        return FALSE;
    CModelSettingValues& s = session.Model()->m_settings;
    // Kept so that the user's own switches can be put back after the run has forced both to 1.
    const int purge = s.m_DatabasePurgeOn.GetValue();
    const int summary = s.m_ValidationSummaryOn.GetValue();
    session.SetScdCalibrationRun(true);
    session.SetRunFailed(false);
    session.SetIdle(false);
    s.m_ValidationSummaryOn.SetValue(1);
    s.m_DatabasePurgeOn.SetValue(1);
    s.m_MatrixListingOn.SetValue(0);
    // Read after the switches are set, so that the validation sees the forced values.
    CValidationChoices choices = ValidationChoicesFromSettings(s);
    CValidationReport report;
    BOOL ok = ValidateAndListModel(choices, report);
    if (ok)
    {
        // The calibration of the test runs the validation put in the table cache.
        std::vector<CString> propertyTags, streamTags;
        if (!CalibrationTags(*session.Model(), propertyTags, streamTags))
        {
            WriteRunMessage(" No TESTRUN Table", RUNMSG_ERROR);
            ok = FALSE;
        }
        else
        {
            // Four arrays with one element per stream tag, in the order of streamTags, preset to
            // 1e30 before the service is called.
            std::vector<double> values[4];
            for (auto& v : values)
                v.assign(streamTags.size(), 1e30);
            ok = Services::Get().crudeModel().RunCalibration(GetCurrentModelName(), propertyTags, streamTags, values) ==
                 CRUDEMODEL_OK;
        }
    }
    if (!ok)
        session.SetRunFailed(true);
    // Success and failure both arrive here, as nothing returns after the session was marked busy.
    // A new early exit above would have to restore the switches, the calibration flag and the idle
    // state too.
    s.m_DatabasePurgeOn.SetValue(purge);
    s.m_ValidationSummaryOn.SetValue(summary);
    session.SetScdCalibrationRun(false);
    session.SetIdle(true);
    Services::Get().frame().NotifyModelTrees(11);
    return ok;
}

BOOL ReadScdCalibrationTables(const CString& database, std::vector<CScdCalibrationTable>& tables, CString& error)
{
    tables.clear();
    // The path is matched without regard to case, and the resolved spelling is what the driver
    // gets; messages keep the caller's spelling.
    CString resolved;
    if (!ResolvePathNoCase(database, resolved) || !IsFilePath(resolved))
    {
        error = "Database " + database + " is missing. Please update the database or rerun the model.";
        return FALSE;
    }
    CDatabase db;
    try
    {
        db.OpenEx("ODBC;DRIVER={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=" + EscapeConnectValue(resolved),
                  CDatabase::openReadOnly | CDatabase::useCursorLib);
        for (const char* name : kScdCalibrationTables)
        {
            CScdCalibrationTable table;
            table.name = name;
            CRecordset rs(&db);
            // Only the opening of the query is guarded here, so a table that cannot be opened is
            // skipped. An error while reading fields or rows goes to the outer handler and ends
            // the whole read.
            try
            {
                rs.Open(CRecordset::forwardOnly, CString("SELECT * FROM ") + name, CRecordset::readOnly);
            }
            catch (CDbException* e)
            {
                e->Delete();
                continue; // a table the database lacks
            }
            for (short f = 0; f < rs.GetODBCFieldCount(); ++f)
            {
                CODBCFieldInfo info;
                rs.GetODBCFieldInfo(f, info);
                table.fields.push_back(info.m_strName);
            }
            // Cells are read as text in the order of the field names, so row[i] belongs to
            // fields[i].
            for (; !rs.IsEOF(); rs.MoveNext())
            {
                std::vector<CString> row;
                for (short f = 0; f < rs.GetODBCFieldCount(); ++f)
                {
                    CString v;
                    rs.GetFieldValue(f, v);
                    row.push_back(v);
                }
                table.rows.push_back(row);
            }
            rs.Close();
            tables.push_back(std::move(table));
        }
        db.Close();
    }
    catch (CDbException* e)
    {
        // Tables finished before the error remain in the list, so callers must go by the return
        // value. The exception is deleted here because it is caught by pointer.
        error = "Database " + database + " is missing. Please update the database or rerun the model.";
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CSCDFileDlg::OnInitDialog(const CString& modelFolder)
{
    namespace fs = std::filesystem;
    m_Files.clear();
    m_nSelected = -1;
    // m_bFinal has to be set before this call, since it decides which family of files is listed.
    const std::string stem = m_bFinal ? "SCDConfigPlanFinal" : "SCDConfigPlanInitial";
    std::error_code ec;
    // The model folder as the program keeps it may have '\' separators.
    for (const auto& entry : fs::directory_iterator(fs::path(PathToUtf8(modelFolder)), ec))
    {
        const std::string name = entry.path().filename().string();
        // The length test keeps stem and extension from overlapping: "SCDConfigPlanFinal.scd" has
        // 18 + 4 = 22 characters and just passes. Both comparisons are case-sensitive.
        if (entry.is_directory(ec) || name.empty() || name[0] == '.' || name.rfind(stem, 0) != 0 ||
            name.size() < stem.size() + 4 || name.substr(name.size() - 4) != ".scd")
            continue;
        m_Files.push_back(name.c_str());
    }
    // Directory iteration has no defined order; sorting makes the preselected first entry
    // predictable. The order is by text, so "...Final10.scd" comes before "...Final2.scd".
    std::sort(m_Files.begin(), m_Files.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    if (m_Files.empty())
    {
        ShowWarning(kNoScdFiles);
        return FALSE;
    }
    m_nSelected = 0;
    return TRUE;
}

BOOL LaunchDistillationVisualization(const CString& file, const ScdProgramStarter& start, CString& message)
{
    if (file.IsEmpty())
    {
        message = kNoScdFiles;
        return FALSE;
    }
    CAppProfile profile = ProgramProfile();
    const CString program = profile.GetProfileString("Options", "ScdVisualizationProgram", "");
    if (program.IsEmpty() || !IsFilePath(program))
    {
        message = "The SCD visualisation program is not available on this platform";
        return FALSE;
    }
    const CString folder = GetCurrentModelDirectory();
    const CString path = MakeAbsolutePath(folder, file);
    CString error;
    // An empty starter function counts as a failed start, with no further detail after the colon.
    // The message is written on failure only.
    if (!start || !start(program, {path}, folder, error))
    {
        message = "The SCD visualisation program could not be started for " + path + ": " + error;
        return FALSE;
    }
    return TRUE;
}

ScdCommandWindows& GetScdCommandWindows()
{
    // Created on the first call and returned by reference, so hooks assigned by one caller are
    // seen by all later ones.
    static ScdCommandWindows windows;
    return windows;
}

void OnScdCalibrationPerform(const std::function<void(const CString&, bool)>& report)
{
    if (!PerformScdCalibration())
        report("The shortcut distillation calibration failed: see the run log.", true);
    // The view follows a failed calibration as well, so a second report can come from the same
    // command.
    OnScdCalibrationView(report);
}

void OnScdCalibrationView(const std::function<void(const CString&, bool)>& report)
{
    const CString database = AppSession().ResultsDatabasePath(CString());
    std::vector<CScdCalibrationTable> tables;
    CString error;
    if (database.IsEmpty() || !ReadScdCalibrationTables(database, tables, error))
    {
        // The error is empty only when no database path was known and the read was never tried;
        // then the fixed text stands in.
        report(error.IsEmpty() ? CString("Database Results.mdb is missing. Please update the database or rerun the "
                                         "model.")
                               : error,
               true);
        return;
    }
    // Checked after the read, so a database problem is reported ahead of an absent window.
    if (!GetScdCommandWindows().showTables)
    {
        report("The calibration view needs the program's window.", true);
        return;
    }
    GetScdCommandWindows().showTables(database, tables);
}

void OnShowDistillationView(int mode, const ScdProgramStarter& start,
                            const std::function<void(const CString&, bool)>& report)
{
    CString file = "SCDConfigCalibrationFinal.scd";
    if (mode != kScdViewCalibration)
    {
        CSCDFileDlg dialog;
        // Every mode other than calibration and final lists the initial plan files.
        dialog.m_bFinal = mode == kScdViewFinal;
        if (!GetScdCommandWindows().chooseFile)
        {
            report("The SCD file dialog needs the program's window.", true);
            return;
        }
        // A false result ends the command without a report.
        if (!GetScdCommandWindows().chooseFile(dialog))
            return;
        file = dialog.m_strFile;
    }
    CString message;
    if (!LaunchDistillationVisualization(file, start, message))
        report(message, true);
}
