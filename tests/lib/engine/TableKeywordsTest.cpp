// The keyword columns of the tables the engine reads, each given by a case
// over the standard and the periodic refinery (tests/data/engine/models):
// a keyword the engine builds changes the optimum, any other column is
// named by a warning as unread, and a column the engine reads is not.
#include "EngineRunFixture.h"

#include "appcore/QUOR32App.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "formats/MpsFileIo.h"
#include "model/QuorModelFile.h"
#include "platform/lp/MpsModel.h"
#include "platform/lp/MpsReader.h"
#include "platform/workbook/XlsxEditor.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using enginetest::EngineRunFixture;
using enginetest::Near;

namespace
{

class TableKeywords : public EngineRunFixture
{
protected:
    enum class Optimum
    {
        Any,   // not compared
        Same,  // the base's
        Lower, // below the base's
    };
    struct Case
    {
        const char* what;
        std::vector<CaseCell> cells;
        Optimum optimum;
        const char* table; // the warning's table and column, nullptr for none
        const char* column;
        const char* words;
        // The case needs a matrix of its own (the run generates it again),
        // whose generation alone is checked.
        bool generated = false;
    };

    // Each case made current over the open model, generated and solved
    // against the base optimum; the warnings of its generation checked.
    void Expect(const std::vector<Case>& cases)
    {
        ASSERT_EQ(Generate().result, 0) << MessageText();
        const enginetest::SolveResult base = Solve();
        ASSERT_EQ(base.result, 1);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(SolveBaseAgain());
            ClearEngineMessages();
            SetCurrentCase(2, c.cells);
            if (c.generated)
            {
                ASSERT_EQ(Generate().result, 0) << MessageText();
                EXPECT_TRUE(HasMessage(c.table, "", c.column, c.words)) << MessageText();
                ClearCurrentCase();
                ASSERT_EQ(Generate().result, 0) << MessageText(); // the base's matrix again
                continue;
            }
            ASSERT_EQ(NextCase().result, 0) << MessageText();
            const enginetest::SolveResult s = Solve(false);
            ASSERT_EQ(s.result, 1);
            if (c.optimum == Optimum::Same)
            {
                EXPECT_TRUE(Near(s.objective, base.objective)) << s.objective << " " << base.objective;
            }
            if (c.optimum == Optimum::Lower)
            {
                EXPECT_LT(s.objective, base.objective - 1e-6 * std::fabs(base.objective));
            }
            if (c.table != nullptr)
            {
                EXPECT_TRUE(HasMessage(c.table, "", c.column, c.words)) << MessageText();
            }
            for (const Message& m : EngineMessages())
                EXPECT_TRUE(m.text.find("its values are not read") == std::string::npos ||
                            (c.table != nullptr && m.table == c.table && m.column == c.column))
                    << m.table << " " << m.column << ": " << m.text;
            ClearCurrentCase();
        }
    }
};

} // namespace

TEST_F(TableKeywords, EachColumnOfTheStandardTablesIsReadOrNamed)
{
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_NO_FATAL_FAILURE(Expect({
        {"a column the engine reads", {{"CAPS", "CCDU", "MAX", 70}}, Optimum::Lower, nullptr, nullptr, nullptr},
        {"BUY made-up", {{"BUY", "ANS", "COSTS", 1}}, Optimum::Same, "BUY", "COSTS", "is not a column of this table"},
        // Longer than the column keys the host hands on: the text names it
        // as written (the message's column field holds eight characters).
        {"BUY REPORTORDER",
         {{"BUY", "ANS", "REPORTORDER", 1}},
         Optimum::Same,
         "BUY",
         "REPORTOR",
         "the column REPORTORDER is not used by this engine"},
        {"BLENDS made-up",
         {{"BLENDS", "GSL", "FOO", 1}},
         Optimum::Same,
         "BLENDS",
         "FOO",
         "is not a column of this table"},
        {"SCALE COMP", {{"SCALE", "RON", "COMP", 1}}, Optimum::Same, "SCALE", "COMP", "is not used by this engine"},
        {"SCALE MIN", {{"SCALE", "RON", "MIN", 80}}, Optimum::Same, "SCALE", "MIN", "is not used by this engine"},
        {"SCALE MAX", {{"SCALE", "RON", "MAX", 99}}, Optimum::Same, "SCALE", "MAX", "is not used by this engine"},
        {"CAPS MAX2",
         {{"CAPS", "CCDU", "MAX2", 70}},
         Optimum::Same,
         "CAPS",
         "MAX2",
         "is a period's column, which a model without periods does not read"},
        {"SELL keyword of another table",
         {{"SELL", "GSL", "TARG", 1}},
         Optimum::Same,
         "SELL",
         "TARG",
         "is not used by this engine"},
    }));
}

// Per table, a column of its own that the engine reads changes the plan, and
// a made-up header, a keyword of another table and a period's column are
// each named; the blenders' limits (BLNCAP) are taken by the columns that
// begin with MIN, MAX, FIX and COST, so a misspelt one is named too.
TEST_F(TableKeywords, EachKeywordTableNamesTheColumnsItDoesNotRead)
{
    ASSERT_TRUE(OpenModel("standard-blending-blenders"));
    const auto named = [](const char* table, const char* row, const char* column, const char* words) {
        return Case{column, {{table, row, column, 1}}, Optimum::Same, table, column, words};
    };
    const char* const notHere = "is not a column of this table";
    const char* const unused = "is not used by this engine";
    const char* const period = "is a period's column, which a model without periods does not read";
    ASSERT_NO_FATAL_FAILURE(Expect({
        {"BLNCAP MAX", {{"BLNCAP", "BL1", "MAX", 4}}, Optimum::Lower, nullptr, nullptr, nullptr},
        named("BLNCAP", "BL1", "MAX2", period),
        named("BLNCAP", "BL1", "MAXX", unused),
        named("BLNCAP", "BL1", "COSTS", unused),
        named("BLNCAP", "BL1", "SXMIN", unused),
        named("UTILBUY", "POW", "COSTX", notHere),
        named("UTILBUY", "POW", "COST2", period),
        named("UTILBUY", "POW", "ICOST", unused),
        named("SUBMODS", "SCDU", "PIX", notHere),
        named("SUBMODS", "SCDU", "MAX", unused),
        named("BOUNDS", "PURCANS", "UPPER", notHere),
        named("BOUNDS", "PURCANS", "MAX2", period),
        named("ALTTAGS", "ANS", "ALT", notHere),
        named("WSPECS", "SUL", "BYWEIGHT", notHere),
        named("CAPS", "CCDU", "MAXIMUM", notHere),
    }));
}

// DSL: OPEN 100, MIN 50, TARG 120, PCOST 5; ANS: MAX 500 and no target, so
// its whole stock (500 in period 1) is an excess over the target.
TEST_F(TableKeywords, EachColumnOfThePeriodicTablesIsReadOrNamed)
{
    ASSERT_TRUE(OpenModel("periodic") && UsePeriodicEdition());
    ASSERT_NO_FATAL_FAILURE(Expect({
        {"PCOST alone charges the deficit only",
         {{"PINV", "ANS", "PCOST", 1}},
         Optimum::Same,
         nullptr,
         nullptr,
         nullptr},
        {"AOCOST charges the excess too",
         {{"PINV", "ANS", "PCOST", 1}, {"PINV", "ANS", "AOCOST", 1}},
         Optimum::Lower,
         nullptr,
         nullptr,
         nullptr},
        {"ACPRICE charges the excess too",
         {{"PINV", "ANS", "PCOST", 1}, {"PINV", "ANS", "ACPRICE", 2}},
         Optimum::Lower,
         nullptr,
         nullptr,
         nullptr},
        {"a period's column read", {{"CAPS", "CCDU", "MAX2", 50}}, Optimum::Lower, nullptr, nullptr, nullptr},
        {"OCOST reported", {{"PINV", "DSL", "OCOST", 3}}, Optimum::Same, nullptr, nullptr, nullptr},
        // Diesel's closing stock held at 300 in period 2 (its target is 120).
        {"PINV FIX of a period", {{"PINV", "DSL", "FIX2", 300}}, Optimum::Lower, nullptr, nullptr, nullptr},
        {"PINV FIX", {{"PINV", "DSL", "FIX", 300}}, Optimum::Lower, nullptr, nullptr, nullptr},
        // Gasoline's octane at least 95 in period 2 alone (90 in every period).
        {"BLNSPEC row of a period", {{"BLNSPEC", "NRON2", "GSL", 95}}, Optimum::Lower, nullptr, nullptr, nullptr},
        {"PINV made-up", {{"PINV", "DSL", "FOO", 1}}, Optimum::Same, "PINV", "FOO", "is not a column of this table"},
        {"PINV setting of the schedule",
         {{"PINV", "DSL", "RATEMAX", 1}},
         Optimum::Same,
         "PINV",
         "RATEMAX",
         "is not used by this engine"},
        {"PERIODS made-up",
         {{"PERIODS", "1", "FOO", 1}},
         Optimum::Same,
         "PERIODS",
         "FOO",
         "is not a column of this table"},
        {"a period's column of a table without them",
         {{"SCALE", "RON", "MAX2", 1}},
         Optimum::Same,
         "SCALE",
         "MAX2",
         "is a period's column this engine does not read in this table"},
    }));
}

namespace
{

class CaseTables : public TableKeywords
{
protected:
    // examples/Refinery copied and opened.
    bool OpenRefinery()
    {
        m_model = "Refinery";
        if (!testsupport::CopyExampleModel("Refinery", Folder()))
            return false;
        return LoadCopiedModel();
    }
};

} // namespace

// What a case gives that no table of the refinery holds is named: a
// column of ROWS the matrix lacks, of no cost and no bound, by the engine;
// a vector a submodel lacks by the host, as it names a new row.
TEST_F(CaseTables, ACaseColumnTheMatrixLacksIsNamed)
{
    ASSERT_TRUE(OpenRefinery());
    ASSERT_NO_FATAL_FAILURE(Expect({
        // The heavy-crude row over a purchase no table makes.
        {"a ROWS column of no table",
         {{"ROWS", "LCRDMIX", "PURCXYZ", -1}},
         Optimum::Any,
         "ROWS",
         "PURCXYZ",
         "table ROWS adds it as a new column of no cost and no bound",
         true},
    }));
    // A reformer mode the submodel lacks.
    SetCurrentCase(3, {{"SRFM", "VBALLSV", "XX", 1}, {"SRFM", "VBALRFT", "XX", -0.9}});
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const CAssembledCase* current = GetCaseState(theApp).m_pCurrentCase;
    ASSERT_NE(current, nullptr);
    bool named = false;
    for (INT_PTR i = 0; i < current->m_arrStrings1.GetSize(); ++i)
        named = named || current->m_arrStrings1[i] ==
                             "Case 3: table SRFM has no column XX; the CASE change adds it as a "
                             "new vector.";
    EXPECT_TRUE(named);
    ClearCurrentCase();
}

// A setting of SETUP or RECURSE the engine does not use is named once it
// differs from its default; at its default it is not.
TEST_F(TableKeywords, ASettingTheEngineDoesNotUseIsNamedWhenSet)
{
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    for (const Message& m : EngineMessages())
        EXPECT_EQ(m.text.find("is not used by this engine"), std::string::npos) << m.text;
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_WSMALL.SetValue(1e-6);
    s.m_MSCALE.SetValue(1000);
    s.m_MSCALETEXT.SetValue("K$");
    s.m_NXSCALE.SetValue(0);
    s.m_DAMP.SetValue(0.5);
    s.m_MAXPASS2.SetValue(4);
    s.m_MAXSTEPM.SetValue(1);
    s.m_SXPENLTY.SetValue(50);
    ClearEngineMessages();
    ASSERT_EQ(Generate().result, 0) << MessageText();
    for (const auto& [table, name] : std::vector<std::pair<const char*, const char*>>{
             {"SETUP", "MSCALE"}, {"SETUP", "NXSCALE"}, {"", "SXPENLTY"}, // the host's messages name no table RECURSE
         })
        EXPECT_TRUE(HasMessage(table, name, "", std::string(name) + " is not used by this engine")) << MessageText();
    EXPECT_TRUE(HasMessage("SETUP", "MSCALE", "", "MSCALETEXT is not used by this engine")) << MessageText();
    EXPECT_FALSE(HasMessage("SETUP", "GALS", "", "")) << MessageText();
    // The settings the engine builds are not named as unused.
    for (const Message& m : EngineMessages())
        for (const char* built : {"WSMALL", "DAMP", "MAXPASS2", "MAXSTEPM"})
            EXPECT_EQ(m.text.find(std::string(built) + " is not used"), std::string::npos) << m.text;
    s.m_WSMALL.SetValue(0.0);
    s.m_MSCALE.SetValue(1.0);
    s.m_DAMP.SetValue(1.0);
    s.m_SXPENLTY.SetValue(100.0);
}

// A setting of SETUP or RECURSE outside its range (or not a number) fails
// the generation with an error naming the setting and its table row.
TEST_F(TableKeywords, ASettingOutsideItsRangeIsAnErrorNamingItsRow)
{
    ASSERT_TRUE(OpenModel("standard"));
    CModelSettingValues& s = theApp.m_model->m_settings;
    const double nan = std::nan("");
    const struct
    {
        const char* table; // the host's messages name no table RECURSE
        const char* name;
        std::function<void(double)> set;
        double value, fallback;
        const char* said;
    } cases[] = {
        {"", "DAMP", [&](double v) { s.m_DAMP.SetValue(v); }, -1, 1, "DAMP must be above 0 and at most 1: -1 is"},
        {"", "DAMP", [&](double v) { s.m_DAMP.SetValue(v); }, 1e308, 1,
         "DAMP must be above 0 and at most 1: a number beyond 1e30 is"},
        {"SETUP", "ADSMALL", [&](double v) { s.m_ADSMALL.SetValue(v); }, 1e308, 0, "ADSMALL must be at least 0"},
        {"SETUP", "FSMALL", [&](double v) { s.m_FSMALL.SetValue(v); }, -1, 0.001, "FSMALL must be at least 0"},
        {"SETUP", "WLARGE", [&](double v) { s.m_WLARGE.SetValue(v); }, nan, 1e30, "WLARGE must be above 0"},
        {"SETUP", "WSMALL", [&](double v) { s.m_WSMALL.SetValue(v); }, -1, 0, "WSMALL must be at least 0"},
        {"SETUP", "ARANGE", [&](double v) { s.m_ARANGE.SetValue(static_cast<int>(v)); }, -1, 30,
         "ARANGE must be above 0"},
        {"", "PDSMALL", [&](double v) { s.m_PDSMALL.SetValue(v); }, -1, 1e30, "PDSMALL must be at least 0"},
        {"", "MAXSTEPM", [&](double v) { s.m_MAXSTEPM.SetValue(static_cast<int>(v)); }, -1, 0,
         "MAXSTEPM must be 0 or 1"},
        {"", "MAXPASS2", [&](double v) { s.m_MAXPASS2.SetValue(static_cast<int>(v)); }, -1, 10,
         "MAXPASS2 must be a whole"},
        // Just beyond the ends.
        {"", "DAMP", [&](double v) { s.m_DAMP.SetValue(v); }, 1.000001, 1, "DAMP must be above 0"},
        {"", "DAMP", [&](double v) { s.m_DAMP.SetValue(v); }, 0, 1, "DAMP must be above 0"},
        {"SETUP", "ADSMALL", [&](double v) { s.m_ADSMALL.SetValue(v); }, 1, 0, "ADSMALL must be at least 0"},
        {"SETUP", "ARANGE", [&](double v) { s.m_ARANGE.SetValue(static_cast<int>(v)); }, 601, 30,
         "ARANGE must be above 0"},
        {"SETUP", "WLARGE", [&](double v) { s.m_WLARGE.SetValue(v); }, 1.001e30, 1e30, "WLARGE must be above 0"},
        {"", "PDSMALL", [&](double v) { s.m_PDSMALL.SetValue(v); }, 1.001e30, 1e30, "PDSMALL must be at least 0"},
        {"", "MAXSTEPM", [&](double v) { s.m_MAXSTEPM.SetValue(static_cast<int>(v)); }, 2, 0, "MAXSTEPM must be 0"},
        {"", "MAXPASS2", [&](double v) { s.m_MAXPASS2.SetValue(static_cast<int>(v)); }, 1000001, 10,
         "MAXPASS2 must be a whole"},
        {"", "MAXPASS", [&](double v) { s.m_MAXPASS.SetValue(static_cast<int>(v)); }, 2147483647, 10,
         "MAXPASS must be a whole number from 1 to 1000000"},
        {"", "MAXPASS", [&](double v) { s.m_MAXPASS.SetValue(static_cast<int>(v)); }, 0, 10, "MAXPASS must be a whole"},
        {"", "MAXPASS1", [&](double v) { s.m_MAXPASS1.SetValue(static_cast<int>(v)); }, 1000001, 10,
         "MAXPASS1 must be a whole"},
        {"", "MAXIPASS", [&](double v) { s.m_MAXIPASS.SetValue(static_cast<int>(v)); }, 0, 10,
         "MAXIPASS must be a whole"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.said);
        c.set(c.value);
        ClearEngineMessages();
        EXPECT_NE(Generate().result, 0) << MessageText();
        EXPECT_TRUE(HasMessage(c.table, c.name, "", c.said)) << MessageText();
        c.set(c.fallback);
    }
    // The ends themselves are taken.
    const struct
    {
        const char* name;
        std::function<void(double)> set;
        double value, fallback;
    } ends[] = {
        {"DAMP", [&](double v) { s.m_DAMP.SetValue(v); }, 1, 1},
        {"DAMP", [&](double v) { s.m_DAMP.SetValue(v); }, 1e-9, 1},
        {"ADSMALL", [&](double v) { s.m_ADSMALL.SetValue(v); }, 0.999999, 0},
        {"ARANGE", [&](double v) { s.m_ARANGE.SetValue(static_cast<int>(v)); }, 600, 30},
        {"WLARGE", [&](double v) { s.m_WLARGE.SetValue(v); }, 1e30, 1e30},
        {"PDSMALL", [&](double v) { s.m_PDSMALL.SetValue(v); }, 0, 1e30},
        {"MAXSTEPM", [&](double v) { s.m_MAXSTEPM.SetValue(static_cast<int>(v)); }, 1, 0},
        {"MAXPASS", [&](double v) { s.m_MAXPASS.SetValue(static_cast<int>(v)); }, 1000000, 10},
        {"MAXPASS", [&](double v) { s.m_MAXPASS.SetValue(static_cast<int>(v)); }, 1, 10},
        {"MAXPASS2", [&](double v) { s.m_MAXPASS2.SetValue(static_cast<int>(v)); }, 1000000, 10},
    };
    for (const auto& e : ends)
    {
        SCOPED_TRACE(e.name);
        e.set(e.value);
        ClearEngineMessages();
        EXPECT_EQ(Generate().result, 0) << MessageText();
        e.set(e.fallback);
    }
    ClearEngineMessages();
    EXPECT_EQ(Generate().result, 0) << MessageText();
}

// SETUP's input-data warnings over the generated matrix: a coefficient below
// WSMALL or above WLARGE in absolute value is named by its row and column, a
// span of more than ARANGE orders of magnitude by its ends; the matrix is
// the same whatever they say.
TEST_F(TableKeywords, MatrixValuesBeyondWsmallWlargeAndArangeAreNamed)
{
    // Shows the input: WSMALL, WLARGE, ARANGE
    ASSERT_TRUE(OpenModel("standard"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::string matrix = Read("MPSPROB.MPS");
    CMpsFile mps;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("MPSPROB.MPS").c_str(), mps, error)) << error.GetString();
    double least = 0, most = 0;
    std::string leastAt, mostAt; // row and column
    for (int j = 0; j < mps.m_Cols.GetSize(); ++j)
        for (int i = 0; i < mps.m_Cols[j]->m_Values.GetSize(); ++i)
        {
            const double a = std::fabs(mps.m_Cols[j]->m_Values[i]->m_dValue);
            const std::string at = std::string(mps.m_Cols[j]->m_Values[i]->m_strName.GetString()) + "/" +
                                   mps.m_Cols[j]->m_strName.GetString();
            if (a > 0 && (leastAt.empty() || a < least))
                least = a, leastAt = at;
            if (a > 0 && (mostAt.empty() || a > most))
                most = a, mostAt = at;
        }
    ASSERT_GT(most / least, 100.0);
    const auto named = [&](const char* words, const std::string& at)
    {
        for (const Message& m : EngineMessages())
            if (m.text.find(words) != std::string::npos && (at.empty() || m.row + "/" + m.column == at))
                return true;
        return false;
    };
    struct Variant
    {
        const char* what;
        double wsmall, wlarge;
        int arange;
        const char* words; // nullptr: nothing said
        std::string at;
    };
    // ARANGE is a whole number of orders of magnitude.
    const int span = static_cast<int>(std::floor(std::log10(most / least)));
    const Variant variants[] = {
        {"defaults", 0, 1e30, 30, nullptr, ""},
        {"WSMALL above the smallest coefficient", least * 1.01, 1e30, 30, "smaller in absolute value than WSMALL",
         leastAt},
        {"WLARGE below the largest coefficient", 0, most * 0.99, 30, "larger in absolute value than WLARGE", mostAt},
        {"ARANGE below the span", 0, 1e30, span, "orders of magnitude", ""},
        {"ARANGE above the span", 0, 1e30, span + 1, nullptr, ""},
    };
    CModelSettingValues& s = theApp.m_model->m_settings;
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.what);
        s.m_WSMALL.SetValue(v.wsmall);
        s.m_WLARGE.SetValue(v.wlarge);
        s.m_ARANGE.SetValue(v.arange);
        ClearEngineMessages();
        ASSERT_EQ(Generate().result, 0) << MessageText();
        if (v.words != nullptr)
        {
            EXPECT_TRUE(named(v.words, v.at)) << MessageText();
        }
        else
        {
            for (const char* words : {"WSMALL", "WLARGE", "ARANGE"})
                EXPECT_FALSE(named(words, "")) << MessageText();
        }
        EXPECT_EQ(Read("MPSPROB.MPS").substr(200), matrix.substr(200)); // past the stamp of the heading
    }
    s.m_WSMALL.SetValue(0.0);
    s.m_WLARGE.SetValue(1e30);
    s.m_ARANGE.SetValue(30);
}

// An entry out of scale is named with the cell it was made from, and only
// with a cell tied to it: a crude cost of 1e25 (an objective coefficient of
// -1e25) by its BUY cell, not by a sales price as large, which names its own
// entry, nor by a mistyped column of the same row that is not read; a maximum
// purchase of 5e13 by its MAX cell. The generation leaves them for a failed
// solve to name; a matrix in scale again leaves no such file.
TEST_F(TableKeywords, AnEntryOutOfScaleNamesTheCellItWasMadeFrom)
{
    ASSERT_TRUE(OpenModel("standard"));
    SetCurrentCase(2, {{"BUY", "ANS", "COST", 1e25},
                       {"BUY", "ANS", "MAX", 5e13},
                       {"SELL", "RGS", "PRICE", 1e25},
                       {"BUY", "ANS", "COSTS", 1e25}});
    ASSERT_EQ(Generate().result, 0) << MessageText();
    // Each line without its value (the table's single precision widened).
    std::set<std::string> entries;
    std::istringstream in(Read("scalesrc.lim"));
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t value = line.find('\t', line.find('\t', line.find('\t') + 1) + 1);
        entries.insert(line.substr(0, value) + line.substr(line.find('\t', value + 1)));
    }
    const std::set<std::string> expected = {
        "A\tOBJFN\tPURCANS\t1e+25 (table BUY, row ANS, column COST)",
        "A\tOBJFN\tSELLRGS\t1e+25 (table SELL, row RGS, column PRICE)",
        "U\t\tPURCANS\t5e+13 (table BUY, row ANS, column MAX)",
    };
    EXPECT_EQ(entries, expected);
    ClearCurrentCase();
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_FALSE(std::filesystem::exists(File("scalesrc.lim")));
}
// The periodic refinery with a MIP table (its crude purchase an integer
// column of at most 1000 in every period): a period's own LI, UI, LBD or
// UBD column bounds that period's column alone.
TEST_F(TableKeywords, APeriodsMipColumnBoundsThatPeriodAlone)
{
    m_model = "periodic";
    ASSERT_TRUE(std::filesystem::create_directories(Folder()));
    for (const auto& e : std::filesystem::directory_iterator(testsupport::TestDataFile("engine/models/periodic")))
        std::filesystem::copy(e.path(), Folder() / e.path().filename());
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Tables.xlsx").string().c_str())));
        const int sheet = book.AddSheet("MIP");
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(book.SetText(sheet, 0, 0, "ROWNAMES") && book.SetText(sheet, 0, 1, "TEXT") &&
                    book.SetText(sheet, 0, 2, "UI") && book.SetText(sheet, 1, 0, "PURCANS") &&
                    book.SetText(sheet, 1, 1, "Crude in whole units") && book.SetNumber(sheet, 1, 2, 1000));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    std::string qorx = Read("QuorModel.qorx");
    const std::size_t at = qorx.find("  <Tables>\n");
    ASSERT_NE(at, std::string::npos);
    qorx.insert(at + 11, "    <Table>\n      <Name>MIP</Name>\n      <File>Tables.xlsx[MIP]</File>\n      "
                         "<Enabled>1</Enabled>\n      <TableType>5</TableType>\n    </Table>\n");
    std::ofstream(Folder() / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << qorx;
    ASSERT_TRUE(LoadCopiedModel() && UsePeriodicEdition());
    // Period 2 buys 42.1 of crude at the optimum.
    ASSERT_NO_FATAL_FAILURE(Expect({
        {"UI of period 2", {{"MIP", "PURCANS", "UI2", 40}}, Optimum::Lower, nullptr, nullptr, nullptr},
        {"UI of period 2 above its purchase",
         {{"MIP", "PURCANS", "UI2", 50}},
         Optimum::Same,
         nullptr,
         nullptr,
         nullptr},
    }));
}

namespace
{

// Every item of a matrix file by name: the bounds and kind of each column,
// the type, right-hand side and range of each row, each coefficient; with
// the name the item belongs to, whose last character is the period's code
// (a coefficient's row, or its column when the row has no period).
struct MatrixItem
{
    std::string owner;
    double value;
};

std::map<std::string, MatrixItem> MatrixItems(const std::string& path)
{
    lp::MpsModel m;
    std::string error;
    std::map<std::string, MatrixItem> items;
    if (!lp::MpsReader(lp::MpsReadOptions()).Read(path, m, error))
        return items;
    for (int i = 0; i < m.NumRows(); ++i)
    {
        const std::string& row = m.rowNames[static_cast<std::size_t>(i)];
        items["type " + row] = {row, static_cast<double>(m.rowTypes[static_cast<std::size_t>(i)])};
        items["rhs " + row] = {row, m.rhs[static_cast<std::size_t>(i)]};
        items["range " + row] = {row, m.range[static_cast<std::size_t>(i)]};
    }
    for (int j = 0; j < m.NumCols(); ++j)
    {
        const auto c = static_cast<std::size_t>(j);
        const std::string& column = m.colNames[c];
        items["lower " + column] = {column, m.colLower[c]};
        items["upper " + column] = {column, m.colUpper[c]};
        items["kind " + column] = {column, static_cast<double>(m.colType[c])};
        for (int k = m.colStart[c]; k < m.colStart[c + 1]; ++k)
        {
            const std::string& row = m.rowNames[static_cast<std::size_t>(m.rowIndex[static_cast<std::size_t>(k)])];
            const bool periodRow = !row.empty() && row.back() >= '1' && row.back() <= '3';
            items["entry " + row + " " + column] = {periodRow ? row : column, m.value[static_cast<std::size_t>(k)]};
        }
    }
    return items;
}

} // namespace

// Every period column of every table a periodic model reads per period
// (table, row, column, period): the matrix items of that period are those
// the plain column gives with the same value, and the other periods' items
// are the base's; some item of the period differs from the base's. A
// stock's period is tied to the next and the one before (its closing stock
// opens the next): its items differ from the base's and the periods before
// are the base's.
TEST_F(TableKeywords, EachPeriodColumnOfThePeriodicTablesHoldsInItsPeriodAlone)
{
    m_model = "periodic";
    ASSERT_TRUE(std::filesystem::create_directories(Folder()));
    for (const auto& e : std::filesystem::directory_iterator(testsupport::TestDataFile("engine/models/periodic")))
        std::filesystem::copy(e.path(), Folder() / e.path().filename());
    // The tables the periodic refinery lacks: power sold, an octane process
    // limit of the reformer, the reformer on or off (at most 1 by BOUNDS)
    // and the gasoline sold semi-continuous (MIP), a row of ROWS of its own
    // (G), the gasoline's pump (BLNCAP).
    struct Cell
    {
        int row, column;
        const char* text;
        double number;
    };
    const std::vector<std::pair<const char*, std::vector<Cell>>> added = {
        {"UTILSEL", {{1, 0, "POW", 0}}},
        {"PROCLIM", {{1, 0, "ZRONRFM", 0}}},
        {"MIP",
         {{0, 2, "LBD", 0},
          {0, 3, "UBD", 0},
          {1, 0, "PURCANS", 0},
          {2, 0, "SRFMHNA", 0},
          {3, 0, "SELLGSL", 0},
          {3, 2, nullptr, 1},
          {3, 3, nullptr, 100}}},
        {"BOUNDS", {{0, 2, "MAX", 0}, {1, 0, "SCDUANS", 0}, {2, 0, "SRFMHNA", 0}, {2, 2, nullptr, 1}}},
        {"ROWS", {{0, 2, "SCDUANS", 0}, {1, 0, "CCAPCDU", 0}, {2, 0, "GCDUMIN", 0}, {2, 2, nullptr, 1}}},
        {"BLNCAP", {{0, 2, "MAX", 0}, {1, 0, "GSL", 0}, {1, 2, nullptr, 1000}}}};
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Tables.xlsx").string().c_str())));
        for (const auto& [name, cells] : added)
        {
            const int sheet = book.AddSheet(name);
            ASSERT_GE(sheet, 0);
            ASSERT_TRUE(book.SetText(sheet, 0, 0, "ROWNAMES") && book.SetText(sheet, 0, 1, "TEXT"));
            for (const Cell& cell : cells)
                ASSERT_TRUE(cell.text != nullptr ? book.SetText(sheet, cell.row, cell.column, cell.text)
                                                 : book.SetNumber(sheet, cell.row, cell.column, cell.number));
        }
        const int srfm = book.FindSheet("SRFM");
        ASSERT_TRUE(book.SetText(srfm, 6, 0, "ZRONRFM") && book.SetNumber(srfm, 6, 2, 98));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    std::string qorx = Read("QuorModel.qorx");
    const std::size_t at = qorx.find("  <Tables>\n");
    ASSERT_NE(at, std::string::npos);
    for (const auto& [name, cells] : added)
        qorx.insert(at + 11, std::string("    <Table>\n      <Name>") + name + "</Name>\n      <File>Tables.xlsx[" +
                                 name +
                                 "]</File>\n      <Enabled>1</Enabled>\n      <TableType>5</TableType>\n    "
                                 "</Table>\n");
    std::ofstream(Folder() / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << qorx;
    ASSERT_TRUE(LoadCopiedModel() && UsePeriodicEdition());

    struct Case
    {
        const char* table;
        const char* row;
        const char* column; // the plain column
        char period;        // one the table gives no own column of already
        double value;
    };
    const std::vector<Case> cases = {
        {"BUY", "ANS", "COST", '1', 45},         {"BUY", "ANS", "MIN", '2', 5},
        {"BUY", "ANS", "MAX", '2', 70},          {"BUY", "ANS", "FIX", '1', 60},
        {"SELL", "GSL", "PRICE", '3', 99},       {"SELL", "DSL", "MIN", '2', 4},
        {"SELL", "DSL", "MAX", '3', 30},         {"SELL", "FOL", "FIX", '1', 6},
        {"UTILBUY", "POW", "COST", '2', 0.07},   {"UTILBUY", "POW", "MIN", '2', 1},
        {"UTILBUY", "POW", "MAX", '3', 50},      {"UTILBUY", "POW", "FIX", '1', 9},
        {"UTILSEL", "POW", "PRICE", '2', 0.02},  {"UTILSEL", "POW", "MIN", '1', 1},
        {"UTILSEL", "POW", "MAX", '3', 5},       {"UTILSEL", "POW", "FIX", '2', 2},
        {"CAPS", "CCDU", "MIN", '3', 10},        {"CAPS", "CCDU", "MAX", '3', 70},
        {"CAPS", "CRFM", "FIX", '2', 12},        {"PINV", "DSL", "MIN", '2', 60},
        {"PINV", "DSL", "MAX", '2', 350},        {"PINV", "ANS", "FIX", '2', 40},
        {"PINV", "DSL", "TARG", '2', 130},       {"PINV", "DSL", "PCOST", '2', 7},
        {"PINV", "DSL", "HCOST", '2', 0.4},      {"PROCLIM", "ZRONRFM", "MIN", '2', 5},
        {"PROCLIM", "ZRONRFM", "MAX", '2', 900}, {"PROCLIM", "ZRONRFM", "FIX", '3', 800},
        {"MIP", "PURCANS", "LI", '2', 10},       {"MIP", "PURCANS", "UI", '2', 40},
        {"MIP", "SELLGSL", "LBD", '3', 5},       {"MIP", "SELLGSL", "UBD", '1', 60},
        {"MIP", "SRFMHNA", "BV", '2', 1},        {"BOUNDS", "SCDUANS", "MIN", '2', 3},
        {"BOUNDS", "SCDUANS", "MAX", '1', 75},   {"BOUNDS", "SCDUANS", "FIX", '3', 50},
        {"BOUNDS", "SCDUANS", "FREE", '2', 1},   {"ROWS", "CCAPCDU", "RHS", '2', -5},
        {"ROWS", "CCAPCDU", "MIN", '3', 1},      {"ROWS", "GCDUMIN", "MAX", '1', 1},
        {"ROWS", "CCAPCDU", "FIX", '2', 1},      {"ROWS", "GCDUMIN", "FREE", '3', 1},
        {"BLNCAP", "GSL", "MIN", '2', 5},        {"BLNCAP", "GSL", "MAX", '3', 40},
        {"BLNCAP", "GSL", "FIX", '1', 30},       {"BLNCAP", "GSL", "COST", '2', 1.5},
    };
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::map<std::string, MatrixItem> base = MatrixItems(File("MPSPROB.MPS"));
    ASSERT_FALSE(base.empty());
    const auto generated = [&](const std::vector<CaseCell>& cells)
    {
        ClearEngineMessages();
        SetCurrentCase(2, cells);
        const EngineCallResult r = Generate();
        EXPECT_EQ(r.result, 0) << MessageText();
        ClearCurrentCase();
        return MatrixItems(File("MPSPROB.MPS"));
    };
    for (const Case& c : cases)
    {
        const std::string periodColumn = std::string(c.column) + c.period;
        SCOPED_TRACE(std::string(c.table) + " " + c.row + " " + periodColumn);
        const std::map<std::string, MatrixItem> own = generated({{c.table, c.row, periodColumn.c_str(), c.value}});
        for (const Message& m : EngineMessages())
            EXPECT_TRUE(m.text.find("its values are not read") == std::string::npos) << m.text;
        const std::map<std::string, MatrixItem> plain = generated({{c.table, c.row, c.column, c.value}});
        bool differs = false;
        std::set<std::string> names;
        for (const auto* items : {&own, &plain, &base})
            for (const auto& [name, item] : *items)
                names.insert(name);
        for (const std::string& name : names)
        {
            const auto find = [&](const std::map<std::string, MatrixItem>& items)
            {
                const auto it = items.find(name);
                return it == items.end() ? std::optional<double>() : std::optional<double>(it->second.value);
            };
            const auto item = own.count(name) ? own.at(name) : (plain.count(name) ? plain.at(name) : base.at(name));
            const bool inPeriod = !item.owner.empty() && item.owner.back() == c.period;
            const bool stock = std::string(c.table) == "PINV";
            if (!stock || (!inPeriod && !item.owner.empty() && item.owner.back() < c.period))
            {
                EXPECT_EQ(find(own), inPeriod ? find(plain) : find(base)) << name;
            }
            differs = differs || (inPeriod && find(own) != find(base));
        }
        EXPECT_TRUE(differs) << "the period's column changes nothing";
    }
    // The blenders' table names every other column: a made-up one in a
    // pump's row, a misspelt limit; the schedule's SXMIN columns are its own.
    struct Named
    {
        const char* column;
        const char* row; // the message's
        const char* words;
    };
    for (const Named& n : {Named{"FOO", "GSL", "is not read in a pump's row"},
                           Named{"MAXIMUM", "", "is not used by this engine"}, Named{"SXMIN2", "", nullptr}})
    {
        SCOPED_TRACE(n.column);
        generated({{"BLNCAP", "GSL", n.column, 1}});
        if (n.words != nullptr)
        {
            EXPECT_TRUE(HasMessage("BLNCAP", n.row, n.column, n.words)) << MessageText();
        }
        for (const Message& m : EngineMessages())
            EXPECT_TRUE(m.text.find("its values are not read") == std::string::npos || n.words != nullptr) << m.text;
    }
}

// A start estimate of a quality the model does not have is named.
TEST_F(TableKeywords, AStartEstimateOfNoQualityIsNamed)
{
    ASSERT_TRUE(OpenExampleModel("Pooling"));
    ASSERT_NO_FATAL_FAILURE(Expect({
        {"PGUESS of a quality", {{"PGUESS", "POL", "SUL", 2.4}}, Optimum::Any, nullptr, nullptr, nullptr},
        {"PGUESS of no quality",
         {{"PGUESS", "POL", "SULF", 2.4}},
         Optimum::Same,
         "PGUESS",
         "SULF",
         "names no quality of the model"},
    }));
}

// A distribution share is a part of its pool: one below 0 or above 1 fails
// the generation, named by table, row and column; 0 and 1 are shares.
TEST_F(TableKeywords, ADistributionShareOutsideZeroToOneIsRefused)
{
    ASSERT_TRUE(OpenExampleModel("Pooling"));
    const std::pair<double, bool> shares[] = {{-5, true}, {1.5, true}, {0, false}, {1, false}};
    for (const auto& [share, refused] : shares)
    {
        SCOPED_TRACE(share);
        ClearEngineMessages();
        SetCurrentCase(2, {{"PDIST", "GS1", "POL", share}});
        EXPECT_EQ(Generate().result != 0, refused) << MessageText();
        EXPECT_EQ(HasMessage("PDIST", "GS1", "POL", "the distribution share lies outside 0 to 1"), refused)
            << MessageText();
        ClearCurrentCase();
    }
}

// Cells that set nothing are named by table, row and column: a bonus of no
// quality or of a quality the blend has no specification of, a recipe
// column of no blend, a target penalty of a component without a target, a
// distribution of no pool or no destination (without periods and with
// them), a start estimate of no quality in a periodic model, a submodel
// column the submodel list does not have, a cut type no rule uses, a type
// column of no crude unit, a vacuum utility of a unit without vacuum cuts.
TEST_F(TableKeywords, CellsThatSetNothingAreNamed)
{
    struct Case
    {
        const char* model; // an example, or a model of tests/data/engine/models when periodic
        bool periodic;
        CaseCell cell;
        const char *row, *words; // the message's row (the cell's column is its column when named)
        bool columnNamed;
    };
    // Grouped by model, the periodic ones last (the periodic edition stays).
    const std::vector<Case> cases = {
        {"standard", false, {"SUBMODS", "SRFM", "FOO", 1}, "", "is not a column of this table", true},
        {"Blending", false, {"PBONUS", "NC4PGS", "FOO", 1}, "NC4PGS", "names no quality of the model", true},
        {"Blending",
         false,
         {"PBONUS", "NC4PGS", "SUL", 1},
         "NC4PGS",
         "the blend has no specification of the quality",
         true},
        {"Blending", false, {"BLNMIX", "LN", "XYZ", 1}, "", "names no blend of table BLENDS", true},
        {"Blending", false, {"BLNTARG", "LN", "UGSL", 5}, "LN", "the component has no target in the blend", true},
        {"Crude", false, {"CRDCUTS", "LNA", "TYPE", 9}, "LNA", "the cut type is none of 1, 2, 3 and 4", true},
        {"Crude", false, {"CRDCUTS", "LNA", "TYPE", 1.5}, "LNA", "the cut type is none of 1, 2, 3 and 4", true},
        {"Crude", false, {"CRDCUTS", "LNA", "TYPECDX", 2}, "", "is TYPE and no crude unit of CRDDISTL", true},
        {"Crude", false, {"CRDDISTL", "VACSTM", "CDU", 0.1}, "VACSTM", "the crude unit has no vacuum cut", true},
        {"Pooling", false, {"PDIST", "GS1", "PXL", 0.9}, "", "names no pool of the model", true},
        {"Pooling", false, {"PDIST", "GSX", "POL", 0.9}, "GSX", "names no destination of a pool", false},
        {"periodic-pool", true, {"PDIST", "GSX", "POL", 0.9}, "GSX", "names no destination of a pool", false},
        {"periodic-pool", true, {"PGUESS", "POL", "QQQ", 60}, "", "names no quality of the model", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.model) + " " + c.cell.table + " " + c.cell.row + " " + c.cell.column);
        if (m_model != c.model)
        {
            ASSERT_TRUE(c.periodic
                            ? OpenModel(c.model) && UsePeriodicEdition()
                            : (std::string(c.model) == "standard" ? OpenModel(c.model) : OpenExampleModel(c.model)));
        }
        ClearEngineMessages();
        ASSERT_EQ(Generate().result, 0) << MessageText();
        ASSERT_FALSE(HasMessage(c.cell.table, c.row, c.columnNamed ? c.cell.column : "", c.words)) << MessageText();
        ClearEngineMessages();
        SetCurrentCase(2, {c.cell});
        ASSERT_EQ(Generate().result, 0) << MessageText();
        EXPECT_TRUE(HasMessage(c.cell.table, c.row, c.columnNamed ? c.cell.column : "", c.words)) << MessageText();
        ClearCurrentCase();
    }
}

// PCALCB's offsets add to the calculations of PCALC: an offset of a row and
// quality PCALC gives no factor for adds nothing, and is named; the offset
// of a calculation PCALC makes is read, and nothing is said.
TEST_F(TableKeywords, AnOffsetWithoutItsCalculationIsNamed)
{
    ASSERT_TRUE(OpenModel("pool-pcalc"));
    struct Offset
    {
        CaseCell cell;
        bool named;
    };
    for (const Offset& o : {Offset{{"PCALCB", "DSLPOL", "RON", 1}, true}, Offset{{"PCALCB", "KERPOL", "SUL", 1}, true},
                            Offset{{"PCALCB", "DSLPOL", "SUL", 0.01}, false}})
    {
        SCOPED_TRACE(std::string(o.cell.row) + " " + o.cell.column);
        ClearEngineMessages();
        SetCurrentCase(2, {o.cell});
        ASSERT_EQ(Generate().result, 0) << MessageText();
        EXPECT_EQ(HasMessage("PCALCB", o.cell.row, o.cell.column, "the offset has no calculation of PCALC to add to"),
                  o.named)
            << MessageText();
        for (const Message& m : EngineMessages())
            EXPECT_TRUE(o.named || m.table != "PCALCB") << m.text;
        ClearCurrentCase();
    }
}

// The additive and interaction tables name their columns by what they act
// on: a quality of the model after SUS in ADDITIVE, a blend in ADDLEVS, a
// blend's component in INTERACT. A column naming none acts on nothing and
// is named; the fixtures' own columns are not.
TEST_F(TableKeywords, ABlendTableColumnNamingNothingOfTheModelIsNamed)
{
    struct Column
    {
        const char* model;
        CaseCell cell;
        const char* words;
    };
    const Column cases[] = {
        {"standard-blending-additive", {"ADDITIVE", "L0", "RVX", 1}, "names no quality of the model"},
        {"standard-blending-additive", {"ADDLEVS", "L1", "PGX", 1}, "names no blend of the model"},
        {"standard-blending-interact", {"INTERACT", "RONRFT", "LNX", 1}, "names no component of a blend"},
    };
    std::string open;
    for (const Column& c : cases)
    {
        SCOPED_TRACE(std::string(c.cell.table) + " " + c.cell.column);
        if (open != c.model)
        {
            ASSERT_TRUE(OpenModel(open = c.model));
        }
        ClearEngineMessages();
        ASSERT_EQ(Generate().result, 0) << MessageText();
        for (const Message& m : EngineMessages())
            EXPECT_NE(m.table, c.cell.table) << m.text;
        ClearEngineMessages();
        SetCurrentCase(2, {c.cell});
        ASSERT_EQ(Generate().result, 0) << MessageText();
        EXPECT_TRUE(HasMessage(c.cell.table, "", c.cell.column, c.words)) << MessageText();
        ClearCurrentCase();
    }
}
