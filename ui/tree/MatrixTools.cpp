#include "ui/tree/MatrixTools.h"

#include "validation/RecursionValidation.h"
#include "appcore/AppSession.h"
#include "appcore/FrameNotifications.h"
#include "appcore/Services.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "run/FileOpening.h"
#include "run/MipDetection.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "nonlinear/generation/GenerateNexf.h"
#include "platform/os/Path.h"
#include "results/runrecords/RunRecords.h"
#include "matrixtools/MpsSimplification.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/PathUtils.h"

#include <cctype>

namespace
{
// The settings the tool keeps its name in, and the dialog's title.
struct ToolName
{
    CSettingStr& setting;
    const char* title;
};

// Asks the name and open flag and stores them; false when cancelled.
bool AskName(CQuorModelFile& model, const ToolName& tool, const MatrixToolHooks& hooks, CString& name, BOOL& open)
{
    CModelSettingValues& settings = model.m_settings;
    name = tool.setting.GetValue();
    open = settings.m_OpenRecursionValidationReportOn.GetValue();
    if (!hooks.nameDialog || !hooks.nameDialog(tool.title, name, open))
        return false;
    tool.setting.SetValue(name);
    settings.m_OpenRecursionValidationReportOn.SetValue(open ? 1 : 0);
    AppSession().SetIdle(false);
    return true;
}

void OpenReport(const MatrixToolHooks& hooks, const CString& path)
{
    if (hooks.open)
        hooks.open(path);
    else
        OpenFileByType(path);
}

// After a tool that wrote its report: the output files closed, the program
// idle, the tree filled again, the report opened when asked.
void Complete(const MatrixToolHooks& hooks, BOOL open, const CString& report)
{
    IAppSession& session = AppSession();
    session.CloseOutputFiles();
    session.SetIdle(true);
    if (hooks.refill)
        hooks.refill();
    if (GetProgramOptions().Beep)
        GetMessagePresenter().Beep(MB_OK);
    if (open)
        OpenReport(hooks, report);
    Services::Get().frame().ShowScheduleButtons();
}

void Failed()
{
    IAppSession& session = AppSession();
    session.CloseOutputFiles();
    session.SetIdle(true);
}

// The path as the file system spells it (the message shows it).
CString NativePath(const CString& path)
{
    return PathFromUtf8(PathToUtf8(path));
}

// Asks the name, runs the work (true: its report was written) and completes;
// a tool whose files change even when it fails completes either way.
BOOL RunTool(CQuorModelFile& model, const ToolName& tool, const MatrixToolHooks& hooks,
             const std::function<bool(const CString& name, CString& report)>& work, bool completeOnFailure)
{
    CString name;
    BOOL open = FALSE;
    if (!AskName(model, tool, hooks, name, open))
        return FALSE;
    CString report;
    const bool written = work(name, report);
    if (written || completeOnFailure)
        Complete(hooks, open && written, report);
    else
        Failed();
    return written ? TRUE : FALSE;
}

int LeadingInt(const CString& text)
{
    int value = 0;
    for (int i = 0; i < text.GetLength() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Makes the case of that number the current one, with its modifications
// and the periods read again; the cases are read and assembled first when
// none are.
void SelectCase(CQuorModelFile& model, int caseNumber)
{
    IAppSession& session = AppSession();
    CCaseState& state = session.Cases();
    if (state.m_arrAssembledCases.GetSize() == 0)
    {
        ReadRawCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases);
        AssembleCases(state, model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    }
    CAssembledCase* assembled = FindAssembledCase(state.m_arrAssembledCases, caseNumber, model.m_strModelName);
    if (assembled == nullptr)
        return;
    state.m_pCurrentCase = assembled;
    BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *assembled);
    session.ReadPeriods();
}
} // namespace

int MatrixFileCaseNumber(const CString& label)
{
    if (label.Left(7) == "MpsProb" && label.GetLength() >= 12)
        return LeadingInt(label.Mid(7, 3));
    if (label.GetLength() >= 11)
        return LeadingInt(label.Mid(6, 3));
    return 0;
}

BOOL RunRecursionValidationTool(CQuorModelFile& model, const CString& label, const MatrixToolHooks& hooks)
{
    const auto validate = [&](const CString& name, CString& report)
    {
        const CString folder = model.GetModelDirectory();
        report = NativePath(MakeAbsolutePath(folder, name)) + ".lst";
        const CString matrix = NativePath(MakeAbsolutePath(folder, label));
        if (const int caseNumber = MatrixFileCaseNumber(label); caseNumber > 0)
            SelectCase(model, caseNumber);
        CString reason;
        if (RunRecursionValidation(&model, matrix, report, reason))
            return true;
        CString text;
        AfxFormatString2(text, 498, report, matrix);
        if (!reason.IsEmpty())
            text += "\n\n" + reason;
        ShowWarning(text);
        return false;
    };
    return RunTool(model, {model.m_settings.m_RecursionValidationReport, "Recursion Validation"}, hooks, validate,
                   false);
}

BOOL RunNlpExportTool(CQuorModelFile& model, const CString& label, const MatrixToolHooks& hooks)
{
    // The generation says its own failures; the integer part is written as
    // a run of the model writes it.
    const auto generate = [&](const CString&, CString& written)
    {
        DetermineMipUse(model, AppSession().Cases(), 0);
        return ExportNlpModel(model, label, written) != FALSE;
    };
    return RunTool(model, {model.m_settings.m_RecursionValidationReport, "NLP Export"}, hooks, generate, false);
}

BOOL RunSimplifyMpsTool(CQuorModelFile& model, const CString& label, const MatrixToolHooks& hooks)
{
    // The passes and the report writer say their own failures; the tree
    // shows whatever they left.
    const auto simplify = [&](const CString& name, CString& report)
    { return RunMpsSimplification(AppSession(), model.GetModelDirectory(), label, name, report) != FALSE; };
    return RunTool(model, {model.m_settings.m_RecursionValidationSimplify, "Simplify MPS"}, hooks, simplify, true);
}
