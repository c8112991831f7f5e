// The problem store: NEXF in (sections in any order, continuation lines,
// damaged files), NEXF out and back to the same store, QVT files.
#include "lib/nlmodel/NEXFManager.h"
#include "lib/nlmodel/QVTCaseCollection.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QVT_Exception.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace
{

// Two nonlinear rows, every section, CRLF line ends, bounds out of order.
const char* const kNexf = "NAME      SMALL\r\n"
                          "BOUNDS\r\n"
                          " UP BND1      QSUL      3\r\n"
                          " LO BND1      QSUL      1\r\n"
                          " UP BND1      QSUL      2.5\r\n"
                          " SC BND1      S         4\r\n"
                          " UP BND1      S         9\r\n"
                          " BV BND1      Z\r\n"
                          " MI BND1      F\r\n"
                          "XLINEAR\r\n"
                          " N  OBJ       0.150000E+01  F\r\n"
                          " N  OBJ       -.250000E+01  S\r\n"
                          " N  OBJ       1             Z\r\n"
                          " E  BAL       1             F         QSUL\r\n"
                          " E  BAL       0             S\r\n"
                          " L  CAP       2             F\r\n"
                          " L  CAP       1             S         QSUL      Z\r\n"
                          "RHS\r\n"
                          "    RHS1      CAP       10\r\n"
                          "    RHS1      NOSUCH    10\r\n"
                          "    RHS1      NOSUCH    11\r\n"
                          "RANGES\r\n"
                          "    BND1      BAL       -2\r\n"
                          "SETS\r\n"
                          " CS F_CS      F\r\n"
                          " CS F_CS      S\r\n"
                          " DP QSUL_DP   QSUL\r\n"
                          "TEMPBOUNDS\r\n"
                          " LO BND2      F         0.001\r\n"
                          "INITIAL\r\n"
                          "              QSUL      2\r\n"
                          " SB           F         5\r\n"
                          "XOPTION\r\n"
                          "    MININFTR  NONE\r\n"
                          "ENDATA\r\n";

} // namespace

TEST(QVTMgr, ReadsEverySectionInAnyOrder)
{
    IQVTMgr store;
    std::vector<std::string> notes;
    store.SetLogSink([&](const std::string& t) { notes.push_back(t); });
    std::string error;
    ASSERT_TRUE(store.LoadNexfText(kNexf, "small.nexf", error)) << error;
    int vars = 0, eqs = 0, nz = 0;
    store.GetProblemSize(vars, eqs, nz);
    EXPECT_EQ(vars, 4);
    EXPECT_EQ(eqs, 3);
    EXPECT_EQ(nz, 7); // the explicit zero is kept

    const CQVTColumn& q = store.Columns()[store.FindColumn("QSUL")];
    EXPECT_EQ(q.m_dLower, 1);
    EXPECT_EQ(q.m_dUpper, 2.5); // the later UP wins
    EXPECT_TRUE(q.m_bQuality);
    EXPECT_TRUE(q.m_bDerived);
    EXPECT_EQ(q.m_dValue, 2);
    const CQVTColumn& s = store.Columns()[store.FindColumn("S")];
    EXPECT_EQ(s.m_cKind, 'S');
    EXPECT_EQ(s.m_dLower, 4);
    EXPECT_EQ(s.m_dUpper, 9);
    EXPECT_EQ(store.Columns()[store.FindColumn("Z")].m_cKind, 'B');
    const CQVTColumn& f = store.Columns()[store.FindColumn("F")];
    EXPECT_EQ(f.m_dLower, -kQvtInfinity);
    EXPECT_TRUE(f.m_bTempBound);
    EXPECT_EQ(f.m_dTempLower, 0.001);
    EXPECT_FALSE(f.m_bQuality);

    const CQVTRow& bal = store.Rows()[store.FindRow("BAL")];
    EXPECT_EQ(bal.GetType(), 'R');
    EXPECT_EQ(bal.GetLowerLimit(), -2); // an E row's negative range lies below
    EXPECT_EQ(bal.GetUpperLimit(), 0);
    EXPECT_EQ(store.Rows()[store.FindRow("CAP")].GetUpperLimit(), 10);
    EXPECT_EQ(store.ObjectiveRow(), 0);
    EXPECT_EQ(store.Terms()[1].m_dCoef, -2.5);
    const CQVTTerm& three = store.Terms().back();
    EXPECT_EQ(three.m_nFactor1, store.FindColumn("QSUL"));
    EXPECT_EQ(three.m_nFactor2, store.FindColumn("Z"));
    ASSERT_EQ(store.Sets().size(), 2u);
    EXPECT_EQ(store.Sets()[0].m_Members.size(), 2u);
    ASSERT_EQ(store.Options().size(), 1u);
    EXPECT_EQ(store.Options()[0].second, "NONE");
    // The unknown row's two entries give one note.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("NOSUCH"), std::string::npos);
}

TEST(QVTMgr, DamagedFilesNameFileAndLine)
{
    struct Case
    {
        std::string text;
        const char* expected;
    } cases[] = {
        {"XLINEAR\n N  OBJ  1  X\nCOLUMNS\n", "bad.nexf(3): unknown section \"COLUMNS\""},
        {"XLINEAR\n N  OBJ  one  X\n", "bad.nexf(2): \"one\" is not a number"},
        {"XLINEAR\n N  OBJ  1  X\nRHS\n RHS1 OBJ 1e\n", "bad.nexf(4): \"1e\" is not a number"},
        {"XLINEAR\n E  R  1  X\nNONLINEAR\n" + std::string(34, ' ') + "A  B\n",
         "bad.nexf(4): a continuation line without its nonlinearity line"},
        {"XLINEAR\n E  R  1  X\nNONLINEAR\n E  R  NLEQ:1  -1 A  B  C  \\\nRHS\n",
         "bad.nexf(5): a continuation line is missing"},
        {"XLINEAR\n E  R  1  X\nNONLINEAR\n E  R  NLEQ:1  -1 A\n",
         "bad.nexf(4): no nonlinearity factory for label \"NLEQ:1\""},
        {"XLINEAR\n E  R  1  X\nBOUNDS\n XX BND1 X 1\n", "bad.nexf(4): unknown bound type \"XX\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        IQVTMgr store;
        std::string error;
        EXPECT_FALSE(store.LoadNexfText(c.text, "bad.nexf", error));
        EXPECT_EQ(error, c.expected);
        EXPECT_TRUE(store.Columns().empty());
    }
}

namespace
{

class SquareFactory : public NonLinearityFactoryBase
{
    class Square : public NonLinearity
    {
    public:
        void Evaluate(const std::vector<double>& a) override { m_v = a[0] * a[0]; }
        double GetValue() const override { return m_v; }

    private:
        double m_v = 0;
    };

public:
    std::unique_ptr<NonLinearity> CreateByName(const std::string& label, const std::vector<std::string>&) override
    {
        return label.rfind("SQ", 0) == 0 ? std::make_unique<Square>() : nullptr;
    }
};

} // namespace

TEST(QVTMgr, NonLinearityLinesReachTheFactoryWithTheirContinuations)
{
    SquareFactory factory;
    IQVTMgr store;
    store.SetNonLinearityFactory(&factory);
    const std::string text = "XLINEAR\n N  OBJ  1  Y\nNONLINEAR\n"
                             " E  Y                 1 Y\n"
                             " E  Y                 SQ:1      -1 A                 B                 \\\n" +
                             std::string(34, ' ') + " C                 D\nENDATA\n";
    std::string error;
    ASSERT_TRUE(store.LoadNexfText(text, "nl.nexf", error)) << error;
    ASSERT_EQ(store.NonLinearities().size(), 1u);
    const CQVTNonLinearityTerm& t = store.NonLinearities()[0];
    EXPECT_EQ(t.m_strLabel, "SQ:1");
    EXPECT_EQ(t.m_nSign, -1);
    EXPECT_EQ(t.m_Args, (std::vector<std::string>{"A", "B", "C", "D"}));
    // The blank-label line is the row's own column.
    EXPECT_EQ(store.Terms().back().m_nColumn, store.FindColumn("Y"));
    EXPECT_EQ(store.Terms().back().m_nRow, store.FindRow("Y"));
    EXPECT_FALSE(store.LoadNexfText("NONLINEAR\n E  Y  XX:1  -1 A\n", "nl.nexf", error));
    EXPECT_EQ(error, "nl.nexf(2): unknown nonlinearity label \"XX:1\"");
}

TEST(QVTMgr, NexfOutAndBackGivesTheSameStore)
{
    for (const char* name : {"", "haverly1.nexf", "hs71.nexf"})
    {
        SCOPED_TRACE(name);
        IQVTMgr store;
        std::string error;
        if (*name)
            ASSERT_TRUE(store.LoadNexf((testsupport::TestDataDir() / "slp" / name).string(), error)) << error;
        else
            ASSERT_TRUE(store.LoadNexfText(kNexf, "small.nexf", error)) << error;
        store.Columns()[0].m_dValue = 1.0 / 3.0; // 17 digits keep every bit
        store.Columns()[0].m_bHasValue = true;
        testsupport::TempFolder folder("nlmodel");
        CNEXFManager writer;
        writer.SetOutputFile(folder / "out.nexf");
        writer.AttachProblem(&store);
        ASSERT_TRUE(writer.Write(error)) << error;
        writer.Release();
        IQVTMgr back;
        ASSERT_TRUE(back.LoadNexf(folder / "out.nexf", error)) << error;
        EXPECT_EQ(back.SerializeProblem(), store.SerializeProblem());
    }
}

TEST(QVTMgr, NamesANexfFileCannotCarryAreRefusedAndLeaveNoFile)
{
    // The reader splits lines on blanks: a name holding one would come back
    // as two fields. Each such store is refused naming the name, and the
    // file an earlier write left at the path is gone.
    struct Case
    {
        const char* name;
        std::function<void(IQVTMgr&)> damage;
        const char* expected;
    };
    const Case cases[] = {
        {"row with a blank", [](IQVTMgr& s) { s.Rows()[1].m_strName = "DEDO3 1R"; }, "row \"DEDO3 1R\""},
        {"column with a tab", [](IQVTMgr& s) { s.Columns()[0].m_strName = "F\t2"; }, "column \"F\t2\""},
        {"empty column", [](IQVTMgr& s) { s.Columns()[1].m_strName.clear(); }, "column \"\""},
        {"option value", [](IQVTMgr& s) { s.SetListOption("MININFTR", "NO NE"); }, "option \"MININFTR NO NE\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        IQVTMgr store;
        std::string error;
        ASSERT_TRUE(store.LoadNexfText(kNexf, "small.nexf", error)) << error;
        testsupport::TempFolder folder("nlmodel");
        CNEXFManager writer;
        writer.SetOutputFile(folder / "out.nexf");
        writer.AttachProblem(&store);
        ASSERT_TRUE(writer.Write(error)) << error;
        c.damage(store);
        EXPECT_FALSE(writer.Write(error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.nexf"));
    }
    // An option without a value reads back as it is.
    IQVTMgr store;
    std::string error;
    ASSERT_TRUE(store.LoadNexfText(kNexf, "small.nexf", error)) << error;
    store.SetListOption("MININFTR", "");
    testsupport::TempFolder folder("nlmodel");
    CNEXFManager writer;
    writer.SetOutputFile(folder / "out.nexf");
    writer.AttachProblem(&store);
    ASSERT_TRUE(writer.Write(error)) << error;
    IQVTMgr back;
    ASSERT_TRUE(back.LoadNexf(folder / "out.nexf", error)) << error;
    EXPECT_EQ(back.SerializeProblem(), store.SerializeProblem());
}

TEST(QVTMgr, QvtFilesRestoreBitExactAndRefuseDamage)
{
    IQVTMgr store;
    std::string error;
    ASSERT_TRUE(store.LoadNexfText(kNexf, "small.nexf", error)) << error;
    store.Columns()[1].m_dSampleUpper = 0.1;
    testsupport::TempFolder folder("nlmodel");
    const std::string path = folder / "nexf.qvt";
    ASSERT_TRUE(store.SaveProblem(path, error)) << error;
    IQVTMgr back;
    back.RestoreProblem(path);
    EXPECT_EQ(back.SerializeProblem(), store.SerializeProblem());
    const std::string again = folder / "again.qvt";
    ASSERT_TRUE(back.SaveProblem(again, error));
    std::ifstream a(path, std::ios::binary), b(again, std::ios::binary);
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sa.str(), sb.str());

    const std::string bytes = sa.str();
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* section;
    } cases[] = {
        {"truncated", bytes.substr(0, 40), "COLS"},
        {"one bit flipped", bytes.substr(0, 60) + char(bytes[60] ^ 1) + bytes.substr(61), "CRC"},
        {"empty", std::string(), "HEAD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        IQVTMgr target;
        ASSERT_TRUE(target.LoadNexfText("XLINEAR\n N  OBJ  1  X\n", "keep.nexf", error));
        try
        {
            target.RestoreProblem(path);
            ADD_FAILURE() << "no exception";
        }
        catch (const QVT_Exception& e)
        {
            EXPECT_EQ(e.File(), path);
            EXPECT_EQ(e.Section(), c.section) << e.what();
        }
        EXPECT_EQ(target.Columns().size(), 1u); // the store is left as it was
    }
}

TEST(NLParameterList, TypedValuesUpdatesAndTheirFile)
{
    NLParameterList list;
    auto add = [&](const char* name, int block, auto set)
    {
        auto p = NLParameterList::CreateParameter(name, block);
        set(*p);
        p->m_strText = std::string("about ") + name;
        return list.AddParameter(std::move(p));
    };
    ASSERT_TRUE(add("ON", 0, [](NLParameter& p) { p.SetBool(true); }));
    ASSERT_TRUE(add("TRAYS", 0, [](NLParameter& p) { p.SetInteger(12); }));
    ASSERT_TRUE(add("EFF", 1, [](NLParameter& p) { p.SetDouble(0.1 + 0.2); }));
    ASSERT_TRUE(add("FEED", 1, [](NLParameter& p) { p.SetString("crude A"); }));
    EXPECT_FALSE(add("EFF", 1, [](NLParameter& p) { p.SetDouble(1); })) << "one parameter per block and name";
    int trays = 0;
    double eff = 0;
    EXPECT_TRUE(list.FindParameter(0, "TRAYS")->GetInteger(trays));
    EXPECT_EQ(trays, 12);
    EXPECT_FALSE(list.FindParameter(0, "TRAYS")->GetDouble(eff)) << "a value is read in its own type only";
    EXPECT_EQ(list.FindParameter(0, "EFF"), nullptr);

    // Updates: a new value is changed, the same value is not, an excluded
    // one is left alone, a new parameter is added.
    NLParameterList updates;
    auto u1 = NLParameterList::CreateParameter("TRAYS", 0);
    u1->SetInteger(14);
    auto u2 = NLParameterList::CreateParameter("ON", 0);
    u2->SetBool(true);
    auto u3 = NLParameterList::CreateParameter("FEED", 1);
    u3->SetString("crude B");
    u3->m_bExcluded = true;
    auto u4 = NLParameterList::CreateParameter("TEMP", 2);
    u4->SetDouble(350);
    for (auto* u : {&u1, &u2, &u3, &u4})
        updates.AddParameter(std::move(*u));
    IQVTMgr store;
    for (const auto& p : list.Parameters())
        store.GetParameterList().AddParameter(std::make_unique<NLParameter>(*p));
    EXPECT_EQ(store.ApplyParameterList(updates), 2);
    const NLParameterList& applied = store.GetParameterList();
    EXPECT_TRUE(applied.FindParameter(0, "TRAYS")->m_bChanged);
    EXPECT_FALSE(applied.FindParameter(0, "ON")->m_bChanged);
    std::string feed;
    applied.FindParameter(1, "FEED")->GetString(feed);
    EXPECT_EQ(feed, "crude A");
    ASSERT_NE(applied.FindParameter(2, "TEMP"), nullptr);

    // The file gives the list back bit for bit, and refuses damage.
    testsupport::TempFolder folder("nlparams");
    const std::string path = folder / "UpdExtModelParams.bin";
    std::string error;
    ASSERT_TRUE(applied.SaveToFile(path, error)) << error;
    NLParameterList back;
    back.RestoreFromFile(path);
    EXPECT_EQ(back.Serialize(), applied.Serialize());
    back.FindParameter(1, "EFF")->GetDouble(eff);
    EXPECT_EQ(eff, 0.1 + 0.2);
    const std::string bytes = applied.Serialize();
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() - 9), bytes.substr(0, 30) + char(bytes[30] ^ 4) + bytes.substr(31)})
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_THROW(back.RestoreFromFile(path), QVT_Exception);
        EXPECT_EQ(back.GetCount(), 5) << "a damaged file leaves the list as it was";
    }
}

TEST(QVTCaseCollection, CasesChangeTheProblemOneAtATimeAndComeFromTheirFile)
{
    IQVTMgr store;
    std::string error;
    ASSERT_TRUE(store.LoadNexfText("XLINEAR\n N  OBJ  1  X\n N  OBJ  2  Y\n L  CAP  1  X\n L  CAP  1  Y\n"
                                   "RHS\n    RHS1  CAP  10\nBOUNDS\n UP BND1  X  8\nENDATA\n",
                                   "small.nexf", error))
        << error;
    const std::string base = store.SerializeProblem();
    std::map<std::string, std::string> options;
    CQVTCaseCollection cases(store,
                             [&](const std::string& k, const std::string& v)
                             {
                                 options[k] = v;
                                 return 0;
                             });
    cases.SetBaseProblemName("Venk000000.qvt");
    cases.AddCase(3, {{4, "MAX", "X"}, {12, "CAP", "RHS"}, {3, "OBJ", "Y"}}, {{"MAXITERATIONS", "40"}});
    cases.AddCase(5, {{2, "FIX", "Y"}, {1, "NOROW", "RHS"}});
    testsupport::TempFolder folder("qvz");
    const std::string path = folder / "Venk000000.qvz";
    ASSERT_TRUE(cases.WriteXLMFile(path, error)) << error;

    CQVTCaseCollection read(store,
                            [&](const std::string& k, const std::string& v)
                            {
                                options[k] = v;
                                return 0;
                            });
    ASSERT_TRUE(read.RestoreXLMFile(path, error)) << error;
    EXPECT_EQ(read.GetBaseProblemName(), "Venk000000.qvt");
    std::ostringstream log;
    const auto col = [&](const char* n) { return store.Columns()[static_cast<std::size_t>(store.FindColumn(n))]; };
    EXPECT_EQ(read.ApplyCaseNumber(3, log), 3);
    EXPECT_EQ(col("X").m_dUpper, 4);
    EXPECT_EQ(store.Rows()[static_cast<std::size_t>(store.FindRow("CAP"))].m_dRhs, 12);
    EXPECT_EQ(read.ApplyCaseNumberSettings(3), 1);
    EXPECT_EQ(options["MAXITERATIONS"], "40");
    // The next case starts from the base problem.
    EXPECT_EQ(read.ApplyCaseNumber(5, log), 2);
    EXPECT_EQ(col("X").m_dUpper, 8);
    EXPECT_EQ(col("Y").m_dLower, 2);
    EXPECT_NE(log.str().find("  Failed to find row NOROW\n"), std::string::npos) << log.str();
    // A case the collection lacks: -1, and the base problem as it was.
    EXPECT_EQ(read.ApplyCaseNumber(9, log), -1);
    EXPECT_EQ(read.ApplyCaseNumberSettings(9), -1);
    EXPECT_EQ(store.SerializeProblem(), base);

    struct Damaged
    {
        const char* text;
        const char* where;
    } damaged[] = {
        {"QVT 1\n", "(1)"},
        {"QVZ 1\nBASE b.qvt\n               4            MAX      X\n", "(3)"},
        {"QVZ 1\nCASE 2\n*\n               4x           MAX      X\n", "(4)"},
        {"QVZ 1\nCASE two\n", "(2)"},
        {"QVZ 1\nCASE 2\nCASE 2\n", "(3)"},
        // Case numbers beyond an int are refused before any conversion.
        {"QVZ 1\nCASE 4294967296\n", "(2)"},
        {"QVZ 1\nCASE 1e300\n", "(2)"},
        {"QVZ 1\nCASE -1\n", "(2)"},
    };
    for (const Damaged& d : damaged)
    {
        SCOPED_TRACE(d.text);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << d.text;
        EXPECT_FALSE(read.RestoreXLMFile(path, error));
        EXPECT_NE(error.find(path + d.where), std::string::npos) << error;
        EXPECT_FALSE(read.HasCase(3));
    }
}
