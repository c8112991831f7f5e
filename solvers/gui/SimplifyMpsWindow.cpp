/*
 * Runs the simplification passes on one matrix behind the same dialog class as Recursion
 * Validation, retitled here. Settings are stored before the run, and the program is set idle
 * before the frame is told to refresh.
 */
#include "solvers/gui/SimplifyMpsWindow.h"

#include "analysis/gui/RecursionValidationDlg.h"
#include "app/core/FrameNotifications.h"
#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "engine/run/FileOpening.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "solvers/matrix/MpsSimplification.h"
#include "util/MessagePresenter.h"
#include "util/ModelFolderFiles.h"

#include <QApplication>

BOOL SimplifyMpsWithDialog(const CString& matrixFile, QWidget* parent)
{
    CQUOR32App& app = theApp;
    if (!app.m_model)
        return FALSE;
    CModelSettingValues& settings = app.m_model->m_settings;
    CRecursionValidationDlg dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Simplify MPS"));
    // The name has a setting of its own, but the open flag shares its setting with Recursion
    // Validation, so changing it in either dialog changes the default of both.
    dialog.m_strFileName = settings.m_RecursionValidationSimplify.GetValue();
    dialog.m_bOpen = settings.m_OpenRecursionValidationReportOn.GetValue();
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    settings.m_RecursionValidationSimplify.SetValue(dialog.m_strFileName);
    settings.m_OpenRecursionValidationReportOn.SetValue(dialog.m_bOpen);

    app.SetIdle(FALSE);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CString report;
    const BOOL written =
        RunMpsSimplification(app, GetCurrentModelDirectory(), matrixFile, dialog.m_strFileName, report);
    QApplication::restoreOverrideCursor();
    app.SetIdle(TRUE);

    // New files in the model folder: the trees show them.
    IFrameNotifications& frame = Services::Get().frame();
    // The refresh does not depend on the run's result, since passes may have replaced the matrix
    // even when no report was written.
    frame.RefreshModelTree(1, TREEHINT_RELOAD);
    if (GetProgramOptions().Beep)
        GetMessagePresenter().Beep(MB_OK);
    // The report path is the one RunMpsSimplification put in its last argument.
    if (written && dialog.m_bOpen)
        OpenFileByType(report);
    frame.ShowScheduleButtons();
    return TRUE;
}
