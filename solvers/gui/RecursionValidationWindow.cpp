/*
 * Asks for a report name, runs the validation on one matrix while the program is marked busy, and
 * reports the outcome to the user. The model's settings feed the dialog and take its answers back
 * before the run starts, so the choices stay stored even when no report results.
 */
#include "solvers/gui/RecursionValidationWindow.h"

#include "analysis/RecursionValidation.h"
#include "analysis/gui/RecursionValidationDlg.h"
#include "app/core/QUOR32App.h"
#include "engine/run/FileOpening.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/ModelFolderFiles.h"

#include <QApplication>

BOOL RecursionValidationWithDialog(const CString& matrixFile, QWidget* parent)
{
    CQUOR32App& app = theApp;
    if (!app.m_model)
        return FALSE;
    CModelSettingValues& settings = app.m_model->m_settings;
    CRecursionValidationDlg dialog(parent);
    dialog.m_strFileName = settings.m_RecursionValidationReport.GetValue();
    dialog.m_bOpen = settings.m_OpenRecursionValidationReportOn.GetValue();
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    settings.m_RecursionValidationReport.SetValue(dialog.m_strFileName);
    settings.m_OpenRecursionValidationReportOn.SetValue(dialog.m_bOpen);

    const CString folder = GetCurrentModelDirectory();
    const CString report = JoinPath(folder, dialog.m_strFileName + ".lst");
    // Nothing returns between here and the matching SetIdle(TRUE), so the busy state and the wait
    // cursor are both undone before a warning or the file viewer can appear.
    app.SetIdle(FALSE);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CString message;
    const bool written = RunRecursionValidation(app.m_model.get(), JoinPath(folder, matrixFile), report, message);
    QApplication::restoreOverrideCursor();
    app.SetIdle(TRUE);
    // Clears a stop request left from the run, so that it does not carry over into the next
    // operation.
    app.m_bStopRequested = false;
    if (!written)
    {
        ShowWarning("No Recursion Validation report was created: " + message);
        return FALSE;
    }
    if (GetProgramOptions().Beep)
        GetMessagePresenter().Beep(MB_OK);
    if (dialog.m_bOpen)
        OpenFileByType(report);
    return TRUE;
}
