// Crude allocation, pool and crude-cut tables, the SERVERS import, the
// RFORMAT import, the local CAPS check, the MODELS report flags and the
// model type changes, on a workbook written by Gnumeric.
#include "appcore/ExtendedTagLookup.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "model/ApplicationModel.h"
#include "model/CrudeReferenceTables.h"
#include "model/ExternalModelWorksheet.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/ServersTableImport.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include "tests/support/TestData.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// One row of a model file's table list. MakeModel writes the three members as text into the Name,
// File and TableType elements without escaping, so a value holding & or < would make the XML
// unreadable.
struct TableSpec
{
    const char* name;
    // Workbook name followed by the sheet in square brackets, as in Fixtures.xlsx[VPOOL]. The
    // workbook is the copy that MakeModel puts beside the model file.
    const char* source;
    int kind;
};

// Opens in binary mode so that two reads of a model file can be compared byte for byte. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records the pool names handed to the extended-tag processor.
class CPoolRecordingTags : public CIdentityTagLookup
{
public:
    explicit CPoolRecordingTags(std::vector<std::string>& names) : m_names(names) {}
    void AddPoolName(const CString& poolName) override { m_names.push_back(poolName.str()); }

private:
    // Refers to the test's own vector, which must therefore outlive this object.
    std::vector<std::string>& m_names;
};

class ReferenceTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink(nullptr);
        Services::Get(); // made first: making the services installs their own presenter
        SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
        theApp.m_bUnattended = true;
        // Model folders are created directly below this directory, so Open needs no more than the
        // folder's name.
        GetProgramOptions().HomeDirectory = CString(m_home.string().c_str());
    }

    // A model folder with the fixture workbook and a model file listing the tables.
    void MakeModel(const char* name, const std::vector<TableSpec>& tables,
                   const std::vector<std::pair<const char*, const char*>>& settings)
    {
        // The folder name doubles as the model name that Open is given.
        const fs::path folder = m_home / name;
        fs::create_directories(folder);
        // This form of copy_file throws when the target exists, so a test can use a model name
        // just once.
        fs::copy_file(fs::path(QUOR_TEST_DATA_DIR) / "model/open/Fixtures.xlsx", folder / "Fixtures.xlsx");
        // The stream is closed when the function returns, which puts the complete file on disk
        // before Open reads it.
        std::ofstream out(folder / "QuorModel.qorx", std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
               "  <Tables>\n";
        for (const TableSpec& t : tables)
            out << "    <Table><Name>" << t.name << "</Name><File>" << t.source
                << "</File><Enabled>1</Enabled><TableType>" << t.kind << "</TableType></Table>\n";
        out << "  </Tables>\n  <Settings>\n";
        for (const auto& [setting, value] : settings)
            out << "    <Setting><Name>" << setting << "</Name><Value>" << value << "</Value></Setting>\n";
        out << "  </Settings>\n</QuorConfiguration>\n";
    }

    // Returns what LoadModel returns. A test may open several models in turn, and theApp then
    // holds the latest one.
    BOOL Open(const char* name)
    {
        GetProgramOptions().Model = name;
        return theApp.LoadModel();
    }
    // Despite the name of the function it calls, this gives access to the model theApp currently
    // holds: the tests read loaded settings and the results of conversions through it. Fetch it
    // again after an Open instead of keeping an older reference.
    CQuorModelFile& Model() { return CreateApplicationModel(theApp); }

    // Must stay above m_home, because members are initialised in declaration order and m_home
    // takes its path from this one.
    testsupport::TempFolder m_homeFolder{"reference-tables"};
    const fs::path m_home = m_homeFolder.path();
    CHeadlessMessagePresenter m_presenter;
    // Declared last: gone first, before the presenter it uninstalls. Its own
    // settings folder keeps the key of protected saves out of the user's settings.
    testsupport::AppStateGuard m_state;
};

TEST_F(ReferenceTablesTest, CrudeAllocationsPoolsAndCuts)
{
    MakeModel("Crude",
              {{"CRDALLOC", "Fixtures.xlsx[CRDALLOC]", 4},
               {"VPOOL", "Fixtures.xlsx[VPOOL]", 6},
               {"CRDCUTS", "Fixtures.xlsx[CRDCUTS]", 4}},
              {{"PAS", "11111111"}});
    ASSERT_TRUE(Open("Crude"));

    // Fills the list that GetCrudeAllocations returns and that IsCrudeAllocated is then asked
    // about.
    ASSERT_TRUE(ReadCrudeAllocations(theApp));
    const CCrdAllocList& allocations = GetCrudeAllocations(theApp);
    ASSERT_EQ(allocations.GetSize(), 2);
    EXPECT_STREQ(allocations.GetAt(0)->name, "CDU1");
    ASSERT_EQ(allocations.GetAt(0)->crudes.GetSize(), 1) << "0.5 and empty cells do not allocate";
    EXPECT_STREQ(allocations.GetAt(1)->name, "CDU2");
    ASSERT_EQ(allocations.GetAt(1)->crudes.GetSize(), 2) << "2 does not allocate";
    EXPECT_STREQ(allocations.GetAt(1)->crudes[1], "A3");
    EXPECT_TRUE(IsCrudeAllocated(theApp, "A1"));
    EXPECT_FALSE(IsCrudeAllocated(theApp, "A2"));

    CStringArray pools;
    // The list goes in with P2 already present. The read keeps that entry at index 0 and does not
    // add P2 again, although the sheet has it, so 1 old and 2 new names make 3.
    pools.Add(CString("P2"));
    ASSERT_TRUE(ReadPoolNames(Model(), pools));
    ASSERT_EQ(pools.GetSize(), 3);
    EXPECT_STREQ(pools[1], "B:");
    EXPECT_STREQ(pools[2], "P1");

    // The same pools reach the extended-tag processor's list.
    std::vector<std::string> added;
    // The tags object now belongs to Services but writes into the local vector, so it has to be
    // taken out before this test returns.
    Services::Get().SetTags(std::make_unique<CPoolRecordingTags>(added));
    // The result is kept and asserted two lines later because a failing ASSERT returns at once.
    // Asserting here could leave Services with an object that refers to a destroyed vector.
    const BOOL poolsRead = ReadPoolNames(Model());
    Services::Get().SetTags(nullptr);
    ASSERT_TRUE(poolsRead);
    // Here the list starts empty, so P2 takes its place after P1 instead of leading as it did
    // above.
    EXPECT_EQ(added, (std::vector<std::string>{"B:", "P1", "P2"}));

    CCrdCutList cuts;
    ASSERT_TRUE(LoadCrudeCutDefinitions(theApp, cuts, Model()));
    ASSERT_EQ(cuts.GetSize(), 3) << "Z has no numbers and is removed";
    // Expected content of one cut: its name, its sequence and its numbers in list order.
    struct Want
    {
        const char* name;
        LONG sequence;
        std::vector<LONG> numbers;
    };
    // B expects 5 before 4, so the numbers are not sorted in ascending order. A shows that a cut
    // with sequence -1 stays in the list as long as it has a number.
    const Want want[] = {{"A", -1, {3}}, {"B", 1, {5, 4}}, {"C", 3, {5}}};
    for (int i = 0; i < 3; ++i)
    {
        const CCrdCut* cut = cuts.GetAt(i);
        EXPECT_STREQ(cut->name, want[i].name);
        EXPECT_EQ(cut->sequence, want[i].sequence) << cut->name.GetString();
        // Copied into a vector so that one comparison covers both the count and the order of the
        // numbers.
        std::vector<LONG> numbers;
        for (int k = 0; k < cut->numbers.GetSize(); ++k)
            numbers.push_back(cut->numbers.GetAt(k));
        EXPECT_EQ(numbers, want[i].numbers) << cut->name.GetString();
    }

    CStringArray units;
    ASSERT_TRUE(ReadCrudeCutsTable(theApp, nullptr, units));
    ASSERT_EQ(units.GetSize(), 2) << "TYPE and TYPEX are no units";
    EXPECT_STREQ(units[0], "CDU1");
}

TEST_F(ReferenceTablesTest, ServersTableBecomesServerEntries)
{
    // Shows the input: SERVERS
    MakeModel("Sim", {{"SERVERS", "Fixtures.xlsx[SERVERS]", 5}}, {{"PAS", "11111111"}, {"ModelExt", "Xlsx"}});
    ASSERT_TRUE(Open("Sim"));
    CQuorModelFile& model = Model();
    // This extension, with its capital X, appears in the first entry as SIM1.Xlsx, while the
    // second entry ends in .Xls.
    model.m_strWorkbookExt = "Xlsx";
    ASSERT_TRUE(ImportServersTable(model));
    ASSERT_EQ(model.m_servers.GetSize(), 2) << "a row with an empty second column is skipped";
    EXPECT_STREQ(model.m_servers.GetAt(0)->m_strSpreadSheetFile, "SIM1.Xlsx");
    // The relative path comes through with its backslashes, also on a platform that separates
    // folders with slashes.
    EXPECT_STREQ(model.m_servers.GetAt(0)->m_strProgram, "..\\sim.exe");
    EXPECT_STREQ(model.m_servers.GetAt(0)->m_strModelFile, "sim1.mdl");
    EXPECT_STREQ(model.m_servers.GetAt(1)->m_strSpreadSheetFile, "SIM2.Xls");
    EXPECT_STREQ(model.m_servers.GetAt(1)->m_strProgram, "sim.exe");
    EXPECT_EQ(model.m_servers.GetAt(1)->m_nServerType, 2);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    // The message gives the source in lower case, though the model file spells it
    // Fixtures.xlsx[SERVERS]. Find is case-sensitive and returns -1 when the text does not occur.
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("fixtures.xlsx[servers]"), -1)
        << m_presenter.GetMessages()[0].text.GetString();
    // The table can still be looked up after the import, but its source list is empty, so a later
    // import finds nothing to read.
    EXPECT_EQ(model.FindTable("SERVERS")->GetSourceCount(), 0);

    // Once imported, the table is gone: nothing happens a second time.
    m_presenter.Clear();
    // Having nothing to import counts as success, and the two entries are not doubled.
    ASSERT_TRUE(ImportServersTable(model));
    EXPECT_EQ(model.m_servers.GetSize(), 2);
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    // A SERVERS table without Type: the missing column is named, nothing imported.
    MakeModel("NoType", {{"SERVERS", "Fixtures.xlsx[NOTYPE]", 5}}, {{"PAS", "11111111"}});
    ASSERT_TRUE(Open("NoType"));
    // Drops whatever opening the model reported, so that the count below covers the import alone.
    m_presenter.Clear();
    EXPECT_FALSE(ImportServersTable(Model()));
    EXPECT_EQ(Model().m_servers.GetSize(), 0);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Required column missing [Type]"), -1);
}

TEST_F(ReferenceTablesTest, ReportFormatIsImportedOnceWhenAPeriodicModelOpens)
{
    // Shows the input: RFORMAT
    MakeModel("Rep", {{"RFORMAT", "Fixtures.xlsx[RFORMAT]", 10}}, {{"ModelType", "1"}});
    // Opening the model is enough to trigger the import; no separate call is made.
    ASSERT_TRUE(Open("Rep"));
    const CModelSettingValues& s = Model().m_settings;
    EXPECT_STREQ(s.m_PAS.GetValue(), "00000001") << "a filled cell counts even when it holds 0";
    EXPECT_STREQ(s.m_UTL.GetValue(), "10000000");
    // The model file gives no GLOBAL value, so 111 is what a model of type 1 has without the
    // import. The same sheet yields 100 in the type 3 model below.
    EXPECT_STREQ(s.m_GLOBAL.GetValue(), "111") << "GLOBAL belongs to global periodic models";
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("RFORMAT table is no longer used"), -1);

    MakeModel("GRep", {{"RFORMAT", "Fixtures.xlsx[RFORMAT]", 10}}, {{"ModelType", "3"}});
    ASSERT_TRUE(Open("GRep"));
    EXPECT_STREQ(Model().m_settings.m_GLOBAL.GetValue(), "100");
    // The reverse of the first model: with type 3 the sheet sets GLOBAL and leaves PAS at eight
    // ones, where type 1 got 00000001 from it.
    EXPECT_STREQ(Model().m_settings.m_PAS.GetValue(), "11111111") << "only the marker is cleared";
}

TEST_F(ReferenceTablesTest, LocalModelsFromModelsAndTheirCapsCheck)
{
    MakeModel("G", {{"MODELS", "Fixtures.xlsx[MODELS]", 11}}, {{"ModelType", "3"}, {"PAS", "11111111"}});
    // PlantA is the one local model that gets a folder here. The other names from the MODELS sheet
    // have none, which gives the checks below both a present and a missing local model. Its
    // RECURSE of 0 differs from the 1 expected of the global model.
    MakeModel("PlantA", {{"CAPS", "Fixtures.xlsx[CAPS]", 9}}, {{"PAS", "11111111"}, {"RECURSE", "0"}});
    ASSERT_TRUE(Open("G"));
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    ASSERT_EQ(lists.m_localModelNames.GetSize(), 3);
    ASSERT_EQ(lists.m_reportedLocalModelNames.GetSize(), 1) << "empty and 0 are not reported";
    EXPECT_STREQ(lists.m_reportedLocalModelNames[0], "PlantC");
    ASSERT_EQ(lists.m_localModelFiles.GetSize(), 3);
    EXPECT_EQ(lists.m_localModelFiles.GetAt(0)->m_settings.m_ModelType.GetValue(), MODELTYPE_PERIODIC)
        << "local models of a global periodic model are periodic";
    EXPECT_TRUE(lists.m_localModelFiles.GetAt(0)->m_bSaveAllowed);
    EXPECT_FALSE(lists.m_localModelFiles.GetAt(1)->m_bSaveAllowed) << "no folder: neither read nor converted";
    EXPECT_EQ(Model().m_settings.m_RECURSE.GetValue(), 1) << "the missing local models keep RECURSE 1";

    // Removes messages left from opening, so the single one counted next comes from the CAPS
    // check.
    m_presenter.Clear();
    theApp.CheckLocalModelCapsRowNames();
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u) << "one message for PlantA";
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("ROWNAMES of table CAPS"), -1);
}

TEST_F(ReferenceTablesTest, ModelTypeChangesSaveAndReopen)
{
    // The conversions below save model files, so they work on copies in the temporary home and
    // leave the example models alone.
    for (const char* model : {"Periodic", "Global", "NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(model, m_home / model));
    // Needed for the later checks that look for the converted type on disk and not just in memory.
    theApp.m_bModelFileSavingEnabled = true;

    // A plain periodic model stays as it is; nothing is saved.
    ASSERT_TRUE(Open("Periodic"));
    // Taken after opening, so the comparison covers the conversion call alone.
    const std::string before = ReadAll(m_home / "Periodic" / "QuorModel.qorx");
    theApp.ConvertToPeriodicModel();
    EXPECT_EQ(ReadAll(m_home / "Periodic" / "QuorModel.qorx"), before);

    theApp.ConvertToStandardModel();
    EXPECT_EQ(Model().m_settings.m_ModelType.GetValue(), MODELTYPE_STANDARD);
    EXPECT_EQ(GetPeriodList(theApp).m_nPeriodCount, 0) << "reopened as a standard model";
    // Opening again reads the file from disk, which separates a saved change from one made in
    // memory.
    ASSERT_TRUE(Open("Periodic"));
    EXPECT_EQ(Model().m_settings.m_ModelType.GetValue(), MODELTYPE_STANDARD) << "the change was saved";

    ASSERT_TRUE(Open("Global"));
    theApp.ConvertToGlobalPeriodicModel();
    EXPECT_EQ(Model().m_settings.m_ModelType.GetValue(), MODELTYPE_GLOBAL_PERIODIC);
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    // The two local models are the NorthPlant and SouthPlant copies made at the start.
    ASSERT_EQ(lists.m_localModelFiles.GetSize(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(lists.m_localModelFiles.GetAt(i)->m_settings.m_ModelType.GetValue(), MODELTYPE_PERIODIC);
    // A separate model object reads the file itself, so it cannot pick up the type from the lists
    // in memory.
    CQuorModelFile north;
    ASSERT_TRUE(north.LoadFromDirectory("NorthPlant", CString((m_home / "NorthPlant").string().c_str())));
    EXPECT_EQ(north.m_settings.m_ModelType.GetValue(), MODELTYPE_PERIODIC) << "local model files were saved";
}

} // namespace

TEST(ExternalModelWorksheet, BadSheetAndMissingEngineAreReported)
{
    CQuorModelFile model;
    const CString workbook = QUOR_TEST_DATA_DIR "/model/open/Fixtures.xlsx";
    CString error;
    // A missing sheet and a missing workbook end in the same message, which names the sheet and
    // not the file.
    EXPECT_FALSE(ReadExternalModelWorksheet(model, "B1", workbook, "NoSuchSheet", error));
    EXPECT_STREQ(error, "Worksheet [NoSuchSheet] is empty or bad.");
    EXPECT_FALSE(ReadExternalModelWorksheet(model, "B1", QUOR_TEST_DATA_DIR "/model/open/none.xlsx", "CAPS", error));
    EXPECT_STREQ(error, "Worksheet [CAPS] is empty or bad.");
    // With a good sheet the read gets further and fails for lack of the engine. The sheet is
    // therefore checked first, and a bad one is reported even where no engine exists.
    EXPECT_FALSE(ReadExternalModelWorksheet(model, "B1", workbook, "CAPS", error));
    EXPECT_NE(error.Find("not available"), -1) << error.GetString();
}
