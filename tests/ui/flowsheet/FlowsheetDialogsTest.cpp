// The rules of the flowsheet dialogs and the setup sheet, without widgets:
// lists, choices, wildcards, what OK writes, the checks that keep a dialog
// open, the texts of the information dialogs and the page fitting.
#include "tests/ui/flowsheet/FlowsheetTestSupport.h"

#include "resources/CommandIds.h"
#include "tests/support/TestData.h"
#include "ui/flowsheet/FlowsheetDialogModels.h"
#include "ui/flowsheet/FlowsheetSettings.h"
#include "ui/flowsheet/FlowsheetSetupSheet.h"
#include "ui/flowsheet/NodeViewModel.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

namespace
{

// Opens a copy of the refinery flow file for each test. The document keeps two sets of arrays:
// m_arrAllNodes and m_arrAllPaths hold the single objects, m_arrNodes and m_arrPaths what is
// displayed, where a group stands for its members. An index is valid only in its own set.
class FlowsheetDialogsTest : public FlowsheetTest
{
protected:
    void SetUp() override
    {
        FlowsheetTest::SetUp();
        const std::filesystem::path to = m_folder / "Result.flo";
        std::filesystem::copy_file(testsupport::TestDataFile("flowsheet/refinery.flo"), to);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on a
        // document that did not open.
        ASSERT_TRUE(m_doc.OnOpenDocument(CString(to.c_str())));
    }
    // FindNodeByTag gives a position in m_arrAllNodes, used here unchecked, so the tag must be one
    // that the flow file has. Path below has the same precondition.
    CNodeObject& Node(const char* tag) { return *m_doc.m_arrAllNodes[m_doc.FindNodeByTag(tag)]; }
    CPathObject& Path(const char* tag) { return *m_doc.m_arrAllPaths[m_doc.FindPathByTag(tag)]; }
    CQuorflowDoc m_doc;
};

std::vector<CString> Tags(const std::vector<FlowsheetListRow>& rows)
{
    // Keeps the order of the rows, so comparisons also check sorting.
    std::vector<CString> tags;
    for (const FlowsheetListRow& row : rows)
        tags.push_back(row.tag);
    return tags;
}

// Objects that stand alone, for list rules that need no document.
struct LooseNodes
{
    explicit LooseNodes(std::vector<const char*> tags)
    {
        for (const char* tag : tags)
        {
            // The size is read before the new object is added, so each id equals the position in
            // the array. Tags are passed padded with blanks to 8 characters, the form that the
            // trimmed lookups must cope with.
            nodes.push_back(std::make_unique<CInputOutputSMObject>(static_cast<int>(nodes.size()), tag, "desc", 0,
                                                                   FALSE, FALSE, -1, -1, -1));
            nodes.back()->m_bDisplayed = TRUE;
        }
    }
    // The list refers to the same objects, so what a rule changes through it is seen in nodes.
    FlowsheetObjectList List() const { return ObjectsOf(nodes); }
    CNodeObjectArray nodes;
};

} // namespace

TEST(FlowsheetDialogRules, WildcardsMatchWholeTags)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"SCDU", "SCDU", true}, {"SCDU", "SCD", false},  {"SCDU", "S*", true},   {"SCDU", "*U", true},
        {"SCDU", "S??U", true}, {"SCDU", "S?U", false},  {"", "?", false},       {"", "", true},
        {"SCDU", "", false},    {"scdu", "SCDU", false}, {"BLN1", "*L*1", true}, {"", "*", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(MatchTagWildcard(c.text, c.pattern), c.match);
    }
}

TEST(FlowsheetDialogRules, GotoListsShownObjectsByTagAndChoosesTheFirstOfATag)
{
    LooseNodes loose({"ZETA    ", "ALFA    ", "HIDE    ", "OUT     ", "ALFA    "});
    // HIDE is hidden and OUT is not displayed; either is enough to keep an object off the list.
    // Positions 0, 1 and 4 remain.
    loose.nodes[2]->SetHidden(TRUE);
    loose.nodes[3]->m_bDisplayed = FALSE;
    const std::vector<FlowsheetListRow> rows = ListShownObjects(loose.List());
    EXPECT_EQ(Tags(rows), (std::vector<CString>{"ALFA", "ALFA", "ZETA"}));
    EXPECT_EQ(rows[0].index, 1) << "rows of one tag keep the list's order";
    EXPECT_EQ(FindObjectByTrimmedTag(loose.List(), "ALFA"), 1);
    EXPECT_EQ(FindObjectByTrimmedTag(loose.List(), "HIDE"), 2) << "hidden objects are searched too";
    EXPECT_EQ(FindObjectByTrimmedTag(loose.List(), ""), -1) << "no selection: Not Found";
    // The result is a row of the sorted list, not an object's position: ZETA is object 0 but row
    // 2.
    EXPECT_EQ(FindWildcardRow(rows, "Z*"), 2) << "the first match in the sorted list";
    EXPECT_EQ(FindWildcardRow(rows, "X*"), -1);

    // With these three hidden as well no object qualifies, and the list is empty rather than an
    // error.
    loose.nodes[0]->SetHidden(TRUE);
    loose.nodes[1]->SetHidden(TRUE);
    loose.nodes[4]->SetHidden(TRUE);
    EXPECT_TRUE(ListShownObjects(loose.List()).empty());
}

// Each refused case breaks one limit: fewer than two members, a code of 0 or 9 characters, a
// description of 21. The last case sits exactly on the limits, 2, 8 and 20, and gets the empty
// text that means accepted. The nodes flag only changes the wording.
TEST(FlowsheetDialogRules, GroupEditorChecksAndWrites)
{
    struct Case
    {
        int members;
        const char* code;
        const char* description;
        bool nodes;
        const char* message;
    } cases[] = {
        {1, "GRP", "", true, "Group must have at least two nodes."},
        {1, "GRP", "", false, "Group must have at least two streams."},
        {2, "", "", true, "Node Code must be 1 to 8 characters long."},
        {2, "ABCDEFGHI", "", false, "Stream Code must be 1 to 8 characters long."},
        {2, "ABCDEFGH", "123456789012345678901", true, "Description must be 20 characters or less."},
        {2, "ABCDEFGH", "12345678901234567890", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CheckGroupEdit(c.members, c.code, c.description, c.nodes), c.message);
    }

    LooseNodes loose({"BUY     ", "SELL    ", "U1      ", "U2      ", "U3      "});
    // With no group in the list the first number is 0, so 0 is a real group and cannot serve as a
    // mark for "none".
    EXPECT_EQ(NewGroupId(loose.List()), 0);
    // Members are handed over as the list lines the dialog shows, so the rule has to find the
    // objects again from those lines; U1 and U3 join and U2 stays free.
    ApplyGroupEdit(loose.List(), 0, false, "G", "Two units",
                   {FlowsheetListLine(*loose.nodes[2]), FlowsheetListLine(*loose.nodes[4])});
    EXPECT_TRUE(loose.nodes[2]->m_bInGroup);
    EXPECT_EQ(loose.nodes[4]->GetGroupTag(), "G       ") << "the code is padded to 8";
    EXPECT_EQ(loose.nodes[4]->GetGroupDescription(), "Two units");
    EXPECT_FALSE(loose.nodes[3]->m_bInGroup);

    // The editor of that group: the first two nodes never appear; members
    // of the group on the right, free nodes of the type on the left.
    loose.nodes[0]->JoinGroup(0);
    const GroupEditorLists lists = FillGroupEditor(loose.List(), 0, -1, true);
    // BUY has joined group 0 as well, yet only U1 and U3 are counted. SELL is free but is not
    // offered either, which leaves U2 alone on the left.
    EXPECT_EQ(lists.members.size(), 2u);
    ASSERT_EQ(lists.available.size(), 1u);
    EXPECT_EQ(FlowsheetLineCode(lists.available[0]), "U2");
    EXPECT_TRUE(FillGroupEditor(loose.List(), 1, FS_BLENDER, true).available.empty())
        << "a blending group offers only blenders";
}

TEST_F(FlowsheetDialogsTest, GroupingDeletesOnOkAndNumbersNewGroupsFromZero)
{
    // Without a layout file the blenders form group "BLND".
    const FlowsheetObjectList displayed = ObjectsOf(m_doc.m_arrNodes), all = ObjectsOf(m_doc.m_arrAllNodes);
    const std::vector<CString> groups = GroupLines(displayed);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(FlowsheetLineCode(groups[0]), "BLND");
    // The displayed list holds the group as one object, so its members have to be looked up among
    // all nodes; that is why both lists are passed.
    EXPECT_EQ(GroupMemberLines(displayed, all, "BLND").size(), 2u);
    // A new number must differ from those in use, or the new group would merge with this one.
    EXPECT_NE(NewGroupId(displayed), Node("BLN1").m_nGroupId);

    // The last argument names the groups that remain. Handing back the full list changes nothing,
    // while the empty list below deletes every group.
    EXPECT_FALSE(ApplyGroupDeletions(displayed, all, groups)) << "nothing deleted: action 0";
    EXPECT_TRUE(ApplyGroupDeletions(displayed, all, {}));
    EXPECT_FALSE(Node("BLN1").m_bInGroup);
    // The deletion changes the single nodes at once, but the displayed array follows only with a
    // rebuild. The list taken earlier describes the old display, so a new one is made for the
    // check.
    m_doc.RebuildFlowsheet();
    EXPECT_TRUE(GroupLines(ObjectsOf(m_doc.m_arrNodes)).empty());

    // All streams join one group, so after the rebuild a single path is displayed in their place.
    GroupAllStreams(ObjectsOf(m_doc.m_arrAllPaths));
    m_doc.RebuildFlowsheet();
    ASSERT_EQ(m_doc.m_arrPaths.size(), 1u);
    EXPECT_EQ(m_doc.m_arrPaths[0]->GetTag(), "ALL     ");
    EXPECT_EQ(m_doc.m_arrPaths[0]->GetDescription(), "ALL STREAMS GROUPED");
}

TEST(FlowsheetDialogRules, VisibilitySetsTheFirstObjectOfEachTag)
{
    LooseNodes loose({"AAA     ", "BBB     ", "AAA     "});
    loose.nodes[2]->SetHidden(TRUE);
    // A tag used twice can stand on both sides: the first AAA is visible and the third object,
    // also AAA, is hidden.
    const VisibilityRows rows = ListVisibility(loose.List());
    EXPECT_EQ(Tags(rows.visible), (std::vector<CString>{"AAA", "BBB"}));
    EXPECT_EQ(Tags(rows.hidden), (std::vector<CString>{"AAA"}));
    // Tags are resolved to the first object that has them, so naming AAA twice hides object 0
    // twice. Object 2 is hidden only because it was so from the start.
    ApplyVisibility(loose.List(), {"BBB"}, {"AAA", "AAA"});
    EXPECT_TRUE(loose.nodes[0]->IsHidden());
    EXPECT_FALSE(loose.nodes[1]->IsHidden());
    EXPECT_TRUE(loose.nodes[2]->IsHidden()) << "the second AAA is never touched";
}

TEST_F(FlowsheetDialogsTest, StreamInformationTexts)
{
    CPathObject& lsr = Path("LSR");
    CNodeObject& scdu = Node("SCDU");
    // Three made-up properties, out of order and on both sides of the format limit: 9999.0 is
    // still written plainly, 9999.5 already with an exponent. For -12000 the size counts, not the
    // sign. Only API has the first flag set, and it alone gets the star.
    lsr.m_aProperties.clear();
    lsr.m_aProperties.emplace_back("SUL", 9999.0f, FALSE, FALSE);
    lsr.m_aProperties.emplace_back("RON", 9999.5f, FALSE, FALSE);
    lsr.m_aProperties.emplace_back("API", -12000.0f, TRUE, FALSE);
    StreamInfoText info = BuildStreamInfo(lsr, scdu, 1, *m_doc.Options(), ',');
    EXPECT_EQ(info.title, "LSR  " + lsr.GetDescription()) << "the tag trimmed, two blanks";
    EXPECT_EQ(info.groupBox, "Converged Properties");
    ASSERT_EQ(info.properties.size(), 3u);
    EXPECT_EQ(info.properties[0], "API   -1,2000e+04 *") << "sorted by code, comma for the point, e above 9999";
    EXPECT_EQ(info.properties[1], "RON    9,9995e+03");
    EXPECT_EQ(info.properties[2], "SUL     9999,0000");
    EXPECT_EQ(info.footnote, "* Recursed Property");
    // The file's rates are weights here: the volume rate over the factor.
    char rateText[64] = {};
    std::snprintf(rateText, sizeof rateText, "Rate:%10.0f BBLS", scdu.GetPathRate(1, lsr.GetId()) / 0.74);
    // The expected text is built from the node's own rate, so it follows the flow file. Blanks at
    // the end of the line are not compared.
    EXPECT_EQ(TrimmedRight(info.rateLine), rateText);

    const CString printed = StreamInfoPrintText(scdu, lsr, info);
    // The underline is as long as the heading, 20 characters.
    EXPECT_NE(printed.Find("Converged Properties\n--------------------\n"), -1) << printed.str();

    lsr.m_aProperties.clear();
    info = BuildStreamInfo(lsr, scdu, 1, *m_doc.Options(), '.');
    // A stream without properties still gives one line, so the list is never blank, and without a
    // starred row there is no footnote.
    EXPECT_EQ(info.properties, (std::vector<CString>{"No Properties"}));
    EXPECT_TRUE(info.footnote.IsEmpty());
}

TEST_F(FlowsheetDialogsTest, OperatingConditionsOfANodeAndOfAGroup)
{
    // FindNodeByTag answers for all nodes and FindNodeById turns that into a position in
    // m_arrNodes, which the functions below expect. Passing the first index on directly would name
    // another node or none.
    const int scdu = m_doc.FindNodeById(m_doc.FindNodeByTag("SCDU"));
    EXPECT_TRUE(HasOperatingConditions(m_doc, scdu));
    const std::vector<CString> lines = OperatingConditionLines(m_doc, scdu);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].Find("Capacity used"), -1);
    // The title takes the tag as stored, padded to 8 characters, so the blanks at the end belong
    // to the expected text.
    EXPECT_EQ(OperatingConditionsTitle(*m_doc.m_arrNodes[scdu]), "Operating Conditions for SCDU    ");

    // BLN1 belongs to the group "BLND", so this is the position of the displayed group and not of
    // the blender itself.
    const int blenders = m_doc.FindNodeById(m_doc.FindNodeByTag("BLN1"));
    EXPECT_FALSE(HasOperatingConditions(m_doc, blenders));
    EXPECT_EQ(OperatingConditionLines(m_doc, blenders),
              (std::vector<CString>{"No operating conditions information available."}));
    const int tank = m_doc.FindNodeById(m_doc.FindNodeByTag("T1"));
    // The first 20 characters are exactly the length of the compared words; the tank's tag after
    // them is left out.
    EXPECT_EQ(OperatingConditionsTitle(*m_doc.m_arrNodes[tank]).Left(20), "Tank Information for");
    EXPECT_GT(OperatingConditionLines(m_doc, tank).size(), 1u) << "the tank's rows";
}

TEST(FlowsheetDialogRules, ZoomAndLineThicknessChecks)
{
    EXPECT_EQ(CheckZoomText("12.5", 12), ZoomAnswer::Ok);
    // An unchanged zoom counts as a cancel, so the caller has nothing to redraw.
    EXPECT_EQ(CheckZoomText("12", 12), ZoomAnswer::Cancel);
    EXPECT_EQ(CheckZoomText("0.5", 12), ZoomAnswer::Beep);
    EXPECT_EQ(CheckZoomText("250", 12), ZoomAnswer::Ok) << "above the slider's range is accepted";

    CFlowsheetOptions options;
    // The stream's values come first, then the node's. The stream thickness "0" is refused
    // although the node's "3" is good, and the node keeps its 2: both are checked before either is
    // written.
    EXPECT_FALSE(ApplyLineThickness(options, FALSE, "0", FALSE, "3").IsEmpty());
    EXPECT_EQ(options.m_nNodeLineThickness, 2) << "a refused value writes nothing";
    EXPECT_TRUE(ApplyLineThickness(options, FALSE, "4", TRUE, "3").IsEmpty());
    EXPECT_EQ(options.m_nStreamLineThickness, 4);
    EXPECT_EQ(options.m_nNodeLineThickness, 3);
    EXPECT_TRUE(options.m_bAutoNodeLineThickness);
    EXPECT_FALSE(options.m_bAutoStreamLineThickness);
}

TEST(FlowsheetDialogRules, PageGridPictures)
{
    EXPECT_EQ(PageSetupText(2, 3), "Horiz Pages:  2  Vert Pages:  3   Total:   6");
    // A cell beyond the page counts gives kEmptyPageCell, as column 1 does with one page across.
    // For cells inside the counts the number depends on the orientation and, in the cases with
    // column 9 or row 9, on the place in the grid.
    struct Case
    {
        int column, row, across, down;
        BOOL portrait;
        UINT picture;
    } cases[] = {
        {0, 0, 1, 1, TRUE, 15171},  {1, 0, 1, 1, TRUE, kEmptyPageCell}, {0, 0, 1, 1, FALSE, 15168},
        {9, 3, 12, 5, TRUE, 15172}, {4, 9, 5, 10, FALSE, 15167},        {9, 9, 10, 10, TRUE, 15172},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        EXPECT_EQ(PageGridPicture(c.column, c.row, c.across, c.down, c.portrait), c.picture);
    }
}

TEST_F(FlowsheetDialogsTest, PrintPagesFitAndMove)
{
    EXPECT_FALSE(m_doc.ReadPrinterPage()) << "no printer installed";
    // The reader is set for the whole program, not for this document, so the test removes it again
    // at its end.
    SetFlowsheetPrinterPageReader(
        [](CPrintingOptions& p)
        {
            p.m_nPageWidth = 400;
            p.m_nPageHeight = 300;
            p.m_nMarginX = p.m_nMarginY = 10;
            return TRUE;
        });
    ASSERT_TRUE(m_doc.ReadPrinterPage());
    // A reference into the document: every page computation overwrites these values, which is why
    // the fitted ones are copied before going on.
    CPrintingOptions& p = *m_doc.PrintingOptions();
    m_doc.FitPrintScale();
    const int across = p.m_nPagesAcross, down = p.m_nPagesDown;
    const double fitted = p.m_dPrintZoom;
    // The fitted zoom is the largest that keeps the counts.
    m_doc.ComputePrintPages(fitted + 0.1);
    // A zoom only 0.1 higher must already need another count in at least one direction.
    EXPECT_TRUE(p.m_nPagesAcross != across || p.m_nPagesDown != down);
    // Puts the fitted state back, which MorePrintPages below has to start from.
    m_doc.ComputePrintPages(fitted);
    EXPECT_EQ(p.m_nPagesAcross, across);
    EXPECT_EQ(p.m_nPagesDown, down);

    MorePrintPages(m_doc);
    EXPECT_GT(p.m_nPagesAcross * p.m_nPagesDown, across * down);
    EXPECT_GT(p.m_dPrintZoom, fitted);
    LessPrintPages(m_doc);
    LessPrintPages(m_doc);
    // Written with + 1 to mean "at most". The first call takes back the step made above, and the
    // second may go lower but must not end with more pages than the fit.
    EXPECT_LT(p.m_nPagesAcross * p.m_nPagesDown, across * down + 1);
    SetFlowsheetPrinterPageReader(nullptr);
}

TEST_F(FlowsheetDialogsTest, SetupSheetInADocument)
{
    // The sheet works in stages: the pages describe the fields, CopyIn turns the stored values
    // into control texts, a page's rules act on those texts, WriteBack returns them to the values
    // and only ApplyFlowsheetSetupValues changes the document.
    std::vector<FlowsheetSetupPage> pages = FlowsheetSetupPages(&m_doc, false);
    ASSERT_EQ(pages.size(), 5u);
    PropertyValues values = FlowsheetSetupValues(&m_doc);
    ControlValues node = CopyIn(pages[SETUP_NODE_DISPLAY].fields, values);

    // Node heights must be above 1.
    node[IDC_SETUP_MIN_HEIGHT] = "1";
    std::vector<FieldError> errors = ValidateFlowsheetSetupPage(SETUP_NODE_DISPLAY, node);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].messageId, 15154u);
    // The minimum is made valid first, so the one error expected next can only come from the other
    // height.
    node[IDC_SETUP_MIN_HEIGHT] = "2";
    node[IDC_SETUP_SAME_HEIGHT] = "x";
    errors = ValidateFlowsheetSetupPage(SETUP_NODE_DISPLAY, node);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].messageId, 15155u);

    // Volume and weight rates exclude each other.
    ControlValues stream = CopyIn(pages[SETUP_STREAM_DISPLAY].fields, values);
    stream[IDC_SETUP_WEIGHT_RATES] = "1";
    stream[IDC_SETUP_VOLUME_RATES] = "1";
    // The rule changes the control texts in place. The control named as changed wins: volume rates
    // stay on and weight rates are cleared.
    OnFlowsheetSetupChange(&m_doc, SETUP_STREAM_DISPLAY, IDC_SETUP_VOLUME_RATES, stream);
    EXPECT_EQ(stream[IDC_SETUP_WEIGHT_RATES], "0");

    // Colour limits spread over a property that only one stream has: 0.66
    // gives -0.66 to 0.66; the stream is coloured by the first limit above it.
    ControlValues colours = CopyIn(pages[SETUP_STREAM_COLORS].fields, values);
    const std::vector<CString> names = StreamPropertyNames(m_doc.m_arrPaths);
    const auto spg = std::find(names.begin(), names.end(), CString("SPG"));
    // The iterator is used on the next line, so the test must stop here if no displayed stream has
    // the property.
    ASSERT_NE(spg, names.end());
    colours[IDC_SETUP_COLOR_PROPERTY] = *spg;
    OnFlowsheetSetupChange(&m_doc, SETUP_STREAM_COLORS, IDC_SETUP_COLOR_PROPERTY, colours);
    // The eight limits are controls with consecutive ids, so adding 0 to 7 to the first id reaches
    // each of them. The test compares the two ends as text with three decimals.
    EXPECT_EQ(colours[IDC_SETUP_FIRST_LIMIT], "-0.660");
    EXPECT_EQ(colours[IDC_SETUP_FIRST_LIMIT + 7], "0.660");
    EXPECT_TRUE(ValidateFlowsheetSetupPage(SETUP_STREAM_COLORS, colours).empty());
    // An empty limit and a limit out of order have different messages. The 5 is a number, but it
    // lies above the last limit of 0.660, so the row no longer rises.
    colours[IDC_SETUP_FIRST_LIMIT + 3] = "";
    EXPECT_EQ(ValidateFlowsheetSetupPage(SETUP_STREAM_COLORS, colours).at(0).messageId, 15483u);
    colours[IDC_SETUP_FIRST_LIMIT + 3] = "5";
    EXPECT_EQ(ValidateFlowsheetSetupPage(SETUP_STREAM_COLORS, colours).at(0).messageId, 15484u);
    colours[IDC_SETUP_FIRST_LIMIT + 3] = "0";
    colours[IDC_SETUP_FIRST_LIMIT + 7] = "0.700"; // above the stream's single-precision 0.66

    // WriteBack gets the edited texts together with those that the untouched values give. It
    // changes only values, so the document still has its old options here.
    WriteBack(pages[SETUP_STREAM_COLORS].fields, colours, CopyIn(pages[SETUP_STREAM_COLORS].fields, values), values);
    stream[16026] = "1";                              // dashed zero-rate streams
    stream[16024] = stream[16024] == "1" ? "0" : "1"; // zero-rate streams: a new layout
    WriteBack(pages[SETUP_STREAM_DISPLAY].fields, stream, CopyIn(pages[SETUP_STREAM_DISPLAY].fields, values), values);
    // TRUE goes with the switch marked above as needing a new layout; the program-wide sheet,
    // which has no document to lay out, gets FALSE.
    EXPECT_TRUE(ApplyFlowsheetSetupValues(&m_doc, values));
    const CFlowsheetOptions& o = *m_doc.Options();
    EXPECT_EQ(o.m_strColorProperty, "SPG");
    EXPECT_EQ(o.m_nStreamLineThickness, 1) << "dashed zero-rate streams force thickness 1";
    EXPECT_FALSE(o.m_bAutoStreamLineThickness);
    // The limits are tried in order and the position of the first one above the value is the
    // colour: 0.66 passes the first seven and stops at 0.700, position 7.
    EXPECT_EQ(Path("LSR").GetColorIndex(), 7) << "0.66 is above the seventh limit";
    EXPECT_EQ(Path("ANS").GetColorIndex(), 0) << "without the property: red";

    // The fonts page writes the store, which every flowsheet draws with.
    values["NewNodeCodeFont"] = "-20 0 0 0 700 0 0 0 0 3 2 1 18 Arial";
    values["AutomaticFontSizing"] = "0";
    ApplyFlowsheetSetupValues(&m_doc, values);
    CString stored;
    // Read straight from the store with an empty default, so the text can only come from what was
    // applied.
    ReadUserRegistryString(stored, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "NewNodeCodeFont", "");
    EXPECT_EQ(stored, "-20 0 0 0 700 0 0 0 0 3 2 1 18 Arial");
    EXPECT_TRUE(o.m_bFontsChanged);
    const FontSpec code = m_doc.NodeCodeFont();
    EXPECT_EQ(code.face, "Arial");
    EXPECT_TRUE(code.bold);
    // The height of -20 stands for 20 pixels, and 20 * 3 / 4 gives 15 points. The weight of 700 in
    // the same text is what makes the font bold.
    EXPECT_EQ(code.pointSize, 15) << "its own 20 pixels without automatic sizing";
    // No description was stored for this font, so setting one font leaves the others at their
    // defaults.
    EXPECT_EQ(m_doc.StreamNameFont().face, "Courier New") << "the built-in description";
}

TEST(FlowsheetSetupSheet, ProgramWideSheetWritesTheSettingsStore)
{
    testsupport::AppStateGuard guard; // a settings store of its own
    // A null document asks for the program-wide sheet, which has only the pages and choices that
    // make sense without streams or pictures of a certain flowsheet.
    const std::vector<FlowsheetSetupPage> pages = FlowsheetSetupPages(nullptr, false);
    ASSERT_EQ(pages.size(), 3u) << "no stream colours page";
    for (const FlowsheetSetupPage& page : pages)
        for (const PropertyField& field : page.fields)
        {
            EXPECT_NE(field.name, "LabelProperty") << "no property list";
            if (field.name == "NodePictures")
            {
                EXPECT_EQ(field.choices.size(), 2u) << "no custom bitmaps";
            }
        }
    PropertyValues values = FlowsheetSetupValues(nullptr);
    values["NodeHeightOptions"] = "2";
    values["SameNodeHeight"] = "12";
    values["StreamArrows"] = "1";
    values["LegendOrientation"] = "1";
    EXPECT_FALSE(ApplyFlowsheetSetupValues(nullptr, values));
    // The reads below use 0 as default and expect other values, so a setting that was never
    // written cannot pass.
    DWORD value = 0;
    ASSERT_TRUE(ReadUserRegistryDword(value, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "NodeHeightOptions", 0));
    EXPECT_EQ(value, 2u);
    ReadUserRegistryDword(value, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "SameNodeHeight", 0);
    EXPECT_EQ(value, 12u);
    ReadUserRegistryDword(value, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "StreamArrows", 0);
    EXPECT_EQ(value, 1u);
    CFlowsheetOptions options;
    CPrintingOptions printing;
    // Loads fresh options from the same store, which shows that a flowsheet opened later gets the
    // settings: the height choice 2 comes back as m_bSameNodeHeight.
    LoadFlowsheetOptions(options, printing);
    EXPECT_TRUE(options.m_bSameNodeHeight);
    EXPECT_EQ(options.m_nLegendOrientation, 1);
}

TEST_F(FlowsheetDialogsTest, NodeViewLaysOutStreamsAndWalks)
{
    m_doc.m_nSelectedNode = m_doc.FindNodeById(m_doc.FindNodeByTag("SCDU"));
    // The view takes its first node from the document's selection, so m_nSelectedNode has to be
    // set before it is made.
    CNodeViewModel view(m_doc);
    m_doc.Options()->m_bShowPathRates = TRUE;
    CDisplayList list;
    const CFixedTextMetrics metrics;
    // The size is given only here, so shapes, hits and labels can be asked for only after a
    // drawing and hold for its size.
    view.Draw(list, 400, 400, metrics, {});
    // u = 20; at most four rows: s = (400 - 60) / 5 = 68, arrows 34, stream
    // lines 2 wide; the first feed sits one spacing below the node's top 40.
    const int ans = m_doc.FindPathById(m_doc.FindPathByTag("ANS"));
    const DlRect* square = view.StreamShape(0, ans, true);
    ASSERT_NE(square, nullptr);
    // The middle of the square is at 40 + 68 = 108, and half an arrow of 34 on either side gives
    // 91 to 125. Across, it runs from 2 to 2 + 34 = 36.
    EXPECT_EQ(*square, (DlRect{2, 91, 36, 125}));
    EXPECT_EQ(view.HitTest(10, 100).kind, CNodeViewModel::Hit::Square);
    ASSERT_FALSE(view.Labels().empty());
    EXPECT_EQ(view.Labels()[0].Left(3), "ANS");
    bool footer = false;
    for (const DlItem& item : list.Items())
        if (const auto* text = std::get_if<DlText>(&item); text && text->text.Find("Total In:") >= 0)
            footer = text->text.Find("Total Out:") > 0;
    EXPECT_TRUE(footer);

    // The crude comes from the purchases only: one node, a jump; back returns.
    const std::vector<int> from = view.AdjacentNodes(0, ans);
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(from[0], m_doc.FindNodeById(m_doc.FindNodeByTag("BUY")));
    EXPECT_TRUE(view.GoTo(from[0]));
    // The button names the next node in display order, not a neighbour along a stream, and shows
    // the tag without its padding.
    EXPECT_EQ(view.NextButtonText(), TrimmedRight(m_doc.m_arrNodes[from[0] + 1]->GetTag()));
    EXPECT_TRUE(view.GoBack());
    // Going back follows the nodes visited, so it returns to the crude unit although that is not
    // next to the purchases in the array.
    EXPECT_EQ(view.CurrentNode(), m_doc.m_nSelectedNode);
    view.GoTo(0);
    // The first node has nothing before it: the button still shows a text, and the step is refused
    // instead of wrapping round to the end.
    EXPECT_EQ(view.PreviousButtonText(), "<None>");
    EXPECT_FALSE(view.StepBack());
}

// The caption-coloured boxes of a node view's drawing: where the selection mark is.
std::vector<DlRect> CaptionBoxes(const CDisplayList& list)
{
    std::vector<DlRect> boxes;
    for (const DlItem& item : list.Items())
        if (const auto* box = std::get_if<DlRectangle>(&item); box && box->fill == DlColour{0, 0, 128})
            boxes.push_back(box->rect);
    return boxes;
}

TEST_F(FlowsheetDialogsTest, NodeViewMarksTheSelectionOnScreenAndNamesTheButtonsTargets)
{
    const int scdu = m_doc.FindNodeById(m_doc.FindNodeByTag("SCDU"));
    m_doc.m_nSelectedNode = scdu;
    CNodeViewModel view(m_doc);
    CDisplayList list;
    const CFixedTextMetrics metrics;
    view.Draw(list, 400, 400, metrics, {});
    // The node is selected first: its tag is marked above the enlarged box.
    std::vector<DlRect> marks = CaptionBoxes(list);
    ASSERT_EQ(marks.size(), 1u);
    // With u = 20 the top of the box is at 40, so the mark may touch it but not reach into it.
    EXPECT_LT(marks[0].bottom, 41) << "above the node's top at 2u";

    // A product stream selected: its label is marked, on the product side.
    const int lsr = m_doc.FindPathById(m_doc.FindPathByTag("LSR"));
    const int ans = m_doc.FindPathById(m_doc.FindPathByTag("ANS"));
    // Select takes -1 for the feed side and 1 for the products, while StreamShape and
    // AdjacentNodes take 0 for the feeds. A stream that is not on the named side is refused.
    EXPECT_FALSE(view.Select(-1, lsr)) << "the naphtha is not a feed";
    ASSERT_TRUE(view.Select(1, lsr));
    // A new list for each drawing, so that the number of boxes found is that of one drawing.
    list = CDisplayList();
    view.Draw(list, 400, 400, metrics, {});
    marks = CaptionBoxes(list);
    ASSERT_EQ(marks.size(), 1u);
    const DlRect* band = view.StreamShape(1, lsr, false);
    ASSERT_NE(band, nullptr);
    // 200 is the middle of the 400 wide view, and products are drawn to the right of it. The next
    // two checks place the mark's lower edge inside the stream's own band.
    EXPECT_GT(marks[0].left, 200);
    EXPECT_LE(marks[0].bottom, band->bottom);
    EXPECT_GT(marks[0].bottom, band->top);

    // Printing shows no selection.
    m_doc.PrintingOptions()->m_bPrinting = TRUE;
    list = CDisplayList();
    view.Draw(list, 400, 400, metrics, {});
    EXPECT_TRUE(CaptionBoxes(list).empty());
    m_doc.PrintingOptions()->m_bPrinting = FALSE;

    // A change of node selects the node again; the tooltips name where the
    // buttons lead, and nothing at the ends.
    const int buy = view.AdjacentNodes(0, ans).front();
    ASSERT_TRUE(view.GoTo(buy));
    // A default Selection means the node itself, so the stream chosen before does not carry over
    // to a node that may not have it.
    EXPECT_EQ(view.Selected(), CNodeViewModel::Selection{});
    EXPECT_EQ(view.BackButtonTip(), "Goto SCDU");
    view.GoTo(0);
    EXPECT_EQ(view.PreviousButtonTip(), "");
    EXPECT_EQ(view.NextButtonTip(), "Goto " + TrimmedRight(m_doc.m_arrNodes[1]->GetTag()));
}

// The point sizes of the stream labels (fixed-pitch texts) of a node view's drawing.
std::set<int> StreamLabelSizes(const CDisplayList& list)
{
    // A set, so labels of equal size give one entry; comparing it with a single number also shows
    // that all labels share that size.
    std::set<int> sizes;
    for (const DlItem& item : list.Items())
        if (const auto* text = std::get_if<DlText>(&item); text && text->font.fixedPitch)
            sizes.insert(text->font.pointSize);
    return sizes;
}

TEST_F(FlowsheetDialogsTest, NodeViewPrintingLaysOutForThePrinterAndSizesLabelsByItsResolution)
{
    const int scdu = m_doc.FindNodeById(m_doc.FindNodeByTag("SCDU"));
    m_doc.m_nSelectedNode = scdu;
    CNodeViewModel view(m_doc);
    const int buy = view.AdjacentNodes(0, m_doc.FindPathById(m_doc.FindPathByTag("ANS"))).front();
    ASSERT_TRUE(view.GoTo(buy));
    ASSERT_TRUE(view.GoBack()); // SCDU shown, the purchases before it
    // The job switches this to 2, so the starting value must be known to be 1 for the check after
    // the job to mean anything.
    ASSERT_EQ(m_doc.m_nLayoutMode, 1);
    const CFixedTextMetrics metrics;
    // A 2000-pixel page: the labels would be 76 pixels high. On the screen
    // they stop at 40, on paper at 40 pixels of a 300 dpi printer; a finer
    // printer's cap never makes them higher than their rows.
    struct Case
    {
        // 0 stands for the screen, drawn without a print job.
        int dpi;
        int labelPixels;
    };
    for (const Case& c : {Case{0, 40}, Case{96, 12}, Case{300, 40}, Case{600, 76}, Case{1200, 76}})
    {
        CDisplayList list;
        if (c.dpi == 0)
            view.Draw(list, 2000, 2000, metrics, {});
        else
        {
            // The constructor sets the printing state and the destructor takes it back at the end
            // of this block, so the drawing has to happen inside it and the checks of the restored
            // state after it.
            CNodeViewPrintJob job(view, m_doc, c.dpi);
            EXPECT_EQ(m_doc.m_nLayoutMode, 2) << c.dpi;
            EXPECT_TRUE(m_doc.PrintingOptions()->m_bPrinting);
            // Shows another node first: pages printed on the way must not count as visits, or the
            // back button would lead to them.
            job.ShowNode(0);
            job.ShowNode(scdu);
            view.Draw(list, 2000, 2000, metrics, {});
        }
        // Pixels become points by 3/4, so 40 gives 30. The cap follows the resolution: at 96 dpi
        // 40 * 96 / 300 is 12.8, cut to 12, and at 600 dpi it is 80, so the row's 76 decides.
        EXPECT_EQ(StreamLabelSizes(list), (std::set<int>{c.labelPixels * 3 / 4})) << c.dpi;
        // The job's end gives the view and the document back as they were.
        EXPECT_EQ(m_doc.m_nLayoutMode, 1);
        EXPECT_FALSE(m_doc.PrintingOptions()->m_bPrinting);
        EXPECT_EQ(view.PrintFactor(), 1.0);
        EXPECT_EQ(view.CurrentNode(), scdu);
        EXPECT_EQ(view.PreviousNode(), buy) << "the pages shown leave the back button's node";
    }
}

// Table Wizards hands the node's data assistant command to the main window:
// supply and demand for purchases and sales, blending for a blender, the
// general one for the rest; without a window it is not available.
TEST_F(FlowsheetDialogsTest, TableWizardsAskTheMainWindowForTheNodesDataAssistant)
{
    std::vector<UINT> posted;
    // The poster writes to the local vector by reference and is set for the whole program, so it
    // must be removed before the test ends.
    SetFlowsheetMainCommandPoster([&posted](UINT command) { posted.push_back(command); });
    for (const char* tag : {"BUY", "SELL", "SCDU"})
        EXPECT_TRUE(ShowTableWizards(m_doc, m_doc.FindNodeById(m_doc.FindNodeByTag(tag)))) << tag;
    // The blenders are displayed as a group, so the search asks for the type of the members
    // instead of a tag.
    int blender = -1;
    for (size_t i = 0; i < m_doc.m_arrNodes.size(); ++i)
        if (m_doc.m_arrNodes[i]->GetMemberTypeCode() == FS_BLENDER)
            blender = static_cast<int>(i);
    ASSERT_GE(blender, 0);
    EXPECT_TRUE(ShowTableWizards(m_doc, blender));
    // A position one past the last node is refused and posts nothing, which is why four commands
    // are expected and not five.
    EXPECT_FALSE(ShowTableWizards(m_doc, static_cast<int>(m_doc.m_arrNodes.size())));
    EXPECT_EQ(posted, (std::vector<UINT>{ID_DATA_ASSISTANT_SUPPLY_DEMAND, ID_DATA_ASSISTANT_SUPPLY_DEMAND,
                                         ID_DATA_ASSISTANT_MENU, ID_DATA_ASSISTANT_BLENDING}));
    SetFlowsheetMainCommandPoster(nullptr);
    EXPECT_FALSE(ShowTableWizards(m_doc, 0));
}

TEST_F(FlowsheetDialogsTest, APictureThatIsNotABitmapDrawsTheStockPictureAndIsNamed)
{
    // The name ends like a bitmap but the contents begin like a GIF, so only a look into the file
    // can tell.
    const CString picture = Write("picture.bmp", "GIF89a not a bitmap");
    Node("SCDU").SetBitmapName(picture);
    m_doc.Options()->m_bUseCustomBitmaps = TRUE;
    CDisplayList list;
    const CFixedTextMetrics metrics;
    // A bad picture must not stop the drawing: the stock one takes its place and the reason is
    // given as a message.
    m_doc.DrawFlowsheet(list, metrics);
    bool stock = false;
    for (const DlItem& item : list.Items())
        if (const auto* image = std::get_if<DlImage>(&item); image && image->name == "flowsheet-crude-tower")
            stock = true;
    EXPECT_TRUE(stock) << "the crude unit's stock picture";
    const std::vector<CString> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().Find("picture.bmp"), -1) << messages.back().str();
}

// With rates on, each stream label of the node view carries the rate the
// flow file gives the stream at the node (the crude's 100 into the crude
// unit; the light naphtha's 50 it makes, which its two blenders take as 30
// and 20), and a label too long for its room loses letters of its
// description, not its rate.
TEST_F(FlowsheetDialogsTest, NodeViewRatesAreTheFlowFilesAndSurviveANarrowView)
{
    m_doc.m_nSelectedNode = m_doc.FindNodeById(m_doc.FindNodeByTag("SCDU"));
    CNodeViewModel view(m_doc);
    m_doc.Options()->m_bShowPathRates = TRUE;
    const CFixedTextMetrics metrics;
    // The wide view has room for the whole label, the narrow one does not. The rate must be there
    // in both, the description only in the first.
    for (int width : {1200, 400})
    {
        CDisplayList list;
        view.Draw(list, width, 400, metrics, {});
        // Feeds come before products, so the crude is label 0 and the naphtha label 1.
        ASSERT_EQ(view.Labels().size(), 2u) << width;
        std::vector<std::string> labels;
        for (const CString& label : view.Labels())
            labels.push_back(label.str());
        EXPECT_EQ(labels[0].substr(0, 3), "ANS") << width;
        EXPECT_EQ(labels[1].substr(0, 3), "LSR") << width;
        for (const auto& [label, rate] : {std::pair{labels[0], 100.0}, {labels[1], 50.0}})
        {
            std::smatch number;
            // The number must stand directly before the unit at the end of the label, so a label
            // whose end was cut off would not match.
            ASSERT_TRUE(std::regex_search(label, number, std::regex("(-?[0-9][0-9.,]*) BBLS *$")))
                << "width " << width << ": \"" << label << "\"";
            // Half a tenth is allowed, so the number of decimals shown does not matter as long as
            // the rate is right to one place.
            EXPECT_NEAR(std::stod(number[1].str()), rate, 0.05) << label;
        }
        if (width == 1200)
        {
            EXPECT_NE(labels[0].find("Alaska crude"), std::string::npos) << labels[0];
        }
    }
}
