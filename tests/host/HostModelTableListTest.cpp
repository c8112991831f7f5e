// The model table list of the engine interface (slot 79) over small models
// made in memory, and the row and column tag services (slots 96 and 97).
#include "appcore/ExtendedTagLookup.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "cases/CaseState.h"
#include "host/HostCallbackTable.h"
#include "host/HostModelTableList.h"
#include "model/PeriodicScheduling.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct TableSpec
{
    const char* name;
    std::vector<std::pair<const char*, bool>> sources; // source text, enabled
    int kind = TABLEKIND_MISCELLANEOUS;
};

class HostModelTableListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "REFINE";
    }
    void TearDown() override
    {
        theApp.m_caseState.reset();
        theApp.m_model.reset();
        Services::Get().SetTags(nullptr);
        SetPeriodicSchedulingFlag(FALSE);
    }

    static void AddTables(const std::vector<TableSpec>& tables)
    {
        CQuorModelFile& model = *theApp.m_model;
        for (const TableSpec& spec : tables)
        {
            auto* table = new CQuorModelFileTable(spec.name, spec.kind);
            for (const auto& [source, enabled] : spec.sources)
                table->AddSourceText(source, enabled, COleDateTime());
            model.m_tables.Add(table);
        }
        model.SortTables();
    }

    // The list through slot 79, read back field by field.
    static std::vector<std::string> List(const char* modelName = "REFINE", int capacity = 100)
    {
        std::string name(modelName);
        name.resize(kModelNameWidth, ' ');
        std::vector<char> fields(static_cast<std::size_t>(capacity) * 8 + 8, '\x7f');
        const int n = GetHostArea().callbacks.GetModelTableList(name.data(), fields.data(), capacity);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back(engtext::FromField(fields.data() + i * 8, 8).str());
        for (std::size_t i = static_cast<std::size_t>(capacity) * 8; i < fields.size(); ++i)
            EXPECT_EQ(fields[i], '\x7f') << "written past the capacity";
        return names;
    }

    using Names = std::vector<std::string>;
};

const char* kBook = "Tables.xlsx[Sheet]";

} // namespace

TEST_F(HostModelTableListTest, SingleWorkbookTablesSortedAfterThePseudoTables)
{
    AddTables({{"PDIST", {{kBook, true}}}, {"CAPS", {{kBook, true}}}, {"BUY", {{"tables.XLSX[BUY]", true}}}});
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "BUY", "CAPS", "PDIST", "PDIST2"}));
    EXPECT_EQ(List("refine"), List()) << "the model name is compared without regard to case";
    EXPECT_EQ(List("OTHER"), Names{}) << "unknown model";

    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "CAPS", "BUY", "PDIST2", "PDIST"}));
}

TEST_F(HostModelTableListTest, SourcesKindsAndModelTypeDecideWhatIsListed)
{
    AddTables({
        {"SPREAD", {{"a.xlsx[X]", true}, {"b.xlsx[X]", true}}}, // two workbooks: after the others
        {"SELL", {{kBook, true}, {"b.xlsx[SELL]", false}}},     // the disabled source does not count
        {"NOSRC", {{kBook, false}}},                            // no enabled source
        {"BLNPROP", {{kBook, true}}},
        {"RECEIVE", {{kBook, true}}},
        {"CASE", {{kBook, true}}},
        {"SHUTDOWN", {{kBook, true}}},
        {"SUPPLY", {{kBook, true}}},
        {"PINV", {{kBook, true}}},
        {"RFORMAT", {{kBook, true}}},
        {"QSHORT", {{kBook, true}}, TABLEKIND_SHORTCUT_DISTILLATION},
    });
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "BLNALL", "BUY", "SELL", "SPREAD"}));

    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "BLNALL", "BUY", "PINV", "RFORMAT", "SELL", "SPREAD", "CRDMIX"}));
    SetPeriodicSchedulingFlag(TRUE);
    EXPECT_EQ(List(),
              (Names{"SETUP", "RECURSE", "BLNALL", "BUY", "PINV", "RFORMAT", "SELL", "SHUTDOWN", "SPREAD", "CRDMIX"}));

    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "BUY", "SUPPLY"})) << "a global model keeps its own tables only";

    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
    theApp.m_model->m_settings.m_UseQlavOn.SetValue(1);
    theApp.m_model->m_settings.m_VENK_ShortcutDistlOn.SetValue(1);
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "BLNALL", "BUY", "QSHORT", "SELL", "SPREAD"}));
}

TEST_F(HostModelTableListTest, ExtendedTagsPutMultiWorkbookVpoolOnceAtTheFront)
{
    AddTables({{"VPOOL", {{"a.xlsx[V]", true}, {"b.xlsx[V]", true}}},
               {"INTERACT", {{kBook, true}}},
               {"BUY", {{kBook, true}}}});
    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "VPOOL", "BUY", "INTERACT"}));
}

TEST_F(HostModelTableListTest, CurrentCaseTablesAndDatabaseCatalogueAreAppended)
{
    AddTables({{"BUY", {{kBook, true}}}});
    CCaseState& state = GetCaseState(theApp);
    auto* c = new CAssembledCase(1, 1, "REFINE", "Base");
    c->m_arrTables.Add(new CCaseTable("BUY", 1));
    c->m_arrTables.Add(new CCaseTable("ZNEW", 2));
    // A global model's own table that the case changes (a global run's case,
    // current while its plants are served) is listed for a global model only.
    c->m_arrTables.Add(new CCaseTable("TRANSFER", 3));
    state.m_arrAssembledCases.Add(c);
    state.m_pCurrentCase = c;
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "BUY", "ZNEW"}));
    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    EXPECT_EQ(List(), (Names{"SETUP", "RECURSE", "BUY", "ZNEW", "TRANSFER"}));
    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);

    theApp.m_model->m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    theApp.m_model->m_databaseSubmodels.Add(new CDatabaseSubmodel("1", "SCDU", "Crude unit"));
    theApp.m_model->m_assayTableNames.Add("ARAB");
    const Names withCatalogue = List();
    ASSERT_GT(withCatalogue.size(), 5u);
    EXPECT_EQ(withCatalogue[4], "VPOOL") << "the catalogue follows the listed tables";
    EXPECT_EQ(std::count(withCatalogue.begin(), withCatalogue.end(), "BUY"), 1) << "no name twice";
    EXPECT_EQ(withCatalogue[withCatalogue.size() - 2], "SCDU") << "the submodels follow the fixed catalogue";
    EXPECT_EQ(withCatalogue.back(), "ARAB") << "then the model's further tables";
    EXPECT_EQ(std::count(withCatalogue.begin(), withCatalogue.end(), "CRDMIX"), 1);
}

TEST_F(HostModelTableListTest, CapacityIsNeverExceeded)
{
    AddTables({{"BUY", {{kBook, true}}}, {"CAPS", {{kBook, true}}}, {"SELL", {{kBook, true}}}});
    EXPECT_EQ(List("REFINE", 3), (Names{"SETUP", "RECURSE", "BUY"}));
    EXPECT_EQ(List("REFINE", 0), Names{});
}

namespace
{

// Matrix row names expand through the look-up service.
class CMappingTags : public CIdentityTagLookup
{
public:
    CString ExpandRowTag(int, const CString& name) override { return "row " + name; }
};

} // namespace

TEST_F(HostModelTableListTest, RowAndColumnTagsAreCutToTheBuffer)
{
    Services::Get().SetTags(std::make_unique<CMappingTags>());
    const QuorHostCallbackTable& slots = GetHostArea().callbacks;
    struct Case
    {
        int length;
        const char* row;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {20, "CABC1", 0, "C:ABC:1"}, // 7 characters in 20
        {8, "CABC1", 1, "C:ABC:1"},  // 7 characters fill length - 1: whole, but result 1
        {4, "CABC1  ", 1, "C:A"},    // cut; the name's blanks are removed
        {1, "CABC1", 1, ""},
    };
    for (const Case& k : cases)
    {
        std::vector<char> buffer(static_cast<std::size_t>(k.length) + 4, '\x7f');
        EXPECT_EQ(slots.HostGetRowTag(buffer.data(), k.length, "CAPS", k.row, 0), k.result) << k.length;
        EXPECT_STREQ(buffer.data(), k.text);
        for (std::size_t i = static_cast<std::size_t>(k.length); i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], '\x7f');
    }
    char column[40];
    EXPECT_EQ(slots.HostGetColumnTag(column, 40, "BOUNDS", "MAX1", 0), 0);
    EXPECT_STREQ(column, "MAX:1");
    EXPECT_EQ(slots.HostGetRowTag(column, 40, "ROWS", "VBALGAS", 0), 0);
    EXPECT_STREQ(column, "row VBALGAS");
    EXPECT_EQ(slots.HostGetRowTag(nullptr, 0, "CAPS", "R", 0), 1) << "no buffer: nothing written";
}
