// Hand-made packages for what the peer-made fixtures do not show: prefixed
// element names, cells and rows without references, rich and phonetic inline
// text, entities and CDATA, ISO dates, uncalculated formulas, and damaged
// sheet parts.
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPackage.h"
#include "tests/platform/workbook/ZipPackage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <thread>

namespace
{
// Builds a package in a temporary file and returns its bytes.
std::vector<unsigned char> MakePackage(const std::map<std::string, std::string>& parts)
{
    return testsupport::ZipPackageBytes(parts);
}

// Gives the parts of a one-sheet workbook, keyed by part name, so a test can replace, rename or
// drop a part before packing. The sheet "S" holds sheetXml exactly as given, well formed or not.
// Its style table has three formats that a cell picks by zero-based index: s="0" is general, s="1"
// the custom dd/mm/yyyy, s="2" the built-in time format 21. The relationships use both target
// forms: relative to xl/ for the sheet and the strings, absolute for the styles.
std::map<std::string, std::string> Book(const std::string& sheetXml, const std::string& sharedStrings = "")
{
    std::map<std::string, std::string> parts = {
        {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"/xl/styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
         "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"21\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    // An empty argument selects the default table of three strings, so valid indexes are 0 to 2.
    // Index 1 carries an escaped carriage return, and index 2 splits its text into two runs
    // followed by a phonetic run. Tests that use t="s" depend on this order and on this count.
    parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        (sharedStrings.empty() ? std::string("<si><t>first</t></si><si><t>a_x000D_b</t></si>"
                                             "<si><r><t>rich </t></r><r><t>text</t></r><rPh><t>skip</t></rPh></si>")
                               : sharedStrings) +
        "</sst>";
    return parts;
}

// Opens the root element with the prefix x and leaves it open: whoever appends to it must prefix
// the elements and end with </x:worksheet>. The declaration and the comment before the root also
// make the reader pass over a prologue.
const char* Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->"
                   "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// One sheet carries every form at once and each cell is then checked by zero-based row and column,
// so moving a cell in the XML moves the indexes expected below.
TEST(XlsxParts, CellForms)
{
    // Rows and cells without a reference take the place after the one before them. The four cells
    // of row 1 become A1 to D1; the second row has no number and becomes row 2, where B2 is named
    // and the next two fall on C2 and D2. Row 4 is named outright, which leaves row 3 without any
    // cells.
    std::string sheet =
        std::string(Head) +
        "<x:dimension ref=\"A1:D4\"/><x:cols><x:col min=\"2\" max=\"3\" width=\"12.5\" hidden=\"1\"/></x:cols>"
        "<x:sheetData>"
        "<x:row r=\"1\"><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c>"
        "<x:c t=\"s\"><x:v>2</x:v></x:c><x:c t=\"inlineStr\"><x:is><x:r><x:t>A &amp; &#x20AC;</x:t></x:r>"
        "<x:r><x:t><![CDATA[<b>]]></x:t></x:r><x:rPh><x:t>no</x:t></x:rPh></x:is></x:c></x:row>"
        "<x:row><x:c r=\"B2\" s=\"1\"><x:v>45352</x:v></x:c><x:c s=\"2\"><x:v>0.5</x:v></x:c>"
        "<x:c t=\"d\"><x:v>2024-03-01T12:00:00</x:v></x:c></x:row>"
        "<x:row r=\"4\"><x:c r=\"A4\"><x:f>SUM(B1:B3)</x:f></x:c><x:c r=\"B4\" t=\"e\"><x:v>#REF!</x:v></x:c>"
        "<x:c r=\"C4\" t=\"b\"><x:v>1</x:v></x:c><x:c r=\"D4\" s=\"1\"/></x:row>"
        "</x:sheetData></x:worksheet>";
    auto bytes = MakePackage(Book(sheet));
    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "hand.xlsx")) << wb.GetErrorMessage().GetString();
    // The sheet is called "S" and asked for as "s": names are matched without regard to case.
    const CSheetCells* s = wb.GetSheet("s");
    ASSERT_NE(s, nullptr) << wb.GetErrorMessage().GetString();
    EXPECT_EQ(s->GetCell(0, 0)->m_strText.str(), "first");
    // The shared string reads a_x000D_b; the _xHHHH_ escape stands for one character by its
    // hexadecimal code, here 0x0D, the carriage return.
    EXPECT_EQ(s->GetCell(0, 1)->m_strText.str(), "a\rb");
    EXPECT_EQ(s->GetCell(0, 2)->m_strText.str(), "rich text");
    // The text is held in a single-byte code page, where the euro sign U+20AC is the byte 0x80 (as
    // in Windows-1252). The two runs are joined, the CDATA keeps its <b> as plain text, and the
    // phonetic "no" is left out.
    EXPECT_EQ(s->GetCell(0, 3)->m_strText.str(), "A & \x80<b>");

    // B2 is a plain number in the file; only its style, index 1 with the format dd/mm/yyyy, makes
    // it a date. The serial number is kept unchanged as the OLE date.
    const CWorkbookCell* date = s->GetCell(1, 1);
    EXPECT_EQ(date->m_type, WorkbookCellType::Date);
    EXPECT_DOUBLE_EQ(date->m_dOleDate, 45352);
    EXPECT_EQ(s->GetCell(1, 2)->m_nDateKind, WorkbookFormatTime);
    // An ISO date has to land on the same scale as a serial number: 2024-03-01 is day 45352 and
    // twelve o'clock adds half a day, hence 45352.5. No style is needed, since t="d" alone makes
    // the cell a date.
    const CWorkbookCell* iso = s->GetCell(1, 3);
    EXPECT_EQ(iso->m_type, WorkbookCellType::Date);
    EXPECT_DOUBLE_EQ(iso->m_dOleDate, 45352.5);

    // A4 has a formula but no stored result. It must stay recognisable as a formula, with its text
    // at hand, while its value counts as empty and not as zero.
    const CWorkbookCell* uncalculated = s->GetCell(3, 0);
    EXPECT_TRUE(uncalculated->m_bFormula);
    EXPECT_TRUE(uncalculated->IsEmpty());
    EXPECT_EQ(s->GetFormula(3, 0).str(), "SUM(B1:B3)");
    EXPECT_EQ(s->GetCell(3, 1)->m_type, WorkbookCellType::Error);
    // An error cell keeps its error as a numeric code in m_dValue; the text #REF! becomes 0x17.
    EXPECT_EQ(s->GetCell(3, 1)->m_dValue, 0x17);
    EXPECT_TRUE(s->GetCell(3, 2)->GetBool());
    EXPECT_TRUE(s->GetCell(3, 3)->IsEmpty()); // a formatted blank counts for the used area

    // The count runs to the last row used, not over the rows present: row 3 is missing from the
    // XML and still counts, so rows 1, 2 and 4 give 4.
    EXPECT_EQ(s->GetRowCount(), 4);
    EXPECT_EQ(s->GetColumnCount(), 4);
    // The file numbers columns from one and the sheet from zero: min="2" max="3" covers B and C,
    // which are columns 1 and 2 here. Column 3 is D, the first one past the range, and must be
    // left visible.
    EXPECT_DOUBLE_EQ(s->GetColumnWidth(1), 12.5);
    EXPECT_TRUE(s->IsColumnHidden(2));
    EXPECT_FALSE(s->IsColumnHidden(3));
    int r0, c0, r1, c1;
    // The declared area comes from the dimension element and its corners are inclusive and
    // zero-based, so D4 gives row 3 and column 3, one less than the counts above.
    ASSERT_TRUE(s->GetDeclaredArea(r0, c0, r1, c1));
    EXPECT_EQ(r1, 3);
    EXPECT_EQ(c1, 3);
}

// Each case breaks one rule of a sheet part. The package around it is sound, so the refusal has to
// come from reading the sheet, and it must be complete: no sheet at all, rather than the cells
// read before the damage.
TEST(XlsxParts, DamagedSheetsAreRefused)
{
    // The cases built from these two differ only in what stands between them. "truncated" leaves
    // out the closing part on purpose, so that the text ends inside an open cell.
    const std::string open = std::string(Head) + "<x:sheetData>";
    const std::string close = "</x:sheetData></x:worksheet>";
    struct Case
    {
        const char* label;
        // Some cases are well-formed XML with an impossible value: string index 7 is past the
        // three shared strings, a cell A2 cannot stand in row 1, rows count from one, a logical is
        // 0 or 1 when written as a digit, and 1e400 exceeds the largest double of about 1.8e308.
        // Others fail as XML, such as &nbsp;, which is not among the entities XML predefines.
        std::string xml;
    } cases[] = {
        {"truncated", open + "<x:row r=\"1\"><x:c><x:v>1</x:v>"},
        {"mismatched", open + "<x:row r=\"1\"><x:c><x:v>1</x:c></x:row>" + close},
        {"entity", open + "<x:row r=\"1\"><x:c t=\"str\"><x:v>&nbsp;</x:v></x:c></x:row>" + close},
        {"string index", open + "<x:row r=\"1\"><x:c t=\"s\"><x:v>7</x:v></x:c></x:row>" + close},
        {"number", open + "<x:row r=\"1\"><x:c><x:v>1.2.3</x:v></x:c></x:row>" + close},
        // The number parser would read these; no spreadsheet writes them.
        {"NaN", open + "<x:row r=\"1\"><x:c><x:v>nan</x:v></x:c></x:row>" + close},
        {"infinity", open + "<x:row r=\"1\"><x:c><x:v>inf</x:v></x:c></x:row>" + close},
        {"negative infinity", open + "<x:row r=\"1\"><x:c><x:v>-Infinity</x:v></x:c></x:row>" + close},
        {"formula result NaN", open + "<x:row r=\"1\"><x:c><x:f>0/0</x:f><x:v>NAN</x:v></x:c></x:row>" + close},
        {"overflow", open + "<x:row r=\"1\"><x:c><x:v>1e400</x:v></x:c></x:row>" + close},
        {"wrong row", open + "<x:row r=\"1\"><x:c r=\"A2\"><x:v>1</x:v></x:c></x:row>" + close},
        {"row zero", open + "<x:row r=\"0\"><x:c><x:v>1</x:v></x:c></x:row>" + close},
        {"type", open + "<x:row r=\"1\"><x:c t=\"zz\"><x:v>1</x:v></x:c></x:row>" + close},
        {"logical", open + "<x:row r=\"1\"><x:c t=\"b\"><x:v>2</x:v></x:c></x:row>" + close},
        {"no worksheet", "<other/>"},
        {"two roots", std::string(Head) + "</x:worksheet><x:worksheet/>"},
        {"empty", ""},
    };
    for (const auto& c : cases)
    {
        auto bytes = MakePackage(Book(c.xml));
        CWorkbook wb;
        // Opening succeeds even though the sheet is damaged, because the damage is found only when
        // the sheet is asked for. A failure here would mean the package itself was not understood.
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "hand.xlsx")) << c.label;
        EXPECT_EQ(wb.GetSheet(0), nullptr) << c.label;
        EXPECT_EQ(wb.GetStatus(), WorkbookStatus::Damaged) << c.label;
        // The message must name both the file and the sheet, so that a user with several workbooks
        // can tell which one to look at.
        const CString& m = wb.GetErrorMessage();
        EXPECT_TRUE(m.Find("hand.xlsx") >= 0 && m.Find("sheet S") >= 0) << c.label << ": " << m.GetString();
    }
}

// Part names are found without regard to ASCII case, as the package's own
// look-up finds them: a relationship may name a part in another case.
TEST(XlsxParts, PartsAreFoundWhateverTheCaseOfTheirNames)
{
    auto parts = Book(std::string(Head) + "<x:sheetData><x:row r=\"1\"><x:c><x:v>7</x:v></x:c></x:row></x:sheetData>"
                                          "</x:worksheet>");
    // A map's key cannot be changed, so the part is copied under the new name and the old entry
    // erased. Without the erase both spellings would be in the package and the lower-case one
    // would satisfy the look-up. The relationships part keeps its own name and still points to
    // worksheets/sheet1.xml in lower case.
    parts["XL/Worksheets/SHEET1.xml"] = parts["xl/worksheets/sheet1.xml"];
    parts.erase("xl/worksheets/sheet1.xml");
    parts["xl/WORKBOOK.XML"] = parts["xl/workbook.xml"];
    parts.erase("xl/workbook.xml");
    auto bytes = MakePackage(parts);
    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "case.xlsx")) << wb.GetErrorMessage().GetString();
    const CSheetCells* s = wb.GetSheet(0);
    ASSERT_NE(s, nullptr) << wb.GetErrorMessage().GetString();
    EXPECT_EQ(s->GetCell(0, 0)->m_dValue, 7);
}

// The cells of the usual forms are read straight from the sheet's text; the
// same cells with a comment before their end tag go through the scanner.
// Both must give the same sheet, or the same refusal.
TEST(XlsxParts, CellsReadStraightFromTheTextMatchTheScanner)
{
    // The first entry gathers forms meant to be read: references missing, in lower case, with
    // dollar signs or out of order, attributes repeated or in single quotes, a style index past
    // the table, and numbers in unusual spellings. Each later entry holds one doubtful cell, such
    // as XFE1, one column past the last column XFD. A new cell form belongs in the first entry
    // only if it is accepted, since one refusal there would hide all its other cells.
    const std::string rows[] = {
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\" s=\"0\"><v>2</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> in line </t></is></c>"
        "<c t=\"inlineStr\"><is><t>caf\xC3\xA9 _x0041_ \xE4\xB8\xAD</t></is></c><c t=\"inlineStr\"><v>v</v></c>"
        "<c t=\"inlineStr\"><is><t></t></is></c><c t=\"inlineStr\"/></row>"
        "<row><c r=\"A2\" s=\"1\"><v>45352</v></c><c s=\"2\"><v>0.5</v></c><c t=\"d\"><v>2024-03-01</v></c>"
        "<c t=\"b\"><v>true</v></c><c t=\"e\"><v>#DIV/0!</v></c><c t=\"str\"><v>a>b</v></c><c s=\"1\"/>"
        "<c r=\"J2\" s=\"9\"></c><c t=\"n\" r=\"K2\" r=\"Z2\" cm=\"1\"><v>-0</v></c></row>"
        "<row r=\"5\"><c "
        "r='A5'><v>-0.6</v></c><c\tr=\"B5\"\n><v>0.30000000000000004</v></c><c><v>9007199254740993</v></c>"
        "<c><v>1e-7</v></c><c><v> 12 </v></c><c><v>+3</v></c><c><v>00012.50</v></c><c><v>.5</v></c><c><v>5.</v></c>"
        "<c r=\"$J$5\"><v>0.0000000000000000000001</v></c><c><v>123456789012345678901</v></c><c "
        "r=\"b5\"><v>2</v></c></row>"
        "<row r=\"6\"><c r=\"B6\"><v>1</v></c><c r=\"A6\"><v>2</v></c><c r=\"A6\"><v>3</v></c><c r=\"XFD6\"/></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B2\"><v>1</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v>1.2.3</v></c></row>",
        "<row r=\"1\"><c r=\"A1\"><v></v></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>",
        "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>2</v></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"x\"><v>2</v></c></row>",
        "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-13-01</v></c></row>",
    };
    const std::string head =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const std::string tail = "</sheetData></worksheet>";
    for (const std::string& row : rows)
    {
        // A self-closed cell has no end tag to put a comment before, so it is first opened up: <c
        // r="XFD6"/> becomes <c r="XFD6"></c>, which means the same in XML.
        std::string scanned = std::regex_replace(row, std::regex("(<c\\s[^<>]*)/>"), "$1></c>");
        // Puts an empty comment before each end tag. The next search starts 11 characters on, past
        // the 7 of the comment just inserted and the 4 of </c>; a smaller step than 8 would find
        // the same tag again and never finish.
        for (size_t at = scanned.find("</c>"); at != std::string::npos; at = scanned.find("</c>", at + 11))
            scanned.insert(at, "<!---->");
        CWorkbook direct, viaScanner;
        const auto directBytes = MakePackage(Book(head + row + tail));
        const auto scannedBytes = MakePackage(Book(head + scanned + tail));
        // Both workbooks are opened under the same file name, because error messages contain it
        // and are compared below.
        ASSERT_TRUE(direct.OpenMemory(directBytes.data(), directBytes.size(), "b.xlsx"));
        ASSERT_TRUE(viaScanner.OpenMemory(scannedBytes.data(), scannedBytes.size(), "b.xlsx"));
        const CSheetCells* a = direct.GetSheet(0);
        const CSheetCells* b = viaScanner.GetSheet(0);
        // Either both readings give a sheet or neither does; the messages are then compared in
        // both cases, so a refusal must also give the same reason and place.
        EXPECT_EQ(a == nullptr, b == nullptr) << scanned;
        EXPECT_EQ(direct.GetErrorMessage().str(), viaScanner.GetErrorMessage().str()) << scanned;
        // This one stops the test on a mismatch, since the loop after it uses one list's size to
        // index both.
        ASSERT_EQ(direct.GetWarnings().size(), viaScanner.GetWarnings().size()) << scanned;
        for (size_t i = 0; i < direct.GetWarnings().size(); ++i)
            EXPECT_EQ(direct.GetWarnings()[i].str(), viaScanner.GetWarnings()[i].str());
        // A refused entry has no cells to compare, and the next one still has to be tried.
        if (a == nullptr || b == nullptr)
            continue;
        ASSERT_EQ(a->GetCells().size(), b->GetCells().size()) << scanned;
        for (size_t i = 0; i < a->GetCells().size(); ++i)
        {
            const CWorkbookCell& x = a->GetCells()[i];
            const CWorkbookCell& y = b->GetCells()[i];
            const std::string where = WorkbookCellName(x.m_nRow, x.m_nColumn).str();
            EXPECT_EQ(x.m_nRow, y.m_nRow) << where;
            EXPECT_EQ(x.m_nColumn, y.m_nColumn) << where;
            EXPECT_EQ(x.m_type, y.m_type) << where;
            EXPECT_EQ(x.m_bTextLossy, y.m_bTextLossy) << where;
            EXPECT_EQ(x.m_nDateKind, y.m_nDateKind) << where;
            // The bytes are compared rather than the values: == holds -0 and 0 to be equal, and
            // the cell K2 with "-0" is there to show that both readings keep the sign.
            EXPECT_EQ(std::memcmp(&x.m_dValue, &y.m_dValue, sizeof(double)), 0) << where << " " << x.m_dValue;
            EXPECT_EQ(std::memcmp(&x.m_dOleDate, &y.m_dOleDate, sizeof(double)), 0) << where;
            EXPECT_EQ(x.m_strText.str(), y.m_strText.str()) << where;
        }
    }
    // The first sheet of cases, read straight from the text, as it should read.
    const auto bytes = MakePackage(Book(head + rows[0] + tail));
    // The loop above shows only that the two readings agree, which they would also do if both were
    // wrong in the same way. These checks pin some of the values themselves.
    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "b.xlsx"));
    const CSheetCells* s = wb.GetSheet(0);
    ASSERT_NE(s, nullptr) << wb.GetErrorMessage().GetString();
    EXPECT_EQ(s->GetCell(0, 1)->m_strText.str(), "rich text");
    EXPECT_EQ(s->GetCell(0, 2)->m_strText.str(), " in line ");
    EXPECT_EQ(s->GetCell(1, 0)->m_type, WorkbookCellType::Date);
    // Row 2, column 10 is K2. That cell gives its reference twice, r="K2" and then r="Z2", so
    // finding it here also shows that the first one counts.
    EXPECT_TRUE(std::signbit(s->GetCell(1, 10)->m_dValue));
    EXPECT_EQ(s->GetCell(4, 0)->m_dValue, -0.6);
    EXPECT_EQ(s->GetCell(4, 1)->m_dValue, 2); // "b5" comes later than "B5"
    // The file has 9007199254740993, which is 2^53 + 1 and has no exact double. It lies halfway
    // between two doubles and rounds to the even one, 2^53.
    EXPECT_EQ(s->GetCell(4, 2)->m_dValue, 9007199254740992.0);
    // A6 stands twice, after B6: cells may come out of order, and the later of two with the same
    // reference wins, so 3 replaces 2.
    EXPECT_EQ(s->GetCell(5, 0)->m_dValue, 3);
}

// A sheet part is checked against the size and the CRC of its directory
// entry: a part that inflates to other bytes or to another length is refused.
TEST(XlsxParts, PartsThatDoNotMatchTheirDirectoryAreRefused)
{
    const std::string sheet =
        std::string(Head) + "<x:sheetData><x:row r=\"1\"><x:c><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>";
    // The blanks after the root element are allowed by XML and make the part compress well, so
    // that it is deflated. They also matter for the case one byte shorter: losing a blank leaves a
    // well-formed sheet, so only the check against the directory can refuse it.
    const std::vector<unsigned char> good = MakePackage(Book(sheet + std::string(4000, ' ')));
    // The central directory entry of the sheet: signature, then CRC at 16,
    // uncompressed size at 24, name length at 28, the name at 46.
    const std::string name = "xl/worksheets/sheet1.xml";
    // Zero can stand for "not found", because a package begins with a local header and no
    // directory entry can be at offset 0. The local header also contains the part's name, which is
    // why the signature is tested together with it.
    size_t entry = 0;
    for (size_t i = 0; i + 46 + name.size() <= good.size(); ++i)
        if (std::memcmp(&good[i], "PK\x01\x02", 4) == 0 && std::memcmp(&good[i + 46], name.data(), name.size()) == 0)
            entry = i;
    ASSERT_NE(entry, 0u);
    ASSERT_EQ(good[entry + 10], 8); // deflated
    // The first case changes nothing and is the control: it shows that the sheet reads when the
    // entry is left alone, so the refusals come from the changed byte.
    struct Case
    {
        const char* label;
        size_t offset;
        int change;
    } cases[] = {{"as written", 16, 0}, {"other CRC", 16, 1}, {"one byte shorter", 24, -1}, {"one byte longer", 24, 1}};
    for (const Case& c : cases)
    {
        std::vector<unsigned char> bytes = good;
        // The fields are little-endian, so this is their lowest byte. It wraps without a carry,
        // which is enough here: a change of one always leaves a different value in the field.
        bytes[entry + c.offset] = static_cast<unsigned char>(bytes[entry + c.offset] + c.change);
        CWorkbook wb;
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "book.xlsx")) << c.label;
        const CSheetCells* s = wb.GetSheet(0);
        if (c.change == 0)
        {
            ASSERT_NE(s, nullptr) << wb.GetErrorMessage().GetString();
            EXPECT_EQ(s->GetCell(0, 0)->m_dValue, 7);
            continue;
        }
        EXPECT_EQ(s, nullptr) << c.label;
        EXPECT_EQ(wb.GetStatus(), WorkbookStatus::Damaged) << c.label;
        EXPECT_TRUE(wb.GetErrorMessage().Find("damaged or truncated (part xl/worksheets/sheet1.xml)") >= 0)
            << c.label << ": " << wb.GetErrorMessage().GetString();
    }
}

// A sound package that holds something else must be told apart from a damaged workbook. Here
// opening itself fails, unlike with a damaged sheet, which shows only when the sheet is read.
TEST(XlsxParts, PackageWithoutWorkbookIsNoWorkbook)
{
    auto bytes = MakePackage({{"word/document.xml", "<document/>"}});
    CWorkbook wb;
    EXPECT_FALSE(wb.OpenMemory(bytes.data(), bytes.size(), "letter.docx"));
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::NotAWorkbook);
}
} // namespace

// Every part of a package not marked stored, small or large, is deflated at
// the fastest level (the general-purpose flags of its directory entry say
// so): a run writes many small workbooks, and the library's best compression
// costs several times as long.
TEST(XlsxParts, EveryPartIsDeflatedAtTheFastestLevel)
{
    const std::string small = "<Types/>", large(200'000, 'x');
    const std::vector<CPackagePart> parts = {{"[Content_Types].xml", &small, nullptr},
                                             {"xl/worksheets/sheet1.xml", &large, nullptr}};
    std::string out, error;
    ASSERT_TRUE(ZipPackageParts(parts, out, error)) << error;
    int entries = 0;
    // Walks the output byte by byte for directory signatures instead of using a ZIP library, since
    // the flag bits are wanted as they were written. The bound keeps the 46 bytes of an entry's
    // fixed part within the output.
    for (size_t i = 0; i + 46 <= out.size(); ++i)
    {
        if (std::memcmp(&out[i], "PK\x01\x02", 4) != 0)
            continue;
        ++entries;
        const unsigned flags = static_cast<unsigned char>(out[i + 8]);
        const unsigned method = static_cast<unsigned char>(out[i + 10]);
        EXPECT_EQ(method, 8u) << "entry " << entries;
        // Bits 1 and 2 of the flags tell the deflate level; 0x04 means bit 2 is set and bit 1
        // clear.
        EXPECT_EQ(flags & 0x06u, 0x04u) << "entry " << entries << ": the fast level's flag bits";
    }
    EXPECT_EQ(entries, 2);
}

// A package's compressor waits for the next package, whichever thread
// writes it: a run's report workbooks are written on several threads.
TEST(XlsxParts, APackagesCompressorServesTheNextPackageOfAnyThread)
{
    const std::string types = "<Types/>";
    const auto write = [&types]
    {
        std::string out, error;
        EXPECT_TRUE(ZipPackageParts({{"[Content_Types].xml", &types, nullptr}}, out, error)) << error;
    };
    write();
    // The count is taken after a first write, so at least one compressor is waiting. It may be
    // higher when other tests ran earlier in the process, so the test compares before and after
    // rather than expecting exactly one.
    const size_t kept = KeptPackageCompressors();
    EXPECT_GE(kept, 1u);
    // The join comes before the count and makes the writes follow one another, so the thread finds
    // a compressor waiting. Had it made its own and left that behind, the count would have gone
    // up.
    std::thread(write).join();
    EXPECT_EQ(KeptPackageCompressors(), kept);
}

namespace
{
// Reads four bytes as a little-endian number, starting from the highest: 78 56 34 12 gives
// 0x12345678. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended where
// char is signed. The caller must see to it that at + 4 is within the bytes.
uint32_t Le32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

uint32_t Le16(const std::string& bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}
} // namespace

// The parts held whole are deflated before the library sees them, and a part
// deflated ahead goes into every package as its stream stands: each entry
// reads back whole with its checksum, and each local header says what the
// central directory says (method, flags, checksum, sizes). Parts empty,
// incompressible, shared by two packages, and one large enough to be left to
// the library's own deflate.
TEST(XlsxParts, PartsDeflatedHereOrAheadReadBackWhole)
{
    std::string noise(300'000, '\0');
    // A fixed seed gives the same noise in every run. The top byte is taken because the low bits
    // of such a generator repeat after a short period, which would let the noise compress.
    uint32_t state = 12345;
    for (char& c : noise)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    const std::string empty, small = "<Types/>", repeated(200'000, 'x'),
                             shared = "<styleSheet>" + repeated + "</styleSheet>";
    std::string large;
    // Grows past 5 MiB, beyond the 4 MiB that are still deflated here. Using the current length as
    // the row number makes each row differ from the last.
    while (large.size() < (5u << 20))
        large += "<row r=\"" + std::to_string(large.size()) + "\"><c><v>1.5</v></c></row>";
    CDeflatedPart ahead;
    ASSERT_TRUE(DeflatePackagePart(shared, ahead));
    ASSERT_LT(ahead.stream.size(), shared.size());

    for (const std::string& first : {small, noise})
    {
        const std::vector<CPackagePart> parts = {{"empty.xml", &empty, nullptr},
                                                 {"[Content_Types].xml", &first, nullptr},
                                                 {"xl/styles.xml", nullptr, nullptr, &ahead},
                                                 {"xl/worksheets/sheet1.xml", &repeated, nullptr},
                                                 {"xl/worksheets/sheet2.xml", &large, nullptr}};
        // Runs parallel to the parts, index by index. The styles entry is compared with the text
        // it was deflated from, since its part carries only the stream.
        const std::vector<const std::string*> expected = {&empty, &first, &shared, &repeated, &large};
        std::string out, error;
        ASSERT_TRUE(ZipPackageParts(parts, out, error)) << error;

        zip_error_t ze;
        zip_error_init(&ze);
        // The zero leaves the buffer with the caller: libzip reads straight from out, which must
        // stay unchanged until the archive is discarded.
        zip_source_t* src = zip_source_buffer_create(out.data(), out.size(), 0, &ze);
        zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
        ASSERT_NE(z, nullptr) << zip_error_strerror(&ze);
        zip_error_fini(&ze);
        ASSERT_EQ(zip_get_num_entries(z, 0), 5);
        for (zip_uint64_t i = 0; i < 5; ++i)
        {
            EXPECT_STREQ(zip_get_name(z, i, 0), parts[i].name.c_str());
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(z, i, 0, &st), 0);
            EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << parts[i].name;
            // One byte more than expected, so an entry that is too long shows up in the
            // comparison, and the last read really meets the end of the entry instead of a full
            // buffer.
            std::string back(expected[i]->size() + 1, '\0');
            zip_file_t* f = zip_fopen_index(z, i, 0);
            ASSERT_NE(f, nullptr);
            zip_int64_t got = 0, n = 0;
            while ((n = zip_fread(f, back.data() + got, back.size() - static_cast<size_t>(got))) > 0)
                got += n;
            EXPECT_EQ(n, 0) << parts[i].name; // a wrong checksum fails the read
            zip_fclose(f);
            back.resize(static_cast<size_t>(got));
            EXPECT_TRUE(back == *expected[i]) << parts[i].name;
        }
        // The shared part's stream is the one deflated ahead.
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, 2, 0, &st), 0);
        std::string raw(st.comp_size, '\0');
        // Asks for the stored stream without inflating it, so it can be compared with the one made
        // ahead; had the part been inflated and deflated again, the content check above would not
        // notice.
        zip_file_t* f = zip_fopen_index(z, 2, ZIP_FL_COMPRESSED);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(zip_fread(f, raw.data(), raw.size()), static_cast<zip_int64_t>(raw.size()));
        zip_fclose(f);
        EXPECT_TRUE(raw == ahead.stream);
        zip_discard(z);

        int entries = 0;
        for (size_t c = 0; c + 46 <= out.size(); ++c)
        {
            if (std::memcmp(&out[c], "PK\x01\x02", 4) != 0)
                continue;
            ++entries;
            // The directory entry gives the offset of its local header at byte 42; from there the
            // two descriptions of the same part are compared.
            const size_t local = Le32(out, c + 42);
            ASSERT_LT(local + 30, out.size());
            ASSERT_EQ(std::memcmp(&out[local], "PK\x03\x04", 4), 0);
            EXPECT_EQ(Le16(out, c + 8) & 0x06u, 0x04u) << "entry " << entries << ": the fast level's flag bits";
            EXPECT_EQ(Le16(out, local + 6) & 0x06u, 0x04u) << "entry " << entries;
            EXPECT_EQ(Le16(out, local + 8), Le16(out, c + 10)) << "entry " << entries << ": method";
            // Bit 3 says that checksum and sizes follow the data in a descriptor, so the local
            // header need not hold them and there is nothing to compare.
            const bool descriptor = Le16(out, local + 6) & 0x08u;
            if (descriptor)
                continue;
            // The same fields stand two bytes further on in the directory entry, which has an
            // extra version field at its start: the checksum is at 14 locally and at 16 there.
            for (const size_t field : {14u, 18u, 22u}) // checksum, compressed and whole sizes
                EXPECT_EQ(Le32(out, local + field), Le32(out, c + field + 2)) << "entry " << entries;
        }
        EXPECT_EQ(entries, 5);
    }
}

// A package of parts held whole or deflated ahead is written without libzip,
// byte for byte as libzip writes it (the entries' two-second times aside,
// which a write on each side of a tick may differ in): parts empty, small,
// incompressible, repeated, deflated ahead, one of the largest size
// deflated here, and parts stored as they stand (empty, small, repeated,
// larger than any deflated here).
TEST(XlsxParts, HeldPartsAreZippedByteForByteAsTheLibraryZipsThem)
{
    std::string noise(50'000, '\0');
    uint32_t state = 99;
    for (char& c : noise)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    std::string largest;
    // Stops within 64 bytes of 4 MiB. One cell takes about 30 characters, so the text cannot
    // overshoot and the resize only pads it with blanks to exactly the limit.
    while (largest.size() < (4u << 20) - 64)
        largest += "<c r=\"A" + std::to_string(largest.size()) + "\"><v>2.5</v></c>";
    largest.resize(4u << 20, ' ');
    const std::string empty, small = "<Types/>", repeated(100'000, 'x');
    CDeflatedPart ahead;
    ASSERT_TRUE(DeflatePackagePart("<styleSheet>" + repeated + "</styleSheet>", ahead));
    const std::string beyond = largest + "<c/>";
    const std::vector<CPackagePart> parts = {{"[Content_Types].xml", &small, nullptr},
                                             {"empty.xml", &empty, nullptr},
                                             {"xl/styles.xml", nullptr, nullptr, &ahead},
                                             {"xl/media/noise.bin", &noise, nullptr},
                                             {"xl/worksheets/sheet1.xml", &repeated, nullptr},
                                             {"xl/worksheets/sheet2.xml", &largest, nullptr},
                                             {"stored/empty.xml", &empty, nullptr, nullptr, true},
                                             {"stored/small.xml", &small, nullptr, nullptr, true},
                                             {"stored/repeated.xml", &repeated, nullptr, nullptr, true},
                                             {"stored/beyond.xml", &beyond, nullptr, nullptr, true}};
    // Clears the four bytes of time and date, at 10 in a local header and at 12 in a directory
    // entry. If a signature turns up by chance inside the data, equal packages are blanked alike
    // and still compare equal.
    const auto withoutTimes = [](std::string bytes)
    {
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::memcmp(&bytes[i], "PK\x03\x04", 4) == 0 && i + 14 <= bytes.size())
                std::memset(&bytes[i + 10], 0, 4);
            else if (std::memcmp(&bytes[i], "PK\x01\x02", 4) == 0 && i + 16 <= bytes.size())
                std::memset(&bytes[i + 12], 0, 4);
        return bytes;
    };
    std::string here, library, error;
    ASSERT_TRUE(ZipPackageParts(parts, here, error)) << error;
    ASSERT_TRUE(ZipPackagePartsByLibrary(parts, library, error)) << error;
    ASSERT_EQ(here.size(), library.size());
    // Compared as a plain condition, so that a failure does not print megabytes of binary data.
    EXPECT_TRUE(withoutTimes(here) == withoutTimes(library));
    EXPECT_EQ(Le16(here, 10), Le16(library, 10)) << "the same minute and two seconds";
    // The stored parts' bytes stand in the package as given, by the stored
    // method, and read back whole with their checksums.
    zip_error_t ze;
    zip_error_init(&ze);
    zip_t* z = zip_open_from_source(zip_source_buffer_create(here.data(), here.size(), 0, &ze),
                                    ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    ASSERT_NE(z, nullptr) << zip_error_strerror(&ze);
    zip_error_fini(&ze);
    for (zip_uint64_t i = 0; i < parts.size(); ++i)
    {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(z, i, 0, &st), 0);
        EXPECT_EQ(st.comp_method, parts[i].stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << parts[i].name;
        if (!parts[i].stored)
            continue;
        std::string back(parts[i].bytes->size() + 1, '\0');
        zip_file_t* f = zip_fopen_index(z, i, 0);
        ASSERT_NE(f, nullptr);
        zip_int64_t got = 0, n = 0;
        while ((n = zip_fread(f, back.data() + got, back.size() - static_cast<size_t>(got))) > 0)
            got += n;
        EXPECT_EQ(n, 0) << parts[i].name;
        zip_fclose(f);
        back.resize(static_cast<size_t>(got));
        EXPECT_TRUE(back == *parts[i].bytes) << parts[i].name;
    }
    zip_discard(z);

    // A name given twice (libzip keeps the later part in the earlier's
    // place), a folder's name and a name beyond ASCII: as libzip writes them
    // too.
    for (const std::vector<CPackagePart>& others :
         {std::vector<CPackagePart>{
              {"a.xml", &small, nullptr}, {"b.xml", &repeated, nullptr}, {"a.xml", &noise, nullptr}},
          std::vector<CPackagePart>{{"xl/", &empty, nullptr}, {"xl/a.xml", &small, nullptr}},
          std::vector<CPackagePart>{{"xl/caf\xC3\xA9.xml", &small, nullptr}}})
    {
        ASSERT_TRUE(ZipPackageParts(others, here, error)) << error;
        ASSERT_TRUE(ZipPackagePartsByLibrary(others, library, error)) << error;
        EXPECT_TRUE(withoutTimes(here) == withoutTimes(library)) << others.front().name;
    }
}

// Writing such a package needs no ZIP library: a process that writes only
// report workbooks (whose model's workbooks are read from the kept cells)
// never loads it.
TEST(XlsxParts, HeldPartsAreZippedWithoutLoadingTheLibrary)
{
    // A child that was merely forked would inherit whatever libraries earlier tests had loaded,
    // and the check could not tell who loaded them.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts afresh, nothing loaded
    const auto loaded = []
    {
        // On Linux this lists the files mapped into the process, so a shared library that has been
        // loaded appears by its name.
        std::ifstream maps("/proc/self/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        return text.find("libzip") != std::string::npos;
    };
    // Ends the process and must therefore run only in the child. The exit code tells the failures
    // apart: 2 if the package was not written, 1 if it was written but the library got loaded, 0
    // if all is well.
    const auto write = [&loaded]
    {
        const std::string types = "<Types/>", sheet(10'000, 'x');
        std::string out, error;
        const bool zipped = ZipPackageParts(
            {{"[Content_Types].xml", &types, nullptr}, {"xl/worksheets/sheet1.xml", &sheet, nullptr}}, out, error);
        std::exit(!zipped ? 2 : loaded() ? 1 : 0);
    };
    EXPECT_EXIT(write(), ::testing::ExitedWithCode(0), "");
}
