// The example refinery and the global example with its two plants, copied
// with long names (tests/data/extended-tags, written by
// make_long_name_copies.py), reach the engine as the originals do: every table
// of the engine's table list of each model, read through the table request,
// equals the original's once each code is mapped back to the original short
// name of its long name (one map per dictionary, the same in every table).
// The matrix the engine generates from the refinery's copy names every row
// and column with codes; each name, expanded back, is the original's name
// with each short name replaced by its long name.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/HostRunControl.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/workbook/XlsxEditor.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ExtendedTagRunCalls.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tests/host/EngineTestServices.h"
#include "tests/host/TableRequest.h"
#include "tests/support/TestData.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <strings.h>

namespace fs = std::filesystem;

namespace
{
using testsupport::DeliveredTable;

// short name -> code of its long name, per dictionary.
using CodeMap = std::map<std::string, std::string>;

// TRUE when the copy's key is the original's with codes in place of short
// names (tried at every place, so a one-letter plant code cannot hide a
// material's code).
bool SameKey(const std::string& original, const std::string& copy, const std::vector<const CodeMap*>& maps,
             size_t i = 0, size_t j = 0)
{
    if (i == 0 && j == 0) // a code may be shorter than the name it stands for: blanks padding the key don't count
    {
        const std::string a = original.substr(0, original.find_last_not_of(' ') + 1);
        const std::string b = copy.substr(0, copy.find_last_not_of(' ') + 1);
        if (a.size() != original.size() || b.size() != copy.size())
            return SameKey(a, b, maps, 0, 0);
    }
    if (i == original.size() || j == copy.size())
        return i == original.size() && j == copy.size();
    for (const CodeMap* m : maps)
        for (const auto& [shortName, code] : *m)
            if (original.compare(i, shortName.size(), shortName) == 0 && copy.compare(j, code.size(), code) == 0 &&
                SameKey(original, copy, maps, i + shortName.size(), j + code.size()))
                return true;
    return original[i] == copy[j] && SameKey(original, copy, maps, i + 1, j + 1);
}

// The row names and the column names of a matrix file, in file order.
struct MatrixNames
{
    std::vector<std::string> rows, columns;
};

MatrixNames ReadMatrixNames(const fs::path& folder)
{
    fs::path file;
    for (const auto& entry : fs::directory_iterator(folder))
        if (strcasecmp(entry.path().filename().c_str(), "MPSPROB.MPS") == 0)
            file = entry.path();
    MatrixNames names;
    std::ifstream in(file);
    std::string section;
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] != ' ')
        {
            section = line.substr(0, line.find(' '));
            continue;
        }
        std::istringstream fields(line);
        std::string first, second;
        fields >> first >> second;
        if (section == "ROWS")
            names.rows.push_back(second);
        else if (section == "COLUMNS" && (names.columns.empty() || names.columns.back() != first))
            names.columns.push_back(first);
    }
    return names;
}

// The matrix names of a standard model expanded to extended tags, sorted.
std::vector<std::string> Expanded(CExtendedTagProcessor& p, const MatrixNames& names)
{
    std::vector<std::string> out;
    for (const std::string& row : names.rows)
        out.push_back("row " + p.ExpandRowTag(0, row.c_str(), TRUE).str());
    for (const std::string& column : names.columns)
        out.push_back("column " + p.ExpandColumnTag(0, column.c_str(), FALSE, TRUE).str());
    std::sort(out.begin(), out.end());
    return out;
}

// The tables of a model and its local models, as the engine lists and reads them.
struct ModelTables
{
    std::vector<std::string> list;
    std::map<std::string, DeliveredTable> tables;
};

class LongNameTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetServicesWithRecordingRunLog();
        fs::create_directories(m_home / "original");
        fs::create_directories(m_home / "long");
        const fs::path fixtures = fs::path(QUOR_SOURCE_DIR) / "tests" / "data" / "extended-tags";
        for (const char* name : {"Refinery", "Global", "NorthPlant", "SouthPlant"})
        {
            // The global model of the copies is the small one kept beside them.
            if (std::string(name) == "Refinery")
                ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home / "original" / name));
            else
                fs::copy(fixtures / "originals" / name, m_home / "original" / name, fs::copy_options::recursive);
            fs::copy(fs::path(QUOR_SOURCE_DIR) / "tests" / "data" / "extended-tags" / name, m_home / "long" / name,
                     fs::copy_options::recursive);
        }
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        theApp.m_bUnattended = true;
    }

    // Loads the model of the home (original or long) and reads every table of
    // it and of its local models, by model name.
    std::map<std::string, ModelTables> ReadAllTables(const char* home, const char* model)
    {
        GetProgramOptions().HomeDirectory = CString((m_home / home).string().c_str());
        GetProgramOptions().Model = model;
        EXPECT_TRUE(theApp.LoadModel());
        EXPECT_TRUE(PrepareExtendedTags(theApp));
        std::vector<std::string> models{model};
        for (int i = 0; i < GetLocalModelLists(theApp).m_localModelFiles.GetSize(); ++i)
            models.push_back(GetLocalModelLists(theApp).m_localModelFiles[i]->m_strModelName.str());
        std::map<std::string, ModelTables> all;
        for (const std::string& name : models)
        {
            ModelTables& t = all[name];
            t.list = testsupport::EngineTableList(name);
            for (const std::string& table : t.list)
                t.tables[table] = testsupport::RequestTable(table, name);
        }
        return all;
    }

    // The fixture's map of short to long names, turned into codes by the
    // processor's dictionaries: one map per dictionary.
    std::map<std::string, CodeMap> CodeMaps(const fs::path& file) const
    {
        CExtendedTagProcessor& p = GetTagProcessor(theApp);
        const std::map<std::string, const CTagDictionary*> dictionaries{
            {"material", &p.ThreeCharTags}, {"submodel", &p.Submodels}, {"plant", &p.Plants}, {"market", &p.Markets}};
        std::map<std::string, CodeMap> maps;
        std::ifstream names(file);
        for (std::string line; std::getline(names, line);)
        {
            std::istringstream fields(line);
            std::string kind, shortName, longName;
            fields >> kind >> shortName;
            std::getline(fields >> std::ws, longName);
            const CTagAlias* entry = dictionaries.at(kind)->FindExtended(longName.c_str());
            if (entry != nullptr) // else a name of a table the engine does not read
                maps[kind][shortName] = entry->ShortTag.str();
        }
        return maps;
    }

    // Every model's table list and tables equal the original's once codes are
    // mapped back; no long name reaches the engine.
    static void ExpectSameTables(const std::map<std::string, ModelTables>& original,
                                 const std::map<std::string, ModelTables>& copy, const std::string& copyOfMain,
                                 const std::string& main, const std::vector<const CodeMap*>& maps)
    {
        ASSERT_EQ(copy.size(), original.size());
        for (const auto& [model, a] : original)
        {
            SCOPED_TRACE(model);
            const ModelTables& b = copy.at(model == main ? copyOfMain : model);
            // The same tables (the model file orders them by name, so the
            // submodel tables may stand elsewhere).
            ASSERT_EQ(b.list.size(), a.list.size());
            for (const std::string& name : a.list)
            {
                auto match = std::find_if(b.list.begin(), b.list.end(),
                                          [&](const std::string& c) { return SameKey(name, c, maps); });
                ASSERT_NE(match, b.list.end()) << name;
                const DeliveredTable& x = a.tables.at(name);
                const DeliveredTable& y = b.tables.at(*match);
                SCOPED_TRACE(name);
                ASSERT_EQ(x.result, y.result);
                ASSERT_EQ(x.rows, y.rows);
                ASSERT_EQ(x.columns, y.columns);
                EXPECT_EQ(x.values, y.values);
                for (int c = 0; c < x.columns; ++c)
                    EXPECT_TRUE(SameKey(x.columnKeys[c], y.columnKeys[c], maps))
                        << x.columnKeys[c] << " / " << y.columnKeys[c];
                for (int r = 0; r < x.rows; ++r)
                {
                    // BOUNDS rows ("S:CAT CRACKER:...") included.
                    EXPECT_EQ(y.rowKeys[r].find(':'), std::string::npos) << y.rowKeys[r];
                    EXPECT_TRUE(SameKey(x.rowKeys[r], y.rowKeys[r], maps)) << x.rowKeys[r] << " / " << y.rowKeys[r];
                }
            }
        }
    }

    // Loads the model of the home (original or long), prepares its extended
    // tags and generates its matrix through the engine library; answers the
    // names of the matrix file the engine wrote.
    MatrixNames GenerateMatrix(const char* home, const char* model, const char* generated = nullptr)
    {
        if (generated == nullptr)
            generated = model;
        GetProgramOptions().HomeDirectory = CString((m_home / home).string().c_str());
        GetProgramOptions().Model = model;
        EXPECT_TRUE(theApp.LoadModel());
        EXPECT_TRUE(PrepareExtendedTags(theApp));
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        if (!GetEngineLibraries().LoadEdition(EngineEdition::Standard))
        {
            ADD_FAILURE() << GetEngineLibraries().GetLastError().str();
            return {};
        }
        QuorEngineParameterBlock& p = GetHostArea().parameters;
        std::memset(p.homeDirectory, 0, sizeof p.homeDirectory);
        std::strncpy(p.homeDirectory, (m_home / home).c_str(), sizeof p.homeDirectory - 1);
        p.modelType = MODELTYPE_STANDARD;
        p.modelTables = 500;
        theApp.SetIdle(FALSE); // a run is active
        const EngineEntries& e = GetEngineLibraries().Entries(EngineEdition::Standard);
        std::string name(generated);
        name.resize(kModelNameWidth, ' ');
        QuorEngineHostArea& area = GetHostArea();
        const EngineCallResult r = CallEngineEntry(
            [&]
            {
                return e.generate(kProblemSizeWord, kProblemSizeWidth, name.data(), kModelNameWidth, &area.callbacks,
                                  &area.parameters);
            });
        theApp.SetIdle(TRUE);
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
        EXPECT_FALSE(r.aborted) << r.failure.str();
        EXPECT_EQ(r.result, 0);
        // The look-ups from codes back to long names use the sorted copies.
        SortDictionaries(theApp);
        return ReadMatrixNames(m_home / home / generated);
    }

    // A processor whose dictionaries give each short name of the original
    // model the long name the fixture's map gives it: the original's names
    // expand to the names the copy's codes must expand to.
    static std::unique_ptr<CExtendedTagProcessor> OriginalNamesProcessor(const fs::path& file)
    {
        auto p = std::make_unique<CExtendedTagProcessor>();
        const std::map<std::string, CTagDictionary*> dictionaries{{"material", &p->ThreeCharTags},
                                                                  {"submodel", &p->Submodels},
                                                                  {"plant", &p->Plants},
                                                                  {"market", &p->Markets}};
        std::ifstream names(file);
        for (std::string line; std::getline(names, line);)
        {
            std::istringstream fields(line);
            std::string kind, shortName, longName;
            fields >> kind >> shortName;
            std::getline(fields >> std::ws, longName);
            dictionaries.at(kind)->Insert(longName.c_str(), shortName.c_str());
        }
        p->SortDictionaries();
        return p;
    }

    CHeadlessMessagePresenter m_presenter;
    testsupport::TempFolder m_homeFolder{"long-names"};
    const fs::path m_home = m_homeFolder.path();
    testsupport::AppStateGuard m_state;
};
} // namespace

TEST_F(LongNameTables, EveryTableOfTheRefineryEqualsTheOriginalOnceCodesAreMappedBack)
{
    const auto original = ReadAllTables("original", "Refinery");
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    const auto copy = ReadAllTables("long", "Refinery");
    auto maps = CodeMaps(m_home / "long" / "Refinery" / "long-names.txt");
    ASSERT_EQ(maps["submodel"].size(), 3u);
    ASSERT_GT(maps["material"].size(), 25u);
    ExpectSameTables(original, copy, "Refinery", "Refinery", {&maps["submodel"], &maps["material"]});
}

// With extended tags, PreserveOrigTagsOn keeps a one-letter period name as
// its own code; without it each period takes the code of its place
// (1, 2, 3 ...).
TEST_F(LongNameTables, PreservedOriginalTagsKeepOneLetterPeriodNamesAsTheirCodes)
{
    // Shows the input: PreserveOrigTagsOn
    ASSERT_TRUE(testsupport::CopyExampleModel("Periodic", m_home / "original" / "Periodic"));
    GetProgramOptions().HomeDirectory = CString((m_home / "original").string().c_str());
    GetProgramOptions().Model = "Periodic";
    ASSERT_TRUE(theApp.LoadModel());
    CQuorPeriodList& periods = GetPeriodList(theApp);
    ASSERT_EQ(periods.m_periods.GetSize(), 3);
    const char* names[] = {"J", "F", "M"};
    for (int i = 0; i < 3; ++i)
        periods.m_periods.GetAt(i)->name = names[i];
    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    for (const int preserve : {0, 1})
    {
        SCOPED_TRACE(preserve);
        theApp.m_model->m_settings.m_PreserveOrigTagsOn.SetValue(preserve);
        ASSERT_TRUE(PrepareExtendedTags(theApp));
        std::string codes;
        for (const char* name : names)
        {
            const CTagAlias* alias = GetTagProcessor(theApp).Periods.FindExtended(name);
            ASSERT_NE(alias, nullptr) << name;
            codes += alias->ShortTag.str();
        }
        EXPECT_EQ(codes, preserve != 0 ? "JFM" : "123");
    }
}

// POOLCHAR gives the character of each crude pool in the names of a cut's
// pools: with a crude unit's column putting the light naphtha cut (LNA) in
// pool 2, the name of that pool's cut ends with POOLCHAR's second character.
TEST_F(LongNameTables, PoolCharactersNameTheCutsOfEachCrudePool)
{
    // Shows the input: POOLCHAR
    const fs::path folder = m_home / "original" / "Crude";
    ASSERT_TRUE(testsupport::CopyExampleModel("Crude", folder));
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((folder / "Crude.xlsx").string().c_str())));
        const int sheet = book.FindSheet("CRDCUTS");
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(book.SetText(sheet, 0, 3, "CDU:1"));
        ASSERT_TRUE(book.SetNumber(sheet, 2, 3, 2));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    GetProgramOptions().HomeDirectory = CString((m_home / "original").string().c_str());
    GetProgramOptions().Model = "Crude";
    ASSERT_TRUE(theApp.LoadModel());
    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    for (const char* characters : {"1234567890abcdefghij", "1X34567890abcdefghij"})
    {
        SCOPED_TRACE(characters);
        theApp.m_model->m_settings.m_POOLCHAR.SetValue(characters);
        ASSERT_TRUE(PrepareExtendedTags(theApp));
        const CTagDictionary& tags = GetTagProcessor(theApp).ThreeCharTags;
        EXPECT_NE(tags.FindExtended(CString("LN") + characters[1]), nullptr);
        EXPECT_EQ(tags.FindExtended("LNX") != nullptr, characters[1] == 'X');
    }
}

TEST_F(LongNameTables, EveryTableOfTheGlobalModelAndItsPlantsEqualsTheOriginal)
{
    const auto original = ReadAllTables("original", "Global");
    ASSERT_EQ(original.size(), 3u) << "the global model and its two plants";
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    const auto copy = ReadAllTables("long", "Global");
    auto maps = CodeMaps(m_home / "long" / "Global" / "long-names.txt");
    EXPECT_EQ(maps["plant"].size(), 2u);
    EXPECT_EQ(maps["market"].size(), 1u);
    ExpectSameTables(original, copy, "Global", "Global",
                     {&maps["submodel"], &maps["material"], &maps["market"], &maps["plant"]});
}

// The refinery's matrix generated from the long-name copy: every row and
// column name, expanded back, is the name of the original's matrix with each
// short name replaced by its long name (one to one, nothing left over).
TEST_F(LongNameTables, EveryMatrixNameOfTheRefineryExpandsToTheOriginalsNameInLongNames)
{
    const MatrixNames original = GenerateMatrix("original", "Refinery");
    ASSERT_GT(original.rows.size(), 30u);
    ASSERT_GT(original.columns.size(), 30u);
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    const MatrixNames copy = GenerateMatrix("long", "Refinery");
    ASSERT_EQ(copy.rows.size(), original.rows.size());
    ASSERT_EQ(copy.columns.size(), original.columns.size());
    // The copy's matrix is named with codes, not with the original's names.
    EXPECT_EQ(std::find(copy.rows.begin(), copy.rows.end(), "VBALLNA"), copy.rows.end());

    auto originalNames = OriginalNamesProcessor(m_home / "long" / "Refinery" / "long-names.txt");
    const std::vector<std::string> expected = Expanded(*originalNames, original);
    const std::vector<std::string> expanded = Expanded(GetTagProcessor(theApp), copy);
    EXPECT_EQ(expanded, expected);

    // A sample of each kind of name, written out.
    const struct
    {
        const char* kind;
        const char* original;
        const char* expansion;
    } sample[] = {
        {"column", "PURCHCR", "PURC:HEAVY SOUR CRUDE"},
        {"column", "SELLPGS", "SELL:PREMIUM GASOLINE"},
        {"column", "SCDULCR", "S:CRUDE UNIT:LIGHT SWEET CRUDE"},
        {"column", "SFCCDST", "S:CAT CRACKER:DISTILLATE MODE"},
        {"column", "BLNAPGS", "B:LIGHT NAPHTHA:PREMIUM GASOLINE"},
        {"column", "BVBLDSL", "BVBL:DIESEL"},
        {"row", "VBALLNA", "VBAL:LIGHT NAPHTHA"},
        {"row", "UBALSTM", "UBAL:STEAM"},
        {"row", "CCAPRFM", "CCAP:REFORMER CAPACITY"},
        {"row", "LCRDMIX", "L:ALL CRUDES:MIX LIMIT"},
        {"row", "NRONPGS", "N:RESEARCH OCTANE:PREMIUM GASOLINE"},
        {"row", "XRVPRGS", "X:RVP:REGULAR GASOLINE"}, // a reserved name keeps its short name
        {"row", "EVBLRGS", "EVBL:REGULAR GASOLINE"},
        {"row", "OBJFN", "OBJFN"},
    };
    for (const auto& s : sample)
    {
        SCOPED_TRACE(s.original);
        const std::vector<std::string>& names = std::string(s.kind) == "row" ? original.rows : original.columns;
        EXPECT_NE(std::find(names.begin(), names.end(), s.original), names.end()) << "in the original's matrix";
        const std::string text = std::string(s.kind) + " " + s.expansion;
        EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), text));
        EXPECT_TRUE(std::binary_search(expanded.begin(), expanded.end(), text)) << "in the copy's matrix";
    }
}

// The engine generates no global matrix yet (nor the plants alone: their
// submodel tables are the global model's). The global copy's names are
// checked on the names a global matrix gives its purchases, sales, balances,
// capacities and submodel vectors, formed from the codes the long names got
// while the copy's tables reached the engine: each expands to the long names,
// the plant as the last part.
TEST_F(LongNameTables, GlobalMatrixNamesMadeOfTheCopysCodesExpandToTheLongNames)
{
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    ReadAllTables("long", "Global");
    CExtendedTagProcessor& p = GetTagProcessor(theApp);
    p.SortDictionaries();
    const std::map<std::string, const CTagDictionary*> dictionaries{
        {"material", &p.ThreeCharTags}, {"submodel", &p.Submodels}, {"plant", &p.Plants}, {"market", &p.Markets}};
    // kind -> long name -> code, for every name of the fixture's map.
    std::map<std::string, std::map<std::string, std::string>> codes;
    std::ifstream names(m_home / "long" / "Global" / "long-names.txt");
    for (std::string line; std::getline(names, line);)
    {
        std::istringstream fields(line);
        std::string kind, shortName, longName;
        fields >> kind >> shortName;
        std::getline(fields >> std::ws, longName);
        const CTagAlias* entry = dictionaries.at(kind)->FindExtended(longName.c_str());
        if (entry != nullptr) // else a name of a table the engine does not read
            codes[kind][longName] = entry->ShortTag.str();
    }
    ASSERT_EQ(codes["plant"].size(), 2u);
    ASSERT_EQ(codes["submodel"].size(), 2u);
    ASSERT_GT(codes["material"].size(), 5u);
    auto code = [&](const char* kind, const char* longName) { return codes[kind].at(longName); };
    const std::string north = code("plant", "NORTH COAST PLANT"), south = code("plant", "SOUTH BAY PLANT");
    const std::string city = code("market", "CITY MARKET");

    // A sample of each kind of name, written out.
    const struct
    {
        bool row;
        std::string name;
        const char* expansion;
    } sample[] = {
        {false, "PURC" + code("material", "ALASKA NORTH SLOPE") + north, "PURC:ALASKA NORTH SLOPE:NORTH COAST PLANT"},
        {false, "SEL" + code("material", "GASOLINE") + city + south, "SEL:GASOLINE:CITY MARKET:SOUTH BAY PLANT"},
        {false, "S" + code("submodel", "NORTH MAIN UNIT") + code("material", "BRENT CRUDE") + north,
         "S:NORTH MAIN UNIT:BRENT CRUDE:NORTH COAST PLANT"},
        {false, "S" + code("submodel", "SOUTH MAIN UNIT") + code("material", "DIESEL"), "S:SOUTH MAIN UNIT:DIESEL"},
        {true, "VBAL" + code("material", "LIQUEFIED GAS") + south, "VBAL:LIQUEFIED GAS:SOUTH BAY PLANT"},
        {true, "CCAP" + code("material", "CRUDE UNIT") + north, "CCAP:CRUDE UNIT:NORTH COAST PLANT"},
        {true, "ESEL" + code("material", "GASOLINE") + city, "ESEL:GASOLINE:CITY MARKET"},
    };
    for (const auto& s : sample)
    {
        const CString expanded =
            s.row ? p.ExpandRowTag(2, s.name.c_str(), TRUE) : p.ExpandColumnTag(2, s.name.c_str(), FALSE, TRUE);
        EXPECT_EQ(expanded.str(), s.expansion) << s.name;
    }

    // Every material and submodel at either plant.
    for (const auto& [plant, plantCode] : codes["plant"])
    {
        for (const auto& [material, materialCode] : codes["material"])
        {
            EXPECT_EQ(p.ExpandRowTag(2, ("VBAL" + materialCode + plantCode).c_str(), TRUE).str(),
                      "VBAL:" + material + ":" + plant);
            EXPECT_EQ(p.ExpandColumnTag(2, ("PURC" + materialCode + plantCode).c_str(), FALSE, TRUE).str(),
                      "PURC:" + material + ":" + plant);
        }
        for (const auto& [submodel, submodelCode] : codes["submodel"])
            EXPECT_EQ(
                p.ExpandColumnTag(2, ("S" + submodelCode + code("material", "DIESEL") + plantCode).c_str(), FALSE, TRUE)
                    .str(),
                "S:" + submodel + ":DIESEL:" + plant);
    }
}
