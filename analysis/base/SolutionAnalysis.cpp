/*
 * Runs the single solves of an analysis and turns their records into rows of the results tables.
 * SolveStep makes a solve, AddAnalysisInfo gives it a record, and once the records are filled
 * WriteAnalysisHeader stores the header rows and calls WriteVariables and WriteDisplays. Their
 * tables go through Store, which hands them to m_store or, when that is empty, to
 * StoreAnalysisTableInResults. That path commits nothing: the code that starts the writing holds a
 * CAnalysisTablesTransaction around it and calls Commit, otherwise the rows are rolled back.
 */
#include "analysis/base/SolutionAnalysis.h"

#include "analysis/base/AnalysisProblem.h"
#include "appcore/AppSession.h"
#include "appcore/EventPump.h"
#include "appcore/ResultTableWriter.h"
#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "formats/RunFiles.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "lib/slp/QLAV_Control.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "results/ResultsSchema.h"
#include "results/runrecords/DbExportTableWriter.h"

#include <algorithm>
#include <chrono>
#include <fstream>

namespace
{

using Field = AnalysisTableRows::Field;

AnalysisTableRows Table(const char* name, std::vector<Field> fields)
{
    AnalysisTableRows t;
    t.table = name;
    t.fields = std::move(fields);
    return t;
}

// The tables built here begin with these two fields, so each row added below starts with
// m_nSolutionID and m_nCaseID in that order.
const Field kSolution{"SolutionID", 0, 0};
const Field kCase{"CaseID", 0, 0};

} // namespace

// Stops at the first refusal and leaves the rows added until then in place; undoing them is the
// work of the transaction around the call. The reason comes back in error, without the table's
// name, which Store adds to its message.
BOOL StoreAnalysisTableInResults(const AnalysisTableRows& rows, CString& error)
{
    CQuorModelFile* model = AppSession().Model();
    if (model == nullptr)
    {
        error = "no model is open";
        return FALSE;
    }
    IResultTableWriter& writer = GetResultTableWriter();
    const bool declare = ResultsFileTablesDeclared(model->m_settings);
    auto fail = [&](const char* what)
    {
        error = what;
        return FALSE;
    };
    const ResultTableHandle table = writer.OpenTable(rows.table, model->m_strModelName);
    if (table == 0)
        return fail("the table could not be opened");
    // The fields are declared before the first record is added. When the settings do not ask for
    // it, this step is skipped and the records are written straight to the opened table.
    if (declare)
    {
        for (const Field& f : rows.fields)
        {
            // Kind 0 is a whole number, 1 is text and anything else is a double. Only text hands
            // its width on; the others pass 0.
            const ResultFieldKind kind = f.kind == 0   ? ResultFieldKind::LongInteger
                                         : f.kind == 1 ? ResultFieldKind::Text
                                                       : ResultFieldKind::Double;
            if (!writer.DefineField(table, f.name, kind, f.kind == 1 ? f.size : 0, TRUE))
                return fail("a field could not be declared");
        }
        if (!writer.EndDefineFields(table, TRUE))
            return fail("its fields could not be declared");
    }
    for (const auto& row : rows.rows)
    {
        if (!writer.AddNewRecord(table))
            return fail("a row could not be added");
        for (std::size_t i = 0; i < rows.fields.size(); ++i)
        {
            const Field& f = rows.fields[i];
            // The field's kind picks which member of the value is read, so a value put into the
            // wrong kind of field would be stored as 0 or empty text. Text is cut to the field's
            // width: a description of 90 characters in a field of 80 keeps its first 80. The index
            // is within the row because AddRow makes one value for each field.
            const BOOL set = f.kind == 0   ? writer.SetInteger(table, f.name, row[i].integer)
                             : f.kind == 1 ? writer.SetText(table, f.name, row[i].text.Left(f.size))
                                           : writer.SetDouble(table, f.name, row[i].number);
            if (!set)
                return fail("a value could not be set");
        }
        if (!writer.UpdateRecord(table))
            return fail("a row could not be stored");
    }
    return TRUE;
}

CAnalysisTablesTransaction::CAnalysisTablesTransaction()
{
    // What the run wrote before is stored first: a refused table of the
    // analysis takes nothing else with it.
    if (CResultsContext* context = GetPreparedExport(); context != nullptr && !context->CommitResults())
        WriteRunMessage("The results database did not store the rows written before the analysis tables",
                        RUNMSG_WARNING);
}

CAnalysisTablesTransaction::~CAnalysisTablesTransaction()
{
    // Covers each early return between construction and Commit. After Commit there is nothing left
    // to do here, whether it succeeded or not.
    if (!m_bDone)
        if (CResultsContext* context = GetPreparedExport())
            context->RollbackResults();
}

BOOL CAnalysisTablesTransaction::Commit()
{
    // Set before the outcome is known, because a failed commit rolls back right here and the
    // destructor must not do so a second time.
    m_bDone = true;
    CResultsContext* context = GetPreparedExport();
    // No prepared export means there is nothing to commit, which counts as success.
    if (context == nullptr || context->CommitResults())
        return TRUE;
    context->RollbackResults();
    WriteRunMessage("The results database did not store the analysis tables; none of them was kept", RUNMSG_ERROR);
    return FALSE;
}

BOOL WriteAnalysisListing(const CString& path, const std::vector<CString>& lines, CString& error)
{
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(path), false);
    for (const CString& line : lines)
        out << line.str() << "\n";
    // Closing flushes the buffered lines. A failure to open, to write or to flush leaves the
    // stream in a failed state, so the single test after the close catches all three.
    out.close();
    if (!out)
    {
        error = "the listing " + path + " was not written";
        return FALSE;
    }
    return TRUE;
}

bool AnalysisStopAsked()
{
    // The messages are pumped first, so a stop request that arrives with them is already seen by
    // the test of the session in the same call.
    return PumpMessages() != FALSE || AppSession().StopRequested();
}

CSolutionAnalysis::CSolutionAnalysis() = default;

// The time outside the solver is the whole work less the solves and the export: 10 s of work with
// 6 s of solving and 1 s of export gives 3 s. The table time is shown as a part of that remainder
// and is not subtracted. The lower bound of 0 keeps the line from showing a negative time when
// m_dWorkSeconds is smaller than the parts taken from it.
CString CSolutionAnalysis::TimesLine() const
{
    CString line;
    line.Format(" Times: solver %.3f s, outside the solver %.3f s (tables %.3f s), the final solution's files "
                "%.3f s",
                m_dSolverSeconds, std::max(0.0, m_dWorkSeconds - m_dSolverSeconds - m_dExportSeconds), m_dTableSeconds,
                m_dExportSeconds);
    return line;
}
CSolutionAnalysis::~CSolutionAnalysis() = default;

CAnalysisInfo& CSolutionAnalysis::AddAnalysisInfo()
{
    // The id is the size before the append, so the first solve gets 0, the next 1. The records are
    // held by pointer, which keeps a returned reference valid when the vector grows.
    m_analyses.push_back(std::make_unique<CAnalysisInfo>(static_cast<int>(m_analyses.size())));
    return *m_analyses.back();
}

BOOL CSolutionAnalysis::Store(const AnalysisTableRows& rows)
{
    const auto started = std::chrono::steady_clock::now();
    // Adds the elapsed time when the function is left, so a refused table counts in
    // m_dTableSeconds too, along with the message about it.
    struct Timed
    {
        std::chrono::steady_clock::time_point started;
        double& seconds;
        ~Timed() { seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
    } timed{started, m_dTableSeconds};
    CString error;
    const BOOL stored = m_store ? m_store(rows, error) : StoreAnalysisTableInResults(rows, error);
    if (!stored)
        WriteRunMessage("The results database refused the table " + rows.table + ": " + error +
                            "; the analysis results were not stored",
                        RUNMSG_ERROR);
    return stored;
}

// Walks one item list of every solve, chosen by the member pointer. Two solves with three kept
// items each give three calls of define and six result rows. Since define is called for the first
// solve alone, that solve's list has to hold the items that later solves report.
void CSolutionAnalysis::AddItemRows(std::vector<std::unique_ptr<CAnalysisObj>> CAnalysisInfo::*items,
                                    const std::function<bool(const CAnalysisObj&)>& kept,
                                    const std::function<void(const CAnalysisObj&)>& define,
                                    AnalysisTableRows& results) const
{
    for (std::size_t i = 0; i < m_analyses.size(); ++i)
    {
        const CAnalysisInfo& info = *m_analyses[i];
        for (const auto& item : info.*items)
        {
            if (!kept(*item))
                continue;
            if (i == 0)
                define(*item);
            // The item's own id links the result row to the row that define wrote for it, so an
            // item must keep its id from solve to solve.
            results.Add(m_nSolutionID, m_nCaseID, info.m_nAnalysisID, item->m_nID, item->m_dActivity);
        }
    }
}

void CSolutionAnalysis::Line(const CString& text, int severity)
{
    WriteRunMessage(text, severity);
    m_Lines.push_back(text);
}

// To be asked before SolveStep, which uses the control without a test of its own.
bool CSolutionAnalysis::SolverHoldsProblem(const CQlav& qlav)
{
    if (qlav.m_pControl != nullptr && qlav.m_pProblem != nullptr)
        return true;
    Line("Error: Unable to get the QVT model", RUNMSG_ERROR);
    Line("Error Msg from server: the nonlinear solver holds no problem", RUNMSG_ERROR);
    return false;
}

void CSolutionAnalysis::ExportFinalSolution(IQLAV_Control& control, const CString& folder)
{
    const auto started = std::chrono::steady_clock::now();
    CString error;
    // The recursion files are tried only after the solution file was written, and only where the
    // folder already holds one from the run; a run without it does not gain one here.
    // VENK_Solution.dat is tried in either case.
    if (!WriteNonlinearSolutionFile(control, control.LastStatus(), JoinPath(folder, "solutionfil.fil"), error))
        Line("The final solution file was not written: " + error, RUNMSG_WARNING);
    else if (IsFilePath(JoinPath(folder, runfiles::kRecursion)) &&
             !WriteNonlinearRecursionFiles(control, folder, error))
        Line("The recursion files of the final solution were not written: " + error, RUNMSG_WARNING);
    if (control.WriteSolutionFile(PathToUtf8(JoinPath(folder, "VENK_Solution.dat"))) == 0)
        Line(" Wrote solution file VENK_Solution.dat", RUNMSG_INFO);
    m_dExportSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Each step returns at the first table refused, so the later ones are not attempted and the FALSE
// reaches the code that holds the transaction.
BOOL CSolutionAnalysis::WriteAnalysisHeader()
{
    AnalysisTableRows header =
        Table("PrSolutionAnalysis",
              {kSolution, kCase, {"Description", 1, 80}, {"CaseDescription", 1, 80}, {"ModelName", 1, 255}});
    header.Add(m_nSolutionID, m_nCaseID, m_strDescription, m_strCaseDescription, m_strModelName);
    if (!Store(header))
        return FALSE;
    const bool ranged = m_nRangeTypeID > 0;
    std::vector<Field> fields = {kSolution, kCase};
    // The field and its value below depend on the same test, because Add fills values by position
    // and accepts no more of them than there are fields.
    if (ranged)
        fields.push_back({"RangeTypeID", 0, 0});
    AnalysisTableRows own = Table("", fields);
    // The name is a CString known only at run time, while Table takes a plain literal, so it is
    // set afterwards.
    own.table = m_strAnalysisTable;
    if (ranged)
        own.Add(m_nSolutionID, m_nCaseID, m_nRangeTypeID);
    else
        own.Add(m_nSolutionID, m_nCaseID);
    if (!Store(own))
        return FALSE;
    if (!WriteVariables())
        return FALSE;
    return WriteDisplays();
}

// Collects the rows of all four tables first and stores them afterwards. The index table is stored
// only for a range type above 0.
BOOL CSolutionAnalysis::WriteVariables()
{
    const bool ranged = m_nRangeTypeID > 0;
    AnalysisTableRows variables =
        Table("PrAnalysisVariable", {kSolution, kCase, {"VariableID", 0, 0}, {"Name", 1, 50}, {"Description", 1, 80}});
    AnalysisTableRows results = Table(
        "PrAnalysisVariableResult", {kSolution, kCase, {"AnalysisID", 0, 0}, {"VariableID", 0, 0}, {"Activity", 2, 0}});
    AnalysisTableRows analyses = Table("PrAnalysis", {kSolution,
                                                      kCase,
                                                      {"AnalysisID", 0, 0},
                                                      {"AnalysisName", 1, 50},
                                                      {"Description", 1, 80},
                                                      {"Text", 1, 10},
                                                      {"Value", 2, 0}});
    AnalysisTableRows indices =
        Table("PrAnalysisVariableIndex",
              {kSolution, kCase, {"VariableID", 0, 0}, {"FlexibilityIndex", 2, 0}, {"UtilityIndex", 2, 0}});
    // One row for each solve. The empty string holds the place of Description, since values are
    // matched to fields by position.
    for (const auto& info : m_analyses)
        analyses.Add(m_nSolutionID, m_nCaseID, info->m_nAnalysisID, info->m_strAnalysisName, CString(), info->m_strText,
                     info->m_dValue);
    // One pass fills both the variables and, for a ranged analysis, their indices, so the two
    // tables list the same variables. Excluded ones appear in neither, nor in the results.
    AddItemRows(
        &CAnalysisInfo::m_arrVariables, [](const CAnalysisObj& v) { return !v.m_bExcluded; },
        [&](const CAnalysisObj& v)
        {
            variables.Add(m_nSolutionID, m_nCaseID, v.m_nID, v.m_strName, v.m_strDescription);
            if (ranged)
                indices.Add(m_nSolutionID, m_nCaseID, v.m_nID, v.m_dFlexibilityIndex, v.m_dUtilityIndex);
        },
        results);
    if (!Store(variables) || !Store(results) || !Store(analyses))
        return FALSE;
    return ranged ? Store(indices) : TRUE;
}

BOOL CSolutionAnalysis::WriteDisplays()
{
    AnalysisTableRows displays =
        Table("PrDisplay", {kSolution, kCase, {"DisplayID", 0, 0}, {"Name", 1, 50}, {"Description", 1, 80}});
    AnalysisTableRows results = Table(
        "PrAnalysisDisplayResult", {kSolution, kCase, {"AnalysisID", 0, 0}, {"DisplayID", 0, 0}, {"Activity", 2, 0}});
    // OBJFN is shown even where the problem does not know it.
    AddItemRows(
        &CAnalysisInfo::m_arrDisplays,
        [](const CAnalysisObj& d) { return !d.m_bExcluded || d.m_strName.Compare("OBJFN") == 0; },
        [&](const CAnalysisObj& d)
        { displays.Add(m_nSolutionID, m_nCaseID, d.m_nID, d.m_strDisplayName, d.m_strDescription); },
        results);
    if (!Store(displays))
        return FALSE;
    return Store(results);
}

AnalysisSolveResult CSolutionAnalysis::SolveStep(CQlav& qlav, std::ostream& log, const CString& caseName,
                                                 const CString& title, int severity)
{
    IQLAV_Control& control = *qlav.m_pControl;
    control.SetCaseName(caseName.str());
    control.SetWarmStart(0);
    // The bounds are reset before the solver is initialised, so that a step does not start from
    // what the previous one left. If the reset fails, Initialize is not called. Both failures end
    // as NotStarted, before any solver time is counted.
    if (control.InitialValueBoundReset() != 0 || control.Initialize() != 0)
    {
        Line("Failure during QLAV Initialization (" + title + ")", RUNMSG_ERROR);
        Line("Error Msg from server: " + CString(SolverErrorText(control).c_str()), RUNMSG_ERROR);
        return AnalysisSolveResult::NotStarted;
    }
    const auto started = std::chrono::steady_clock::now();
    const NonlinearStatus status = qlav.SolveQlav(log);
    // Added before the status is looked at, so a solve that does not converge counts in the solver
    // time as well.
    m_dSolverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Active penalties pass as solved; any other status is reported with the caller's severity,
    // which lets an analysis treat a failed step as a mere warning.
    if (status != NonlinearStatus::Converged && status != NonlinearStatus::ActivePenalties)
    {
        Line("Failure during QLAV Solve (" + title + ")", severity);
        Line("Error Msg from server: " + AppSession().RunStatus() + " " + CString(SolverErrorText(control).c_str()),
             severity);
        return AnalysisSolveResult::NotConverged;
    }
    return AnalysisSolveResult::Solved;
}
