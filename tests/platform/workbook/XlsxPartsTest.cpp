// Hand-made packages for what the peer-made fixtures do not show: prefixed
// element names, cells and rows without references, rich and phonetic inline
// text, entities and CDATA, ISO dates, uncalculated formulas, and damaged
// sheet parts.
#include "platform/workbook/Workbook.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace
{
// Builds a package in a temporary file and returns its bytes.
std::vector<unsigned char> MakePackage(const std::map<std::string, std::string>& parts)
{
    const testsupport::TempFolder folder("xlsx");
    const std::filesystem::path dir = folder.path();
    const auto path = dir / "book.xlsx";
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, text] : parts)
    {
        zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
        EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

std::map<std::string, std::string> Book(const std::string& sheetXml, const std::string& sharedStrings = "")
{
    std::map<std::string, std::string> parts = {
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"/xl/styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
         "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"21\"/></cellXfs></styleSheet>"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        (sharedStrings.empty() ? std::string("<si><t>first</t></si><si><t>a_x000D_b</t></si>"
                                             "<si><r><t>rich </t></r><r><t>text</t></r><rPh><t>skip</t></rPh></si>")
                               : sharedStrings) +
        "</sst>";
    return parts;
}

const char* Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->"
                   "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

TEST(XlsxParts, CellForms)
{
    std::string sheet = std::string(Head) +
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
    const CWorkbookSheet* s = wb.GetSheet("s");
    ASSERT_NE(s, nullptr) << wb.GetErrorMessage().GetString();
    EXPECT_EQ(s->GetCell(0, 0)->m_strText.str(), "first");
    EXPECT_EQ(s->GetCell(0, 1)->m_strText.str(), "a\rb");
    EXPECT_EQ(s->GetCell(0, 2)->m_strText.str(), "rich text");
    EXPECT_EQ(s->GetCell(0, 3)->m_strText.str(), "A & \x80<b>");

    const CWorkbookCell* date = s->GetCell(1, 1);
    EXPECT_EQ(date->m_type, WorkbookCellType::Date);
    EXPECT_DOUBLE_EQ(date->m_dOleDate, 45352);
    EXPECT_EQ(s->GetCell(1, 2)->m_nDateKind, WorkbookFormatTime);
    const CWorkbookCell* iso = s->GetCell(1, 3);
    EXPECT_EQ(iso->m_type, WorkbookCellType::Date);
    EXPECT_DOUBLE_EQ(iso->m_dOleDate, 45352.5);

    const CWorkbookCell* uncalculated = s->GetCell(3, 0);
    EXPECT_TRUE(uncalculated->m_bFormula);
    EXPECT_TRUE(uncalculated->IsEmpty());
    EXPECT_EQ(s->GetFormula(3, 0).str(), "SUM(B1:B3)");
    EXPECT_EQ(s->GetCell(3, 1)->m_type, WorkbookCellType::Error);
    EXPECT_EQ(s->GetCell(3, 1)->m_dValue, 0x17);
    EXPECT_TRUE(s->GetCell(3, 2)->GetBool());
    EXPECT_TRUE(s->GetCell(3, 3)->IsEmpty()); // a formatted blank counts for the used area

    EXPECT_EQ(s->GetRowCount(), 4);
    EXPECT_EQ(s->GetColumnCount(), 4);
    EXPECT_DOUBLE_EQ(s->GetColumnWidth(1), 12.5);
    EXPECT_TRUE(s->IsColumnHidden(2));
    EXPECT_FALSE(s->IsColumnHidden(3));
    int r0, c0, r1, c1;
    ASSERT_TRUE(s->GetDeclaredArea(r0, c0, r1, c1));
    EXPECT_EQ(r1, 3);
    EXPECT_EQ(c1, 3);
}

TEST(XlsxParts, DamagedSheetsAreRefused)
{
    const std::string open = std::string(Head) + "<x:sheetData>";
    const std::string close = "</x:sheetData></x:worksheet>";
    struct Case
    {
        const char* label;
        std::string xml;
    } cases[] = {
        {"truncated", open + "<x:row r=\"1\"><x:c><x:v>1</x:v>"},
        {"mismatched", open + "<x:row r=\"1\"><x:c><x:v>1</x:c></x:row>" + close},
        {"entity", open + "<x:row r=\"1\"><x:c t=\"str\"><x:v>&nbsp;</x:v></x:c></x:row>" + close},
        {"string index", open + "<x:row r=\"1\"><x:c t=\"s\"><x:v>7</x:v></x:c></x:row>" + close},
        {"number", open + "<x:row r=\"1\"><x:c><x:v>1.2.3</x:v></x:c></x:row>" + close},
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
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "hand.xlsx")) << c.label;
        EXPECT_EQ(wb.GetSheet(0), nullptr) << c.label;
        EXPECT_EQ(wb.GetStatus(), WorkbookStatus::Damaged) << c.label;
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
    parts["XL/Worksheets/SHEET1.xml"] = parts["xl/worksheets/sheet1.xml"];
    parts.erase("xl/worksheets/sheet1.xml");
    parts["xl/WORKBOOK.XML"] = parts["xl/workbook.xml"];
    parts.erase("xl/workbook.xml");
    auto bytes = MakePackage(parts);
    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "case.xlsx")) << wb.GetErrorMessage().GetString();
    const CWorkbookSheet* s = wb.GetSheet(0);
    ASSERT_NE(s, nullptr) << wb.GetErrorMessage().GetString();
    EXPECT_EQ(s->GetCell(0, 0)->m_dValue, 7);
}

TEST(XlsxParts, PackageWithoutWorkbookIsNoWorkbook)
{
    auto bytes = MakePackage({{"word/document.xml", "<document/>"}});
    CWorkbook wb;
    EXPECT_FALSE(wb.OpenMemory(bytes.data(), bytes.size(), "letter.docx"));
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::NotAWorkbook);
}
} // namespace
