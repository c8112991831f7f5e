// The example refinery and the global example with its two plants, copied
// with long names (tests/data/extended-tags, written by
// make_long_name_copies.py), reach the engine as the originals do: every table
// of the engine's table list of each model, read through the table request,
// equals the original's once each code is mapped back to the original short
// name of its long name (one map per dictionary, the same in every table).
#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ExtendedTagRunCalls.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tests/engine/EngineTestServices.h"
#include "tests/engine/TableRequest.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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
        for (const char* name : {"Refinery", "Global", "NorthPlant", "SouthPlant"})
        {
            fs::copy(fs::path(QUOR_SOURCE_DIR) / "examples" / name, m_home / "original" / name,
                     fs::copy_options::recursive);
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
            {"material", &p.ThreeCharTags}, {"submodel", &p.Submodels}, {"plant", &p.Plants},
            {"market", &p.Markets}};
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

    CHeadlessMessagePresenter m_presenter;
    testsupport::TempFolder m_homeFolder{"long-names"};
    const fs::path m_home = m_homeFolder.path();
    testsupport::AppStateGuard m_state;
};
}  // namespace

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
