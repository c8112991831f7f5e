// The case runner's case XML, the merge into existing raw cases (replace,
// local-model parts, amend) and the sheet layout, over a grid in memory.
#include "integration/automation/CaseTableUpdate.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace
{
class GridWriter : public ICaseWorkbookWriter
{
public:
    BOOL Create(const CString&) override { return TRUE; }
    void WriteText(int r, int c, const CString& s, BOOL) override { cells[{r, c}] = s.str(); }
    void WriteNumber(int r, int c, double d) override { cells[{r, c}] = "#" + std::to_string(d); }
    CString GetSheetName() const override { return "Sheet1"; }
    BOOL Close() override { return TRUE; }
    std::string At(int r, int c) const
    {
        const auto it = cells.find({r, c});
        return it == cells.end() ? std::string() : it->second;
    }
    std::map<std::pair<int, int>, std::string> cells;
};

CRawCase* Existing(CRawCaseArray& cases, int n, const char* model, const char* name)
{
    auto* c = new CRawCase(n, model, name);
    cases.Add(c);
    return c;
}

void AddValue(CRawCase& c, const char* table, const char* row, const char* column, double value)
{
    CCaseTable* t = FindOrAddCaseTable(c.m_arrTables, table, c.m_arrTables.GetSize() + 1);
    auto* v = new CCaseValue(row, column);
    v->m_dValue = value;
    t->m_arrValues.Add(v);
}

TEST(CaseTableUpdateTest, XmlCasesReplaceTheirNumberAndKeepTheirLocalParts)
{
    CRawCaseArray cases;
    Existing(cases, 1, "M", "one");
    Existing(cases, 3, "M", "old three");
    Existing(cases, 3, "L", "old local three");
    CRawCaseArray incoming;
    std::vector<int> amend;
    CString error;
    ASSERT_TRUE(ReadCaseUpdateXml("<Cases><Case Name=\"ignored\" Id=\"3\" Name=\"new three\">"
                                  "<Model Name=\"L2\" Case=\"4\"/></Case></Cases>",
                                  "M", incoming, amend, error));
    ASSERT_EQ(incoming.GetSize(), 2);
    EXPECT_EQ(incoming[0]->m_arrLocalModifies.GetSize(), 1);
    MergeRawCases(cases, incoming, amend);
    ASSERT_EQ(cases.GetSize(), 3);
    EXPECT_EQ(cases[0]->m_nCase, 1);
    // Sorted by number, then model name byte-wise; the old local part is gone.
    EXPECT_EQ(cases[1]->m_strModel, "L2");
    EXPECT_EQ(cases[2]->m_strModel, "M");
    EXPECT_EQ(cases[2]->m_strName, "new three");
}

TEST(CaseTableUpdateTest, AmendChangesMatchingNumbersAndAppendsTheRest)
{
    CRawCaseArray cases;
    CRawCase* three = Existing(cases, 3, "M", "three");
    AddValue(*three, "BUY", "HCR", "COST", 70);
    CRawCaseArray incoming;
    std::vector<int> amend;
    CString error;
    ASSERT_TRUE(ReadCaseUpdateXml("<Cases><Case Id=\"3\" Amend=\"1\"><Table Name=\"BUY\">"
                                  "<Row Name=\"HCR\"><Column Name=\"COST\" Value=\"71\"/></Row>"
                                  "<Row Name=\"LCR\"><Column Name=\"COST\" Value=\"60\"/></Row>"
                                  "</Table></Case></Cases>",
                                  "M", incoming, amend, error));
    EXPECT_EQ(amend, std::vector<int>{3});
    MergeRawCases(cases, incoming, amend);
    ASSERT_EQ(cases.GetSize(), 1);
    ASSERT_EQ(three->m_arrTables.GetSize(), 2);
    EXPECT_EQ(three->m_arrTables[0]->FindValue("HCR", "COST")->m_dValue, 71.0);
    EXPECT_EQ(three->m_arrTables[0]->m_arrValues.GetSize(), 1);
    EXPECT_EQ(three->m_arrTables[1]->m_strName, "BUY");
    EXPECT_EQ(three->m_arrTables[1]->FindValue("LCR", "COST")->m_dValue, 60.0);
}

TEST(CaseTableUpdateTest, MalformedXmlNamesLineAndColumn)
{
    CRawCaseArray incoming;
    std::vector<int> amend;
    CString error;
    EXPECT_FALSE(ReadCaseUpdateXml("<Cases>\n<Case Id=\"1\">\n</Cases>", "M", incoming, amend, error));
    EXPECT_NE(error.Find("(3,"), -1) << error.str();
    EXPECT_EQ(incoming.GetSize(), 0);
}

TEST(CaseTableUpdateTest, SheetLayout)
{
    CRawCaseArray cases;
    CRawCaseArray incoming;
    std::vector<int> amend;
    CString error;
    ASSERT_TRUE(ReadCaseUpdateXml(
        "<Cases><Case Id=\"2\" Name=\"Two\" Modifies=\"0\" SaveSol=\"4\">"
        "<Table Name=\"SETTINGS\"><Row Name=\"MAXPASS\"><Column Name=\"Value\" Value=\"12 \"/></Row></Table>"
        "<Table Name=\"CAPS\" Replace=\"x\"><Row Name=\"001\"><Column Name=\"MAX\" Value=\"5.5\"/>"
        "<Column Name=\"DUMMY\" Value=\"1\"/></Row><Row Name=\"-X\"><Column Name=\"MAX\" Value=\"EMPTY\"/></Row>"
        "</Table></Case></Cases>",
        "M", incoming, amend, error));
    MergeRawCases(cases, incoming, amend);
    GridWriter w;
    WriteCaseRunnerSheet(cases, "M", w);
    const std::vector<std::pair<std::pair<int, int>, std::string>> expected = {
        {{0, 0}, "Case Runner Generated Raw Case Table"},
        {{1, 0}, "*"},
        {{2, 0}, "CASE 2"},
        {{2, 1}, "Two"},
        {{3, 0}, "MODIFIES 1"},
        {{4, 0}, "SAVESOL"},
        {{4, 1}, "4"},
        {{5, 0}, "TABLE"},
        {{5, 1}, "SETTINGS"},
        {{6, 1}, "TEXT"},
        {{6, 2}, "VALUE"},
        {{7, 0}, "MAXPASS"},
        {{7, 2}, "#12.000000"},
        {{8, 0}, "*"},
        {{9, 0}, "REPLACEALL"},
        {{9, 1}, "CAPS"},
        {{10, 1}, "MAX"},
        {{11, 0}, "001"},
        {{11, 1}, "#5.500000"},
        {{12, 0}, "-X"},
        {{12, 1}, "EMPTY"},
    };
    for (const auto& [at, text] : expected)
        EXPECT_EQ(w.At(at.first, at.second), text) << at.first << "," << at.second;
    EXPECT_EQ(w.At(10, 2), "");
    EXPECT_EQ(w.cells.size(), expected.size() + 1); // the settings row's empty text
}
} // namespace
