// Single changes to the example refinery made through the wizard, as the
// assistants' views make them, on a copy whose workbooks carry a
// commented-out row and formulas beside the tables and were saved by
// LibreOffice: each saved workbook differs from that copy in the target cell
// alone (python3-openpyxl compares every cell, formula and column width),
// LibreOffice recalculating on loading shows the formula that reads the
// target with its new result, and `quor run --cases 1` on the copy reaches
// the optimum recorded for that change (the MathProg twin solved by glpsol).
// After a run, the results readers' lists equal sqlite3's answers on the
// files it wrote.
#include "model/QuorModelFile.h"
#include "platform/os/Process.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/SDWizard.h"
#include "ui/wizard/TaskWizards.h"
#include "tests/platform/db/PostgresServer.h"
#include "platform/workbook/XlsxEditor.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace
{

// The objective of case 1 as `quor run --cases 1` prints it; NaN when absent.
double RunCaseOne(const std::filesystem::path& model, std::string& output)
{
    // The log lies beside the model folder and not inside it, so the test adds no file of its own
    // to the model.
    const std::filesystem::path log = model.parent_path() / "run.out";
    CProcess process;
    ProcessOptions options;
    options.stdinFromNull = TRUE;
    options.stdoutFile = log.string().c_str();
    // Both streams go to one file, so the text that the callers print on a failure holds the
    // program's errors as well as its results.
    options.stderrFile = options.stdoutFile;
    // A program that does not start or does not exit gives NaN before the log is read, and output
    // keeps what the caller passed in. The callers need no separate check: a comparison with NaN
    // is false, so their EXPECT_LT fails, and the others test isnan.
    if (!process.StartUtf8(QUOR_PROGRAM, {"run", "--cases", "1", model.string()}, options) ||
        process.Wait(300000) != CProcess::Exited)
        return std::nan("");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    std::smatch match;
    // Matches a line such as "case 1 Optimal objective 333.2087188" and captures the number. A
    // case that ends with another status does not match and gives NaN, so a result counts only
    // when it is optimal.
    static const std::regex line(R"(case +1 +Optimal +objective +([-0-9.eE+]+))");
    return std::regex_search(output, match, line) ? std::stod(match[1]) : std::nan("");
}

// The rows sqlite3 (the command-line shell) gives for a query, one a line,
// values separated by "|".
std::vector<std::string> Sqlite(const std::filesystem::path& database, const std::string& query)
{
    // The query goes to the shell in double quotes: a run id holds any
    // printable character ('$' among them), so the shell's own are escaped.
    std::string quoted;
    for (const char ch : query)
    {
        // A run id such as A$1 goes into the command as A\$1; unescaped, the shell would replace
        // $1 by a parameter of its own, and the query would ask for another id.
        if (ch == '"' || ch == '\\' || ch == '$' || ch == '`')
            quoted += '\\';
        quoted += ch;
    }
    // With standard error merged in, an SQL error comes back as a row, so the comparison with the
    // wizard's list fails and shows the message. The option -bail stops at the first error.
    const std::string command = "sqlite3 -bail -separator '|' '" + database.string() + "' \"" + quoted + "\" 2>&1";
    std::vector<std::string> rows;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe))
        {
            // The rows are compared with strings built in the test, so the line ending that fgets
            // keeps has to go. A row has to fit the buffer: 4095 characters including its line
            // ending.
            std::string line = buffer.data();
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            rows.push_back(line);
        }
        pclose(pipe);
    }
    return rows;
}

// The output of a command (standard output and error together).
std::string CommandOutput(const std::string& command)
{
    // The exit status is not passed on. Callers judge a command by its text alone, which is why
    // standard error is merged: a script that fails leaves its message where a result or an empty
    // string was expected.
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe))
            out += buffer.data();
        pclose(pipe);
    }
    return out;
}

// What python3-openpyxl finds different between the workbooks of two model
// folders, one line a cell ("BOOK!SHEET!CELL old -> new").
std::string ChangedCells(const std::filesystem::path& before, const std::filesystem::path& after)
{
    // The result is compared to the letter, so -W ignore keeps Python's warnings out of it.
    return CommandOutput("/usr/bin/python3 -W ignore '" +
                         testsupport::TestDataFile("wizard/changed_cells.py").string() + "' '" + before.string() +
                         "' '" + after.string() + "'");
}

// Gives the start of a command; the callers append the arguments. One use passes a model folder
// and an office profile, the other --csv with a workbook, a sheet and a profile.
std::string DressScript()
{
    return "/usr/bin/python3 '" + testsupport::TestDataFile("wizard/dress_refinery.py").string() + "'";
}

// One change a planner makes in an assistant and saves.
struct RefineryChange
{
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // Sets the value through the wizard that reads and writes its table.
    std::function<void(CQuorModelFile&, CWizardOptions&)> apply;
    // openpyxl's line for the one cell that changes.
    const char* changedCell;
    double objective; // tests/data/refinery/expected.txt
    // The workbook and sheet holding the formula that reads the target, and
    // that row as LibreOffice exports it after recalculating.
    const char* workbook;
    const char* sheet;
    const char* recalculatedRow;
};

// Opens a wizard of its own on the model, changes one value of a BUY row and saves. The old value
// is checked first, so an example model that has changed is reported here and not as a puzzling
// optimum later. A failed ASSERT leaves this function alone; the test has to ask HasFatalFailure
// afterwards.
void SetBuyValue(CQuorModelFile& file, CWizardOptions& options, const char* code, SupplyDemandColumn column,
                 double before, double after)
{
    CSDWizard wizard(&file, &options, FALSE);
    ASSERT_FALSE(wizard.m_bFailed);
    const int row = FindIndexByCode(wizard.m_buyRows, code);
    ASSERT_GE(row, 0);
    EXPECT_EQ(wizard.m_buyRows.GetAt(row)->Value(column).GetValue(), before);
    wizard.m_buyRows.GetAt(row)->Value(column).SetValue(after);
    ASSERT_TRUE(wizard.UpdateBuyTable());
}

// Does for a blend specification what SetBuyValue does for a purchase. The row is found by its
// code and the blend's cell in it by name, because a row holds one value per blend. The save goes
// through SaveBlendingTables, and the comparison of the workbooks then shows whether more than
// this one cell was touched.
void SetDieselSulfur(CQuorModelFile& file, CWizardOptions& options)
{
    CBlendingWizard wizard(&file, nullptr, &options, FALSE);
    ASSERT_FALSE(wizard.m_bFailed);
    const int row = FindIndexByCode(wizard.m_blnSpecRows, "XSUL");
    ASSERT_GE(row, 0);
    // A reference, so that SetValue below changes the wizard's own row, which is what gets saved.
    CValueArray& values = wizard.m_blnSpecRows.GetAt(row)->m_values;
    const int cell = values.FindName("DSL");
    ASSERT_GE(cell, 0);
    EXPECT_EQ(values.GetAt(cell)->m_value.GetValue(), 3500.0);
    values.GetAt(cell)->m_value.SetValue(3000.0);
    ASSERT_TRUE(wizard.SaveBlendingTables());
}

// In each entry the changed value appears three times: in the lambda, in the changed cell and in
// the recalculated row, whose last field follows from it. 152 is twice 76, 3 is 3000 divided by
// 1000, and 100 is twice 50. When one value is edited, the others and the recorded optimum have to
// follow. The sulfur text stands in quotes because it contains a comma.
const RefineryChange kChanges[] = {
    {"HeavyCrudePrice", [](CQuorModelFile& f, CWizardOptions& o) { SetBuyValue(f, o, "HCR", SD_COST, 70.0, 76.0); },
     "Refinery.xlsx!BUY!C3 70 -> 76", 333.2087188, "Refinery.xlsx", "BUY", "HCR,Heavy sour crude,76,20,100,,152"},
    {"DieselSulfurSpecification", SetDieselSulfur, "Blending.xlsx!BLNSPEC!E4 3500 -> 3000", 611.0841557,
     "Blending.xlsx", "BLNSPEC", "XSUL,\"Sulfur ppm by weight, maximum\",100,100,3000,,3"},
    {"LightCrudeBound", [](CQuorModelFile& f, CWizardOptions& o) { SetBuyValue(f, o, "LCR", SD_MAX, 90.0, 50.0); },
     "Refinery.xlsx!BUY!E2 90 -> 50", 731.5549271, "Refinery.xlsx", "BUY", "LCR,Light sweet crude,80,,50,,100"},
};

class WizardRefineryRun : public ::testing::TestWithParam<RefineryChange>
{
};

// Works on two copies of the example: one stays as it is after dressing, the other gets the change
// through the wizard. Comparing them isolates what the save did, the CSV export checks the
// recalculated formula, and the run checks that the program reads the saved value.
TEST_P(WizardRefineryRun, SavedChangeAloneReachesTheRecordedOptimum)
{
    const RefineryChange& change = GetParam();
    testsupport::AppStateGuard state;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder folder("wizard-run");
    const std::filesystem::path original = folder.path() / "Example";
    const std::filesystem::path model = folder.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", original));
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // The office program gets a profile folder inside the temporary folder, so the test neither
    // depends on the user's own office settings nor alters them.
    const std::filesystem::path profile = folder.path() / "office-profile";
    const std::string dressed =
        CommandOutput(DressScript() + " '" + original.string() + "' '" + profile.string() + "'");
    // The script prints nothing when it succeeds, so whatever text arrives here is an error, and
    // the assertion shows it.
    ASSERT_EQ(dressed, "");
    // The dressed workbooks are copied instead of dressing the second folder too. Both folders
    // then start with identical files, so each difference found later comes from the wizard's
    // save.
    for (const char* book : {"Refinery.xlsx", "Blending.xlsx"})
        std::filesystem::copy_file(original / book, model / book, std::filesystem::copy_options::overwrite_existing);

    CQuorModelFile file;
    ASSERT_TRUE(file.LoadFromDirectory("Refinery", model.string().c_str())) << file.GetLastError().GetString();
    CWizardOptions options;
    InitWizardOptions(options);
    change.apply(file, options);
    // An ASSERT that fails inside apply returns from that helper only. Without this check the test
    // would go on to compare and run a model whose change was never saved.
    if (HasFatalFailure())
        return;
    // The whole output has to be this one line. A second changed cell, no change or an error from
    // Python makes the strings differ.
    EXPECT_EQ(ChangedCells(original, model), std::string(change.changedCell) + "\n");
    // The export uses a profile folder of its own, apart from the one used for dressing.
    const std::string csv = CommandOutput(DressScript() + " --csv '" + (model / change.workbook).string() + "' " +
                                          change.sheet + " '" + (folder.path() / "csv-profile").string() + "'");
    // The line break is part of the search, so the row must end with the expected formula result:
    // a row ending in 152 matches, one ending in 1520 does not.
    EXPECT_NE(csv.find(std::string(change.recalculatedRow) + "\n"), std::string::npos) << csv;
    // Of the two sheets exported here, just BUY is checked for the commented-out row, whose code
    // begins with an asterisk.
    if (std::string(change.sheet) == "BUY")
    {
        EXPECT_NE(csv.find("*MCR,"), std::string::npos) << "the commented-out row is kept";
    }

    std::string output;
    const double objective = RunCaseOne(model, output);
    // The tolerance is relative: for the optimum 333.2087188 the run may differ by about 0.00033.
    // A run without an optimal result gives NaN, for which the comparison is false, so the test
    // fails and prints the log.
    EXPECT_LT(std::fabs(objective - change.objective), 1e-6 * std::fabs(change.objective)) << output;
}

// Names each test by its change, for example
// Changes/WizardRefineryRun.SavedChangeAloneReachesTheRecordedOptimum/HeavyCrudePrice, instead of
// by its index.
INSTANTIATE_TEST_SUITE_P(Changes, WizardRefineryRun, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Premium gasoline copied by the blending assistant to a new blend with its
// own octane minimum and price: the run reaches the optimum of the MathProg
// twin given the same blend (tests/data/refinery/new_blend_twin.py, glpsol).
TEST(WizardRefineryNewBlend, ACopiedBlendReachesItsTwinsOptimum)
{
    testsupport::AppStateGuard state;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder folder("wizard-blend");
    const std::filesystem::path model = folder.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    CQuorModelFile file;
    ASSERT_TRUE(file.LoadFromDirectory("Refinery", model.string().c_str())) << file.GetLastError().GetString();
    CWizardOptions options;
    InitWizardOptions(options);
    {
        // The block ends the wizard's life after the save, so it is gone before the program runs
        // on the same model folder.
        CBlendingWizard wizard(&file, nullptr, &options, FALSE);
        ASSERT_FALSE(wizard.m_bFailed);
        // Stays at -1 when no blend has the code PGS, which the assertion after the loop catches
        // before the index is used.
        int premium = -1;
        for (int i = 0; i < wizard.m_blends.GetSize(); ++i)
            if (wizard.m_blends.GetAt(i)->m_code.GetText() == "PGS")
                premium = i;
        ASSERT_GE(premium, 0);
        // The copy has to reach the related tables as well: the lines below expect a PGN row among
        // the sales and a PGN value in the specification row, and set both without adding anything
        // themselves.
        ASSERT_TRUE(wizard.CopyBlend(premium, "PGN", "Super premium gasoline"));
        const int sale = FindIndexByCode(wizard.m_sellRows, "PGN");
        ASSERT_GE(sale, 0);
        wizard.m_sellRows.GetAt(sale)->Value(SD_PRICE).SetValue(130.0);
        // The table's row has the code NRON, while the twin script below is given the property as
        // RON.
        const int octane = FindIndexByCode(wizard.m_blnSpecRows, "NRON");
        ASSERT_GE(octane, 0);
        CValueArray& values = wizard.m_blnSpecRows.GetAt(octane)->m_values;
        const int cell = values.FindName("PGN");
        ASSERT_GE(cell, 0);
        // This 97 and the price of 130 above are repeated in the arguments of the twin script. If
        // they differ, the two models are no longer the same problem and the optima part.
        values.GetAt(cell)->m_value.SetValue(97.0);
        ASSERT_TRUE(wizard.SaveBlendingTables());
    }
    const std::string twin =
        CommandOutput("/usr/bin/python3 '" + testsupport::TestDataFile("refinery/new_blend_twin.py").string() +
                      "' PGS PGN 130 RON 97");
    // When the script's output does not begin with a number, strtod leaves end at the start of the
    // text. The assertion then shows that text, usually Python's error, instead of comparing the
    // run with zero.
    char* end = nullptr;
    const double expected = std::strtod(twin.c_str(), &end);
    ASSERT_NE(end, twin.c_str()) << twin;
    std::string output;
    const double objective = RunCaseOne(model, output);
    EXPECT_LT(std::fabs(objective - expected), 1e-6 * std::fabs(expected)) << output;
}

// ---- the results readers after a real run ---------------------------------------

std::string Figure(double d)
{
    // Nine significant digits, the same format as printf('%.9g') in the queries, so that numbers
    // can be compared as text: 333.2087188 becomes 333.208719 on both sides.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", d);
    return buffer;
}

// A null bound becomes an empty field and not 0, so a row without a bound stays distinct from one
// bounded at zero. The queries print null bounds the same way.
std::string Optional(const CNullableDouble& v)
{
    return v.IsNull() ? "" : Figure(v.GetValue());
}

// case|period|name|activity|lower|upper|marginal, as the queries below print them.
std::vector<std::string> Primals(const CPrimalArray& list)
{
    // The order of the fields has to match the SELECT list of PrimalQuery and of the psql query in
    // the server test; the rows are compared as whole strings.
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CPrimal* p = list.GetAt(i);
        out.push_back(std::to_string(p->m_nCase) + "|" + p->m_period.GetString() + "|" + p->m_name.GetString() + "|" +
                      Figure(p->m_dActivity) + "|" + Optional(p->m_lower) + "|" + Optional(p->m_upper) + "|" +
                      Figure(p->m_dMarginal));
    }
    return out;
}

// The wizard lists primals in the order the store reads them; sqlite3 may
// answer in an index's order. Both are compared sorted.
std::vector<std::string> Sorted(std::vector<std::string> rows)
{
    // Sorting drops no duplicates, so a row that one side lists twice still makes the comparison
    // fail.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A primal query: case|period|name|activity|lower|upper|marginal, numbers
// as Figure prints them. `rule` narrows it to the rows the wizard's 1e-4
// rules keep ("infeasible": outside a bound by more;
// "unbalanced": a WBAL/VBAL row, not LOS nor fixed, further from zero).
struct PrimalQuery
{
    // Each member is a piece of SQL pasted into the query, with p as the alias of the table.
    // SolutionPrimals and RunPrimals fill them by position, so the order here must stay in step
    // with their lists.
    std::string table, caseId, period, name, activity, lo, hi, marginal, filter, join;

    std::string operator()(const std::string& rule = "") const
    {
        auto optional = [](const std::string& c)
        { return "CASE WHEN " + c + " IS NULL THEN '' ELSE printf('%.9g', " + c + ") END"; };
        // The filter is copied because one PrimalQuery serves several rules. For "infeasible" with
        // a lower bound of 10, an activity of 9.9998 is kept and 9.99995 is not, as it lies within
        // 1e-4. For "unbalanced" the substr positions count from 1: the first four characters must
        // be WBAL or VBAL and the next three not LOS, so a name starting with WBALLOS is left out.
        // An empty rule adds nothing.
        std::string where = filter;
        if (rule == "infeasible")
            where += " AND ((" + lo + " IS NOT NULL AND " + activity + " < " + lo + " - 1e-4) OR (" + hi +
                     " IS NOT NULL AND " + activity + " > " + hi + " + 1e-4))";
        else if (rule == "unbalanced")
            where += " AND abs(" + activity + ") > 1e-4 AND substr(" + name + ", 5, 3) <> 'LOS' AND substr(" + name +
                     ", 1, 4) IN ('WBAL', 'VBAL') AND NOT (" + lo + " IS NOT NULL AND " + hi + " IS NOT NULL AND " +
                     lo + " = " + hi + ")";
        // A missing period is printed as an empty text and a missing marginal value as 0, because
        // Primals prints the period as a string and the marginal as a plain number. Bounds stay
        // empty when null, as Optional prints them.
        return "SELECT " + caseId + ", coalesce(" + period + ", ''), " + name + ", printf('%.9g', " + activity + "), " +
               optional(lo) + ", " + optional(hi) + ", printf('%.9g', coalesce(" + marginal + ", 0)) FROM " + table +
               " p " + join + " WHERE " + where;
    }
};

// The newer tables keep a period number, so the tag comes from PrPeriod. The LEFT JOIN keeps a
// primal whose period has no entry there; an inner join would drop it from the expected list. The
// join needs solution, case and period together, since a period number alone could match other
// cases. The solution id goes into the query without quotes, as a number.
PrimalQuery SolutionPrimals(const std::string& id, bool bRows)
{
    return {bRows ? "PrPrimalRow" : "PrPrimalColumn",
            "p.CaseID",
            "d.Tag",
            bRows ? "p.RowName" : "p.ColumnName",
            "p.Activity",
            bRows ? "p.LoRHS" : "p.LoBound",
            bRows ? "p.HiRHS" : "p.HiBound",
            "p.MarginalValue",
            "p.SolutionID = " + id,
            "LEFT JOIN PrPeriod d ON d.SolutionID = p.SolutionID AND d.CaseID = p.CaseID AND d.PeriodID = p.PeriodID"};
}

// The run tables hold the period's text themselves, so no join is needed. CASE is an SQL keyword
// and has to stand in brackets to be read as a column, and the run id is text, hence the quotes.
PrimalQuery RunPrimals(const std::string& id, bool bRows)
{
    return {bRows ? "QRPRIMLR" : "QRPRIMLC",
            "p.[CASE]",
            "p.PERIOD",
            "p.NAME",
            "p.ACTIVITY",
            bRows ? "p.LORHS" : "p.LOBND",
            bRows ? "p.HIRHS" : "p.HIBND",
            "p.MARVALUE",
            "p.RUNID = '" + id + "'",
            ""};
}

class CResultsWizard : public CQuorWizard
{
public:
    using CQuorWizard::CQuorWizard;
    // The check of the model's tables always passes, so that these tests depend on the results
    // readers alone.
    BOOL CheckTables() override { return TRUE; }
};

// The example refinery run by `quor`, once with the newer solution tables
// only and once with the older run tables as well: every list the results
// readers make equals sqlite3's answer to the same question on the files the
// run wrote.
TEST(WizardRefineryResults, ListsEqualSqliteQueriesOnTheRunsResults)
{
    // Each pass makes its own temporary folder, model copy and run, so the second cannot find
    // results left by the first.
    for (const bool bOlder : {false, true})
    {
        SCOPED_TRACE(bOlder ? "older run tables" : "solution tables");
        testsupport::AppStateGuard state;
        EnableMessageBoxes(FALSE);
        testsupport::TempFolder folder("wizard-results");
        const std::filesystem::path model = folder.path() / "Refinery";
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
        CQuorModelFile file;
        ASSERT_TRUE(file.LoadFromDirectory("Refinery", model.string().c_str())) << file.GetLastError().GetString();
        if (bOlder)
        {
            // The run is a separate program that reads the model from disk, so the setting has to
            // be saved before it starts; changing it in memory would have no effect on the run.
            file.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
            ASSERT_TRUE(file.Save(file.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE));
        }
        std::string output;
        ASSERT_FALSE(std::isnan(RunCaseOne(model, output))) << output;
        // Despite its extension the results file is an SQLite database, which is why the sqlite3
        // shell can answer on it directly.
        const std::filesystem::path results = model / "Results.Mdb";
        ASSERT_TRUE(std::filesystem::exists(results)) << output;

        CWizardOptions options;
        InitWizardOptions(options);
        CResultsWizard w(&options, &file);
        // The folder that holds the model folder serves as the home directory; the run log
        // QRLOG11.Mdb is looked up there further down.
        w.m_programOptions.HomeDirectory = folder.path().string().c_str();
        ASSERT_TRUE(w.OpenResultsDatabase());

        // The newer tables, written by every run.
        ASSERT_TRUE(w.ReadSolutionId());
        // Read first, because each later query on the newer tables is narrowed to this id.
        const std::string id = w.m_strSolutionId.GetString();
        EXPECT_EQ(Sqlite(results, "SELECT SolutionID FROM PrSolution").back(), id);
        ASSERT_TRUE(w.ReadSolutionStatuses());
        std::vector<std::string> statuses;
        for (int i = 0; i < w.m_solutionStatuses.GetSize(); ++i)
            statuses.push_back(std::to_string(w.m_solutionStatuses.GetAt(i)->m_nStatusId) + "|" +
                               w.m_solutionStatuses.GetAt(i)->m_description.GetString());
        EXPECT_EQ(statuses, Sqlite(results, "SELECT StatusID, Description FROM PrSolutionStatus ORDER BY StatusID"));
        ASSERT_TRUE(w.ReadSolutionCases());
        std::vector<std::string> cases;
        for (int i = 0; i < w.m_caseResults.GetSize(); ++i)
        {
            const CQuorLog* c = w.m_caseResults.GetAt(i);
            // The two lists run in parallel: entry i of m_cases holds the name of the case whose
            // figures are entry i of m_caseResults.
            cases.push_back(std::string(w.m_cases.GetAt(i)->m_name.GetText().GetString()) + "|" +
                            std::to_string(c->m_nCase) + "|" + std::to_string(c->m_nPasses) + "|" +
                            c->m_status.GetString() + "|" + Figure(c->m_dObjective));
        }
        // Not sorted before comparing, so the order of the cases is checked too: it has to be the
        // order in which the rows were stored.
        EXPECT_EQ(cases, Sqlite(results, "SELECT c.Description, c.CaseID, c.Passes, s.Description, printf('%.9g', "
                                         "c.ObjectiveFunction) FROM PrCase c LEFT JOIN PrSolutionStatus s ON "
                                         "s.StatusID = c.SolutionStatus WHERE c.SolutionID = " +
                                             id + " ORDER BY c.rowid"));
        // The run was limited to case 1. The count also makes sure that the equality above was not
        // one of two empty lists.
        ASSERT_EQ(cases.size(), 1u);
        ASSERT_TRUE(w.ReadSolutionPeriods());
        std::vector<std::string> periods;
        for (int i = 0; i < w.m_periods.GetSize(); ++i)
            periods.push_back(std::string(w.m_periods.GetAt(i)->m_code.GetText().GetString()) + "|" +
                              w.m_periods.GetAt(i)->m_text.GetText().GetString());
        EXPECT_EQ(periods, Sqlite(results, "SELECT Tag, Description FROM PrPeriod WHERE SolutionID = " + id +
                                               " AND CaseID = 1 ORDER BY PeriodID"));
        ASSERT_TRUE(w.ReadSolutionMessages());
        std::vector<std::string> messages;
        for (int i = 0; i < w.m_messages.GetSize(); ++i)
            messages.push_back(std::to_string(w.m_messages.GetAt(i)->m_nCase) + "|" +
                               std::to_string(w.m_messages.GetAt(i)->m_nPass) + "|" +
                               w.m_messages.GetAt(i)->m_text.GetString());
        // DISTINCT, because the reader is expected to list a message once even when the same text
        // was stored several times for a case and pass.
        EXPECT_EQ(messages, Sqlite(results, "SELECT DISTINCT CaseID, Pass, MessageText FROM PrQuorMsg WHERE "
                                            "SolutionID = " +
                                                id + " ORDER BY rowid"));
        const PrimalQuery rows = SolutionPrimals(id, true), columns = SolutionPrimals(id, false);
        ASSERT_TRUE(w.ReadSolutionRows());
        EXPECT_EQ(Sorted(Primals(w.m_primalRows)), Sorted(Sqlite(results, rows())));
        // The number of rows of the example model. It has to be updated when that model changes,
        // here, in the older tables' part below and in the server test.
        EXPECT_EQ(w.m_primalRows.GetSize(), 41);
        ASSERT_TRUE(w.ReadSolutionColumns());
        EXPECT_EQ(Sorted(Primals(w.m_primalColumns)), Sorted(Sqlite(results, columns())));
        // This one call is followed by checks of two lists: the rows outside their bounds and the
        // unbalanced balance rows. Columns have no balance rule, so their counterpart below is
        // compared with one list.
        ASSERT_TRUE(w.ReadSolutionInfeasibleRows());
        EXPECT_EQ(Sorted(Primals(w.m_infeasibleRows)), Sorted(Sqlite(results, rows("infeasible"))));
        EXPECT_EQ(Sorted(Primals(w.m_unbalancedRows)), Sorted(Sqlite(results, rows("unbalanced"))));
        ASSERT_TRUE(w.ReadSolutionInfeasibleColumns());
        EXPECT_EQ(Sorted(Primals(w.m_infeasibleColumns)), Sorted(Sqlite(results, columns("infeasible"))));

        // The older run tables, written when the model asks for them.
        if (!bOlder)
        {
            // Without the setting the run leaves no run id to read, and the reader has to report
            // that by returning false. The rest of the loop body needs the older tables, so this
            // pass ends here.
            EXPECT_FALSE(w.ReadRunId());
            continue;
        }
        ASSERT_TRUE(w.ReadRunId());
        const std::string run = w.m_strRunId.GetString();
        EXPECT_EQ(Sqlite(results, "SELECT RUNID FROM QRRUNID").back(), run);
        ASSERT_TRUE(w.ReadRunCases());
        std::vector<std::string> runCases;
        // m_cases held the newer tables' cases until ReadRunCases; comparing the whole list shows
        // that it was replaced and not added to. The case number sits in m_value, so Figure prints
        // 1 as "1".
        for (int i = 0; i < w.m_cases.GetSize(); ++i)
            runCases.push_back(std::string(w.m_cases.GetAt(i)->m_name.GetText().GetString()) + "|" +
                               Figure(w.m_cases.GetAt(i)->m_value.GetValue()));
        EXPECT_EQ(runCases,
                  Sqlite(results, "SELECT TITLE, [CASE] FROM QRCASE WHERE RUNID = '" + run + "' ORDER BY rowid"));
        ASSERT_EQ(runCases.size(), 1u);
        // The run log, of consecutive rows of a case the last.
        ASSERT_TRUE(w.ReadRunLog());
        std::vector<std::string> log;
        for (int i = 0; i < w.m_caseResults.GetSize(); ++i)
        {
            const CQuorLog* c = w.m_caseResults.GetAt(i);
            log.push_back(std::string(c->m_model.GetString()) + "|" + std::to_string(c->m_nCase) + "|" +
                          std::to_string(c->m_nPasses) + "|" + c->m_status.GetString() + "|" + Figure(c->m_dObjective));
        }
        // The subquery takes the highest rowid of each case. When a case has log rows 4 and 5,
        // just row 5 is expected.
        EXPECT_EQ(log,
                  Sqlite(folder.path() / "QRLOG11.Mdb",
                         "SELECT MODEL, [CASE], PASSES, STATUS, printf('%.9g', OBJFN) FROM QRLOG11 WHERE RUNID = '" +
                             run + "' AND rowid IN (SELECT max(rowid) FROM QRLOG11 WHERE RUNID = '" + run +
                             "' GROUP BY [CASE]) ORDER BY rowid"));
        ASSERT_EQ(log.size(), 1u);
        // Built with the run id, while the queries above use the solution id; the wizard's lists
        // are the same members, filled anew by the ReadRun calls.
        const PrimalQuery runRows = RunPrimals(run, true), runColumns = RunPrimals(run, false);
        ASSERT_TRUE(w.ReadRunRows());
        EXPECT_EQ(Sorted(Primals(w.m_primalRows)), Sorted(Sqlite(results, runRows())));
        EXPECT_EQ(w.m_primalRows.GetSize(), 41);
        ASSERT_TRUE(w.ReadRunColumns());
        EXPECT_EQ(Sorted(Primals(w.m_primalColumns)), Sorted(Sqlite(results, runColumns())));
        ASSERT_TRUE(w.ReadRunInfeasibleRows());
        EXPECT_EQ(Sorted(Primals(w.m_infeasibleRows)), Sorted(Sqlite(results, runRows("infeasible"))));
        EXPECT_EQ(Sorted(Primals(w.m_unbalancedRows)), Sorted(Sqlite(results, runRows("unbalanced"))));
        ASSERT_TRUE(w.ReadRunInfeasibleColumns());
        EXPECT_EQ(Sorted(Primals(w.m_infeasibleColumns)), Sorted(Sqlite(results, runColumns("infeasible"))));
    }
}

// psql's rows for a query on the server's database, fields separated by "|";
// every field that reads as a number printed as Figure prints it.
std::vector<std::string> PsqlRows(const CPostgresServer& server, const std::string& database, const std::string& query)
{
    std::error_code ec;
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's query.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("quor-psql-" + std::to_string(::getpid()) + ".sql")).string();
    // The query goes through a file because its many double quotes would otherwise need escaping
    // for the shell. The stream is a temporary, so it is flushed and closed at the end of this
    // statement, before psql opens the file.
    std::ofstream(file) << query << ";\n";
    // The options -A and -t leave bare rows without padding, headings or a row count. The password
    // travels in the environment, so psql does not stop to ask for it, and ON_ERROR_STOP ends the
    // script at the first error.
    const std::string command = "PGPASSWORD='" + std::string(CPostgresServer::kPassword) + "' '" +
                                CPostgresServer::BinDir() + "/psql' -h 127.0.0.1 -p " +
                                std::to_string(server.GetPort()) + " -U postgres -d '" + database +
                                "' -v ON_ERROR_STOP=1 -At -F '|' -f '" + file + "'";
    std::vector<std::string> rows;
    std::istringstream lines(CommandOutput(command));
    std::filesystem::remove(file, ec);
    for (std::string line; std::getline(lines, line);)
    {
        std::string row;
        size_t start = 0;
        // Walks the fields of a line, the last one being the field with no bar after it. The line
        // "1||2.50" gives the fields "1", "" and "2.50" and comes out as "1||2.5". Empty fields
        // keep their bars, so the columns stay in place.
        for (bool last = false; !last;)
        {
            const size_t bar = line.find('|', start);
            last = bar == std::string::npos;
            const std::string field = line.substr(start, last ? std::string::npos : bar - start);
            char* end = nullptr;
            const double d = std::strtod(field.c_str(), &end);
            // A field counts as a number only when strtod consumed it whole, so names that merely
            // begin with digits stay as they are. The test for empty is needed because strtod also
            // stops at the end of an empty field, and a null bound would then turn into 0.
            row += (start == 0 ? "" : "|") + (!field.empty() && *end == '\0' ? Figure(d) : field);
            start = bar + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

// The example refinery run by `quor` into the server results store of a
// PostgreSQL server the test starts: the results readers over the store's
// connection give what psql answers to the same questions.
TEST(WizardRefineryResults, ListsEqualPsqlQueriesOnTheServerStore)
{
    if (!CPostgresServer::MissingPackage().empty())
        GTEST_SKIP() << "the PostgreSQL server or its ODBC driver is not installed";
    CPostgresServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    testsupport::AppStateGuard state;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder folder("wizard-server");
    const std::filesystem::path model = folder.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    CQuorModelFile file;
    ASSERT_TRUE(file.LoadFromDirectory("Refinery", model.string().c_str())) << file.GetLastError().GetString();
    // The name contains a space, so it stands in quotes on psql's command line and in braces in
    // the connection string.
    const std::string database = "quor wizard";
    CString connection;
    connection.Format("Data Source=127.0.0.1;Port=%d;Initial Catalog={%s};User ID=postgres;Password={%s}",
                      server.GetPort(), database.c_str(), CPostgresServer::kPassword);
    file.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    file.m_settings.m_DatabaseOutputConnection.SetValue(connection);
    // Saved for the program's sake, which reads the format and the connection from the model on
    // disk.
    ASSERT_TRUE(file.Save(file.m_strVersion, CQuorModelFile::kDefaultHeader, FALSE));
    std::string output;
    ASSERT_FALSE(std::isnan(RunCaseOne(model, output))) << output;

    CWizardOptions options;
    InitWizardOptions(options);
    CResultsWizard w(&options, &file);
    w.m_programOptions.HomeDirectory = folder.path().string().c_str();
    ASSERT_TRUE(w.OpenResultsDatabase());
    const auto psql = [&](const std::string& query) { return PsqlRows(server, database, query); };
    ASSERT_TRUE(w.ReadSolutionId()) << output;
    const std::string id = w.m_strSolutionId.GetString();
    // The mixed-case names have to stand in double quotes, since PostgreSQL folds unquoted names
    // to lower case; the raw strings keep those quotes readable.
    EXPECT_EQ(psql(R"(SELECT max("SolutionID") FROM "PrSolution")"), std::vector<std::string>{id});
    ASSERT_TRUE(w.ReadSolutionStatuses());
    ASSERT_TRUE(w.ReadSolutionCases());
    std::vector<std::string> cases;
    for (int i = 0; i < w.m_caseResults.GetSize(); ++i)
    {
        const CQuorLog* c = w.m_caseResults.GetAt(i);
        cases.push_back(std::to_string(c->m_nCase) + "|" + std::to_string(c->m_nPasses) + "|" +
                        c->m_status.GetString() + "|" + Figure(c->m_dObjective));
    }
    // The objective is selected without a format, as PsqlRows prints each numeric field the way
    // Figure does.
    EXPECT_EQ(cases, psql(R"(SELECT c."CaseID", c."Passes", s."Description", c."ObjectiveFunction" FROM "PrCase" c )"
                          R"(LEFT JOIN "PrSolutionStatus" s ON s."StatusID" = c."SolutionStatus" WHERE )"
                          R"(c."SolutionID" = )" +
                          id + R"( ORDER BY c."CaseID")"));
    ASSERT_EQ(cases.size(), 1u);
    ASSERT_TRUE(w.ReadSolutionPeriods());
    // Just the number of periods is compared here; the SQLite test compares their tags and
    // descriptions.
    EXPECT_EQ(static_cast<size_t>(w.m_periods.GetSize()),
              psql(R"(SELECT "Tag" FROM "PrPeriod" WHERE "CaseID" = 1 AND "SolutionID" = )" + id).size());
    // Primal rows and columns: case|period|name|activity|lower|upper|marginal,
    // all of them and those outside a bound by more than 1e-4.
    const auto primals = [&](bool bRows, bool bInfeasible)
    {
        const std::string table = bRows ? R"("PrPrimalRow")" : R"("PrPrimalColumn")";
        const std::string name = bRows ? R"(p."RowName")" : R"(p."ColumnName")";
        const std::string lo = bRows ? R"(p."LoRHS")" : R"(p."LoBound")";
        const std::string hi = bRows ? R"(p."HiRHS")" : R"(p."HiBound")";
        // The same bound rule as PrimalQuery, written again for PostgreSQL's quoted names. A
        // change of the 1e-4 limit has to be made in both places.
        std::string where = R"(p."SolutionID" = )" + id;
        if (bInfeasible)
            where += " AND ((" + lo + R"( IS NOT NULL AND p."Activity" < )" + lo + " - 1e-4) OR (" + hi +
                     R"( IS NOT NULL AND p."Activity" > )" + hi + " + 1e-4))";
        // Null bounds are selected as they are: psql prints them as empty fields, which is what
        // Optional gives. Period and marginal need coalesce to match the empty text and the 0 that
        // Primals prints.
        return Sorted(psql(R"(SELECT p."CaseID", coalesce(d."Tag", ''), )" + name + R"(, p."Activity", )" + lo + ", " +
                           hi + R"(, coalesce(p."MarginalValue", 0) FROM )" + table +
                           R"( p LEFT JOIN "PrPeriod" d ON d."SolutionID" = p."SolutionID" AND d."CaseID" = )"
                           R"(p."CaseID" AND d."PeriodID" = p."PeriodID" WHERE )" +
                           where));
    };
    ASSERT_TRUE(w.ReadSolutionRows());
    EXPECT_EQ(Sorted(Primals(w.m_primalRows)), primals(true, false));
    EXPECT_EQ(w.m_primalRows.GetSize(), 41);
    ASSERT_TRUE(w.ReadSolutionColumns());
    EXPECT_EQ(Sorted(Primals(w.m_primalColumns)), primals(false, false));
    ASSERT_TRUE(w.ReadSolutionInfeasibleRows());
    EXPECT_EQ(Sorted(Primals(w.m_infeasibleRows)), primals(true, true));
    ASSERT_TRUE(w.ReadSolutionInfeasibleColumns());
    EXPECT_EQ(Sorted(Primals(w.m_infeasibleColumns)), primals(false, true));
    // Closes the connection while the server, declared earlier in this test, is still running.
    w.CloseResultsConnection();
}

} // namespace
