// The recursion settings sheet without a window: its pages' rules, the
// XDR_ twins, the checks of the Advanced and QUOR-SI pages, and the
// property tolerances merged into the SCALE records.
#include "appcore/QUOR32App.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/RecursionSheet.h"
#include "ui/wizard/CodeTextRecords.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace settingstest;

namespace
{
// Holds one model file and drives the sheet's pages without a window. Confirm copies the settings
// into page values, lets the test edit the controls through a SheetScreen, and runs the sheet's
// acceptance. When that passes, it writes the values back and copies the XDR_ twins. The model
// lives as long as the test, so several Confirm calls in one test build on what the accepted ones
// stored.
class RecursionSheetTest : public ::testing::Test
{
protected:
    // Plays the planner on the pages and confirms as the window does.
    std::vector<FieldError> Confirm(const std::function<void(SheetScreen&)>& act)
    {
        PropertySheetRun run;
        run.pages = MakeRecursionPages(MakeSettingsSheetContext(m_model, S()), m_list);
        run.values = SettingsToValues(S(), run.pages);
        run.pagesShown.assign(run.pages.size(), false);
        // Pages 0 and 4 count as shown before act runs; the others start as not shown.
        run.pagesShown[0] = run.pagesShown[4] = true;
        // Both vectors run parallel to run.pages. The edits change controls, while opened keeps
        // the field values from before them, and AcceptPropertySheet needs the two together.
        std::vector<ControlValues> controls, opened;
        for (const PropertySheetPage& page : run.pages)
        {
            controls.push_back(InitialControls(page, run.values));
            opened.push_back(CopyIn(page.fields, run.values));
        }
        SheetScreen screen{run, controls, 0};
        act(screen);
        int page = -1;
        FieldError error;
        // Returning here, before ValuesToSettings, leaves the settings as they were. Callers tell
        // refused from accepted by whether the vector is empty.
        if (!AcceptPropertySheet(run, controls, opened, page, error))
            return {error};
        // The values go in first because CopyXdrTwins works on the stored settings. In the other
        // order the twins would get the numbers from before the edit.
        ValuesToSettings(run.values, S());
        CopyXdrTwins(S());
        return {};
    }
    CModelSettingValues& S() { return m_model.m_settings; }
    // A setting's stored text, by name.
    CString Text(const char* name) { return S().m_list.FindByName(name)->GetValueText(); }

    // Declared first, so it is constructed before the model and the list and destroyed after them.
    testsupport::AppStateGuard m_guard;
    CQuorModelFile m_model;
    // Handed to MakeRecursionPages; the two tolerance tests below load lists of their own.
    std::shared_ptr<CPropertyToleranceList> m_list = std::make_shared<CPropertyToleranceList>();
};
} // namespace

TEST_F(RecursionSheetTest, TwinsTakeTheValueOfTheirXdrSetting)
{
    // Starts at 0.2, so the 1e30 found later must come from the emptied box.
    S().m_list.FindByName("XDR_InitialPeriod2PeriodErrorDistributionFactor")->SetValueText("0.2");
    EXPECT_TRUE(Confirm(
                    [](SheetScreen& s)
                    {
                        // A control id means something only together with its page: 16140 is a
                        // penalty here, but the MAXSTEP list on the General page.
                        s.Set("Penalties", 16140, "150");
                        s.Set("Advanced", 16141, ""); // P2P unset
                        s.Set("QUOR-SI", 16148, "");  // MINSIPASS unset
                        s.Set("QUOR-SI", 16149, "4");
                    })
                    .empty());
    EXPECT_EQ(Text("XDR_PeriodSpanningBlendRecipePenalty").str(), "150");
    // One edit reaches three settings: the XDR_ one above and its two twins, all at 150.
    EXPECT_EQ(S().m_XPENALTY.GetValue(), 150);
    EXPECT_EQ(S().m_QLAV_PeriodSpanningBlendRecipePenalty.GetValue(), 150);
    // An emptied box is stored as a number that stands for unset: 1e30 for the factor, -1000000
    // for the pass minimum. The twins receive the same number.
    EXPECT_EQ(S().m_P2P.GetValue(), 1e30);
    EXPECT_EQ(S().m_QLAV_InitialPeriod2PeriodErrorDistributionFactor.GetValue(), 1e30);
    EXPECT_EQ(Text("XDR_MINSIPASS").str(), "-1000000");
    EXPECT_EQ(std::atof(Text("XDR_InitialPeriod2PeriodErrorDistributionFactor")), 1e30);
    EXPECT_EQ(S().m_MINSIPASS.GetValue(), -1000000);
    EXPECT_EQ(S().m_MAXSIPASS.GetValue(), 4);
}

TEST_F(RecursionSheetTest, PagesRefuseWhatTheirChecksRefuse)
{
    // The edits are applied in order on one page. Each case needs at least one, because the
    // failure message reads edits[0].
    struct Case
    {
        const char* page;
        std::vector<std::pair<UINT, const char*>> edits;
        UINT refusedBy; // 0: accepted; 1: the framework's check
    };
    // The cases sit on both sides of each rule. On Advanced 1 passes and 1.5 fails, so the upper
    // end belongs to the range. On QUOR-SI 5 with 5 fails and 4 with 5 passes, so 16150 must lie
    // strictly below 16151; an emptied 16151 sets no limit.
    const Case cases[] = {
        {"Advanced", {{16133, "1.5"}}, 580},
        {"Advanced", {{16134, "-0.1"}}, 580},
        {"Advanced", {{16133, "1"}}, 0},
        {"QUOR-SI", {{16150, "5"}, {16151, "5"}}, 748},
        {"QUOR-SI", {{16150, "5"}, {16151, ""}}, 0},
        {"QUOR-SI", {{16150, "4"}, {16151, "5"}}, 0},
        {"Penalties", {{1299, "x"}}, 1},
        // The settings' own check: the pass limit and the damping factor at
        // their ends and beyond.
        {"General", {{16144, "1000000"}}, 0},
        {"General", {{16144, "2147483647"}}, 1},
        {"General", {{16144, "0"}}, 1},
        {"Tolerances", {{16135, "1"}}, 0},
        {"Tolerances", {{16135, "10"}}, 1},
    };
    // Accepted edits stay in m_model for the cases after them. A case should therefore set every
    // field its outcome depends on, as the QUOR-SI ones do.
    for (const Case& c : cases)
    {
        RecordingPresenter boxes;
        const std::vector<FieldError> errors = Confirm(
            [&c](SheetScreen& s)
            {
                for (const auto& [id, text] : c.edits)
                    s.Set(c.page, id, text);
            });
        if (c.refusedBy == 0)
            EXPECT_TRUE(errors.empty()) << c.page << " " << c.edits[0].second;
        else
        {
            ASSERT_EQ(errors.size(), 1u) << c.page;
            // The value 1 is a marker and no message id, so only larger values are compared.
            if (c.refusedBy > 1)
            {
                EXPECT_EQ(errors[0].messageId, c.refusedBy);
            }
        }
    }
    // A new presenter, so the single text expected below belongs to this Confirm alone.
    RecordingPresenter boxes;
    Confirm([](SheetScreen& s) { s.Set("Advanced", 16133, "1.5"); });
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].str(), "P2 value 1.5 is out of the allowed range 0 to 1.");
}

TEST_F(RecursionSheetTest, ListsAndTheirRules)
{
    S().m_MODE.SetValue(3);     // no entry: no selection, kept
    S().m_P4Option.SetValue(0); // the MIP page's disabled P4 keeps the model's value
    S().m_P4.SetValue(10);
    S().m_MANUAL.SetValue(-1);
    // Starts as true, so the check after Confirm also fails if the lambda never ran.
    bool maxstepdEnabled = true;
    EXPECT_TRUE(Confirm(
                    [&](SheetScreen& s)
                    {
                        // A list control holds the index of its entry, not the setting's value.
                        // MODE 3 matches no entry and shows -1, while MANUAL -1 has an entry and
                        // shows index 2. Both settings must come back unchanged.
                        EXPECT_EQ(s.Show("General").at(16138).str(), "-1");
                        EXPECT_EQ(s.Show("General").at(16139).str(), "2");
                        // Found by position: a field put before MAXSTEPD on the General page
                        // shifts this index and the one at the end of the test.
                        const PropertyField& maxstepd = s.run.pages[0].fields[8];
                        maxstepdEnabled = IsFieldEnabled(maxstepd, s.Show("General"));
                        s.Set("General", 16140, "2");
                        EXPECT_TRUE(IsFieldEnabled(maxstepd, s.Show("General")));
                    })
                    .empty());
    EXPECT_FALSE(maxstepdEnabled) << "MAXSTEP off disables MAXSTEPD";
    EXPECT_EQ(S().m_MODE.GetValue(), 3);
    EXPECT_EQ(S().m_MANUAL.GetValue(), -1);
    EXPECT_EQ(S().m_MAXSTEP.GetValue(), 2.0);
    EXPECT_EQ(S().m_P4.GetValue(), 10.0);

    // Defaults of the General page: entry 0 of each list, the pass limits 10.
    PropertySheetPage general = MakeRecursionPages(MakeSettingsSheetContext(m_model, S()), m_list)[0];
    // By now the settings hold MAXSTEP 2 and a MODE without an entry, so the zeros below come from
    // the defaults and not from stored values.
    const ControlValues defaults = DefaultControls(general, InitialControls(general, SettingsToValues(S(), {general})));
    EXPECT_EQ(defaults.at(16138).str(), "0");
    EXPECT_EQ(defaults.at(16139).str(), "0");
    EXPECT_EQ(defaults.at(16140).str(), "0");
    EXPECT_EQ(defaults.at(16144).str(), "10");
    EXPECT_EQ(defaults.at(16137).str(), "1");
    EXPECT_FALSE(IsFieldEnabled(general.fields[8], defaults));
}

namespace
{
// Appends one row for each tuple. A negative atol leaves that column unassigned, and hasRtol gives
// an RTOL of 0.5, so {"VIS", -1, false} makes a row with no tolerance at all.
void ScaleRows(CScaleArray& list, std::initializer_list<std::tuple<const char*, double, bool>> rows)
{
    for (const auto& [code, atol, hasRtol] : rows)
    {
        auto* r = new CScale();
        r->m_code.Assign(code);
        if (atol >= 0)
            r->Value(CScale::ColAtol).Assign(atol);
        if (hasRtol)
            r->Value(CScale::ColRtol).Assign(0.5);
        // Assign does not mark a value as changed, so IsChanged after a merge tells what the merge
        // itself wrote.
        r->Value(CScale::ColScale).Assign(2);
        list.Add(r);
    }
}

// Types a cell as the grid's editor does.
void Type(CWizGrid& grid, int row, int column, const char* text)
{
    grid.OnLButtonDblClk(row, column);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(grid.IsEditorActive());
    grid.SetEditorText(text);
    grid.OnEditorMessage(WIZ_EDIT_COMMIT);
}
} // namespace

TEST_F(RecursionSheetTest, PropertyTolerancesMergeIntoTheScaleRecords)
{
    CScaleArray rows;
    ScaleRows(rows, {{"SUL", 0.1, false}, {"API", 0.2, true}, {"VIS", -1, false}});
    CPropertyToleranceList list;
    list.Load(rows, false);
    // VIS has no tolerance and gets no record, but its row stays in the array.
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_EQ(list.grid.GetCellText(0, 0).str(), "API") << "sorted by code";
    EXPECT_EQ(list.grid.GetCellText(1, 1).str(), "0.100000");
    EXPECT_TRUE(list.grid.IsCellReadOnly(2, 1)) << "rows after the last record";

    // Add places the new code in the third row with empty, editable cells.
    list.Add("RON");
    EXPECT_EQ(list.grid.GetCurrentRow(), 2);
    EXPECT_FALSE(list.grid.IsCellReadOnly(2, 1));
    Type(list.grid, 2, 1, "0.01");
    list.grid.SelectCell(0, 0);
    EXPECT_TRUE(list.RemoveSelected()); // API
    list.grid.SelectCell(5, 0);
    {
        RecordingPresenter beeps;
        EXPECT_FALSE(list.RemoveSelected()) << "no record on that row";
    }
    // Commits first, so that RON's typed 0.01 is in the records when MergeInto reads them.
    list.CommitGridEdits();
    list.MergeInto(rows);

    // Three rows plus RON. API's removal clears its two tolerances and keeps the row, since the
    // row carries other values too. The array keeps its own order and RON goes to the end.
    ASSERT_EQ(rows.GetSize(), 4);
    const CScale& api = *rows.GetAt(1);
    EXPECT_TRUE(api.Value(CScale::ColAtol).IsNull());
    EXPECT_TRUE(api.Value(CScale::ColAtol).IsChanged());
    EXPECT_TRUE(api.Value(CScale::ColRtol).IsNull());
    EXPECT_FALSE(api.Value(CScale::ColScale).IsChanged()) << "other values untouched";
    const CScale& ron = *rows.GetAt(3);
    EXPECT_EQ(ron.m_code.GetText().str(), "RON");
    EXPECT_EQ(ron.Value(CScale::ColAtol).GetValue(), 0.01);
    EXPECT_TRUE(ron.Value(CScale::ColAtol).IsChanged());
    EXPECT_TRUE(ron.Value(CScale::ColRtol).IsNull());
    EXPECT_FALSE(rows.GetAt(0)->Value(CScale::ColAtol).IsChanged()) << "SUL untouched";

    // Removed and added again without typing: both stay without a value.
    CScaleArray again;
    ScaleRows(again, {{"API", 0.2, true}});
    CPropertyToleranceList relist;
    relist.Load(again, false);
    // Works without SelectCell because Load leaves the first row current.
    EXPECT_TRUE(relist.RemoveSelected());
    relist.Add("API");
    relist.MergeInto(again);
    EXPECT_TRUE(again.GetAt(0)->Value(CScale::ColAtol).IsNull());
    EXPECT_TRUE(again.GetAt(0)->Value(CScale::ColRtol).IsNull());
}

TEST_F(RecursionSheetTest, TheGridScrollsOverTheRecordsAndKeepsFormulas)
{
    CScaleArray rows;
    // Makes A to J with ATOL 0.0 to 0.9. A's zero is a value and not a null, so A gets a record as
    // well.
    for (int i = 0; i < 10; ++i)
    {
        auto* r = new CScale();
        r->m_code.Assign(CString(static_cast<char>('A' + i)));
        r->Value(CScale::ColAtol).Assign(0.1 * i);
        r->Value(CScale::ColAtol).SetFromFormula(i == 0);
        rows.Add(r);
    }
    CPropertyToleranceList list;
    list.Load(rows, false);
    EXPECT_TRUE(list.grid.IsCellReadOnly(0, 1)) << "a formula's value";
    EXPECT_FALSE(list.grid.IsCellReadOnly(1, 1));
    // Six rows are visible, so with 10 records the last possible first row is 10 - 6 = 4.
    EXPECT_EQ(list.ScrollMaximum(), 4);
    EXPECT_TRUE(list.Scroll(ToleranceScroll::Thumb, 99));
    EXPECT_EQ(list.FirstVisible(), 4) << "the thumb stops at records - 6";
    // Scroll returns whether the position changed, and the list is already at the bottom.
    EXPECT_FALSE(list.Scroll(ToleranceScroll::Bottom));
    // Grid rows count from the first visible record: row 5 with FirstVisible 4 is record 9.
    Type(list.grid, 5, 2, "0.5"); // J's RTOL
    EXPECT_TRUE(list.Scroll(ToleranceScroll::PageUp));
    EXPECT_EQ(list.FirstVisible(), 0);
    EXPECT_EQ(list.records[9].rtol.GetValue(), 0.5) << "scrolling keeps what was typed";

    // With 10 records Add makes 11, the new one in the last row, selected.
    list.Add("Z");
    // 11 - 6 = 5, which puts record 10 in grid row 5.
    EXPECT_EQ(list.FirstVisible(), 5);
    EXPECT_EQ(list.grid.GetCurrentRow(), 5);
    EXPECT_EQ(list.grid.GetCellText(5, 0).str(), "Z");

    CPropertyToleranceList overwrite;
    overwrite.Load(rows, true);
    EXPECT_FALSE(overwrite.grid.IsCellReadOnly(0, 1)) << "OverwriteFormulas on";
    CPropertyToleranceList few;
    CScaleArray one;
    ScaleRows(one, {{"A", 1, false}});
    few.Load(one, false);
    EXPECT_FALSE(few.Scroll(ToleranceScroll::LineDown)) << "six or fewer records do not scroll";
}
