/*
 * Checks the text that CModelComparisonSections writes for settings and for cases, with the input
 * built in memory so that no model has to be loaded. Helpers fill settings lists and assembled
 * cases, a section object writes to a string stream, and the result is compared with the expected
 * report character by character, headings and column widths included. A section without
 * differences must leave the stream empty, and the case section also tells through its return
 * value whether it wrote something. The relative test for numbers is checked by itself.
 */
#include "validation/ModelComparisonSections.h"

#include "cases/CaseTable.h"
#include "model/settings/SettingItem.h"
#include "model/settings/SettingItemList.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

namespace
{

// A settings list that owns its items.
struct Settings
{
    CSettingItemList list;
    // Declared after list so that the items are destroyed first, while the list they were
    // constructed with still exists.
    std::vector<std::unique_ptr<CSettingItem>> items;
    // The constructor receives the list's address, which is how the item gets into the list:
    // nothing here adds it by hand. The report lines below follow the order of these calls.
    void Text(const char* name, const char* value) { items.emplace_back(new CSettingStr(&list, 0, name, 0, value)); }
    void Int(const char* name, int value) { items.emplace_back(new CSettingInt(&list, 0, name, 0, value)); }
    void Double(const char* name, double value) { items.emplace_back(new CSettingDouble(&list, 0, name, 0, value)); }
};

std::string Settings2(const Settings& a, const Settings& b, double tolerance = 0.001)
{
    std::ostringstream out;
    CModelComparisonSections sections(out, tolerance, false, "A", "B");
    sections.WriteSettingsSection(a.list, b.list);
    return out.str();
}

// One report line in the report's column layout.
template <class... Args>
std::string Line(const char* format, Args... args)
{
    char text[256];
    // snprintf cuts at 255 characters and ends the text with a null; the longest line built here
    // has 85.
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

const std::string kSettingsHeading = std::string(84, '-') + "\nModel Settings\n\n";
// Columns of 30, 25 and 25 characters with two blanks between, as in the format of the setting
// lines.
const std::string kSettingsColumns =
    "Setting                         Model1                     Model2\n"
    "------------------------------  -------------------------  -------------------------\n";

TEST(ModelComparisonSections, TheRelativeTest)
{
    // Two zeros must count as equal, although a plain relative difference would divide by zero.
    EXPECT_FALSE(RelativeValuesDiffer(0, 0, 0.001));
    EXPECT_TRUE(RelativeValuesDiffer(1e30, 5, 0.001));
    EXPECT_FALSE(RelativeValuesDiffer(1e30, 1e30, 0.001));
    // The difference of 0.05 is 0.0005 of 100: within 0.001, but not within the 0.0001 of the next
    // line.
    EXPECT_FALSE(RelativeValuesDiffer(100, 100.05, 0.001));
    EXPECT_TRUE(RelativeValuesDiffer(100, 100.05, 0.0001));
    EXPECT_FALSE(RelativeValuesDiffer(10, 10.000001, 0.001));
    EXPECT_FALSE(RelativeFloatValuesDiffer(0.0f, 0.0f, 0.001));
    EXPECT_TRUE(RelativeFloatValuesDiffer(1e30f, 5.0f, 0.001));
}

TEST(ModelComparisonSections, SettingsListDifferencesButNeverTheOutputConnection)
{
    // Title differs in the case of one letter and is listed, so texts are compared with letter
    // case. Passes agrees and gives no line.
    Settings a, b;
    a.Text("Title", "Refinery");
    b.Text("Title", "refinery");
    a.Double("Limit", 1e30);
    b.Double("Limit", 5);
    a.Int("Passes", 10);
    b.Int("Passes", 10);
    a.Text("DatabaseOutputConnection", "x");
    b.Text("DatabaseOutputConnection", "y");
    a.Int("OnlyInA", 1);
    const char* setting = "%-30s  %25s  %25s\n";
    // The value 1e30 shows as a blank. OnlyInA also has a blank for Model1, although it holds 1
    // there, and Missing for Model2.
    EXPECT_EQ(Settings2(a, b), kSettingsHeading + kSettingsColumns + Line(setting, "Title", "Refinery", "refinery") +
                                   Line(setting, "Limit", "", "5.000000") + Line(setting, "OnlyInA", "", "Missing"));

    Settings same1, same2;
    same1.Int("Passes", 10);
    same2.Int("Passes", 10);
    EXPECT_EQ(Settings2(same1, same2), "") << "no heading without a line under it";
    Settings c1, c2;
    c1.Text("DatabaseOutputConnection", "x");
    c2.Text("DatabaseOutputConnection", "y");
    // The difference in a setting that is not listed must not bring out the heading either.
    EXPECT_EQ(Settings2(c1, c2), "");

    // A setting the caller leaves out (one that records a session's time) is not listed.
    Settings d1, d2;
    d1.Text("StartDate", "1/1/2027 7:38:12 PM");
    d2.Text("StartDate", "1/1/2027 7:38:14 PM");
    d1.Int("Passes", 10);
    d2.Int("Passes", 11);
    std::ostringstream out;
    CModelComparisonSections sections(out, 0.001, false, "A", "B");
    // The third argument picks settings to leave out: StartDate differs by two seconds and gets no
    // line, while Passes is still listed.
    sections.WriteSettingsSection(d1.list, d2.list, [](const CString& name) { return name == "StartDate"; });
    EXPECT_EQ(out.str(), kSettingsHeading + kSettingsColumns + Line("%-30s  %25s  %25s\n", "Passes", "10", "11"));
}

// Cases owned by their arrays.
CAssembledCase* AddCase(CAssembledCaseArray& cases, int number, const char* title)
{
    // The array takes the case over; the returned pointer serves to fill it in while the array
    // lives.
    auto* c = new CAssembledCase(number, number, "", title);
    cases.Add(c);
    return c;
}

CCaseTable* AddTable(CAssembledCase& c, const char* name)
{
    auto* table = new CCaseTable(name);
    c.m_arrTables.Add(table);
    return table;
}

void AddValue(CCaseTable& table, const char* row, const char* column, double value)
{
    table.m_arrValues.Add(new CCaseValue(row, column, value, nullptr, 0));
}

TEST(ModelComparisonSections, CasesCompareHeadersTablesAndValues)
{
    CAssembledCaseArray one, two;
    CAssembledCase* a1 = AddCase(one, 1, "Base");
    CAssembledCase* b1 = AddCase(two, 1, "Base changed");
    // Set in the second model alone, which the report gives as Missing against On.
    b1->m_bGenerate = 1;
    AddValue(*AddTable(*a1, "CAPS"), "CCDU", "MAX", 10);
    CCaseTable* caps2 = AddTable(*b1, "CAPS");
    // The difference is 0.0000001 of 10, well within 0.001, so CCDU must not appear in the report.
    AddValue(*caps2, "CCDU", "MAX", 10.000001);
    AddValue(*caps2, "CRFM", "MAX", 7);
    // Has no values, yet its absence from the first model must be reported.
    AddTable(*b1, "BUY");
    AddCase(one, 3, "Only in one");
    AddCase(two, 4, "Only in two");

    std::ostringstream out;
    CModelComparisonSections sections(out, 0.001, false, "A", "B");
    ASSERT_TRUE(sections.WriteCaseSection(one, two));
    // For case 1 the header differences come first, then the table found in one model, then the
    // values that differ. CRFM has no value in the first model and shows a blank there. The cases
    // without a partner follow.
    EXPECT_EQ(out.str(), std::string(84, '-') +
                             "\nTable: CASE\n\n"
                             "CASE 1 Case titles different. Model 1: [Base] Model 2: [Base changed]\n\n"
                             "Case 1 keyword GENERATE value different.  Model 1: [Missing]  Model 2: On\n\n"
                             "CASE 1 BUY Table not found Model 1:\n\n"
                             "CASE 1 Table: CAPS\n\n"
                             "Row       Column    Model1          Model2\n"
                             "--------  --------  --------------------  --------------------\n" +
                             Line("%-8s  %-8s  %20s  %20s\n", "CRFM", "MAX", "", "7.000000") +
                             "\n"
                             "CASE 3 Case not found in Model 2: Only in one \n\n"
                             "CASE 4 Case not found in Model 1: Only in two \n\n");

    CAssembledCaseArray none1, none2;
    std::ostringstream nothing;
    CModelComparisonSections empty(nothing, 0.001, false, "A", "B");
    // Without cases nothing is written, not even the rule of dashes.
    EXPECT_FALSE(empty.WriteCaseSection(none1, none2));
    EXPECT_EQ(nothing.str(), "");

    // A model and its copy: the same cases leave no heading either.
    CAssembledCaseArray same1, same2;
    for (CAssembledCaseArray* cases : {&same1, &same2})
        AddValue(*AddTable(*AddCase(*cases, 1, "Base"), "CAPS"), "CCDU", "MAX", 10);
    std::ostringstream agreed;
    CModelComparisonSections copies(agreed, 0.001, false, "A", "B");
    EXPECT_FALSE(copies.WriteCaseSection(same1, same2));
    EXPECT_EQ(agreed.str(), "");
}

} // namespace
