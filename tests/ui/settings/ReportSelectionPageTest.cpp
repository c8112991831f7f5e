// The Selection page's tree without a window: built from a small selection,
// written back unchanged, the click rules downward, upward and across the
// LST sections, moving rows, Defaults, and the settings that follow.
#include "model/settings/ModelSettingValues.h"
#include "ui/settings/ReportSelectionPage.h"

#include <gtest/gtest.h>

namespace
{
// The reports differ on purpose: one without attributes, one with a section on and one off, one
// with a single section, one with none, and a workbook report that is off. The tests' expected
// checks and written text depend on these exact elements.
const char* const kSelection =
    "<ReportConfiguration><HtmlReports>"
    "<QuorReporting.PrimalReport/>"
    "<QuorReporting.DownReport ReportOn=\"1\">"
    "<Blending ReportSectionOn=\"1\"/><Penalty ReportSectionOn=\"0\"/>"
    "</QuorReporting.DownReport>"
    "<QuorReporting.RangeReport ReportOn=\"0\"><Range/></QuorReporting.RangeReport>"
    "<QuorReporting.TrancolReport ReportOn=\"0\"/>"
    "</HtmlReports><ExcelSpreadSheets>"
    "<QuorReporting.PrimalExcelSheet ReportOn=\"0\"><PrimalSheet/></QuorReporting.PrimalExcelSheet>"
    "</ExcelSpreadSheets></ReportConfiguration>";

// Tree builds a selection tree over kSelection and m_settings, and At and Checked address its
// items by their texts. Clicks and moves change the tree; Apply returns the selection as XML and
// updates m_settings, which Setting then reads.
class ReportSelectionPageTest : public ::testing::Test
{
protected:
    ReportSelectionTree Tree(bool periodic = false, bool listing = false)
    {
        ReportSelectionContext c;
        c.settings = &m_settings;
        c.periodic = periodic;
        c.listing = listing;
        c.xml = kSelection;
        ReportSelectionTree tree;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(tree.Build(c));
        return tree;
    }
    // The item at the path of texts from a plant item.
    static int At(const ReportSelectionTree& t, std::vector<const char*> path)
    {
        // -1 as the parent stands for the top level, so the first text of a path names a plant.
        int item = -1;
        for (const char* text : path)
            item = t.Find(item, text);
        return item;
    }
    static bool Checked(const ReportSelectionTree& t, std::vector<const char*> path)
    {
        // For a path that is not found, a negative index turns into a huge size_t and at() throws,
        // so a mistyped text fails the test.
        return t.Nodes().at(static_cast<size_t>(At(t, path))).checked;
    }
    int Setting(const char* name) { return std::atoi(m_settings.m_list.FindByName(name)->GetValueText()); }

    CModelSettingValues m_settings;
};
} // namespace

TEST_F(ReportSelectionPageTest, UnchangedTreeWritesTheSameSelectionWithItsChecks)
{
    ReportSelectionTree t = Tree();
    EXPECT_TRUE(Checked(t, {"Current Plant", "HTM", "L.P. Primal/Dual"})) << "no attributes: on in HTML";
    EXPECT_FALSE(Checked(t, {"Current Plant", "HTM", "Full Solution", "Penalty"}));
    EXPECT_FALSE(Checked(t, {"Current Plant", "XLS"}));
    const std::vector<std::string> xml = t.Apply();
    ASSERT_EQ(xml.size(), 1u);
    // Apply spells out checks the input left open. PrimalReport gains ReportOn="1", and the Range
    // section under its switched-off report gains ReportSectionOn="0".
    EXPECT_EQ(xml[0], "<ReportConfiguration><HtmlReports>"
                      "<QuorReporting.PrimalReport ReportOn=\"1\"/>"
                      "<QuorReporting.DownReport ReportOn=\"1\">"
                      "<Blending ReportSectionOn=\"1\"/><Penalty ReportSectionOn=\"0\"/>"
                      "</QuorReporting.DownReport>"
                      "<QuorReporting.RangeReport ReportOn=\"0\"><Range ReportSectionOn=\"0\"/>"
                      "</QuorReporting.RangeReport>"
                      "<QuorReporting.TrancolReport ReportOn=\"0\"/>"
                      "</HtmlReports><ExcelSpreadSheets>"
                      "<QuorReporting.PrimalExcelSheet ReportOn=\"0\"><PrimalSheet ReportSectionOn=\"0\"/>"
                      "</QuorReporting.PrimalExcelSheet></ExcelSpreadSheets></ReportConfiguration>");
    // The settings follow the checks: HTML has checked reports, while the one workbook report and
    // Range are off.
    EXPECT_EQ(Setting("UseHtmlReportsOn"), 1);
    EXPECT_EQ(Setting("UseOtherNewDBReportsOn"), 0);
    EXPECT_EQ(Setting("RangeReportOn"), 0);
}

TEST_F(ReportSelectionPageTest, ClicksCheckDownwardAndUncheckUpward)
{
    ReportSelectionTree t = Tree();
    // Checking the group reaches Penalty but passes over Range and Trancol, which have to be
    // clicked themselves.
    t.Click(At(t, {"Current Plant", "HTM"}), true);
    EXPECT_TRUE(Checked(t, {"Current Plant", "HTM", "Full Solution", "Penalty"}));
    EXPECT_FALSE(Checked(t, {"Current Plant", "HTM", "Range"}));
    EXPECT_FALSE(Checked(t, {"Current Plant", "HTM", "Trancol"}));
    t.Click(At(t, {"Current Plant", "HTM", "Range"}), true);
    // Called for its effect on the settings; the returned XML is not needed here.
    t.Apply();
    EXPECT_EQ(Setting("RangeReportOn"), 1);

    // Unchecking has no such exception: Range goes off too, and with no group left checked the
    // plant follows.
    t.Click(At(t, {"Current Plant", "HTM"}), false);
    EXPECT_FALSE(Checked(t, {"Current Plant", "HTM", "Range"}));
    EXPECT_FALSE(Checked(t, {"Current Plant"}));
    // The last checked section takes its report, group and plant with it.
    t.Click(At(t, {"Current Plant", "HTM", "Full Solution", "Blending"}), true);
    // Checking one section also checks what lies above it, up to the plant.
    EXPECT_TRUE(Checked(t, {"Current Plant"}));
    t.Click(At(t, {"Current Plant", "HTM", "Full Solution", "Blending"}), false);
    EXPECT_FALSE(Checked(t, {"Current Plant", "HTM", "Full Solution"}));
    EXPECT_FALSE(Checked(t, {"Current Plant"}));
}

TEST_F(ReportSelectionPageTest, ListingSectionsAreMirroredAndStoredInSettings)
{
    // Set before the tree is built, so the 1 read after Apply must come from the click.
    m_settings.m_list.FindByName("BlendsSectionOn")->SetValueText("0");
    ReportSelectionTree t = Tree(true, true);
    EXPECT_TRUE(At(t, {"Current Plant", "HTM", "Down the Page"}) >= 0) << "periodic label";
    t.Click(At(t, {"Current Plant", "LST", "Down the Page", "Blending"}), true);
    // The two LST reports share the BlendsSectionOn setting, so their Blending checks have to
    // agree.
    EXPECT_TRUE(Checked(t, {"Current Plant", "LST", "Across the Page", "Blending"}));
    EXPECT_FALSE(Checked(t, {"Current Plant", "LST", "Down the Page"})) << "reports keep their checks";
    t.Apply();
    EXPECT_EQ(Setting("BlendsSectionOn"), 1);
    EXPECT_EQ(Setting("DownReportOn"), 0);
}

TEST_F(ReportSelectionPageTest, OnlyLeafRowsMoveAndTheyMoveWhole)
{
    ReportSelectionTree t = Tree();
    const int full = At(t, {"Current Plant", "HTM", "Full Solution"});
    const int penalty = At(t, {"Current Plant", "HTM", "Full Solution", "Penalty"});
    EXPECT_FALSE(t.CanMove(full, true)) << "a report with sections";
    EXPECT_FALSE(t.CanMove(penalty, true)) << "the last section";
    // Range has a single section and moves like a leaf row, unlike Full Solution with its two.
    const int range = At(t, {"Current Plant", "HTM", "Range"});
    ASSERT_TRUE(t.CanMove(range, true));
    // Move returns the item's new index. The old one must not be used afterwards, since Trancol
    // has changed places with Range.
    const int moved = t.Move(range, true);
    EXPECT_EQ(moved, At(t, {"Current Plant", "HTM", "Range"}));
    const std::string xml = t.Apply()[0];
    EXPECT_LT(xml.find("TrancolReport"), xml.find("RangeReport"));
    EXPECT_NE(xml.find("<QuorReporting.RangeReport ReportOn=\"0\"><Range "), std::string::npos)
        << "the single section moves with its report";
}

TEST_F(ReportSelectionPageTest, DefaultsCheckTheDefaultReportsOnly)
{
    ReportSelectionTree t = Tree(false, true);
    // Checked first, so that Defaults has something to clear.
    t.Click(At(t, {"Current Plant", "HTM", "Range"}), true);
    t.Defaults();
    EXPECT_TRUE(Checked(t, {"Current Plant", "HTM", "L.P. Primal/Dual"}));
    EXPECT_TRUE(Checked(t, {"Current Plant", "HTM", "Full Solution", "Penalty"}));
    EXPECT_FALSE(Checked(t, {"Current Plant", "HTM", "Range"}));
    EXPECT_TRUE(Checked(t, {"Current Plant", "XLS", "Primal/Dual"}));
    EXPECT_FALSE(Checked(t, {"Current Plant", "LST", "Full Solution"}));
    // A listing section can be on while its report is off, because LST checks do not pass upward.
    EXPECT_TRUE(Checked(t, {"Current Plant", "LST", "Full Solution", "Blending"}));
}
