// The .shd file: written by make_shd.py from the file layout, opened and
// saved byte for byte; other versions, damaged and cut files.
#include "tests/schedule/FieldDump.h"
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace schedtest;

namespace
{
Bytes WithDouble(Bytes bytes, size_t offset, double value)
{
    std::memcpy(bytes.data() + offset, &value, 8);
    return bytes;
}

Bytes WithInt(Bytes bytes, size_t offset, int value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(SchedArchive, EveryFieldOpensAndSavesByteForByte)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("shd");
    const Bytes full = ReadBytes(ShdFixture("full.shd"));
    ASSERT_FALSE(full.empty());

    CSchedDoc doc(Settings(folder.str()));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    EXPECT_EQ(doc.GetTitle(), "full.shd");
    EXPECT_EQ(Saved(doc, folder), full);

    // Values placed by the script land in their members.
    EXPECT_EQ(doc.m_nPeriods, 3);
    EXPECT_EQ(doc.m_nPeriodSlots, 4);
    EXPECT_EQ(doc.m_nLastScheduledPeriod, 2);
    EXPECT_EQ(doc.m_nDisplayMode, kDisplayFlowsheet);
    EXPECT_TRUE(doc.m_bScheduleLoaded);
    EXPECT_TRUE(doc.m_bMipSolution);
    EXPECT_FALSE(doc.m_bPrinting);
    EXPECT_EQ(doc.m_rcSelection[2], 56);
    EXPECT_EQ(doc.m_nFlowsheetSizeY, 55);
    EXPECT_EQ(doc.m_aDayFlags.GetSize(), 8);
    EXPECT_EQ(doc.m_aPeriodEnds[3], 7.0);
    ASSERT_EQ(doc.m_mapMaterials.size(), 2u);
    EXPECT_EQ(doc.m_mapMaterials.begin()->first, "VBALGAS");
    EXPECT_EQ(doc.m_mapMaterials.begin()->second->m_strName, "VBALGAS");
    EXPECT_EQ(doc.m_mapPrimals.count("SCRDCA1"), 1u);
    EXPECT_EQ(doc.m_mapScales2.size(), 1u);
    EXPECT_EQ(doc.m_mapStreamIds.at("GAS")->m_strDescription, "Gasoline");
    ASSERT_EQ(doc.m_listScreens.GetCount(), 2);
    EXPECT_EQ(doc.m_listScreens.GetTail()->m_lstUnits.GetCount(), 2);
    EXPECT_EQ(doc.m_listRecipes.GetCount(), 2);
    EXPECT_EQ(doc.m_aSequences.GetSize(), 2);
    EXPECT_EQ(doc.m_aTankRelaxCounts.GetSize(), 1);
    EXPECT_EQ(doc.m_aStreams.GetSize(), 2);
    EXPECT_EQ(doc.m_listBuildMessages.GetCount(), 4);
    EXPECT_EQ(doc.m_dEsxTotal, 17.75);
    EXPECT_EQ(doc.m_dtStart.m_dt, 46023.25);

    // The return mode is read and dropped: its file saves as the one without.
    CSchedDoc other(Settings(folder.str()));
    ASSERT_TRUE(other.OnOpenDocument(ShdFixture("full-return.shd").c_str()));
    EXPECT_EQ(other.m_nReturnMode, 0);
    EXPECT_EQ(Saved(other, folder), full);

    // Opening again into a filled document replaces what it held.
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("empty.shd").c_str()));
    EXPECT_TRUE(doc.m_mapMaterials.empty());
    EXPECT_EQ(doc.m_listScreens.GetCount(), 0);
    EXPECT_EQ(doc.m_nPeriods, 0);
}

TEST(SchedArchive, AnEmptyDocumentIs180Bytes)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("shd");
    CSchedDoc doc(Settings(folder.str()));
    EXPECT_EQ(Saved(doc, folder).size(), 180u);
    CSchedDoc opened(Settings(folder.str()));
    ASSERT_TRUE(opened.OnOpenDocument(ShdFixture("empty.shd").c_str()));
    EXPECT_EQ(opened.m_nPeriods, 0);
    EXPECT_EQ(Saved(opened, folder), ReadBytes(ShdFixture("empty.shd")));
}

TEST(SchedArchive, AnotherVersionShowsWarning459AndReadsNothing)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("shd");
    const struct
    {
        double version;
        const char* shown;
    } cases[] = {{12.0, "12"}, {11.52, "11.52"}, {11.5, "991222"}, {0.0, "991222"}, {13.25, "13.25"}};
    const Bytes full = ReadBytes(ShdFixture("full.shd"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown);
        const std::string path = folder / "old.shd";
        WriteBytes(path, WithDouble(full, 0, c.version));
        CSchedDoc doc(Settings(folder.str()));
        ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
        MessageRecorder messages;
        EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
        ASSERT_EQ(messages.Messages().size(), 1u);
        const CString expected = CString("The file version ") + c.shown +
                                 " of the loaded SHD file is out of date with the current SHD file version 13.2 of "
                                 "QUOR-SX.\n\nUse an older matching version of QUOR-SX to view this file.";
        EXPECT_EQ(messages.Messages()[0].text, expected);
        // The objects are gone; the scalars stay as they were.
        EXPECT_TRUE(doc.m_mapMaterials.empty());
        EXPECT_EQ(doc.m_listScreens.GetCount(), 0);
        EXPECT_EQ(doc.m_nPeriods, 3);
    }
}

// Opens the bytes into a document holding full.shd: the open fails with one
// message naming the file and an offset, and the document saves as before.
void ExpectRefusedAndKept(const Bytes& bytes, const testsupport::TempFolder& folder, const Bytes& full,
                          const char* pszMessagePart = nullptr)
{
    const std::string path = folder / "damaged.shd";
    WriteBytes(path, bytes);
    CSchedDoc doc(Settings(folder.str()));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    MessageRecorder messages;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    ASSERT_FALSE(messages.Messages().empty());
    const CString& text = messages.Messages().back().text;
    EXPECT_NE(text.Find("damaged.shd"), -1) << text.GetString();
    EXPECT_NE(text.Find("offset"), -1) << text.GetString();
    if (pszMessagePart)
    {
        EXPECT_NE(messages.Messages().front().text.Find(pszMessagePart), -1);
    }
    EXPECT_EQ(doc.GetTitle(), "full.shd");
    EXPECT_EQ(Stored(doc), full);
}

TEST(SchedArchive, ADamagedFileIsNamedWithItsOffsetAndTheDocumentKeepsWhatItHeld)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(TRUE);
    testsupport::TempFolder folder("shd");
    const Bytes full = ReadBytes(ShdFixture("full.shd"));
    // Cut at every offset past the version (a cut version is an end of file too).
    for (size_t cut = 0; cut < full.size(); cut += (cut < 400 ? 1 : 7))
    {
        SCOPED_TRACE(cut);
        ExpectRefusedAndKept(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)), folder, full);
        if (HasFailure())
            return;
    }
    // Counts beyond the file: the day flags, then the materials.
    ExpectRefusedAndKept(WithInt(full, 8, 0x10000000), folder, full);
    // An element of an unknown version: the first material's schema. The
    // text lists start after the version, 8 day flags, 3 ints, 3 arrays of 4
    // doubles, a flag, 2 ints, a double and 3 flags.
    size_t at = 8 + (4 + 8 * 4) + 12 + 3 * (4 + 4 * 8) + 1 + 8 + 8 + 3;
    // Past the NOTDAILY rows and build messages, the rectangle, time and sizes.
    auto skipTexts = [&](size_t& p)
    {
        int n = 0;
        std::memcpy(&n, full.data() + p, 4);
        p += 4;
        for (int i = 0; i < n; ++i)
        {
            size_t len = full[p];
            p += 1;
            if (len == 0xFF)
            {
                len = static_cast<size_t>(full[p] | (full[p + 1] << 8));
                p += 2;
            }
            p += len;
        }
    };
    skipTexts(at);
    skipTexts(at);
    at += 16 + 8 + 4 + 4;
    int nMaterials = 0;
    std::memcpy(&nMaterials, full.data() + at, 4);
    ASSERT_EQ(nMaterials, 2);
    ExpectRefusedAndKept(WithInt(full, at + 4, 7), folder, full, "Unknown version of CVRKMaterialObject");
    ExpectRefusedAndKept(WithInt(full, at, 0x7FFFFFFF), folder, full);
}

TEST(SchedArchive, AMissingFileIsReportedAndChangesNothing)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("shd");
    CSchedDoc doc(Settings(folder.str()));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    MessageRecorder messages;
    EXPECT_FALSE(doc.OnOpenDocument((folder / "none.shd").c_str()));
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(doc.m_mapMaterials.size(), 2u);
}
} // namespace

// The document's own fields, by name, against read_fields.py's struct
// reading of full.shd: the tank tolerance and the flowsheet time (two
// doubles) read into each other's members would pass the byte round trip.
TEST(SchedArchive, EachFieldOfTheFileLandsInTheMemberOfItsName)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("shd-fields");
    CSchedDoc doc(Settings(folder.str()));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    scheduletest::CFieldDump f;
    f.PutArray("m_aDayFlags", doc.m_aDayFlags);
    f.Put("m_nPeriods", doc.m_nPeriods);
    f.Put("m_nLastScheduledPeriod", doc.m_nLastScheduledPeriod);
    f.Put("m_nFirstRestPeriod", doc.m_nFirstRestPeriod);
    f.PutArray("m_aPeriodLengths", doc.m_aPeriodLengths);
    f.PutArray("m_aPeriodStarts", doc.m_aPeriodStarts);
    f.PutArray("m_aPeriodEnds", doc.m_aPeriodEnds);
    f.Put("m_bScheduleLoaded", doc.m_bScheduleLoaded);
    f.Put("m_nDisplayMode", doc.m_nDisplayMode);
    f.Put("m_dTankTolerance", doc.m_dTankTolerance);
    f.Put("m_bMipSolution", doc.m_bMipSolution);
    f.Put("m_bPrinting", doc.m_bPrinting);
    f.Put("m_bSelectionShown", doc.m_bSelectionShown);
    f.PutList("m_listNotDailyRows", doc.m_listNotDailyRows);
    f.PutList("m_listBuildMessages", doc.m_listBuildMessages);
    f.Put("m_rcSelection", std::to_string(doc.m_rcSelection[0]) + "," + std::to_string(doc.m_rcSelection[1]) + "," +
                               std::to_string(doc.m_rcSelection[2]) + "," + std::to_string(doc.m_rcSelection[3]));
    f.Put("m_dFlowsheetTime", doc.m_dFlowsheetTime);
    f.Put("m_nFlowsheetSizeX", doc.m_nFlowsheetSizeX);
    f.Put("m_nFlowsheetSizeY", doc.m_nFlowsheetSizeY);
    f.ExpectFieldsOf("full.shd");
}
