#include "ui/commands/MultipleModelExecution.h"

#include "ui/commands/ModelCommands.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "run/ExecutionChoices.h"
#include "management/ModelCleanup.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

void SetMultipleRunCases(CModelSettingValues& settings, bool runCases)
{
    settings.m_CaseStackOn.SetValue(runCases ? 1 : 0);
    settings.m_CaseStack.SetValue(runCases ? CString("001-999") : CString());
}

namespace
{
// Set while Multiple Model Execution runs a model with its Run Cases box
// clear: the model runs without its case stack, the base case alone.
bool& ChainRunsBaseCaseOnly()
{
    static bool baseOnly = false;
    return baseOnly;
}
} // namespace

CRunRequest ConfirmedExecutionRequest()
{
    CRunRequest request;
    IAppSession& session = AppSession();
    CQuorModelFile* model = session.Model();
    if (!model)
        return request;
    CExecutionChoices choices(model->m_settings);
    choices.LoadFromSettings(model->IsMatrixOutOfDate() != FALSE);
    // The cases as the run reads them: a case may change a local model.
    CCaseState state;
    session.RefreshCases(state);
    CRawCaseArray raw, localRaw;
    CAssembledCaseArray assembled;
    if (ReadRawCases(state, *model, raw, localRaw) && AssembleCases(state, *model, raw, localRaw, assembled))
        choices.LoadCaseList(assembled, model->m_strModelName);
    const CExecutionRunRequest chosen = choices.StoreAndMakeRequest(GetCurrentModelDirectory(), GetHomeDirectory());
    request.cases = chosen.caseNumbers;
    // No case checked: the generated matrix alone (the base case).
    request.runCases = !chosen.caseNumbers.empty();
    if (ChainRunsBaseCaseOnly())
    {
        request.cases.clear();
        request.runCases = false;
    }
    return request;
}

namespace
{
std::vector<CMultipleModelOutcome>& LastRun()
{
    static std::vector<CMultipleModelOutcome> outcomes;
    return outcomes;
}

// The message boxes are off while one model of the list runs, so that a
// model that fails cannot hold the rest of the list at a box until someone
// answers it: its reasons go to its run log and to the list's summary.
class CBoxesOffForOneRun
{
public:
    CBoxesOffForOneRun() : m_previous(AreMessageBoxesEnabled()) { EnableMessageBoxes(FALSE); }
    ~CBoxesOffForOneRun() { EnableMessageBoxes(m_previous); }
    CBoxesOffForOneRun(const CBoxesOffForOneRun&) = delete;
    CBoxesOffForOneRun& operator=(const CBoxesOffForOneRun&) = delete;

private:
    BOOL m_previous;
};

bool RunFailed(const CMultipleModelOutcome& outcome)
{
    if (outcome.kind != CMultipleModelOutcome::Ran)
        return true;
    const CRunReport& report = outcome.report;
    return !report.userExit && (!report.completed || report.FailedCases() > 0);
}
} // namespace

CString MultipleModelSummary(const std::vector<CMultipleModelOutcome>& outcomes, int listed)
{
    int ran = 0;
    for (const CMultipleModelOutcome& o : outcomes)
        ran += o.kind == CMultipleModelOutcome::Ran ? 1 : 0;
    CString text;
    text.Format("Multiple Model Execution: %d of %d model(s) run", ran, listed);
    CString failed;
    for (const CMultipleModelOutcome& o : outcomes)
    {
        if (!RunFailed(o))
            continue;
        CString why;
        if (o.kind != CMultipleModelOutcome::Ran)
            why = "skipped: " + o.skipped;
        else if (!o.report.completed)
            why = o.report.failure.IsEmpty() ? CString("the run did not finish") : o.report.failure;
        else
            why.Format("%d case(s) failed", o.report.FailedCases());
        failed += (failed.IsEmpty() ? "" : "; ") + o.folder + " (" + why + ")";
    }
    if (!failed.IsEmpty())
        text += "; not run to the end: " + failed;
    return text;
}

const std::vector<CMultipleModelOutcome>& LastMultipleModelRun()
{
    return LastRun();
}

std::vector<CMultipleModelOutcome> RunMultipleModels(const MultipleModelRun& run)
{
    std::vector<CMultipleModelOutcome> outcomes;
    // The list as it stands when the loop starts: a run cannot change it.
    IAppSession& session = AppSession();
    const std::vector<CString> folders = session.ModelExecutionFolders();
    const bool runCases = session.ModelExecutionRunsCases();
    const bool cleanup = session.ModelExecutionCleansUp();
    for (const CString& folder : folders)
    {
        CMultipleModelOutcome outcome;
        outcome.folder = folder;
        const auto skip = [&](CMultipleModelOutcome::Kind kind, const CString& why)
        {
            outcome.kind = kind;
            outcome.skipped = why;
            WriteRunMessage("Multiple Model Execution: " + outcome.folder + " skipped: " + why, RUNMSG_WARNING);
            outcomes.push_back(outcome);
        };
        if (!IsDirectoryPath(outcome.folder))
        {
            skip(CMultipleModelOutcome::Missing, "the folder does not exist.");
            continue;
        }
        session.SetModelToOpen(outcome.folder);
        CString error;
        if (!OpenModelFolder(outcome.folder, &error) || !session.Model())
        {
            skip(CMultipleModelOutcome::NotOpened, error.IsEmpty() ? CString("no model was opened.") : error);
            continue;
        }
        const CDatabaseConnectionInfo& input = session.Model()->m_dbConnection;
        if (input.IsModelDatabase() && !input.m_bConnectionUsable)
        {
            skip(CMultipleModelOutcome::DatabaseUnreachable, "its model database cannot be reached.");
            continue;
        }
        // The chain's choice of cases (and what its run confirms) is the
        // tool's: each model keeps its own settings once its run is over.
        CQuorModelFile* const ran = session.Model();
        const CModelSettingValues own(ran->m_settings);
        SetMultipleRunCases(ran->m_settings, runCases);
        outcome.kind = CMultipleModelOutcome::Ran;
        {
            CBoxesOffForOneRun quiet;
            // Run Cases ticked runs every case (001-999); clear, no case
            // stack: the base case alone.
            struct BaseCaseOnly
            {
                explicit BaseCaseOnly(bool on) { ChainRunsBaseCaseOnly() = on; }
                ~BaseCaseOnly() { ChainRunsBaseCaseOnly() = false; }
            } baseOnly(!runCases);
            run(outcome.report);
        }
        if (session.Model() == ran && !GetProgramOptions().Model.IsEmpty())
            ran->m_settings = own;
        if (cleanup)
        {
            CleanupModelDirectory(outcome.folder, GetProgramOptions().CleanupOption);
            outcome.cleanedUp = true;
        }
        outcomes.push_back(outcome);
        if (outcome.report.userExit)
        {
            WriteRunMessage("Multiple Model Execution: stopped after " + outcome.folder + ".", RUNMSG_INFO);
            break;
        }
    }
    session.SetModelToOpen(CString());
    LastRun() = outcomes;
    return outcomes;
}
