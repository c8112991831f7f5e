/*
 * Writes the open model into the input image workbook: the CASE and EXPERT sheets go through the
 * session, then the host lists the model's tables and one shared set of buffers reads them in turn
 * with the image flag set. A scoped object marks the conversion as running and the session as
 * busy, and finishes the workbooks even on an early exit. A failed sheet or save makes the result
 * FALSE, while an unreadable table costs just a warning in the run log.
 */
#include "run/ExtendedTagExport.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "host/HostModelTableList.h"
#include "host/ModelTableBuffers.h"
#include "run/RunFolderGuard.h"
#include "run/RunLogLines.h"
#include "formats/FixedFields.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "results/runrecords/InputImageCaseTables.h"
#include "results/runrecords/InputImageWorkbooks.h"
#include "tables/worksheet/WksFile.h"

#include <vector>
#include <chrono>

namespace
{

// Both the limit given to GetModelTableList and the number of name slots in the buffer it fills;
// the two must stay equal, or the list could run past the buffer.
constexpr int kMaxTables = 500;
constexpr int kModelFieldWidth = 256;
const char kExportComplete[] = "Save Model to Extended Tags Format complete.";

// The conversion flag for the life of the export, however it ends; the
// image's workbooks are saved and closed at its end.
class ConversionRunning
{
public:
    explicit ConversionRunning(const CString& model) : m_model(model)
    {
        AppSession().SetInputImageExportRunning(true);
        AppSession().SetIdle(false);
    }
    ~ConversionRunning()
    {
        // Finish sets m_finished before it saves, so a save that failed there is not tried again
        // here. This branch serves exits that did not reach Finish, such as an exception.
        if (!m_finished)
            Finish();
        AppSession().SetInputImageExportRunning(false);
        AppSession().SetIdle(true);
    }
    ConversionRunning(const ConversionRunning&) = delete;
    ConversionRunning& operator=(const ConversionRunning&) = delete;

    BOOL Finish()
    {
        m_finished = true;
        return Services::Get().inputImage().Finish(m_model);
    }

private:
    CString m_model;
    bool m_finished = false;
};

} // namespace

BOOL SaveModelToExtendedTagWorkbook(CExtendedTagExportReport& report)
{
    report = CExtendedTagExportReport();
    IAppSession& session = AppSession();
    if (!session.Model())
    {
        report.failure = "No model is open.";
        return FALSE;
    }
    CQuorModelFile& model = *session.Model();
    const CModelSettingValues& s = model.m_settings;
    if (s.m_UseExtendedTagsOn.GetValue() != 0)
    {
        report.failure = "The model " + model.m_strModelName + " already uses extended tags.";
        return FALSE;
    }
    CRunFolderGuard guard;
    if (!guard.Acquire(model, report.failure))
        return FALSE;

    const CString folder = model.GetModelDirectory();
    const auto start = std::chrono::system_clock::now();
    CString logName = s.m_ExecutionLog.GetValue();
    if (logName.IsEmpty())
        logName = "ExecutionLog";
    const CString logPath = PathFromUtf8(PathToUtf8(JoinPath(folder, logName + ".lst")));
    // A log that cannot be opened does not stop the export; report.runLog then stays empty and
    // CloseRunLog is skipped.
    const bool logOpen = OpenRunLog(logPath, true) != FALSE;
    if (logOpen)
        report.runLog = logPath;

    BOOL ok = TRUE;
    {
        ConversionRunning running(model.m_strModelName);
        // The keyword sheets first: they name the tables and rows that follow.
        for (const char* table : {"CASE", "EXPERT"})
        {
            Services::Get().status().SetStatusText(CString("Exporting ") + table + "...");
            if (!session.WriteCaseTablesToInputImage(model, table))
            {
                report.failure = CString("The ") + table + " table could not be copied into the workbook.";
                ok = FALSE;
                break;
            }
        }
        if (ok)
        {
            // Each table is read through the host's reader with the image
            // flag set, all in one set of buffers of the model's table sizes.
            CModelTableBuffers buffers(s, 8);
            // One flat block of 500 blank-filled slots; table i starts at i * kTableListNameWidth,
            // so the third name (i = 2) begins two widths in.
            std::vector<char> names(static_cast<size_t>(kMaxTables) * kTableListNameWidth, ' ');
            std::vector<char> modelField(kModelFieldWidth);
            formats::PutBlankPadded(modelField.data(), modelField.size(), model.m_strModelName.str());
            const int count = GetModelTableList(modelField.data(), names.data(), kMaxTables);
            for (int i = 0; i < count; ++i)
            {
                CString name =
                    formats::FixedFieldText(&names[static_cast<size_t>(i) * kTableListNameWidth], kTableListNameWidth);
                name.Trim();
                if (name == "BLNPROP")
                    name = "BLNALL";
                Services::Get().status().SetStatusText("Exporting " + name + "...");
                // A nonzero code leaves ok alone: the warning is logged, the name stays out of
                // report.tables and the loop goes on with the next table.
                if (const int code = buffers.Read(name, model.m_strModelName, true); code != 0)
                {
                    CString warning;
                    warning.Format("Save Model to Extended Tags Format: the table %s was not read (code %d)",
                                   name.GetString(), code);
                    WriteRunMessage(warning, RUNMSG_WARNING);
                }
                else
                    report.tables.push_back(name);
            }
        }
        // Finish stands first in the test so that it runs even after a sheet failed; the ok part
        // then keeps the earlier reason in report.failure from being replaced.
        if (!running.Finish() && ok)
        {
            report.failure = "The extended-tag workbook could not be saved (see the run log).";
            ok = FALSE;
        }
    }
    // The workbooks were just written: the next reader sees them afresh.
    ReleaseWksFileCache(TRUE);
    // Filled in on failure too, so a path here does not prove that the workbook was saved; the
    // return value tells.
    report.workbook = PathFromUtf8(PathToUtf8(CInputImageWorkbooks::ImagePath(folder, 0)));
    if (ok)
        WriteRunMessage(kExportComplete, RUNMSG_INFO);
    if (logOpen)
        CloseRunLog(start);
    return ok;
}
