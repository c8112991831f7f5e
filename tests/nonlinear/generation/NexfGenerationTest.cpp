// The nonlinear model of small matrices: a classic pool (two crudes into
// pool POL, its sulphur recursed, blend GS1 limited) written as MPS by the
// formats' writer, its tables served from memory as the table cache would.
// The NEXF file is read back by the system's NEXF reader and by fixed
// columns; the recursion terms must give back the linear matrix at the
// start point, less the recursion's error column.
#include "appcore/BlendCorrelations.h"
#include "appcore/QUOR32App.h"
#include "appcore/SimulationServers.h"
#include "formats/ModelType.h"
#include "formats/ModifyFile.h"
#include "formats/MpsFileIo.h"
#include "formats/NexfFile.h"
#include "formats/SolutionFile.h"
#include "formats/TransDatFile.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/Server.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/VenkEqn.h"
#include "nonlinear/generation/GlobalNexf.h"
#include "nonlinear/generation/NLPExport.h"
#include "nonlinear/generation/PoolTempMatrix.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxSheetWriter.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

struct Cell
{
    const char* row;
    const char* column;
    double value;
};

using TableCells = std::vector<Cell>;

// A table of the cache: rows and columns in the order first named.
void FillTable(CTableFilTable& t, const std::string& name, const TableCells& cells)
{
    t.Reset(name.c_str());
    std::vector<std::string> rows, cols;
    auto index = [](std::vector<std::string>& list, const std::string& n)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == n)
                return static_cast<int>(i);
        list.push_back(n);
        return static_cast<int>(list.size() - 1);
    };
    for (const Cell& c : cells)
    {
        index(rows, c.row);
        index(cols, c.column);
    }
    for (const std::string& r : rows)
    {
        t.m_arrRowNames.Add(CString(r.c_str()));
        t.m_arrRowTexts.Add(CString(r.c_str()));
    }
    for (const std::string& c : cols)
        t.m_arrColumnNames.Add(CString(c.c_str()));
    std::vector<float> values(rows.size() * cols.size(), 1e30f);
    for (const Cell& c : cells)
        values[index(rows, c.row) * cols.size() + index(cols, c.column)] = static_cast<float>(c.value);
    for (float v : values)
        t.m_arrValues.Add(v);
}

struct Coefficient
{
    const char* column;
    const char* row;
    double value;
};

// The classic pool as the engine writes it: RSULPOL holds -quality x feed and
// the guess 2.5 on the pool column SPOLPOL, and is also the error column; the
// blend's sulphur row XSULGS1 carries -2.5 (the guess) on BPOLGS1 and the
// error column's distribution -1.
struct PoolMatrix
{
    std::vector<std::pair<const char*, char>> rows = {
        {"OBJFN", 'N'},   {"VBALHSA", 'L'}, {"VBALLSB", 'L'}, {"VBALPOL", 'L'},
        {"RBALPOL", 'E'}, {"RSULPOL", 'E'}, {"EVBLGS1", 'E'}, {"XSULGS1", 'G'},
    };
    std::vector<Coefficient> coefficients = {
        {"PURCHSA", "OBJFN", -6},    {"PURCHSA", "VBALHSA", -1},   {"PURCLSB", "OBJFN", -16},
        {"PURCLSB", "VBALLSB", -1},  {"SPOLHSA", "VBALHSA", 1},    {"SPOLHSA", "VBALPOL", -1},
        {"SPOLHSA", "RBALPOL", -1},  {"SPOLHSA", "RSULPOL", -3},   {"SPOLLSB", "VBALLSB", 1},
        {"SPOLLSB", "VBALPOL", -1},  {"SPOLLSB", "RBALPOL", -1},   {"SPOLLSB", "RSULPOL", -1},
        {"SPOLPOL", "RBALPOL", 1},   {"SPOLPOL", "RSULPOL", 2.5},  {"BPOLGS1", "VBALPOL", 1},
        {"BPOLGS1", "EVBLGS1", 1},   {"BPOLGS1", "XSULGS1", -2.5}, {"BVBLGS1", "EVBLGS1", -1},
        {"BVBLGS1", "XSULGS1", 2.5}, {"BVBLGS1", "OBJFN", 9},      {"RSULPOL", "RSULPOL", 1},
        {"RSULPOL", "XSULGS1", -1},
    };
    std::vector<std::pair<const char*, double>> rhs = {{"RSULPOL", 0.0}};
    std::vector<std::tuple<int, const char*, double>> bounds = {{MPSBOUND_UP, "BVBLGS1", 100},
                                                                {MPSBOUND_FR, "RSULPOL", 0}};

    void Write(const std::string& path) const
    {
        CMpsFile m;
        for (const auto& [name, type] : rows)
            m.m_Rows.Add(new CMpsRow(name, type, m.m_Rows.GetSize()));
        for (const Coefficient& c : coefficients)
        {
            CMpsCol* col = nullptr;
            for (int i = 0; i < m.m_Cols.GetSize(); ++i)
                if (m.m_Cols[i]->m_strName == c.column)
                    col = m.m_Cols[i];
            if (col == nullptr)
            {
                col = new CMpsCol(c.column, m.m_Cols.GetSize());
                m.m_Cols.Add(col);
            }
            col->m_Values.Add(new CMpsRowVal(c.row, c.value, col->m_Values.GetSize()));
        }
        for (const auto& [row, value] : rhs)
            m.m_Rhs.Add(new CMpsRowVal(row, value, m.m_Rhs.GetSize()));
        for (const auto& [type, column, value] : bounds)
            m.m_Bounds.Add(new CMpsBound(column, value, type, m.m_Bounds.GetSize()));
        CString error;
        ASSERT_TRUE(WriteNexfAsMps(path.c_str(), m, error)) << error.GetString();
    }
};

class NexfGeneration : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        m_model.SetModelDirectory(m_folder.str().c_str());
        m_model.m_strModelName = "POOL";
        m_tables["PGUESS"] = TableCells{{"POL", "SUL", 2.5}};
        m_tables["RECRANGE"] = TableCells{{"MIN", "SUL", 1}, {"MAX", "SUL", 3}};
        m_tables["WSPECS"] = TableCells{{"BTU", "FACTOR", 1e30}}; // sulphur blends by volume
    }
    void TearDown() override { SetMessagePresenter(m_previous); }

    // Generates from the matrix; FALSE when the generation failed.
    BOOL Generate(const std::function<bool()>& stop = [] { return false; })
    {
        m_matrix.Write(m_folder / "mpsprob.mps");
        m_converter = std::make_unique<CNLPExport>(&m_model);
        m_converter->SetTableReader(
            [this](const CString& name, CTableFilTable& table, BOOL)
            {
                const auto it = m_tables.find(name.str());
                if (it == m_tables.end())
                    return FALSE;
                FillTable(table, it->first, it->second);
                return TRUE;
            });
        m_converter->SetModelTableReader(
            [this](const CString& name, CNLPExport::ModelTable& table)
            {
                const auto it = m_modelTables.find(name.str());
                if (it == m_modelTables.end())
                    return FALSE;
                table = it->second;
                return TRUE;
            });
        m_converter->SetTagSource([](std::vector<std::string>&, std::vector<std::string>&) { return TRUE; });
        m_converter->m_strMpsFile = (m_folder / "mpsprob.mps").c_str();
        m_converter->m_strNexfFile = NexfPath().c_str();
        m_converter->m_strLogFile = (m_folder / "nexf-log.txt").c_str();
        m_converter->m_volumeBasis = m_volumeBasis ? TRUE : FALSE;
        m_converter->m_bAutoVolumeWeight = m_model.m_settings.m_AutoVolumeWeightOn.GetValue() != 0;
        m_converter->m_bFastCase = m_fastCase;
        m_converter->m_strLocalModel = m_localModel.c_str();
        m_converter->m_pTransfers = &m_transfers;
        m_converter->m_pProcessLimits = m_processLimits;
        m_converter->m_pPlantSpecs = m_plantSpecs;
        m_converter->m_pCorrelations = m_correlations;
        m_converter->m_pServers = m_servers;
        m_converter->m_pExternalModels = m_engine;
        m_converter->m_bExternalModels = m_engine != nullptr;
        m_converter->m_bInitialize = m_initialize;
        m_converter->m_bDiscrete = true;
        if (!m_periods.empty())
        {
            m_converter->m_nModelType = MODELTYPE_PERIODIC;
            m_converter->m_periodNames = m_periods;
        }
        CNLPFile file;
        return m_converter->Generate(file, stop);
    }
    std::string NexfPath() const { return m_folder / "nexf.mps"; }
    // The system's NEXF reader takes the file written.
    void ExpectReadable() const
    {
        CMpsFile back;
        CString error;
        EXPECT_TRUE(ReadNexfFile(NexfPath().c_str(), back, CString(), error)) << error.GetString();
    }
    std::string Text(const std::string& name) const
    {
        std::ifstream in(m_folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The lines of one section, without their line ends.
    std::vector<std::string> Section(const std::string& header) const
    {
        std::vector<std::string> lines;
        std::istringstream in(Text("nexf.mps"));
        std::string line;
        bool inside = false;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] != ' ')
            {
                inside = line == header;
                continue;
            }
            if (inside)
                lines.push_back(line);
        }
        return lines;
    }
    static std::vector<std::string> Tokens(const std::string& line)
    {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;)
            words.push_back(w);
        return words;
    }
    static std::string Field(const std::string& line, std::size_t from, std::size_t width)
    {
        std::string f = line.size() > from ? line.substr(from, width) : std::string();
        f.erase(f.find_last_not_of(' ') + 1);
        f.erase(0, f.find_first_not_of(' '));
        return f;
    }
    // Terms of XLINEAR as "row|column|factor1|factor2" -> coefficient; the
    // ten-digit coefficient widens its field, so the line is read by blanks.
    std::map<std::string, double> Terms() const
    {
        std::map<std::string, double> terms;
        for (const std::string& l : Section("XLINEAR"))
        {
            std::vector<std::string> f = Tokens(l);
            f.resize(std::max<std::size_t>(f.size(), 6));
            terms[f[1] + "|" + f[3] + "|" + f[4] + "|" + f[5]] = std::stod(f[2]);
        }
        return terms;
    }
    // Entries of a section as "type|set|name" -> value text.
    std::map<std::string, std::string> Entries(const std::string& header) const
    {
        std::map<std::string, std::string> entries;
        for (const std::string& l : Section(header))
            entries[Field(l, 1, 2) + "|" + Field(l, 4, 16) + "|" + Field(l, 22, 16)] = Field(l, 40, 17);
        return entries;
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"nexf"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    PoolMatrix m_matrix;
    std::map<std::string, TableCells> m_tables;
    std::map<std::string, CNLPExport::ModelTable> m_modelTables;
    std::unique_ptr<CNLPExport> m_converter;
    bool m_fastCase = false;
    std::string m_localModel;
    std::vector<std::string> m_periods; // none: not periodic
    CTrxList m_transfers;
    const CProcessLimits* m_processLimits = nullptr;
    const CPlantSpecs* m_plantSpecs = nullptr;
    IBlendCorrelations* m_correlations = nullptr;
    ISimulationServers* m_servers = nullptr;
    IExternalModels* m_engine = nullptr;
    bool m_volumeBasis = true;
    bool m_initialize = true; // false: start values from a stored nonlinear solution
};

TEST_F(NexfGeneration, PoolQualityBecomesAVariableWithProductTerms)
{
    ASSERT_TRUE(Generate());
    const auto terms = Terms();
    // The recursion row: feeds at their qualities, the pool column times the quality variable.
    EXPECT_DOUBLE_EQ(terms.at("RSULPOL|SPOLHSA||"), -3);
    EXPECT_DOUBLE_EQ(terms.at("RSULPOL|SPOLLSB||"), -1);
    EXPECT_DOUBLE_EQ(terms.at("RSULPOL|SPOLPOL|QSULPOL|"), 1);
    // The blend row: the guess in the coefficient becomes the variable.
    EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BPOLGS1|QSULPOL|"), -1);
    EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BVBLGS1||"), 2.5);
    // The error column is gone from every row.
    for (const auto& [key, value] : terms)
        EXPECT_EQ(key.find("|RSULPOL|"), std::string::npos) << key;

    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("UP|BND1|BVBLGS1"), "0.1000000000E+03");
    // RECRANGE [1, 3] widened by 1 % each way.
    EXPECT_EQ(bounds.at("LO|BND1|QSULPOL"), "0.9900000000E+00");
    EXPECT_EQ(bounds.at("UP|BND1|QSULPOL"), "0.3030000000E+01");
    // The error column's free bound left with it.
    EXPECT_EQ(bounds.count("FR|BND1|RSULPOL"), 0u);

    const auto initial = Entries("INITIAL");
    EXPECT_EQ(initial.at("NB||QSULPOL"), "0.2500000000E+01"); // the guess
    // Temporary lower bounds on the columns of product terms (default settings).
    const auto temp = Entries("TEMPBOUNDS");
    EXPECT_EQ(temp.at("LO|BND2|SPOLPOL"), "0.1000000000E-02");
    EXPECT_EQ(temp.at("LO|BND2|BPOLGS1"), "0.1000000000E-02");
    EXPECT_EQ(temp.size(), 2u);
    // The RHS of a recursion row is written once it has terms.
    EXPECT_EQ(Entries("RHS").count("|RHS1|RSULPOL"), 1u);
    EXPECT_TRUE(Section("NONLINEAR").empty());

    // The system's reader turns the terms at the start point back into the
    // engine's matrix, less the error column.
    CMpsFile back, original;
    CString error;
    ASSERT_TRUE(ReadNexfFile(NexfPath().c_str(), back, CString(), error)) << error.GetString();
    ASSERT_TRUE(ReadMpsFile((m_folder / "mpsprob.mps").c_str(), original, error)) << error.GetString();
    int compared = 0;
    for (int c = 0; c < original.m_Cols.GetSize(); ++c)
    {
        const CMpsCol& col = *original.m_Cols[c];
        if (col.m_strName == "RSULPOL")
            continue;
        const CMpsCol* other = back.m_Cols.BinarySearch(CMpsCol(col.m_strName));
        ASSERT_NE(other, nullptr) << col.m_strName.GetString();
        for (int k = 0; k < col.m_Values.GetSize(); ++k, ++compared)
        {
            const CMpsRowVal* v = other->FindValue(col.m_Values[k]->m_strName);
            ASSERT_NE(v, nullptr) << col.m_strName.GetString() << "/" << col.m_Values[k]->m_strName.GetString();
            EXPECT_NEAR(v->m_dValue, col.m_Values[k]->m_dValue, 1e-6);
        }
    }
    EXPECT_EQ(compared, 20);
    EXPECT_EQ(m_model.m_nonlinearVars.QualityVariableNames().GetCount(), 1);
    EXPECT_EQ(m_model.m_nonlinearVars.QualityVariableNames().GetHead(), "QSULPOL");
}

// XBOUNDS's INCLUDE and EXCLUDE columns choose the columns of the
// derived-property sets: EXCLUDE on DEFAULT takes every column, INCLUDE
// takes one back, EXCLUDE names one; without the table there are none.
TEST_F(NexfGeneration, XBoundsChoosesTheDerivedPropertyColumns)
{
    auto derived = [this]
    {
        std::vector<std::string> columns;
        for (const auto& [key, value] : Entries("SETS"))
            if (key.rfind("DP|", 0) == 0)
                columns.push_back(key.substr(key.rfind('|') + 1));
        return columns;
    };
    ASSERT_TRUE(Generate());
    EXPECT_TRUE(derived().empty());

    struct Row
    {
        const char* name;
        bool include, exclude;
    };
    auto table = [this](const std::vector<Row>& rows)
    {
        CXlsxSheetWriter sheet("XBOUNDS");
        sheet.AddText(0, 0, "ROWNAMES");
        sheet.AddText(0, 1, "INCLUDE");
        sheet.AddText(0, 2, "EXCLUDE");
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            const int row = static_cast<int>(r) + 1;
            sheet.AddText(row, 0, rows[r].name);
            if (rows[r].include)
                sheet.AddNumber(row, 1, 1);
            if (rows[r].exclude)
                sheet.AddNumber(row, 2, 1);
        }
        CString error;
        const std::filesystem::path book = m_folder / "XBounds.xlsx";
        ASSERT_TRUE(sheet.Save(book.c_str(), error)) << error.str();
        m_model.m_tables.RemoveAll();
        m_model.m_tables.Add(new CQuorModelFileTable("XBOUNDS", book.c_str(), "XBOUNDS", m_folder.str().c_str(), true,
                                                     8, COleDateTime::GetCurrentTime()));
        m_model.SortTables();
    };
    table({{"DEFAULT", false, true}});
    ASSERT_TRUE(Generate());
    const std::vector<std::string> all = derived();
    EXPECT_NE(std::find(all.begin(), all.end(), "QSULPOL"), all.end()) << ::testing::PrintToString(all);
    EXPECT_NE(std::find(all.begin(), all.end(), "SPOLPOL"), all.end()) << ::testing::PrintToString(all);

    table({{"DEFAULT", false, true}, {"QSULPOL", true, false}});
    ASSERT_TRUE(Generate());
    std::vector<std::string> less = all;
    less.erase(std::find(less.begin(), less.end(), "QSULPOL"));
    EXPECT_EQ(derived(), less);

    table({{"SPOLPOL", false, true}});
    ASSERT_TRUE(Generate());
    EXPECT_EQ(derived(), std::vector<std::string>{"SPOLPOL"});
}

TEST_F(NexfGeneration, SettingsShapeTheSections)
{
    // Shows the input: QLAV_IncludeInfeasibilityBreakers, ImproveLocalSolutionOn, QLAV_ComplementAlg
    struct Case
    {
        const char* what;
        std::function<void(CModelSettingValues&)> set;
        std::function<void(NexfGeneration&)> check;
    };
    const Case cases[] = {
        {"complementarity sets list the pool column and its quality variable",
         [](CModelSettingValues& s) { s.m_QLAV_ComplementAlg.SetValue(1); },
         [](NexfGeneration& t)
         {
             const auto sets = t.Entries("SETS");
             EXPECT_EQ(sets.count("CS|SPOLPOL_CS|SPOLPOL"), 1u);
             EXPECT_EQ(sets.count("CS|SPOLPOL_CS|QSULPOL"), 1u);
         }},
        {"no temporary bounds without local improvement, but start values still raised",
         [](CModelSettingValues& s) { s.m_ImproveLocalSolutionOn.SetValue(0); },
         [](NexfGeneration& t)
         {
             EXPECT_TRUE(t.Section("TEMPBOUNDS").empty());
             EXPECT_EQ(t.Text("nexf.mps").find("TEMPBOUNDS"), std::string::npos);
             const CStringList& bounded = t.m_model.m_nonlinearVars.TemporarilyBoundedColumns();
             EXPECT_NE(bounded.Find("SPOLPOL"), nullptr);
             EXPECT_NE(bounded.Find("BPOLGS1"), nullptr);
         }},
        {"breakers off are passed on as MININFTR NONE",
         [](CModelSettingValues& s) { s.m_QLAV_IncludeInfeasibilityBreakers.SetValue(2); },
         [](NexfGeneration& t) { EXPECT_EQ(t.Entries("XOPTION").count("|MININFTR|NONE"), 1u); }},
        {"no XOPTION by default", [](CModelSettingValues&) {},
         [](NexfGeneration& t) { EXPECT_EQ(t.Text("nexf.mps").find("XOPTION"), std::string::npos); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CModelSettingValues& settings = m_model.m_settings;
        settings.m_QLAV_ComplementAlg.SetValue(0);
        settings.m_ImproveLocalSolutionOn.SetValue(1);
        settings.m_QLAV_IncludeInfeasibilityBreakers.SetValue(1);
        c.set(settings);
        ASSERT_TRUE(Generate());
        c.check(*this);
    }
}

TEST_F(NexfGeneration, PoolPropertyRangeWithOneValueFixesTheQualityAndDropsItsRow)
{
    m_tables["POOLPROP"] = TableCells({{"RSULPOL", "TEXT", 0},
                                       {"RSULPOL", "MIN", 2.0},
                                       {"RSULPOL", "MAX", 2.0},
                                       {"RSULPOL", "WMIN", 1.0},
                                       {"RSULPOL", "WMAX", 3.0},
                                       {"RSULPOLX", "TEXT", 0}}); // 8 characters: skipped
    ASSERT_TRUE(Generate());
    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("LO|BND1|QSULPOL"), "0.2000000000E+01");
    EXPECT_EQ(bounds.at("UP|BND1|QSULPOL"), "0.2000000000E+01");
    for (const auto& [key, value] : Terms())
        EXPECT_NE(key.rfind("RSULPOL|", 0), 0u) << key;
    const std::string log = Text("nexf-log.txt");
    EXPECT_NE(log.find("Free row RSULPOL since upper bound equals lower bound"), std::string::npos);
    EXPECT_NE(log.find("Expecting 7 characters, skipped RSULPOLX"), std::string::npos);
}

// With the tighter bounds each pool quality takes its own POOLPROP range,
// widened by the tolerance, in place of RECRANGE's; a transferred quality
// takes the wide limits; without the setting RECRANGE holds.
TEST_F(NexfGeneration, TighterBoundsTakeEachPoolQualitysRangeWidenedByTheTolerance)
{
    // Shows the input: UseTighterBoundsOnQualitiesOn, QLAV_TighterBoundsTolerance
    struct Case
    {
        const char* what;
        int tighter;
        double tolerance;
        bool transfer;
        const char* lower;
        const char* upper;
    } cases[] = {
        {"RECRANGE", 0, 0.01, false, "0.9900000000E+00", "0.3030000000E+01"},
        {"tighter", 1, 0.01, false, "0.1485000000E+01", "0.2525000000E+01"},
        {"a wider tolerance", 1, 0.1, false, "0.1350000000E+01", "0.2750000000E+01"},
        {"a transferred quality", 1, 0.01, true, "0.1237500000E+01", "0.2777500000E+01"},
    };
    m_tables["POOLPROP"] = TableCells({{"RSULPOL", "TEXT", 0},
                                       {"RSULPOL", "MIN", 1.5},
                                       {"RSULPOL", "MAX", 2.5},
                                       {"RSULPOL", "WMIN", 1.25},
                                       {"RSULPOL", "WMAX", 2.75}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_model.m_settings.m_UseTighterBoundsOnQualitiesOn.SetValue(c.tighter);
        m_model.m_settings.m_QLAV_TighterBoundsTolerance.SetValue(c.tolerance);
        m_transfers.clear();
        m_localModel.clear();
        if (c.transfer)
        {
            m_localModel = "B";
            m_transfers["B"]["POL"]["SUL"] = CTrxSource{"A", "POL", 1.0f};
        }
        ASSERT_TRUE(Generate());
        const auto bounds = Entries("BOUNDS");
        const std::string column = c.transfer ? "QSULPOLB" : "QSULPOL";
        EXPECT_EQ(bounds.at("LO|BND1|" + column), c.lower);
        EXPECT_EQ(bounds.at("UP|BND1|" + column), c.upper);
        EXPECT_EQ(Text("nexf-log.txt").find(" Using tighter bounds on Qualities") != std::string::npos, c.tighter != 0);
        std::filesystem::remove(m_folder / "nexf-log.txt");
    }
}

// An additive LED of blend GS1 (ADDITIVE names LED's susceptibility): its
// variable QLEDGS1 and the reciprocal QLEDGS1i, with tighter bounds between
// VENK_GO_SmallestAdditiveSusceptibility and
// VENK_GO_LargestAdditiveSusceptibility (the reciprocal the other way).
TEST_F(NexfGeneration, AnAdditivesSusceptibilityIsBoundedByTheSmallestAndLargestSetting)
{
    // Shows the input: VENK_GO_SmallestAdditiveSusceptibility, VENK_GO_LargestAdditiveSusceptibility, ADDITIVE
    m_tables["PGUESS"] = TableCells{{"POL", "SUL", 2.5}, {"GS1", "LED", 2}};
    m_tables["ADDITIVE"] = TableCells{{"RON", "LED", 1}, {"RON", "SUS", 0.5}};
    m_matrix.rows.push_back({"RBALGS1", 'E'});
    m_matrix.rows.push_back({"RLEDGS1", 'E'});
    m_matrix.coefficients.push_back({"BVBLGS1", "RBALGS1", 1});
    m_matrix.coefficients.push_back({"BVBLGS1", "RLEDGS1", 2});
    m_matrix.coefficients.push_back({"RLEDGS1", "RLEDGS1", 1}); // the recursion's error column
    m_matrix.bounds.emplace_back(MPSBOUND_FR, "RLEDGS1", 0);
    m_model.m_settings.m_UseTighterBoundsOnQualitiesOn.SetValue(1);
    m_model.m_settings.m_VENK_GO_SmallestAdditiveSusceptibility.SetValue(0.02);
    m_model.m_settings.m_VENK_GO_LargestAdditiveSusceptibility.SetValue(40);
    ASSERT_TRUE(Generate()) << Text("nexf-log.txt");
    const auto bounds = Entries("BOUNDS");
    for (const auto& [entry, value] : std::vector<std::pair<const char*, double>>{
             {"LO|BND1|QLEDGS1", 0.02}, {"UP|BND1|QLEDGS1", 40}, {"LO|BND1|QLEDGS1i", 0.025}, {"UP|BND1|QLEDGS1i", 50}})
    {
        ASSERT_EQ(bounds.count(entry), 1u) << entry;
        EXPECT_DOUBLE_EQ(std::stod(bounds.at(entry)), value) << entry;
    }
}

TEST_F(NexfGeneration, CalculatedQualityIsTiedToItsSourceByALinearRow)
{
    // Shows the input: PCALC, PCALCB
    // DSL has 0.2 x the pool's sulphur + 0.1 and goes into blend GS2.
    m_matrix.rows.push_back({"XSULGS2", 'G'});
    m_matrix.coefficients.push_back({"BDSLGS2", "XSULGS2", -0.6});
    m_matrix.coefficients.push_back({"BVBLGS2", "XSULGS2", 1.5});
    m_tables["PCALC"] = TableCells{{"DSLPOL", "SUL", 0.2}, {"DSLPO", "SUL", 1}};
    m_tables["PCALCB"] = TableCells{{"DSLPOL", "SUL", 0.1}};
    ASSERT_TRUE(Generate());
    const auto terms = Terms();
    EXPECT_DOUBLE_EQ(terms.at("QDSLPOLSUL|QSULDSL||"), -1);
    EXPECT_NEAR(terms.at("QDSLPOLSUL|QSULPOL||"), 0.2, 1e-8); // the matrix holds 0.2f
    EXPECT_EQ(Entries("RHS").at("|RHS1|QDSLPOLSUL"), FormatNexfValueLong(-0.1f));
    EXPECT_DOUBLE_EQ(terms.at("XSULGS2|BDSLGS2|QSULDSL|"), -1);
    // Table values are single precision: six digits are the values' own.
    EXPECT_NEAR(std::stod(Entries("INITIAL").at("||QSULDSL")), 0.6, 1e-6);
    // Its range follows the source's: 0.2 x [0.99, 3.03] + 0.1.
    const auto bounds = Entries("BOUNDS");
    EXPECT_NEAR(std::stod(bounds.at("LO|BND1|QSULDSL")), 0.298, 1e-6);
    EXPECT_NEAR(std::stod(bounds.at("UP|BND1|QSULDSL")), 0.706, 1e-6);
    EXPECT_NE(Text("nexf-log.txt").find("Expecting 6 characters, skipped DSLPO"), std::string::npos);
    EXPECT_EQ(m_model.m_nonlinearVars.nGuess, 1);
    EXPECT_EQ(m_model.m_nonlinearVars.nCalc, 2);
}

TEST_F(NexfGeneration, BlendBonusBecomesAFixedDeltaTerm)
{
    // PBONUS: pool POL in blend GS1 adds 0.3 to the blend's sulphur.
    m_tables["PBONUS"] = TableCells{{"POLGS1", "SUL", 0.3}};
    ASSERT_TRUE(Generate());
    const auto terms = Terms();
    EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BPOLGS1|QGS1POLSUL|"), -1);
    EXPECT_NEAR(terms.at("XSULGS1|BPOLGS1|QSULPOL|"), -2.2 / 2.5, 1e-6); // -2.5 + 0.3, over the guess
    EXPECT_NEAR(std::stod(Entries("BOUNDS").at("FX|BND1|QGS1POLSUL")), 0.3, 1e-6);
    // At the start point the row is the engine's again.
    CMpsFile back;
    CString error;
    ASSERT_TRUE(ReadNexfFile(NexfPath().c_str(), back, CString(), error)) << error.GetString();
    const CMpsCol* col = back.m_Cols.BinarySearch(CMpsCol("BPOLGS1"));
    ASSERT_NE(col, nullptr);
    ASSERT_NE(col->FindValue("XSULGS1"), nullptr);
    EXPECT_NEAR(col->FindValue("XSULGS1")->m_dValue, -2.5, 1e-6);
}

TEST_F(NexfGeneration, StartValuesComeFromTheLpSolutionAndMoveTheQualityByItsError)
{
    // Activities: SPOLPOL 80 with an error of 8 moves QSULPOL to its
    // estimate + 8/80.
    CSolutionFileWriter writer;
    SolutionHeader header;
    header.rowRecords = 1;
    header.totalRecords = 4;
    writer.WriteSolutionHeader(header);
    writer.WriteSoln(1, "OBJFN", 1, 0, 0, 0, 0, 0, 0);
    writer.WriteSoln(2, "SPOLPOL", 1, 80, 0, 0, 0, 0, 0);
    writer.WriteSoln(3, "RSULPOL", 1, 8, 0, 0, 0, 0, 0);
    writer.WriteSoln(4, "SPOLHSA", 1, 3e-7, 0, 0, 0, 0, 0);
    CString error;
    ASSERT_TRUE(writer.Save((m_folder / "SOLUTION.FIL").c_str(), error)) << error.GetString();
    // A later recursion pass solved the LP with the estimate 2.0: its
    // modify.dat holds the pool column's new coefficients.
    const std::string laterPass = FormatModifyRecord(6, 9, 2.0, "RSULPOL", "SPOLPOL") + "\n" +
                                  FormatModifyRecord(8, 13, -2.0, "XSULGS1", "BPOLGS1") + "\n";
    struct Case
    {
        const char* what;
        bool ranged; // RECRANGE bounds the quality; without it it has none (both 1e30)
        std::string modify;
        const char* start;
    };
    const Case cases[] = {
        {"the matrix's estimate, with a range", true, "", "0.2600000000E+01"},
        {"the matrix's estimate, without a range", false, "", "0.2600000000E+01"},
        {"a later pass's estimate", true, laterPass, "0.2100000000E+01"},
        {"a damaged modify.dat", true, laterPass + "      1       2 notanumber      XSULGS1   RHS\n",
         "0.2600000000E+01"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.ranged)
            m_tables["RECRANGE"] = TableCells{{"MIN", "SUL", 1}, {"MAX", "SUL", 3}};
        else
            m_tables.erase("RECRANGE");
        std::filesystem::remove(m_folder / "modify.dat");
        if (!c.modify.empty())
            std::ofstream(m_folder / "modify.dat", std::ios::binary) << c.modify;
        ASSERT_TRUE(Generate());
        const auto initial = Entries("INITIAL");
        EXPECT_EQ(initial.at("||SPOLPOL"), "0.8000000000E+02");
        EXPECT_EQ(initial.at("NB||QSULPOL"), c.start);
        EXPECT_EQ(Entries("BOUNDS").count("LO|BND1|QSULPOL"), c.ranged ? 1u : 0u);
        // The terms are the first pass's matrix's, whatever the start.
        EXPECT_DOUBLE_EQ(Terms().at("XSULGS1|BPOLGS1|QSULPOL|"), -1);
        // Tiny activities start at 0, then pool collectors at the smallest activity.
        EXPECT_EQ(initial.at("||SPOLHSA"), "0.0000000000E+00");
    }
}

TEST_F(NexfGeneration, AStoredSolutionStartsTheColumnsItNamesAndMovesThemOntoNearbyBounds)
{
    // Comments, a line without a separator, a value that is no number and a
    // name the model lacks are skipped; a tab separates like a blank.
    std::ofstream(m_folder / "VENK_Solution.dat") << "Solution\nof an earlier solve\n* comment\n$ comment\n"
                                                     "SPOLPOL\t80\nBPOLGS1 100.1\nQSULPOL 3.03001\n"
                                                     "SPOLHSA 3e-7\nPURCHSA ten\n"
                                                     "NOSEPARATOR\nUNKNOWN 5\n";
    struct Restore
    {
        ~Restore() { theApp.m_bUsePreviousVenkSolution = false; }
    } restore;
    theApp.m_bUsePreviousVenkSolution = true;
    m_initialize = false;
    ASSERT_TRUE(Generate());
    const auto initial = Entries("INITIAL");
    EXPECT_EQ(initial.at("||SPOLPOL"), "0.8000000000E+02");
    EXPECT_EQ(initial.at("||BPOLGS1"), "0.1001000000E+03");
    EXPECT_EQ(initial.at("NB||QSULPOL"), "0.3030000000E+01"); // within 5e-6 of its upper bound 3.03
    EXPECT_EQ(initial.at("||SPOLHSA"), "0.0000000000E+00");
    // Not read: the default start, as for any column without one.
    EXPECT_EQ(initial.at("||PURCHSA"), "0.1000000000E+01");
    EXPECT_EQ(initial.count("||UNKNOWN"), 0u);
}

TEST_F(NexfGeneration, ShortSolutionFileIsReportedAsCorrupted)
{
    CSolutionFileWriter writer;
    SolutionHeader header;
    header.rowRecords = 1;
    header.totalRecords = 9; // more than the file holds
    writer.WriteSolutionHeader(header);
    writer.WriteSoln(1, "OBJFN", 1, 0, 0, 0, 0, 0, 0);
    CString error;
    ASSERT_TRUE(writer.Save((m_folder / "SOLUTION.FIL").c_str(), error)) << error.GetString();
    ASSERT_TRUE(Generate());
    EXPECT_NE(Text("nexf-log.txt").find("Corrupted"), std::string::npos);
}

TEST_F(NexfGeneration, FastCaseAppliesModifyDatUnlessItIsDamaged)
{
    // The recursion's new estimate on the pool column is no coefficient of
    // the nonlinear model: its product term keeps its own.
    const std::string good = FormatModifyRecord(0, 0, 50, "MAX", "BVBLGS1") + "\n" +
                             FormatModifyRecord(7, 0, 0.25, "XSULGS1", "RHS") + "\n" +
                             FormatModifyRecord(7, 6, 2.25, "XSULGS1", "BVBLGS1") + "\n" +
                             FormatModifyRecord(7, 5, -2.0, "XSULGS1", "BPOLGS1") + "\n";
    struct Case
    {
        const char* what;
        std::string text;
        bool applied;
    };
    const Case cases[] = {
        {"a sound file", "* changes of the case\n" + good, true},
        {"a damaged line", good + "      1       2 notanumber      XSULGS1   RHS\n", false},
    };
    m_fastCase = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(m_folder / "modify.dat", std::ios::binary) << c.text;
        ASSERT_TRUE(Generate());
        const auto bounds = Entries("BOUNDS");
        const auto terms = Terms();
        if (c.applied)
        {
            EXPECT_EQ(bounds.at("UP|BND1|BVBLGS1"), "0.5000000000E+02");
            EXPECT_EQ(Entries("RHS").at("|RHS1|XSULGS1"), "0.2500000000E+00");
            EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BVBLGS1||"), 2.25);
            EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BPOLGS1|QSULPOL|"), -1);
        }
        else
        {
            EXPECT_EQ(bounds.at("UP|BND1|BVBLGS1"), "0.1000000000E+03");
            EXPECT_EQ(Entries("RHS").count("|RHS1|XSULGS1"), 0u);
            EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BVBLGS1||"), 2.5);
            const std::string log = Text("nexf-log.txt");
            EXPECT_NE(log.find("modify.dat(5)"), std::string::npos) << log;
        }
    }
}

TEST_F(NexfGeneration, FailuresLeaveNoNexfFile)
{
    struct Case
    {
        const char* what;
        std::function<void(NexfGeneration&)> prepare;
        int stopAt; // stop at this pump (0: never)
    };
    const Case cases[] = {
        {"a stop between steps", [](NexfGeneration&) {}, 2},
        {"a matrix without columns", [](NexfGeneration& t) { t.m_matrix.coefficients.clear(); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(NexfPath());
        c.prepare(*this);
        int pumps = 0;
        EXPECT_FALSE(Generate([&] { return c.stopAt != 0 && ++pumps >= c.stopAt; }));
        EXPECT_FALSE(std::filesystem::exists(NexfPath()));
    }
}

TEST_F(NexfGeneration, TheObjectiveLeadsTheNexfFileAndItsMpsCopy)
{
    // A free row whose name sorts before OBJFN (a process limit's report
    // row): readers take the first free row as the objective.
    m_matrix.rows.emplace_back("GLIMRES", 'N');
    m_matrix.coefficients.push_back({"SPOLHSA", "GLIMRES", -0.2});
    ASSERT_TRUE(Generate());
    const auto terms = Section("XLINEAR");
    ASSERT_FALSE(terms.empty());
    EXPECT_EQ(Field(terms.front(), 4, 16), "OBJFN");
    CMpsFile back;
    CString error;
    ASSERT_TRUE(ReadNexfFile(NexfPath().c_str(), back, CString(), error)) << error.GetString();
    const std::string mps = FormatMpsText(back);
    EXPECT_EQ(mps.find(" N  "), mps.find(" N  OBJFN")) << mps;
}

TEST_F(NexfGeneration, ContentWithoutItsServiceIsRefusedByName)
{
    // Shows the input: ExternalModels
    // Each names what the model holds and why it cannot be generated; the
    // headless services say their part.
    struct Case
    {
        const char* what;
        std::function<void(NexfGeneration&)> prepare;
        std::function<void(NexfGeneration&)> undo;
        const char* named;
        const char* reason;
    };
    const Case cases[] = {
        {"a server in use",
         [](NexfGeneration& t)
         {
             auto* server = new CServer("SIM.xls");
             server->m_nEnabled = 1;
             t.m_model.m_servers.Add(server);
         },
         [](NexfGeneration& t) { t.m_model.m_servers.RemoveAll(); }, "SIM.xls", "its blocks are not available"},
        {"a blend-correlation control file, found ignoring case",
         [](NexfGeneration& t) { std::ofstream(t.m_folder / "dorfcontrol.DAT") << "1\n"; },
         [](NexfGeneration& t) { std::filesystem::remove(t.m_folder / "dorfcontrol.DAT"); }, "dorfcontrol.DAT",
         "no correlation is available"},
        {"external-model blocks", [](NexfGeneration& t) { t.m_model.m_externalModelsXml = "<ExternalModels/>"; },
         [](NexfGeneration& t) { t.m_model.m_externalModelsXml.clear(); }, "external-model blocks",
         "The equation-oriented engine is not available on this platform"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(NexfPath());
        c.prepare(*this);
        EXPECT_FALSE(Generate());
        c.undo(*this);
        EXPECT_FALSE(std::filesystem::exists(NexfPath()));
        const std::string log = Text("nexf-log.txt");
        EXPECT_NE(log.find("  ! Error. "), std::string::npos) << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
    EXPECT_TRUE(Generate()); // nothing left behind
}

TEST_F(NexfGeneration, FailuresShowMessage593WithBothPaths)
{
    struct Case
    {
        const char* what;
        bool writeMatrix;
        const char* nexf; // relative to the model folder
    };
    // No matrix file; a NEXF file that cannot be written (its folder is missing).
    for (const Case& c : {Case{"missing matrix", false, "nexf"}, Case{"unwritable NEXF", true, "gone/nexf"}})
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_folder / "mpsprob.mps");
        if (c.writeMatrix)
            m_matrix.Write(m_folder / "mpsprob.mps");
        const std::size_t before = m_presenter.GetMessages().size();
        EXPECT_FALSE(theApp.GenerateNexfModel(&m_model, "mpsprob.mps", c.nexf, ".mps"));
        const std::string nexf = JoinPath(m_folder.str().c_str(), c.nexf).str() + ".mps";
        EXPECT_FALSE(std::filesystem::exists(nexf));
        ASSERT_GT(m_presenter.GetMessages().size(), before);
        const std::string text = m_presenter.GetMessages().back().text.str();
        EXPECT_NE(text.find("Unable to create the NLP Input File"), std::string::npos);
        EXPECT_NE(text.find(nexf), std::string::npos) << text;
        EXPECT_NE(text.find(JoinPath(m_folder.str().c_str(), "mpsprob.mps").str()), std::string::npos) << text;
    }
}

TEST_F(NexfGeneration, SpecialOrderedSetsFromTheMipTable)
{
    // Types 1 and 1.9 count as 1, 2 as 2; 3, 0, no type, no set number or
    // a column the model lacks add nothing.
    m_tables["MIP"] = TableCells{{"BPOLGS1", "SOSTYPE", 1}, {"BPOLGS1", "SOSSET", 2},  {"BVBLGS1", "SOSTYPE", 1.9},
                                 {"BVBLGS1", "SOSSET", 2},  {"SPOLHSA", "SOSTYPE", 2}, {"SPOLHSA", "SOSSET", 4},
                                 {"SPOLLSB", "SOSTYPE", 3}, {"SPOLLSB", "SOSSET", 4},  {"PURCHSA", "SOSTYPE", 0},
                                 {"PURCHSA", "SOSSET", 4},  {"PURCLSB", "SOSTYPE", 1}, {"SPOLPOL", "SOSSET", 1},
                                 {"NOSUCHC", "SOSTYPE", 1}, {"NOSUCHC", "SOSSET", 1}};
    ASSERT_TRUE(Generate());
    const auto sets = Entries("SETS");
    EXPECT_EQ(sets.count("S1|COMBO2|BPOLGS1"), 1u);
    EXPECT_EQ(sets.count("S1|COMBO2|BVBLGS1"), 1u);
    EXPECT_EQ(sets.count("S2|COMBO4|SPOLHSA"), 1u);
    EXPECT_EQ(sets.size(), 3u);
    ExpectReadable();
}

TEST_F(NexfGeneration, PeriodsNameTheirVariablesAndShiftTheirSets)
{
    // The pool model in periods 1 and 2: every name but the objective's
    // carries the period code; a later period's set numbers follow the
    // earlier period's largest.
    std::deque<std::string> names;
    auto inPeriod = [&](const char* name, char period)
    {
        if (std::string(name) == "OBJFN")
            return name;
        names.push_back(name + std::string(1, period));
        return names.back().c_str();
    };
    const PoolMatrix base;
    m_matrix.rows = {{"OBJFN", 'N'}};
    m_matrix.coefficients.clear();
    m_matrix.rhs.clear();
    m_matrix.bounds.clear();
    for (char p : {'1', '2'})
    {
        for (const auto& [name, type] : base.rows)
            if (std::string(name) != "OBJFN")
                m_matrix.rows.emplace_back(inPeriod(name, p), type);
        for (const Coefficient& c : base.coefficients)
            m_matrix.coefficients.push_back({inPeriod(c.column, p), inPeriod(c.row, p), c.value});
        for (const auto& [row, value] : base.rhs)
            m_matrix.rhs.emplace_back(inPeriod(row, p), value);
        for (const auto& [type, column, value] : base.bounds)
            m_matrix.bounds.emplace_back(type, inPeriod(column, p), value);
    }
    m_periods = {"1", "2"};
    m_tables["MIP"] = TableCells{
        {"BPOLGS1", "SOSTYPE", 1}, {"BPOLGS1", "SOSSET", 2}, {"SPOLHSA", "SOSTYPE", 2}, {"SPOLHSA", "SOSSET", 4}};
    ASSERT_TRUE(Generate());
    const auto sets = Entries("SETS");
    for (const char* set : {"S1|COMBO2|BPOLGS11", "S2|COMBO4|SPOLHSA1", "S1|COMBO6|BPOLGS12", "S2|COMBO8|SPOLHSA2"})
        EXPECT_EQ(sets.count(set), 1u) << set;
    EXPECT_EQ(sets.size(), 4u);
    const auto initial = Entries("INITIAL");
    EXPECT_EQ(initial.count("NB||QSULPOL1") + initial.count("||QSULPOL1"), 1u);
    EXPECT_EQ(initial.count("NB||QSULPOL2") + initial.count("||QSULPOL2"), 1u);
    EXPECT_EQ(m_model.m_nonlinearVars.Periods, 2);
    ExpectReadable();
}

TEST_F(NexfGeneration, BlendPropertyLookUpsAnswerOneWhenMissing)
{
    // Shows the input: AutoVolumeWeightOn
    // Rows and columns of other than three characters are not pools or qualities.
    m_tables["BLNXXX"] = TableCells{{"POL", "SPG", 0.8f}, {"POL", "SULX", 2}, {"POLX", "SPG", 0.7f}, {"HSA", "SUL", 3}};
    m_model.m_settings.m_AutoVolumeWeightOn.SetValue(1);
    ASSERT_TRUE(Generate());
    struct Case
    {
        const char *pool, *quality;
        bool found;
        float value;
    };
    for (const Case& c : {Case{"POL", "SPG", true, 0.8f}, Case{"HSA", "SUL", true, 3}, Case{"POL", "SULX", false, 1},
                          Case{"POLX", "SPG", false, 1}, Case{"LSB", "SPG", false, 1}, Case{"HSA", "SPG", false, 1}})
    {
        SCOPED_TRACE(std::string(c.pool) + "/" + c.quality);
        float value = 0;
        EXPECT_EQ(m_converter->FindBlnXxxValue(c.pool, c.quality, "", value) != FALSE, c.found);
        EXPECT_EQ(value, c.value);
    }
    float value = 0;
    EXPECT_FALSE(m_converter->FindBlnXxxValue("POL", "SPG", "2", value)); // no such period
}

TEST_F(NexfGeneration, CrudeUnitAssayLookUps)
{
    // Unit CR1's assay: pool P1 has two cuts with their balances (any first
    // character), pool P2 no ISPG value and is dropped; CR2 has no table.
    m_tables["CRDDISTL"] = TableCells{{"X", "CR1", 1}, {"X", "CR2", 1}};
    m_tables["ZASSCR1"] = TableCells{
        {"ISPG1", "P1", 0.8}, {"ABAL1", "P1", 0.5}, {"ISPG3", "P1", 0.9}, {"ISPG1", "P2", 1e30}, {"ABAL1", "P2", 0.4}};
    m_tables["CRDCUTS"] = TableCells{{"C2", "X", 1}, {"C4", "X", 1}};
    m_model.m_settings.m_AutoVolumeWeightOn.SetValue(1);
    ASSERT_TRUE(Generate());
    EXPECT_TRUE(m_converter->m_bHasCrdDistl);
    EXPECT_EQ(m_converter->m_CrdDistl.count("CR2"), 0u);
    EXPECT_EQ(m_converter->m_CrdDistl.at("CR1").count("P2"), 0u);
    CTableFilTable crdcuts;
    FillTable(crdcuts, "CRDCUTS", m_tables["CRDCUTS"]);
    struct Case
    {
        const char *quality, *pool, *unit;
        bool found;
        float value;
    };
    for (const Case& c :
         {Case{"1", "P1", "CR1", true, 0.8f}, Case{"BAL1", "P1", "CR1", true, 0.5f}, Case{"3", "P9", "CR1", true, 0},
          Case{"7", "P1", "CR1", true, 0}, Case{"1", "P1", "CR2", false, 1e30f},
          // "C1" ends as CR1 does: CRDCUTS's first cut of stem "C" is C2, P1 has none.
          Case{"C1", "P1", "CR1", true, 0}})
    {
        SCOPED_TRACE(std::string(c.quality) + "/" + c.pool + "/" + c.unit);
        float value = -1;
        EXPECT_EQ(m_converter->FindCrdDistlValue(c.quality, c.pool, c.unit, value, crdcuts) != FALSE, c.found);
        EXPECT_EQ(value, c.value);
    }
    // The stem's substitute is found when the pool has it: "31" falls back on "3" + CRDCUTS's last character.
    m_tables["CRDCUTS"] = TableCells{{"33", "X", 1}};
    FillTable(crdcuts, "CRDCUTS", m_tables["CRDCUTS"]);
    m_converter->m_CrdDistl["CR1"]["P1"]["33"] = 0.7f;
    float value = 0;
    EXPECT_TRUE(m_converter->FindCrdDistlValue("31", "P1", "CR1", value, crdcuts));
    EXPECT_EQ(value, 0.7f);
    // Without the loader's data nothing is found.
    m_converter->m_bHasCrdDistl = false;
    EXPECT_FALSE(m_converter->FindCrdDistlValue("1", "P1", "CR1", value, crdcuts));
}

TEST_F(NexfGeneration, StreamTermsTakeTheirSpecificGravityOnTheOtherBasis)
{
    // Crude unit CR1's cut 001 of stream HSA: SPG 0.8, its balance 0.5;
    // BLNXXX gives LSB's SPG 0.7; nothing gives LS9's.
    m_tables["CRDDISTL"] = TableCells{{"X", "CR1", 1}};
    m_tables["ZASSCR1"] = TableCells{{"ISPG001", "HSA", 0.8}, {"ABAL001", "HSA", 0.5}};
    m_tables["BLNXXX"] = TableCells{{"LSB", "SPG", 0.7}};
    m_model.m_settings.m_AutoVolumeWeightOn.SetValue(1);
    ASSERT_TRUE(Generate());
    struct Case
    {
        const char* what;
        bool volume;
        const char *row, *column, *pool, *var1;
        int counter;
        double fallback;
        const char* factor; // the term's first factor afterwards
        double coefficient; // the term's coefficient afterwards
        const char* fixed;  // the FX bound made, "" for none
        double fixedValue;
        bool complete;
        const char* logged; // in the conversion log, "" for nothing
    };
    const Case cases[] = {
        {"assay, volume basis, SPG row", true, "GSPG001", "SCR1HSA", "HSA", "", 0, 0, "QSPGHSA001", 1.0, "QSPGHSA001",
         0.8, true, ""},
        {"assay, weight basis: the specific volume", false, "GSUL001", "SCR1HSA", "HSA", "", 0, 0, "QSPvHSA001", 2.0,
         "QSPvHSA001", 1.25, true, ""},
        {"BLNXXX", true, "GSUL001", "SXX9LSB", "LSB", "", 0, 0, "QSPGLSB", 2.0, "QSPGLSB", 0.7, true, ""},
        {"the row's ratio", true, "GSUL001", "SXX9LS9", "LS9", "", 0, 0.9, "QSPGLS9", 2.0, "QSPGLS9", 0.9, true, ""},
        {"found nowhere", true, "GSUL001", "SXX9LS9", "LS9", "", 0, 0, "", 2.0, "", 0, false,
         " -> Error: cannot find Quality(SPG) of Pool(LS9) for Period() in Table BLNPROP for Row GSUL001"},
        {"a factor already there", true, "GSUL001", "SXX9LSB", "LSB", "QSULPOL", 0, 0, "QSULPOL", 2.0, "QSPGLSB", 0.7,
         true, " -> Expecting Col2 for GSUL001/SXX9LSB to be empty, but found QSULPOL"},
        {"two conversions made", true, "GSUL001", "SXX9LSB", "LSB", "", 2, 0, "", 2.0, "", 0, true, ""},
        {"an E row", true, "ESUL001", "SXX9LSB", "LSB", "", 0, 0, "", 2.0, "", 0, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(m_folder / "nexf-log.txt");
        m_converter->m_volumeBasis = c.volume ? TRUE : FALSE;
        CNLPFile file;
        CNLPColVal term(c.column, 2.0);
        term.m_strVar1 = c.var1;
        int counter = c.counter;
        bool complete = true;
        {
            const CNLPExport::Log log(m_converter->m_strLogFile);
            m_converter->AddSpgConversionFactor(file, term, c.row, c.pool, "SUL", "", log, counter, complete,
                                                c.fallback);
        }
        EXPECT_EQ(term.m_strVar1.str(), c.factor);
        EXPECT_DOUBLE_EQ(term.m_dValue, c.coefficient);
        EXPECT_EQ(complete, c.complete);
        if (*c.fixed == 0)
            EXPECT_EQ(file.m_Bounds.GetSize(), 0);
        else
        {
            ASSERT_EQ(file.m_Bounds.GetSize(), 1);
            EXPECT_EQ(file.m_Bounds[0]->m_strColumn.str(), c.fixed);
            EXPECT_EQ(file.m_Bounds[0]->m_nType, MPSBOUND_FX);
            EXPECT_NEAR(file.m_Bounds[0]->m_dValue, c.fixedValue, 1e-6);
        }
        const std::string log = Text("nexf-log.txt");
        if (*c.logged != 0)
            EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        else
            EXPECT_EQ(log.find(" -> "), std::string::npos) << log;
    }
}

TEST_F(NexfGeneration, SpecificGravityOfAWeightBasisPoolBecomesASpecificVolumeRow)
{
    // POL's SPG row on a weight basis: HSA 0.8 and LSB 0.9 by their balance
    // terms, the pool guessed at 0.85.
    m_volumeBasis = false;
    m_model.m_settings.m_AutoVolumeWeightOn.SetValue(1);
    m_tables["PGUESS"] = TableCells{{"POL", "SUL", 2.5}, {"POL", "SPG", 0.85}};
    m_matrix.rows.push_back({"RSPGPOL", 'E'});
    for (const Coefficient& c : std::vector<Coefficient>{{"SPOLHSA", "RSPGPOL", -0.8},
                                                         {"SPOLLSB", "RSPGPOL", -0.9},
                                                         {"SPOLPOL", "RSPGPOL", 0.85},
                                                         {"RSPGPOL", "RSPGPOL", 1}})
        m_matrix.coefficients.push_back(c);
    m_matrix.bounds.emplace_back(MPSBOUND_FR, "RSPGPOL", 0);
    ASSERT_TRUE(Generate());
    const auto terms = Terms();
    // Q x Sv = 1.
    EXPECT_EQ(terms.at("QinvSPGPOL|QSPGPOL|QSPvPOL|"), 1);
    EXPECT_EQ(Entries("RHS").at("|RHS1|QinvSPGPOL"), "0.1000000000E+01");
    EXPECT_EQ(Entries("INITIAL").at("||QSPvPOL"), "0.1176470588E+01");
    // The volume row: each stream's volume at its specific volume, fixed at the
    // reciprocal of its ratio to the balance.
    EXPECT_EQ(terms.at("RSPvPOL|SPOLHSA|QSPvHSA|"), -1);
    EXPECT_EQ(terms.at("RSPvPOL|SPOLLSB|QSPvLSB|"), -1);
    EXPECT_EQ(terms.at("RSPvPOL|SPOLPOL|QSPvPOL|"), 1);
    const auto bounds = Entries("BOUNDS");
    EXPECT_NEAR(std::stod(bounds.at("FX|BND1|QSPvHSA")), 1.25, 1e-6);
    EXPECT_NEAR(std::stod(bounds.at("FX|BND1|QSPvLSB")), 1 / 0.9, 1e-6);
    // The specific-gravity row stays, free.
    for (const std::string& line : Section("XLINEAR"))
    {
        if (Field(line, 4, 16) == "RSPGPOL")
        {
            EXPECT_EQ(Field(line, 1, 1), "N") << line;
        }
    }
    ExpectReadable();

    // A term without its balance partner keeps the row as it is.
    m_matrix.coefficients.push_back({"BPOLGS1", "RSPGPOL", 0.85});
    ASSERT_TRUE(Generate());
    EXPECT_EQ(Terms().count("RSPvPOL|SPOLPOL|QSPvPOL|"), 0u);
    EXPECT_NE(Text("nexf-log.txt").find(" -> WARNING: Skip Row RSPGPOL since RBAL entries do not match RSPG"),
              std::string::npos);
}

TEST_F(NexfGeneration, RecursedSpecificationBlendCarriesItsInventoryThroughTheReciprocalOfItsSpecificGravity)
{
    // Shows the input: XDR_InventorySpecBlendsInRecursedPools
    // POL is a pool and a specification blend with an inventory target.
    m_periods = {"1"};
    m_tables["PGUESS"] = TableCells{{"POL", "SUL", 2.5}, {"POL", "SPG", 0.8}};
    m_tables["BLENDS"] = TableCells{{"POL", "SPEC", 1}};
    m_tables["PINV"] = TableCells{{"POL", "TARG1", 40}};
    m_matrix.rows.push_back({"RSPGPOL", 'E'});
    for (const Coefficient& c : std::vector<Coefficient>{{"SPOLHSA", "RSPGPOL", -0.8},
                                                         {"SPOLLSB", "RSPGPOL", -0.8},
                                                         {"SPOLPOL", "RSPGPOL", 0.8},
                                                         {"RSPGPOL", "RSPGPOL", 1}})
        m_matrix.coefficients.push_back(c);
    m_matrix.bounds.emplace_back(MPSBOUND_FR, "RSPGPOL", 0);
    // POL's inventory in its sulphur row and in its volume balance.
    m_matrix.rows.push_back({"RVBLPOL", 'E'});
    m_matrix.coefficients.push_back({"IEXCPOL", "RSULPOL", 2.5});
    m_matrix.coefficients.push_back({"IEXCPOL", "RVBLPOL", 1});
    for (const int recursedInventories : {0, 1})
    {
        SCOPED_TRACE(recursedInventories);
        m_model.m_settings.m_xdr.m_XDR_InventorySpecBlendsInRecursedPools.SetValue(recursedInventories);
        m_model.m_nonlinearVars.GuessVariableNames().RemoveAll();
        ASSERT_TRUE(Generate());
        ASSERT_TRUE(m_converter->m_bHasBlends);
        // Temporary unless the inventories are recursed: none of it is written.
        EXPECT_EQ(Terms().count("QinvSPGPOL|QSPGPOL|QSPGPOLi|"), static_cast<std::size_t>(recursedInventories));
        EXPECT_EQ(Entries("INITIAL").count("||QSPGPOLi"), static_cast<std::size_t>(recursedInventories));
        EXPECT_EQ(Entries("RHS").count("|RHS1|QinvSPGPOL"), static_cast<std::size_t>(recursedInventories));
        const CStringList& guesses = m_model.m_nonlinearVars.GuessVariableNames();
        EXPECT_EQ(guesses.Find(CString("QSPGPOLi")) != nullptr, recursedInventories == 1);
        EXPECT_NE(guesses.Find(CString("QSPGPOL")), nullptr);
        // The inventory is carried on the blend's basis: its volume through
        // the reciprocal (at its start value 1/0.8), never a variable left out.
        const auto terms = Terms();
        if (recursedInventories == 1)
        {
            EXPECT_DOUBLE_EQ(terms.at("RSULPOL|IEXCPOL|QSULPOL|QSPGPOLi"), 0.8);
            EXPECT_DOUBLE_EQ(terms.at("RVBLPOL|IEXCPOL|QSPGPOLi|"), 0.8);
        }
        else
        {
            EXPECT_DOUBLE_EQ(terms.at("RSULPOL|IEXCPOL|QSULPOL|"), 1);
            EXPECT_DOUBLE_EQ(terms.at("RVBLPOL|IEXCPOL||"), 1);
            EXPECT_NE(Text("nexf-log.txt").find(" -> Warning. Missing variable QSPGPOLi"), std::string::npos);
        }
        ExpectReadable();
    }
}

TEST_F(NexfGeneration, RowScalesOfXscaleGoToTheModelsLists)
{
    // XSCALE's 1 is no scale; SCALE's factors are another table's.
    m_tables["XSCALE"] = TableCells{{"SUL", "SCALE", 2}, {"BTU", "SCALE", 1}};
    ASSERT_TRUE(Generate());
    EXPECT_EQ(m_converter->GetXscaleFactor("SUL"), 2.0);
    EXPECT_EQ(m_converter->GetXscaleFactor("BTU"), 1.0);
    EXPECT_EQ(m_converter->GetScaleFactor("SUL"), 1.0);
    EXPECT_FALSE(m_converter->m_bHasScale);
    std::vector<std::pair<std::string, double>> scales;
    auto& list = m_model.m_nonlinearVars.RowScaleValues();
    for (int i = 0; i < list.GetSize(); ++i)
        scales.emplace_back(list[i]->m_strName.str(), list[i]->m_dValue);
    const std::vector<std::pair<std::string, double>> expected = {{"RSULPOL", 2.0}, {"XSULGS1", 2.0}};
    EXPECT_EQ(scales, expected);
}

TEST_F(NexfGeneration, SpecificationBlendsOfAPeriodicModel)
{
    // Two periods; PINV has a first-period target column only, so it serves
    // both; GS2 has no target and no MIN column: 0. GS3 has no SPEC.
    m_periods = {"1", "2"};
    m_tables["BLENDS"] = TableCells{{"GS1", "SPEC", 1}, {"GS2", "SPEC", 1}, {"GS3", "SPEC", 1e30}};
    m_tables["PINV"] = TableCells{{"GS1", "TARG1", 40}, {"GS2", "TARG1", 1e30}, {"GS3", "TARG1", 5}};
    // Matrix rows of the first period name the volume balances.
    m_matrix.rows.push_back({"VBALGS11", 'L'});
    m_matrix.coefficients.push_back({"BVBLGS1", "VBALGS11", 1});
    Generate();
    ASSERT_TRUE(m_converter->m_bHasBlends);
    ASSERT_EQ(m_converter->m_SpecBlends.size(), 2u);
    const auto* gs1 = m_converter->FindSpecBlend("GS1");
    const auto* gs2 = m_converter->FindSpecBlend("GS2");
    ASSERT_TRUE(gs1 && gs2);
    EXPECT_TRUE(gs1->volume);
    EXPECT_FALSE(gs2->volume);
    EXPECT_TRUE(gs1->volumeInventory); // volume basis
    const std::vector<std::pair<std::string, double>> targets = {{"1", 40}, {"2", 40}}, none = {{"1", 0}, {"2", 0}};
    EXPECT_EQ(gs1->periods, targets);
    EXPECT_EQ(gs2->periods, none);
    // A model without periods has no specification blends.
    m_periods.clear();
    Generate();
    EXPECT_FALSE(m_converter->m_bHasBlends);
}

TEST_F(NexfGeneration, ShortcutDistillationAddsCutQualitiesAndDropsCrudeCutRows)
{
    // Shows the input: MICROCUT, NCRDCUTS, NCUTPOOL
    m_model.m_settings.m_VENK_ShortcutDistlOn.SetValue(1);
    m_matrix.rows.push_back({"ECDUCUT1", 'E'});
    m_matrix.rows.push_back({"ECDUBAL", 'E'});
    m_matrix.coefficients.push_back({"PURCHSA", "ECDUCUT1", 1});
    m_matrix.coefficients.push_back({"PURCHSA", "ECDUBAL", 1});
    // SUL of cut CT1 comes from pool POL; an FVT row without a value adds no cut.
    m_tables["MICROCUT"] =
        TableCells{{"ISULCT1", "V1", 1}, {"IFVTCT1", "V1", 350}, {"IFVTCT2", "V2", 1e30}, {"XSULCT9", "V1", 1}};
    m_tables["NCUTPOOL"] = TableCells{{"NCUTCT1", "POLX", 1}, {"NCUTCT2", "POLX", 1e30}};
    m_tables["NCRDCUTS"] = TableCells{{"CDUCUT1", "X", 1}, {"CDUCUT2", "X", 1}, {"VDUCUT3", "X", 1}};
    ASSERT_TRUE(Generate());
    const CNLPExport& c = *m_converter;
    EXPECT_TRUE(c.m_bHasMicrocut);
    EXPECT_EQ(c.m_CutQualities.GetCount(), 2);
    EXPECT_EQ(c.m_CutQualities.GetTail(), "ECP");
    ASSERT_EQ(c.m_FvtValues.size(), 1u);
    EXPECT_EQ(c.m_FvtValues[0], 350);
    EXPECT_EQ(c.m_FvtCuts.GetHead(), "CT1");
    std::vector<std::string> rows;
    for (POSITION pos = c.m_MicrocutRows.GetHeadPosition(); pos;)
        rows.push_back(c.m_MicrocutRows.GetNext(pos).str());
    EXPECT_EQ(rows, (std::vector<std::string>{"ECDUBAL", "ECDUCUT1", "ECDUCUT2", "EVDUBAL", "EVDUCUT3"}));

    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("LO|BND1|QECPCT1"), "-.1000000000E+21");
    const auto terms = Terms();
    EXPECT_DOUBLE_EQ(terms.at("QECPCT1|QECPCT1||"), 1); // its own free row
    EXPECT_EQ(Entries("INITIAL").count("||QSULCT1"), 1u);
    EXPECT_EQ(terms.count("ECDUCUT1|PURCHSA||"), 0u); // a crude-cut row leaves the model
    EXPECT_EQ(terms.count("ECDUBAL|PURCHSA||"), 1u);  // its balance stays
    EXPECT_NE(Text("nexf-log.txt").find("Using Shortcut Distillation model"), std::string::npos);
    ExpectReadable();
}

TEST_F(NexfGeneration, ReceivingPoolOfATransferGetsItsQualityVariable)
{
    // Plant B receives sulphur into GS1 (no recursion there) and into POL
    // (recursed already: its variable stays as the recursion made it).
    m_localModel = "B";
    m_transfers["B"]["GS1"]["SUL"] = CTrxSource{"A", "POL", 0.9f};
    m_transfers["B"]["POL"]["SUL"] = CTrxSource{"A", "POL", 1.0f};
    m_transfers["C"]["GS2"]["SUL"] = CTrxSource{"A", "POL", 1.0f}; // another plant's
    m_tables["BLNXXX"] = TableCells{{"GS1", "SUL", 1.5}};
    ASSERT_TRUE(Generate());
    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("LO|BND1|QSULGS1B"), "-.1000000000E+21");
    EXPECT_EQ(Entries("INITIAL").at("||QSULGS1B"), "0.1500000000E+01"); // BLNXXX's value
    EXPECT_EQ(bounds.at("LO|BND1|QSULPOLB"), "0.9900000000E+00");
    EXPECT_EQ(bounds.count("LO|BND1|QSULGS2B"), 0u);
    EXPECT_NE(m_model.m_nonlinearVars.NlpNewVariableNames().Find("QSULGS1B"), nullptr);
}

TEST_F(NexfGeneration, ProcessLimitsOfTheGlobalModelReplaceLimitCoefficients)
{
    m_matrix.rows.push_back({"GLIMCOKE", 'G'});
    m_matrix.rows.push_back({"LLIMCOKE", 'L'});
    m_matrix.rows.push_back({"GLIMSULF", 'G'});
    m_matrix.rows.push_back({"ELIMCOKE", 'E'});
    for (const char* row : {"GLIMCOKE", "LLIMCOKE", "ELIMCOKE"})
        m_matrix.coefficients.push_back({"ZLIMCOKE", row, 1});
    m_matrix.coefficients.push_back({"ZLIMSULF", "GLIMSULF", 1});
    // Plant A: coke limited to [10, 50]; sulphur only from below; plant B's not ours.
    CTableFilTable proclim;
    FillTable(proclim, "PROCLIM",
              {{"ZCOKEA", "MIN", 10}, {"ZCOKEA", "MAX", 50}, {"ZSULFA", "MIN", 2}, {"ZCOKEB", "MAX", 70}});
    const CProcessLimits limits = ReadProcessLimits(proclim);
    m_localModel = "A";
    m_converter.reset();
    auto generate = [&](const CProcessLimits* l)
    {
        // The limits reach the converter the way the global driver hands them over.
        m_processLimits = l;
        return Generate();
    };
    ASSERT_TRUE(generate(&limits));
    const auto terms = Terms();
    EXPECT_DOUBLE_EQ(terms.at("GLIMCOKEA|ZLIMCOKEA||"), 50);
    EXPECT_DOUBLE_EQ(terms.at("LLIMCOKEA|ZLIMCOKEA||"), 10);
    EXPECT_DOUBLE_EQ(terms.at("ELIMCOKEA|ZLIMCOKEA||"), 1); // E rows keep theirs
    EXPECT_DOUBLE_EQ(terms.at("GLIMSULFA|ZLIMSULFA||"), 1); // no maximum given
    m_localModel = "C";
    ASSERT_TRUE(generate(&limits));
    EXPECT_DOUBLE_EQ(Terms().at("GLIMCOKEC|ZLIMCOKEC||"), 1);
}

TEST_F(NexfGeneration, GlobalBlendSpecificationsReplaceTheLocalSpecifications)
{
    CTableFilTable blnspec;
    FillTable(blnspec, "BLNSPEC",
              {{"XSULA", "GS1", 1.5}, {"XSULB", "GS1", 9}, {"XSULA", "GS12", 7}, {"XSULAB", "GS1", 8}});
    const CPlantSpecs specs = ReadGlobalBlendSpecs(blnspec);
    float value = 0;
    EXPECT_TRUE(FindGlobalBlendSpecValue(specs, "A", "XSULGS12", "GS1", value)); // period 2: every period's value
    EXPECT_EQ(value, 1.5f);
    EXPECT_FALSE(FindGlobalBlendSpecValue(specs, "A", "XSULGS1234", "GS1", value)); // not a blend row
    EXPECT_FALSE(FindGlobalBlendSpecValue(specs, "C", "XSULGS1", "GS1", value));
    m_localModel = "A";
    m_plantSpecs = &specs;
    ASSERT_TRUE(Generate());
    EXPECT_DOUBLE_EQ(Terms().at("XSULGS1A|BVBLGS1A||"), 1.5);
}

TEST_F(NexfGeneration, PropertyRangesOverrideQualityBounds)
{
    // Shows the input: PROPRNG
    CNLPExport::ModelTable range;
    range.columns = {"MINMIN", "MAXMAX"};
    range.rows = {"QSULPOL", "QNOSUCH"};
    range.texts = {"", ""};
    range.values = {1.5, 1e30, 0.1, 0.2};
    m_modelTables["PROPRNG"] = range;
    ASSERT_TRUE(Generate());
    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("LO|BND1|QSULPOL"), "0.1500000000E+01");
    EXPECT_EQ(bounds.at("UP|BND1|QSULPOL"), "0.3030000000E+01"); // MAXMAX empty: RECRANGE's stays
    const std::string log = Text("nexf-log.txt");
    EXPECT_NE(log.find("Override MIN value (0.990000) for QSULPOL by (1.500000)"), std::string::npos) << log;
    EXPECT_EQ(log.find("QNOSUCH"), std::string::npos);
    EXPECT_EQ(log.find("Override MAX"), std::string::npos);
}

TEST_F(NexfGeneration, ProfileLogTimesEveryStepWhenAskedFor)
{
    m_matrix.Write(m_folder / "mpsprob.mps");
    theApp.SetIdle(FALSE); // a generation runs while the application is busy
    ::setenv("QUOR_PROFILE", "GENERATE_NEXF", 1);
    const BOOL profiled = theApp.GenerateNexfModel(&m_model, "mpsprob.mps", "nexf", ".mps");
    ::unsetenv("QUOR_PROFILE");
    ASSERT_TRUE(profiled);
    EXPECT_TRUE(std::filesystem::exists(NexfPath()));
    const std::string log = Text("QuorProfile.log");
    for (const char* step : {"Generate NEXF", "Generate Local NEXF", "Read MPS", "Build Columns", "Build Rows",
                             "Initialize Linear Variables", "Write NEXF"})
        EXPECT_NE(log.find(std::string("END   ") + step), std::string::npos) << step;
    // Without the variable no profile log is kept.
    ASSERT_TRUE(theApp.GenerateNexfModel(&m_model, "mpsprob.mps", "nexf", ".mps"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "QuorProfile.log"));
}

// A user equation of the fixture's model over the named variables; a
// variable given with `fresh` is new (a column the equation adds).
CUserDefinedEquation* AddEquation(CQuorModelFile& model, const char* name, const char* type, double rhs,
                                  const std::vector<std::string>& variables, IUserEquationGroup* parent = nullptr)
{
    auto* equation = new CUserDefinedEquation(name);
    equation->m_strEquationType = type;
    equation->m_dRHS = rhs;
    for (const std::string& v : variables)
    {
        equation->m_variableNames.Add(CString(v.c_str()));
        if (CUserDefinedEquationVariable* known = model.m_userEquationVariables.FindByName(CString(v.c_str())))
            equation->m_variables.Add(known);
    }
    equation->SetParent(parent);
    if (parent != nullptr)
        static_cast<CUserEquationGroup*>(parent)->AddChild(equation);
    model.m_userEquations.Add(equation);
    return equation;
}

CUserDefinedEquationVariable* AddVariable(CQuorModelFile& model, const char* name, bool fresh, const char* type = "")
{
    auto* v = new CUserDefinedEquationVariable(name);
    v->m_bIsNew = fresh;
    v->m_strVariableType = type;
    model.m_userEquationVariables.InsertSorted(v);
    return v;
}

TEST_F(NexfGeneration, UserEquationsBecomeNonlinearRowsWithTheirNewVariables)
{
    // Shows the input: UserEquationSection
    AddVariable(m_model, "SPOLHSA", false);
    CUserDefinedEquationVariable* x = AddVariable(m_model, "NEWX", true);
    x->m_dMin = 1;
    x->m_dMax = 4;
    x->m_dInitial = 2;
    x->m_dObjFn = 3;
    AddVariable(m_model, "NEWB", true, "BV");
    AddVariable(m_model, "NEWL", true, "LBD")->m_dMin = 5;
    AddEquation(m_model, "NLSUL", "L", 5, {"SPOLHSA", "NEWX", "NEWB"});
    AddEquation(m_model, "NLTWO", "F", 0, {"NEWX", "NEWL"}); // NEWX named again: one column
    // A suppressed group hides its equations, whatever their own flags.
    auto* group = new CUserEquationGroup("HIDDEN");
    m_model.m_userEquations.Add(group);
    group->SetSuppressed(true, false);
    AddEquation(m_model, "NLHID", "E", 1, {"SPOLHSA"}, group);
    ASSERT_TRUE(Generate());

    const auto nonlinear = Section("NONLINEAR");
    ASSERT_EQ(nonlinear.size(), 2u);
    EXPECT_EQ(Field(nonlinear[0], 1, 1), "L");
    EXPECT_EQ(Field(nonlinear[0], 4, 16), "NLSUL");
    EXPECT_EQ(Field(nonlinear[0], 22, 8), "NLEQ:1");
    EXPECT_NE(nonlinear[0].find("SPOLHSA"), std::string::npos);
    EXPECT_NE(nonlinear[0].find("NEWB"), std::string::npos);
    EXPECT_EQ(Field(nonlinear[1], 1, 1), "N");
    EXPECT_EQ(Field(nonlinear[1], 22, 8), "NLEQ:2");
    EXPECT_EQ(Entries("RHS").at("|RHS1|NLSUL"), "0.5000000000E+01");
    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("LO|BND1|NEWX"), "0.1000000000E+01");
    EXPECT_EQ(bounds.at("UP|BND1|NEWX"), "0.4000000000E+01");
    EXPECT_EQ(bounds.count("BV|BND1|NEWB"), 1u);
    EXPECT_EQ(bounds.at("SC|BND1|NEWL"), "0.5000000000E+01");
    EXPECT_EQ(Entries("INITIAL").at("||NEWX"), "0.2000000000E+01");
    EXPECT_DOUBLE_EQ(Terms().at("OBJFN|NEWX||"), 3);
    EXPECT_NE(Text("nexf-log.txt").find("There are 2 active User Defined Nonlinear Equations"), std::string::npos);
    ExpectReadable();

    // The solve's equation records: one per row, sorted, with both name sets.
    const auto& items = m_model.m_nonlinearVars.Items(CQLAV_Vars::ItemUsrEqn);
    ASSERT_EQ(items.GetSize(), 2);
    const auto* first = static_cast<const CUsrEqn*>(items[0]);
    EXPECT_EQ(first->m_strName, "NLSUL");
    EXPECT_EQ(first->m_nIndex, 1);
    ASSERT_EQ(first->m_ColumnNames.GetSize(), 3);
    EXPECT_EQ(first->m_ColumnNames[1], "NEWX");
    // A model variable takes the matrix's bounds (none here).
    EXPECT_EQ(m_model.m_userEquationVariables.FindByName("SPOLHSA")->m_dMax, 1e30);
}

TEST_F(NexfGeneration, WrongUserEquationsEndTheGenerationWithEveryErrorLogged)
{
    AddVariable(m_model, "SPOLHSA", true); // new, but the model has it
    AddEquation(m_model, "NLONE", "E", 0, {"SPOLHSA", "NOSUCH"});
    AddEquation(m_model, "XSULGS1", "G", 0, {"BPOLGS1"}); // a new row the model has
    auto* old = AddEquation(m_model, "NOROW", "E", 0, {"BPOLGS1"});
    old->m_bIsNew = false; // attaches to a row that is not there
    std::filesystem::remove(NexfPath());
    EXPECT_FALSE(Generate());
    EXPECT_FALSE(std::filesystem::exists(NexfPath()));
    const std::string log = Text("nexf-log.txt");
    for (const char* line : {"Variable SPOLHSA already defined in the model.", "Variable NOSUCH is NOT defined",
                             "Row Name XSULGS1 already defined", "Row Name NOROW is NOT defined"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(NexfGeneration, NonlinearContentKeepsTheModelFromProvingGlobalOptimality)
{
    m_matrix.Write(m_folder / "mpsprob.mps");
    m_model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    m_model.m_settings.m_VENK_MS_On.SetValue(0);
    theApp.SetIdle(FALSE);
    ASSERT_TRUE(theApp.GenerateNexfModel(&m_model, "mpsprob.mps", "nexf", ".mps"));
    EXPECT_TRUE(m_model.m_bCanProveGlobalOptimality);
    AddVariable(m_model, "NEWX", true);
    AddEquation(m_model, "NLONE", "E", 1, {"NEWX", "SPOLHSA"});
    ASSERT_TRUE(theApp.GenerateNexfModel(&m_model, "mpsprob.mps", "nexf", ".mps"));
    EXPECT_FALSE(m_model.m_bCanProveGlobalOptimality);
}

// An external-model engine holding blocks built by the test.
struct TestEngine : CUnavailableExternalModels
{
    BOOL HasInstance() const override { return TRUE; }
    int StartEngine(int, int, int, const CString&, const CString&) override { return StartOk; }
    BOOL HasLiveSimulation() const override { return TRUE; }
    int CountModelBlocks(const CString&) const override { return static_cast<int>(blocks.size()); }
    void ArchiveModelBlocks(const CString&, const CString&, BOOL, CArchive&, const CString&) override {}
    void ReadExternalModelsXml(const CXmlElement&, const CString&, const CString&) override {}
    void ClearBlockValues(BOOL) override {}
    BOOL GetExpanded() const override { return FALSE; }
    BOOL GetInputOutputMap() const override { return inputOutputMap; }
    CString GetPerturbationSize() const override { return CString(); }
    std::vector<ExternalModelEquationBlock> GetEquationBlocks() override { return blocks; }
    BOOL UsesBlockLevelEquations() const override { return blockLevel; }
    std::vector<CUserDefinedEquationVariable*> GetVariables() override
    {
        std::vector<CUserDefinedEquationVariable*> sorted;
        for (const auto& v : variables)
            sorted.push_back(v.get());
        std::sort(sorted.begin(), sorted.end(),
                  [](auto* a, auto* b) { return a->m_strName.str() < b->m_strName.str(); });
        return sorted;
    }

    CUserDefinedEquationVariable* Variable(const char* name, const char* quorName, double min, double max,
                                           double initial, bool port = true, int specification = 0,
                                           bool independent = false)
    {
        auto v = std::make_unique<CUserDefinedEquationVariable>(name);
        v->m_strQuorName = quorName;
        v->m_dMin = min;
        v->m_dMax = max;
        v->m_dInitial = initial;
        v->m_bPortVariable = port;
        v->m_nEngineSpecification = specification;
        v->m_bIsIndependent = independent;
        variables.push_back(std::move(v));
        return variables.back().get();
    }
    ExternalModelDefinedEquation& Equation(ExternalModelEquationBlock& block, const char* name, const char* type,
                                           int number, std::vector<CUserDefinedEquationVariable*> vars)
    {
        auto e = std::make_unique<CUserDefinedEquation>(name);
        e->m_strEquationType = type;
        e->m_nIndex = number;
        block.definedEquations.push_back({e.get(), std::move(vars)});
        equations.push_back(std::move(e));
        return block.definedEquations.back();
    }

    std::vector<ExternalModelEquationBlock> blocks;
    BOOL inputOutputMap = FALSE;
    BOOL blockLevel = FALSE;
    std::vector<std::unique_ptr<CUserDefinedEquationVariable>> variables;
    std::vector<std::unique_ptr<CUserDefinedEquation>> equations;
};

TEST_F(NexfGeneration, DefinedEquationsOfExternalBlocksBecomeZeqaRows)
{
    TestEngine engine;
    engine.blockLevel = TRUE;
    engine.blocks.resize(2);
    ExternalModelEquationBlock& block = engine.blocks[0];
    block.name = "HX";
    // A model column with the engine's bounds; a port variable the model
    // lacks (counted); an internal one (not counted); a fixed one (FX).
    auto* feed = engine.Variable("HX.feed", "SPOLHSA", 2, 50, 1e30);
    auto* duty = engine.Variable("HX.duty", "", -5, 5, 1, true);
    auto* area = engine.Variable("HX.area", "", 0, 9, 3, false);
    auto* coef = engine.Variable("HX.coef", "", 0, 1e30, 7, true, 1);
    engine.Equation(block, "HXBAL", "EQ", 11, {feed, duty, coef});
    engine.Equation(block, "HXLIM", "F", 12, {duty, area}); // duty met again: one column
    engine.blocks[1].suppressed = true;
    engine.Equation(engine.blocks[1], "HIDDEN", "EQ", 13, {feed});
    m_engine = &engine;
    ASSERT_TRUE(Generate());

    const auto nonlinear = Section("NONLINEAR");
    ASSERT_EQ(nonlinear.size(), 4u);
    // Each row led by its own line for the engine's block-level equations.
    using Words = std::vector<std::string>;
    EXPECT_EQ(Tokens(nonlinear[0]), (Words{"E", "HXBAL", "-1", "HXBAL"}));
    EXPECT_EQ(Tokens(nonlinear[1]), (Words{"E", "HXBAL", "ZEQA:11", "1", "SPOLHSA", "HX.duty", "HX.coef"}));
    EXPECT_EQ(Tokens(nonlinear[3]), (Words{"N", "HXLIM", "ZEQA:12", "1", "HX.duty", "HX.area"}));
    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("LO|BND1|SPOLHSA"), "0.2000000000E+01");
    EXPECT_EQ(bounds.at("UP|BND1|SPOLHSA"), "0.5000000000E+02");
    EXPECT_EQ(bounds.at("LO|BND1|HX.duty"), "-.5000000000E+01");
    EXPECT_EQ(bounds.at("UP|BND1|HX.duty"), "0.5000000000E+01");
    // A fixed variable stays fixed: its other bounds agree.
    EXPECT_EQ(bounds.at("FX|BND1|HX.coef"), "0.7000000000E+01");
    EXPECT_EQ(bounds.at("LO|BND1|HX.coef"), "0.7000000000E+01");
    const auto initial = Entries("INITIAL");
    EXPECT_EQ(initial.at("||HX.duty"), "0.1000000000E+01");
    EXPECT_EQ(initial.at("||HX.area"), "0.3000000000E+01");
    const std::string log = Text("nexf-log.txt");
    EXPECT_NE(log.find("There are 2 active ZEQA Defined Nonlinear Equations"), std::string::npos) << log;
    const std::string missing = log.substr(log.find("Following variables are missing"));
    EXPECT_NE(missing.find("   HX.duty\n"), std::string::npos) << log;
    EXPECT_EQ(missing.find("HX.area"), std::string::npos) << log;
    EXPECT_EQ(missing.find("HX.coef"), std::string::npos) << log;
    ExpectReadable();

    const auto& items = m_model.m_nonlinearVars.Items(CQLAV_Vars::ItemZeqaEqn);
    ASSERT_EQ(items.GetSize(), 2);
    const auto* first = static_cast<const CZeqaEqn*>(items[0]);
    EXPECT_EQ(first->m_strName, "HXBAL");
    EXPECT_EQ(first->m_nIndex, 11);
    EXPECT_EQ(first->m_pEquation, engine.equations[0].get());
    ASSERT_EQ(first->m_ColumnNames.GetSize(), 3);
    EXPECT_EQ(first->m_VariableNames[0], "SPOLHSA");
    EXPECT_EQ(first->m_ColumnNames[1], "HX.duty");
}

TEST_F(NexfGeneration, OutputsOfExternalBlocksInInputOutputMapMode)
{
    TestEngine engine;
    engine.inputOutputMap = TRUE;
    engine.blocks.resize(2);
    ExternalModelEquationBlock& block = engine.blocks[0];
    block.inputs = {engine.Variable("R.feed", "SPOLLSB", 0, 40, 1e30, true, 0, true),
                    engine.Variable("R.temp", "RTEMP", 300, 400, 350)};
    block.outputs = {engine.Variable("R.yield", "RYIELD", 0, 1, 0.5), engine.Variable("R.heat", "RHEAT", 1, 2, 1.5)};
    block.outputs[0]->m_nEngineIndex = 5;
    block.outputs[1]->m_nEngineIndex = 6;
    engine.blocks[1].inputs = {engine.Variable("S.in", "SIN", 0, 1, 0)}; // no outputs: nothing built
    m_engine = &engine;
    ASSERT_TRUE(Generate());

    // Each output over all the block's inputs.
    const auto nonlinear = Section("NONLINEAR");
    ASSERT_EQ(nonlinear.size(), 2u);
    using Words = std::vector<std::string>;
    EXPECT_EQ(Tokens(nonlinear[0]), (Words{"E", "RHEAT", "ZEQA:6", "1", "SPOLLSB", "RTEMP"}));
    EXPECT_EQ(Tokens(nonlinear[1]), (Words{"E", "RYIELD", "ZEQA:5", "1", "SPOLLSB", "RTEMP"}));
    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("UP|BND1|SPOLLSB"), "0.4000000000E+02");
    EXPECT_EQ(bounds.at("LO|BND1|RTEMP"), "0.3000000000E+03");
    EXPECT_EQ(bounds.at("UP|BND1|RHEAT"), "0.2000000000E+01");
    EXPECT_EQ(bounds.count("LO|BND1|SIN"), 0u);
    EXPECT_EQ(Entries("INITIAL").at("||RYIELD"), "0.5000000000E+00");
    // Every input and output the model lacks is missing here.
    const std::string log = Text("nexf-log.txt");
    for (const char* name : {"   RTEMP\n", "   RYIELD\n", "   RHEAT\n"})
        EXPECT_NE(log.find(name), std::string::npos) << name;
    EXPECT_EQ(log.find("   SPOLLSB\n"), std::string::npos);
    ExpectReadable();

    // From a stored solution the engine's independent variables get their
    // one-shot start values; the others do not.
    {
        std::ofstream(m_folder / "VENK_Solution.dat") << "header\nheader\nSPOLLSB 12.5\nRTEMP 360\n";
        struct Restore
        {
            ~Restore() { theApp.m_bUsePreviousVenkSolution = false; }
        } restore;
        theApp.m_bUsePreviousVenkSolution = true;
        m_initialize = false;
        m_model.m_nonlinearVars.RemoveAll();
        ASSERT_TRUE(Generate());
        EXPECT_EQ(block.inputs[0]->m_dStartValue, 12.5);
        EXPECT_EQ(block.inputs[1]->m_dStartValue, 1e30);
    }

    const auto& items = m_model.m_nonlinearVars.Items(CQLAV_Vars::ItemZeqaEqn);
    ASSERT_EQ(items.GetSize(), 2);
    const auto* second = static_cast<const CZeqaEqn*>(items[1]);
    EXPECT_EQ(second->m_nIndex, 1);
    EXPECT_EQ(second->m_nEndIndex, 4); // the inputs of both equations
    EXPECT_EQ(second->m_strEquation, "heat");
    EXPECT_EQ(second->m_pEquation, nullptr);
}

TEST_F(NexfGeneration, ExternalRowsNamedTwiceEndTheGenerationWithEveryErrorLogged)
{
    TestEngine engine;
    engine.blocks.resize(2);
    auto* x = engine.Variable("A.x", "AX", 0, 1, 0);
    engine.Equation(engine.blocks[0], "XSULGS1", "GE", 1, {x}); // a matrix row
    engine.Equation(engine.blocks[0], "ABAL", "EQ", 2, {x});
    engine.Equation(engine.blocks[1], "ABAL", "EQ", 3, {x}); // another block's row of that name
    m_engine = &engine;
    std::filesystem::remove(NexfPath());
    EXPECT_FALSE(Generate());
    EXPECT_FALSE(std::filesystem::exists(NexfPath()));
    const std::string log = Text("nexf-log.txt");
    for (const char* line : {"Row Name XSULGS1 already defined", "Row Name ABAL already defined"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The engine's pool-temperature file: header, names of 8, then records of
// row number, column number (from 1) and a float.
void WritePoolTempFile(const std::string& path, const std::vector<std::string>& rows,
                       const std::vector<std::string>& cols, const std::vector<std::tuple<int, int, float>>& values)
{
    std::ofstream out(path, std::ios::binary);
    auto int32 = [&](std::int32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    int32(static_cast<std::int32_t>(rows.size()));
    int32(static_cast<std::int32_t>(cols.size()));
    int32(static_cast<std::int32_t>(values.size()));
    for (const auto* names : {&rows, &cols})
        for (std::string n : *names)
            out << n.append(8 - n.size(), ' ');
    for (const auto& [r, c, v] : values)
    {
        int32(r);
        int32(c);
        out.write(reinterpret_cast<const char*>(&v), 4);
    }
}

TEST(PoolTempMatrix, ARangeSpreadsDownTheChainOfPools)
{
    testsupport::TempFolder folder{"pooltemp"};
    const std::string path = folder / "nexf_convert_pooltemp.dat";
    // POL feeds PO2 (its sulphur row), PO2 feeds PO3; the balance row takes no part.
    WritePoolTempFile(path, {"RSULPO2", "RBALPO2", "RSULPO3", "RSULPO9"}, {"SPO2POL", "SPO3PO2", "XCOLUMN"},
                      {{1, 1, 1.0f}, {2, 1, 1.0f}, {3, 2, 1.0f}, {4, 3, 1.0f}});
    CNLPExport converter;
    CNLPFile file;
    auto column = [&](const char* name, double lower, double upper)
    {
        auto* c = new CNLPCol(name);
        c->m_dLower = lower;
        c->m_dUpper = upper;
        file.m_NlpCols.Add(c);
        return c;
    };
    column("QSULPO2", 1.5, 1.5);
    CNLPCol* third = column("QSULPO3", 1, 3);
    column("QBALPO2", 0, 0);
    file.m_NlpCols.Sort();
    auto* freeRow = new CNLPRow("RSULPO2", 'N');
    file.m_NlpRows.Add(freeRow);
    file.m_NlpRows.Sort();
    converter.m_SiRows.Add(freeRow);
    converter.m_CsExcludedCols.Add(third);

    CPoolTempMatrix matrix;
    ASSERT_TRUE(matrix.ReadFile(folder.str().c_str(), "NEXF_Convert_POOLTEMP.DAT"));
    EXPECT_EQ(matrix.m_Columns.count("POL"), 1u);
    EXPECT_EQ(matrix.m_Columns.count("PO2"), 1u);
    EXPECT_EQ(matrix.m_Columns.at("POL").size(), 1u);         // RBALPO2 left out
    matrix.WidenPoolBounds(file, "QSULPOL", 2, 2, converter); // equal bounds: nothing
    EXPECT_EQ(freeRow->m_cType, 'N');
    matrix.WidenPoolBounds(file, "QSULPOL", 1, 4, converter);
    const CNLPCol* second = file.m_NlpCols.BinarySearch(CNLPCol(CString("QSULPO2")));
    EXPECT_EQ(second->m_dLower, 1);
    EXPECT_EQ(second->m_dUpper, 4);
    EXPECT_EQ(freeRow->m_cType, 'E');
    EXPECT_EQ(converter.m_SiRows.GetSize(), 0);
    EXPECT_EQ(third->m_dLower, 1);
    EXPECT_EQ(third->m_dUpper, 4);
    EXPECT_EQ(converter.m_CsExcludedCols.GetSize(), 0);
    EXPECT_EQ(file.m_NlpCols.BinarySearch(CNLPCol(CString("QBALPO2")))->m_dUpper, 0);

    // Files that cannot serve: a record naming a row past the names, a zero count, cut short, none.
    struct Bad
    {
        const char* what;
        std::function<void()> write;
    };
    const Bad bad[] = {
        {"row number past the names",
         [&] {
             WritePoolTempFile(path, {"RSULPO2"}, {"SPO2POL"}, {{2, 1, 1.0f}});
         }},
        {"no values", [&] { WritePoolTempFile(path, {"RSULPO2"}, {"SPO2POL"}, {}); }},
        {"cut short", [&] { std::filesystem::resize_file(path, 20); }},
        {"absent", [&] { std::filesystem::remove(path); }},
    };
    for (const Bad& b : bad)
    {
        SCOPED_TRACE(b.what);
        WritePoolTempFile(path, {"RSULPO2"}, {"SPO2POL"}, {{1, 1, 1.0f}});
        b.write();
        EXPECT_FALSE(matrix.ReadFile(folder.str().c_str(), "NEXF_Convert_POOLTEMP.DAT"));
        EXPECT_TRUE(matrix.m_Columns.empty());
    }
}

TEST_F(NexfGeneration, CurveCoefficientBecomesAGnrVariable)
{
    // Shows the input: CURVE, NONLIN
    m_matrix.rhs.push_back({"XSULGS1", 0.5});
    // Curve 1 sits on XSULGS1/BVBLGS1; curve 2 on a coefficient the matrix lacks.
    m_tables["NONLIN"] = TableCells{{"XSULGS1", "BVBLGS1", 1}, {"XSULGS1", "PURCHSA", 2}};
    m_tables["CURVE"] = TableCells{{"X1", "P1", 0}, {"X1", "P2", 10}, {"Y1", "P1", 1}, {"Y1", "P2", 4},
                                   {"X2", "P1", 0}, {"X2", "P2", 1},  {"Y2", "P1", 0}, {"Y2", "P2", 1}};
    ASSERT_TRUE(Generate());
    EXPECT_DOUBLE_EQ(Terms().at("XSULGS1|BVBLGS1|Q001BVBLGS1|"), 1);
    EXPECT_EQ(Entries("INITIAL").at("||Q001BVBLGS1"), "0.2500000000E+01"); // the coefficient
    EXPECT_EQ(Entries("BOUNDS").at("LO|BND1|Q001BVBLGS1"), "-.1000000000E+21");
    EXPECT_EQ(Entries("RHS").count("|RHS1|XSULGS1"), 0u);
    const auto nonlinear = Section("NONLINEAR");
    ASSERT_EQ(nonlinear.size(), 2u); // x - f(BVBLGS1) = 0
    EXPECT_EQ(Field(nonlinear[1], 22, 8), "GNR:1");
    EXPECT_NE(nonlinear[1].find("BVBLGS1"), std::string::npos);
    ASSERT_EQ(m_converter->m_Curves.size(), 1u);
    EXPECT_EQ(m_converter->m_Curves[0]->m_nNumber, 1);
    EXPECT_NE(Text("nexf-log.txt").find("There are 1 active Generalized Nonlinear Recursion"), std::string::npos);
    ExpectReadable();
}

// A global model of plants A and B: its own matrix holds a global row and
// purchase, the first local block (rows ending in A, opened by UBALPOLA) and
// a global row after it; the local NEXF files come as their writer lays
// them out; TRANS.DAT moves POL's sulphur of plant A into plant B's pool.
// A correlation library: every correlation reads the packed inputs given,
// and the links are handed out one per call.
struct TestCorrelations : IBlendCorrelations
{
    BOOL IsAvailable() override { return TRUE; }
    CString UnavailableReason() override { return CString(); }
    BOOL SetCalc(int correlation, const CString& stream, const CString& plant, CString& packed, int& count,
                 int& width) override
    {
        calls.push_back(std::to_string(correlation) + "|" + stream.str() + "|" + plant.str());
        packed = inputs;
        count = static_cast<int>(inputs.GetLength() / 3);
        width = 3;
        return TRUE;
    }
    int AddEquation(int& state, CString& first, CString& second, double& coefficient) override
    {
        if (state < 1 || next >= links.size())
            return 0;
        first = std::get<0>(links[next]);
        second = std::get<1>(links[next]);
        coefficient = std::get<2>(links[next]);
        ++next;
        return 1;
    }
    CString inputs = "SULBTU";
    std::vector<std::tuple<const char*, const char*, double>> links;
    std::size_t next = 0;
    std::vector<std::string> calls;
};

// DORFControl.dat: one correlation (number 5, order key 2) computing
// quality VOC from list B, for the E rows given (a name not starting with
// "E" counts but is not kept); fixed fields as the library writes them.
void WriteDorfControl(const std::string& path, const std::vector<std::string>& eRows)
{
    auto ints = [](std::initializer_list<int> values)
    {
        std::string line;
        char field[16];
        for (int v : values)
        {
            std::snprintf(field, sizeof field, "%10d ", v);
            line += field;
        }
        return line + "\n";
    };
    std::string rows;
    for (const std::string& e : eRows)
        rows += (e + "         ").substr(0, 9);
    std::ofstream(path) << ints({1}) << ints({static_cast<int>(eRows.size()), 1, 1, 1}) << ints({0})
                        << ints({5, 0, 1, 0, 0, 2}) << "AAAA\n"
                        << " VOC\n"
                        << rows << "\n";
}

TEST_F(NexfGeneration, BlendCorrelationsBecomeDorfNonlinearities)
{
    TestCorrelations library;
    library.links = {{"SULPOL", "VOCPOL", 0.5}, {"", "VOCPOL", 1}, {"SULPOL", "NOXPOL", 2}};
    m_correlations = &library;
    WriteDorfControl(m_folder / "DORFControl.dat", {"EVOCPOL", "XNOTE"});
    ASSERT_TRUE(Generate()) << Text("nexf-log.txt");
    EXPECT_EQ(library.calls, std::vector<std::string>{"5|POL| "});
    // The equation handed to the model: its inputs as variables of the model,
    // or placeholders fixed at 99999 when they are none.
    const auto& handed = m_model.m_nonlinearVars.Items(CQLAV_Vars::ItemDorf);
    ASSERT_EQ(handed.GetSize(), 1);
    const auto* dorf = dynamic_cast<const CDorf*>(handed[0]);
    ASSERT_NE(dorf, nullptr);
    EXPECT_EQ(dorf->m_strName.str(), "QVOCPOL");
    EXPECT_EQ(dorf->m_nCorrelation, 5);
    EXPECT_EQ(dorf->m_nOrder, 2);
    ASSERT_EQ(dorf->m_Inputs.GetSize(), 2);
    EXPECT_EQ(dorf->m_Inputs[0].str(), "QSULPOL");
    EXPECT_EQ(dorf->m_Inputs[1].str(), "RBTUPOL");

    const std::string nexf = Text("nexf.mps");
    EXPECT_NE(nexf.find("WRAPEQ:DORF:5"), std::string::npos) << nexf;
    const auto bounds = Entries("BOUNDS");
    EXPECT_EQ(bounds.at("LO|BND1|QVOCPOL"), "-.1000000000E+04");
    EXPECT_EQ(bounds.at("UP|BND1|QVOCPOL"), "0.5000000000E+04");
    EXPECT_EQ(bounds.at("FX|BND1|RBTUPOL"), "0.9999900000E+05");
    EXPECT_EQ(bounds.at("FX|BND1|QBTUPOL"), "0.9999900000E+05");
    const auto terms = Terms();
    EXPECT_DOUBLE_EQ(terms.at("RBTUPOL|RBTUPOL||"), 1);
    EXPECT_DOUBLE_EQ(terms.at("RBTUPOL|QBTUPOL||"), -1);
    // The library's link QVOCPOL = 0.5 QSULPOL; links naming no variable add nothing.
    EXPECT_DOUBLE_EQ(terms.at("QSULPOL|QSULPOL||"), -0.5);
    EXPECT_DOUBLE_EQ(terms.at("QSULPOL|QVOCPOL||"), 1);
    for (const auto& [key, value] : terms)
        EXPECT_EQ(key.find("NOX"), std::string::npos) << key;
    EXPECT_NE(Text("nexf-log.txt").find("There are 1 active DORF entries in the model"), std::string::npos);
    ExpectReadable();
}

TEST_F(NexfGeneration, RegulatoryLimitsOfCorrelatedQualitiesAgainstBlendSpecifications)
{
    // Shows the input: RFG, VENK_EnforceRegulatoryBounds
    TestCorrelations library;
    m_correlations = &library;
    // The blend's VOC minimum 0.0020 (row NVOCGS1 on the blend column).
    m_matrix.rows.push_back({"NVOCGS1", 'G'});
    m_matrix.coefficients.push_back({"BVBLGS1", "NVOCGS1", 0.002});
    struct Case
    {
        const char* what;
        const char* limit;
        int enforce;  // VENK_EnforceRegulatoryBounds
        double relax; // RFG RELAX of VOC, 1e30 for none
        bool generated;
        const char* message; // in the conversion log, empty for none
        const char* lower;   // QVOCGS1's lower bound
    };
    const Case cases[] = {
        {"enforced conflict", " NVOCGS1  0.0030", 1, 1e30, false,
         " -> E690*** Error. BLNSPEC MIN for Quality VOC Violates DORF Blend Limits for Blend GS1.", nullptr},
        {"warned only", " NVOCGS1  0.0030", 0, 1e30, true,
         " -> W699*** Warning. BLNSPEC MIN for Quality VOC in Blend GS1 Outside RFG/CARB Regulatory Limits.",
         "-.1000000000E+04"},
        {"relaxed by RFG", " NVOCGS1  0.0030", 1, 1, true, "W699*** Warning. BLNSPEC MIN", "-.1000000000E+04"},
        {"RFG's 0 relaxes nothing", " NVOCGS1  0.0030", 1, 0, false, "E690", nullptr},
        {"within the tolerance", " NVOCGS1  0.0021", 1, 1e30, true, "", "0.2100000000E-02"},
        {"a limit of 1e20 is none", " NVOCGS1  1e20", 1, 1e30, true, "", "-.1000000000E+04"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(NexfPath());
        m_model.m_nonlinearVars.RemoveAll();
        WriteDorfControl(m_folder / "DORFControl.dat", {"EVOCGS1"});
        std::ofstream(m_folder / "DORFScaledLimits.dat") << c.limit << "\n\n";
        m_model.m_settings.m_VENK_EnforceRegulatoryBounds.SetValue(c.enforce);
        if (c.relax == 1e30)
            m_tables.erase("RFG");
        else
            m_tables["RFG"] = TableCells{{"VOC", "RELAX", c.relax}};
        EXPECT_EQ(Generate() != FALSE, c.generated);
        EXPECT_EQ(std::filesystem::exists(NexfPath()), c.generated);
        const std::string log = Text("nexf-log.txt");
        if (*c.message != 0)
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("BLNSPEC"), std::string::npos) << log;
        if (c.lower != nullptr)
        {
            EXPECT_EQ(Entries("BOUNDS").at("LO|BND1|QVOCGS1"), c.lower);
        }
    }
}

TEST(DorfControlFile, FieldsSectionsAndFailures)
{
    testsupport::TempFolder folder{"dorf"};
    CDorfControlData data;
    // No file, or the setting that keeps it unread: nothing read.
    EXPECT_EQ(ReadDorfControlFile(folder.str().c_str(), false, data), DORFCONTROL_NONE);
    WriteDorfControl(folder / "dorfcontrol.dat", {"EVOCGS1", "XNOTE", "EVOCPOL"});
    EXPECT_EQ(ReadDorfControlFile(folder.str().c_str(), true, data), DORFCONTROL_NONE);
    ASSERT_EQ(ReadDorfControlFile(folder.str().c_str(), false, data), DORFCONTROL_READ);
    EXPECT_EQ(data.RowCount(), 1);
    EXPECT_EQ(data.Cell(0, 0), 5);
    EXPECT_EQ(data.Cell(0, 2), 1);
    EXPECT_EQ(data.Cell(0, 5), 2);
    ASSERT_EQ(data.m_ListB.GetSize(), 1);
    EXPECT_EQ(data.m_ListB[0].str(), "VOC"); // fields are left-trimmed
    ASSERT_EQ(data.m_ERows.GetSize(), 2);
    // One equation per E row of the quality, each row used once, by name.
    TestCorrelations library;
    std::vector<std::unique_ptr<CDorf>> list;
    ASSERT_TRUE(BuildDorfEquations(library, " ", list, data));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->m_strName.str(), "QVOCGS1");
    EXPECT_EQ(list[1]->m_strName.str(), "QVOCPOL");
    EXPECT_EQ(list[1]->m_Inputs[1].str(), "QBTUPOL");
    EXPECT_EQ(data.m_ERows.GetSize(), 0);
    // An empty second line leaves its header entries unread: the next line is line 3.
    std::ofstream(folder / "dorfcontrol.dat") << "         1\n\n         4\n";
    ASSERT_EQ(ReadDorfControlFile(folder.str().c_str(), false, data), DORFCONTROL_READ);
    EXPECT_EQ(data.m_nHeader[10], 0);
    EXPECT_EQ(data.m_nHeader[20], 4);
    // The packed codes: blanks outside the list.
    EXPECT_EQ(GetPackedCode("SULBTU", 1, 3).str(), "BTU");
    EXPECT_EQ(GetPackedCode("SULBTU", 2, 3).str(), "   ");
    EXPECT_EQ(GetPackedCode("SULBTU", -1, 3).str(), "   ");
}

// Simulation servers whose sheets the test gives; their messages are kept.
struct TestServers : ISimulationServers
{
    BOOL IsAvailable() override { return TRUE; }
    CString UnavailableReason() override { return CString(); }
    int ReadSiServerTables(CQuorModelFile& model) override
    {
        CQLAV_Vars& lists = model.m_nonlinearVars;
        lists.SiInputs().DeleteAll();
        lists.SiOutputs().DeleteAll();
        for (const auto& [tag, kind] : inputs)
        {
            auto* v = new CSiInputValue;
            v->m_strName = tag;
            v->m_nNumber1 = kind;
            lists.SiInputs().Add(v);
        }
        for (const auto& [row, column, kind] : outputs)
        {
            auto* v = new CSiOutputValue;
            v->m_strText1 = row;
            v->m_strText2 = column;
            v->m_nNumber1 = kind;
            v->m_nNumber3 = 2; // the server's number
            v->m_dValue = 1;
            lists.SiOutputs().Add(v);
        }
        return SISERVER_TABLES_READ;
    }
    void WriteSiMessage(const CString& text) override { messages.push_back(text.str()); }
    std::vector<std::pair<const char*, int>> inputs;
    std::vector<std::tuple<const char*, const char*, int>> outputs;
    std::vector<std::string> messages;
};

TEST_F(NexfGeneration, SimulationServerSheetsBecomeSiBlocksOrLinearCoefficients)
{
    auto* server = new CServer("SIM.xls");
    server->m_nEnabled = 1;
    m_model.m_servers.Add(server);
    m_tables["BLNXXX"] = TableCells{{"HSA", "SUL", 3}};
    for (const bool block : {false, true})
    {
        SCOPED_TRACE(block ? "the recursion column's output carries a block" : "no block");
        TestServers servers;
        m_servers = &servers;
        // A column, a quality variable, a BLNXXX property, a run value; a
        // dual is no input for a nonlinear model.
        servers.inputs = {{"PASS", 19}, {"PI:XSULGS1", 6}, {"SPOLHSA", 13}, {"RSULPOL", 9}, {"PSULHSA", 11}};
        // A bound output is invalid, a message leaves, the return code
        // stays; the coefficient of the blend's sulphur row, named twice.
        servers.outputs = {{"UPBND:BVBLGS1", "VALUE", 1},
                           {"MESSAGE", "TEXT", 18},
                           {"RETURN", "CODE", 16},
                           {"XSULGS1", "BVBLGS1", 15},
                           {"XSULGS1", "BVBLGS1", 15}};
        if (block)
            servers.outputs.push_back({"XSULGS1", "RSULGS1", 15});
        m_model.m_nonlinearVars.RemoveAll();
        ASSERT_TRUE(Generate()) << Text("nexf-log.txt");
        CQLAV_Vars& lists = m_model.m_nonlinearVars;
        std::vector<std::string> inputs;
        for (int i = 0; i < lists.SiInputs().GetSize(); ++i)
            inputs.push_back(lists.SiInputs()[i]->m_strName.str() + "=" + lists.SiInputs()[i]->m_strText2.str());
        const std::vector<std::string> valid = {"PASS=", "SPOLHSA=SPOLHSA", "RSULPOL=QSULPOL", "PSULHSA="};
        EXPECT_EQ(inputs, valid);
        EXPECT_EQ(lists.SiInputs()[3]->m_dValue, 3); // from BLNXXX
        EXPECT_EQ(lists.SiInputs()[0]->m_dValue, 0);
        const std::vector<std::string> messages = {
            "Invalid QUOR-SI Input sheet tag [PI:XSULGS1] ignored.\n",
            "Invalid QUOR-SI Output sheet row [UPBND:BVBLGS1] column [VALUE] ignored.\n",
            "Duplicate QUOR-SI Output sheet row [XSULGS1] column [BVBLGS1] ignored.\n"};
        EXPECT_EQ(servers.messages, messages);
        std::vector<std::string> outputs;
        for (int i = 0; i < lists.SiOutputs().GetSize(); ++i)
        {
            const CSiOutputValue& o = *lists.SiOutputs()[i];
            outputs.push_back(o.m_strText1.str() + "/" + o.m_strText2.str() + ">" + o.m_strText3.str() + "/" +
                              o.m_strText4.str() + "/" + o.m_strText5.str());
        }
        const auto terms = Terms();
        const std::string nexf = Text("nexf.mps");
        if (!block)
        {
            // The coefficient stays linear at its value; the variable made for it leaves.
            EXPECT_EQ(outputs, (std::vector<std::string>{"RETURN/CODE>//", "XSULGS1/BVBLGS1>XSULGS1/BVBLGS1/"}));
            ASSERT_EQ(lists.SiLinearOutputs().GetSize(), 1);
            EXPECT_EQ(lists.SiLinearOutputs()[0]->m_strText2.str(), "BVBLGS1");
            EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BVBLGS1||"), 2.5);
            EXPECT_EQ(nexf.find("QSULGS1"), std::string::npos);
            EXPECT_EQ(lists.SiGeneratedInputs().GetSize(), 0);
        }
        else
        {
            // The term becomes -1 x BVBLGS1 x QSULGS1, QSULGS1 an SI block of
            // server 2 whose argument is the recursion column's variable.
            EXPECT_EQ(outputs, (std::vector<std::string>{"RETURN/CODE>//", "XSULGS1/BVBLGS1>QSULGS1/QSULGS1/BVBLGS1",
                                                         "XSULGS1/RSULGS1>QSULGS1/QSULGS1/BVBLGS1"}));
            EXPECT_EQ(lists.SiLinearOutputs().GetSize(), 0);
            EXPECT_DOUBLE_EQ(terms.at("XSULGS1|BVBLGS1|QSULGS1|"), -1);
            EXPECT_NE(nexf.find("SI:2"), std::string::npos) << nexf;
            EXPECT_NE(Text("nexf-log.txt").find("There are 1 active SI entries"), std::string::npos);
            const auto bounds = Entries("BOUNDS");
            EXPECT_EQ(bounds.at("LO|BND1|QSULGS1"), "-.5000000000E+04");
            EXPECT_EQ(bounds.at("UP|BND1|QSULGS1"), "0.5000000000E+04");
            ASSERT_EQ(lists.SiGeneratedInputs().GetSize(), 1);
            EXPECT_EQ(lists.SiGeneratedInputs()[0]->m_strName.str(), "BVBLGS1");
        }
        ExpectReadable();
    }
    // Without an input nothing is resolved: outputs are not looked at.
    TestServers servers;
    m_servers = &servers;
    servers.outputs = {{"UPBND:BVBLGS1", "VALUE", 1}};
    ASSERT_TRUE(Generate());
    EXPECT_TRUE(servers.messages.empty());
    EXPECT_EQ(m_model.m_nonlinearVars.SiOutputs()[0]->m_nNumber2, 0);
}

TEST(GlobalNexf, AssemblesTheGlobalMatrixTheLocalFilesAndTheTransfers)
{
    // Shows the input: AddSlackVariablesOn, VENK_GO_UseGlobalOptimizationBounding, KEEPLOCL
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder{"global"};
    CQuorModelFile model;
    model.SetModelDirectory(folder.str().c_str());
    model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    {
        CMpsFile m;
        int index = 0;
        for (auto [name, type] : std::vector<std::pair<const char*, char>>{{"OBJFN", 'N'},
                                                                           {"GLOBROW", 'L'},
                                                                           {"UBALPOLA", 'E'},
                                                                           {"CCAPPOLA", 'L'},
                                                                           {"XSULGS1A", 'G'},
                                                                           {"GLOBEND", 'E'},
                                                                           {"RBALPOLB", 'E'},
                                                                           {"RSULPOLB", 'E'}})
            m.m_Rows.Add(new CMpsRow(name, type, index++));
        auto column = [&](const char* name, std::vector<std::pair<const char*, double>> values)
        {
            auto* c = new CMpsCol(name, m.m_Cols.GetSize());
            for (auto [row, v] : values)
                c->m_Values.Add(new CMpsRowVal(row, v, c->m_Values.GetSize()));
            m.m_Cols.Add(c);
        };
        column("PURCHSG", {{"OBJFN", -6}, {"GLOBROW", 1}, {"XSULGS1A", 3}, {"GLOBEND", 1}});
        column("SHIPAB", {{"GLOBROW", -1}, {"UBALPOLA", 1}}); // reaches the first local row: the last global column
        column("LATER", {{"GLOBROW", 1}});
        // A global column after the local blocks: A's pool into B's, at A's
        // guessed sulphur (2).
        column("TPOLAPB", {{"GLOBEND", 1}, {"RBALPOLB", -1}, {"RSULPOLB", -2}});
        m.m_Rhs.Add(new CMpsRowVal("GLOBROW", 10, 0));
        m.m_Rhs.Add(new CMpsRowVal("XSULGS1A", 5, 1));
        m.m_Rhs.Add(new CMpsRowVal("CCAPPOLA", 7, 2));
        m.m_Bounds.Add(new CMpsBound("PURCHSG", 100, MPSBOUND_UP, 0));
        m.m_Bounds.Add(new CMpsBound("RSULPOLA", 0, MPSBOUND_FR, 1));
        CString error;
        ASSERT_TRUE(WriteNexfAsMps((folder / "mpsprob.mps").c_str(), m, error)) << error.GetString();
    }
    const std::string crlf = "\r\n";
    const std::string local = "$ MPS File Name:  x" + crlf + "NAME          POOL" + crlf + "XTNDFMT" + crlf +
                              "XLINEAR" + crlf +
                              NexfTermLine('E', "RSULPOLA", FormatNexfValueLong(1), "SPOLPOLA", "QSULPOLA", "") +
                              NexfTermLine('E', "RBALPOLA", FormatNexfValueLong(1), "SPOLPOLA", "", "") +
                              NexfTermLine('E', "UBALPOLA", FormatNexfValueLong(1), "SHIPAB", "", "") +
                              NexfTermLine('L', "CCAPPOLA", FormatNexfValueLong(1), "SPOLPOLA", "", "") +
                              NexfTermLine('G', "XSULGS1A", FormatNexfValueLong(1), "LATER", "", "") + "NONLINEAR" +
                              crlf + NexfNonLinearityLines('E', "NLA", "NLEQ:1", 1, {"SPOLPOLA"}) + "RHS" + crlf +
                              NexfEntryLine(" ", "RHS1", "RSULPOLA", FormatNexfValue(0)) + "BOUNDS" + crlf +
                              NexfEntryLine("LO", "BND1", "QSULPOLA", FormatNexfValueLong(1)) +
                              crlf + // an empty line: the records after it are dropped
                              NexfEntryLine(" ", "RHS1", "DROPPED", FormatNexfValue(1)) + "INITIAL" + crlf +
                              NexfEntryLine(" ", " ", "QSULPOLA", FormatNexfValueLong(2.5)) + "XOPTION" + crlf +
                              NexfEntryLine(" ", "MININFTR", "NONE", " ") + "ENDATA" + crlf;
    std::ofstream(folder / "a.mps", std::ios::binary) << local;
    std::string second = local;
    for (const char* from : {"POLA", "NLA"})
        for (std::size_t at; (at = second.find(from)) != std::string::npos;)
            second.replace(at, std::strlen(from), std::string(from).substr(0, std::strlen(from) - 1) + "B");
    std::ofstream(folder / "b.mps", std::ios::binary) << second;
    // A later record of the same quality wins; a second name starting EWBL
    // carries the specific gravity, a third name not starting B its pool in
    // characters 5 to 7.
    std::vector<TransDatEntry> transfers = {{"RSULPOLA", "XSULGS1B", "BPOLGS1B"},
                                            {"RSULPOLA", "XSULGS1B", "BPOLGS1B"},
                                            {"RSULPOLA", "EWBLGS1B", "XYZWABCB"}};
    SetTransferFactor(transfers[0], 0.5f);
    SetTransferFactor(transfers[1], 0.9f);
    SetTransferFactor(transfers[2], 1.25f);
    std::ofstream(folder / "TRANS.DAT", std::ios::binary) << BuildTransDat(transfers);

    CTrxList byReceiving, byRow;
    CString error;
    ASSERT_TRUE(GetTransfers(folder.str().c_str(), byReceiving, byRow, error)) << error.GetString();
    EXPECT_EQ(byRow.at("B").at("GS1").at("SUL").pool, "POL");
    CGlobalNexfWriter writer(model);
    writer.SetTableReader([](const CString&, CTableFilTable&, BOOL) { return FALSE; });
    const std::string out = folder / "nexf.mps";
    ASSERT_TRUE(writer.Write((folder / "mpsprob.mps").c_str(), {(folder / "a.mps").c_str(), (folder / "b.mps").c_str()},
                             byReceiving, out.c_str(), "A", false, error))
        << error.GetString();
    EXPECT_EQ(writer.m_strPurchaseMarker, "PURCPOLA");

    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    CMpsFile back;
    ASSERT_TRUE(ReadNexfFile(out.c_str(), back, CString(), error)) << error.GetString() << "\n" << file;
    auto has = [&](const std::string& part) { return file.find(part) != std::string::npos; };
    // Global rows and the columns before the first local block.
    EXPECT_TRUE(has(NexfTermLine('L', "GLOBROW", FormatNexfValueLong(1), "PURCHSG", " ", " ")));
    EXPECT_TRUE(has(NexfTermLine('E', "GLOBEND", FormatNexfValueLong(1), "PURCHSG", " ", " ")));
    // Local rows and columns of the global matrix come from the local files;
    // a global row over local columns (no local file holds it) takes their
    // entries from the global matrix, once.
    EXPECT_FALSE(has(NexfTermLine('G', "XSULGS1A", FormatNexfValueLong(3), "PURCHSG", " ", " ")));
    for (const char* line : {"LATER", "SHIPAB"})
    {
        const std::string term =
            NexfTermLine('L', "GLOBROW", FormatNexfValueLong(line[0] == 'L' ? 1 : -1), line, " ", " ");
        EXPECT_EQ(file.find(term), file.rfind(term)) << line;
        EXPECT_TRUE(has(term)) << line;
    }
    // A global column after the local blocks keeps every term.
    EXPECT_TRUE(has(NexfTermLine('E', "GLOBEND", FormatNexfValueLong(1), "TPOLAPB", " ", " ")));
    EXPECT_TRUE(has(NexfTermLine('E', "RBALPOLB", FormatNexfValueLong(-1), "TPOLAPB", " ", " ")));
    EXPECT_TRUE(has(NexfTermLine('E', "RSULPOLB", FormatNexfValueLong(-2), "TPOLAPB", " ", " ")));
    // Both local files, each section once, without their XOPTION records.
    EXPECT_TRUE(has("QSULPOLA") && has("QSULPOLB"));
    EXPECT_EQ(file.find("NONLINEAR"), file.rfind("NONLINEAR"));
    EXPECT_FALSE(has("DROPPED"));
    EXPECT_FALSE(has("MININFTR"));
    // The transfer row ties B's pool quality to A's.
    EXPECT_TRUE(has(NexfTermLine('E', "QSULPOLB", FormatNexfValueLong(-1), "QSULPOLB", " ", " ")));
    EXPECT_TRUE(has(NexfTermLine('E', "QSULPOLB", FormatNexfValueLong(0.9f), "QSULPOLA", " ", " ")));
    EXPECT_TRUE(has(NexfTermLine('E', "QSPGABCB", FormatNexfValueLong(1.25f), "QSPGPOLA", " ", " ")));
    // The transfer rows as a reader of its own takes TRANS.DAT and the file.
    const std::string script = QUOR_SOURCE_DIR "/tests/nonlinear/generation/nexf_check.py";
    const std::string trans = folder / "TRANS.DAT";
    std::string peerError;
    EXPECT_NE(lptest::RunPeer("python3", {script, "transfers", out, trans}, folder.str(), peerError)
                  .find("2 transfer rows checked"),
              std::string::npos)
        << peerError;
    // Each period text gives its own transfer rows, after the pool code.
    const std::string periodic = FormatTransferEntries(byReceiving, {"1", "2", "3"});
    EXPECT_EQ(std::count(periodic.begin(), periodic.end(), '\n'), 12);
    EXPECT_NE(periodic.find(NexfTermLine('E', "QSULPOL2B", FormatNexfValueLong(0.9f), "QSULPOL2A", " ", " ")),
              std::string::npos);
    // Global right-hand sides and bounds; none of local rows or "R" columns.
    EXPECT_TRUE(has(NexfEntryLine(" ", "RHS1", "GLOBROW", FormatNexfValueLong(10))));
    EXPECT_TRUE(has(NexfEntryLine("UP", "BND1", "PURCHSG", FormatNexfValueLong(100))));
    // The local files leave capacities to this file: without a kept-row list all stay.
    EXPECT_TRUE(has(NexfEntryLine(" ", "RHS1", "CCAPPOLA", FormatNexfValueLong(7))));
    EXPECT_FALSE(has(NexfEntryLine("FR", "BND1", "RSULPOLA", FormatNexfValueLong(0))));
    const CStringList& rows = model.m_nonlinearVars.NexfRowNames();
    EXPECT_NE(rows.Find("GLOBROW"), nullptr);
    EXPECT_EQ(rows.Find("UBALPOLA"), nullptr);
    EXPECT_NE(model.m_nonlinearVars.NexfColumnNames().Find("SHIPAB"), nullptr);

    // KEEPLOCL keeps the local rows a global purchase reaches: the purchase
    // takes its term on the plant's row, which joins the rows of the file.
    model.m_settings.m_KEEPLOCL.SetValue(1);
    model.m_nonlinearVars.RemoveAll();
    ASSERT_TRUE(writer.Write((folder / "mpsprob.mps").c_str(), {(folder / "a.mps").c_str()}, byReceiving, out.c_str(),
                             "A", false, error))
        << error.GetString();
    {
        std::ifstream again(out, std::ios::binary);
        std::stringstream kept;
        kept << again.rdbuf();
        EXPECT_NE(kept.str().find(NexfTermLine('G', "XSULGS1A", FormatNexfValueLong(3), "PURCHSG", " ", " ")),
                  std::string::npos)
            << kept.str();
        EXPECT_NE(model.m_nonlinearVars.NexfRowNames().Find("XSULGS1A"), nullptr);
    }
    model.m_settings.m_KEEPLOCL.SetValue(0);

    // Default bounds of global optimisation: a free column gets ten times
    // both, an unbounded one the upper bound, a bounded one keeps its own.
    model.m_settings.m_VENK_GO_UseGlobalOptimizationBounding.SetValue(1);
    model.m_nonlinearVars.RemoveAll();
    ASSERT_TRUE(writer.Write((folder / "mpsprob.mps").c_str(), {(folder / "a.mps").c_str()}, byReceiving, out.c_str(),
                             "A", false, error))
        << error.GetString();
    {
        std::ifstream again(out, std::ios::binary);
        std::stringstream bounded;
        bounded << again.rdbuf();
        const std::string b = bounded.str();
        EXPECT_NE(b.find(NexfEntryLine("UP", "BND1", "PURCHSG", FormatNexfValueLong(100))), std::string::npos);
        EXPECT_EQ(b.find(NexfEntryLine("UP", "BND1", "PURCHSG", FormatNexfValueLong(100000))), std::string::npos);
        EXPECT_NE(b.find(NexfEntryLine("UP", "BND1", "SHIPAB", FormatNexfValueLong(100000))), std::string::npos);
        EXPECT_NE(model.m_nonlinearVars.GoBoundedColumns().Find("SHIPAB"), nullptr);
    }
    model.m_settings.m_VENK_GO_UseGlobalOptimizationBounding.SetValue(0);

    // For the CONOPT solver (VENK_Solver 1) without AddSlackVariablesOn the
    // inequalities take no slacks: XOPTION INEQMODE NONE.
    model.m_settings.m_VENK_Solver.SetValue(1);
    for (const int slacks : {1, 0})
    {
        SCOPED_TRACE(slacks);
        model.m_settings.m_AddSlackVariablesOn.SetValue(slacks);
        model.m_nonlinearVars.RemoveAll();
        ASSERT_TRUE(writer.Write((folder / "mpsprob.mps").c_str(), {(folder / "a.mps").c_str()}, byReceiving,
                                 out.c_str(), "A", false, error))
            << error.GetString();
        std::ifstream again(out, std::ios::binary);
        std::stringstream written;
        written << again.rdbuf();
        EXPECT_EQ(written.str().find(NexfEntryLine(" ", "INEQMODE", "NONE", " ")) != std::string::npos, slacks == 0);
    }
    model.m_settings.m_VENK_Solver.SetValue(0);

    // A transfer into a pool B blends with its own feeds: B's quality row
    // takes it at A's quality variable, and B's quality gets no transfer row.
    {
        std::vector<TransDatEntry> into = {{"RSULPOLA", "RSULPOLB", "RSULPOLB"}};
        SetTransferFactor(into[0], 1);
        std::ofstream(folder / "TRANS.DAT", std::ios::binary) << BuildTransDat(into);
        CTrxList receiving, rowPool;
        ASSERT_TRUE(GetTransfers(folder.str().c_str(), receiving, rowPool, error)) << error.GetString();
        CGlobalNexfWriter blending(model);
        blending.SetTableReader([](const CString&, CTableFilTable&, BOOL) { return FALSE; });
        blending.m_rowPoolTransfers = &rowPool;
        model.m_nonlinearVars.RemoveAll();
        ASSERT_TRUE(blending.Write((folder / "mpsprob.mps").c_str(),
                                   {(folder / "a.mps").c_str(), (folder / "b.mps").c_str()}, receiving, out.c_str(),
                                   "A", false, error))
            << error.GetString();
        std::ifstream again(out, std::ios::binary);
        std::stringstream blended;
        blended << again.rdbuf();
        const std::string b = blended.str();
        EXPECT_NE(b.find(NexfTermLine('E', "RSULPOLB", FormatNexfValueLong(-1), "TPOLAPB", "QSULPOLA", " ")),
                  std::string::npos)
            << b;
        EXPECT_EQ(b.find(NexfTermLine('E', "RSULPOLB", FormatNexfValueLong(-2), "TPOLAPB", " ", " ")),
                  std::string::npos);
        EXPECT_EQ(b.find(NexfTermLine('E', "QSULPOLB", FormatNexfValueLong(-1), "QSULPOLB", " ", " ")),
                  std::string::npos);
    }

    // A damaged TRANS.DAT applies nothing; a missing local file writes nothing.
    std::ofstream(folder / "TRANS.DAT", std::ios::binary) << std::string("\x05\0\0\0short", 9);
    EXPECT_FALSE(GetTransfers(folder.str().c_str(), byReceiving, byRow, error));
    EXPECT_TRUE(byReceiving.empty());
    EXPECT_NE(error.str().find("TRANS.DAT"), std::string::npos) << error.GetString();
    std::filesystem::remove(out);
    EXPECT_FALSE(writer.Write((folder / "mpsprob.mps").c_str(), {(folder / "gone.mps").c_str()}, byReceiving,
                              out.c_str(), "A", false, error));
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(NexfGenerationNames, GlobalNamesAndHelpers)
{
    CNLPExport converter;
    EXPECT_EQ(converter.GetGlobalName("Epentrg"), "Epentrg");
    converter.m_strLocalModel = "A";
    converter.m_nModelType = MODELTYPE_GLOBAL;
    EXPECT_EQ(converter.GetGlobalName("Epentrg"), "EpentrgA");
    EXPECT_EQ(converter.GetGlobalName("OBJFN"), "OBJFN");
    EXPECT_EQ(converter.GetGlobalName("MINOBJ"), "MINOBJ");
    EXPECT_EQ(converter.GetGlobalName(""), "");
    converter.m_nModelType = MODELTYPE_GLOBAL_PERIODIC;
    EXPECT_EQ(converter.GetGlobalName("Epentrg"), "Epentrg_A");

    const double vtw = 0.1587;
    EXPECT_EQ(CNLPExport::SnapToVtw(vtw * 1.0005, vtw), vtw);
    EXPECT_EQ(CNLPExport::SnapToVtw(-vtw * 0.9995, vtw), -vtw);
    EXPECT_EQ(CNLPExport::SnapToVtw(vtw * 1.001, vtw), vtw * 1.001);
    EXPECT_NEAR(CNLPExport::WidenRangeEnd(0.7, 0.01, true), 0.693, 1e-12);
    EXPECT_NEAR(CNLPExport::WidenRangeEnd(0.9, 0.01, false), 0.909, 1e-12);
    EXPECT_EQ(CNLPExport::WidenRangeEnd(0, 0.01, true), 0);
    EXPECT_NEAR(CNLPExport::WidenRangeEnd(-1, 2.0, false), -0.99, 1e-12); // would change sign

    // An SPv column takes the reciprocal range of its SPG twin, unless the
    // twin has a zero or missing bound or its own range is already moderate.
    struct SpvCase
    {
        double twinLower, twinUpper, lower, upper;
        bool ok;
        double expectLower, expectUpper;
    };
    for (const SpvCase& c : {SpvCase{0.7, 0.9, 0, 1e30, true, 1 / 0.9, 1 / 0.7},
                             SpvCase{0, 0.9, 0, 1e30, false, 0, 1e30}, SpvCase{0.7, 0.9, 1, 2, true, 1, 2}})
    {
        CRecordArray<CNLPCol> columns;
        auto* twin = new CNLPCol("QSPGPOL");
        twin->m_dLower = c.twinLower;
        twin->m_dUpper = c.twinUpper;
        columns.Add(twin);
        CNLPCol spv("QSPvPOL");
        spv.m_dLower = c.lower;
        spv.m_dUpper = c.upper;
        EXPECT_EQ(CNLPExport::DeriveSpvBounds(spv, columns) != FALSE, c.ok);
        EXPECT_DOUBLE_EQ(spv.m_dLower, c.expectLower);
        EXPECT_DOUBLE_EQ(spv.m_dUpper, c.expectUpper);
        columns.DeleteAll();
    }

    struct Case
    {
        const char* matrix;
        bool ok;
        const char* file;
    };
    for (const Case& c :
         {Case{"/m/mpsprob.mps", true, "Solution.Fil"}, Case{"/m/MPSBCD042.MPS", true, "Solution042.fil"},
          Case{"/m/MPSPROB.MPS", false, ""}, Case{"/m/MPSBCD000.MPS", false, ""}, Case{"/m/MPSBCDABC.MPS", false, ""}})
    {
        SCOPED_TRACE(c.matrix);
        CString path;
        EXPECT_EQ(CNLPExport::GetLpSolutionFileName(c.matrix, "/nowhere", path) != FALSE, c.ok);
        if (c.ok)
        {
            EXPECT_EQ(path, JoinPath("/nowhere", c.file));
        }
    }
}

} // namespace
