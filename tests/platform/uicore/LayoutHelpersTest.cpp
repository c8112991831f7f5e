// Window placement text, the status-bar path fit, field tables and display lists.
#include "platform/uicore/DisplayList.h"
#include "platform/uicore/PathFit.h"
#include "platform/uicore/PropertyFields.h"
#include "platform/uicore/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, RoundTripAndDamagedTexts)
{
    WindowPlacement p;
    p.flags = 2;
    p.showCommand = 3;
    // The minimized and maximized positions may be negative; the rule that right and bottom lie
    // beyond left and top concerns the normal rectangle only.
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = 10;
    p.top = 20;
    p.right = 810;
    p.bottom = 620;
    const CString text = FormatWindowPlacement(p);
    EXPECT_EQ(text, "2,3,-1,-1,-1,-1,10,20,810,620");
    WindowPlacement back;
    ASSERT_TRUE(ParseWindowPlacement(text, back));
    EXPECT_EQ(back, p);
    EXPECT_TRUE(ParseWindowPlacement(" 0, 1, 0,0 ,0,0,0,0,5,5 ", back));

    // In order: empty text, three numbers, eleven numbers, a letter, right 50 before left 100,
    // bottom equal to top, text after the last number, and a number too large for 32 bits.
    for (const char* bad :
         {"", "1,2,3", "0,1,0,0,0,0,0,0,100,100,7", "0,1,0,0,0,0,x,0,100,100", "0,1,0,0,0,0,100,0,50,100",
          "0,1,0,0,0,0,0,0,100,0", "0,1,0,0,0,0,0,0,100,100junk", "0,1,0,0,0,0,0,0,99999999999,100"})
        EXPECT_FALSE(ParseWindowPlacement(bad, back)) << bad;
}

TEST(WindowPlacement, ShowCommand)
{
    // A window stored as minimized does not come back minimized: it opens maximized if the restore
    // flag is set, else normal. A stored maximized state beats a normal request, but a request to
    // start minimized beats the stored state.
    struct Case
    {
        int stored;
        UINT flags;
        int requested;
        int expected;
    } cases[] = {
        {kShowMinimized, kPlacementRestoreToMaximized, kShowNormal, kShowMaximized},
        {kShowMinimized, 0, kShowNormal, kShowNormal},
        {kShowMaximized, 0, kShowNormal, kShowMaximized},
        {kShowMaximized, 0, kShowMinimized, kShowMinimized},
    };
    for (const Case& c : cases)
    {
        WindowPlacement p;
        p.showCommand = c.stored;
        p.flags = c.flags;
        EXPECT_EQ(PlacementShowCommand(p, c.requested), c.expected);
    }
}

TEST(PathFit, DropsLeadingComponentsUntilItFits)
{
    const CFixedTextMetrics metrics(1); // one pixel per character
    const FontSpec font;
    EXPECT_EQ(FitPathToWidth("/home/planner/Models/Site", 100, metrics, font), "/home/planner/Models/Site");
    // "Models/Site" has 11 characters and just fits; one more component, "planner/Models/Site",
    // would need 19.
    EXPECT_EQ(FitPathToWidth("/home/planner/Models/Site", 11, metrics, font), "Models/Site");
    EXPECT_EQ(FitPathToWidth("D:\\Planning\\Models\\Site", 12, metrics, font), "Models\\Site");
    // The last component is never cut, even though its 4 pixels exceed the 2 available.
    EXPECT_EQ(FitPathToWidth("/home/planner/Models/Site", 2, metrics, font), "Site");
    EXPECT_EQ(FitPathToWidth("", 2, metrics, font), "");
}

TEST(PropertyFields, CopyInValidateAndWriteBackKeepUntouchedValues)
{
    FieldTable fields = {
        {1001, "Tolerance", FieldKind::Double, "%g", 0, 1, 0, 0, 0, 0, "0.001", 501},
        {1002, "Passes", FieldKind::Integer, "%d", 1, 99, 0, 0, 0, 0, "20", 502},
        {1003, "Mode", FieldKind::ListIndex, "%d", 0, 0, 1, 3, 0, 0, "1", 503},
        {1004, "Beep", FieldKind::Check, "", 0, 0, 0, 0, 0, 0, "1", 0},
        {1005, "Title", FieldKind::Text, "", 0, 0, 0, 0, 0, 10, "", 505},
    };
    // The rule looks at the values in the controls, not the stored ones, so Passes follows the
    // Beep box while the user is still editing.
    fields[1].enabled = [](const ControlValues& c) { return c.at(1004) == "1"; };
    // Mode is stored as list index plus the offset 1, so its three entries are stored as 1 to 3.
    // The stored 7 would be index 6, outside the list, and the control shows the fallback index 0.
    PropertyValues values = {{"Tolerance", "0.000123456789"}, {"Passes", "30"}, {"Mode", "7"}, {"Beep", "1"}};
    const ControlValues shown = CopyIn(fields, values);
    // "%g" keeps six significant digits, so the control shows less than the store holds.
    EXPECT_EQ(shown.at(1001), "0.000123457");
    EXPECT_EQ(shown.at(1003), "0"); // outside the list: the fallback
    EXPECT_EQ(shown.at(1005), "");  // missing: the default
    EXPECT_TRUE(IsFieldEnabled(fields[1], shown));

    ControlValues edited = shown;
    edited[1002] = "40";
    edited[1003] = "2";
    EXPECT_TRUE(Validate(fields, edited).empty());
    // Compares edited with shown, the state right after CopyIn, and writes only controls that
    // differ. The caller must therefore keep shown unchanged; comparing with the stored values
    // would take the rounded Tolerance for an edit.
    WriteBack(fields, edited, shown, values);
    EXPECT_EQ(values["Tolerance"], "0.000123456789"); // untouched: never rounded by "%g"
    EXPECT_EQ(values["Passes"], "40");
    EXPECT_EQ(values["Mode"], "3"); // index 2 plus the offset 1
    EXPECT_EQ(values["Title"], "");

    ControlValues bad = shown;
    bad[1001] = "2";
    bad[1002] = "1.5";
    bad[1003] = "9";
    bad[1005] = "more than ten characters";
    const auto errors = Validate(fields, bad);
    // 2 is above the maximum 1, 1.5 is no integer, index 9 is outside three entries, and the title
    // has 24 characters where 10 are allowed. The errors come in table order.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0].controlId, 1001u);
    EXPECT_EQ(errors[0].messageId, 501u);
    EXPECT_EQ(errors[1].controlId, 1002u);
    EXPECT_EQ(errors[3].controlId, 1005u);
    EXPECT_EQ(Defaults(fields).at(1002), "20");
    bad[1004] = "0";
    EXPECT_FALSE(IsFieldEnabled(fields[1], bad));
}

TEST(PropertyFields, TextListShowsTheEntryTheStoredTextBeginsAndKeepsAnUnlistedText)
{
    PropertyField list;
    list.controlId = 1169;
    list.name = "Format";
    list.kind = FieldKind::TextList;
    list.choices = {"Access 2000/2003 (9.0/11.0)", "Access 2007 (12.0)", "Access 95 (7.0)", "Access 97 (8.0)"};
    list.listFallback = 3;
    const FieldTable fields = {list};
    struct Case
    {
        const char* stored;
        const char* shown;
    } cases[] = {{"access 2007", "Access 2007 (12.0)"},
                 {"Access 9", "Access 95 (7.0)"},
                 {"Paradox", "Access 97 (8.0)"},
                 {"", "Access 2000/2003 (9.0/11.0)"}};
    for (const Case& c : cases)
    {
        PropertyValues values = {{"Format", c.stored}};
        const ControlValues shown = CopyIn(fields, values);
        EXPECT_EQ(shown.at(1169), c.shown) << c.stored;
        EXPECT_TRUE(Validate(fields, shown).empty());
        WriteBack(fields, shown, shown, values);
        EXPECT_EQ(values["Format"], c.stored) << "untouched: the stored text stays";
        ControlValues chosen = shown;
        // Picks an entry that surely differs from the one shown, because choosing the same one
        // would count as untouched and write nothing.
        chosen[1169] = shown.at(1169) == list.choices[0] ? list.choices[1] : list.choices[0];
        WriteBack(fields, chosen, shown, values);
        EXPECT_EQ(values["Format"], chosen[1169]);
    }
    // An unlisted text is tolerated in the store, where CopyIn replaces it for display, but not as
    // the value of the control itself.
    EXPECT_EQ(Validate(fields, {{1169, "Paradox"}}).size(), 1u);
}

TEST(DisplayList, KeepsItemsInOrder)
{
    CDisplayList list(200, 100);
    list.Rectangle({0, 0, 200, 100}, {}, {255, 255, 255});
    list.Line({0, 50}, {200, 50}, {255, 0, 0}, 2);
    list.Text({10, 10, 90, 30}, "Case 1", FontSpec{}, {}, DL_RIGHT | DL_VCENTER);
    ASSERT_EQ(list.Items().size(), 3u);
    // std::get throws if the item is of another kind, so these two lines check the order of the
    // items as well as their contents.
    EXPECT_EQ(std::get<DlLine>(list.Items()[1]).width, 2);
    EXPECT_EQ(std::get<DlText>(list.Items()[2]).rect.Width(), 80);
}
