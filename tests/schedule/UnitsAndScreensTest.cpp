// Units, modes, batches, screens and the network objects: the operations the
// scheduler asks of them and their text dumps.
#include "schedule/VRKGLOBALObjects.h"
#include "schedule/VRKScreenObject.h"
#include "tests/schedule/ScheduleRecordsCatalogue.h"
#include "tests/schedule/ScheduleTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace scheduletest;

namespace
{
// What a dump function writes.
std::string Dumped(const std::function<void(FILE*)>& dump)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "dump.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    dump(f);
    // Closing flushes what the dump wrote; reading the file before this could miss the buffered
    // end of the text.
    std::fclose(f);
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Takes the name without .bin, unlike ReadRecord in RecordFieldsTest.cpp.
Bytes Fixture(const char* name)
{
    return ReadBytes(testsupport::TestDataFile(std::string("schedule/records/") + name + ".bin"));
}

// Writes the points as time in tenths, colon, level and a space, both numbers cut to integers:
// time 2.0 with level 5 gives "20:5 ". A time of 2.005 gives 20 as well, so this text does not
// show whether a replaced point kept its time.
std::string Times(const CVRKModeObject& mode)
{
    std::string out;
    // GetNext returns the element at pos and moves pos on; it becomes null after the tail. An
    // empty list starts with null and gives an empty string.
    for (POSITION pos = mode.m_lstShutdowns.GetHeadPosition(); pos;)
    {
        const CVRKLevelObject* p = mode.m_lstShutdowns.GetNext(pos);
        out += std::to_string(static_cast<int>(p->m_dTime * 10)) + ":" + std::to_string(static_cast<int>(p->m_dLevel)) +
               " ";
    }
    return out;
}

TEST(Unit, ModeShutdownPointsAreReplacedInsertedOrAppended)
{
    CVRKUnitObject unit(3);
    for (const char* slice : {"TS1", "TS2", "TS1"})
    {
        auto mode = std::make_unique<CVRKModeObject>(3);
        mode->m_strTimeSlice = slice;
        unit.m_aModes.Add(mode.release());
    }
    // The arguments are time slice, time, level and tolerance. The calls build on each other: the
    // first three leave times 1, 2 and 3, and the fourth lies 0.005 from time 2, inside 0.01, so
    // it changes that level to 5 and adds no point.
    unit.SetModeShutdownPoint("TS1", 2.0, 1, 0.01);   // an empty list gets one point
    unit.SetModeShutdownPoint("TS1", 1.0, 0, 0.01);   // earlier than all: at the head
    unit.SetModeShutdownPoint("TS1", 3.0, 1, 0.01);   // later than all: at the tail
    unit.SetModeShutdownPoint("TS1", 2.005, 5, 0.01); // within the tolerance: value replaced
    unit.SetModeShutdownPoint("ts1", 4.0, 9, 0.01);   // the time slice compares exactly
    // Modes 0 and 2 share TS1 and both get the points, so the call does not stop at the first
    // match. Had "ts1" matched, "40:9 " would follow.
    EXPECT_EQ(Times(*unit.m_aModes[0]), "10:0 20:5 30:1 ");
    EXPECT_EQ(Times(*unit.m_aModes[1]), "");
    EXPECT_EQ(Times(*unit.m_aModes[2]), "10:0 20:5 30:1 ");
}

TEST(Unit, BlendingUnitsAndBatchNumbers)
{
    // The tag alone can make a unit a blending one: B101 counts with the flag off, P101 does not.
    // The line in the dump follows the flag alone, so B101 with the flag off has none. The empty
    // tags check that a missing tag is accepted.
    struct Case
    {
        const char* tag;
        bool blending;
        bool expected;
    } cases[] = {
        {"B101", false, true}, {"P101", true, true}, {"P101", false, false}, {"", false, false}, {"", true, true}};
    for (const Case& c : cases)
    {
        CVRKUnitObject unit(2);
        unit.m_strTag = c.tag;
        unit.m_bBlending = c.blending;
        EXPECT_EQ(unit.IsBlendingUnit(), c.expected) << c.tag << c.blending;
        const std::string dump = Dumped([&](FILE* f) { unit.DumpToFile(f, "", 1, nullptr, false); });
        EXPECT_EQ(dump.find("Unit is BlendingUnit") != std::string::npos, c.blending) << c.tag;
    }

    CVRKUnitObject unit(3);
    EXPECT_EQ(unit.GetMaxBatchNumber(), 0);
    // The constructor takes the counter by reference, uses its value as the batch ID and advances
    // it: three batches get 7, 8 and 9 and leave 10.
    int counter = 7;
    for (int number : {-1, 4, 2})
    {
        auto batch = std::make_unique<CVRKBatchObject>(counter);
        batch->m_nBatchNumber = number;
        unit.m_paBatches[1]->Add(batch.release());
    }
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(unit.m_paBatches[1]->GetAt(0)->m_nBatchID, 7);
    auto inSlot0 = std::make_unique<CVRKBatchObject>();
    inSlot0->m_nBatchNumber = 99;
    unit.m_paBatches[0]->Add(inSlot0.release());
    // Slot 1 holds -1, 4 and 2, slot 0 holds 99. The result is 4, so slot 0 does not take part in
    // the maximum.
    EXPECT_EQ(unit.GetMaxBatchNumber(), 4);
}

TEST(Unit, ReadingKeepsWhatTheRecordDoesNotHold)
{
    CVRKUnitObject unit(2);
    // These members are set before the read so that a reader resetting them would be noticed. The
    // harbor is a local that the unit merely points to, so the unit must not delete it.
    unit.m_nInitialBatch = 42;
    unit.m_bReceiveUnit = true;
    CVRKGLOBALHarborObject harbor(1);
    unit.m_pGLOBALHarborObject = &harbor;
    Load(unit, Fixture("CVRKUnitObject"));
    EXPECT_EQ(unit.m_nInitialBatch, 42);
    EXPECT_TRUE(unit.m_bReceiveUnit);
    EXPECT_EQ(unit.m_pGLOBALHarborObject, &harbor);
    EXPECT_EQ(unit.m_nPosY, 80);
    EXPECT_EQ(unit.m_nSlots, 4);
    // The unit was built with 2 slots and the record has 4, so reading must also resize the batch
    // lists.
    EXPECT_EQ(unit.m_paBatches.size(), 4u);
    // The stored identifier wins over the counter's.
    EXPECT_NE(unit.m_paBatches[1]->GetAt(0)->m_nBatchID, 0);

    // A slot count the rest of the file cannot hold is refused before any list is made.
    Bytes damaged = Fixture("CVRKUnitObject");
    // Offset 51 of the slot count, summed over the fields in front of it. It has to be adjusted
    // when the record's layout or the fixture's strings change; the assertion below stops the test
    // if the byte there is not the expected 4.
    const size_t slotsAt = 4 + 8 + 5 + 10 + 6 * 4;
    ASSERT_EQ(damaged[slotsAt], 4);
    // Positive and just 15 below the largest int, so a check for negative counts would let it
    // through; it has to be compared with the bytes left.
    const int huge = 0x7FFFFFF0;
    std::memcpy(damaged.data() + slotsAt, &huge, 4);
    CVRKUnitObject other;
    EXPECT_EQ(LoadFailure(other, damaged).cause, CArchiveException::badIndex);
    EXPECT_TRUE(other.m_paBatches.empty());
}

TEST(Batch, CopiesAreDeepAndLeaveTheirOwnArrays)
{
    CVRKBatchObject source;
    Load(source, Fixture("CVRKBatchObject"));
    source.m_lstShutdowns.AddTail(new CVRKBatchShutdownObject);
    source.m_lstShutdowns.GetHead()->m_strText = "SD";
    CVRKBatchObject copy;
    // CopyFrom leaves this array alone: the copy still has its single 7.5 afterwards, whatever the
    // source holds.
    copy.m_adAux1.Add(7.5);
    copy.CopyFrom(source);
    ASSERT_EQ(copy.m_aEvents.GetSize(), 2);
    EXPECT_NE(copy.m_aEvents[0], source.m_aEvents[0]);
    EXPECT_EQ(copy.m_aEvents[1]->m_dStartTime, 4.0);
    EXPECT_EQ(copy.m_aEvents[1]->m_dEndTime, 5.0);
    EXPECT_EQ(copy.m_lstShutdowns.GetHead()->m_strText, "SD");
    ASSERT_EQ(copy.m_adAux1.GetSize(), 1);
    EXPECT_EQ(copy.m_adAux1[0], 7.5);
    // The ID is copied too; CopyFrom does not draw a new one.
    EXPECT_EQ(copy.m_nBatchID, source.m_nBatchID);
    EXPECT_EQ(copy.m_strDestinationTank, "TK1");
}

TEST(Mode, TagSuffixStartAndDump)
{
    // The suffix starts after the first 8 characters. "TK1" and five blanks fill exactly 8 and
    // leave nothing, "(empty)" has just 7 and also gives an empty suffix.
    struct Case
    {
        const char* tag;
        const char* suffix;
    } cases[] = {{"TK1     SCRDCA1", "SCRDCA1"}, {"TK1     ", ""}, {"(empty)", ""}, {"TK1     SCRD", "SCRD"}};
    for (const Case& c : cases)
    {
        CVRKScaleObject scale;
        scale.m_strTag = c.tag;
        EXPECT_EQ(scale.GetTagSuffix(), c.suffix) << c.tag;
    }

    CVRKModeObject mode(3);
    mode.m_dStart = 3.0;
    CVRKModeObject read;
    Load(read, Store(mode));
    // m_dStart is not part of the record, so the 3.0 is gone after storing and reading.
    EXPECT_EQ(read.m_dStart, 0.0);

    mode.m_strMode = "A";
    mode.m_lstScales.AddTail(new CVRKScaleObject);
    std::string dump = Dumped([&](FILE* f) { mode.DumpToFile(f, "  ", 2, nullptr, false); });
    EXPECT_NE(dump.find(" m_dSubMinBatch=<> m_dStart= 3.0000\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  " + std::string(10, ' ') + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" [n.a.]  PrimalValue of : n.a.  SPG:  1.0000"), std::string::npos) << dump;
    mode.m_dSubMinBatch = 2.5;
    dump = Dumped([&](FILE* f) { mode.DumpToFile(f, "", 2, nullptr, false); });
    EXPECT_NE(dump.find(" m_dSubMinBatch= 2.5000 m_dStart="), std::string::npos);
}

TEST(Screen, TanksInKeyOrderUnitsWithTheirOwnIndent)
{
    // A plain screen: its units belong to the test, as they belong to the document.
    CVRKScreenObject screen;
    Load(screen, Fixture("CVRKScreenObject"));
    std::string order;
    for (const auto& [key, tank] : screen.m_mapTanks)
        order += std::string(key.GetString()) + " ";
    // Keys are ordered as text, not by number: T10 comes before T2 because '1' sorts before '2'.
    EXPECT_EQ(order, "T1 T10 T2 ");
    ASSERT_EQ(screen.m_lstUnits.GetCount(), 2);

    CStringArray labels;
    for (const char* label : {"", "P1", "P2", "P3"})
        labels.Add(label);
    const std::string dump = Dumped([&](FILE* f) { screen.DumpToFile(f, "        ", 1, &labels, false); });
    // Searching backwards from position 0 can match only at the start, so this tests that the dump
    // begins with the text. What follows the unit's first line is not compared. The tank lines
    // carry no indent and the unit lines have 3 blanks, although 8 were passed in.
    EXPECT_EQ(dump.rfind("        ************************** SCREEN Screen 1 *****************************\n"
                         "        Screen is active\n"
                         "        2 Units\n"
                         "        Tanks: 2 x 4\n"
                         "T1   1/  2    3/  4   Key = T1\n"
                         "T10   5/  6    7/  8   Key = T10\n"
                         "            Multiple tanks in graph: T10 T3 \n"
                         "T2   9/ 10   11/ 12   Key = T2\n"
                         "   =================================================================\n"
                         "   P101 / Unit P101             \n",
                         0),
              0u)
        << dump;

    // Reading again replaces the tanks; the units read before stay with their owner.
    CTypedPtrList<CPtrList, CVRKUnitObject*> before;
    // Copies the pointers, not the units. It must happen before the next read, which drops them
    // from the screen's list.
    before.AddTail(&screen.m_lstUnits);
    Load(screen, Fixture("CVRKScreenObject"));
    EXPECT_EQ(screen.m_mapTanks.size(), 3u);
    for (POSITION pos = before.GetHeadPosition(); pos;)
        delete before.GetNext(pos);
    // Deletes the units of the second read; the loop above deleted those of the first.
    screen.DeleteUnits();
}

TEST(NetworkObjects, Dumps)
{
    CStringArray labels;
    // Index 0 is the column without a period, hence the empty label: with 2 periods the harbor
    // prints three columns, MIN, MINP1 and MINP2, and m_adMin[1] appears under MINP1.
    for (const char* label : {"", "P1", "P2"})
        labels.Add(label);
    CVRKGLOBALHarborObject harbor("HARBOR", "A harbour with a long name", true, false, 3);
    harbor.m_adMin[1] = 1.5;
    EXPECT_EQ(Dumped([&](FILE* f) { harbor.DumpToFile(f, "> ", 2, &labels, false); }),
              "> ID: HAR   Text: A harbour with    Enabled: 1   SumUpTanks: 0   MaxShips: 0   TimeWindow: 0   "
              "Left:    0   Right:    0   Top:    0   Bottom:    0\n"
              ">    MIN : -9999.000  MINP1 :   1.500  MINP2 : -9999.000  \n"
              ">    MAX : -9999.000  MAXP1 : -9999.000  MAXP2 : -9999.000  \n"
              ">    TARG: -9999.000  TARGP1: -9999.000  TARGP2: -9999.000  \n"
              ">    m_pMaterialObject: NULL\n\n");

    // A fresh tank prints blanks of full column width for its unset numbers. 12.5 later fills the
    // same 9 characters as "   12.500".
    CVRKGLOBALCrudeTankObject tank;
    EXPECT_EQ(Dumped([&](FILE* f) { tank.DumpToFile(f, "", 0, nullptr, false); }),
              "Tank: " + std::string(3 + 1 + 15, ' ') + "   Refinery:    " + "   Depot:    " +
                  "   MaxMixComponents:    " + "   MinCompSize: " + std::string(9, ' ') +
                  "   FixBatchSize: " + std::string(9, ' ') + "   MinBatchSize: " + std::string(9, ' ') +
                  "   MaxBatchSize: " + std::string(9, ' ') +
                  "   IDForExcel: " + "   MaxETADifference: " + std::string(9, ' ') + "   BGColor:    \n");
    tank.m_dMinCompSize = 12.5;
    tank.m_arrVariants.RemoveAll();
    tank.m_arrVariants.Add(COleVariant(2.0));
    EXPECT_NE(Dumped([&](FILE* f) { tank.DumpToFile(f, "", 0, nullptr, false); }).find("MinCompSize:    12.500"),
              std::string::npos);
    EXPECT_EQ(tank.GetBGColor(), -9999);

    CVRKGLOBALPipelineObject pipeline(4);
    // Four periods need five entries, because index 0 is used as well.
    EXPECT_EQ(pipeline.m_adMinRate.GetSize(), 5);
    EXPECT_EQ(pipeline.GetPSPAN(), 0);
    pipeline.m_arrVariants.RemoveAll();
    // The span comes from the generic values: a fresh pipeline has a default giving 0, and with
    // the list emptied the getter falls back to -9999.
    EXPECT_EQ(pipeline.GetPSPAN(), -9999);

    CVRKGLOBALModeObject mode;
    mode.m_strUnit = CString('U', 50);
    // The text on both sides pins the width: 50 letters must be cut to exactly 45.
    EXPECT_NE(Dumped([&](FILE* f) { mode.DumpToFile(f, "", 0, nullptr, false); })
                  .find("Unit: " + std::string(45, 'U') + "   Pipeline"),
              std::string::npos);

    CVRKGLOBALRefineryObject refinery;
    refinery.m_nLeft = 10;
    Load(refinery, Fixture("CVRKGLOBALRefineryObject"));
    // The position is not in the record, so the 10 survives the read, while the Excel ID is taken
    // from the file.
    EXPECT_EQ(refinery.m_nLeft, 10);
    EXPECT_EQ(refinery.m_strIDForExcel, "RF1X");
}
} // namespace
