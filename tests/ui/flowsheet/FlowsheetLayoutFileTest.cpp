// The layout file beside a flowsheet: the versions it is read in, what it
// keeps, damaged files, and the switches of reading and writing it.
#include "ui/flowsheet/FlowsheetLayoutFile.h"
#include "ui/flowsheet/FlowsheetSettings.h"

#include "tests/support/TestData.h"
#include "tests/ui/flowsheet/FlowsheetTestSupport.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Follows the layout file through its life: opening a document reads it if the settings allow, and
// closing the document writes it back. The fixture puts a data file and one of several layout
// fixtures side by side in a temporary folder, and the tests then compare the document's options
// and objects, or the bytes on disk, with what is expected. Settings in the user's registry switch
// reading and writing on or off and supply options, so a test must write them before it opens the
// document or loads the options.
std::string ReadBytes(const std::filesystem::path& path)
{
    // Binary mode keeps line endings as they are, which a byte-for-byte comparison depends on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened leaves the text empty, so a caller has to rule out an empty
    // result before comparing two of them.
    text << in.rdbuf();
    return text.str();
}

// Keeps the data file and its layout under one base name, because the document derives the
// layout's path from the data file's. Copy may be called repeatedly in one test.
class FlowsheetLayoutFileTest : public FlowsheetTest
{
protected:
    // Copies the data file and the layout fixture as Case.flo and Case.FLX.
    CString Copy(const std::string& layout)
    {
        const std::filesystem::path data = testsupport::TestDataFile("flowsheet/refinery.flo");
        // Without overwriting, a second Copy in the same test would throw because Case.flo is
        // already there.
        std::filesystem::copy_file(data, m_folder.path() / "Case.flo",
                                   std::filesystem::copy_options::overwrite_existing);
        // An empty name copies no layout, but it doesn't delete one left by an earlier Copy
        // either.
        if (!layout.empty())
            std::filesystem::copy_file(testsupport::TestDataFile("flowsheet/" + layout), LayoutPath(),
                                       std::filesystem::copy_options::overwrite_existing);
        return CString((m_folder.path() / "Case.flo").c_str());
    }
    std::filesystem::path LayoutPath() const { return m_folder.path() / "Case.FLX"; }
};

// Looks in the full list, so hidden nodes and single members of a group are found too. An unknown
// tag gives a negative index, which at() turns into an exception instead of a read outside the
// list.
const CNodeObject& Node(const CQuorflowDoc& doc, const char* tag)
{
    return *doc.m_arrAllNodes.at(doc.FindNodeByTag(tag));
}

const CPathObject& Path(const CQuorflowDoc& doc, const char* tag)
{
    return *doc.m_arrAllPaths.at(doc.FindPathByTag(tag));
}

} // namespace

TEST(FlowsheetLayoutFile, NamedAfterTheDataFile)
{
    EXPECT_EQ(FlowsheetLayoutPath("D:\\a\\b\\CASE.flo"), "D:\\a\\b\\CASE.FLX");
    // The dot in run.d belongs to a folder and must not be taken for the start of an extension, so
    // .FLX is added to the end.
    EXPECT_EQ(FlowsheetLayoutPath("/m/run.d/Result"), "/m/run.d/Result.FLX");
}

TEST_F(FlowsheetLayoutFileTest, EachVersionSuppliesItsLines)
{
    {
        SCOPED_TRACE("2.9: nothing; the registry's options and the defaults apply");
        // Written before the opening, since that is when the options are loaded.
        WriteUserRegistryDword(0, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "ShowPathNames");
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Copy("v2.9.FLX")));
        EXPECT_FALSE(doc.m_bLayoutFileRead);
        EXPECT_EQ(doc.m_dZoom, 3.0);
        EXPECT_EQ(doc.Options()->m_bShowPathNames, 0) << "from the settings store";
        EXPECT_EQ(Node(doc, "BLN1").GetGroupTag(), "BLND    ") << "blenders grouped by default";
        EXPECT_EQ(Path(doc, "KWH").GetColorIndex(), 3);
        // Left in place, this 0 would also meet the ShowPathNames check of the next block,
        // whatever the layout file said.
        DeleteRegistryValue(MakeSoftwareRegistryKey(kFlowsheetSettingsProduct, kFlowsheetSettingsKey), "ShowPathNames",
                            HKEY_CURRENT_USER);
    }
    {
        SCOPED_TRACE("2.911: lines 2 to 36");
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Copy("v2.911.FLX")));
        EXPECT_TRUE(doc.m_bLayoutFileRead);
        const CFlowsheetOptions& o = *doc.Options();
        EXPECT_EQ(o.m_strLabelProperty, "SPG");
        EXPECT_EQ(o.m_bShowPathNames, 0);
        EXPECT_EQ(o.m_bShowPathRates, 1);
        EXPECT_EQ(o.m_bFilledArrows, 1);
        EXPECT_EQ(o.m_bUseCustomBitmaps, 1);
        EXPECT_EQ(o.m_bOpeningVolume, 0);
        EXPECT_EQ(o.m_bConfirmNodeMove, 0);
        EXPECT_EQ(o.m_nNodeLineThickness, 3);
        EXPECT_EQ(o.m_bDashedZero, 1);
        EXPECT_EQ(o.m_nStreamView, 2);
        EXPECT_EQ(doc.PrintingOptions()->m_dPrintZoom, 12.5);
        EXPECT_EQ(doc.PrintingOptions()->m_bPrintInColor, 1);
        EXPECT_EQ(doc.m_dZoom, 4.0);
        // The legend and page lines start at 37, past the last line read for this version, so both
        // options keep their initial 1.
        EXPECT_EQ(o.m_bPrintLegend, 1) << "the default stays";
        EXPECT_EQ(o.m_bFillPage, 1);
    }
    {
        SCOPED_TRACE("3.0: lines 37 to 39 too, not the colours");
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Copy("v3.0.FLX")));
        EXPECT_EQ(doc.Options()->m_bPrintLegend, 0);
        EXPECT_EQ(doc.Options()->m_nLegendOrientation, 1);
        EXPECT_EQ(doc.Options()->m_bFillPage, 0);
        // The limit stays 0 here, while version 3.1 below reads 1 for it.
        EXPECT_EQ(doc.Options()->m_dColorLimits[7], 0);
    }
    {
        SCOPED_TRACE("3.1: everything, objects included");
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Copy("v3.1.FLX")));
        EXPECT_EQ(doc.Options()->m_dColorLimits[2], 0.65);
        EXPECT_EQ(doc.Options()->m_dColorLimits[7], 1);
        EXPECT_EQ(Path(doc, "ANS").GetColorIndex(), 3);
        EXPECT_TRUE(Path(doc, "KWH").IsHidden());
        const CPathObject& lsr = Path(doc, "LSR");
        EXPECT_TRUE(lsr.m_bInGroup);
        EXPECT_EQ(lsr.m_nGroupId, 5);
        // Group 5 gets its tag by the rule for path groups: C, two digits and blanks up to eight
        // characters.
        EXPECT_EQ(lsr.GetGroupTag(), "C05     ");
        EXPECT_EQ(lsr.GetGroupDescription(), "NAPHTHA");
        // LSR and GSL are separate paths in the full list, but their ids must lead to the same
        // displayed one.
        EXPECT_EQ(doc.FindPathById(lsr.GetId()), doc.FindPathById(Path(doc, "GSL").GetId()));
        EXPECT_EQ(Node(doc, "SCDU").GetBitmapName(), "cdu.bmp");
        EXPECT_EQ(Node(doc, "T1").GetBitmapName(), "Tank*");
        EXPECT_EQ(Node(doc, "SELL").m_nGridColumn, 4);
        EXPECT_EQ(Node(doc, "BLN2").GetGroupDescription(), "BLENDERS");
        EXPECT_EQ(doc.FindNodeById(Node(doc, "BLN1").GetId()), doc.FindNodeById(Node(doc, "BLN2").GetId()));
    }
}

TEST_F(FlowsheetLayoutFileTest, OpenedAndClosedComesBackByteIdenticalAndSaveFlxOffLeavesIt)
{
    const std::string original = ReadBytes(testsupport::TestDataFile("flowsheet/v3.1.FLX"));
    {
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Copy("v3.1.FLX")));
        // Closing is what writes the layout, so the comparison has to come after it.
        doc.OnCloseDocument();
    }
    EXPECT_EQ(ReadBytes(LayoutPath()), original);

    WriteUserRegistryString("FALSE", kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "SaveFlx");
    {
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Copy("v3.1.FLX")));
        // The changed zoom makes a write visible: if the closing saved anything, the bytes would
        // differ from the original.
        doc.m_dZoom = 9;
        doc.OnCloseDocument();
    }
    EXPECT_EQ(ReadBytes(LayoutPath()), original);

    // Without a layout file a closing writes one that reads back the same.
    WriteUserRegistryString("TRUE", kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "SaveFlx");
    // Copy with an empty name would leave the earlier layout lying there, and the document would
    // read it instead of starting without one.
    std::filesystem::remove(LayoutPath());
    {
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Copy("")));
        doc.OnCloseDocument();
    }
    const std::string written = ReadBytes(LayoutPath());
    ASSERT_FALSE(written.empty());
    {
        CQuorflowDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(CString((m_folder.path() / "Case.flo").c_str())));
        EXPECT_TRUE(doc.m_bLayoutFileRead);
        EXPECT_EQ(Node(doc, "BLN1").GetGroupTag(), "BLND    ");
        doc.OnCloseDocument();
    }
    // The second closing writes what was read from the first one's output. Equal bytes show that
    // nothing is lost or altered on the way through.
    EXPECT_EQ(ReadBytes(LayoutPath()), written);
}

TEST_F(FlowsheetLayoutFileTest, DamagedFileKeepsWhatItCanRead)
{
    CQuorflowDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Copy("damaged.FLX")));
    EXPECT_TRUE(doc.m_bLayoutFileRead);
    EXPECT_EQ(Path(doc, "ANS").GetColorIndex(), 3);
    const CPathObject& lsr = Path(doc, "LSR");
    EXPECT_EQ(lsr.GetColorIndex(), 2) << "a line cut short reads as far as it goes";
    // The line ends before the hidden flag, so the path stays shown.
    EXPECT_FALSE(lsr.IsHidden());
    EXPECT_EQ(Node(doc, "SCDU").GetBitmapName(), "a-very-long-bitmap-n") << "cut at 20 characters";
    EXPECT_EQ(Node(doc, "SELL").m_bDisplayed, 1);
    EXPECT_EQ(Node(doc, "SELL").m_nGridColumn, 0);
    EXPECT_FALSE(Node(doc, "BLN1").m_bInGroup) << "node lines take every node out of its group first";

    // Lower-case "true" is not on.
    WriteUserRegistryString("true", kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "UseFlx");
    CQuorflowDoc off;
    // The intact 3.1 layout replaces the damaged one, so only the setting can be the reason that
    // it isn't read.
    ASSERT_TRUE(off.OnOpenDocument(Copy("v3.1.FLX")));
    EXPECT_FALSE(off.m_bLayoutFileRead);
}

TEST_F(FlowsheetLayoutFileTest, UnwritableLayoutIsNamedOnTheRunLog)
{
    CQuorflowDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Copy("")));
    // The temporary stream closes at the end of this statement, so plain exists as an ordinary
    // file. Nothing can be created beneath it, which makes the write fail.
    std::ofstream(m_folder.path() / "plain") << "x";
    // Changed only after the opening, so that reading is unaffected and just the write on closing
    // meets the bad path.
    doc.m_strLayoutFilePath = CString((m_folder.path() / "plain" / "Case.FLX").c_str());
    doc.OnCloseDocument();
    EXPECT_TRUE(Logged("plain/Case.FLX"));
}

TEST_F(FlowsheetLayoutFileTest, OptionKeysDecodeAsStored)
{
    const CString key = MakeSoftwareRegistryKey(kFlowsheetSettingsProduct, kFlowsheetSettingsKey);
    // These are numbered choices, not bits: as bits, 3 would turn on both height options. A number
    // without an option, like 3 here and 5 for the arrows, must leave both members of its pair
    // off.
    WriteRegistryDword(3, key, "NodeHeightOptions", HKEY_CURRENT_USER);
    WriteRegistryDword(5, key, "StreamArrows", HKEY_CURRENT_USER);
    WriteRegistryDword(1, key, "PrintInColor", HKEY_CURRENT_USER);
    CFlowsheetOptions options;
    // Both start as TRUE so that loading has to clear them and can't pass by leaving them alone.
    options.m_bMinimumNodeHeight = options.m_bFullArrows = TRUE;
    CPrintingOptions printing;
    LoadFlowsheetOptions(options, printing);
    EXPECT_FALSE(options.m_bMinimumNodeHeight || options.m_bSameNodeHeight);
    EXPECT_FALSE(options.m_bFilledArrows || options.m_bFullArrows);
    EXPECT_TRUE(printing.m_bPrintInColor);
    EXPECT_TRUE(options.m_bShowNodeNames) << "a missing key keeps the member";

    // Loading left the other member of each pair FALSE, so each pair has one choice set. Saving
    // must replace the stored 3 and 5 with 2 for both keys.
    options.m_bSameNodeHeight = TRUE;
    options.m_bFilledArrows = TRUE;
    SaveFlowsheetOptions(options, printing);
    DWORD value = 0;
    ASSERT_TRUE(ReadRegistryDword(value, key, "NodeHeightOptions", 0, HKEY_CURRENT_USER));
    EXPECT_EQ(value, 2u);
    ASSERT_TRUE(ReadRegistryDword(value, key, "StreamArrows", 0, HKEY_CURRENT_USER));
    EXPECT_EQ(value, 2u);
}
