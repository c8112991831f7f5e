// The flowsheet objects, the readers and the document's displayed model:
// groups, links gathered onto displayed nodes, port rates, periods.
#include "tests/ui/flowsheet/FlowsheetTestSupport.h"

#include "util/NumberFormat.h"

#include <gtest/gtest.h>

namespace
{

// Checks how flowsheet text becomes a document: sections are read into full lists of nodes and
// paths, and a second, displayed list is built from them, in which hidden nodes are gone and a
// group stands in for its members. The first test builds node and path objects by hand; the others
// write small texts to a folder and open them through CQuorflowDoc. Periods put a step in front,
// where ListFlowsheetsToOpen turns a path and the user's choice into entries, one of which the
// document then opens.
const char kHeader[] = "VERSION 6.210\nCOMPANY  Tarvo\nMODEL  Refinery\nTITLE  Case 1\nTYPE   R\n"
                       "UNITS  BBLS MTONS\nDATE  18-Dec-2026\n";

// A small refinery, its purchases and sales nodes first as the engine
// writes them: crude bought into a crude unit, naphtha to two
// blenders, a tank feeding sales, a utility, a hidden unit.
const char kBody[] = "SUBMODS\n"
                     "BUY      Purchases\n"
                     "SELL     Sales\n"
                     "SCDU   1 Crude unit\n"
                     "BLN1     Gasoline blender\n"
                     "BLN2     Diesel blender\n"
                     "SVAC 0   Vacuum unit\n"
                     "STREAMS\n"
                     "ANS Alaska crude         BBLS     V\n"
                     "LSR Light naphtha        BBLS     V\n"
                     "GSL Gasoline             BBLS     V\n"
                     "UTILITIES\n"
                     "KWH Power\n"
                     "TANKS\n"
                     "T1   Gasoline tank        GAS       100.0         5.0      1000.0       250.0\n"
                     "LINKS\n"
                     "BUY   SCDU    ANS          100.0          100.0\n"
                     "SCDU  BLN1    LSR           50.0           30.0\n"
                     "SCDU  BLN2    LSR           50.0           20.0\n"
                     "BLN1  T1      GSL           25.0           25.0\n"
                     "BLN2  T1      GSL            5.0            5.0\n"
                     "T1    SELL    GSL           40.0           40.0\n"
                     "SCDU  XXXX    LSR            1.0            1.0\n"
                     "UTLINKS\n"
                     "BUY   SCDU    KWH            7.0            7.0\n"
                     "PROPERTIES\n"
                     "LSR vtw    0.74\n"
                     "LSR VTW    0.80\n"
                     "LSR SPG    0.66       *\n"
                     "PROWS\n"
                     "SCDU Capacity used 100.0\n"
                     "ENDATA\n";

using FlowsheetDocumentTest = FlowsheetTest;

// Goes from a tag to a place in m_arrNodes in two steps: FindNodeByTag gives the position in
// m_arrAllNodes, which doubles as the node's id, and FindNodeById finds the displayed node holding
// that id. A group answers for its members' ids, so BLN1 and BLN2 lead to the same index. An
// unknown tag and a hidden node both give -1.
int DisplayedIndex(const CQuorflowDoc& doc, const char* tag)
{
    const int id = doc.FindNodeByTag(tag);
    return id < 0 ? -1 : doc.FindNodeById(id);
}

} // namespace

TEST(FlowsheetObjects, GroupTagsDescriptionsAndForwarding)
{
    // The members are locals declared before the group, so they outlive it, and the group must not
    // delete them.
    CInputSingleOutputSMObject a(0, "AAAA    ", "", 0, FALSE, TRUE, 7, -1, -1);
    CInputSingleOutputSMObject b(1, "BBBB    ", "", 2, FALSE, TRUE, 7, -1, -1);
    CInputSingleOutputSMObject c(2, "CCCC    ", "", 0, FALSE, TRUE, 7, -1, -1);
    CInputSingleOutputSMObject d(3, "DDDD    ", "", 0, FALSE, TRUE, 7, -1, -1);
    CGroupNodeObject group(0, FALSE, 7, -1, -1);
    for (CNodeObject* n : {static_cast<CNodeObject*>(&a), static_cast<CNodeObject*>(&b), static_cast<CNodeObject*>(&c),
                           static_cast<CNodeObject*>(&d)})
        group.AddMember(n);
    EXPECT_EQ(group.GetTag(), "B007    ") << "blenders get B, padded to three digits and four blanks";
    // The descriptions are empty, so the trimmed tags are joined instead. AAAA+BBBB has 9
    // characters, not yet more than 10, so CCCC is added; that makes 14 and DDDD is left out.
    EXPECT_EQ(group.GetDescription(), "AAAA+BBBB+CCCC") << "stops once longer than 10 characters";
    // Only the second member was built with kind 2, so the group's kind can't be taken from the
    // first member alone.
    EXPECT_EQ(group.GetUnitKind(), 2);
    EXPECT_EQ(group.GetMemberTypeCode(), FS_BLENDER);
    EXPECT_EQ(group.GetTypeCode(), FS_GROUP_NODE);
    // DDDD is missing from the description but is still a member, so its id 3 must be found.
    EXPECT_TRUE(group.HasId(3));
    EXPECT_FALSE(group.HasId(4));
    group.SetGridColumn(4);
    EXPECT_EQ(d.m_nGridColumn, 4);
    group.PushGroupTexts();
    EXPECT_EQ(c.GetGroupTag(), "B007    ");

    CPFStreamObject s1(5, "LSR     ", "", "BBLS", TRUE, TRUE, 12, TRUE);
    CPFStreamObject s2(6, "HSR     ", "", "BBLS", FALSE, TRUE, 12, TRUE);
    s1.SetColorIndex(3);
    CGroupPathObject paths(5, FALSE, 12);
    paths.AddMember(&s1);
    paths.AddMember(&s2);
    // A path group's tag has C and two digits, padded to the same eight characters as a node
    // group's tag.
    EXPECT_EQ(paths.GetTag(), "C12     ");
    EXPECT_TRUE(paths.IsHidden()) << "the first member is hidden";
    EXPECT_EQ(paths.GetColorIndex(), 3);
    EXPECT_EQ(paths.GetId(), 5);
    // The members start out mixed, s1 hidden and s2 shown. Hiding both first means that showing
    // them has to change each one.
    paths.HideAllMembers();
    paths.ShowAllMembers();
    EXPECT_FALSE(paths.IsHidden() || s1.IsHidden() || s2.IsHidden());

    CInputOutputSMObject n(0, "SCDU    ", "", 0, FALSE, FALSE, -1, -1, -1);
    n.LeaveGroup();
    EXPECT_EQ(n.m_nGroupId, -1);
    EXPECT_FALSE(n.HitTest(0, 0));
    // Side 0 is the input and 1 the output, so 2 names no port and the rate is 0.
    EXPECT_EQ(n.GetPathRate(2, 0), 0);
    // With no ports counted, -4 gives a height of 4 slots. Below, the 5 inputs outweigh both the 2
    // outputs and the 3 passed in.
    EXPECT_EQ(n.GetHeightInSlots(-4), 4);
    n.m_nInCount = 5;
    n.m_nOutCount = 2;
    EXPECT_EQ(n.GetHeightInSlots(3), 5);

    // The tag takes 8 characters and one separator follows, so the text starts at the tenth. The
    // first string ends with the tag and the second with the separator; both must give an empty
    // text.
    EXPECT_EQ(CProw("SCDU    ", 8).m_strText, "");
    EXPECT_EQ(CProw("SCDU     ", 8).m_strText, "");
    const CProw row("SCDU     Capacity", 8);
    EXPECT_EQ(row.m_strTag, "SCDU    ");
    EXPECT_EQ(row.m_strText, "Capacity");
}

TEST_F(FlowsheetDocumentTest, OpensTheFileAndBuildsTheDisplayedModel)
{
    // The decimal separator comes first. This setting lives outside the document, so the last line
    // of the test puts it back for the tests that follow.
    SetNumberGroupingSeparators(',', '.');
    CQuorflowDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("Result.flo", kHeader + std::string(kBody))));
    EXPECT_EQ(doc.GetTitle(), "Flowsheet: Refinery");
    // Six units come from SUBMODS and the tank is added behind them, at index 6. The utility KWH
    // likewise follows the three streams as path 3.
    ASSERT_EQ(doc.m_arrAllNodes.size(), 7u);
    ASSERT_EQ(doc.m_arrAllPaths.size(), 4u);
    EXPECT_EQ(doc.m_arrAllNodes[6]->GetTypeCode(), FS_TANK);
    EXPECT_TRUE(doc.m_arrAllNodes[5]->IsHidden()) << "group digit 0 hides SVAC";

    // Properties: only the lower-case vtw is the factor.
    const CPathObject& lsr = *doc.m_arrAllPaths[doc.FindPathByTag("LSR")];
    EXPECT_FLOAT_EQ(lsr.GetVtw(), 0.74f);
    // The lower-case vtw goes into the factor and not into this list, which leaves VTW and SPG.
    // The trailing asterisk marks SPG as recursed.
    ASSERT_EQ(lsr.m_aProperties.size(), 2u);
    EXPECT_EQ(lsr.m_aProperties[0].m_strCode, "VTW");
    EXPECT_TRUE(lsr.m_aProperties[1].m_bRecursed);

    // A tank of a result file has seven rows, with the user's decimal separator.
    ASSERT_EQ(doc.m_arrProws.size(), 8u);
    EXPECT_EQ(doc.m_arrProws[0].m_strText, "Tank Service:               GAS     ");
    EXPECT_EQ(doc.m_arrProws[1].m_strText, "Tank Capacity:           1000,0");
    EXPECT_EQ(doc.m_arrProws[6].m_strText, "Net Volume Change/ <unavailable>") << "no period length";
    EXPECT_EQ(doc.m_arrProws[7].m_strTag, "SCDU    ");

    // The unknown link is left out and counted once on the run log.
    EXPECT_EQ(doc.m_nUnknownLinks, 1);
    int lines = 0;
    // Find gives a negative number when the text is absent, so each matching line adds 1.
    for (const RunLogLine& line : m_log->GetLines())
        lines += line.text.Find("1 link(s)") >= 0;
    EXPECT_EQ(lines, 1) << "one line for them all";

    // Without a layout file the blenders form one group; SVAC is hidden.
    EXPECT_EQ(DisplayedIndex(doc, "SVAC"), -1);
    const int blenders = DisplayedIndex(doc, "BLN1");
    ASSERT_GE(blenders, 0);
    EXPECT_EQ(DisplayedIndex(doc, "BLN2"), blenders);
    const CNodeObject& group = *doc.m_arrNodes[blenders];
    EXPECT_EQ(group.GetTypeCode(), FS_GROUP_NODE);
    EXPECT_EQ(group.GetTag(), "BLND    ");
    EXPECT_EQ(group.GetDescription(), "BLENDING");
    // Of the seven nodes read, SVAC is hidden and two blenders become one group: 7 - 1 - 2 + 1 =
    // 5.
    EXPECT_EQ(doc.m_arrNodes.size(), 5u);

    // Links of one path to two members of the group become one displayed link
    // with the rates summed. A link's rates are those at its two ends: what
    // SCDU makes of LSR, what each blender takes; a port shows the first.
    const CNodeObject& scdu = *doc.m_arrNodes[DisplayedIndex(doc, "SCDU")];
    const int lsrShown = doc.FindPathById(doc.FindPathByTag("LSR"));
    // FindLink takes displayed indices for both the path and the far node, not ids, and its result
    // is a place in m_aLinks.
    const int link = scdu.FindLink(lsrShown, blenders);
    ASSERT_GE(link, 0);
    // The two LSR links carry 50 and 50 at SCDU's end, and 30 and 20 at the blenders' end. Summed
    // by end, that is 100 and 50.
    EXPECT_FLOAT_EQ(scdu.m_aLinks[link].m_fFromRate, 100);
    EXPECT_FLOAT_EQ(scdu.m_aLinks[link].m_fToRate, 50);
    // Each of the two links already states SCDU's whole make of 50, so the port must not show the
    // sum of 100.
    EXPECT_FLOAT_EQ(scdu.GetPathRate(1, lsrShown), 50) << "SCDU's output port of LSR";
    EXPECT_FLOAT_EQ(group.GetPathRate(0, lsrShown), 50) << "the blenders' input port";

    // The tank takes both ends' rates of its links; it feeds sales.
    const CNodeObject& tank = *doc.m_arrNodes[DisplayedIndex(doc, "T1")];
    EXPECT_EQ(tank.GetTankRole(), 2);
    const int gsl = doc.FindPathById(doc.FindPathByTag("GSL"));
    EXPECT_FLOAT_EQ(tank.GetPathRate(0, gsl), 60) << "25 + 5, each counted at both ends";
    // The one link to SELL has 40 at each end, and 40 + 40 = 80.
    EXPECT_FLOAT_EQ(tank.GetPathRate(1, gsl), 80);

    // Paths cycle through the colours 0 to 6.
    EXPECT_EQ(doc.m_arrAllPaths[3]->GetColorIndex(), 3);
    SetNumberGroupingSeparators('.', ',');
}

TEST_F(FlowsheetDocumentTest, RefusedFilesNameThemselvesAndOpenNothing)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* words;
    };
    const Case cases[] = {
        {"old.flo", "VERSION 6.20\nC\nM\nT\nTYPE   R\nUNITS\nDATE\nENDATA\n", "6.20 Version found."},
        {"binary.flo", std::string("VERSION 6.210\n\0\0\x7f", 17), "binary.flo"},
        {"cut.flo", "VERSION 6.210\nCOMPANY\n", "cut.flo"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Messages pile up in the presenter, so each case starts with none and can demand exactly
        // one.
        m_presenter.Clear();
        CQuorflowDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Write(c.name, c.text)));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_GE(Messages()[0].Find(c.words), 0) << Messages()[0].str();
        // A refused file must leave no options behind, so code using Options() after a failed open
        // has to expect null.
        EXPECT_EQ(doc.Options(), nullptr);
    }
    m_presenter.Clear();
    CQuorflowDoc missing;
    EXPECT_FALSE(missing.OnOpenDocument(CString((m_folder / "none.flo").c_str())));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_GE(Messages()[0].Find("none.flo"), 0);
}

TEST_F(FlowsheetDocumentTest, PeriodsAreListedChosenAndOpenedByTheirLetter)
{
    const std::string body = "PERIODS\nA1st month       30.0DAYS\nB2nd month       31.0DAYS\n"
                             "SUBMODS\nBUY\nSCDU\nSTREAMS\nANS\n"
                             "LINKS A\nBUY   SCDU    ANS           10.0           10.0\n"
                             "LINKS B\nBUY   SCDU    ANS           20.0           20.0\nENDATA\n";
    const CString path = Write("Resul001.flo", kHeader + body);
    std::vector<CString> offered;
    SetFlowsheetPeriodChooser(
        [&](const std::vector<CString>& periods)
        {
            offered = periods;
            // The braces make a list holding the index 1, the second period. Parentheses would
            // make one element with the value 0 and choose the first.
            return std::vector<int>{1};
        });
    std::vector<CString> entries;
    ASSERT_TRUE(ListFlowsheetsToOpen(path, entries));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], "A1st month");
    ASSERT_EQ(entries.size(), 1u);
    // An entry is the path, a blank, and the period's letter with its name. The document finds its
    // period again from this text.
    EXPECT_EQ(entries[0], path + " B2nd month");

    CQuorflowDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(entries[0]));
    // SetPathName gets the whole entry but keeps only the file's path; the letter stays in
    // m_chPeriod. The title shows the period's name without its letter.
    doc.SetPathName(entries[0]);
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.m_chPeriod, 'B');
    EXPECT_EQ(doc.GetTitle(), "Flowsheet: Refinery2nd month");
    const CNodeObject& buy = *doc.m_arrAllNodes[0];
    // Both LINKS sections hold a link from BUY to SCDU. Just the one under B may be read, so there
    // is one link with 20, not two and not 10.
    ASSERT_EQ(buy.m_aReadLinks.size(), 1u);
    EXPECT_FLOAT_EQ(buy.m_aReadLinks[0].m_fFromRate, 20);

    // A letter the file lacks: a message and no document.
    CQuorflowDoc lacking;
    EXPECT_FALSE(lacking.OnOpenDocument(path + " C"));
    ASSERT_FALSE(Messages().empty());
    EXPECT_GE(Messages().back().Find("no period C"), 0);

    // A file without periods opens whole; one cut before SUBMODS gives nothing.
    ASSERT_TRUE(ListFlowsheetsToOpen(Write("Result.flo", kHeader + std::string(kBody)), entries));
    // The vector still held the entry from the first call, so a size of 1 shows that the list is
    // refilled and not added to.
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_FALSE(ListFlowsheetsToOpen(Write("cut.flo", kHeader + std::string("PERIODS\nA\n")), entries));
}

TEST_F(FlowsheetDocumentTest, PeriodicFileGetsFiveRowsPerTankAndNoBlenderGroup)
{
    const std::string text =
        "VERSION 1.00\nCOMPANY  Tarvo\nMODEL  Periodic\nTITLE  Plan\nTYPE   P\nDATE  18-Dec-2026\n"
        "SUBMODS\n"
        "CRD1     i Crude purchases\n"
        "BLNG     b Gasoline blender\n"
        "BLND     b Diesel blender\n"
        "TANKS\n"
        "TK1      Crude tank           CRUDE            100.0           5.0        1000.0         250.0\n"
        "ENDATA\n";
    std::vector<CString> entries;
    const CString path = Write("Periodic.flo", text);
    ASSERT_TRUE(ListFlowsheetsToOpen(path, entries));
    ASSERT_EQ(entries.size(), 1u);
    CQuorflowDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.Options()->m_bPeriodic);
    EXPECT_EQ(doc.GetTitle(), "Flowsheet: Periodic at Plan");
    EXPECT_EQ(doc.m_arrProws.size(), 5u);
    EXPECT_EQ(doc.m_arrProws[0].m_strText, "Tank Service:              CRUDE   ");
    // CRD1, BLNG, BLND and TK1 are each shown on their own, whereas the result file above gathers
    // its blenders by default.
    EXPECT_EQ(doc.m_arrNodes.size(), 4u) << "blenders stay apart in a periodic file";
    // The i in front of the description of CRD1 sets the unit kind to 1.
    EXPECT_EQ(doc.m_arrAllNodes[0]->GetUnitKind(), 1);
}
