/*
 * Runs the feedstock reduction on a problem the solver has just solved, and writes its listing and
 * summary workbook. Execute reads the base feeds and margin, has MinimumFeedstock reshape the
 * problem to count feeds, solves, reshapes it again to maximise the margin on the feeds that were
 * kept, solves again, and then puts the objective, bounds and options back. One
 * MinimumFeedstockState carries what has to be undone from step to step. Results gather in m_Lines
 * and in the shared data block, and the two writers read them from there, so they belong after
 * Execute.
 */
#include "analysis/basket/FeedBasketMain.h"

#include "analysis/base/AnalysisProblem.h"
#include "analysis/basket/MinimumFeedstock.h"
#include "appcore/RunLog.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "lib/nlmodel/QVTMgr.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"
#include "tables/excel/WksWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace
{

const char kCountRow[] = "FEEDOBJFCN";
const char kFeedLabel[] = "Feedstock";

} // namespace

// Rounds solver noise away in the text: 2.9999999999999 comes out as 3, while 1234.5 stays 1234.5.
CString BasketNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

CFeedBasketMain::CFeedBasketMain(CFeedstockBasketInfoDataBlock& block)
    : CSolutionAnalysis(block, "PrRangeAnalysis"), m_block(block)
{
    m_nRangeTypeID = 4;
}

// The values run parallel to m_FeedColumns, and a feed beyond their end counts as 0. With
// dropSeverity, a feed at or below 1e-6 gets the "dropped" message in the run log and its plain
// line is pushed to the listing directly, since passing it through Line would not keep the two
// texts apart.
void CFeedBasketMain::FeedLines(const std::vector<double>& values, bool dropSeverity)
{
    for (std::size_t m = 0; m < m_FeedColumns.size(); ++m)
    {
        const double v = m < values.size() ? values[m] : 0.0;
        const CString line =
            CString(kFeedLabel) + FeedstockDisplayName(m_FeedColumns[m], m_kind) + " = " + BasketNumber(v);
        if (dropSeverity && v <= 1e-6)
        {
            // The run log says the feed is dropped, an outcome of the
            // reduction, not a fault; the listing keeps the feed line.
            WriteRunMessage(line + ": dropped from the basket", RUNMSG_INFO);
            m_Lines.push_back(line);
        }
        else
            Line(line);
    }
}

// RecordDisplayValues must return one value for each entry of m_displays in the same order,
// because the values are matched by position.
void CFeedBasketMain::DisplayLines(CAnalysisInfo& info, const IQLAV_Control& control)
{
    const std::vector<double> values = RecordDisplayValues(info, m_displays, control);
    for (std::size_t k = 0; k < m_displays.size(); ++k)
        Line("     Display Variable " + m_displays[k].name + m_displays[k].period + " = " + BasketNumber(values[k]));
}

// The order of the steps matters: the checks come first, then the base solution is read while the
// solver still holds it, and the problem is reshaped after that. Once SetupMinimumFeedstockProblem
// has run, each way out has to pass through putBack, or the case would keep the counting
// objective.
BOOL CFeedBasketMain::Execute(CQlav& qlav, CQuorModelFile& model, int caseNumber)
{
    Line(" ");
    Line(CString("QUOR ") + kFeedLabel + " Basket Reduction Analysis V1.0");
    IQLAV_Control* control = qlav.m_pControl;
    IQVTMgr* problem = qlav.m_pProblem;
    if (!SolverHoldsProblem(qlav))
        return FALSE;
    std::vector<std::string> feeds;
    for (std::size_t m = 0; m < m_FeedColumns.size(); ++m)
    {
        // An unknown column ends the reduction here, before the problem has been touched, so there
        // is nothing to put back.
        if (problem->FindColumn(m_FeedColumns[m].str()) < 0)
        {
            Line("Failure during VENK Selection List Definition - Unknown Feedstock Name", RUNMSG_ERROR);
            CString why = "Error Msg from server: the feedstock column " + m_FeedColumns[m] + " is not in the problem";
            if (m < m_FeedSources.size() && !m_FeedSources[m].IsEmpty())
                why += " (" + m_FeedSources[m] + ")";
            Line(why, RUNMSG_ERROR);
            return FALSE;
        }
        feeds.push_back(m_FeedColumns[m].str());
    }
    if (feeds.empty())
    {
        Line("Cannot perform Feedstock Basket Reduction: no feedstock is selected", RUNMSG_ERROR);
        return FALSE;
    }
    std::vector<CString> unknown;
    // The filtered list replaces the member, so the base and the final solve record the same
    // items.
    m_displays = KnownDisplayItems(m_displays, *problem, unknown);
    for (const CString& name : unknown)
        Line(UnknownDisplayItemLine(name), RUNMSG_WARNING);
    int feedList = 0;
    // feedList identifies this list of columns in the solver; the later reads of feed values go
    // through it, which keeps them in the order of m_FeedColumns.
    if (control->DefineInputList(feeds, feedList) != 0)
    {
        Line("Failure during VENK Selection List Definition - Unknown Feedstock Name", RUNMSG_ERROR);
        Line(CString("Error Msg from server: ") + SolverErrorText(*control).c_str(), RUNMSG_ERROR);
        return FALSE;
    }
    // Serves the base, minimum and final reads alike; a failure is logged here, so callers just
    // return or put back.
    auto readFeeds = [&](std::vector<double>& values)
    {
        if (control->GetInputListValues(feedList, values) == 0)
            return true;
        Line("Failure during VENK Selection List Retrieval", RUNMSG_ERROR);
        Line(CString("Error Msg from server: ") + SolverErrorText(*control).c_str(), RUNMSG_ERROR);
        return false;
    };

    // The base solution: the case as the run solved it.
    Line(" ");
    CString caseLine = " --- Base Case";
    if (m_kind.periodic)
        caseLine += " - Period " + model.m_settings.m_PeriodToAnalyze.GetValue();
    Line(caseLine);
    if (!readFeeds(m_BaseValues))
        return FALSE;
    control->GetObjectiveValue(m_dBaseObjective);
    CAnalysisInfo& base = AddAnalysisInfo();
    base.m_strText = "Maximize";
    base.m_strAnalysisName = "Maximize ObjFn";
    base.m_strLabel = "Initial";
    base.m_dValue = 0;
    for (std::size_t m = 0; m < feeds.size(); ++m)
    {
        const CString name = FeedstockDisplayName(m_FeedColumns[m], m_kind);
        // The first argument is the label by which WriteBasketWorkbook groups records into rows;
        // the objective is repeated on each feed's record.
        m_block.AddBasketInfo("!Base", name, m_BaseValues[m], m_dBaseObjective);
        base.AddVariable(name, static_cast<int>(m), m_BaseValues[m]);
    }
    base.AddDisplay("OBJFN", 0, m_dBaseObjective);
    FeedLines(m_BaseValues, false);
    Line("     Display Variable OBJFN = " + BasketNumber(m_dBaseObjective));
    DisplayLines(base, *control);
    m_solveCases.Store(*control, "Base Case: " + m_strCaseDescription, m_dBaseObjective);
    // Earlier periods stay at what the base solution bought.
    if (m_kind.periodic && model.m_settings.m_FixPreviousPeriodsOn.GetValue() == 1)
        for (const CString& name : m_PreviousPeriodColumns)
            if (CQVTColumn* column = problem->GetModelData().FindColumn(name.str()))
            {
                // Equal bounds pin the column at its base value through both later solves. A name
                // with no column is passed over, and an index past the solver's values pins the
                // column at 0.
                std::vector<double> x;
                control->GetColumnValues(x);
                const double v = static_cast<std::size_t>(column->m_nIndex) < x.size() ? x[column->m_nIndex] : 0.0;
                column->m_dLower = column->m_dUpper = v;
            }
    if (AnalysisStopAsked())
    {
        m_bUserExit = true;
        Line("USER EXIT: the basket reduction was stopped before its first solve", RUNMSG_WARNING);
        return FALSE;
    }

    // First phase: the fewest feedstocks with the margin held.
    const double floor = MinimumFeedstockFloor(model.m_settings, m_dBaseObjective);
    MinimumFeedstockState state;
    KeepSolvedPoint(*control, *problem);
    SetupMinimumFeedstockProblem(feeds, kCountRow, *control, *problem, m_dBaseObjective, floor, state);
    // Needs the count row and the OBJFN column that the setup call above creates; without them it
    // would find neither and do nothing.
    PreferTheBetterMargin(kCountRow, *problem, m_dBaseObjective, floor);
    OverrideBasketSolverOptions(*control, state);
    std::ofstream log;
    OpenStreamNoFollow(log, PathToUtf8(qlav.m_strDetailsPath), true);
    CString solveName;
    auto solve = [&](const char* title, const char* suffix) -> bool
    {
        // Case 7 gives 007_1 for the counting solve and 007_2 for the economic one.
        solveName.Format("%03d_%s", caseNumber, suffix);
        control->SetCaseDescription(title);
        // A result other than Solved counts as failure, and the callers then put the problem back.
        return SolveStep(qlav, log, solveName, solveName, RUNMSG_WARNING) == AnalysisSolveResult::Solved;
    };
    // Can run after either phase. Feed bounds are saved by SetupFinalEconomicProblem, so after a
    // failed first phase the saved lists are empty and the bounds, which that phase leaves alone,
    // are not touched.
    auto putBack = [&]
    {
        RestoreBasketSolverOptions(*control, state);
        RestoreFeedstockBounds(feeds, kCountRow, state, *problem);
        RestoreEconomicObjective(*control, *problem, state);
    };
    Line("\n ============================ Minimizing the Number of Feedstocks ============================\n");
    if (!solve("Minimum Feedstocks", "1") || !readFeeds(m_MinimumValues))
    {
        putBack();
        return FALSE;
    }
    // The sum of the binaries (the objective row holds the margin's small
    // weight too): the nearest whole number (a cut would make 2.9999999 two).
    double count = 0;
    for (const std::string& feed : feeds)
    {
        double used = 0;
        control->GetColumnValue("Y_" + feed, used);
        count += used;
    }
    // Rounded from the Y_ columns and not taken from the solver's objective: with three feeds, a
    // margin of 1000 and a weight of -0.01 the objective row would read -7.
    m_nMinimumCount = static_cast<int>(std::lround(count));
    Line(" ");
    Line(" Minimum Number of Feedstocks: " + BasketNumber(m_nMinimumCount));
    Line(" ");
    FeedLines(m_MinimumValues, true);
    if (AnalysisStopAsked())
    {
        m_bUserExit = true;
        Line("USER EXIT: the basket reduction was stopped before its final economic solve", RUNMSG_WARNING);
        putBack();
        return FALSE;
    }

    // Final phase: the best economics on the kept feedstocks.
    RestoreBasketSolverOptions(*control, state);
    // SetupFinalEconomicProblem reads m_dValue of the feeds and binaries to decide what to fix, so
    // the problem must carry the first phase's point before that call.
    KeepSolvedPoint(*control, *problem);
    SetupFinalEconomicProblem(feeds, kCountRow, m_MinimumValues, *control, *problem, state);
    Line("\n ================================ Final Economic Optimization ================================\n");
    const bool solved = solve("Minimum Feedstocks Final Economic Evaluation", "2") && readFeeds(m_FinalValues);
    // Read before putBack, while the OBJFN column is still tied to the economic row.
    if (solved)
        control->GetColumnValue("OBJFN", m_dFinalObjective);
    // The case's own objective and feedstock bounds again; the solver keeps
    // the final solution, the case's answer.
    putBack();
    if (!solved)
        return FALSE;
    // Leaves the reduced basket's margin as the objective that qlav carries for the case.
    qlav.m_dObjective = m_dFinalObjective;
    m_solveCases.TitleAnalysedCase(m_nCaseID);

    CAnalysisInfo& final = AddAnalysisInfo();
    final.m_strText = "Maximize";
    final.m_strAnalysisName = "Maximize Final ObjFn";
    final.m_strLabel = "Final";
    final.m_dValue = 0;
    Line(" ");
    FeedLines(m_FinalValues, true);
    for (std::size_t m = 0; m < feeds.size(); ++m)
    {
        const CString name = FeedstockDisplayName(m_FeedColumns[m], m_kind);
        // A label different from "!Base" starts the second result row of the workbook.
        m_block.AddBasketInfo("Min Feeds", name, m_FinalValues[m], m_dFinalObjective);
        final.AddVariable(name, static_cast<int>(m), m_FinalValues[m]);
    }
    final.AddDisplay("OBJFN", 0, m_dFinalObjective);
    Line("     Display Variable OBJFN = " + BasketNumber(m_dFinalObjective));
    DisplayLines(final, *control);

    // The case's files now hold the final solution.
    ExportFinalSolution(*control, model.GetModelDirectory());
    Line(" ");
    return TRUE;
}

BOOL CFeedBasketMain::WriteListing(const CQuorModelFile& model, CString& error) const
{
    const CString path = JoinPath(model.GetModelDirectory(), m_strAnalysisName + ".lst");
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(path), false);
    if (!out)
    {
        error = "the listing " + path + " cannot be written";
        return FALSE;
    }
    for (const CString& line : m_Lines)
        out << line.str() << "\n";
    // Stream output is buffered, so a full disk may not show until the flush at closing; the state
    // is therefore tested again after this call.
    out.close();
    if (!out)
    {
        error = "the listing " + path + " was not written whole";
        return FALSE;
    }
    return TRUE;
}

BOOL CFeedBasketMain::WriteBasketWorkbook(const CQuorModelFile& model, CString& error) const
{
    // The comparison ignores case and the file name takes the lower-case form, so a setting of
    // XLSX gives a workbook ending in .xlsx.
    CString extension = model.GetWorkbookExtension();
    const bool xlsx = extension.CompareNoCase("Xlsx") == 0;
    const CString path = JoinPath(model.GetModelDirectory(), m_strAnalysisName + "." + extension.MakeLower());
    WksWriter writer(xlsx ? WksWriter::WorkbookMode : WksWriter::FileMode);
    if (writer.WksWriterCreate(path) != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    const int n = static_cast<int>(m_block.m_arrPurchaseColumns.size());
    // One label column, n feeds and ObjFn, cut at 255. Three feeds need 5 columns. With 253 feeds
    // ObjFn still fits in column 254; with 254 or more it is left out, as are feeds after the
    // 254th. The tests against 255 below keep the cells within the same limit.
    const int columns = std::min(n + 2, 255);
    std::vector<int> index(static_cast<std::size_t>(columns)), widths(static_cast<std::size_t>(columns), 11);
    for (int c = 0; c < columns; ++c)
        index[static_cast<std::size_t>(c)] = c;
    widths[0] = 10;
    if (columns > 1)
        widths[1] = 25;
    writer.WksWriterWriteHeader(index.data(), widths.data(), columns);
    writer.WksWriterWriteText(0, 0, "SolutionID", TRUE);
    writer.WksWriterWriteNumber(0, 1, m_block.m_nSolutionID, -1);
    writer.WksWriterWriteText(1, 0, "DateTime", TRUE);
    writer.WksWriterWriteText(1, 1, m_block.m_strDescription, FALSE);
    writer.WksWriterWriteText(2, 0, "CaseID", TRUE);
    writer.WksWriterWriteNumber(2, 1, m_block.m_nCaseID, -1);
    writer.WksWriterWriteText(3, 0, "Description", TRUE);
    writer.WksWriterWriteText(3, 1, m_block.m_strCaseDescription, FALSE);
    writer.WksWriterWriteText(5, 0, "RangeCase", TRUE);
    std::vector<CString> names;
    for (int j = 0; j < n; ++j)
    {
        // Records hold display names, not column names, so the headings must be built with the
        // same function and model kind for the matching below to work.
        names.push_back(FeedstockDisplayName(m_block.m_arrPurchaseColumns[static_cast<std::size_t>(j)], m_kind));
        if (j + 1 < 255)
            writer.WksWriterWriteText(5, j + 1, names.back(), FALSE);
    }
    if (n + 1 < 255)
        writer.WksWriterWriteText(5, n + 1, "ObjFn", FALSE);
    // Row 5 holds the headings and the first record moves on to row 6, so the base lands in row 6
    // and the minimum basket in row 7.
    int row = 5;
    CString label;
    bool first = true;
    for (const auto& info : m_block.m_arrInfo)
    {
        // A new row starts when the label changes, which relies on the records of one solve
        // standing together. The first flag opens a row even if the first label is empty and so
        // equals the fresh one.
        if (first || info->m_strSolve != label)
        {
            ++row;
            label = info->m_strSolve;
            first = false;
            writer.WksWriterWriteText(row, 0, label, TRUE);
            if (n + 1 < 255)
                writer.WksWriterWriteNumber(row, n + 1, info->m_dObjective, -1);
        }
        // A record that matches no heading writes nothing; where two headings are alike, the value
        // goes under the first.
        for (int j = 0; j < n; ++j)
            if (names[static_cast<std::size_t>(j)] == info->m_strFeedstock)
            {
                if (j + 1 < 255)
                    writer.WksWriterWriteNumber(row, j + 1, info->m_dValue, -1);
                break;
            }
    }
    // The cell writes above are not checked one by one, so the writer's error state is tested here
    // together with the result of closing.
    if (writer.WksWriterClose() != 0 || writer.GetError() != 0)
    {
        error = writer.GetErrorText();
        return FALSE;
    }
    return TRUE;
}
