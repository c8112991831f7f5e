// Spreadsheet writers of the engine (slot 39), the external planning names
// and control variables (slots 16 to 19) and the furnace results sheet.
#include "appcore/ExternalModels.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/BlendOptimizationTables.h"
#include "host/HostCallbackTable.h"
#include "host/HostWorkbookServices.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/ColumnArray.h"
#include "tables/IoRowArray.h"
#include "util/ModelFolderFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Gives each test a new home folder, so that the relative workbook names passed to the writers end
// up there, and puts the earlier folder back afterwards.
class TempHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be a writable array, because mkdtemp replaces the six X characters in place with
        // the name it chose.
        char pattern[] = "/tmp/quorwbsvcXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_home = pattern;
        // Has to be read before the next line changes it, since TearDown restores the folder from
        // this copy.
        m_oldHome = GetHomeDirectory();
        theApp.SetCurrentModelFolder(m_home.string().c_str(), GetCurrentModelName());
    }
    void TearDown() override
    {
        // The writers are closed first, while their folder still exists, so none stays open into
        // the next test.
        CloseAllHostExcelWriters();
        theApp.SetCurrentModelFolder(m_oldHome, GetCurrentModelName());
        Services::Get().ResetToHeadless();
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be removed does not
        // fail the test.
        fs::remove_all(m_home, ec);
    }
    fs::path m_home;
    CString m_oldHome;
};

// Looks at the first sheet and gives nullptr for a missing sheet as well as for a missing cell.
// The pointer belongs to the workbook and must not outlive it.
const CWorkbookCell* CellOf(CWorkbook& book, int row, int column)
{
    const CSheetCells* sheet = book.GetSheet(0);
    return sheet ? sheet->GetCell(row, column) : nullptr;
}

// Reads the file unchanged in binary form, so two calls can show that a file was not rewritten at
// all.
std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

using HostExcelWriterTest = TempHome;

TEST_F(HostExcelWriterTest, WritesCellsIntoWorkbooksReadBack)
{
    // Opening writer 3 again closes its first workbook before the second.
    ASSERT_EQ(HostExcelWriter(kExcelWriterOpen, 3, "first.xlsx   ", 0, 0, 0, nullptr), 0);
    ASSERT_EQ(HostExcelWriter(kExcelWriterText, 3, nullptr, 0, 0, 0, "in the first"), 0);
    ASSERT_EQ(HostExcelWriter(kExcelWriterOpen, 3, "second.xlsx", 0, 0, 0, nullptr), 0);
    // No close was asked for; the second open on writer 3 alone must have saved this file. The
    // blanks after its name are not part of the file name.
    EXPECT_TRUE(fs::exists(m_home / "first.xlsx"));
    EXPECT_EQ(HostExcelWriter(kExcelWriterText, 3, nullptr, 0, 0, 0, "Yield   "), 0);
    EXPECT_EQ(HostExcelWriter(kExcelWriterNumber, 3, nullptr, 1, 0, 12.5, nullptr), 0);
    EXPECT_EQ(HostExcelWriter(kExcelWriterNumberOrBlank, 3, nullptr, 1, 1, -3.0, nullptr), 0);
    EXPECT_EQ(HostExcelWriter(kExcelWriterNumber, 3, nullptr, 1, 2, 98.0, nullptr), 0);
    // The number passed along, 99, is not used. The cell held 98 from the call before, so an empty
    // cell shows that the blank really cleared it.
    EXPECT_EQ(HostExcelWriter(kExcelWriterBlank, 3, nullptr, 1, 2, 99.0, nullptr), 0);
    EXPECT_EQ(HostExcelWriter(kExcelWriterClose, 3, nullptr, 0, 0, 0, nullptr), 0);

    CWorkbook first, second;
    ASSERT_TRUE(first.Open((m_home / "first.xlsx").string().c_str())) << first.GetErrorMessage().str();
    ASSERT_NE(CellOf(first, 0, 0), nullptr);
    EXPECT_EQ(CellOf(first, 0, 0)->m_strText.str(), "in the first");
    ASSERT_TRUE(second.Open((m_home / "second.xlsx").string().c_str())) << second.GetErrorMessage().str();
    ASSERT_NE(CellOf(second, 0, 0), nullptr);
    EXPECT_EQ(CellOf(second, 0, 0)->m_strText.str(), "Yield") << "blanks at the end removed";
    ASSERT_NE(CellOf(second, 1, 0), nullptr);
    EXPECT_EQ(CellOf(second, 1, 0)->m_dValue, 12.5);
    ASSERT_NE(CellOf(second, 1, 1), nullptr);
    EXPECT_EQ(CellOf(second, 1, 1)->m_dValue, -3.0);
    const CWorkbookCell* blank = CellOf(second, 1, 2);
    // Both forms are accepted: a cell that is no longer there and one that is there without
    // contents.
    EXPECT_TRUE(blank == nullptr || blank->IsEmpty()) << "the blank clears what was written";
}

TEST_F(HostExcelWriterTest, BadNumbersAndOperationsGiveTheirCodes)
{
    // The numbers just outside the range, 0 and 11, and a negative one. The writer number is
    // checked before the operation: the unknown operation 9 gives 1 here but 3 with writer 1.
    // Close all needs a good number too.
    for (int writer : {0, 11, -1})
        for (int operation : {int(kExcelWriterOpen), int(kExcelWriterText), int(kExcelWriterCloseAll), 9})
        {
            // Puts both loop values into one number for the failure message, for example 1109 for
            // writer 11 and operation 9.
            SCOPED_TRACE(writer * 100 + operation);
            EXPECT_EQ(HostExcelWriter(operation, writer, "x.xlsx", 0, 0, 0, "t"), 1);
        }
    EXPECT_EQ(HostExcelWriter(9, 1, nullptr, 0, 0, 0, nullptr), 3);
    // The operations that need an open workbook all give 2 when the writer, here 4, has none.
    for (HostExcelWriterOperation operation :
         {kExcelWriterClose, kExcelWriterText, kExcelWriterNumber, kExcelWriterNumberOrBlank, kExcelWriterBlank})
        EXPECT_EQ(HostExcelWriter(operation, 4, nullptr, 0, 0, 1.0, "t"), 2) << operation;

    // Close all, then a write to one of the closed writers.
    ASSERT_EQ(HostExcelWriter(kExcelWriterOpen, 2, "two.xlsx", 0, 0, 0, nullptr), 0);
    ASSERT_EQ(HostExcelWriter(kExcelWriterOpen, 5, "five.xlsx", 0, 0, 0, nullptr), 0);
    // Writer 1 was never opened and serves only as a valid number; writers 2 and 5 are closed and
    // their files saved.
    EXPECT_EQ(HostExcelWriter(kExcelWriterCloseAll, 1, nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(HostExcelWriter(kExcelWriterText, 5, nullptr, 0, 0, 0, "late"), 2);
    EXPECT_TRUE(fs::exists(m_home / "two.xlsx"));
    EXPECT_TRUE(fs::exists(m_home / "five.xlsx"));

    // A cell outside the sheet is refused, never written; an open into a
    // missing folder fails.
    ASSERT_EQ(HostExcelWriter(kExcelWriterOpen, 6, "six.xlsx", 0, 0, 0, nullptr), 0);
    // A row of -1 gives the same code as a writer that is not open, but the writer stays open and
    // is closed further down.
    EXPECT_EQ(HostExcelWriter(kExcelWriterNumber, 6, nullptr, -1, 0, 1.0, nullptr), 2);
    EXPECT_EQ(HostExcelWriter(kExcelWriterOpen, 7, "nofolder\\seven.xlsx", 0, 0, 0, nullptr), 1);
    // The failed open must not leave writer 7 half open, so a write to it is answered as for a
    // closed writer.
    EXPECT_EQ(HostExcelWriter(kExcelWriterText, 7, nullptr, 0, 0, 0, "t"), 2);

    // A workbook that cannot be saved when its writer closes is reported.
    std::ofstream(m_home / ".~lock.six.xlsx#") << "other";
    // The lock file beside the workbook makes the save fail. The writer is given up all the same,
    // so a second close finds nothing and gives 2.
    EXPECT_EQ(HostExcelWriter(kExcelWriterClose, 6, nullptr, 0, 0, 0, nullptr), 1);
    EXPECT_FALSE(fs::exists(m_home / "six.xlsx"));
    EXPECT_EQ(HostExcelWriter(kExcelWriterClose, 6, nullptr, 0, 0, 0, nullptr), 2) << "the writer is gone";
}

namespace
{

// Supplies one block, BLK, with the variables a test puts in, and takes the other calls from its
// base class.
class FakeExternalModels : public CUnavailableExternalModels
{
public:
    BOOL IsAvailable() override { return TRUE; }
    BOOL GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables) override
    {
        blockName = "BLK";
        // Hands out a copy, so changes reach the variables here only through SetPlanningName.
        variables = m_variables;
        return TRUE;
    }
    BOOL SetPlanningName(const CString& keyName, const CString& planningName) override
    {
        // Compares the complete key name, block name included. The host is called with FEED and
        // must therefore put BLK. in front before this can match.
        for (CExternalModelVariable& v : m_variables)
            if (v.keyName == keyName)
            {
                v.planningName = planningName;
                return TRUE;
            }
        return FALSE;
    }
    std::vector<CExternalModelVariable> m_variables;
};

// The limits are the same for all variables, 1 and 9; initial is the value expected back as a
// start-up or shut-down time or cost.
CExternalModelVariable Variable(const char* key, const char* planning, BOOL control, int type, double initial = 0)
{
    CExternalModelVariable v;
    v.keyName = key;
    v.nameText = key;
    v.planningName = planning;
    v.blockControl = control;
    v.type = type;
    v.minimum = 1;
    v.maximum = 9;
    v.initial = initial;
    return v;
}

std::string FieldAt(const std::vector<char>& fields, int i)
{
    // Fields are 64 characters each without a separator, so field 1 starts at 64. The tests fill
    // the buffers with # first, so a field not padded with blanks would show it here.
    std::string f(fields.begin() + i * 64, fields.begin() + (i + 1) * 64);
    return f.substr(0, f.find_last_not_of(' ') + 1);
}

} // namespace

TEST(HostExternalModelsTest, ControlVariablesAndPlanningNames)
{
    auto fake = std::make_unique<FakeExternalModels>();
    // Taken before the move empties the pointer, and good only until the services are reset.
    FakeExternalModels* models = fake.get();
    models->m_variables = {
        Variable("BLK.FEED", "", TRUE, 1),         Variable("BLK.BLK.STARTUPTIME", "", FALSE, 0, 4.0),
        Variable("BLK.RATE", "blk.Flow", TRUE, 2), Variable("BLK.RATE2", "BLK.FLOW", FALSE, 0),
        Variable("BLK.TEMP", "BLK.TEMP", TRUE, 3), Variable("BLK.X", "rate", FALSE, 0),
    };
    Services::Get().SetExternalModels(std::move(fake));
    std::string model(256, ' ');

    int count = -1;
    HostCountExternalControlVariables(model.data(), &count);
    // FEED and RATE count. TEMP is a block control too, but of type 3, and the others are not
    // block controls.
    ASSERT_EQ(count, 2) << "block-control variables of type 1 and 2";

    std::vector<char> shortNames(2 * 64, '#'), planning(2 * 64, '#');
    int types[2];
    float mins[2], maxs[2], upTime[2], upCost[2], downTime[2], downCost[2];
    HostGetExternalControlVariables(model.data(), shortNames.data(), planning.data(), types, mins, maxs, upTime, upCost,
                                    downTime, downCost);
    EXPECT_EQ(FieldAt(shortNames, 0), "FEED");
    EXPECT_EQ(FieldAt(planning, 0), "FEED") << "an empty planning name gives the short name";
    // The planning name keeps its letter case here, whereas the list of names below gives it in
    // upper case.
    EXPECT_EQ(FieldAt(planning, 1), "blk.Flow");
    EXPECT_EQ(types[1], 2);
    EXPECT_EQ(mins[0], 1.0f);
    EXPECT_EQ(maxs[0], 9.0f);
    EXPECT_EQ(upTime[0], 0.0f) << "BLK.FEED names no unit, so the block name is not taken for one";
    EXPECT_EQ(upCost[0], 0.0f) << "a start-up variable that is not there";

    // Listed once in upper case without the block prefix; empty and own-name
    // planning names are not listed.
    std::vector<char> names(4 * 64, '#');
    // Goes in as the number of names the buffer can hold and comes back as the number listed.
    int listed = 4;
    HostListExternalPlanningNames(model.data(), names.data(), &listed);
    ASSERT_EQ(listed, 2);
    EXPECT_EQ(FieldAt(names, 0), "FLOW") << "FLOW once although two variables carry it";
    EXPECT_EQ(FieldAt(names, 1), "RATE");
    int one = 0;
    HostListExternalPlanningNames(model.data(), names.data(), &one);
    // Two names do not fit into a capacity of 1, and the answer is 0 and not a partial list.
    EXPECT_EQ(one, 0) << "the capacity bounds the list";

    std::string variable = "FEED" + std::string(60, ' '), name = "CRUDE" + std::string(59, ' ');
    HostSetExternalPlanningName(model.data(), variable.data(), name.data());
    EXPECT_EQ(models->m_variables[0].planningName.str(), "CRUDE");
    std::string unknown = "NONE" + std::string(60, ' ');
    // The call reports nothing back; a name that no variable has must simply leave it to return.
    HostSetExternalPlanningName(model.data(), unknown.data(), name.data());

    // Headless: no block, zero counts, outputs untouched.
    Services::Get().ResetToHeadless();
    // Starts at -1, so the 0 must have been written by the call and not merely left there.
    count = -1;
    HostCountExternalControlVariables(model.data(), &count);
    EXPECT_EQ(count, 0);
    listed = 4;
    HostListExternalPlanningNames(model.data(), names.data(), &listed);
    EXPECT_EQ(listed, 0);
}

// The start-up and shut-down values of a control variable come from the
// variables of its unit: the first part of its name after the block name.
TEST(HostExternalModelsTest, StartUpAndShutDownValuesAreThoseOfTheVariablesUnit)
{
    auto fake = std::make_unique<FakeExternalModels>();
    fake->m_variables = {
        Variable("BLK.U1.FEED", "", TRUE, 1),
        Variable("BLK.U1.STARTUPTIME", "", FALSE, 0, 4.0),
        Variable("BLK.U1.STARTUPCOST", "", FALSE, 0, 5.0),
        Variable("BLK.U1.SHUTDOWNTIME", "", FALSE, 0, 6.0),
        Variable("BLK.U1.SHUTDOWNCOST", "", FALSE, 0, 7.0),
        Variable("BLK.BLK.STARTUPTIME", "", FALSE, 0, 9.0),
        Variable("BLK.U2.A.FLOW", "", TRUE, 2),
        Variable("BLK.U2.STARTUPTIME", "", FALSE, 0, 3.0),
    };
    Services::Get().SetExternalModels(std::move(fake));
    std::string model(256, ' ');
    std::vector<char> shortNames(2 * 64, '#'), planning(2 * 64, '#');
    int types[2];
    float mins[2], maxs[2], upTime[2], upCost[2], downTime[2], downCost[2];
    HostGetExternalControlVariables(model.data(), shortNames.data(), planning.data(), types, mins, maxs, upTime, upCost,
                                    downTime, downCost);
    // The short name drops the block name only and keeps the unit, U1.
    EXPECT_EQ(FieldAt(shortNames, 0), "U1.FEED");
    EXPECT_EQ(upTime[0], 4.0f);
    EXPECT_EQ(upCost[0], 5.0f);
    EXPECT_EQ(downTime[0], 6.0f);
    // Each of the four values has a different number, so a mix-up of time and cost or of start and
    // stop would show. The 9 of BLK.BLK.STARTUPTIME must not appear.
    EXPECT_EQ(downCost[0], 7.0f);
    EXPECT_EQ(upTime[1], 3.0f) << "only the first part of U2.A.FLOW names the unit";
    // Unit U2 has a start-up time but no cost, so the cost falls back to 0 without affecting the
    // time.
    EXPECT_EQ(upCost[1], 0.0f);
    Services::Get().ResetToHeadless();
}

using SpyroOutputSheetTest = TempHome;

TEST_F(SpyroOutputSheetTest, WritesTheOutputRowsIntoTheirItemRows)
{
    const fs::path path = m_home / "spyro.xlsx";
    {
        // The inner block ends the editor's life before the function under test opens the same
        // file.
        CXlsxEditor editor;
        ASSERT_TRUE(editor.CreateNew("Inputs"));
        // The new workbook already has the sheet Inputs, so this one gets index 1, the index read
        // back below.
        int out = editor.AddSheet("spyroout");
        ASSERT_GE(out, 0);
        // Two lines starting with a star stand above the headings, so the heading row is row 2 and
        // the items start in row 3; the rows cannot be found by a fixed position at the top.
        editor.SetText(out, 0, 0, "* results");
        editor.SetText(out, 1, 0, "* of the furnace");
        editor.SetText(out, 2, 0, "Name");
        editor.SetText(out, 2, 1, "Item");
        editor.SetText(out, 2, 2, "Yield");
        editor.SetText(out, 2, 3, "Temp");
        editor.SetText(out, 3, 0, "ethylene");
        editor.SetNumber(out, 3, 1, 7);
        editor.SetText(out, 4, 0, "propylene");
        editor.SetNumber(out, 4, 1, 8);
        ASSERT_TRUE(editor.SaveAs(path.string().c_str()));
    }
    // The column names match the sheet's headings. The heading Name has no column here, so
    // positions in the rows and on the sheet differ by one.
    CColumnArray columns;
    columns.AddDoubleColumn("Item");
    columns.AddDoubleColumn("Yield");
    columns.AddDoubleColumn("Temp");
    // The item number is added twice, as the key and as the first cell; the cells must follow the
    // order of the columns above.
    auto addRow = [](CIoRowArray& rows, double item, double yield, double temp)
    {
        int r = rows.AddEmptyRow();
        rows.AppendDoubleKeyCell(r, item, FALSE);
        rows.AppendDoubleCell(r, item, FALSE);
        rows.AppendDoubleCell(r, yield, FALSE);
        rows.AppendDoubleCell(r, temp, FALSE);
    };
    CIoRowArray rows;
    // Item 8 comes first although it stands below item 7 on the sheet, so values written by
    // position instead of by item would land in the wrong rows.
    addRow(rows, 8, 0.25, 840);
    addRow(rows, 7, 0.5, 850);
    CString error;
    ASSERT_TRUE(WriteSpyroOutputSheet(path.string().c_str(), rows, columns, error)) << error.str();

    CWorkbook book;
    ASSERT_TRUE(book.Open(path.string().c_str()));
    const CSheetCells* sheet = book.GetSheet(1);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->GetCell(3, 2), nullptr);
    // Row 3 holds item 7, so it gets 0.5 and 850 from the second row passed in.
    EXPECT_EQ(sheet->GetCell(3, 2)->m_dValue, 0.5);
    EXPECT_EQ(sheet->GetCell(3, 3)->m_dValue, 850.0);
    EXPECT_EQ(sheet->GetCell(4, 2)->m_dValue, 0.25);
    EXPECT_EQ(sheet->GetCell(4, 1)->m_dValue, 8.0) << "the item column stays";
    book.Close();

    // An item the sheet does not have: nothing is written.
    const std::string before = Bytes(path);
    CIoRowArray unknown;
    // Item 7 exists and comes before the unknown 99, so its values would already be on the sheet
    // if the items were not all looked up before the file is saved.
    addRow(unknown, 7, 0.1, 1);
    addRow(unknown, 99, 0.2, 2);
    EXPECT_FALSE(WriteSpyroOutputSheet(path.string().c_str(), unknown, columns, error));
    // The message must name the item that was not found, so the user can tell which row to
    // correct.
    EXPECT_NE(error.Find("99"), -1) << error.str();
    EXPECT_EQ(Bytes(path), before);
}

TEST(HostWorkbookSlotsTest, ServicesSitInTheirSlots)
{
    // The engine reaches these services through the table, so a right function in a wrong slot
    // would be called with arguments meant for another.
    const QuorHostCallbackTable& t = GetHostArea().callbacks;
    EXPECT_EQ(t.HostListExternalPlanningNames, &HostListExternalPlanningNames);
    EXPECT_EQ(t.HostSetExternalPlanningName, &HostSetExternalPlanningName);
    EXPECT_EQ(t.HostCountExternalControlVariables, &HostCountExternalControlVariables);
    EXPECT_EQ(t.HostGetExternalControlVariables, &HostGetExternalControlVariables);
    EXPECT_EQ(t.HostExcelWriter, &HostExcelWriter);
    EXPECT_EQ(t.HostReadBlendOptimizationTables, &HostReadBlendOptimizationTables);
}
