// The EXPERT rules of a case flagged EXPERT, run as `quor run` runs them on a
// copy of examples/Blending: the rules' changes reach the matrix exactly as
// the same changes made in a case, each rule tests the values the rules
// before it set, and a rule that cannot be applied fails its case.
#include "tests/support/WorkbookSheets.h"
#include "tests/run/ModelRunFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using Cell = testsupport::SheetCell;
using Rows = testsupport::SheetRows;
using testsupport::WriteSheets;

class ExpertRulesRun : public ModelRunFixture
{
protected:
    ExpertRulesRun() : ModelRunFixture("expertrun") {}
    fs::path Folder() const { return m_home.path() / m_example; }

    // The example with an EXPERT table of `rules` and a CASE table of its
    // own in Expert.xlsx.
    void MakeModel(const Rows& rules, const Rows& cases, bool listed = true)
    {
        ASSERT_TRUE(testsupport::CopyExampleModel(m_example, Folder()));
        Rows expert = {{std::string("IfTable"), std::string("Row"), std::string("Column"), std::string("Relation"),
                        std::string("Value"), std::string("SetTable"), std::string("SetRow"), std::string("SetColumn"),
                        std::string("SetValue"), std::string("RuleNumber")}};
        expert.insert(expert.end(), rules.begin(), rules.end());
        const Rows tanks = {{std::string("Tank"), std::string("Product"), std::string("Capacity")},
                            {std::string("T1"), std::string("GSL"), 100.0}};
        const Rows dorf = {{std::string("ROWNAMES"), std::string("TEXT"), std::string("GSL")},
                           {std::string("RESET"), std::string("Start again"), 1.0}};
        WriteSheets(Folder() / "Expert.xlsx",
                    {{"EXPERT", expert}, {"CASE", cases}, {"ZBL_Tanks", tanks}, {"DORF", dorf}});
        const fs::path model = Folder() / "QuorModel.qorx";
        Replace(model, m_example == "Blending" ? "<File>Cases.xlsx[CASE]</File>" : "<File>Periodic.xlsx[CASE]</File>",
                "<File>Expert.xlsx[CASE]</File>");
        // A table of the blend optimizer and one of blend correlations too,
        // which the run names as not used.
        Replace(model, "  </Tables>",
                "    <Table>\n      <Name>ZBL_Tanks</Name>\n      <File>Expert.xlsx[ZBL_Tanks]</File>\n"
                "      <Enabled>1</Enabled>\n      <TableType>13</TableType>\n    </Table>\n"
                "    <Table>\n      <Name>DORF</Name>\n      <File>Expert.xlsx[DORF]</File>\n"
                "      <Enabled>1</Enabled>\n      <TableType>3</TableType>\n    </Table>\n  </Tables>");
        if (listed)
            Replace(model, "  </Tables>",
                    "    <Table>\n      <Name>EXPERT</Name>\n      <File>Expert.xlsx[EXPERT]</File>\n"
                    "      <Enabled>1</Enabled>\n      <TableType>5</TableType>\n    </Table>\n  </Tables>");
        OpenFolder(Folder());
    }
    std::string RunLog() const { return ReadFile(Folder() / "ExecutionLog.lst"); }

    std::string m_example = "Blending";
};

std::vector<Cell> Rule(const char* ifTable, const char* row, const char* column, const char* relation, double value,
                       const char* setTable, const char* setRow, const char* setColumn, double setValue, double number)
{
    return {std::string(ifTable),
            std::string(row),
            std::string(column),
            std::string(relation),
            value,
            std::string(setTable),
            std::string(setRow),
            std::string(setColumn),
            setValue,
            number};
}

std::vector<Cell> Line(std::initializer_list<Cell> cells)
{
    return cells;
}

} // namespace

TEST_F(ExpertRulesRun, AnExpertCaseRunsAsTheSameChangesMadeInTheCase)
{
    // Shows the input: EXPERT
    const std::string t = "TABLE", r = "ROWNAMES";
    MakeModel(
        {
            // Crude at most 60; then, seeing that, mogas at most 20; the
            // third tests a value the first two leave alone and does not hold.
            Rule("BUY", "ANS", "COST", ">", 0, "BUY", "ANS", "MAX", 60, 1),
            Rule("BUY", "ANS", "MAX", "=", 60, "SELL", "MOG", "MAX", 20, 2),
            Rule("buy", "NC4", "COST", "lt", 10, "BUY", "NC4", "MAX", 0, 3),
        },
        {Line({std::string("CASE 1"), std::string("Base")}), Line({std::string("CASE 2"), std::string("The rules")}),
         Line({std::string("EXPERT")}), Line({std::string("CASE 3"), std::string("Their changes made here")}),
         Line({t, std::string("BUY")}), Line({r, std::string("MAX")}), Line({std::string("ANS"), 60.0}),
         Line({t, std::string("SELL")}), Line({r, std::string("MAX")}), Line({std::string("MOG"), 20.0})});
    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 3u);
    const double base = report.cases[0].objective, expert = report.cases[1].objective,
                 direct = report.cases[2].objective;
    EXPECT_NEAR(base, 758.583682, 1e-5);
    EXPECT_GT(std::fabs(direct - base), 1.0) << "the changes change the answer";
    EXPECT_NEAR(expert, direct, 1e-6 * std::fabs(direct)) << "expert " << expert << ", base " << base;

    const std::string log = RunLog();
    for (const char* line : {
             "EXPERT rule 1: BUY ANS COST = 40 > 0 holds: BUY ANS MAX set to 60",
             "EXPERT rule 2: BUY ANS MAX = 60 = 60 holds: SELL MOG MAX set to 20",
             "EXPERT rule 3: buy NC4 COST = 30 lt 10 does not hold: nothing set",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // A rule whose test does not hold is no fault.
    EXPECT_EQ(log.find("*** Error"), std::string::npos) << log;
    // Reported once for the case, not at each engine call.
    EXPECT_EQ(log.find("EXPERT rule 1:"), log.rfind("EXPERT rule 1:"));
    for (const std::string unused :
         {"the table ZBL_Tanks is an input of the blend optimizer, which is not available on this platform: the run "
          "does not use it",
          "the table DORF (blend correlations) is not used by this engine: the matrix generation does not read it, "
          "and no blend-correlation coefficients (DORFCOEFF.DAT) are made from it"})
    {
        EXPECT_NE(log.find(unused), std::string::npos) << log;
        EXPECT_EQ(log.find(unused), log.rfind(unused)) << "once in the run";
    }
    // A second run (the same run id, started within the same 20 seconds)
    // says it all again.
    CRunReport again;
    ASSERT_TRUE(Run(again)) << again.failure.str();
    const std::string second = RunLog();
    for (const char* line : {"EXPERT rule 1: BUY ANS COST = 40 > 0 holds: BUY ANS MAX set to 60",
                             "the table ZBL_Tanks is an input of the blend optimizer"})
        EXPECT_NE(second.find(line), std::string::npos) << line << "\n" << second;
}

// A rule the engine cannot apply as written (a table, row or column the
// model lacks, no relation, no entry to set) leaves the case it was to
// change not the case asked for: that case ends as an error naming the rule
// and its entry, and the run's other cases are solved.
TEST_F(ExpertRulesRun, AMisnamedRuleFailsItsCaseAndTheOthersGoOn)
{
    MakeModel(
        {
            Rule("NOSUCH", "ANS", "COST", ">", 0, "BUY", "ANS", "MAX", 60, 1),
            Rule("BUY", "ANS", "COST", ">", 0, "ZZZTAB", "ANS", "MAX", 60, 2),
            Rule("BUY", "ANS", "COST", ">", 0, "BUY", "XYZ", "MAX", 60, 3),
            Rule("BUY", "ANS", "COST", ">", 0, "BUY", "ANS", "MAXX", 60, 4),
            Rule("BUY", "ANS", "COST", "", 0, "BUY", "ANS", "MAX", 60, 5),
            Rule("BUY", "ANS", "COST", ">", 0, "", "ANS", "MAX", 60, 6),
        },
        {Line({std::string("CASE 1"), std::string("Base")}), Line({std::string("CASE 2"), std::string("The rules")}),
         Line({std::string("EXPERT")}), Line({std::string("CASE 3"), std::string("Crude at most 60")}),
         Line({std::string("TABLE"), std::string("BUY")}), Line({std::string("ROWNAMES"), std::string("MAX")}),
         Line({std::string("ANS"), 60.0})});
    CRunReport report;
    Run(report);
    ASSERT_EQ(report.cases.size(), 3u) << report.failure.str();
    EXPECT_EQ(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_NEAR(report.cases[0].objective, 758.583682, 1e-5);
    EXPECT_EQ(report.cases[1].caseNumber, 2);
    EXPECT_EQ(report.cases[1].statusCode, RUNSTATUS_ERROR);
    EXPECT_EQ(report.cases[2].statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_GT(std::fabs(report.cases[2].objective - report.cases[0].objective), 1.0);
    const std::string log = RunLog();
    const std::string failed = ": the rule cannot be applied and case 2 is not solved";
    for (const std::string& line : std::vector<std::string>{
             "EXPERT rule 1 addresses no entry (the model has no table NOSUCH)" + failed +
                 " (table NOSUCH, row ANS, "
                 "column COST)",
             "EXPERT rule 2 addresses no entry (the model has no table ZZZTAB)" + failed +
                 " (table ZZZTAB, row ANS, "
                 "column MAX)",
             "EXPERT rule 3 addresses no entry of table BUY (no row XYZ)" + failed +
                 " (table BUY, row XYZ, column "
                 "MAX)",
             "EXPERT rule 4 addresses no entry of table BUY (no column MAXX)" + failed +
                 " (table BUY, row ANS, "
                 "column MAXX)",
             std::string("EXPERT rule 5 has the relation \"\", not one of <, <=, =, >=, >, <>"),
             "EXPERT rule 6 names no entry to set" + failed,
         })
        EXPECT_NE(log.find("*** Error: " + line), std::string::npos) << line << "\n" << log;
}

TEST_F(ExpertRulesRun, AnExpertCaseOfAModelWithoutRulesIsNamed)
{
    const Rows cases = {Line({std::string("CASE 1"), std::string("Base")}),
                        Line({std::string("CASE 2"), std::string("The rules")}), Line({std::string("EXPERT")})};
    for (const bool listed : {true, false})
    {
        SCOPED_TRACE(listed ? "a table of no rule" : "no table");
        fs::remove_all(Folder());
        MakeModel({}, cases, listed);
        CRunReport report;
        ASSERT_TRUE(Run(report)) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 2u);
        EXPECT_NEAR(report.cases[1].objective, report.cases[0].objective, 1e-6);
        const std::string said = listed ? "EXPERT rules of case 2 (Blending): 0 rules"
                                        : "Case 2 uses the EXPERT rules, but the model has no EXPERT table";
        EXPECT_NE(RunLog().find(said), std::string::npos) << RunLog();
    }
}

// Damaged rules are named once each, by rule, column and cell: text in a
// number cell fails the rules' case naming its sheet row, column and text (not at
// every table the engine reads); a SetValue beyond the tables' range is not
// taken for an empty one; two rules of one RuleNumber are named.
TEST_F(ExpertRulesRun, DamagedRulesAreNamedOnceByRuleColumnAndCell)
{
    const Rows cases = {Line({std::string("CASE 1"), std::string("Base")}),
                        Line({std::string("CASE 2"), std::string("The rules")}), Line({std::string("EXPERT")})};
    {
        SCOPED_TRACE("text in a number cell");
        MakeModel({Rule("BUY", "ANS", "COST", ">", 0, "BUY", "ANS", "MAX", 60, 1),
                   {std::string("BUY"), std::string("ANS"), std::string("COST"), std::string(">"), 0.0,
                    std::string("SELL"), std::string("MOG"), std::string("MAX"), std::string("sixty"), 2.0}},
                  cases);
        // The rules' case ends as an error; the base case is solved.
        CRunReport report;
        EXPECT_TRUE(Run(report)) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 2u);
        EXPECT_FALSE(report.cases[0].Failed());
        EXPECT_TRUE(report.cases[1].Failed());
        const std::string log = RunLog();
        const std::string cell = "Table EXPERT, sheet row 3, column SetValue: \"sixty\" is not a number";
        EXPECT_NE(log.find(cell), std::string::npos) << log;
        EXPECT_EQ(log.find(cell), log.rfind(cell)) << "said once: " << log;
        const std::string rule = "rule 2 of the table EXPERT holds text in a number column";
        EXPECT_NE(log.find(rule), std::string::npos) << log;
        EXPECT_EQ(log.find(rule), log.rfind(rule)) << "said once: " << log;
        EXPECT_EQ(log.find("result 5 of the table service"), std::string::npos) << log;
    }
    {
        SCOPED_TRACE("beyond the range, and one number twice");
        fs::remove_all(Folder());
        MakeModel({Rule("BUY", "ANS", "COST", ">", 0, "BUY", "ANS", "MAX", 1e308, 1),
                   Rule("BUY", "ANS", "COST", ">", 0, "SELL", "MOG", "MAX", 20, 1)},
                  cases);
        CRunReport report;
        ASSERT_TRUE(Run(report)) << report.failure.str();
        const std::string log = RunLog();
        EXPECT_NE(log.find("EXPERT rule 1 has a SetValue beyond the range a table number holds"), std::string::npos)
            << log;
        EXPECT_EQ(log.find("has no value to set"), std::string::npos) << log;
        EXPECT_NE(log.find("more than one rule has the RuleNumber 1"), std::string::npos) << log;
    }
    {
        SCOPED_TRACE("rule numbers that are not whole numbers of at least 1");
        fs::remove_all(Folder());
        MakeModel({Rule("BUY", "ANS", "COST", ">", 0, "BUY", "ANS", "MAX", 60, 1.5),
                   Rule("BUY", "ANS", "COST", ">", 0, "SELL", "MOG", "MAX", 20, -3),
                   Rule("BUY", "ANS", "COST", ">", 0, "SELL", "MOG", "MAX", 20, 2)},
                  cases);
        CRunReport report;
        Run(report);
        ASSERT_EQ(report.cases.size(), 2u) << report.failure.str();
        EXPECT_TRUE(report.cases[1].Failed());
        const std::string log = RunLog();
        for (const char* line : {"EXPERT rule 1 (its place) has the RuleNumber 1.5, not a whole number of at least 1",
                                 "EXPERT rule 2 (its place) has the RuleNumber -3, not a whole number of at least 1"})
            EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_EQ(log.find("rule -3"), std::string::npos) << log;
        EXPECT_EQ(log.find("more than one rule"), std::string::npos) << log;
    }
    {
        SCOPED_TRACE("a table the table service cannot read");
        fs::remove_all(Folder());
        MakeModel({Rule("BUY", "ANS", "COST", ">", 0, "BUY", "ANS", "MAX", 60, 1)}, cases);
        Replace(Folder() / "QuorModel.qorx", "<File>Expert.xlsx[EXPERT]</File>", "<File>Gone.xlsx[EXPERT]</File>");
        OpenFolder(Folder());
        CRunReport report;
        Run(report);
        ASSERT_EQ(report.cases.size(), 2u) << report.failure.str();
        EXPECT_FALSE(report.cases[0].Failed());
        EXPECT_TRUE(report.cases[1].Failed());
        const std::string log = RunLog();
        EXPECT_NE(log.find("Gone.xlsx"), std::string::npos) << log;
        EXPECT_EQ(log.find("table service"), std::string::npos) << log;
        EXPECT_EQ(log.find("uses the EXPERT rules, but"), std::string::npos) << "one error, the service's: " << log;
    }
}

// In a periodic model a rule whose names end in "." is a rule of each
// period: the crude may cost more in February only, and only February's
// purchase is then held, in a column of that period the table lacks.
TEST_F(ExpertRulesRun, APeriodRuleIsJudgedInEachPeriod)
{
    m_example = "Periodic";
    MakeModel({Rule("BUY", "ANS", "COST.", ">", 41.5, "BUY", "ANS", "MAX.", 30, 1)},
              {Line({std::string("CASE 1"), std::string("Base")}),
               Line({std::string("CASE 2"), std::string("The rules")}), Line({std::string("EXPERT")}),
               Line({std::string("CASE 3"), std::string("February's crude at most 30")}),
               Line({std::string("TABLE"), std::string("BUY")}), Line({std::string("ROWNAMES"), std::string("MAX2")}),
               Line({std::string("ANS"), 30.0})});
    CRunReport report;
    ASSERT_EQ(RunPeriodicModel(CRunRequest(), report), 1) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 3u);
    const double base = report.cases[0].objective, expert = report.cases[1].objective,
                 direct = report.cases[2].objective;
    EXPECT_GT(std::fabs(direct - base), 1.0);
    EXPECT_NEAR(expert, direct, 1e-6 * std::fabs(direct)) << "expert " << expert << ", base " << base;
    const std::string log = RunLog();
    for (const char* line : {"EXPERT rule 1: BUY ANS COST1 = 40 > 41.5 does not hold: nothing set",
                             "EXPERT rule 1: BUY ANS COST2 = 42 > 41.5 holds: BUY ANS MAX2 set to 30",
                             "EXPERT rule 1: BUY ANS COST3 = 41 > 41.5 does not hold: nothing set"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

// A model kept in the model database takes its rules from EE_EXPERT: the
// crude model of tests/data/crude/crude-db with three cases of its own. Its
// rules are not repeated per period: a name ending in the placeholder "."
// is the entry of every period.
TEST_F(ExpertRulesRun, TheRulesOfAModelDatabaseApplyAlike)
{
    const fs::path folder = m_home.path() / "crude-db";
    fs::copy(testsupport::TestDataFile("crude/crude-db"), folder, fs::copy_options::recursive);
    const fs::path database = folder / "model.db";
    ASSERT_TRUE(testsupport::LoadModelDatabase(database, "crude.sql"));
    testsupport::SqliteRows(
        database,
        "INSERT INTO EE_CASES VALUES (1, 1, 'Base', 0, 0, 0);"
        "INSERT INTO EE_CASES VALUES (1, 2, 'The rules', 0, 1, 0);"
        "INSERT INTO EE_CASES VALUES (1, 3, 'Their change made here', 0, 0, 0);"
        "INSERT INTO EE_EXPERT VALUES (1, 'BUY', 'ALT', 'COST', '>', 0, 'BUY', 'ALT', 'MAX', 30, 1);"
        "INSERT INTO EE_EXPERT VALUES (1, 'BUY', 'BHV', 'COST.', '>', 0, 'BUY', 'BHV', 'MAX.', 10, "
        "2);"
        "INSERT INTO EE_PURCHASES VALUES (1, 3, 2, 0, NULL, NULL, 10.0, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL);"
        "INSERT INTO EE_PURCHASES VALUES (1, 3, 1, 0, NULL, NULL, 30.0, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL);",
        "None", false);
    OpenFolder(folder);
    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 3u);
    const double base = report.cases[0].objective, expert = report.cases[1].objective,
                 direct = report.cases[2].objective;
    EXPECT_GT(std::fabs(direct - base), 1.0);
    EXPECT_NEAR(expert, direct, 1e-6 * std::fabs(direct)) << "expert " << expert << ", base " << base;
    const std::string log = ReadFile(folder / "ExecutionLog.lst");
    for (const char* line : {"EXPERT rule 1: BUY ALT COST = 70 > 0 holds: BUY ALT MAX set to 30",
                             "EXPERT rule 2: BUY BHV COST = 58 > 0 holds: BUY BHV MAX set to 10"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}
