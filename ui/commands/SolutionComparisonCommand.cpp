/*
 * Runs one dialog session over a single set of choices: they are filled from the open model's
 * settings, completed with the stored solutions when the results database can be read, and passed
 * to the dialog together with a callback that performs the comparison. Settings are written only
 * after the dialog has succeeded; the same choices then go to the model and its local models, and
 * the model trees are notified. The results object serves both the listing and the callback, so it
 * must outlive the dialog.
 */
#include "ui/commands/SolutionComparisonCommand.h"

#include "validation/SolutionComparisonChoices.h"
#include "appcore/AppSession.h"
#include "appcore/FrameNotifications.h"
#include "appcore/Services.h"
#include "run/FileOpening.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "util/ModelFolderFiles.h"
#include "util/MessageBoxes.h"

namespace
{

void StoreSettings(CModelSettingValues& s, const CSolutionComparisonChoices& c)
{
    s.m_SolutionComparisonReport.SetValue(c.outputFileName);
    s.m_SolCompNameMask.SetValue(c.nameMask);
    // The number comes from the edited text, not from c.tolerance, which the command fills only
    // before the dialog.
    s.m_SolCompRelativeTolerance.SetValue(ReadLeadingNumber(c.toleranceText));
    s.m_OpenSolutionComparisonReportOn.SetValue(c.openReport);
    s.m_OnlyShowDifferencesOn.SetValue(c.onlyDifferences);
    s.m_SolCompCreateReportOn.SetValue(c.createReport);
    s.m_SolCompCreateSpreadsheetOn.SetValue(c.createSpreadsheet);
}

} // namespace

BOOL SolutionComparisonCommand()
{
    ISessionModels& models = AppSession();
    if (!models.Model())
    {
        ShowWarning("Solution Comparison: no model is open.");
        return FALSE;
    }
    CQuorModelFile& model = *models.Model();
    CModelSettingValues& s = model.m_settings;
    CSolutionComparisonChoices choices;
    choices.outputFileName = s.m_SolutionComparisonReport.GetValue();
    choices.nameMask = s.m_SolCompNameMask.GetValue();
    choices.tolerance = s.m_SolCompRelativeTolerance.GetValue();
    // %g keeps six significant digits and may use an exponent: 0.001 shows as 0.001, 0.00001 as
    // 1e-05.
    choices.toleranceText.Format("%g", choices.tolerance);
    choices.openReport = s.m_OpenSolutionComparisonReportOn.GetValue();
    choices.onlyDifferences = s.m_OnlyShowDifferencesOn.GetValue();
    choices.createReport = s.m_SolCompCreateReportOn.GetValue();
    choices.createSpreadsheet = s.m_SolCompCreateSpreadsheetOn.GetValue();

    // The stored solutions; the dialog opens with an empty list when they
    // cannot be read.
    CSolutionResults results;
    if (results.Open(model, GetHomeDirectory()))
    {
        std::vector<CStoredSolution> cases;
        const int status = results.ReadCases(cases);
        if (status == CSolutionResults::Read)
            choices.SetStoredSolutions(std::move(cases));
        else
            ReportTableReadStatus(status, "PrCase");
    }
    const bool xlsx = model.GetWorkbookExtension() == "Xlsx";
    const auto accept = [&]()
    {
        // The open before the dialog may have failed, so accepting tries again; another failure
        // returns FALSE without a comparison.
        if (!results.IsOpen() && !results.Open(model, GetHomeDirectory()))
            return FALSE;
        CString output = choices.outputFileName;
        output.TrimRight();
        return choices.Accept(results, model.m_strModelName, GetModelFilePath(output, ".lst"),
                              GetModelFilePath(output, xlsx ? ".xlsx" : ".xls"), xlsx);
    };
    if (!ShowSolutionComparisonDialog(choices, accept))
        return FALSE;
    // Closed only here because the accept callback holds the results by reference.
    results.Close();

    StoreSettings(s, choices);
    CLocalModelLists& locals = models.EnsureLocalModels();
    for (int i = 0; i < locals.m_localModelFiles.GetSize(); ++i)
        if (CQuorModelFile* local = locals.m_localModelFiles[i])
            StoreSettings(local->m_settings, choices);
    if (choices.openReport && choices.createReport)
        OpenProducedReport(GetModelFilePath(choices.outputFileName, ".lst"));
    Services::Get().frame().NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    return TRUE;
}
