#include "ui/commands/MultipleModelExecution.h"

#include "ui/commands/ModelCommands.h"
#include "appcore/QUOR32App.h"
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
#include "util/ModelFolderFiles.h"

void SetMultipleRunCases(CModelSettingValues& settings, bool runCases)
{
    settings.m_CaseStackOn.SetValue(runCases ? 1 : 0);
    settings.m_CaseStack.SetValue(runCases ? CString("001-999") : CString());
}

CRunRequest ConfirmedExecutionRequest()
{
    CRunRequest request;
    CQuorModelFile* model = theApp.m_model.get();
    if (!model)
        return request;
    CExecutionChoices choices(model->m_settings);
    choices.LoadFromSettings(model->IsMatrixOutOfDate() != FALSE);
    // The cases as the run reads them: a case may change a local model.
    CCaseState state;
    RefreshCaseContext(theApp, state);
    CRawCaseArray raw, localRaw;
    CAssembledCaseArray assembled;
    if (ReadRawCases(state, *model, raw, localRaw) && AssembleCases(state, *model, raw, localRaw, assembled))
        choices.LoadCaseList(assembled, model->m_strModelName);
    const CExecutionRunRequest chosen = choices.StoreAndMakeRequest(GetCurrentModelDirectory(), GetHomeDirectory());
    request.cases = chosen.caseNumbers;
    // No case checked: the generated matrix alone (the base case).
    request.runCases = !chosen.caseNumbers.empty();
    return request;
}

namespace
{
std::vector<CMultipleModelOutcome>& LastRun()
{
    static std::vector<CMultipleModelOutcome> outcomes;
    return outcomes;
}
} // namespace

const std::vector<CMultipleModelOutcome>& LastMultipleModelRun()
{
    return LastRun();
}

std::vector<CMultipleModelOutcome> RunMultipleModels(const MultipleModelRun& run)
{
    std::vector<CMultipleModelOutcome> outcomes;
    // The list as it stands when the loop starts: a run cannot change it.
    CStringArray folders;
    folders.Copy(theApp.m_multipleModelFolders);
    const bool runCases = theApp.m_bMultipleRunCases != FALSE;
    const bool cleanup = theApp.m_bMultipleRunCleanup != FALSE;
    for (int i = 0; i < folders.GetSize(); ++i)
    {
        CMultipleModelOutcome outcome;
        outcome.folder = folders.GetAt(i);
        const auto skip = [&](CMultipleModelOutcome::Kind kind, const CString& why)
        {
            outcome.kind = kind;
            WriteRunMessage("Multiple Model Execution: " + outcome.folder + " skipped: " + why, RUNMSG_WARNING);
            outcomes.push_back(outcome);
        };
        if (!IsDirectoryPath(outcome.folder))
        {
            skip(CMultipleModelOutcome::Missing, "the folder does not exist.");
            continue;
        }
        theApp.m_strModelToOpen = outcome.folder;
        CString error;
        if (!OpenModelFolder(outcome.folder, &error) || !theApp.m_model)
        {
            skip(CMultipleModelOutcome::NotOpened, error.IsEmpty() ? CString("no model was opened.") : error);
            continue;
        }
        const CDatabaseConnectionInfo& input = theApp.m_model->m_dbConnection;
        if (input.IsModelDatabase() && !input.m_bConnectionUsable)
        {
            skip(CMultipleModelOutcome::DatabaseUnreachable, "its model database cannot be reached.");
            continue;
        }
        // The chain's choice of cases (and what its run confirms) is the
        // tool's: each model keeps its own settings once its run is over.
        const CModelSettingValues own(theApp.m_model->m_settings);
        CQuorModelFile* const ran = theApp.m_model.get();
        SetMultipleRunCases(theApp.m_model->m_settings, runCases);
        outcome.kind = CMultipleModelOutcome::Ran;
        run(outcome.report);
        if (theApp.m_model.get() == ran && !GetProgramOptions().Model.IsEmpty())
            theApp.m_model->m_settings = own;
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
    theApp.m_strModelToOpen.Empty();
    LastRun() = outcomes;
    return outcomes;
}
