#include "analysis/base/AnalysisCommand.h"

#include "analysis/base/AnalysisResults.h"
#include "analysis/base/SolutionAnalysis.h"
#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/Venk.h"
#include "appcore/AnalysisAppState.h"
#include "appcore/AppSession.h"

#include <chrono>
#include <utility>
#include <vector>

BOOL CAnalysisCommandBase::PerformOn(int mode, const std::function<bool(CQuorModelFile& model)>& choose,
                                     const std::function<BOOL(CQuorModelFile& model)>& analyse)
{
    CQuorModelFile* model = AppSession().Model();
    if (model == nullptr)
        return FALSE;
    // The mode holds while the analysis runs, never after it: a later run of
    // the session solves its cases as a run, not as an analysis's.
    struct ModeBack
    {
        int previous;
        ~ModeBack() { AppSession().SetAnalysisMode(previous); }
    } modeBack{AppSession().AnalysisMode()};
    AppSession().SetAnalysisMode(mode);
    // What the model runs (generation, solve, its cases and its own basket
    // reduction) is the model's input, not the analysis's choice: whatever
    // the dialog chose for its own run, the model has its own back after it.
    CModelSettingValues& s = model->m_settings;
    struct InputsBack
    {
        CModelSettingValues& settings;
        std::vector<std::pair<const char*, CString>> kept;
        explicit InputsBack(CModelSettingValues& s) : settings(s)
        {
            for (const char* name : {"GenerateOn", "SolveOn", "CaseFBR", "CaseStack", "CaseStackOn"})
                if (const CSettingItem* item = settings.m_list.FindByName(name))
                    kept.emplace_back(name, item->GetValueText());
        }
        ~InputsBack()
        {
            for (const auto& [name, text] : kept)
                if (CSettingItem* item = settings.m_list.FindByName(name))
                    item->SetValueText(text);
        }
    } inputsBack(s);
    // The dialog's choices are the analysis's: the session keeps them for the
    // next analysis, but they are no change of the model, and its file keeps
    // what it held (Exit asks nothing for them).
    struct ChoicesKept
    {
        CQuorModelFile& model;
        std::vector<std::pair<CString, CString>> before;
        ~ChoicesKept() { model.NoteFilledSettings(before); }
    };
    {
        const ChoicesKept kept{*model, model->AllSettingTexts()};
        if (!choose(*model))
            return FALSE;
    }
    s.m_CaseFBR.SetValue(0);
    const CSettingsPutBack putBack(s);
    return analyse(*model);
}

bool CAnalysisCommandBase::DialogsShown()
{
    return AnalysisApp().ShowsDialogs();
}

CQlav* CAnalysisCommandBase::SolvedCase(bool pending, NonlinearStatus status, const CString& notSolved, int severity,
                                        bool needsControl)
{
    CVENK* run = CurrentVenkRun();
    if (!pending || run == nullptr || run->m_pQlav == nullptr || (needsControl && run->m_pQlav->m_pControl == nullptr))
        return nullptr;
    if (status != NonlinearStatus::Converged)
    {
        WriteRunMessage(notSolved, severity);
        return nullptr;
    }
    m_bExecuted = true;
    return run->m_pQlav.get();
}

BOOL CAnalysisCommandBase::TimedWork(CSolutionAnalysis& analysis, const std::function<BOOL()>& work)
{
    const auto started = std::chrono::steady_clock::now();
    const BOOL done = work();
    analysis.m_dWorkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return done;
}

BOOL CAnalysisCommandBase::StoreTables(CSolutionAnalysis& analysis, const std::function<BOOL()>& write)
{
    const BOOL stored = TimedWork(analysis,
                                  [&]() -> BOOL
                                  {
                                      CAnalysisTablesTransaction transaction;
                                      return write() && transaction.Commit() ? TRUE : FALSE;
                                  });
    if (stored)
    {
        m_nLastSolution = analysis.m_nSolutionID;
        m_nLastCase = analysis.m_nCaseID;
    }
    return stored;
}

void CAnalysisCommandBase::ShowStored(CQuorModelFile& model, int mode, bool reports, AnalysisKind kind,
                                      const char* what, bool view) const
{
    if (mode == 0 && reports && m_nLastSolution > 0)
        WriteAnalysisReportAfterRun(model, kind, m_nLastSolution, m_nLastCase, what);
    if (m_viewer && view)
        m_viewer(model, mode);
}
