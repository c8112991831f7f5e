// The example refinery with long names (tests/data/extended-tags, written by
// make_long_name_copies.py) reaches the engine as the original does: every
// table of the engine's table list, read through the table request, equals
// the original's once each code is mapped back to the original short name of
// its long name (one map per dictionary, the same in every table).
#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "model/ProgramSettings.h"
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

// TRUE when the copy's key is the original's with codes in place of short names.
bool SameKey(const std::string& original, const std::string& copy, const std::vector<const CodeMap*>& maps)
{
    size_t i = 0, j = 0;
    while (i < original.size() && j < copy.size())
    {
        bool mapped = false;
        if (i + 3 <= original.size() && j + 3 <= copy.size())
        {
            for (const CodeMap* m : maps)
            {
                auto it = m->find(original.substr(i, 3));
                if (it != m->end() && copy.compare(j, 3, it->second) == 0)
                {
                    i += 3;
                    j += 3;
                    mapped = true;
                    break;
                }
            }
        }
        if (mapped)
            continue;
        if (original[i] != copy[j])
            return false;
        ++i;
        ++j;
    }
    return i == original.size() && j == copy.size();
}

class LongNameTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetServicesWithRecordingRunLog();
        fs::copy(fs::path(QUOR_SOURCE_DIR) / "examples" / "Refinery", m_home / "Refinery", fs::copy_options::recursive);
        fs::copy(fs::path(QUOR_SOURCE_DIR) / "tests" / "data" / "extended-tags" / "Refinery", m_home / "RefineryLong",
                 fs::copy_options::recursive);
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        theApp.m_bUnattended = true;
        GetProgramOptions().HomeDirectory = CString(m_home.string().c_str());
    }

    std::map<std::string, DeliveredTable> ReadAllTables(const char* model, std::vector<std::string>& list)
    {
        GetProgramOptions().Model = model;
        EXPECT_TRUE(theApp.LoadModel());
        EXPECT_TRUE(PrepareExtendedTags(theApp));
        list = testsupport::EngineTableList(model);
        std::map<std::string, DeliveredTable> tables;
        for (const std::string& table : list)
            tables[table] = testsupport::RequestTable(table, model);
        return tables;
    }

    CHeadlessMessagePresenter m_presenter;
    testsupport::TempFolder m_homeFolder{"long-names"};
    const fs::path m_home = m_homeFolder.path();
    testsupport::AppStateGuard m_state;
};
}  // namespace

TEST_F(LongNameTables, EveryTableEqualsTheOriginalOnceCodesAreMappedBack)
{
    std::vector<std::string> originalList, copyList;
    const auto original = ReadAllTables("Refinery", originalList);
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    const auto copy = ReadAllTables("RefineryLong", copyList);

    // The map of the fixture, turned into codes by the processor's dictionaries.
    CExtendedTagProcessor& p = GetTagProcessor(theApp);
    CodeMap materials, submodels;
    std::ifstream names(m_home / "RefineryLong" / "long-names.txt");
    for (std::string line; std::getline(names, line);)
    {
        std::istringstream fields(line);
        std::string kind, shortName, longName;
        fields >> kind >> shortName;
        std::getline(fields >> std::ws, longName);
        const CTagDictionary& d = kind == "material" ? p.ThreeCharTags : p.Submodels;
        const CTagAlias* entry = d.FindExtended(longName.c_str());
        if (entry == nullptr)
            continue; // a name of a table the engine does not read
        (kind == "material" ? materials : submodels)[shortName] = entry->ShortTag.str();
    }
    ASSERT_EQ(submodels.size(), 3u);
    ASSERT_GT(materials.size(), 25u);
    const std::vector<const CodeMap*> maps{&submodels, &materials};

    // The lists hold the same tables (the model file orders them by name, so
    // the submodel tables may stand elsewhere).
    ASSERT_EQ(copyList.size(), originalList.size());
    for (const std::string& name : originalList)
    {
        auto match = std::find_if(copyList.begin(), copyList.end(),
                                  [&](const std::string& c) { return SameKey(name, c, maps); });
        ASSERT_NE(match, copyList.end()) << name;
        const DeliveredTable& a = original.at(name);
        const DeliveredTable& b = copy.at(*match);
        SCOPED_TRACE(name);
        ASSERT_EQ(a.result, b.result);
        ASSERT_EQ(a.rows, b.rows);
        ASSERT_EQ(a.columns, b.columns);
        EXPECT_EQ(a.values, b.values);
        for (int c = 0; c < a.columns; ++c)
            EXPECT_TRUE(SameKey(a.columnKeys[c], b.columnKeys[c], maps)) << a.columnKeys[c] << " / " << b.columnKeys[c];
        for (int r = 0; r < a.rows; ++r)
        {
            // No long name reaches the engine: BOUNDS rows ("S:CAT CRACKER:...")
            // included.
            EXPECT_EQ(b.rowKeys[r].find(':'), std::string::npos) << b.rowKeys[r];
            EXPECT_TRUE(SameKey(a.rowKeys[r], b.rowKeys[r], maps)) << a.rowKeys[r] << " / " << b.rowKeys[r];
        }
    }
}
