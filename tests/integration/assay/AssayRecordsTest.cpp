// The assay records and their free operations, the name lists, the tag
// rules, both assay-table readers, the library collection (from the model's
// tables and from the engine's table cache, compiled when incomplete) and
// the BUY and CRDDISTL builders, over the fixture model
// tests/data/integration/assay/assays.
#include "integration/assay/AssayLibraryCollection.h"
#include "integration/assay/AssayNameLists.h"
#include "integration/assay/AssayRecords.h"
#include "integration/assay/AssayTableReaders.h"

#include "appcore/ModelExecution.h"
#include "appcore/QUOR32App.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

using namespace assay;

namespace
{

// A table as plain lists, which Fill turns into the engine's form. values must hold rows times
// columns floats, as nothing checks it. In the five-by-two ZASSCD1 table below, row r and column c
// lie at r * 2 + c, so ISULKER of AL1 is index 2, the value 0.1.
struct CachedCells
{
    std::vector<std::string> rows, columns;
    std::vector<float> values; // by row, then column; kMissing for none
};

// Resets t under the new name first, so nothing of an earlier table stays in front of the added
// rows and the row-major order of the values holds.
void Fill(CTableFilTable& t, const CString& name, const CachedCells& cells)
{
    t.Reset(name);
    for (const std::string& c : cells.columns)
        t.m_arrColumnNames.Add(c.c_str());
    for (const std::string& r : cells.rows)
    {
        t.m_arrRowNames.Add(r.c_str());
        // The text differs from the row name on purpose: a cut description of "text of VBALKER"
        // proves that a reader took the row's text and not its name.
        t.m_arrRowTexts.Add(("text of " + r).c_str());
    }
    for (float v : cells.values)
        t.m_arrValues.Add(v);
}

// Gives the first cut with exactly this name, or null when the crude has none. The pointer is
// borrowed from the crude and ends with it, so it must not be used after the libraries are freed.
const AssayCutRecord* Cut(const AssayCrudeRecord& crude, const std::string& name)
{
    for (const auto& cut : crude.cuts)
        if (cut->name == name)
            return cut.get();
    return nullptr;
}

// "name=value" for each property of the cut, in order ("name=none" for 1e30).
std::vector<std::string> Properties(const AssayCutRecord& cut)
{
    std::vector<std::string> out;
    for (const auto& p : cut.properties)
    {
        // The stream's default six significant digits hide the float rounding of cached cells:
        // 0.2f widened to double is about 0.200000003 but prints as 0.2, so one expected string
        // serves both table sources.
        std::ostringstream s;
        s << p->name << "=";
        if (p->value == kNoValue)
            s << "none";
        else
            s << p->value;
        out.push_back(s.str());
    }
    return out;
}

// Gives each test its own copy of the fixture model. Members are destroyed in reverse order: the
// model first, then the folder it was loaded from, and the application state guard last.
class AssayModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a recursive option this copies only the files directly in the folder; fixture
        // data put into a subfolder would not arrive.
        std::filesystem::copy(testsupport::TestDataDir() / "integration/assay/assays", m_folder.path() / "assays");
        // A failed load ends SetUp here and gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_model.LoadFromDirectory("assays", CString(m_folder.File("assays").c_str())));
        // The basis is application-wide and decides how a D row is tagged, so a basis left by
        // earlier rows would change the property names the tests expect.
        theApp.m_nAssayBasis = 999;
    }
    void TearDown() override
    {
        ReleaseWksFileCache(TRUE);
        // Unregisters the generation routine, which writes through g_cache into a map local to one
        // test. Standing in TearDown, this also happens when an ASSERT ends that test early.
        SetMatrixGenerationOnlyRoutine(nullptr);
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"assay"};
    CQuorModelFile m_model;
};

} // namespace

TEST(AssayRecords, PresetsAndFreeOperations)
{
    AssayCrudeRecord crude;
    EXPECT_EQ(crude.code, 999);
    EXPECT_EQ(crude.group, -1);
    EXPECT_FALSE(crude.liquid);
    // An unset number is kNoValue and not 0, so that a real 0 in a table stays distinguishable
    // from an empty cell.
    for (double v : {crude.fix, crude.iprice, crude.max, crude.min, crude.cost})
        EXPECT_EQ(v, kNoValue);
    EXPECT_TRUE(crude.values.empty() && crude.cuts.empty() && crude.tableNames == nullptr);

    // A whole library tree, with and without name lists, freed to an empty list.
    AssayLibraryList libraries;
    // The first pass gives the library a name list and the second leaves tableNames null, so the
    // release has to cope with both.
    for (int k = 0; k < 2; ++k)
    {
        auto library = std::make_unique<AssayLibraryRecord>();
        if (k == 0)
            library->tableNames = std::make_unique<AssayNameList>(AssayNameList{"ZASSCD1"});
        library->atmosphericTower.values.push_back(std::make_unique<AssayExportValueRecord>());
        auto c = std::make_unique<AssayCrudeRecord>();
        c->cuts.push_back(std::make_unique<AssayCutRecord>());
        c->cuts.back()->properties.push_back(std::make_unique<AssayPropertyRecord>());
        c->values.push_back(std::make_unique<AssayExportValueRecord>());
        library->crudes.push_back(std::move(c));
        libraries.push_back(std::move(library));
    }
    FreeAssayLibraryList(&libraries);
    EXPECT_TRUE(libraries.empty());
    // Null lists are accepted. No expectation follows these two calls, since returning from them
    // is the check.
    ReleaseAssayLibraries(nullptr);
    FreeAssayCrudeLists(nullptr);
    AssayCrudeLists lists;
    lists.push_back(std::make_unique<AssayCrudeList>());
    lists.back()->crudeHeaders.push_back(std::make_unique<AssayCrudeHeaderRecord>());
    FreeAssayCrudeLists(&lists);
    EXPECT_TRUE(lists.empty());

    AssayDataEntry entry;
    InitAssayDataEntry(entry);
    // Fills the fields in declaration order, so reordering the members of AssayDataEntry changes
    // what is set here: the text is first, the value second and the tag, 6, last.
    entry = {"COPY FORMULA", 3, "VBALKER", "AL1", 4, 5, 6};
    AssayDataEntry copy;
    CopyAssayDataEntry(copy, entry);
    EXPECT_EQ(copy.text, "COPY FORMULA");
    EXPECT_EQ(copy.value, 3);
    EXPECT_EQ(copy.tag, 6);
    FreeAssayDataEntry(copy);
    EXPECT_TRUE(copy.text.empty() && copy.rowName.empty());
}

TEST(AssayNameLists, ExactComparisonsAndOneCopy)
{
    // The empty string is an entry like any other, so looking for "" succeeds here, while "ASSAYS"
    // does not match "Assays".
    std::vector<CString> list{"Assays", ""};
    EXPECT_FALSE(IsNameInList("ASSAYS", list));
    EXPECT_TRUE(IsNameInList("", list));
    EXPECT_FALSE(IsNameInList("x", {}));
    // The result tells whether the name was added. The first call grows the list from two to three
    // entries, the second leaves it alone, and KER is then found at index 2.
    EXPECT_TRUE(AddNameToList("KER", list));
    EXPECT_FALSE(AddNameToList("KER", list));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(FindNameInList("KER", list), 2);
    EXPECT_EQ(FindNameInList("ker", list), -1);
}

TEST(AssayTagRules, CutAndPropertyTags)
{
    testsupport::AppStateGuard guard;
    struct Case
    {
        const char* row;
        // Without extended, the cut is the last three characters of a row name of seven or eight;
        // with it, the cut is what follows the last colon, or the whole name if there is none.
        // With prefix, the property keeps the row's leading part: "I:SULF:KERO" gives SULF without
        // it and ISULF with it.
        bool extended, prefix;
        const char* cut;
        const char* property;
    };
    // In order: the assay basis carries from row to row.
    const Case cases[] = {
        {"DBALKER", false, false, "KER", "DEF"}, // before any V or W row
        {"WBALKER", false, false, "KER", "WGT"},
        {"DBALKER", false, false, "KER", "WGT"},
        {"VBALKER", false, false, "KER", "VOL"},
        {"DBALKER", false, false, "KER", "VOL"},
        {"ISULKER", false, false, "KER", "SUL"},
        {"*IIBPKER", false, false, "KER", ""},    // eight characters: the last three
        {"VBALKERO", false, false, "ERO", "VOL"}, // eight characters too
        {"VBALKE", false, false, "", "VOL"},      // neither seven nor eight
        {"UBALFUL", false, false, "FUL", ""},
        {"ISULKER", false, true, "KER", "ISUL"},
        {"*IIBPKER", false, true, "KER", "*IIBP"},
        {"VBAL:KERO", true, false, "KERO", "VOL"},
        {"I:SULF:KERO", true, false, "KERO", "SULF"},
        {"I:SULF:KERO", true, true, "KERO", "ISULF"},
        {"VBAL:KERO", true, true, "KERO", "VBAL"},
        {"NOCOLON", true, true, "NOCOLON", ""},
    };
    // No V or W row has been seen at this value, which is why the first DBALKER yields DEF. The W
    // row then turns the same name into WGT and the V row turns it into VOL, so inserting or
    // moving cases changes later results.
    theApp.m_nAssayBasis = 999;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(GetAssayCutTag(c.row, c.extended), c.cut);
        EXPECT_EQ(GetAssayPropertyTag(c.row, c.extended, c.prefix), c.property);
    }
    // The V rows after the only W row leave 1 as the basis, and it outlasts the loop because it
    // lives in theApp and not in the tag functions.
    EXPECT_EQ(theApp.m_nAssayBasis, 1);
    EXPECT_TRUE(IsAssayPropertyRow("DBALKER") && IsAssayPropertyRow("ISULKER"));
    // The test is on the case of the letter too: a lower-case v makes no property row.
    EXPECT_FALSE(IsAssayPropertyRow("UBALFUL") || IsAssayPropertyRow("vBALKER"));
    EXPECT_TRUE(IsStarredCutValueRow("*IFVTRES"));
    // A star alone is not enough: *REFCRD belongs to the crude as a whole and not to a cut, and
    // IIBPKER lacks the star.
    EXPECT_FALSE(IsStarredCutValueRow("*REFCRD") || IsStarredCutValueRow("IIBPKER"));
}

TEST(AssayTableReaders, CachedTableGivesCutsOfItsPropertyRows)
{
    testsupport::AppStateGuard guard;
    theApp.m_nAssayBasis = 999;
    const float none = CTableFilTable::kMissing;
    CTableFilTable t;
    // Read down the columns, AL1 holds 0.2, 0.1, 5, 300 and 0.5, and AL2 holds 0.3, a missing
    // cell, 5, 400 and 0.25.
    Fill(t, "ZASSCD1",
         {{"VBALKER", "ISULKER", "XXXXRES", "IVISRES", "WBALDSL"},
          {"AL1", "AL2"},
          {0.2f, 0.3f, 0.1f, none, 5, 5, 300, 400, 0.5f, 0.25f}});
    AssayLibraryRecord library;
    ReadCachedAssayTableCrudes(library, t, false, false);
    // Each column becomes one crude, in column order.
    ASSERT_EQ(library.crudes.size(), 2u);
    const AssayCrudeRecord& al1 = *library.crudes[0];
    EXPECT_EQ(al1.name, "AL1");
    // The cached table has texts for its rows but none for its columns, so the crude's description
    // is made from its name.
    EXPECT_EQ(al1.description, "AL1 Desc");
    // XXXXRES marks RES as seen: IVISRES opens no cut.
    ASSERT_EQ(al1.cuts.size(), 2u);
    EXPECT_EQ(al1.cuts[0]->name, "KER");
    EXPECT_EQ(al1.cuts[0]->description, "text of VBALKER");
    EXPECT_EQ(Properties(*al1.cuts[0]), (std::vector<std::string>{"VOL=0.2", "SUL=0.1"}));
    EXPECT_EQ(Properties(*al1.cuts[1]), (std::vector<std::string>{"WGT=0.5"}));
    // A missing cell is no property.
    EXPECT_EQ(Properties(*library.crudes[1]->cuts[0]), (std::vector<std::string>{"VOL=0.3"}));
}

TEST_F(AssayModel, InputTableGivesCrudesValuesCutsAndStarredRows)
{
    AssayLibraryList libraries;
    CollectAssayLibraries(m_model, libraries, false, false, false, "ASSAYS");
    ASSERT_EQ(libraries.size(), 1u);
    const AssayLibraryRecord& lib = *libraries[0];
    EXPECT_EQ(lib.name, "ASSAYS");
    // A table asked for by name gets this general description; the same table reached through
    // ASSAYLIB is described as "assays Light crudes" in the next test.
    EXPECT_EQ(lib.description, "assays Table ASSAYS");
    EXPECT_EQ(lib.source, "QUOR assays");
    ASSERT_NE(lib.tableNames, nullptr);
    EXPECT_EQ(*lib.tableNames, (AssayNameList{"AL1", "AL2"})) << "a 0 cell keeps its crude";
    ASSERT_EQ(lib.crudes.size(), 2u);

    const AssayCrudeRecord& al1 = *lib.crudes[0];
    // Rows that belong to no cut become values of the crude itself, in table order and under their
    // full row names.
    ASSERT_EQ(al1.values.size(), 2u);
    EXPECT_EQ(al1.values[0]->name, "*REFCRD");
    EXPECT_EQ(al1.values[0]->value, 1);
    EXPECT_EQ(al1.values[1]->name, "UBALFUL");
    EXPECT_DOUBLE_EQ(al1.values[1]->value, 0.01);
    ASSERT_NE(Cut(al1, "KER"), nullptr);
    // ESULKER is a limit, not a property; the starred start joins its cut.
    EXPECT_EQ(Properties(*Cut(al1, "KER")), (std::vector<std::string>{"VOL=0.2", "SUL=0.1", "=150"}));
    // Index 1 is the SUL property. The starred start value comes last and has an empty name, hence
    // the "=150" expected above.
    EXPECT_EQ(Cut(al1, "KER")->properties[1]->text, "=C5/2") << "the formula comes with its value";
    EXPECT_EQ(Cut(al1, "RES"), nullptr) << "XXXXRES marks the cut seen";
    ASSERT_NE(Cut(al1, "DSL"), nullptr);
    // The D row takes the basis of a V row read before it, so one cut may hold two properties of
    // the same name; code that looks a property up by name must expect that.
    EXPECT_EQ(Properties(*Cut(al1, "DSL")), (std::vector<std::string>{"VOL=0.4", "VOL=0.4"})) << "D after a V row";
    ASSERT_NE(Cut(al1, "GAS"), nullptr) << "a starred value without its cut opens one";
    EXPECT_EQ(Cut(al1, "GAS")->description, "Gas start");

    const AssayCrudeRecord& al2 = *lib.crudes[1];
    ASSERT_EQ(al2.values.size(), 1u) << "the reference crude is the first crude's only";
    EXPECT_EQ(al2.values[0]->name, "UBALFUL");
    // The value record stays although it has no number, so the presence of a record does not mean
    // that there is a value.
    EXPECT_EQ(al2.values[0]->value, kNoValue);
    EXPECT_EQ(Properties(*Cut(al2, "GAS")), (std::vector<std::string>{"=20"}));
    FreeAssayLibraryList(&libraries);
}

TEST_F(AssayModel, CollectionFromTablesAndTheTableList)
{
    AssayLibraryList libraries;
    // A table that does not exist falls back to ASSAYLIB's tables.
    CollectAssayLibraries(m_model, libraries, true, false, false, "NOPE");
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries[0]->name, "ASSAYS");
    EXPECT_EQ(libraries[0]->description, "assays Light crudes");
    EXPECT_EQ(libraries[1]->name, "ASSAYS2");
    ASSERT_EQ(libraries[1]->crudes.size(), 1u);
    // With the first flag set, the property keeps the row's own prefix, WBAL, where the calls
    // without it give WGT.
    EXPECT_EQ(Properties(*libraries[1]->crudes[0]->cuts[0]), (std::vector<std::string>{"WBAL=0.5"}));

    AssayTableList tables;
    // This works on the same model as the collection but by another rule for a 0 cell: ASSAYS
    // lists AL1 alone here, while CollectAssayLibraries names AL1 and AL2. The two must not be
    // merged into one helper without keeping that difference.
    BuildAssayTableList(m_model, tables);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(*tables[0]->tableNames, (AssayNameList{"AL1"})) << "a 0 cell leaves the crude out";
    EXPECT_EQ(*tables[1]->tableNames, (AssayNameList{"BT1"}));
    FreeAssayTableList(&tables);
    EXPECT_TRUE(tables.empty());
}

TEST_F(AssayModel, PurchaseAndCrudeUnitRecords)
{
    AssayCrudeLists lists;
    ReadBuyCrudeList(m_model, lists);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0]->crudes.size(), 2u);
    const AssayCrudeRecord& al1 = *lists[0]->crudes[0];
    EXPECT_EQ(al1.description, "Light one");
    // Only the exact heading sets the limit: min is 1 here, while the lower-case "min" column goes
    // to the named values below with its own 2.
    EXPECT_EQ(al1.min, 1);
    EXPECT_EQ(al1.max, 30);
    EXPECT_TRUE(al1.liquid);
    EXPECT_EQ(al1.group, 4);
    ASSERT_EQ(al1.values.size(), 2u) << "min (lower case) and NOTE are named values";
    EXPECT_EQ(al1.values[0]->name, "min");
    EXPECT_EQ(al1.values[0]->value, 2);
    EXPECT_EQ(al1.values[1]->value, kNoValue) << "an empty cell still gives its record";
    const AssayCrudeRecord& al2 = *lists[0]->crudes[1];
    EXPECT_EQ(al2.min, kNoValue);
    // The flag is not a plain test for nonzero, since a 2 leaves it false.
    EXPECT_FALSE(al2.liquid) << "LIQ 2";
    // The group, like min above, is still at the preset of a new record.
    EXPECT_EQ(al2.group, -1);
    EXPECT_TRUE(lists[0]->crudeHeaders.empty());

    AssayLibraryList units;
    ReadCrudeUnitLibraries(m_model, units);
    // Each crude unit becomes a library of its own, with the towers as members and the unit's
    // crudes in the usual list.
    ASSERT_EQ(units.size(), 2u);
    const AssayLibraryRecord& cd1 = *units[0];
    EXPECT_EQ(cd1.name, "CD1");
    EXPECT_EQ(cd1.source, "assays");
    EXPECT_EQ(cd1.atmosphericTower.name, "ATMTWR");
    EXPECT_EQ(cd1.atmosphericTower.value, 1);
    EXPECT_EQ(cd1.atmosphericTower.description, "Atmospheric tower");
    ASSERT_EQ(cd1.atmosphericTower.values.size(), 1u) << "ATMTWR is the tower, not a value";
    EXPECT_EQ(cd1.atmosphericTower.values[0]->name, "FUL");
    ASSERT_EQ(cd1.vacuumTower.values.size(), 1u);
    ASSERT_EQ(cd1.crudes.size(), 1u) << "an empty EST cell adds no crude";
    EXPECT_EQ(cd1.crudes[0]->name, "AL1");
    EXPECT_EQ(cd1.crudes[0]->values[0]->name, "EST");
    EXPECT_EQ(cd1.crudes[0]->values[0]->description, "Estimated Crude Charge");
    EXPECT_EQ(cd1.crudes[0]->values[0]->value, 40);
    const AssayLibraryRecord& cd2 = *units[1];
    EXPECT_EQ(cd2.vacuumTower.name, "VACTWR");
    // The tower's name is filled in even when the unit has no value for it, so code that asks
    // whether a tower is there has to look at the value or the list, not at the name.
    EXPECT_EQ(cd2.vacuumTower.value, kNoValue);
    EXPECT_TRUE(cd2.vacuumTower.values.empty());
    FreeAssayCrudeLists(&lists);
    FreeAssayLibraryList(&units);
}

namespace
{
// Borrowed pointer to the running test's cache. The registered routine is a plain function without
// parameters, so it can reach the map only through a global, which must be set before a collection
// can call it.
std::map<std::string, CachedCells>* g_cache = nullptr;
int g_generations = 0;
// Stands in for the engine's generation. It reports success but adds only ZASSCD2, so a cache that
// also lacks ZASSCD3 stays incomplete afterwards.
bool GenerateIntoCache()
{
    ++g_generations;
    (*g_cache)["ZASSCD2"] = {{"VBALRES"}, {"AL2"}, {0.5f}};
    return true;
}
} // namespace

TEST_F(AssayModel, CollectionFromAnIncompleteCacheCompilesItOnce)
{
    std::map<std::string, CachedCells> cache;
    // Names three units while only ZASSCD1 is present below, so the tables of CD2 and CD3 are
    // missing and the collection has a reason to generate.
    cache["CRDDISTL"] = {{"ATMTWR"}, {"CD1", "CD2", "CD3"}, {1, 2, 3}};
    cache["ZASSCD1"] = {{"VBALKER", "ISULKER"}, {"AL1"}, {0.2f, 0.1f}};
    cache["MICROCUT"] = {{"VBALM01"}, {"AL1"}, {0.01f}};
    // A factory, because the collection asks for a fresh reader when it needs one. Each reader
    // refers to the cache and does not copy it, so tables added by the generation become visible.
    auto reader = [&cache]
    {
        return CachedTableReader(
            [&cache](const CString& name, CTableFilTable& out)
            {
                const auto it = cache.find(name.str());
                if (it == cache.end())
                    return false;
                Fill(out, name, it->second);
                return true;
            });
    };
    g_cache = &cache;
    g_generations = 0;
    SetMatrixGenerationOnlyRoutine(&GenerateIntoCache);
    AssayLibraryList libraries;
    CollectAssayLibraries(m_model, libraries, false, true, true, "", reader);
    // One generation even though the cache is still incomplete after it: the collection does not
    // retry until everything is there, which would never end with this routine.
    EXPECT_EQ(g_generations, 1);
    // CD3's assay is still missing after the generation: CD1 and CD2 only.
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries[0]->name, "assays CD1 Assays");
    EXPECT_EQ(libraries[0]->description, "assays CD1 Assays Desc");
    EXPECT_EQ(*libraries[0]->tableNames, (AssayNameList{"ZASSCD1"}));
    EXPECT_EQ(Properties(*libraries[0]->crudes[0]->cuts[0]), (std::vector<std::string>{"VOL=0.2", "SUL=0.1"}));
    EXPECT_EQ(libraries[1]->name, "assays CD2 Assays");
    FreeAssayLibraryList(&libraries);

    // Complete now but for CD3: generation again. With CD3's table, none.
    cache["ZASSCD3"] = {{"VBALRES"}, {"AL2"}, {0.5f}};
    g_generations = 0;
    // Checked before collecting, so that the zero count below is known to come from a complete
    // cache.
    EXPECT_FALSE(IsAssayTableCacheIncomplete(reader()));
    CollectAssayLibraries(m_model, libraries, false, true, true, "", reader);
    EXPECT_EQ(g_generations, 0);
    EXPECT_EQ(libraries.size(), 3u);
    FreeAssayLibraryList(&libraries);

    // The shortcut distillation model reads MICROCUT only.
    m_model.m_settings.m_UseQlavOn.SetValue(1);
    m_model.m_settings.m_VENK_ShortcutDistlOn.SetValue(1);
    CollectAssayLibraries(m_model, libraries, false, true, true, "", reader);
    EXPECT_TRUE(theApp.m_bShortcutDistillation);
    // The cache still holds all three unit tables, yet a single library comes back: with both
    // settings on, they are passed over.
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0]->name, "assays MICROCUT");
    EXPECT_EQ(*libraries[0]->tableNames, (AssayNameList{"MICROCUT"}));
    FreeAssayLibraryList(&libraries);
    // The map is about to go out of scope, so the global must not keep its address.
    g_cache = nullptr;
}
