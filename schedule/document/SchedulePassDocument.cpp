#include "schedule/document/SchedulePassDocument.h"

#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/SchedulingBatchLibrary.h"
#include "cases/CaseState.h"
#include "schedule/document/SchedDoc.h"

#include "platform/afx/Exception.h"
#include "platform/uicore/DocTemplate.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <functional>

namespace
{
// Runs `build`; while message boxes are off (an unattended run) the warnings
// it would have shown (the table, row and column a reader could not take, a
// file it could not read) go to the run log instead, so that a build that
// fails says why.
BOOL WithWarningsInRunLog(const std::function<BOOL()>& build)
{
    if (AreMessageBoxesEnabled())
        return build();
    CHeadlessMessagePresenter recorder;
    recorder.SetLogSink({});
    IMessagePresenter* before = SetMessagePresenter(&recorder);
    EnableMessageBoxes(TRUE);
    BOOL done = FALSE;
    try
    {
        done = build();
    }
    catch (...)
    {
        EnableMessageBoxes(FALSE);
        SetMessagePresenter(before);
        throw;
    }
    EnableMessageBoxes(FALSE);
    SetMessagePresenter(before);
    for (const MessageBoxRequest& m : recorder.GetMessages())
        WriteRunMessage(m.text, done ? RUNMSG_WARNING : RUNMSG_ERROR);
    return done;
}

class CSchedPassDocument : public ISchedulePassDocument
{
public:
    explicit CSchedPassDocument(const ScheduleModifyTarget& engine)
    {
        CSchedDoc::SetScheduleModifyTarget(engine);
        m_doc = std::make_unique<CSchedDoc>();
        m_doc->OnNewDocument();
    }

    void SetPassIndex(int pass) override { m_pass = pass; }
    void SetReportMessages(bool report) override { m_doc->m_bReportMessages = report; }
    void SetReview(bool review) override { m_doc->m_bRefuseClose = review; }
    bool BuildSchedule(bool review, int, bool) override
    {
        // The per-case files carry the run's case, not the pass.
        m_doc->m_nCaseIndex = CurrentRunCaseIndex();
        m_failed =
            WithWarningsInRunLog(
                [&] { return m_doc->BuildSchedule(review ? TRUE : FALSE, m_doc->m_nCaseIndex, FALSE); }) == FALSE;
        m_built = !m_failed;
        return !m_failed;
    }
    bool HasNoMessagesToReport() const override { return m_doc->HasNoMessagesToReport(); }
    void GetMessages(CStringArray& lines) const override { m_doc->TakeReportMessages(lines); }
    // Said once a case: every pass builds from the same tables.
    void GetBuildWarnings(CStringArray& lines) const override
    {
        lines.RemoveAll();
        if (m_pass != 0)
            return;
        for (POSITION pos = m_doc->m_listBuildWarnings.GetHeadPosition(); pos;)
            lines.Add(m_doc->m_listBuildWarnings.GetNext(pos));
    }
    void GetPassReport(CStringArray& lines) const override
    {
        for (POSITION pos = m_doc->m_listBuildMessages.GetHeadPosition(); pos;)
            lines.Add(m_doc->m_listBuildMessages.GetNext(pos));
        for (int i = 0; i < m_doc->m_aEconomicLines.GetSize(); ++i)
            lines.Add(m_doc->m_aEconomicLines[i]);
    }
    int ReportScheduleInfeasibilities(CStringArray& lines) override
    {
        int count = 0;
        double total = 0.0;
        m_doc->ReportScheduleInfeasibilities(lines, count, total);
        return count;
    }
    bool Failed() const override { return m_failed || m_doc->m_bStopRecursion; }
    bool Infeasible() const override { return m_doc->StopOnEqualTotal() || m_doc->StopOnStaticTime(); }
    bool ApplyScheduleModifications(int pass) override { return m_doc->SendScheduleModifications(pass); }
    bool Save(const CString& path) override { return m_doc->OnSaveDocument(path) != FALSE; }
    bool WriteScheduleTables() override
    {
        // The case's results are stored; only its schedule tables are missing.
        // Without the scheduling library nothing left a schedule of the case:
        // the built-in build makes it, and writes its tables.
        m_doc->m_nCaseIndex = CurrentRunCaseIndex();
        if (!m_built && GetSchedulingBatchLibrary() == nullptr)
            return WithWarningsInRunLog([&] { return m_doc->BuildSchedule(TRUE, m_doc->m_nCaseIndex, FALSE); }) !=
                   FALSE;
        WithWarningsInRunLog([&] { return m_doc->WriteScheduleTables(); });
        return true;
    }

private:
    std::unique_ptr<CSchedDoc> m_doc;
    int m_pass = 0;
    bool m_failed = false;
    bool m_built = false;
};
} // namespace

int CurrentRunCaseIndex()
{
    const CCaseState& state = AppSession().Cases();
    for (int i = 0; state.m_pCurrentCase && i < state.m_arrAssembledCases.GetSize(); ++i)
        if (state.m_arrAssembledCases[i] == state.m_pCurrentCase)
            return i;
    return -1;
}

std::unique_ptr<ISchedulePassDocument> MakeSchedulePassDocument(const ScheduleModifyTarget& engine)
{
    return std::make_unique<CSchedPassDocument>(engine);
}

void InstallSchedulePassDocuments()
{
    SetSchedulePassDocumentFactory(&MakeSchedulePassDocument);
}

BOOL LoadAndViewScheduleGraphics()
{
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pScheduleTemplate");
    if (!tmpl || !tmpl->Documents().empty())
        return FALSE;
    auto* doc = dynamic_cast<CSchedDoc*>(tmpl->OpenDocumentFile(CString(), FALSE));
    if (!doc)
        return FALSE;
    if (!doc->BuildSchedule(TRUE, -1, FALSE))
    {
        tmpl->CloseDocument(doc);
        return FALSE;
    }
    if (tmpl->CreateWindowFor(*doc))
        return TRUE;
    tmpl->CloseDocument(doc);
    return FALSE;
}
