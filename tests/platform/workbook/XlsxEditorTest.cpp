// Editing and writing .xlsx workbooks: new workbooks read back by our reader
// (and compared with what openpyxl read from the same content), edits that
// keep untouched cells as they were, row and column inserts and deletes with
// their references shifted or refused, atomic saves and lock detection.
#include "platform/workbook/XlsxEditor.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/Workbook.h"

#include "platform/afx/Codepage.h"
#include "platform/workbook/FormulaReferences.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// One folder per process and test, removed when the test function is left, whether at its end or
// through a failed ASSERT. Members and helpers that use it need a running test, since the name
// comes from current_test_info().
struct TempDir
{
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("quor-xlsxedit-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed process with the same id may have left; the failed-save test counts
        // the folder's entries and would fail on leftovers.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    // Only builds the path; nothing is created on disk.
    CString File(const char* name) const { return CString((path / name).string()); }
};

// Packs the parts into a zip held in memory, so a test can alter single parts as plain text first.
// The texts are not copied when added: libzip reads them from the map during zip_close, which is
// why the map must outlive that call.
std::vector<unsigned char> MakePackage(const std::map<std::string, std::string>& parts)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    // The archive owns one reference to the source and drops it on closing. The second one, taken
    // here, lets the finished bytes be read back, and is returned by zip_source_free.
    zip_source_keep(src);
    // The buffer is empty at this point, so ZIP_TRUNCATE is needed to start a new archive instead
    // of looking for an existing one.
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
    for (const auto& [name, text] : parts)
        zip_file_add(z, name.c_str(), zip_source_buffer(z, text.data(), text.size(), 0), ZIP_FL_OVERWRITE);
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

// Returns a part's unpacked text, or an empty string when the package can't be opened or has no
// such part. Tests use the empty result to show that a part was dropped. The package's bytes are
// read in place, so they must stay alive during the call.
std::string ReadPart(const std::vector<unsigned char>& package, const char* name)
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(package.data(), package.size(), 0, &ze);
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &ze);
    std::string out;
    if (z)
    {
        zip_stat_t st;
        if (zip_stat(z, name, 0, &st) == 0)
        {
            zip_file_t* f = zip_fopen(z, name, 0);
            out.resize(st.size);
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
        // Closes the archive without writing and releases the source along with it.
        zip_discard(z);
    }
    zip_error_fini(&ze);
    return out;
}

// Returns the first stretch from one marker to the next, both markers included, or an empty string
// if either is missing. With "<c r=\"C2\"" and "</c>" it gives the whole C2 cell. A self-closing
// cell would run on into the next one, so it is used for cells with content.
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    size_t a = text.find(from);
    if (a == std::string::npos)
        return std::string();
    size_t b = text.find(to, a);
    return b == std::string::npos ? std::string() : text.substr(a, b + to.size() - a);
}

// Binary mode on both this and ReadBytes keeps package bytes unchanged, so that files can be
// compared byte for byte.
void WriteBytes(const CString& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path.str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<unsigned char> ReadBytes(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The ids rId1 to rId5 are all in use here, which the test of added sheets counts on: a new sheet
// gets rId6 until a save has dropped the calculation chain and freed rId4.
const char* kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
    "Target=\"calcChain.xml\"/>"
    "<Relationship Id=\"rId5\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/></Relationships>";

// The worksheet element is left open; whoever uses this has to add the closing tag.
const char* kSheetHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// Sheet "Data": A1:A5 numbers, B1 a sum, C1:C5 one shared formula, D1:E2 and
// D4:E5 merged, a styled text in F1. Sheet "Other" refers to Data.
std::map<std::string, std::string> Fixture(const std::string& dataExtra = "",
                                           const std::string& otherFormula = "Data!A3+Data!A4")
{
    // The stored used area and the width range over columns 1 to 3 are there to be moved by the
    // edits: two inserted rows make A1:F5 into A1:F7, and one inserted column makes the range end
    // at 4.
    std::string data = std::string(kSheetHead) +
                       "<dimension ref=\"A1:F5\"/>"
                       "<cols><col min=\"1\" max=\"3\" width=\"12.5\" customWidth=\"1\"/></cols><sheetData>";
    for (int r = 1; r <= 5; ++r)
    {
        std::string rs = std::to_string(r);
        // The spans hint names columns 1 to 6, which stops being true once a column is inserted;
        // the column test expects it to be gone.
        data += "<row r=\"" + rs + "\" spans=\"1:6\">";
        // s="1" picks the second entry of cellXfs, the one with three decimals. Tests look for
        // this attribute to see that a cell kept its style when written or moved.
        data += "<c r=\"A" + rs + "\" s=\"1\"><v>" + std::to_string(r * 10) + "</v></c>";
        if (r == 1)
            data += "<c r=\"B1\"><f>SUM(A1:A5)</f><v>150</v></c>";
        // The first row is the master with the text and the range, and the others only point to
        // group 0. Overwriting, moving or deleting C1 therefore concerns C2:C5 too.
        data += "<c r=\"C" + rs + "\">" +
                (r == 1 ? std::string("<f t=\"shared\" ref=\"C1:C5\" si=\"0\">A1*2</f>")
                        : std::string("<f t=\"shared\" si=\"0\"/>")) +
                "<v>" + std::to_string(r * 20) + "</v></c>";
        // The value is an index into the shared strings, where entry 0 is "label".
        if (r == 1)
            data += "<c r=\"F1\" s=\"1\" t=\"s\"><v>0</v></c>";
        data += "</row>";
    }
    // dataExtra goes in after the merged cells, so a test can add one more construct, such as page
    // breaks or validations, to an otherwise unchanged sheet.
    data += "</sheetData><mergeCells count=\"2\"><mergeCell ref=\"D1:E2\"/><mergeCell ref=\"D4:E5\"/></mergeCells>" +
            dataExtra + "</worksheet>";
    // A1 can be replaced by a caller to try other references. A2 sums a whole column, which row
    // edits must leave as it is but which breaks when the column itself is deleted.
    std::string other = std::string(kSheetHead) + "<sheetData><row r=\"1\"><c r=\"A1\"><f>" + otherFormula +
                        "</f><v>70</v></c></row><row r=\"2\"><c r=\"A2\"><f>SUM(Data!A:A)</f><v>150</v></c></row>"
                        "</sheetData></worksheet>";
    // The calculation chain appears three times: as a part, as an override in the content types
    // and as a relationship. A save that drops it has to remove all three, or the package would
    // name a part it doesn't hold.
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/calcChain.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>"
         "</Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" "
                        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                        "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other\" "
                            "sheetId=\"2\" r:id=\"rId2\"/></sheets>"
                            "<definedNames><definedName name=\"Total\">Data!$A$1:$A$5</definedName>"
                            "<definedName name=\"Elsewhere\">Other!$A$1</definedName></definedNames></workbook>"},
        {"xl/_rels/workbook.xml.rels", kWorkbookRels},
        {"xl/styles.xml", "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
                          "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" "
                          "applyNumberFormat=\"1\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml",
         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>label</t></si></sst>"},
        {"xl/calcChain.xml", "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             "<c r=\"B1\" i=\"1\"/></calcChain>"},
        {"xl/worksheets/sheet1.xml", data},
        {"xl/worksheets/sheet2.xml", other},
    };
}

// Uses EXPECT because ASSERT needs a function that returns void. After a failed open the test
// therefore runs on, and the message here is the first to look at.
CXlsxEditor& OpenFixture(CXlsxEditor& ed, const std::map<std::string, std::string>& parts)
{
    EXPECT_TRUE(ed.OpenMemory(MakePackage(parts), "fixture.xlsx")) << ed.GetErrorMessage().str();
    return ed;
}

TEST(XlsxEditor, NewWorkbookReadBack)
{
    TempDir dir;
    CXlsxEditor ed;
    ASSERT_TRUE(ed.CreateNew("Report"));
    ASSERT_TRUE(ed.SetText(0, 0, 0, "Name"));
    // The blanks at both ends are kept only if the sheet's XML marks them as significant, and the
    // accented letters are single bytes here that have to become UTF-8 in the file and come back.
    ASSERT_TRUE(ed.SetText(0, 0, 1, " padded \xE9t\xE9 "));
    ASSERT_TRUE(ed.SetNumber(0, 1, 1, 3.25));
    ASSERT_TRUE(ed.SetNumber(0, 2, 1, -1e-7));
    // The leading equals sign is accepted but not kept; the formula reads back as SUM(B2:B3).
    ASSERT_TRUE(ed.SetFormula(0, 3, 1, "=SUM(B2:B3)"));
    ASSERT_TRUE(ed.SetBoolean(0, 4, 0, TRUE));
    // Looks like a number but must stay text, or its zeros would be lost.
    ASSERT_TRUE(ed.SetText(0, 5, 0, "007"));
    // _x0041_ has the form in which the file format escapes a character, so written as it stands
    // it would read back as the letter A. The control character can't stand in XML directly and
    // needs that same escape.
    ASSERT_TRUE(ed.SetText(0, 6, 0, "_x0041_ and a\x01control"));
    ASSERT_TRUE(ed.SetCellFormat(0, 1, 1, WorkbookAlign::Right, 2));
    ASSERT_TRUE(ed.SetCellFormat(0, 2, 1, WorkbookAlign::Right, 2)); // same format, same style entry
    ASSERT_TRUE(ed.SetColumnWidth(0, 1, 12));
    EXPECT_EQ(ed.AddSheet("Report"), -1); // names compare without regard to case
    EXPECT_EQ(ed.AddSheet("report"), -1);
    EXPECT_EQ(ed.AddSheet("Bad/Name"), -1);
    // The three refused names left nothing behind, so the new sheet takes index 1, right after
    // Report.
    ASSERT_EQ(ed.AddSheet("Second"), 1);
    ASSERT_TRUE(ed.SetNumber(1, 0, 0, 42));
    const CString path = dir.File("new.xlsx");
    ASSERT_TRUE(ed.SaveAs(path)) << ed.GetErrorMessage().str();

    // A separate reader opens the saved file, so a mistake has to be made alike on both sides to
    // go unseen.
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().str();
    ASSERT_EQ(wb.GetSheetCount(), 2);
    EXPECT_EQ(wb.GetSheetName(1), CString("Second"));
    const CSheetCells* s = wb.GetSheet(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetCell(0, 1)->m_strText, CString(" padded \xE9t\xE9 "));
    EXPECT_DOUBLE_EQ(s->GetCell(1, 1)->m_dValue, 3.25);
    EXPECT_DOUBLE_EQ(s->GetCell(2, 1)->m_dValue, -1e-7);
    EXPECT_TRUE(s->GetCell(3, 1)->m_bFormula);
    EXPECT_EQ(s->GetFormula(3, 1), CString("SUM(B2:B3)"));
    EXPECT_TRUE(s->GetCell(4, 0)->GetBool());
    // The type is checked here because the digits alone would look the same as a number.
    EXPECT_EQ(s->GetCell(5, 0)->m_type, WorkbookCellType::Text);
    EXPECT_EQ(s->GetCell(6, 0)->m_strText, CString("_x0041_ and a\x01control"));
    EXPECT_NEAR(s->GetDisplayColumnWidth(1), 12.0, 0.01);
    EXPECT_DOUBLE_EQ(wb.GetSheet(1)->GetCell(0, 0)->m_dValue, 42);

    std::vector<unsigned char> bytes = ReadBytes(path);
    std::string styles = ReadPart(bytes, "xl/styles.xml");
    // Two formats were set but alike, so there is the default entry and one more. A third would
    // mean that each call adds its own entry.
    EXPECT_NE(styles.find("<cellXfs count=\"2\">"), std::string::npos) << styles;
    EXPECT_NE(styles.find("horizontal=\"right\""), std::string::npos);
}

// The same workbook as the openpyxl dump committed beside the fixtures: what
// openpyxl read from our writer's output is what our reader reads.
TEST(XlsxEditor, WrittenWorkbookMatchesOpenpyxlDump)
{
    TempDir dir;
    CXlsxEditor ed;
    // This content has to match the committed dump: a cell changed or added here needs a new dump
    // as well. The return values aren't checked one by one, since a failed write shows up as a
    // missing or different cell below.
    ASSERT_TRUE(ed.CreateNew("Sheet1"));
    ed.SetText(0, 0, 0, "Key");
    ed.SetText(0, 0, 1, "Value");
    ed.SetText(0, 1, 0, "caf\xE9 \x80");
    ed.SetNumber(0, 1, 1, 0.1);
    ed.SetText(0, 2, 0, "tab\there");
    ed.SetNumber(0, 2, 1, 1e30);
    ed.SetText(0, 3, 0, "under_score");
    ed.SetFormula(0, 3, 1, "B2*2");
    ed.SetBoolean(0, 4, 1, FALSE);
    ed.SetColumnWidth(0, 0, 20);
    const CString path = dir.File("written.xlsx");
    ASSERT_TRUE(ed.SaveAs(path));
    // With the variable set, the written workbook is copied out before the folder is removed, so
    // it can be looked at or read by another program.
    if (const char* keep = std::getenv("QUOR_KEEP_WRITTEN_WORKBOOK"))
        fs::copy_file(path.str(), keep, fs::copy_options::overwrite_existing);

    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path));
    const CSheetCells* s = wb.GetSheet(0);
    ASSERT_NE(s, nullptr);
    std::ifstream dump(std::string(QUOR_TEST_DATA_DIR) + "/workbook/editor-written.xlsx.dump");
    ASSERT_TRUE(dump.good());
    std::string line;
    int cells = 0;
    while (std::getline(dump, line))
    {
        // A cell line has six fields separated by tabs; the ones used are row, column, type, value
        // and a formula flag, with rows and columns counted from 0. Lines with another number of
        // fields are passed over.
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '\t');)
            f.push_back(part);
        if (f.size() != 6)
            continue;
        ++cells;
        int row = std::stoi(f[1]), col = std::stoi(f[2]);
        const CWorkbookCell* c = s->GetCell(row, col);
        ASSERT_NE(c, nullptr) << line;
        EXPECT_EQ(c->m_bFormula, f[5] == "1") << line;
        if (f[3] == "N")
            EXPECT_DOUBLE_EQ(c->m_dValue, std::stod(f[4])) << line;
        else if (f[3] == "B")
            EXPECT_EQ(c->GetBool(), f[4] == "1") << line;
        else if (f[3] == "S")
        {
            // A tab inside a text is written in the dump as a backslash and a t, because a real
            // one would split the field. The loop ends since what it puts in contains no
            // backslash.
            std::string text = f[4];
            for (size_t p; (p = text.find("\\t")) != std::string::npos;)
                text.replace(p, 2, "\t");
            // Texts in memory are in code page 1252 while the dump is UTF-8, so the byte 0x80 has
            // to turn into the euro sign before the two can be equal.
            EXPECT_EQ(Cp1252ToUtf8(c->m_strText.str()), text) << line;
        }
    }
    // Formula results are not cached, so openpyxl's value read lists the
    // seven value cells and the logical one.
    EXPECT_EQ(cells, 8);
}

TEST(XlsxEditor, EditKeepsUntouchedCellsAndParts)
{
    TempDir dir;
    auto parts = Fixture();
    const CString path = dir.File("book.xlsx");
    WriteBytes(path, MakePackage(parts));
    CXlsxEditor ed;
    ASSERT_TRUE(ed.Open(path)) << ed.GetErrorMessage().str();
    // A default value means "leave this cell alone" and MakeEmpty means "clear it". Going down
    // from A1, the block keeps 10, writes 99 into A2, keeps 30, writes a text into A4 and clears
    // A5.
    std::vector<CWorkbookValue> block = {CWorkbookValue(), CWorkbookValue::MakeNumber(99), CWorkbookValue(),
                                         CWorkbookValue::MakeText("new"), CWorkbookValue::MakeEmpty()};
    ASSERT_TRUE(ed.WriteColumnBlock(0, 0, 0, block));
    ASSERT_TRUE(ed.Save()) << ed.GetErrorMessage().str();

    std::vector<unsigned char> saved = ReadBytes(path);
    std::string before = parts["xl/worksheets/sheet1.xml"];
    std::string after = ReadPart(saved, "xl/worksheets/sheet1.xml");
    // These cells must come through byte for byte, including their cached values. A3 is the
    // telling one, as it stands between two cells that were written.
    for (const char* cell : {"<c r=\"A1\"", "<c r=\"B1\"", "<c r=\"C1\"", "<c r=\"C2\"", "<c r=\"A3\"", "<c r=\"F1\""})
    {
        std::string a = Between(before, cell, "</c>");
        ASSERT_FALSE(a.empty()) << cell;
        EXPECT_EQ(Between(after, cell, "</c>"), a) << cell;
    }
    // Written cells keep their style; the cleared one keeps only its format.
    EXPECT_NE(after.find("<c r=\"A2\" s=\"1\"><v>99</v></c>"), std::string::npos) << after;
    // New text is stored inside the cell instead of being added to the shared strings, which is
    // why that part can be compared unchanged below.
    EXPECT_NE(after.find("<c r=\"A4\" s=\"1\" t=\"inlineStr\"><is><t>new</t></is></c>"), std::string::npos);
    EXPECT_NE(after.find("<c r=\"A5\" s=\"1\"/>"), std::string::npos);
    // Parts no edit touched are stored as they were; the calculation chain
    // is dropped and recalculation on load asked for.
    EXPECT_EQ(ReadPart(saved, "xl/worksheets/sheet2.xml"), parts["xl/worksheets/sheet2.xml"]);
    EXPECT_EQ(ReadPart(saved, "xl/sharedStrings.xml"), parts["xl/sharedStrings.xml"]);
    EXPECT_TRUE(ReadPart(saved, "xl/calcChain.xml").empty());
    EXPECT_EQ(ReadPart(saved, "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_EQ(ReadPart(saved, "[Content_Types].xml").find("calcChain"), std::string::npos);
    // Searching for the setting together with the closing tag also checks its place as the last
    // element of the workbook.
    EXPECT_NE(ReadPart(saved, "xl/workbook.xml").find("<calcPr fullCalcOnLoad=\"1\"/></workbook>"), std::string::npos);

    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().str();
    const CSheetCells* s = wb.GetSheet("Data");
    ASSERT_NE(s, nullptr) << wb.GetErrorMessage().str();
    EXPECT_DOUBLE_EQ(s->GetCell(1, 0)->m_dValue, 99);
    EXPECT_EQ(s->GetCell(3, 0)->m_strText, CString("new"));
    // The sum's text is unchanged although cells in its range have new values; its stale cached
    // result is left to the recalculation on load.
    EXPECT_EQ(s->GetFormula(0, 1), CString("SUM(A1:A5)"));
}

TEST(XlsxEditor, OverwritingSharedMasterKeepsFollowers)
{
    CXlsxEditor ed;
    OpenFixture(ed, Fixture());
    // C1 is the master that holds the text for C2:C5. Replacing it by a number must first hand the
    // formula on, or the followers would point to a group without a text.
    ASSERT_TRUE(ed.SetNumber(0, 0, 2, 5));
    EXPECT_FALSE(ed.HasFormula(0, 0, 2));
    // A follower's formula is worked out from its distance to the master: one row down turns A1*2
    // into A2*2, four rows down into A5*2.
    EXPECT_EQ(ed.GetFormula(0, 1, 2), CString("A2*2"));
    EXPECT_EQ(ed.GetFormula(0, 4, 2), CString("A5*2"));
}

TEST(XlsxEditor, CopyFormulaMovesRelativeReferences)
{
    CXlsxEditor ed;
    OpenFixture(ed, Fixture());
    // The three references cover the relative, the fully fixed and the half fixed case.
    ASSERT_TRUE(ed.SetFormula(0, 6, 0, "A1+$A$2+A$3"));
    // From A7 to C9 is two rows down and two columns right: A1 becomes C3, $A$2 stays, and A$3
    // moves by column alone to C$3.
    ASSERT_TRUE(ed.CopyFormula(0, 6, 0, 8, 2));
    EXPECT_EQ(ed.GetFormula(0, 8, 2), CString("C3+$A$2+C$3"));
    ASSERT_TRUE(ed.CopyFormula(0, 3, 2, 3, 6)); // a follower of the shared formula
    // C4 means A4*2, and going four columns right to G4 makes it E4*2. The source has no text of
    // its own, so it must be resolved before it is moved.
    EXPECT_EQ(ed.GetFormula(0, 3, 6), CString("E4*2"));
}

TEST(XlsxEditor, InsertRowsShiftsEveryReference)
{
    CXlsxEditor ed;
    OpenFixture(ed, Fixture());
    // The second argument is the row index the new rows go in front of, the third their number.
    // A3:A5 therefore become A5:A7, and A1 and A2 stay.
    ASSERT_TRUE(ed.InsertRows(0, 2, 2)) << ed.GetErrorMessage().str();
    // A range that spans the insert grows with it, since its end moves and its start doesn't.
    EXPECT_EQ(ed.GetFormula(0, 0, 1), CString("SUM(A1:A7)"));
    EXPECT_EQ(ed.GetFormula(1, 0, 0), CString("Data!A5+Data!A6"));
    EXPECT_EQ(ed.GetFormula(1, 1, 0), CString("SUM(Data!A:A)"));
    // The shared formula stays one group; members below the insert moved.
    EXPECT_EQ(ed.GetFormula(0, 1, 2), CString("A2*2"));
    EXPECT_EQ(ed.GetFormula(0, 6, 2), CString("A7*2"));
    // The inserted cell C3 is blank although it lies within the group's new range C1:C7; the range
    // only bounds the members, and a cell joins by carrying the group's index.
    EXPECT_FALSE(ed.HasFormula(0, 2, 2));
    EXPECT_NE(ed.GetCellXml(0, 0, 2).find("ref=\"C1:C7\""), std::string::npos) << ed.GetCellXml(0, 0, 2);
    // The old A3, moved with its style and value and given its new address.
    EXPECT_EQ(ed.GetCellXml(0, 4, 0), "<c r=\"A5\" s=\"1\"><v>30</v></c>");

    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ed.SaveToMemory(bytes));
    std::string data = ReadPart(bytes, "xl/worksheets/sheet1.xml");
    // The first merge lies above the insert and stays, while the second moves down by two rows.
    EXPECT_NE(data.find("<mergeCell ref=\"D1:E2\"/><mergeCell ref=\"D6:E7\"/>"), std::string::npos) << data;
    EXPECT_NE(data.find("<dimension ref=\"A1:F7\"/>"), std::string::npos);
    std::string book = ReadPart(bytes, "xl/workbook.xml");
    EXPECT_NE(book.find(">Data!$A$1:$A$7<"), std::string::npos) << book;
    // The name points to the other sheet, where nothing was inserted, so it has to stay even
    // though it names a row.
    EXPECT_NE(book.find(">Other!$A$1<"), std::string::npos);

    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "shifted.xlsx")) << wb.GetErrorMessage().str();
    const CSheetCells* s = wb.GetSheet("Data");
    ASSERT_NE(s, nullptr) << wb.GetErrorMessage().str();
    // The old A5 is now in A7, as another reader sees it.
    EXPECT_DOUBLE_EQ(s->GetCell(6, 0)->m_dValue, 50);
}

TEST(XlsxEditor, DeleteRowsShrinksOrBreaksReferences)
{
    CXlsxEditor ed;
    OpenFixture(ed, Fixture());
    // Rows 2 and 3 go, so the old A4 and A5 become A2 and A3.
    ASSERT_TRUE(ed.DeleteRows(0, 1, 2)) << ed.GetErrorMessage().str();
    EXPECT_EQ(ed.GetFormula(0, 0, 1), CString("SUM(A1:A3)"));
    // The reference to the deleted A3 turns into an error that keeps its sheet name, while the one
    // to A4 moves to A2. A single lost cell breaks a reference; a range that still has cells left
    // only shrinks.
    EXPECT_EQ(ed.GetFormula(1, 0, 0), CString("Data!#REF!+Data!A2"));
    // This is the old C4, which still reads column A of its own row after moving up.
    EXPECT_EQ(ed.GetFormula(0, 1, 2), CString("A2*2"));
    EXPECT_EQ(ed.GetFormula(0, 2, 2), CString("A3*2"));
    EXPECT_EQ(ed.GetCellXml(0, 1, 0), "<c r=\"A2\" s=\"1\"><v>40</v></c>");
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ed.SaveToMemory(bytes));
    std::string data = ReadPart(bytes, "xl/worksheets/sheet1.xml");
    // D1:E2 lost its second row (a one-row merge stays), D4:E5 moved up.
    EXPECT_NE(data.find("<mergeCell ref=\"D1:E1\"/><mergeCell ref=\"D2:E3\"/>"), std::string::npos) << data;
    // The defined name shrinks in the same way as the range in the sum.
    EXPECT_NE(ReadPart(bytes, "xl/workbook.xml").find(">Data!$A$1:$A$3<"), std::string::npos);

    // Deleting the master's row hands every surviving member its own formula.
    CXlsxEditor ed2;
    OpenFixture(ed2, Fixture());
    // Row 1 holds the master C1, so the text of the group would be lost with it. The old C2 comes
    // to stand in C1 and reads A1*2.
    ASSERT_TRUE(ed2.DeleteRows(0, 0, 1));
    EXPECT_EQ(ed2.GetFormula(0, 0, 2), CString("A1*2"));
    EXPECT_EQ(ed2.GetFormula(0, 3, 2), CString("A4*2"));
    // The survivor must not be left pointing to a group whose master is gone.
    EXPECT_EQ(ed2.GetCellXml(0, 3, 2).find("shared"), std::string::npos);
    // Whole columns have no row to lose, so this stays as it was.
    EXPECT_EQ(ed2.GetFormula(1, 1, 0), CString("SUM(Data!A:A)"));
}

TEST(XlsxEditor, DeletedCellsMoveTheCellsBelowUp)
{
    CXlsxEditor ed;
    OpenFixture(ed, Fixture());
    // A2:C3 deleted: A4:C5 move up, D:F stay.
    ASSERT_TRUE(ed.DeleteCellsShiftUp(0, 1, 2, 0, 2)) << ed.GetErrorMessage().str();
    EXPECT_EQ(ed.GetCellXml(0, 1, 0), "<c r=\"A2\" s=\"1\"><v>40</v></c>");
    EXPECT_EQ(ed.GetCellXml(0, 2, 0), "<c r=\"A3\" s=\"1\"><v>50</v></c>");
    // The old A4 moved up to A2, and nothing below took its place.
    EXPECT_TRUE(ed.GetCellXml(0, 3, 0).empty());
    // B1 lies in the deleted band's columns but above its rows, so it stays in place while its
    // range shrinks.
    EXPECT_EQ(ed.GetFormula(0, 0, 1), CString("SUM(A1:A3)"));
    EXPECT_EQ(ed.GetFormula(0, 1, 2), CString("A2*2")); // the member of C4, now in C2
    EXPECT_EQ(ed.GetFormula(0, 2, 2), CString("A3*2"));
    EXPECT_FALSE(ed.HasFormula(0, 3, 2));
    // References from the other sheet follow the single cells: A3 was deleted and A4 is now A2.
    EXPECT_EQ(ed.GetFormula(1, 0, 0), CString("Data!#REF!+Data!A2"));
    EXPECT_EQ(ed.GetFormula(1, 1, 0), CString("SUM(Data!A:A)"));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ed.SaveToMemory(bytes));
    std::string data = ReadPart(bytes, "xl/worksheets/sheet1.xml");
    // Both merges lie in D:E, outside the band A:C, so they keep their rows, unlike after the
    // deletion of whole rows.
    EXPECT_NE(data.find("<mergeCell ref=\"D1:E2\"/><mergeCell ref=\"D4:E5\"/>"), std::string::npos) << data;
    // Row 5 held cells in A and C only, and both have moved up.
    EXPECT_EQ(data.find("<row r=\"5\""), std::string::npos) << data; // emptied rows go
    EXPECT_NE(ReadPart(bytes, "xl/workbook.xml").find(">Data!$A$1:$A$3<"), std::string::npos);
    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "band.xlsx")) << wb.GetErrorMessage().str();
    const CSheetCells* s = wb.GetSheet("Data");
    ASSERT_NE(s, nullptr);
    EXPECT_DOUBLE_EQ(s->GetCell(2, 0)->m_dValue, 50);
    // F1 is right of the band and above it, so its shared text has to be found where it was.
    EXPECT_EQ(s->GetCell(0, 5)->m_strText, CString("label"));

    // A merge reaching across the band's edge below the deleted rows is refused, nothing changed.
    CXlsxEditor ed2;
    OpenFixture(ed2, Fixture());
    // The band ends at column D and the merge D1:E2 goes on into E. Moving only one of its columns
    // would tear it apart.
    EXPECT_FALSE(ed2.DeleteCellsShiftUp(0, 1, 1, 0, 3));
    EXPECT_NE(ed2.GetErrorMessage().Find("D1:E2 reaches across"), -1) << ed2.GetErrorMessage().str();
    // The refusal has to come before the first change; the unchanged sum below shows the same for
    // the formulas.
    EXPECT_FALSE(ed2.IsModified());
    EXPECT_EQ(ed2.GetFormula(0, 0, 1), CString("SUM(A1:A5)"));
}

TEST(XlsxEditor, ColumnInsertAndDelete)
{
    CXlsxEditor ed;
    OpenFixture(ed, Fixture());
    // The new column goes in before B, so B1 becomes C1 and the shared group moves from C to D.
    // References to column A are left of it and stay.
    ASSERT_TRUE(ed.InsertColumns(0, 1, 1)) << ed.GetErrorMessage().str();
    EXPECT_EQ(ed.GetFormula(0, 0, 2), CString("SUM(A1:A5)"));
    EXPECT_EQ(ed.GetFormula(0, 4, 3), CString("A5*2"));
    EXPECT_EQ(ed.GetFormula(1, 0, 0), CString("Data!A3+Data!A4"));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ed.SaveToMemory(bytes));
    std::string data = ReadPart(bytes, "xl/worksheets/sheet1.xml");
    EXPECT_NE(data.find("<mergeCell ref=\"E1:F2\"/>"), std::string::npos) << data;
    EXPECT_NE(data.find("<col min=\"1\" max=\"4\""), std::string::npos); // the width range grew over the new column
    // The spans hints are dropped instead of being recalculated; they are optional in the format.
    EXPECT_EQ(data.find("spans="), std::string::npos);

    CXlsxEditor ed2;
    OpenFixture(ed2, Fixture());
    // Column A is what the other cells refer to, so both single references and whole ranges lose
    // everything they had and become errors. The formulas themselves move one column left: B1 to
    // A1 and C3 to B3.
    ASSERT_TRUE(ed2.DeleteColumns(0, 0, 1));
    EXPECT_EQ(ed2.GetFormula(0, 0, 0), CString("SUM(#REF!)"));
    EXPECT_EQ(ed2.GetFormula(0, 2, 1), CString("#REF!*2"));
    EXPECT_EQ(ed2.GetFormula(1, 0, 0), CString("Data!#REF!+Data!#REF!"));
    // Unlike row edits, deleting the column breaks a whole-column reference.
    EXPECT_EQ(ed2.GetFormula(1, 1, 0), CString("SUM(Data!#REF!)"));
}

TEST(XlsxEditor, UnshiftableConstructsAreRefused)
{
    // extra is added to sheet Data, otherFormula becomes A1 of the other sheet, and expect is a
    // piece of the error message that must name the reason for the refusal.
    struct Case
    {
        std::string extra;
        std::string otherFormula;
        const char* expect;
    };
    const Case cases[] = {
        {"<conditionalFormatting sqref=\"A1:A5\"><cfRule type=\"cellIs\" priority=\"1\"/></conditionalFormatting>",
         "Data!A3", "conditional formats"},
        {"<dataValidations count=\"1\"><dataValidation sqref=\"A1\"/></dataValidations>", "Data!A3", "validations"},
        {"<tableParts count=\"1\"/>", "Data!A3", "tables"},
        {"", "SUM(Data:Other!A1)", "3-D reference"},
    };
    // A refused insert must leave everything as it was, so a cell below the insert, a formula
    // above it and the modified flag are checked for each construct. In the last case the obstacle
    // is a formula on the other sheet, so that one has to be looked through too.
    for (const auto& c : cases)
    {
        CXlsxEditor ed;
        OpenFixture(ed, Fixture(c.extra, c.otherFormula));
        std::string before = ed.GetCellXml(0, 4, 0);
        EXPECT_FALSE(ed.InsertRows(0, 1, 1)) << c.expect;
        EXPECT_NE(ed.GetErrorMessage().Find(c.expect), -1) << ed.GetErrorMessage().str();
        EXPECT_EQ(ed.GetCellXml(0, 4, 0), before);
        EXPECT_EQ(ed.GetFormula(0, 0, 1), CString("SUM(A1:A5)"));
        EXPECT_FALSE(ed.IsModified());
    }
    {
        // Page breaks follow their rows; protected ranges are refused.
        CXlsxEditor ed;
        // With three rows inserted at index 2, the break with id 1 stays and the one with id 4
        // becomes 7. The manual flag must survive along with the number.
        OpenFixture(ed, Fixture("<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"1\" man=\"1\"/>"
                                "<brk id=\"4\" man=\"1\"/></rowBreaks>"));
        ASSERT_TRUE(ed.InsertRows(0, 2, 3));
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(ed.SaveToMemory(bytes));
        EXPECT_NE(
            ReadPart(bytes, "xl/worksheets/sheet1.xml").find("<brk id=\"1\" man=\"1\"/><brk id=\"7\" man=\"1\"/>"),
            std::string::npos);
        CXlsxEditor prot;
        OpenFixture(prot, Fixture("<protectedRanges><protectedRange sqref=\"A1:A3\" name=\"p\"/></protectedRanges>"));
        EXPECT_FALSE(prot.DeleteRows(0, 0, 1));
        EXPECT_NE(prot.GetErrorMessage().Find("protected ranges"), -1);
    }
    // An array formula may move whole, never be cut or partly overwritten.
    auto parts = Fixture();
    // A reference into the map, so the change goes straight into the part that is packed below.
    std::string& data = parts["xl/worksheets/sheet1.xml"];
    data.replace(data.find("<c r=\"B1\"><f>SUM(A1:A5)</f>"), 26,
                 "<c r=\"B1\"><f t=\"array\" ref=\"B1:B3\">A1:A3*2</f>");
    CXlsxEditor ed;
    OpenFixture(ed, parts);
    // The array covers B1:B3, and a row inserted before row 2 would cut it in two.
    EXPECT_FALSE(ed.InsertRows(0, 1, 1));
    EXPECT_NE(ed.GetErrorMessage().Find("array formula"), -1);
    // B3 has no cell of its own in the sheet but belongs to the array's range, so the write has to
    // be checked against ranges and not just against existing cells.
    EXPECT_FALSE(ed.SetNumber(0, 2, 1, 1));
    // Deletes rows 3 and 4, which would take the array's last row and leave the rest.
    EXPECT_FALSE(ed.DeleteRows(0, 2, 2));
    // An insert before row 1 moves the array as a whole: B1:B3 becomes B2:B4, and A1:A3 in its
    // text becomes A2:A4.
    ASSERT_TRUE(ed.InsertRows(0, 0, 1)) << ed.GetErrorMessage().str();
    EXPECT_NE(ed.GetCellXml(0, 1, 1).find("ref=\"B2:B4\">A2:A4*2<"), std::string::npos) << ed.GetCellXml(0, 1, 1);
}

TEST(XlsxEditor, FailedSaveLeavesTheOldFile)
{
    TempDir dir;
    const CString path = dir.File("book.xlsx");
    std::vector<unsigned char> original = MakePackage(Fixture());
    WriteBytes(path, original);
    CXlsxEditor ed;
    ASSERT_TRUE(ed.Open(path));
    ASSERT_TRUE(ed.InsertRows(0, 0, 3));
    // The switch applies beyond this editor, so the result is kept in a variable and the switch
    // turned off before any check is made.
    SetAtomicWriteFailureForTesting(true);
    BOOL saved = ed.Save();
    SetAtomicWriteFailureForTesting(false);
    EXPECT_FALSE(saved);
    EXPECT_NE(ed.GetErrorMessage().Find("left as it was"), -1);
    // The file must still hold the exact bytes from before the attempt.
    EXPECT_EQ(ReadBytes(path), original);
    // One entry in the folder means that the book is there alone, with no half-written temporary
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    EXPECT_TRUE(ed.IsModified());
    ASSERT_TRUE(ed.Save()); // the edits are still there to save again
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path));
    ASSERT_NE(wb.GetSheet(0), nullptr) << wb.GetErrorMessage().str();
    // Three rows were inserted at the top, so the sum moved from B1 to B4 and its range from A1:A5
    // to A4:A8. This also shows that the second save applied the insert once, not twice.
    EXPECT_EQ(wb.GetSheet(0)->GetFormula(3, 1), CString("SUM(A4:A8)"));
}

TEST(XlsxEditor, WorkbookOpenElsewhereIsRefused)
{
    TempDir dir;
    const CString path = dir.File("book.xlsx");
    WriteBytes(path, MakePackage(Fixture()));
    // Two ways of naming a lock file beside the workbook: one wraps the file's name, the other
    // puts two characters in front of it.
    for (const char* lock : {".~lock.book.xlsx#", "~$book.xlsx"})
    {
        std::ofstream(dir.path / lock) << "someone";
        CXlsxEditor ed;
        EXPECT_FALSE(ed.Open(path)) << lock;
        EXPECT_NE(ed.GetErrorMessage().Find("open in another program"), -1) << ed.GetErrorMessage().str();
        // Removed so that the next name is tested by itself and the last open in this test isn't
        // refused because of it.
        fs::remove(dir.path / lock);
    }
    // A lock held by another process on the file itself.
    int pipeFd[2];
    // The pipe lets the parent wait until the child really holds the lock; without it the open
    // could come first and succeed.
    ASSERT_EQ(pipe(pipeFd), 0);
    // Record locks belong to a process and don't conflict with those of the same process, so a
    // second process has to take this one.
    pid_t child = fork();
    if (child == 0)
    {
        int fd = ::open(path.str().c_str(), O_RDWR);
        // The zeroed length, with the start at 0, makes the lock cover the whole file.
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fcntl(fd, F_SETLK, &fl);
        char c = 1;
        (void)!write(pipeFd[1], &c, 1);
        // The lock lasts as long as the child keeps the file open, so the child sleeps here until
        // it is killed. It must not return into the test, or it would run the parent's checks as
        // well.
        pause();
        _exit(0);
    }
    char c;
    // Blocks until the child has written its byte, after asking for the lock.
    ASSERT_EQ(read(pipeFd[0], &c, 1), 1);
    CXlsxEditor ed;
    EXPECT_FALSE(ed.Open(path));
    EXPECT_NE(ed.GetErrorMessage().Find("holds a lock"), -1) << ed.GetErrorMessage().str();
    // Ending the process releases its lock. Waiting for it first makes sure that has happened
    // before the file is opened again below.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeFd[0]);
    close(pipeFd[1]);
    EXPECT_TRUE(ed.Open(path)) << ed.GetErrorMessage().str();
}

TEST(XlsxEditor, XlsWithoutLibreOfficeIsRefused)
{
    TempDir dir;
    const CString path = dir.File("old.xls");
    fs::copy_file(std::string(QUOR_TEST_DATA_DIR) + "/workbook/lo-master.xls", path.str());
    // Kept to show at the end that the refused open left the .xls unchanged.
    std::vector<unsigned char> before = ReadBytes(path);
    // The setter is static, so the path applies to the whole process and not just to this editor;
    // it is set again below before other tests run.
    CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
    CXlsxEditor ed;
    EXPECT_FALSE(ed.Open(path));
    EXPECT_NE(ed.GetErrorMessage().Find("LibreOffice is not installed"), -1) << ed.GetErrorMessage().str();
    // The same editor can be used again after a failed open. Writing an .xls needs the conversion
    // just as reading one does, so this save fails as well.
    ASSERT_TRUE(ed.CreateNew());
    EXPECT_FALSE(ed.SaveAs(dir.File("new.xls")));
    EXPECT_NE(ed.GetErrorMessage().Find("LibreOffice"), -1);
    CXlsxEditor::SetOfficeProgramForTesting("");
    EXPECT_EQ(ReadBytes(path), before);
    // A refused save must not leave an empty or partial file under the new name.
    EXPECT_FALSE(fs::exists(dir.path / "new.xls"));
}

TEST(XlsxEditor, ArrayRangesFollowInsertsForLaterWrites)
{
    auto parts = Fixture();
    std::string& data = parts["xl/worksheets/sheet1.xml"];
    data.replace(data.find("<c r=\"B1\"><f>SUM(A1:A5)</f>"), 26,
                 "<c r=\"B1\"><f t=\"array\" ref=\"B1:B3\">A1:A3*2</f>");
    CXlsxEditor ed;
    OpenFixture(ed, parts);
    // The array covers B1:B3 and this writes B4, just under it.
    EXPECT_TRUE(ed.SetNumber(0, 3, 1, 1)); // below the array: allowed
    // The array moves to B3:B5. The two writes below tell the new range from the old one: with
    // B1:B3 still in force, B2 would be refused and B5 accepted.
    ASSERT_TRUE(ed.InsertRows(0, 0, 2));
    EXPECT_TRUE(ed.SetNumber(0, 1, 1, 1));  // above it now
    EXPECT_FALSE(ed.SetNumber(0, 4, 1, 1)); // inside its new place
}

TEST(XlsxEditor, UsedAreaAndRenames)
{
    CXlsxEditor ed;
    ASSERT_TRUE(ed.CreateNew("One"));
    ASSERT_EQ(ed.AddSheet("Two"), 1);
    ed.SetNumber(0, 0, 0, 1);
    ed.SetNumber(0, 0, 1, 2);
    // Written on the second sheet at C5 alone, so its used area doesn't start at A1 and is a
    // single cell.
    ed.SetNumber(1, 4, 2, 3);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ed.SaveToMemory(bytes));
    // The used area is taken from the cells present when saving; a new workbook had none to begin
    // with.
    EXPECT_NE(ReadPart(bytes, "xl/worksheets/sheet1.xml").find("<dimension ref=\"A1:B1\"/>"), std::string::npos);
    EXPECT_NE(ReadPart(bytes, "xl/worksheets/sheet2.xml").find("<dimension ref=\"C5\"/>"), std::string::npos);
    // A sheet nothing refers to may be renamed; one a formula names may not.
    ASSERT_TRUE(ed.RenameSheet(1, "Second"));
    // The formula makes the sheet's name part of another cell's text, so a rename would leave it
    // pointing to nothing; it is refused and the old name stays.
    ASSERT_TRUE(ed.SetFormula(0, 1, 0, "Second!C5*2"));
    EXPECT_FALSE(ed.RenameSheet(1, "Third"));
    EXPECT_EQ(ed.GetSheetName(1), CString("Second"));
}

// A sheet added takes the first free sheet part and relationship id and the
// next sheetId, whatever the workbook's earlier edits freed or took: a
// rename frees the old name and takes the new one, and the relationship a
// save drops (the calculation chain's) is free again.
TEST(XlsxEditor, AddedSheetsTakeTheFirstFreePartIdAndName)
{
    auto parts = Fixture();
    // The second sheet is stored as sheet3.xml instead, which leaves a gap at number 2. Numbering
    // new parts by the count of sheets would give sheet3.xml a second time.
    parts.erase("xl/worksheets/sheet2.xml");
    parts["xl/worksheets/sheet3.xml"] = std::string(kSheetHead) + "<sheetData/></worksheet>";
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.replace(rels.find("worksheets/sheet2.xml"), 21, "worksheets/sheet3.xml");
    CXlsxEditor ed;
    OpenFixture(ed, parts);
    // The parts sheet1 and sheet3 and the ids rId1 to rId5 are taken.
    ASSERT_EQ(ed.AddSheet("Third"), 2);
    // Frees the name Third and takes Second, which the next two calls check from both sides, the
    // first of them in another case.
    ASSERT_TRUE(ed.RenameSheet(2, "Second"));
    EXPECT_EQ(ed.AddSheet("second"), -1);
    ASSERT_EQ(ed.AddSheet("Third"), 3);
    // Looking up a name ignores case, in the same way as the check for duplicates.
    EXPECT_EQ(ed.FindSheet("THIRD"), 3);
    EXPECT_EQ(ed.FindSheet("Second"), 2);
    std::vector<unsigned char> bytes;
    // This save drops the calculation chain and with it rId4, so the next sheet added takes that
    // id rather than rId8.
    ASSERT_TRUE(ed.SaveToMemory(bytes)) << ed.GetErrorMessage().str();
    ASSERT_EQ(ed.AddSheet("Fifth"), 4);
    ASSERT_TRUE(ed.SaveToMemory(bytes)) << ed.GetErrorMessage().str();
    const std::string workbook = ReadPart(bytes, "xl/workbook.xml");
    const std::string written = ReadPart(bytes, "xl/_rels/workbook.xml.rels");
    // What an added sheet must look like in both places that describe it: name, sheetId and id in
    // the workbook part, and the same id with the target in the relationships.
    struct Added
    {
        const char* name;
        const char* id;
        const char* part;
        int sheetId;
    };
    // Second fills the gap at sheet2.xml, Third takes sheet4.xml since 3 is in use, and Fifth
    // follows with sheet5.xml. The sheetIds go on from the highest, 2, to 3, 4 and 5, and aren't
    // tied to the part numbers.
    for (const Added& a :
         {Added{"Second", "rId6", "worksheets/sheet2.xml", 3}, Added{"Third", "rId7", "worksheets/sheet4.xml", 4},
          Added{"Fifth", "rId4", "worksheets/sheet5.xml", 5}})
    {
        SCOPED_TRACE(a.name);
        EXPECT_NE(workbook.find(std::string("<sheet name=\"") + a.name + "\" sheetId=\"" + std::to_string(a.sheetId) +
                                "\" r:id=\"" + a.id + "\"/>"),
                  std::string::npos)
            << workbook;
        EXPECT_NE(written.find(std::string("Id=\"") + a.id +
                               "\" Type=\"http://schemas.openxmlformats.org/"
                               "officeDocument/2006/relationships/worksheet\" Target=\"" +
                               a.part + "\""),
                  std::string::npos)
            << written;
    }
    CWorkbook wb;
    // The ids and parts also have to lead the reader to all five sheets in the order they were
    // added.
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "added.xlsx")) << wb.GetErrorMessage().str();
    ASSERT_EQ(wb.GetSheetCount(), 5);
    EXPECT_EQ(wb.GetSheetName(4), CString("Fifth"));
}

// Cells written in any order stand in their row in column order, each once:
// one written again keeps its place and takes the new value.
TEST(XlsxEditor, CellsOfARowStandInColumnOrderWhateverTheOrderWritten)
{
    CXlsxEditor ed;
    ASSERT_TRUE(ed.CreateNew("Row"));
    // The order covers the different cases: a column before the ones present (1, then 0), one
    // between two others (3), one written again in the middle (5) and one written again at the end
    // (7).
    for (const auto& [column, value] : {std::pair{5, 1.0}, {1, 2.0}, {3, 3.0}, {5, 4.0}, {7, 5.0}, {7, 6.0}, {0, 7.0}})
        ASSERT_TRUE(ed.SetNumber(0, 0, column, value));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(ed.SaveToMemory(bytes)) << ed.GetErrorMessage().str();
    const std::string sheet = ReadPart(bytes, "xl/worksheets/sheet1.xml");
    // Each column appears once and with its last value: F1 has 4 and not 1, H1 has 6 and not 5.
    EXPECT_NE(sheet.find("<row r=\"1\"><c r=\"A1\"><v>7</v></c><c r=\"B1\"><v>2</v></c><c r=\"D1\"><v>3</v></c>"
                         "<c r=\"F1\"><v>4</v></c><c r=\"H1\"><v>6</v></c></row>"),
              std::string::npos)
        << sheet;
}

TEST(XlsxEditor, BadInput)
{
    CXlsxEditor ed;
    // An encrypted workbook is refused with a message about the password, so it isn't reported as
    // a damaged file.
    EXPECT_FALSE(ed.Open(CString(QUOR_TEST_DATA_DIR) + "/workbook/encrypted.xlsx"));
    EXPECT_NE(ed.GetErrorMessage().Find("password"), -1) << ed.GetErrorMessage().str();
    std::vector<unsigned char> junk = {'n', 'o', 't', ' ', 'z', 'i', 'p'};
    EXPECT_FALSE(ed.OpenMemory(junk, "junk.xlsx"));
    EXPECT_NE(ed.GetErrorMessage().Find("junk.xlsx"), -1);
    // Both opens failed, so there is no workbook to write to and the edit has to fail as well.
    EXPECT_FALSE(ed.SetNumber(0, 0, 0, 1));
    ASSERT_TRUE(ed.CreateNew());
    // NaN has no form as a number in a cell.
    EXPECT_FALSE(ed.SetNumber(0, 0, 0, std::nan("")));
    // Rows count from 0, so this index is one past the last; the last one is written further
    // below.
    EXPECT_FALSE(ed.SetNumber(0, WorkbookMaxRows, 0, 1));
    // A new workbook made without a name has its first sheet and no index 3.
    EXPECT_FALSE(ed.SetNumber(3, 0, 0, 1));
    // A formula whose string isn't closed is refused when it is set, not when the workbook is
    // saved.
    EXPECT_FALSE(ed.SetFormula(0, 0, 0, "\"unclosed"));
    // A count of zero is an error and not an edit that does nothing.
    EXPECT_FALSE(ed.InsertRows(0, 0, 0));
    ASSERT_TRUE(ed.SetNumber(0, WorkbookMaxRows - 1, 0, 1));
    // The last possible row is in use, so even a single row inserted above would have to push its
    // content out of the sheet.
    EXPECT_FALSE(ed.InsertRows(0, 5, 1));
    EXPECT_NE(ed.GetErrorMessage().Find("pushed off"), -1);
}
} // namespace

// In a folder the process made new for its own files (its held reports)
// nothing of another program's is looked for; elsewhere the same lock file
// is found.
TEST(XlsxEditor, NoLockIsLookedForInAFolderOfTheProcessesOwn)
{
    TempDir dir;
    const CString own = dir.File("Held.tmp");
    // Makes the folder and marks it as the process's own, which is what turns the look for lock
    // files off.
    ASSERT_TRUE(MakeOwnFolder(own));
    const CString book = JoinPath(own, "Report.xlsx");
    // Placed beside a Report.xlsx that doesn't exist; the check goes by the lock file's name and
    // needs no workbook.
    std::ofstream(fs::path(own.str()) / ".~lock.Report.xlsx#") << "someone";
    CString message;
    EXPECT_FALSE(IsWorkbookLockedByOther(book, message));
    // Removing the folder also has to end its mark. The next line makes a folder of the same path
    // in the ordinary way, and the same lock file now counts.
    ASSERT_TRUE(RemovePathTree(own));
    fs::create_directory(own.str());
    std::ofstream(fs::path(own.str()) / ".~lock.Report.xlsx#") << "someone";
    EXPECT_TRUE(IsWorkbookLockedByOther(book, message));
    EXPECT_NE(message.Find("open in another program"), -1) << message.str();
}

// In the model folder, whose listing the run keeps by its change notices, a
// lock file another program (a spreadsheet program holding the workbook
// open) makes after the listing was read still stops the overwrite; once it
// goes, the workbook may be written again.
TEST(XlsxEditor, AnotherProgramsLockFileIsSeenThroughTheKeptListing)
{
    TempDir dir;
    CString actual;
    // The look-up fails, as meant; its purpose is to have the folder's listing read before any
    // lock file exists.
    EXPECT_FALSE(FindFileInFolder(CString(dir.path.string()), "absent.dat", actual)); // its listing is kept from here
    const CString book = dir.File("Report.xlsx");
    CString message;
    // Both lock files and the workbook are asked of the listing with one look.
    const std::size_t reads = FolderNoticeReadsForLookUps();
    EXPECT_FALSE(IsWorkbookLockedByOther(book, message));
    // The counter may already stand above zero from earlier look-ups, so the difference is checked
    // and not the value.
    EXPECT_EQ(FolderNoticeReadsForLookUps(), reads + 1);
    for (const char* lock : {".~lock.Report.xlsx#", "~$Report.xlsx"})
    {
        const std::string path = (dir.path / lock).string();
        // The file is made by a separate process, so the kept listing can learn of it only through
        // the change notice and not from a file function of this program.
        ASSERT_EQ(std::system(("touch '" + path + "'").c_str()), 0);
        // Emptied so that the text found below comes from this call and not from the round before.
        message.Empty();
        EXPECT_TRUE(IsWorkbookLockedByOther(book, message)) << lock;
        EXPECT_NE(message.Find(lock), -1) << message.str();
        ASSERT_EQ(std::system(("rm '" + path + "'").c_str()), 0);
        // The removal has to arrive as well, or the workbook would stay refused after the other
        // program had closed it.
        EXPECT_FALSE(IsWorkbookLockedByOther(book, message)) << lock;
    }
}
