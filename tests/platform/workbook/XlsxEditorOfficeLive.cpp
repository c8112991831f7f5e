// Workbook edits checked by LibreOffice, run live (label peer): an .xls
// edited through LibreOffice's conversions, and an edited .xlsx whose
// formulas, recalculated by LibreOffice on load (a throw-away profile that
// always recalculates), give the values the shifted references should give;
// and a workbook written row by row reads in LibreOffice as written.
#include "platform/workbook/XlsxEditor.h"
#include "platform/workbook/XlsxSheetWriter.h"

#include "platform/os/Process.h"
#include "platform/workbook/Workbook.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

// Scratch folder named from the process id and the running test, so parallel test processes don't
// share one. It has to be created inside a running test, because current_test_info() is null
// outside one. The destructor also runs when an ASSERT returns early.
struct TempDir
{
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("quor-xlsxlive-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers under the same name are cleared first; a
        // stale CSV in out could otherwise be read as this run's result.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Builds a zip package in memory, with one entry per map item in name order. libzip reads the
// texts when the archive is closed, and the 0 passed to zip_source_buffer leaves their ownership
// with the map, so parts has to stay alive until then.
std::vector<unsigned char> MakePackage(const std::map<std::string, std::string>& parts)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    // Closing the archive gives up its hold on the source. This extra reference keeps the written
    // bytes readable afterwards, and zip_source_free below gives it back.
    zip_source_keep(src);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
    for (const auto& [name, text] : parts)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, text.data(), text.size(), 0), ZIP_FL_OVERWRITE);
    // The entries are written into the buffer here, so its size can be asked for only after this
    // call.
    zip_close(z);
    zip_stat_t st;
    zip_source_stat(src, &st);
    zip_source_open(src);
    std::vector<unsigned char> bytes(st.size);
    zip_source_read(src, bytes.data(), st.size);
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&ze);
    return bytes;
}

// Converts with LibreOffice under a profile that recalculates on load.
bool Convert(const fs::path& dir, const fs::path& source, const char* target)
{
    // A profile inside the test's folder keeps the user's own LibreOffice settings out of the run,
    // and goes away with the folder.
    fs::path profile = dir / "profile";
    fs::create_directories(profile / "user");
    // The unnamed stream is closed at the end of this statement, so the settings are on disk
    // before the program starts. The fixture's cells carry results cached before the edit, such as
    // 150 in B1; without recalculation the CSV could show those.
    std::ofstream(profile / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
           "oor:op=\"fuse\"><value>0</value></prop></item>"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"ODFRecalcMode\" "
           "oor:op=\"fuse\"><value>0</value></prop></item></oor:items>\n";
    // The result takes the source's name with the target's extension: edited.xlsx converted to csv
    // becomes out/edited.csv. The target may carry filter options after a colon, as the row-by-row
    // test does.
    std::vector<std::string> args = {
        "--headless",   "--norestore", "--nologo", "-env:UserInstallation=file://" + profile.string(),
        "--convert-to", target,        "--outdir", (dir / "out").string(),
        source.string()};
    CProcess p;
    ProcessOptions opt;
    opt.stdinFromNull = TRUE;
    opt.stdoutFile = CString((dir / "office.log").string());
    opt.stderrFile = opt.stdoutFile;
    // A program that can't be started, or a wait that ends in anything but Exited, counts as a
    // failed conversion.
    if (!p.StartUtf8(CXlsxEditor::FindOfficeProgram().str(), args, opt) || p.Wait(180000) != CProcess::Exited)
        return false;
    DWORD code = 1;
    return p.GetExitCode(code) && code == 0;
}

// kNs is a complete attribute to put inside a tag, while kRel is a bare prefix that gets
// /worksheet or /officeDocument added to form a relationship type.
const char* kNs = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Sheet Data has 10 to 50 in A1:A5, and the other cells reach those numbers by different routes: a
// plain range, a shared formula, a second sheet and a defined name. An edit therefore has to shift
// references in each of these places for the results to agree.
std::map<std::string, std::string> Fixture()
{
    std::string data = std::string("<worksheet ") + kNs + "><sheetData>";
    for (int r = 1; r <= 5; ++r)
    {
        std::string rs = std::to_string(r);
        data += "<row r=\"" + rs + "\"><c r=\"A" + rs + "\"><v>" + std::to_string(r * 10) + "</v></c>";
        if (r == 1)
            data += "<c r=\"B1\"><f>SUM(A1:A5)</f><v>150</v></c>";
        // Only C1 holds the shared formula's text and range; C2:C5 name the group by si. C3
        // therefore means A3*2, which is 60.
        data += "<c r=\"C" + rs + "\">" +
                (r == 1 ? std::string("<f t=\"shared\" ref=\"C1:C5\" si=\"0\">A1*2</f>")
                        : std::string("<f t=\"shared\" si=\"0\"/>")) +
                "<v>" + std::to_string(r * 20) + "</v></c>";
        // G1 reads Other!A1, which is Data!A3+Data!A4 = 30+40 = 70, so its value depends on a
        // formula of the other sheet being shifted.
        if (r == 1)
            data += "<c r=\"G1\"><f>Other!A1</f><v>70</v></c>";
        if (r == 2)
            data += "<c r=\"G2\"><f>SUM(Total)</f><v>150</v></c>";
        data += "</row>";
    }
    data += "</sheetData></worksheet>";
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" +
                            std::string(kRel) +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                            "</Relationships>"},
        {"xl/workbook.xml",
         std::string("<workbook ") + kNs + " xmlns:r=\"" + kRel +
             "\"><sheets>"
             "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/>"
             "</sheets><definedNames><definedName "
             "name=\"Total\">Data!$A$1:$A$5</definedName></definedNames></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" +
             std::string(kRel) +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" +
             std::string(kRel) +
             "/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
             "</Relationships>"},
        {"xl/worksheets/sheet1.xml", data},
        {"xl/worksheets/sheet2.xml", std::string("<worksheet ") + kNs +
                                         "><sheetData><row r=\"1\"><c r=\"A1\"><f>Data!A3+Data!A4</f><v>70</v>"
                                         "</c></row></sheetData></worksheet>"},
    };
}

// Splits at each comma and knows no quoting, so the tests keep commas out of their values. A
// missing file gives no rows, which the callers' size checks catch.
std::vector<std::vector<std::string>> ReadCsv(const fs::path& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        // An empty field between commas becomes an empty cell, but one after the last comma is
        // dropped: "20,," gives two cells. Rows can thus be shorter than the sheet is wide.
        for (std::string cell; std::getline(ss, cell, ',');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST(XlsxEditorOffice, ShiftedFormulasRecalculateToExpectedValues)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    CXlsxEditor ed;
    ASSERT_TRUE(ed.OpenMemory(MakePackage(Fixture()), "fixture.xlsx"));
    // Two blank rows go in before row 3, so 30, 40 and 50 move to A5:A7. The next two lines put 1
    // and 2 into the new A3 and A4 to show that the grown ranges take them in.
    ASSERT_TRUE(ed.InsertRows(0, 2, 2)) << ed.GetErrorMessage().str();
    ASSERT_TRUE(ed.SetNumber(0, 2, 0, 1));
    ASSERT_TRUE(ed.SetNumber(0, 3, 0, 2));
    fs::path book = dir.path / "edited.xlsx";
    ASSERT_TRUE(ed.SaveAs(CString(book.string())));
    ASSERT_TRUE(Convert(dir.path, book, "csv"));
    auto rows = ReadCsv(dir.path / "out" / "edited.csv");
    ASSERT_GE(rows.size(), 7u);
    // B1 = SUM(A1:A7), G1 = Other!A1 = Data!A5+Data!A6, G2 = SUM(Total over A1:A7),
    // and the shared formula in C keeps reading its own row.
    ASSERT_GE(rows[0].size(), 7u);
    // 10+20+1+2+30+40+50 = 153; a range left at A1:A5 would give 103 instead.
    EXPECT_EQ(rows[0][1], "153");
    EXPECT_EQ(rows[0][6], "70");
    EXPECT_EQ(rows[1][6], "153");
    // The inserted rows have no formula in column C, hence the two blanks. A row whose CSV line
    // ends before column C is read as blank too.
    const char* column[] = {"20", "40", "", "", "60", "80", "100"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(rows[r].size() > 2 ? rows[r][2] : std::string(), column[r]) << "row " << r + 1;
}

TEST(XlsxEditorOffice, CellsDeletedWithShiftUpRecalculateToExpectedValues)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    CXlsxEditor ed;
    ASSERT_TRUE(ed.OpenMemory(MakePackage(Fixture()), "fixture.xlsx"));
    ASSERT_TRUE(ed.DeleteCellsShiftUp(0, 1, 2, 0, 0)) << ed.GetErrorMessage().str(); // A2:A3
    fs::path book = dir.path / "band.xlsx";
    ASSERT_TRUE(ed.SaveAs(CString(book.string())));
    ASSERT_TRUE(Convert(dir.path, book, "csv"));
    auto rows = ReadCsv(dir.path / "out" / "band.csv");
    ASSERT_GE(rows.size(), 5u);
    ASSERT_GE(rows[0].size(), 7u);
    // Column A is 10, 40, 50: B1 = SUM(A1:A3), G2 = SUM(Total over A1:A3);
    // G1 reads Other!A1, which referred to a deleted cell.
    EXPECT_EQ(rows[0][1], "100");
    // 10+40+50 = 100, reached here through the defined name, so its range was shortened as well.
    EXPECT_EQ(rows[1][6], "100");
    EXPECT_EQ(rows[0][6].substr(0, 1), "#") << rows[0][6]; // an error value
    // Column C stayed in place; its references into A followed the cells.
    const char* column[] = {"20", "#REF!", "#REF!", "80", "100"};
    // C2 and C3 read the two deleted cells and become errors, while C4 now reads A2 and gives 40*2
    // = 80.
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(rows[r].size() > 2 ? rows[r][2] : std::string(), column[r]) << "row " << r + 1;
}

TEST(XlsxEditorOffice, XlsEditedThroughConversions)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    fs::path path = dir.path / "master.xls";
    // The edit is saved over the file it opened, so the test works on a copy of the committed one.
    fs::copy_file(std::string(QUOR_TEST_DATA_DIR) + "/workbook/lo-master.xls", path);
    CWorkbook before;
    ASSERT_TRUE(before.Open(CString(path.string())));
    const CSheetCells* s0 = before.GetSheet(0);
    ASSERT_NE(s0, nullptr);
    // The text is taken into a string of its own because the cell belongs to the workbook closed
    // below. A sheet without a first cell gives an empty text, and the last check is then left
    // out.
    CString firstText = s0->GetCell(0, 0) ? s0->GetCell(0, 0)->m_strText : CString();
    int rows = s0->GetRowCount();
    before.Close();

    CXlsxEditor ed;
    ASSERT_TRUE(ed.Open(CString(path.string()))) << ed.GetErrorMessage().str();
    // The row lies beyond the counted rows, so this adds a cell and leaves the existing content as
    // the thing to compare.
    ASSERT_TRUE(ed.SetNumber(0, rows + 2, 0, 1234.5));
    ASSERT_TRUE(ed.Save()) << ed.GetErrorMessage().str();

    CWorkbook after;
    ASSERT_TRUE(after.Open(CString(path.string()))) << after.GetErrorMessage().str();
    // The saved file has to be a real .xls again, not an .xlsx package under the old name.
    EXPECT_EQ(after.GetFormat(), WorkbookFormat::Biff8);
    const CSheetCells* s = after.GetSheet(0);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetCell(rows + 2, 0), nullptr);
    EXPECT_DOUBLE_EQ(s->GetCell(rows + 2, 0)->m_dValue, 1234.5);
    if (!firstText.IsEmpty())
    {
        EXPECT_EQ(s->GetCell(0, 0)->m_strText, firstText);
    }
}
} // namespace

TEST(XlsxEditorOffice, RowByRowWorkbookReadsAsWritten)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    CXlsxSheetWriter writer;
    writer.SetColumnWidth(1, 21);
    writer.AddText(0, 0, "Primal/Dual", WorkbookAlign::Left);
    // The two escaped bytes are an accented letter in UTF-8, and <&> must be escaped in the
    // sheet's XML to come back unchanged.
    writer.AddText(1, 0, "Caf\xC3\xA9 <&>", WorkbookAlign::Left);
    writer.AddNumber(1, 1, 1234.5);
    // Text that starts with an equals sign has to stay text; written as a formula it would come
    // back as 2.
    writer.AddText(3, 0, "=1+1");
    writer.AddNumber(3, 2, -0.25);
    fs::path book = dir.path / "rows.xlsx";
    CString error;
    ASSERT_TRUE(writer.Save(CString(book.string()), error)) << error.GetString();
    ASSERT_TRUE(Convert(dir.path, book, "csv:Text - txt - csv (StarCalc):44,34,76"));
    auto rows = ReadCsv(dir.path / "out" / "rows.csv");
    // Row 3 is never written, yet it must hold its place as a line of the CSV, which makes four
    // lines. The next rows would otherwise move up by one.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "Primal/Dual");
    EXPECT_EQ(rows[1][0], "Caf\xC3\xA9 <&>");
    EXPECT_EQ(rows[1][1], "1234.5");
    EXPECT_TRUE(rows[2].empty() || rows[2][0].empty());
    EXPECT_EQ(rows[3][0], "=1+1");
    // Column B of this row was skipped, so the number is the third field, after an empty one.
    EXPECT_EQ(rows[3][2], "-0.25");
}
