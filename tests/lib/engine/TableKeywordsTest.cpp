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
#include "platform/workbook/XlsxEditor.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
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
    s.m_DAMP.SetValue(0.0);
    ClearEngineMessages();
    ASSERT_EQ(Generate().result, 0) << MessageText();
    EXPECT_TRUE(HasMessage("", "DAMP", "", "DAMP must be above 0")) << MessageText();
    s.m_WSMALL.SetValue(0.0);
    s.m_MSCALE.SetValue(1.0);
    s.m_DAMP.SetValue(1.0);
    s.m_SXPENLTY.SetValue(100.0);
}

// SETUP's input-data warnings over the generated matrix: a coefficient below
// WSMALL or above WLARGE in absolute value is named by its row and column, a
// span of more than ARANGE orders of magnitude by its ends; the matrix is
// the same whatever they say.
TEST_F(TableKeywords, MatrixValuesBeyondWsmallWlargeAndArangeAreNamed)
{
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
