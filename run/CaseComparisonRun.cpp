/*
 * Runs the case comparison report for a model, either through the dialog or directly for a range
 * of cases. RunCaseComparison fills a request from the model's settings, the solved cases and
 * their titles, then has ConfirmCaseComparison write the configuration file and call the report
 * generator. The dialog reaches the same routine through the request's confirm callback. Two
 * answers travel separately: whether the choices were accepted, and whether a report was produced.
 * Accepted choices go back into the settings, and a guard object hands the earlier texts to the
 * model on the way out.
 */
#include "run/CaseComparisonRun.h"

#include "run/FileOpening.h"
#include "run/ScenarioToolBridge.h"
#include "reports/CaseComparison.h"
#include "reports/CaseComparisonConfig.h"
#include "reports/ReportEventSink.h"
#include "reports/ReportGenerator.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "util/ModelFolderFiles.h"

namespace
{

// Returns null when no generator can be made, so each caller tests the result. The database path
// is set for every model, the connection only for SQL Server output.
std::unique_ptr<IReportGenerator> Generator(CQuorModelFile& model, const CString& homeDirectory)
{
    std::unique_ptr<IReportGenerator> generator = CreateReportGenerator();
    if (!generator)
        return generator;
    generator->SetResultsDatabasePath(GetDatabaseOutputPath(model, homeDirectory));
    if (model.m_settings.IsSqlServerOutput())
        generator->SetResultsConnection(model.m_settings.m_DatabaseOutputConnection.GetValue());
    return generator;
}

CString ConnectionText(CQuorModelFile& model, const CString& homeDirectory)
{
    return model.m_settings.IsSqlServerOutput() ? model.m_settings.m_DatabaseOutputConnection.GetValue()
                                                : BuildJetConnectionString(model, homeDirectory);
}

// Opens a produced report, or warns that it is not there or could not be
// opened.
void OpenProduced(const CString& path)
{
    if (!PathExists(path))
        ShowWarningFormat1(IDS_INPUT_FILE_MISSING, path);
    else if (!OpenFileByType(path))
        ShowWarning("The case comparison report " + path + " was written but could not be opened.");
}

} // namespace

// The result says whether the request was accepted, and false comes only from a blank output name.
// A report that fails still gives true with produced false, so callers must look at both.
bool ConfirmCaseComparison(CQuorModelFile& model, const CString& homeDirectory, CCaseComparisonRequest& request,
                           bool& produced)
{
    // Reset on entry because the dialog may confirm more than once with the same variable; an
    // earlier success must not stand for a later failure.
    produced = false;
    CCaseComparisonChoices& choices = request.choices;
    // Period totals count only for a periodic report: with periodic false the setting becomes 0
    // even when periodTotals is true. The setting is written before the name is checked, so it
    // changes on a refusal too.
    model.m_settings.m_PeriodTotalsOn.SetValue(choices.periodic && choices.periodTotals ? 1 : 0);
    CString name = request.outputName;
    name.Trim();
    if (name.IsEmpty())
    {
        ShowWarningId(IDS_OUTPUT_FILE_NOT_SPECIFIED);
        return false;
    }
    // With no format chosen there is nothing to write; the choices are still accepted and produced
    // stays false.
    if (!(choices.html || choices.workbook || choices.text))
        return true;
    // RunCaseComparison works out its folder by the same rule. Keep the two alike, or the
    // configuration would land in a different folder from the one the cases are listed from.
    const CString folder = model.GetModelDirectory().IsEmpty()
                               ? JoinDirectoryAndFile(homeDirectory, model.m_strModelName)
                               : model.GetModelDirectory();
    CCaseComparisonConfig config;
    config.outputName = request.outputName;
    config.html = choices.html;
    config.workbook = choices.workbook;
    config.text = choices.text;
    config.figureType = choices.GetFigureType();
    config.global = model.IsGlobal();
    config.workbookExtension = request.workbookExtension;
    config.sections = choices.GetSectionPaths(true);
    CString error;
    // The file has to be complete before the generator is pointed at it below, since the generator
    // is given its path and not the config object.
    if (!WriteCaseComparisonConfig(config, folder, error))
    {
        ShowWarning(error);
        return true;
    }
    std::unique_ptr<IReportGenerator> generator = Generator(model, homeDirectory);
    if (!generator)
        return true;
    generator->SetReportSelectionFile(JoinDirectoryAndFile(folder, kCaseComparisonConfigFile));
    generator->SetVolumeBasis(model.m_settings.m_VOLBASIS.GetValue() != 0);
    generator->SetProgressSink(&GetReportEventSink());
    // The first argument joins two parts with "^": the connection text, then the selected cases.
    // Both parts are needed, in this order.
    produced = generator->GenerateCaseComparison(
                   ConnectionText(model, homeDirectory) + "^" + choices.GetSelectedCaseText(), error) != FALSE;
    if (!produced)
        ShowWarning(!error.IsEmpty() ? error
                                     : "The case comparison report " + request.outputName +
                                           " was not written; the run log may say why.");
    return true;
}

// Returns 1 when the choices were accepted and stored, else 0. With the dialog, 1 does not promise
// a report; with a case range it does, because a report that was not produced ends in 0.
int RunCaseComparison(CQuorModelFile& model, const CString& homeDirectory, int firstAutomationCase,
                      int lastAutomationCase)
{
    CModelSettingValues& s = model.m_settings;
    const CString folder = model.GetModelDirectory().IsEmpty()
                               ? JoinDirectoryAndFile(homeDirectory, model.m_strModelName)
                               : model.GetModelDirectory();
    if (!DirectoryExists(folder))
        return 0;
    // The report's choices are the tool's: the session keeps them for the
    // next report, and the model file keeps what it held (they are no change
    // of the model's).
    struct ChoicesKept
    {
        CQuorModelFile& model;
        std::vector<std::pair<CString, CString>> before;
        // Runs on every way out below, early returns included, and gives the model the texts saved
        // before the first change.
        ~ChoicesKept() { model.NoteFilledSettings(before); }
    } kept{model, model.SettingTexts({"CaseComparison", "CaseComparisonReportHtmlFmt", "CaseComparisonReportXlsFmt",
                                      "CaseComparisonReportTextFmt", "CaseComparisonCaseStack",
                                      "CaseComparisonReportHtmlRptOpen", "CaseComparisonReportXlsRptOpen",
                                      "CaseComparisonReportTextRptOpen", "PeriodTotalsOn"})};
    CCaseComparisonRequest request;
    request.outputName = s.m_CaseComparison.GetValue();
    request.workbookExtension = model.GetWorkbookExtension();
    CCaseComparisonChoices& choices = request.choices;
    choices.html = s.m_CaseComparisonReportHtmlFmt.GetValue() != 0;
    choices.workbook = s.m_CaseComparisonReportXlsFmt.GetValue() != 0;
    choices.text = s.m_CaseComparisonReportTextFmt.GetValue() != 0;
    // Each format starts with its open switch equal to the format itself; the dialog gets these as
    // starting values.
    choices.openHtml = choices.html;
    choices.openWorkbook = choices.workbook;
    choices.openText = choices.text;
    choices.periodic = model.IsPeriodic();
    choices.periodTotals = s.m_PeriodTotalsOn.GetValue() != 0;

    CString error;
    CString list;
    // Without a generator the list stays empty, which leads to the "no case data" status text
    // further down.
    if (std::unique_ptr<IReportGenerator> generator = Generator(model, homeDirectory))
        list = generator->GetCaseSolutionList(folder, error);
    choices.SetCaseList(list);
    {
        // The titles of the model's cases, shown beside their numbers.
        CCaseState state;
        // A local state is refreshed here, so the session's own case state is not the one being
        // filled.
        AppSession().RefreshCases(state);
        CRawCaseArray raw, localRaw;
        CAssembledCaseArray assembled;
        // Assembling runs only if the raw cases were read. If either step fails, the cases just
        // keep the titles they have. A title already present is not overwritten, and null entries
        // are passed over.
        if (ReadRawCases(state, model, raw, localRaw) && AssembleCases(state, model, raw, localRaw, assembled))
            for (int i = 0; i < assembled.GetSize(); ++i)
                if (const CAssembledCase* c = assembled[i]; c != nullptr && choices.GetCaseTitle(c->m_nCase).IsEmpty())
                    choices.SetCaseTitle(c->m_nCase, c->m_strName);
    }
    // Comes after SetCaseList, because the stored range is applied to the cases in that list.
    choices.ApplyCaseRangeText(s.m_CaseComparisonCaseStack.GetValue());
    choices.BuildSections(model.IsGlobal(), model.IsPeriodic());
    // Must follow BuildSections, which makes the sections that are checked here.
    choices.CheckAllSections(true);
    if (list.IsEmpty())
        request.statusText = LoadResourceString(IDS_NO_CASE_DATA);

    bool produced = false;
    // The callback holds references to locals of this function, so it must not be kept or called
    // after the return. Through it the dialog's last confirmation sets produced.
    request.confirm = [&](CCaseComparisonRequest& r)
    { return ConfirmCaseComparison(model, homeDirectory, r, produced); };
    // Both ends must be given: 3 and 5 run directly, while 3 and -1 show the dialog.
    const bool automation = firstAutomationCase != -1 && lastAutomationCase != -1;
    bool confirmed = false;
    // A call without a format of its own writes the HTML report, the
    // dialog's first; the model's format settings stay as they are.
    const bool defaultFormat = automation && !(choices.html || choices.workbook || choices.text);
    if (automation)
    {
        choices.CheckCaseRange(firstAutomationCase, lastAutomationCase);
        // The empty test comes first, because element 0 exists only when there is at least one
        // section.
        if (!choices.GetSections().empty() && !choices.GetSections()[0].checked)
            choices.CheckAllSections(true);
        choices.html = choices.html || defaultFormat;
        confirmed = ConfirmCaseComparison(model, homeDirectory, request, produced);
        // Takes back the format lent for this call. With all three formats off, html goes from
        // false to true for the report and back to false, so 0 is stored below; a model with html
        // on keeps it on.
        choices.html = choices.html && !defaultFormat;
    }
    else
        confirmed = ShowCaseComparisonDialog(request);
    // A call answers whether its report was written.
    if (!confirmed || (automation && !produced))
        return 0;

    s.m_CaseComparison.SetValue(request.outputName);
    s.m_CaseComparisonReportHtmlFmt.SetValue(choices.html ? 1 : 0);
    s.m_CaseComparisonReportXlsFmt.SetValue(choices.workbook ? 1 : 0);
    s.m_CaseComparisonReportTextFmt.SetValue(choices.text ? 1 : 0);
    s.m_CaseComparisonCaseStack.SetValue(choices.GetCaseRangeText());
    // A direct call opens no files, so the three open settings are stored as 0.
    if (automation)
        choices.openHtml = choices.openWorkbook = choices.openText = false;
    // A report can be opened only if its format was chosen: openHtml true with html false is
    // stored as 0.
    s.m_CaseComparisonReportHtmlRptOpen.SetValue(choices.openHtml && choices.html ? 1 : 0);
    s.m_CaseComparisonReportXlsRptOpen.SetValue(choices.openWorkbook && choices.workbook ? 1 : 0);
    s.m_CaseComparisonReportTextRptOpen.SetValue(choices.openText && choices.text ? 1 : 0);
    if (produced)
    {
        // The output name is resolved against the model folder, and each format adds its own
        // extension to this common base.
        const CString base = MakeAbsolutePath(folder, request.outputName);
        if (s.m_CaseComparisonReportHtmlRptOpen.GetValue())
            OpenProduced(base + ".htm");
        if (s.m_CaseComparisonReportXlsRptOpen.GetValue())
        {
            // Comparison workbooks are written as .xlsx; the model's own
            // extension is tried first, as a user may have saved one.
            CString path = base + "." + request.workbookExtension;
            // With extension "xlsm" the order is .xlsm, .xls, .xlsx; with "xls" it is .xls, then
            // .xlsx. If none exists, path ends as .xlsx and OpenProduced warns with that name.
            if (!PathExists(path))
                path = base + (request.workbookExtension.CompareNoCase("xls") != 0 ? ".xls" : ".xlsx");
            if (!PathExists(path))
                path = base + ".xlsx";
            OpenProduced(path);
        }
        if (s.m_CaseComparisonReportTextRptOpen.GetValue())
            OpenProduced(base + ".txt");
    }
    return 1;
}
