/*
 * Reads stored analyses from the results database into memory and writes one of them out as a
 * workbook. The parametric tables and the solve tables of the other kinds both end in the same
 * AnalysisResults, so the report writer needs the kind only for its title. Variables are read
 * before solves, because a solve's activities are positions in the variable list, zero until a
 * stored value fills them. After a run, control passes from the logging function through the
 * lookup by solution and case to the reader and then the writer; a failure comes back as FALSE
 * with a text, which ends up in the run log.
 */
#include "analysis/base/AnalysisResults.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/Path.h"
#include "tables/excel/WksWriter.h"

#include <algorithm>
#include <map>
#include <memory>

namespace
{

// The name becomes part of the report's file name, so changing one makes later reports land in a
// different file. The default branch serves BasketReduction.
const char* KindName(AnalysisKind kind)
{
    switch (kind)
    {
    case AnalysisKind::GoalProgramming: return "GoalProgramming";
    case AnalysisKind::Ranging: return "Ranging";
    case AnalysisKind::Parametric: return "ParametricAnalysis";
    default: return "FeedstockBasketReduction";
    }
}

// The heading in the first cell of the sheet; unlike KindName it is only for reading and never
// part of a path.
const char* KindTitle(AnalysisKind kind)
{
    switch (kind)
    {
    case AnalysisKind::GoalProgramming: return "Goal Programming";
    case AnalysisKind::Ranging: return "Ranging Analysis";
    case AnalysisKind::Parametric: return "Parametric Analysis";
    default: return "Feedstock Basket Reduction";
    }
}

// A parametric analysis as solves: one per step, its variables the
// parameters (their values at the step) and then the display items (their
// values), its objective the OBJFN display.
void ReadParametricSteps(CDbConnection& db, const std::vector<CDbValue>& key, AnalysisResults& r)
{
    // Both maps lead from a database ID to a position in r.variables. They are separate so that a
    // parameter and a display may carry the same ID: with parameters 1 and 2 and displays 1 and 2,
    // parameter 1 is at position 0 and display 1 at position 2.
    std::map<long long, std::size_t> parameter, display;
    auto objects = db.OpenRecordset(
        "SELECT VariableID, Name FROM PrParaObj WHERE SolutionID = ? AND CaseID = ? ORDER BY VariableID", key);
    for (; !objects->IsEOF(); objects->MoveNext())
    {
        parameter[objects->GetValue(0).AsInt()] = r.variables.size();
        r.variables.push_back(objects->GetValue(1).AsText());
    }
    // Without a display named OBJFN this keeps its start value, and the steps keep an objective of
    // 0.
    long long objectiveDisplay = -1;
    auto displays = db.OpenRecordset(
        "SELECT DisplayID, Name FROM PrDisplay WHERE SolutionID = ? AND CaseID = ? ORDER BY DisplayID", key);
    for (; !displays->IsEOF(); displays->MoveNext())
    {
        const CString name = displays->GetValue(1).AsText();
        if (name == "OBJFN")
            objectiveDisplay = displays->GetValue(0).AsInt();
        display[displays->GetValue(0).AsInt()] = r.variables.size();
        r.variables.push_back(name);
    }
    // Step ID to position in r.solves, good only until the sort at the end moves the solves.
    std::map<long long, std::size_t> step;
    // Finds the step or appends it at first sight. Both variable lists must be complete by now,
    // since the activities get their size here. The returned reference points into r.solves, and a
    // later append can move that vector, so each pass of the loops below asks for it anew.
    auto solveOf = [&](long long id) -> AnalysisSolve&
    {
        // The size is taken before the append, so it is the index the new solve will have; for a
        // known ID try_emplace changes nothing.
        auto [at, added] = step.try_emplace(id, r.solves.size());
        if (added)
        {
            AnalysisSolve s;
            s.id = static_cast<int>(id);
            s.name.Format("Step %lld", id);
            s.text = "Parametric";
            s.activities.assign(r.variables.size(), 0.0);
            r.solves.push_back(s);
        }
        return r.solves[at->second];
    };
    auto values = db.OpenRecordset("SELECT ParametricCaseID, VariableID, Value FROM PrParaResult WHERE SolutionID = ? "
                                   "AND CaseID = ? ORDER BY ParametricCaseID",
                                   key);
    for (; !values->IsEOF(); values->MoveNext())
    {
        AnalysisSolve& s = solveOf(values->GetValue(0).AsInt());
        // A value whose variable is not among the parameters is passed over, though its step
        // exists from here on.
        if (const auto c = parameter.find(values->GetValue(1).AsInt()); c != parameter.end())
            s.activities[c->second] = values->GetValue(2).AsDouble();
    }
    auto shown = db.OpenRecordset("SELECT ParametricCaseID, DisplayID, Value FROM PrDisplayResult WHERE SolutionID = ? "
                                  "AND CaseID = ? ORDER BY ParametricCaseID",
                                  key);
    for (; !shown->IsEOF(); shown->MoveNext())
    {
        AnalysisSolve& s = solveOf(shown->GetValue(0).AsInt());
        const long long id = shown->GetValue(1).AsInt();
        if (const auto c = display.find(id); c != display.end())
            s.activities[c->second] = shown->GetValue(2).AsDouble();
        // The OBJFN value is kept twice, as the activity of its display and as the objective of
        // the step.
        if (id == objectiveDisplay)
            s.objective = shown->GetValue(2).AsDouble();
    }
    // A step found only among the display results was appended after all the others. Steps 1 and 3
    // from the parameters and 2 from the displays stand as 1, 3, 2 before the sort.
    std::sort(r.solves.begin(), r.solves.end(),
              [](const AnalysisSolve& a, const AnalysisSolve& b) { return a.id < b.id; });
}

} // namespace

BOOL ReadAnalysisResults(const CString& databasePath, AnalysisKind kind, std::vector<AnalysisResults>& results,
                         CString& error)
{
    results.clear();
    try
    {
        CDbConnection db;
        db.OpenFile(databasePath, true);
        const CString own =
            kind == AnalysisKind::GoalProgramming ? CString("SELECT SolutionID, CaseID FROM PrGoalAnalysis")
            : kind == AnalysisKind::Parametric    ? CString("SELECT SolutionID, CaseID FROM PrParametricAnalysis")
            : kind == AnalysisKind::Ranging
                ? CString("SELECT SolutionID, CaseID FROM PrRangeAnalysis WHERE RangeTypeID IN (1, 2, 3)")
                : CString("SELECT SolutionID, CaseID FROM PrRangeAnalysis WHERE RangeTypeID = 4");
        // The left join keeps an analysis that has no row in PrSolutionAnalysis; its two
        // descriptions then arrive as null and become empty strings below.
        auto list = db.OpenRecordset(
            "SELECT a.SolutionID, a.CaseID, s.Description, s.CaseDescription FROM (" + own +
            ") a LEFT JOIN PrSolutionAnalysis s ON s.SolutionID = a.SolutionID AND s.CaseID = a.CaseID "
            "ORDER BY a.SolutionID DESC, a.CaseID");
        for (; !list->IsEOF(); list->MoveNext())
        {
            AnalysisResults r;
            r.solutionId = static_cast<int>(list->GetValue(0).AsInt());
            r.caseId = static_cast<int>(list->GetValue(1).AsInt());
            r.description = list->GetValue(2).IsNull() ? CString() : list->GetValue(2).AsText();
            r.caseDescription = list->GetValue(3).IsNull() ? CString() : list->GetValue(3).AsText();
            results.push_back(r);
        }
        // The list is complete before any details are read, so no append can move an entry while r
        // refers to it.
        for (AnalysisResults& r : results)
        {
            // Solution first, then case: the values bind to the question marks by position, and
            // the statements that take this key name the two in that order.
            const std::vector<CDbValue> key = {CDbValue(static_cast<long>(r.solutionId)),
                                               CDbValue(static_cast<long>(r.caseId))};
            // Parametric analyses are read from tables of their own, so none of the reads below
            // apply to them, and the value of their solves stays 0.
            if (kind == AnalysisKind::Parametric)
            {
                ReadParametricSteps(db, key, r);
                continue;
            }
            // IDs may have gaps, positions do not: variables 4 and 9 become positions 0 and 1.
            std::map<long long, std::size_t> column;
            auto vars = db.OpenRecordset("SELECT VariableID, Name FROM PrAnalysisVariable WHERE SolutionID = ? AND "
                                         "CaseID = ? ORDER BY VariableID",
                                         key);
            for (; !vars->IsEOF(); vars->MoveNext())
            {
                column[vars->GetValue(0).AsInt()] = r.variables.size();
                r.variables.push_back(vars->GetValue(1).AsText());
            }
            std::map<long long, std::size_t> solve;
            auto solves = db.OpenRecordset("SELECT AnalysisID, AnalysisName, Text, Value FROM PrAnalysis WHERE "
                                           "SolutionID = ? AND CaseID = ? ORDER BY AnalysisID",
                                           key);
            for (; !solves->IsEOF(); solves->MoveNext())
            {
                AnalysisSolve s;
                s.id = static_cast<int>(solves->GetValue(0).AsInt());
                s.name = solves->GetValue(1).AsText();
                s.text = solves->GetValue(2).AsText();
                s.value = solves->GetValue(3).AsDouble();
                // One slot per variable read above, so a variable without a stored activity in
                // this solve shows as 0.
                s.activities.assign(r.variables.size(), 0.0);
                solve[s.id] = r.solves.size();
                r.solves.push_back(s);
            }
            auto values = db.OpenRecordset("SELECT AnalysisID, VariableID, Activity FROM PrAnalysisVariableResult "
                                           "WHERE SolutionID = ? AND CaseID = ?",
                                           key);
            for (; !values->IsEOF(); values->MoveNext())
            {
                // The maps place each row, so the query needs no order. A row naming an unknown
                // solve or variable is dropped; looking it up with operator[] instead would insert
                // position 0 for it and overwrite the first entry's activity.
                const auto s = solve.find(values->GetValue(0).AsInt());
                const auto c = column.find(values->GetValue(1).AsInt());
                if (s != solve.end() && c != column.end())
                    r.solves[s->second].activities[c->second] = values->GetValue(2).AsDouble();
            }
            // The result rows carry only a display ID, so the join with PrDisplay finds the
            // objective by name. A solve without such a row keeps an objective of 0.
            auto objective = db.OpenRecordset(
                "SELECT r.AnalysisID, r.Activity FROM PrAnalysisDisplayResult r JOIN PrDisplay d ON d.SolutionID = "
                "r.SolutionID AND d.CaseID = r.CaseID AND d.DisplayID = r.DisplayID WHERE r.SolutionID = ? AND "
                "r.CaseID = ? AND d.Name = 'OBJFN'",
                key);
            for (; !objective->IsEOF(); objective->MoveNext())
                if (const auto s = solve.find(objective->GetValue(0).AsInt()); s != solve.end())
                    r.solves[s->second].objective = objective->GetValue(1).AsDouble();
            if (kind == AnalysisKind::GoalProgramming)
            {
                // In this table the case of the key is matched against QuorCaseID, while GoalCase
                // is only read as text.
                auto goals = db.OpenRecordset("SELECT GoalCase, VariableName, VariableValue, OBJFN FROM "
                                              "PrGoalProgramming WHERE SolutionID = ? AND QuorCaseID = ? ORDER BY "
                                              "GoalCase, VariableName",
                                              key);
                for (; !goals->IsEOF(); goals->MoveNext())
                    r.goals.push_back({goals->GetValue(0).AsText(), goals->GetValue(1).AsText(),
                                       goals->GetValue(2).AsDouble(), goals->GetValue(3).AsDouble()});
            }
        }
    }
    catch (CDbException* e)
    {
        // The text must be taken before Delete, which ends the exception object. Clearing the
        // results keeps a partly filled list from the caller, even when the failure came at the
        // last analysis.
        error = "the analysis tables of " + databasePath + " cannot be read: " + e->GetErrorText();
        e->Delete();
        results.clear();
        return FALSE;
    }
    return TRUE;
}

CString AnalysisReportPath(const CString& modelFolder, AnalysisKind kind, const CString& extension)
{
    // MakeLower changes the string in place, so it works on a copy of the const parameter. The
    // extension comes without its dot: XLSX for Ranging gives RangingReport.xlsx.
    CString ext = extension;
    return JoinPath(modelFolder, CString(KindName(kind)) + "Report." + ext.MakeLower());
}

BOOL WriteAnalysisReport(const AnalysisResults& r, AnalysisKind kind, const CString& path, CString& error)
{
    // The path alone decides the mode; any ending other than .xlsx, in whatever case, is written
    // in file mode.
    const bool xlsx = path.Right(5).CompareNoCase(".xlsx") == 0;
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    // Five fixed columns and at most 250 variables: with 300 variables the last 50 are not in the
    // report. The loops over headings and activities test the same limit, so both stop at the same
    // column; change all three together.
    const int columns = std::min(255, 5 + static_cast<int>(r.variables.size()));
    std::vector<int> index, widths;
    for (int c = 0; c < columns; ++c)
    {
        index.push_back(c);
        // Column 1 is wider because it holds the solve names and the descriptions.
        widths.push_back(c == 1 ? 25 : 12);
    }
    writer.WksWriterWriteHeader(index.data(), widths.data(), columns);
    writer.WksWriterWriteText(0, 0, KindTitle(kind), TRUE);
    writer.WksWriterWriteText(1, 0, "SolutionID", TRUE);
    writer.WksWriterWriteNumber(1, 1, r.solutionId, 0);
    writer.WksWriterWriteText(2, 0, "CaseID", TRUE);
    writer.WksWriterWriteNumber(2, 1, r.caseId, 0);
    writer.WksWriterWriteText(3, 0, "Description", TRUE);
    writer.WksWriterWriteText(3, 1, r.description, TRUE);
    writer.WksWriterWriteText(4, 0, "CaseDescription", TRUE);
    writer.WksWriterWriteText(4, 1, r.caseDescription, TRUE);
    // Rows count from 0: the identity fills rows 0 to 4, row 5 stays empty and the headings go to
    // row 6. The row is raised before each solve is written, so the first solve lands in row 7.
    int row = 6;
    const char* headings[] = {"AnalysisID", "AnalysisName", "Text", "Value", "OBJFN"};
    for (int c = 0; c < 5; ++c)
        writer.WksWriterWriteText(row, c, headings[c], TRUE);
    for (std::size_t v = 0; v < r.variables.size() && 5 + static_cast<int>(v) < 255; ++v)
        writer.WksWriterWriteText(row, 5 + static_cast<int>(v), r.variables[v], TRUE);
    for (const AnalysisSolve& s : r.solves)
    {
        ++row;
        writer.WksWriterWriteNumber(row, 0, s.id, 0);
        writer.WksWriterWriteText(row, 1, s.name, TRUE);
        writer.WksWriterWriteText(row, 2, s.text, TRUE);
        writer.WksWriterWriteNumber(row, 3, s.value, -1);
        writer.WksWriterWriteNumber(row, 4, s.objective, -1);
        for (std::size_t v = 0; v < s.activities.size() && 5 + static_cast<int>(v) < 255; ++v)
            writer.WksWriterWriteNumber(row, 5 + static_cast<int>(v), s.activities[v], -1);
    }
    if (!r.goals.empty())
    {
        // The row still stands at the last line written, so adding 2 leaves one empty row. With
        // three solves in rows 7 to 9, the goal headings go to row 11 and the first goal to row
        // 12.
        row += 2;
        const char* goalHeadings[] = {"GoalCase", "VariableName", "VariableValue", "OBJFN"};
        for (int c = 0; c < 4; ++c)
            writer.WksWriterWriteText(row, c, goalHeadings[c], TRUE);
        for (const AnalysisGoalRow& g : r.goals)
        {
            ++row;
            writer.WksWriterWriteText(row, 0, g.goalCase, TRUE);
            writer.WksWriterWriteText(row, 1, g.variable, TRUE);
            writer.WksWriterWriteNumber(row, 2, g.value, -1);
            writer.WksWriterWriteNumber(row, 3, g.objective, -1);
        }
    }
    // The results of the single writes are not looked at above, so the outcome of the report is
    // decided here, by the close and the error the writer holds after it.
    if (writer.WksWriterClose() != 0 || writer.GetError() != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    return TRUE;
}

BOOL CreateAnalysisReports(CQuorModelFile& model, AnalysisKind kind, int solutionId, int caseId, CString& path,
                           CString& error)
{
    std::vector<AnalysisResults> results;
    // Reads every stored analysis of the kind with its details and then picks one of them; on
    // failure the reader has already filled the error.
    if (!ReadAnalysisResults(AppSession().ResultsDatabasePath(model.m_strModelName), kind, results, error))
        return FALSE;
    for (const AnalysisResults& r : results)
        if (r.solutionId == solutionId && r.caseId == caseId)
        {
            // The path is set before the writing, so the caller has it even when the workbook
            // fails. When no analysis matches, it is left as it came.
            path = AnalysisReportPath(model.GetModelDirectory(), kind, model.GetWorkbookExtension());
            return WriteAnalysisReport(r, kind, path, error);
        }
    error.Format("the results database holds no analysis of solution %d, case %d", solutionId, caseId);
    return FALSE;
}

void WriteAnalysisReportAfterRun(CQuorModelFile& model, AnalysisKind kind, int solutionId, int caseId,
                                 const CString& what)
{
    // The outcome goes only to the run log, and a failed report is a warning there; the caller
    // gets nothing back to act on.
    CString path, error;
    if (CreateAnalysisReports(model, kind, solutionId, caseId, path, error))
        WriteRunMessage(what + " report: " + path, RUNMSG_INFO);
    else
    {
        // Here the name stands inside the sentence, so it is put in lower case: "Goal programming"
        // gives "The goal programming report was not written". The success line begins with the
        // name and keeps its capital.
        CString lower = what;
        lower.MakeLower();
        WriteRunMessage("The " + lower + " report was not written: " + error, RUNMSG_WARNING);
    }
}
