// Slot 49: blend-optimizer and expert-rule tables delivered in the columns
// the engine names, read from workbooks made here with the xlsx writer.
#include "appcore/ExtendedTagLookup.h"
#include "appcore/InputImage.h"
#include "appcore/ModelDatabase.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "host/BlendOptimizationTables.h"
#include "host/ExpertPeriodFlags.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "tests/support/WorkbookSheets.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"
#include "tests/host/EngineTestServices.h"
#include "util/ModelFolderFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using Cell = testsupport::SheetCell;
using Rows = testsupport::SheetRows;
using testsupport::WriteSheets;

// Gives an engine-style fixed-width text: longer input is cut, shorter input is filled with
// blanks. Field("GAS", 12) is "GAS" and nine blanks, with the length carried by the width and not
// by a terminator.
std::string Field(const std::string& text, std::size_t width)
{
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}

// One request of the engine with its buffers.
struct Request
{
    // Width of one column name. Read packs the names end to end at this width, so two names make a
    // 32-character list in which the second starts at offset 16.
    static constexpr int kNameWidth = 16;
    std::vector<const char*> numberNames;
    std::vector<const char*> textNames;
    // One flag per name in the matching list, 1 for a column that may be absent. Flags not set by
    // a test become 0, which means required.
    std::vector<int> numberOptional;
    std::vector<int> textOptional;
    int textWidth = 12;
    // Counts text cells, not rows: the row limit is capacity divided by the number of text names.
    // With 7 text names, 21 allows 3 rows and 40 allows 5.
    int capacity = 40;
    // Starts at an impossible count so that a call that never stores it shows. Read refills the
    // two buffers but not this, so a reused request enters the next call with its previous count.
    int rows = -5;
    std::string texts;
    std::vector<float> values;

    // Packs the names, fills both buffers with marker values, makes the call and returns its
    // result code. At least one text name is needed, because the text buffer size is computed by
    // dividing by their number.
    int Read(const std::string& table, const std::string& model = "BLENDM")
    {
        const int n = int(numberNames.size()), a = int(textNames.size());
        std::string numbers, textList;
        for (const char* x : numberNames)
            numbers += Field(x, kNameWidth);
        for (const char* x : textNames)
            textList += Field(x, kNameWidth);
        // Resizing keeps the flags a test has set and only adds zeros for the rest. It also
        // guarantees one flag per name before the raw pointers are passed on.
        numberOptional.resize(numberNames.size(), 0);
        textOptional.resize(textNames.size(), 0);
        // '#' here and -7 below are values no test sheet delivers, so a test can tell a cell that
        // was cleared (blank or 1e30) from one that was never written. The division drops a
        // partial last row: 40 cells with 7 names give 35.
        texts.assign(static_cast<std::size_t>((capacity / a) * a * textWidth), '#');
        // Sized by the full capacity for each number column, so with several text names it holds
        // more rows than the text buffer does.
        values.assign(static_cast<std::size_t>(n * capacity), -7.0f);
        std::string t8 = Field(table, 8), m = Field(model, 256);
        return HostReadBlendOptimizationTables(t8.data(), m.data(), n, a, kNameWidth, textWidth, capacity,
                                               numbers.data(), textList.data(), &rows, texts.data(), values.data(),
                                               numberOptional.data(), textOptional.data());
    }
    // Cells lie row by row at a fixed width. With two text names of width 12, row 1 column 0
    // starts at (1 * 2 + 0) * 12 = 24. The padding blanks are kept.
    std::string Text(int r, int i) const
    {
        return texts.substr(static_cast<std::size_t>((r * int(textNames.size()) + i) * textWidth),
                            static_cast<std::size_t>(textWidth));
    }
    std::string Trimmed(int r, int i) const
    {
        std::string s = Text(r, i);
        // For an all-blank cell the search returns npos, and npos + 1 wraps to 0, so the result is
        // the empty string.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // Same row-by-row layout as the text cells, but with the count of number names as the row
    // length.
    float Value(int r, int j) const { return values[static_cast<std::size_t>(r * int(numberNames.size()) + j)]; }
};

// Stands in for a working input image: it reports itself available and notes each written table's
// name and row count, at the same index in the two vectors. Services owns the object once
// installed; tests keep a plain pointer to read the notes, valid until the service is replaced or
// reset.
class RecordingInputImage : public CUnavailableInputImage
{
public:
    BOOL IsAvailable() override { return TRUE; }
    BOOL WriteTable(const CString&, const CString&, int, const CResultsTable& table) override
    {
        tables.push_back(table.m_strName.str());
        rows.push_back(int(table.m_rows.size()));
        return TRUE;
    }
    std::vector<std::string> tables;
    std::vector<int> rows;
};

// Notes each request as model/table/row limit and succeeds without touching the cell buffers, so a
// test can check which reads went to the model database and under which full table name.
class RecordingModelDatabase : public CUnavailableModelDatabase
{
public:
    int ReadExpertRules(const CString& modelName, const CString& tableName, int, int, int, int, int maxRows,
                        const char*, const char*, int* rows, char*, float*, const int*, const int*) override
    {
        calls.push_back(modelName.str() + "/" + tableName.str() + "/" + std::to_string(maxRows));
        *rows = deliver;
        return 0;
    }
    std::vector<std::string> calls;
    int deliver = 0; // rows answered (their cells as the request left them)
};

// Marks the entries it expands with the table text it was given.
class MarkingTagLookup : public CIdentityTagLookup
{
public:
    // The prefix tells which of the two calls was made and the middle part which table text came
    // with it. An empty table therefore shows as two colons in a row, as in "R::r1".
    CString ExpandBoundsTableEntry(const CString& key, const CString& table, BOOL, int, BOOL, BOOL) override
    {
        return "C:" + table + ":" + key;
    }
    CString ExpandTableEntry(const CString& key, const CString& table, BOOL, int, BOOL, BOOL, BOOL) override
    {
        return "R:" + table + ":" + key;
    }
};

// Gives every test its own temporary home folder holding the model folder BLENDM, and an
// application model without tables. A test writes workbooks into m_dir, registers them with
// AddTable and then reads them through a Request.
class BlendOptimizationTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallWorksheetTableReaders();
        // The returned log belongs to the installed services, so m_log is only good until TearDown
        // resets them.
        m_log = ResetServicesWithRecordingRunLog();
        char pattern[] = "/tmp/quorblendXXXXXX";
        // mkdtemp replaces the six X characters in place and creates the folder, which is why the
        // pattern must be a writable array and is used as the path afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_home = pattern;
        m_dir = m_home / "BLENDM";
        fs::create_directories(m_dir);
        // Must be saved before the next statement changes the home folder, because TearDown puts
        // this value back.
        m_oldHome = GetHomeDirectory();
        theApp.SetCurrentModelFolder(m_home.string().c_str(), GetCurrentModelName());
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "BLENDM";
        model.SetModelDirectory(m_dir.string().c_str());
        model.m_strWorkbookExt = "xlsx";
    }
    void TearDown() override
    {
        // Cached workbooks are let go before the folder they came from is removed at the end.
        ReleaseWksFileCache(TRUE);
        if (theApp.m_caseState)
            theApp.m_caseState->m_pCurrentCase = nullptr;
        theApp.m_periods.reset();
        theApp.m_model.reset();
        theApp.SetCurrentModelFolder(m_oldHome, GetCurrentModelName());
        Services::Get().ResetToHeadless();
        // The error_code form reports a failed removal through ec instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    // Registers a table with its sources in the given order, each written as file[sheet] and
    // enabled. The list is sorted again after every addition, so tests may add tables in any
    // order.
    void AddTable(const char* name, std::initializer_list<const char*> sources)
    {
        auto* table = new CQuorModelFileTable(name, TABLEKIND_MULTIBLEND);
        for (const char* s : sources)
            table->AddSourceText(s, true, COleDateTime());
        theApp.m_model->m_tables.Add(table);
        theApp.m_model->SortTables();
    }
    // Looks for the text inside single log lines; a message spread over two lines has to be
    // checked in two calls.
    bool LogHas(const std::string& text) const
    {
        for (const RunLogLine& l : m_log->GetLines())
            if (l.text.str().find(text) != std::string::npos)
                return true;
        return false;
    }

    fs::path m_home, m_dir;
    CString m_oldHome;
    CHeadlessRunLog* m_log = nullptr;
};

// Two rows count as data here. The first line and the "*T9" row are comments, and the T2 row ends
// before Min, which makes that cell a missing value.
const Rows kTanks = {
    {std::string("* tanks of the blender")},
    {std::string("Tank"), std::string("Capacity"), std::string("Product"), std::string("Min")},
    {std::string("T1"), 100.0, std::string("GAS"), 5.0},
    {std::string("*T9"), 900.0, std::string("OLD"), 1.0},
    {std::string("T2"), 200.0, std::string("DSL")},
};

} // namespace

TEST_F(BlendOptimizationTablesTest, DeliversTheNamedColumnsInTheEnginesOrder)
{
    WriteSheets(m_dir / "tanks.xlsx", {{"Tanks", kTanks}});
    AddTable("ZBL_Tanks", {"tanks.xlsx[Tanks]"});

    Request req;
    // The request order differs from the sheet's on purpose: the sheet has Tank before Product and
    // Capacity before Min. Buffer positions follow the request.
    req.textNames = {"Product", "Tank"};
    req.numberNames = {"Min", "Capacity"};
    // "ZBLTnks" is the engine's short name, of at most eight characters, for the table registered
    // as ZBL_Tanks.
    ASSERT_EQ(req.Read("ZBLTnks"), 0);
    ASSERT_EQ(req.rows, 2);
    EXPECT_EQ(req.Text(0, 0), Field("GAS", 12)) << "blank-padded to the text width";
    EXPECT_EQ(req.Trimmed(0, 1), "T1");
    EXPECT_EQ(req.Trimmed(1, 0), "DSL");
    EXPECT_EQ(req.Trimmed(1, 1), "T2");
    EXPECT_EQ(req.Value(0, 0), 5.0f);
    EXPECT_EQ(req.Value(0, 1), 100.0f);
    EXPECT_EQ(req.Value(1, 0), 1e30f) << "an empty cell is missing";
    EXPECT_EQ(req.Value(1, 1), 200.0f);
    // The rest of both buffers is cleared, and nothing beyond them is touched.
    EXPECT_EQ(req.Text(2, 0), std::string(12, ' '));
    // Two number columns times 40 rows make 80 values, and (39, 1) is index 79, the last one. This
    // shows the whole buffer is cleared and not just the rows in use.
    EXPECT_EQ(req.Value(39, 1), 1e30f);

    // The short name is mapped exactly: in capitals it is looked up as given.
    Request upper = req;
    // 10 is the code for a table that cannot be found. The row count is still set to 0.
    EXPECT_EQ(upper.Read("ZBLTNKS"), 10);
    EXPECT_EQ(upper.rows, 0);
    // Nothing was read: the buffers (of any size) are not cleared for it.
    EXPECT_EQ(upper.Text(0, 0), std::string(12, '#'));
    EXPECT_EQ(upper.Value(39, 1), -7.0f);
}

TEST_F(BlendOptimizationTablesTest, RequiredAndOptionalColumns)
{
    WriteSheets(m_dir / "tanks.xlsx", {{"Tanks", kTanks}});
    AddTable("ZBL_Tanks", {"tanks.xlsx[Tanks]"});

    Request missing;
    missing.textNames = {"Tank"};
    missing.numberNames = {"Capacity", "Heel"};
    // 33 reports a required column that the sheet lacks. No rows are delivered, even though the
    // Capacity column is there.
    EXPECT_EQ(missing.Read("ZBLTnks"), 33);
    EXPECT_EQ(missing.rows, 0);
    EXPECT_TRUE(LogHas("  *** ERROR.   ZBL_Tanks table "));
    // The log spells the sheet name in small letters although the source was registered as
    // [Tanks].
    EXPECT_TRUE(LogHas("tanks.xlsx[tanks] is missing required column Heel."));

    Request optional = missing;
    // The flags go by position in numberNames, so only Heel becomes optional. It is then delivered
    // as 1e30 in each row while Capacity keeps its values.
    optional.numberOptional = {0, 1};
    ASSERT_EQ(optional.Read("ZBLTnks"), 0);
    ASSERT_EQ(optional.rows, 2);
    EXPECT_EQ(optional.Value(0, 0), 100.0f);
    EXPECT_EQ(optional.Value(0, 1), 1e30f);
    EXPECT_EQ(optional.Value(1, 1), 1e30f);
}

TEST_F(BlendOptimizationTablesTest, ResultCodesOfBadSheetsAndRequests)
{
    const std::string s = "x";
    // One sheet for each way a read can end: a blank first heading, comments only, a number as
    // heading, text in a number column, a row without its first text, a value above 1e30, no cells
    // at all, and more rows than fit.
    WriteSheets(m_dir / "codes.xlsx",
                {{"Head1", {{std::string("* note")}, {std::monostate{}, std::string("Tank")}, {s, s}}},
                 {"Comments", {{std::string("*a")}, {std::string("*b")}}},
                 {"NumHead", {{std::string("Tank"), 5.0}, {s, 1.0}}},
                 {"TextNum", {{std::string("Tank"), std::string("Capacity")}, {s, std::string("big")}}},
                 {"Gap",
                  {{std::string("Tank"), std::string("Capacity"), std::string("*"), std::string("C")},
                   {s, 1.0},
                   {std::monostate{}, std::monostate{}, std::monostate{}, 9.0},
                   {std::monostate{}, 4.0}}},
                 {"Huge", {{std::string("Tank"), std::string("Capacity")}, {s, 2e30}, {s, 3.0}}},
                 {"Empty", {}},
                 {"Three", {{std::string("Tank"), std::string("Capacity")}, {s, 1.0}, {s, 2.0}, {s, 3.0}}}});
    for (const char* sheet : {"Head1", "Comments", "NumHead", "TextNum", "Gap", "Huge", "Empty", "Three"})
        AddTable(sheet, {(std::string("codes.xlsx[") + sheet + "]").c_str()});
    AddTable("NoFile", {"nofile.xlsx[Tanks]"});
    AddTable("NoSheet", {"codes.xlsx[Absent]"});

    struct Case
    {
        const char* table;
        int capacity;
        int code;
        int rows;
    };
    // The last figure is the rows delivered along with the code. "Three" has three rows but room
    // for two, so it gives code 12 and 2 rows; "Huge" gives code 121 and still delivers both of
    // its rows.
    const Case cases[] = {
        {"Head1", 40, 1, 0},   {"Comments", 40, 2, 0}, {"NumHead", 40, 3, 0},  {"TextNum", 40, 5, 0},
        {"Gap", 40, 7, 1},     {"Huge", 40, 121, 2},   {"Empty", 40, 100, 0},  {"Three", 2, 12, 2},
        {"NoFile", 40, 20, 0}, {"NoSheet", 40, 20, 0}, {"Unknown", 40, 10, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        Request req;
        req.textNames = {"Tank"};
        req.numberNames = {"Capacity"};
        // Both columns are optional so that a sheet without a usable Capacity heading, such as
        // Head1 or NumHead, ends with its own code and not with 33.
        req.textOptional = {1};
        req.numberOptional = {1};
        req.capacity = c.capacity;
        EXPECT_EQ(req.Read(c.table), c.code);
        EXPECT_EQ(req.rows, c.rows);
        if (c.code == 121)
        {
            EXPECT_GT(req.Value(0, 0), 1e30f) << "delivered all the same";
        }
    }
    EXPECT_TRUE(LogHas("nofile.xlsx"));

    // Gap: a value only under C (after the "*" heading) is not a column and
    // the row is skipped; a value under Capacity ends the read with 7.

    // Impossible requests write nothing.
    Request bad;
    bad.textNames = {"Tank"};
    bad.numberNames = {"Capacity"};
    bad.textWidth = 0;
    std::string numbers = Field("Capacity", 16), texts = Field("Tank", 16);
    std::string t8 = Field("Three", 8), m = Field("BLENDM", 256);
    // Preset to a wrong count, so the later check for 0 proves that even a rejected request stores
    // the row count.
    int rows = -5;
    // Called directly because Request::Read would divide by the zero text names given here. The
    // null buffers are acceptable since the request is turned down before they are used.
    EXPECT_EQ(HostReadBlendOptimizationTables(t8.data(), m.data(), 1, 0, 16, 12, 10, numbers.data(), texts.data(),
                                              &rows, nullptr, nullptr, nullptr, nullptr),
              kBlendTableBadRequest);
    EXPECT_EQ(rows, 0);
    float value = -7.0f;
    char text[4] = {'#', '#', '#', '#'};
    // Here the counts are valid and only the text width of 0 is wrong. The single value and the
    // four characters must keep their markers.
    EXPECT_EQ(HostReadBlendOptimizationTables(t8.data(), m.data(), 1, 1, 16, 0, 1, numbers.data(), texts.data(), &rows,
                                              text, &value, nullptr, nullptr),
              kBlendTableBadRequest);
    EXPECT_EQ(value, -7.0f);
    EXPECT_EQ(text[0], '#');
}

TEST_F(BlendOptimizationTablesTest, ExpertRulesWithAPeriodPlaceholderAreRepeatedPerPeriod)
{
    const std::string c = "COST", dot = "MAX.";
    // Only the first rule holds a placeholder: the closing dot of "MAX." stands for the period.
    // The second rule has none and serves to show that it is neither changed nor repeated.
    WriteSheets(m_dir / "expert.xlsx", {{"EXPERT",
                                         {{std::string("IfTable"), std::string("IfRow"), std::string("IfColumn"),
                                           std::string("Relation"), std::string("SetTable"), std::string("SetRow"),
                                           std::string("SetColumn"), std::string("IfValue"), std::string("SetValue")},
                                          {std::string("BOUNDS"), std::string("SCDUGAS"), dot, std::string(">"),
                                           std::string("BUY"), std::string("ANS"), c, 10.0, 20.0},
                                          {std::string("BUY"), std::string("ANS"), c, std::string("<"),
                                           std::string("SELL"), std::string("LPG"), std::string("PRICE"), 1.0, 2.0}}}});
    AddTable("EXPERT", {"expert.xlsx[EXPERT]"});
    CQuorPeriodList& periods = GetPeriodList(theApp);
    for (const char* p : {"A", "B", "C"})
        periods.m_periods.Add(new CQuorPeriod(p));
    // The periods A, B and C and the periodic model type are in place before the first read, so
    // the current case is the only thing that differs between the two reads below.
    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);

    Request req;
    req.textNames = {"IfTable", "IfRow", "IfColumn", "Relation", "SetTable", "SetRow", "SetColumn"};
    req.numberNames = {"IfValue", "SetValue"};
    ASSERT_EQ(req.Read("EXPERT"), 0);
    EXPECT_EQ(req.rows, 2) << "without a current case the rules stay as read";
    EXPECT_EQ(req.Trimmed(0, 2), "MAX.");

    CAssembledCase current(1, "BLENDM");
    // The case state keeps the plain address of this local object, so the object has to outlive
    // the reads that follow.
    GetCaseState(theApp).m_pCurrentCase = &current;
    ASSERT_EQ(req.Read("EXPERT"), 0);
    // Two rules read plus one copy for each of the periods B and C. The first period is filled
    // into the original row and the copies go behind all the rules, giving MAXA, COST, MAXB, MAXC.
    ASSERT_EQ(req.rows, 4);
    EXPECT_EQ(req.Trimmed(0, 2), "MAXA");
    EXPECT_EQ(req.Trimmed(1, 2), "COST") << "a rule without placeholder stays";
    for (int r : {2, 3})
    {
        SCOPED_TRACE(r);
        EXPECT_EQ(req.Trimmed(r, 0), "BOUNDS");
        EXPECT_EQ(req.Trimmed(r, 1), "SCDUGAS");
        EXPECT_EQ(req.Trimmed(r, 3), ">");
        EXPECT_EQ(req.Trimmed(r, 4), "BUY");
        EXPECT_EQ(req.Trimmed(r, 6), "COST");
        EXPECT_EQ(req.Value(r, 0), 10.0f);
        EXPECT_EQ(req.Value(r, 1), 20.0f);
    }
    EXPECT_EQ(req.Trimmed(2, 2), "MAXB");
    EXPECT_EQ(req.Trimmed(3, 2), "MAXC");

    // The appended rules stop at the capacity.
    Request small = req;
    // Seven text columns times three rows. The two rules and the copy for B fit, the copy for C
    // does not, so the read ends with code 12 and three complete rows.
    small.capacity = 7 * 3;
    EXPECT_EQ(small.Read("EXPERT"), 12);
    EXPECT_EQ(small.rows, 3);
}

// Checks the placeholder decision alone, without a workbook. A closing dot is necessary but not
// sufficient: BLNSPEC takes it in the row "SUL." but not in "XVOC.", and ROWS ignores it in both
// places when the global argument is true.
TEST_F(BlendOptimizationTablesTest, PeriodPlaceholdersByTable)
{
    struct Case
    {
        const char* table;
        const char* row;
        const char* column;
        bool global;
        bool rowFlag;
        bool columnFlag;
    };
    const Case cases[] = {
        {"BUY", "ANS", "COST.", false, false, true},         {"BUY", "ANS", "COST", false, false, false},
        {"SELL", "LPG", "PRICE.", false, false, true},       {"CAPS", "CCDU", "MAX.", false, false, true},
        {"PINV", "GAS", "HCOST.", false, false, true},       {"BLNSPEC", "SUL.", "GAS", false, true, false},
        {"BLNSPEC", "XVOC.", "GAS", false, false, false},    {"PGUESS", "SUL.", "X", false, true, false},
        {"ROWS", "ECDUABC.", "SCDUGAS.", false, true, true}, {"ROWS", "ECDUABC.", "SCDUGAS.", true, false, false},
        {"SCDU", "VBALABC.", "GAS.", false, true, true},     {"SCDU", "VBALABC", "GAS.", false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + " " + c.row + " " + c.column);
        const ExpertPeriodFlags f = GetExpertEntryPeriodFlags(c.table, c.row, c.column, c.global);
        EXPECT_EQ(f.row, c.rowFlag);
        EXPECT_EQ(f.column, c.columnFlag);
    }
}

TEST_F(BlendOptimizationTablesTest, TwoSourcesAreReadFromTheCombinedWorkbook)
{
    // The sheets differ on purpose: the second has no Date column, so T2 gets a missing value
    // there although its table is combined with one that has the column.
    WriteSheets(m_dir / "tanks_a.xlsx",
                {{"Tanks",
                  {{std::string("Tank"), std::string("Capacity"), std::string("Note"), std::string("Date")},
                   {std::string("T1"), 100.0, std::string("first"), 45000.75}}}});
    WriteSheets(m_dir / "tanks_b.xlsx", {{"Tanks",
                                          {{std::string("Tank"), std::string("Capacity"), std::string("Note")},
                                           {std::string("T2"), 200.0, std::string("second")}}}});
    AddTable("ZBL_Tanks", {"tanks_a.xlsx[Tanks]", "tanks_b.xlsx[Tanks]"});
    // With this setting on, the read also hands the table to the input image, which is why a
    // working recorder is installed before the read.
    theApp.m_model->m_settings.m_SaveInputToSpreadsheetsOn.SetValue(1);
    auto image = std::make_unique<RecordingInputImage>();
    RecordingInputImage* recorded = image.get();
    Services::Get().SetInputImage(std::move(image));

    Request req;
    req.textNames = {"Tank"};
    req.numberNames = {"Capacity", "Date"};
    ASSERT_EQ(req.Read("ZBLTnks"), 0);
    ASSERT_EQ(req.rows, 2);
    EXPECT_EQ(req.Trimmed(0, 0), "T1");
    EXPECT_EQ(req.Trimmed(1, 0), "T2");
    EXPECT_EQ(req.Value(0, 0), 100.0f);
    EXPECT_EQ(req.Value(1, 0), 200.0f);
    // The fraction .75 fits a float exactly at this size, so comparing for equality is sound.
    EXPECT_EQ(req.Value(0, 1), 45000.75f) << "a number under Date keeps its value";
    EXPECT_EQ(req.Value(1, 1), 1e30f);
    ASSERT_EQ(recorded->tables.size(), 1u);
    EXPECT_EQ(recorded->tables[0], "ZBL_Tanks_NEW");
    EXPECT_EQ(recorded->rows[0], 2);

    // The combined workbook stays in the model folder: a comment title, a
    // "*" row, the headings, then the rows; the column not asked for keeps
    // its heading only.
    std::unique_ptr<WksFile> combined = OpenWksFile((m_dir / "ZBL_Tanks_NEW.xlsx").string().c_str(), "");
    ASSERT_EQ(combined->error, 0) << combined->GetErrorText().str();
    CString text;
    combined->WksGetCellString(0, 0, text);
    EXPECT_EQ(text.str(), "* Combined Table Created from Individual ZBL_Tanks Tables");
    combined->WksGetCellString(1, 0, text);
    EXPECT_EQ(text.str(), "*");
    // Row and column are counted from 0: row 2 holds the headings, row 3 is T1 and row 4 is T2.
    // The empty text at (3, 2) is T1's Note, which has "first" in its source sheet.
    combined->WksGetCellString(2, 2, text);
    EXPECT_EQ(text.str(), "Note");
    combined->WksGetCellString(4, 0, text);
    EXPECT_EQ(text.str(), "T2");
    combined->WksGetCellString(3, 2, text);
    EXPECT_EQ(text.str(), "");
    // Closes the workbook before the next read, which would write the same file again.
    combined.reset();

    // A combined workbook another program holds open is not written: the
    // engine gets an empty table, never the stale one.
    std::ofstream(m_dir / ".~lock.ZBL_Tanks_NEW.Xlsx#") << "other";
    ASSERT_EQ(req.Read("ZBLTnks"), 0);
    EXPECT_EQ(req.rows, 0);
    // Unlike an unknown table, which leaves the markers alone, this result has code 0 and cleared
    // buffers.
    EXPECT_EQ(req.Text(0, 0), std::string(12, ' '));
}

TEST_F(BlendOptimizationTablesTest, DatabaseModelsComparisonsAndTheInputImage)
{
    WriteSheets(m_dir / "tanks.xlsx", {{"Tanks", kTanks}});
    AddTable("ZBL_Tanks", {"tanks.xlsx[Tanks]"});
    AddTable("EXPERT", {"receive_buy.xlsx[EXPERT]"});
    Request req;
    req.textNames = {"Tank"};
    req.numberNames = {"Capacity"};

    // While a model comparison is open nothing is delivered.
    CQuorModelFile other;
    theApp.m_pCompareModel1 = &other;
    theApp.m_pCompareModel2 = &other;
    EXPECT_EQ(req.Read("ZBLTnks"), 10);
    // Both pointers are cleared at once, since every later read here would otherwise return 10 and
    // they point to a local object.
    theApp.m_pCompareModel1 = theApp.m_pCompareModel2 = nullptr;

    // An input image that cannot be written fails the read.
    theApp.m_model->m_settings.m_SaveInputToSpreadsheetsOn.SetValue(1);
    // The workbook itself is readable, as the later reads show. The failure comes only from the
    // setting combined with an input image that reports itself unavailable.
    EXPECT_EQ(req.Read("ZBLTnks"), 20) << "the headless input image is not available";
    theApp.m_model->m_settings.m_SaveInputToSpreadsheetsOn.SetValue(0);

    // A database model: an enabled workbook source is read; a table whose
    // only source is a receipts file, or that has none, comes from the
    // model database.
    auto db = std::make_unique<RecordingModelDatabase>();
    RecordingModelDatabase* recorded = db.get();
    Services::Get().SetModelDb(std::move(db));
    theApp.m_model->m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    EXPECT_EQ(req.Read("ZBLTnks"), 0);
    EXPECT_EQ(req.rows, 2);
    EXPECT_TRUE(recorded->calls.empty());
    EXPECT_EQ(req.Read("EXPERT"), 0);
    EXPECT_EQ(req.Read("ZBLQual"), 0);
    // ZBL_Tanks is absent because its workbook was used. "ZBLQual" was never registered, yet it
    // arrives under its full name, so short names are mapped before the database is asked. 40 is
    // the row limit for one text column.
    EXPECT_EQ(recorded->calls, (std::vector<std::string>{"BLENDM/EXPERT/40", "BLENDM/ZBL_Qualities/40"}));

    // Rules read from the model database go to the input image as a workbook's do.
    theApp.m_model->m_settings.m_SaveInputToSpreadsheetsOn.SetValue(1);
    auto image = std::make_unique<RecordingInputImage>();
    RecordingInputImage* images = image.get();
    Services::Get().SetInputImage(std::move(image));
    // The recorder now answers one row, and the input image must receive that same count.
    recorded->deliver = 1;
    EXPECT_EQ(req.Read("EXPERT"), 0);
    EXPECT_EQ(images->tables, std::vector<std::string>{"EXPERT"});
    EXPECT_EQ(images->rows, std::vector<int>{1});
}

TEST_F(BlendOptimizationTablesTest, ExtendedTagsTranslateRowAndColumnEntries)
{
    WriteSheets(m_dir / "targets.xlsx",
                {{"Targets",
                  {{std::string("Name"), std::string("Table"), std::string("RowName"), std::string("ColumnName")},
                   {std::string("a"), std::string("BOUNDS"), std::string("r1"), std::string("c1")}}}});
    AddTable("ZBL_Blend_Targets", {"targets.xlsx[Targets]"});
    Services::Get().SetTags(std::make_unique<MarkingTagLookup>());
    Request req;
    req.textWidth = 20;
    // The order matters: an entry is expanded with the table text found before it in the request.
    // RowName stands ahead of Table and gets an empty table, ColumnName comes after it and gets
    // BOUNDS.
    req.textNames = {"RowName", "Table", "ColumnName", "Name"};
    // A request without number columns is valid; the value buffer is then empty.
    req.numberNames = {};
    ASSERT_EQ(req.Read("ZBLTarg"), 0);
    EXPECT_EQ(req.Trimmed(0, 0), "r1") << "extended tags are off";

    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    ASSERT_EQ(req.Read("ZBLTarg"), 0);
    EXPECT_EQ(req.Trimmed(0, 0), "R::r1") << "no table column requested before it";
    EXPECT_EQ(req.Trimmed(0, 2), "C:BOUNDS:c1");
    EXPECT_EQ(req.Trimmed(0, 3), "a");
}

TEST_F(BlendOptimizationTablesTest, LocalModelsAndDateColumnsOfACombinedTable)
{
    // A local model of a global model is read from its own sources.
    const fs::path localDir = m_home / "LOCALA";
    fs::create_directories(localDir);
    WriteSheets(localDir / "mix_a.xlsx", {{"Mix",
                                           {{std::string("Blend"), std::string("Date"), std::string("Share")},
                                            {std::string("B1"), 45000.5, 0.25}}}});
    WriteSheets(localDir / "mix_b.xlsx", {{"Mix",
                                           {{std::string("Blend"), std::string("Date"), std::string("Share")},
                                            {std::string("B2"), 45001.25, 0.75}}}});
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    auto* local = new CQuorModelFile;
    local->m_strModelName = "LOCALA";
    local->SetModelDirectory(localDir.string().c_str());
    local->m_strWorkbookExt = "xlsx";
    auto* mix = new CQuorModelFileTable("ZBL_Blend_Mix", TABLEKIND_MULTIBLEND);
    mix->AddSourceText("mix_a.xlsx[Mix]", true, COleDateTime());
    mix->AddSourceText("mix_b.xlsx[Mix]", true, COleDateTime());
    local->m_tables.Add(mix);
    local->SortTables();
    // The name and the model file are added together as the first entry of their lists.
    lists.m_localModelNames.Add("LOCALA");
    lists.m_localModelFiles.Add(local);

    Request req;
    req.textNames = {"Blend"};
    req.numberNames = {"Share", "Date"};
    // A model name that is in neither place gives the same code as an unknown table. The next read
    // finds LOCALA although the name is given in small letters.
    EXPECT_EQ(req.Read("ZBLBMix", "LOCALB"), 10);
    ASSERT_EQ(req.Read("ZBLBMix", "locala"), 0);
    ASSERT_EQ(req.rows, 2);
    EXPECT_EQ(req.Trimmed(1, 0), "B2");
    EXPECT_EQ(req.Value(0, 0), 0.25f);
    EXPECT_EQ(req.Value(0, 1), 45000.5f) << "a date as its day number with the time as the fraction";
    EXPECT_EQ(req.Value(1, 1), 45001.25f);
    EXPECT_TRUE(fs::exists(localDir / "ZBL_Blend_Mix_NEW.Xlsx")) << "in the local model's folder";
    // TearDown does not release the local models, so the test does it here to keep LOCALA out of
    // the tests that follow.
    theApp.m_localModels.reset();
}
