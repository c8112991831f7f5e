// The schedule document's calendar and what closing leaves in the model
// folder: SCHED.INI positions and HISTORY.HST level curves, read back here
// by their own layouts and by python's struct and configparser.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "appcore/SchedulePasses.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"

#include "platform/os/ProfileFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace schedtest;

namespace
{
// Tests that need a document build a CSchedDoc from settings on a fresh temporary folder, call
// OnNewDocument or OnOpenDocument, and then read its members or close it and read the files left
// in the folder. Closing empties the document, so expected curves are gathered before it. Binary
// output is checked by walking byte offsets with IntAt and DoubleAt, profile text through
// CProfileFile. Where an AppStateGuard is used it is declared first, so it is destroyed after the
// folder and the documents.
std::vector<double> Values(const CVRKDoubleArray& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

TEST(SchedDoc, ANewDocumentLaysOutThePeriodCalendar)
{
    // Shows the input: RestPeriods
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("sched");
    CSchedSettings settings = Settings(folder.str(), {1.0, 2.0, 4.0});
    settings.nRestPeriods = 1;
    settings.nScheduledRestPeriods = 0;
    CSchedDoc doc(settings);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle(), "QUOR-SX");
    EXPECT_EQ(doc.m_nDisplayMode, 0);
    EXPECT_EQ(doc.m_nFlowsheetSizeX, 30);
    EXPECT_EQ(doc.m_nFlowsheetSizeY, 50);
    // Slot 0 holds the whole horizon, 1 + 2 + 4 = 7, and the periods follow from slot 1. The
    // arrays therefore have one entry more than there are periods, while the names have no horizon
    // entry.
    EXPECT_EQ(Values(doc.m_aPeriodLengths), (std::vector<double>{7, 1, 2, 4}));
    EXPECT_EQ(Values(doc.m_aPeriodStarts), (std::vector<double>{0, 0, 1, 3}));
    // Ends are running sums: period 3 starts at 1 + 2 = 3 and ends at 3 + 4 = 7. Slot 0 keeps 0 as
    // its end, not the horizon's length.
    EXPECT_EQ(Values(doc.m_aPeriodEnds), (std::vector<double>{0, 1, 3, 7}));
    EXPECT_EQ(doc.m_nPeriodSlots, 4);
    // One rest period out of three leaves periods 1 and 2 scheduled, so the first rest period is 3
    // - 1 + 1 = 3.
    EXPECT_EQ(doc.m_nFirstRestPeriod, 3);
    EXPECT_EQ(doc.m_nLastScheduledPeriod, 2);
    EXPECT_EQ(doc.m_aPeriodNames.GetSize(), 3);

    // PERIODTIME scales every length; a model without periods has the horizon only.
    settings.dPeriodTime = 0.5;
    CSchedDoc halves(settings);
    ASSERT_TRUE(halves.OnNewDocument());
    EXPECT_EQ(Values(halves.m_aPeriodEnds), (std::vector<double>{0, 0.5, 1.5, 3.5}));
    CSchedDoc none(Settings(folder.str()));
    ASSERT_TRUE(none.OnNewDocument());
    EXPECT_EQ(Values(none.m_aPeriodStarts), (std::vector<double>{0}));

    // The model's RestPeriods: its last periods are the rest of the horizon.
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_settings.m_RestPeriods.SetValue(2);
    model.m_settings.m_ScheduledRestPeriods.SetValue(0);
    // The settings are read from the model at this call, so both rest counts have to be set before
    // it.
    CSchedSettings fromModel = CSchedSettings::FromCurrentModel();
    // Folder, lengths and names come from the earlier settings, so there are three periods again.
    // With two of them at rest, the first rest period is 3 - 2 + 1 = 2.
    fromModel.modelFolder = settings.modelFolder;
    fromModel.periodLengths = settings.periodLengths;
    fromModel.periodNames = settings.periodNames;
    CSchedDoc rest(fromModel);
    ASSERT_TRUE(rest.OnNewDocument());
    EXPECT_EQ(rest.m_nFirstRestPeriod, 2);
    EXPECT_EQ(rest.m_nLastScheduledPeriod, 1);
}

TEST(SchedDoc, TheFlowsheetBoxSizeComesFromSchedIni)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("sched");
    // In order: section and key match in either case, with spaces and quotes dropped; text that is
    // no number reads as 0, while the missing size_y falls back to 50; bytes that form no profile
    // give both defaults; a key before any section or in another section is ignored.
    const struct
    {
        const char* text;
        int x, y;
    } cases[] = {
        {"[flowsheet]\r\nSIZE_X = 44\r\nsize_y=\"61\"\r\n", 44, 61},
        {"[FLOWSHEET]\nsize_x=abc\n", 0, 50},
        {"\x01\x02 not a profile \xff\n=\n[", 30, 50},
        {"size_x=5\n[OTHER]\nsize_x=6\n", 30, 50},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        WriteBytes(folder / "SCHED.INI", Bytes(c.text, c.text + std::strlen(c.text)));
        CSchedDoc doc(Settings(folder.str()));
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.m_nFlowsheetSizeX, c.x);
        EXPECT_EQ(doc.m_nFlowsheetSizeY, c.y);
    }
}

// Reads four bytes in the machine's own byte order. There is no range check, so callers assert the
// size first.
int IntAt(const Bytes& b, size_t at)
{
    int v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// memcpy is needed because a double in the file need not be aligned: after a first curve of three
// points, the second curve's first double lies at 12 + 12 + 48 + 12 = 84, no multiple of 8.
double DoubleAt(const Bytes& b, size_t at)
{
    double v = 0;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// A double as python's repr writes it: the shortest text that reads back.
std::string PythonFloat(double d)
{
    char text[64];
    // Seventeen significant digits bring back any finite double. For 2.5, one digit gives "2",
    // which reads back differently, and two digits give "2.5", which ends the loop.
    for (int digits = 1; digits <= 17; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, d);
        if (std::strtod(text, nullptr) == d)
            break;
    }
    std::string s = text;
    // A whole number such as "-4" becomes "-4.0". The letter n in the search keeps "inf" and "nan"
    // from getting a suffix.
    if (s.find_first_of(".en") == std::string::npos)
        s += ".0";
    return s;
}

// HISTORY.HST and SCHED.INI of the folder as read_closing.py prints them.
std::string ReadWithPython(const testsupport::TempFolder& folder)
{
    const std::string out = folder / "closing.txt";
    const std::string command = "/usr/bin/python3 '" + testsupport::TestDataFile("schedule/read_closing.py").string() +
                                "' '" + (folder / "HISTORY.HST") + "' '" + (folder / "SCHED.INI") + "' > '" + out + "'";
    // EXPECT is used because a fatal ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SchedDoc, ClosingWritesPositionsAndLevelCurves)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("sched");
    // A section that has nothing to do with the schedule, put there to show that closing merges
    // into the file and does not replace it.
    WriteBytes(folder / "SCHED.INI", Bytes{'[', 'k', 'e', 'e', 'p', ']', '\n', 'a', '=', '1', '\n'});
    CSchedDoc doc(Settings(folder.str()));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    CVRKMaterialObject* gas = doc.FindMaterial("VBALGAS");
    ASSERT_NE(gas, nullptr);
    gas->m_nExtraA = 130;
    gas->m_nExtraB = 240;
    // A long name is cut to seven characters.
    auto* extra = new CVRKMaterialObject;
    extra->m_strName = "WBALLONGNAME";
    extra->m_arrLevels.Add(new CVRKLevelObject);
    extra->m_arrLevels[0]->m_dTime = 2.5;
    extra->m_arrLevels[0]->m_dLevel = -4.0;
    doc.m_mapMaterials[extra->m_strName] = extra;

    // Expected curves, taken from the document before closing empties it.
    struct Curve
    {
        std::string name;
        std::vector<std::pair<double, double>> points;
    };
    std::vector<Curve> curves;
    for (const auto& [name, material] : doc.m_mapMaterials)
    {
        // WBALLONGNAME is expected as WBALLON. The map's iteration order is also the order in
        // which the curves are expected in the file.
        Curve c{std::string(name.GetString()).substr(0, 7), {}};
        for (int i = 0; i < material->m_arrLevels.GetSize(); ++i)
            c.points.emplace_back(material->m_arrLevels[i]->m_dTime, material->m_arrLevels[i]->m_dLevel);
        curves.push_back(c);
    }
    // Two materials of the fixture and the one added above. This has to be fatal because curves[0]
    // is indexed next.
    ASSERT_EQ(curves.size(), 3u);
    ASSERT_EQ(curves[0].points.size(), 3u);

    // Differs from the default 30, so the value read back must have come from the document at
    // closing.
    doc.m_nFlowsheetSizeX = 41;
    doc.OnCloseDocument();

    CProfileFile ini;
    ASSERT_TRUE(ini.Load((folder / "SCHED.INI").c_str()));
    EXPECT_EQ(ini.GetInt("VBALGAS", "POS_X", -1), 130);
    EXPECT_EQ(ini.GetInt("VBALGAS", "POS_Y", -1), 240);
    EXPECT_TRUE(ini.HasKey("P101", "POS_X"));
    EXPECT_TRUE(ini.HasKey("R2", "POS_Y"));
    EXPECT_EQ(ini.GetInt("FLOWSHEET", "size_x", -1), 41);
    EXPECT_EQ(ini.GetString("keep", "a", ""), "1");

    const Bytes hst = ReadBytes(folder / "HISTORY.HST");
    ASSERT_GE(hst.size(), 12u);
    EXPECT_EQ(IntAt(hst, 0), 1);
    EXPECT_EQ(IntAt(hst, 4), 1);
    ASSERT_EQ(IntAt(hst, 8), 3);
    // The curves start after a header of three 4-byte integers, the last of which is the number of
    // curves.
    size_t at = 12;
    for (const Curve& c : curves)
    {
        SCOPED_TRACE(c.name);
        // A curve begins with 12 bytes: an 8-byte name field and a 4-byte point count. The points
        // follow, 16 bytes each, time before level.
        ASSERT_LE(at + 12, hst.size());
        // The string is read up to its first zero byte, so a seven-character name must be
        // terminated within its 8 bytes.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(hst.data() + at)), c.name);
        ASSERT_EQ(IntAt(hst, at + 8), static_cast<int>(c.points.size()));
        at += 12;
        for (const auto& [time, level] : c.points)
        {
            EXPECT_EQ(DoubleAt(hst, at), time);
            EXPECT_EQ(DoubleAt(hst, at + 8), level);
            at += 16;
        }
    }
    // Nothing may follow the last point.
    EXPECT_EQ(at, hst.size());

    // Python's own readers see the same curves and positions.
    std::string expected = "header 1 1 3\n";
    for (const Curve& c : curves)
    {
        expected += "curve " + c.name + " " + std::to_string(c.points.size()) + "\n";
        for (const auto& [time, level] : c.points)
            expected += "point " + PythonFloat(time) + " " + PythonFloat(level) + "\n";
    }
    const std::string read = ReadWithPython(folder);
    // Only the beginning is compared, because the profile lines come after the curves in the same
    // output.
    EXPECT_EQ(read.substr(0, expected.size()), expected);
    for (const char* line :
         {"ini VBALGAS POS_X 130\n", "ini VBALGAS POS_Y 240\n", "ini FLOWSHEET size_x 41\n", "ini keep a 1\n"})
        EXPECT_NE(read.find(line), std::string::npos) << line;
}

// The three blocks share one folder and their order matters: the last one writes HISTORY.HST,
// which the first two expect to be absent.
TEST(SchedDoc, ClosingWithoutScheduleOrHistoryWritesOnlyWhatIsAsked)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("sched");
    {
        CSchedDoc doc(Settings(folder.str()));
        ASSERT_TRUE(doc.OnNewDocument());
        doc.OnCloseDocument();
        CProfileFile ini;
        ASSERT_TRUE(ini.Load((folder / "SCHED.INI").c_str()));
        EXPECT_EQ(ini.GetText(), "[FLOWSHEET]\r\nsize_x=30\r\nsize_y=50\r\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "HISTORY.HST"));
    }
    {
        CSchedDoc doc(Settings(folder.str()));
        ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
        doc.m_bWriteHistory = false;
        doc.OnCloseDocument();
        EXPECT_FALSE(std::filesystem::exists(folder / "HISTORY.HST"));
        CProfileFile ini;
        ini.Load((folder / "SCHED.INI").c_str());
        // Turning the history off does not stop the positions from being written.
        EXPECT_TRUE(ini.HasKey("WBALCRD", "POS_X"));
    }
    {
        // A schedule without materials: the 12-byte header.
        CSchedDoc doc(Settings(folder.str()));
        ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("empty.shd").c_str()));
        // Set by hand, so that closing treats the document as a loaded schedule whatever opening
        // the empty fixture left in the flag.
        doc.m_bScheduleLoaded = true;
        doc.OnCloseDocument();
        EXPECT_EQ(ReadBytes(folder / "HISTORY.HST"), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    }
}

// A schedule a run holds for review keeps its frame, and closing it ends
// the review: the review-finished message is posted, once per refusal.
TEST(SchedDoc, ARefusedCloseKeepsTheFrameAndEndsTheReview)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("sched");
    CSchedDoc doc(Settings(folder.str()));
    // Takes away a message that may still be pending, which would otherwise satisfy the first
    // check after the refusal.
    TakeScheduleReviewFinished();
    doc.m_bRefuseClose = true;
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    EXPECT_TRUE(TakeScheduleReviewFinished());
    // Taking the message also clears it, so a second take finds none.
    EXPECT_FALSE(TakeScheduleReviewFinished());
    doc.m_bRefuseClose = false;
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    EXPECT_FALSE(TakeScheduleReviewFinished());
}

TEST(SchedDoc, CopyFieldCutsFixedColumns)
{
    // Room for the widest field cut here, seven characters, and the terminating zero.
    char buffer[8];
    // Columns count from 1: column 2 skips the R and the next seven characters are WBALCRD. Text
    // that ends early gives a shorter result without padding, and a start beyond the text gives an
    // empty string.
    CSchedDoc::CopyField("RWBALCRD  SCRDCA1", 2, 7, buffer);
    EXPECT_STREQ(buffer, "WBALCRD");
    CSchedDoc::CopyField("ABC", 2, 7, buffer);
    EXPECT_STREQ(buffer, "BC");
    CSchedDoc::CopyField("ABC", 5, 3, buffer);
    EXPECT_STREQ(buffer, "");
}
} // namespace
