// The network node and its parts: construction, the variant settings, what
// reading creates, and the material's take-over of the node's parameters.
#include "schedule/SchedulerRecords.h"
#include "schedule/network/VRKDefaultObject.h"
#include "schedule/network/VRKNODEObject.h"
#include "schedule/network/VRKResultRowObjects.h"
#include "tests/schedule/ScheduleTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace
{
// Binary records are loaded into the node and its parts, and the outcome is read from members or
// from dumped text. Fixture supplies the record bytes, Dumped runs a callable against a temporary
// file and returns what it wrote, and Golden supplies the expected text. ThrowsInvalidArgument
// wraps Dumped and turns the framework's exception into a bool. Cases the records don't provide
// are built by hand and added to the parts' lists. Text comparisons are exact, so padding,
// precision and line ends matter to whoever changes a dump.
Bytes Fixture(const char* name)
{
    return ReadBytes(testsupport::TestDataFile(std::string("schedule/records/") + name + ".bin"));
}

TEST(Node, DefaultsVariantsAndGrids)
{
    CVRKNODEObject node;
    EXPECT_EQ(node.GetSeparateCrudesPerDestination(), 1);
    EXPECT_EQ(node.GetSXMult2(), 1.0);
    EXPECT_EQ(node.m_nNodeType, -1);
    EXPECT_EQ(node.m_pGridMIP->m_strName, "MIP");
    EXPECT_EQ(node.m_pGridCAPS->m_strName, "CAPS");
    // A COLORREF keeps red in the lowest byte, then green, then blue. The default is therefore red
    // 0, green 51 and blue 102, the same colour the text dump of a new node prints.
    EXPECT_EQ(node.m_crInventoryColor & 0xFF, 0u);
    EXPECT_EQ((node.m_crInventoryColor >> 8) & 0xFF, 51u);
    EXPECT_EQ((node.m_crInventoryColor >> 16) & 0xFF, 102u);
    // A default node's record starts with version 1 and its two variants.
    const Bytes stored = Store(node);
    const Bytes head = {1, 0, 0, 0, 2, 0, 0, 0, VT_BOOL, 0, 1, 0, VT_R8, 0};
    // Only the first 14 bytes are compared; what follows them in the record is not checked here.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    // Without variants the flag reads 0, not the 1 a new node starts with, and the multiplier
    // reads 1.0. Setting the multiplier adds no variant, so the 3.0 is lost.
    node.m_arrVariants.RemoveAll();
    EXPECT_EQ(node.GetSeparateCrudesPerDestination(), 0);
    node.SetSXMult2(3.0);
    EXPECT_EQ(node.GetSXMult2(), 1.0);
    node.m_arrVariants.Add(COleVariant(static_cast<short>(1), VT_BOOL));
    // The second variant is present but holds a short, not a double. The getter doesn't convert
    // the 2 and answers with its fallback of 1.0.
    node.m_arrVariants.Add(COleVariant(static_cast<short>(2)));
    EXPECT_EQ(node.GetSXMult2(), 1.0);

    CVRKNODEObject made(4, 1, "ND", "Node", true, false);
    EXPECT_EQ(made.m_nPeriods, 4);
    EXPECT_TRUE(made.m_bEnabled);
    EXPECT_FALSE(made.m_bSumUpTanks);
}

TEST(Node, ReadingMakesEveryPartAndReplacesWhatWasThere)
{
    CVRKNODEObject node;
    node.m_listPGuess.AddTail(new CVRKTextValueObject);
    node.m_astrCrudesInAssays.Add("KEPT");
    // This load empties the guess list, although the test had put an entry there, while the list
    // of crude names still has one entry afterwards. Replacing on load thus doesn't extend to
    // every member.
    Load(node, Fixture("CVRKNODEObject.v0"));
    EXPECT_EQ(node.m_listPGuess.GetCount(), 0);
    EXPECT_EQ(node.m_astrCrudesInAssays.GetSize(), 1);

    // Loaded into the same node again, so the counts below must come from this record alone and
    // not add up with what was there before.
    Load(node, Fixture("CVRKNODEObject"));
    EXPECT_EQ(node.m_nPeriods, 4);
    EXPECT_EQ(node.m_listShipArrivals.GetCount(), 2);
    EXPECT_EQ(node.m_listShipArrivalsSortedByOptETADay.GetCount(), 1);
    EXPECT_EQ(node.m_listPGuess.GetCount(), 1);
    // Stops the test when the map is empty, because the next line dereferences its first entry.
    ASSERT_EQ(node.m_mapPools.size(), 2u);
    EXPECT_EQ(node.m_mapPools.begin()->second->m_strPool, "POOLA");
    // Checked before the lookup by index: that operator would insert a null pointer for a missing
    // key, and the next line would dereference it.
    ASSERT_EQ(node.m_mapAssays.count("ASSAY2"), 1u);
    EXPECT_EQ(node.m_mapAssays["ASSAY2"]->m_strColumn, "c2");
    EXPECT_EQ(node.GetSXMult2(), 2.25);
    EXPECT_EQ(node.m_crInventoryColor, 0x00112233u);
    // Tanks keep their mixes as a count; a mode of a unit its tanks and groups.
    const CVRKNODECrudeTankObject* tank = node.m_listCrudeTanks.GetHead();
    EXPECT_EQ(tank->m_listSpecialMixes.GetCount(), 2);
    EXPECT_EQ(tank->m_listSpecialMixes.GetHead()->m_strFirst, "");
    EXPECT_EQ(tank->m_listCrudeConstraints.GetHead()->m_adMin.GetSize(), 3);
    // Follows the nesting from node to unit to mode, so it also shows that reading fills each
    // level before the next is reached.
    const CVRKNODEModeObject* mode = node.m_listUnits.GetHead()->m_listModes.GetHead();
    EXPECT_EQ(mode->m_listSourceTanks.GetCount(), 1);
    ASSERT_EQ(mode->m_listCrdcutsGroups.GetCount(), 1);
    EXPECT_EQ(mode->m_listCrdcutsGroups.GetHead()->m_adMin.GetSize(), 3);
    EXPECT_EQ(mode->m_mapCrudes.size(), 2u);
    // The ship's destination refinery has no material until its owner links one.
    const CVRKShipObject* ship = node.m_listShipArrivals.GetHead();
    ASSERT_EQ(ship->m_aDestinationRefineries.GetSize(), 1);
    EXPECT_EQ(ship->m_aDestinationRefineries[0]->m_pMaterialObject, nullptr);
}

TEST(Node, MaterialTakesTheNodesParameters)
{
    CVRKNODEObject node;
    node.m_dOverflowUnderflowTolerance = 0.1;
    node.m_dRunningConvergenceTolerance = 0.6;
    node.m_dSXMult = 2.0;
    node.SetSXMult2(3.0);
    node.m_dMaximumHoldingDays = 12.0;
    // Built with values that differ from those to be taken over: the tolerance goes from 0.5 to
    // 0.6 and the flow reduction factor from 1.0 to 0.25.
    CVRKMaterialObject material(3, 0.5, 0, 1.0);
    material.m_dOpen = 7.0;
    // The values have two origins: the node gives the tolerances, both multipliers and the holding
    // days, while the two arguments give the conflict weight and the flow reduction factor. The
    // opening value of 7.0 must stay, as it is the material's own.
    material.TakeNodeSXParameters(node, 4.0, 0.25);
    EXPECT_EQ(material.m_dSXOverflowUnderflowTolerance, 0.1);
    EXPECT_EQ(material.m_dSXRunningConvergenceTolerance, 0.6);
    EXPECT_EQ(material.m_dSXMult, 2.0);
    EXPECT_EQ(material.GetSXMult2(), 3.0);
    EXPECT_EQ(material.m_dMaximumHoldingDays, 12.0);
    EXPECT_EQ(material.m_dSXRunningConflictWeight, 4.0);
    EXPECT_EQ(material.m_dSXFlowReductionFactor, 0.25);
    EXPECT_EQ(material.m_dOpen, 7.0);
}

TEST(Node, ConstraintsCopyWithoutTheirTextAndTanksAppend)
{
    CVRKNODECrudeTankObject source;
    Load(source, Fixture("CVRKNODECrudeTankObject"));
    source.m_mapCrudes["A"] = "A";
    CVRKNODECrudeTankObject target;
    target.m_listCrudeConstraints.AddTail(new CVRKCrudeMix_CrudeObject(1));
    target.m_mapCrudes["A"] = "A";
    target.m_mapCrudes["C"] = "C";
    // Lists are appended: the target's one constraint and the source's one make two. The crude map
    // is merged by key instead, so "A" on both sides stays a single entry and, with "C", the size
    // is 2.
    target.CopyFrom(source);
    ASSERT_EQ(target.m_listCrudeConstraints.GetCount(), 2);
    // Appending puts the copy at the tail. It has the key but not the text, and the source keeps
    // its "ctext".
    const CVRKCrudeMix_CrudeObject* copied = target.m_listCrudeConstraints.GetTail();
    EXPECT_EQ(copied->m_strText, "");
    EXPECT_EQ(copied->m_strKey1, "K1");
    EXPECT_EQ(source.m_listCrudeConstraints.GetHead()->m_strText, "ctext");
    EXPECT_EQ(target.m_mapCrudes.size(), 2u);
    EXPECT_EQ(target.m_listSpecialMixes.GetCount(), 2);

    // An argument of 0 still gives the arrays one slot, index 0.
    CVRKCrudeMix_CutPropertyObject property(0);
    EXPECT_EQ(property.m_dMin, -10000.0);
    EXPECT_EQ(property.m_adMax.GetSize(), 1);
    CVRKCaseObject caseRecord;
    caseRecord.m_nValue = 5;
    CVRKCaseObject other;
    other.m_nValue = 9;
    other.m_nNumber = 7;
    // The copy takes the number, 7, but leaves the target's own value at 5.
    caseRecord.CopyFrom(other);
    EXPECT_EQ(caseRecord.m_nValue, 5);
    EXPECT_EQ(caseRecord.m_nNumber, 7);
}

TEST(Node, DamagedCountsOfPartsWithoutBytesAreRefused)
{
    // A tank whose mix count (mixes hold no bytes) is far beyond the file.
    Bytes tank = Fixture("CVRKNODECrudeTankObject");
    // The record ends with the mix count, the spike-crude count and "SPK1", "SPK2".
    const size_t mixAt = tank.size() - (4 + 4 + 5 + 5);
    // Proves that the offset hits the mix count before it is overwritten. If the fixture's tail
    // changes, the test stops here instead of damaging another field.
    ASSERT_EQ(tank[mixAt], 2);
    // The largest 32-bit int, 2147483647. As mixes take no bytes, the reader can't notice the
    // false count by running out of data; it must refuse the count itself, with badIndex.
    const int huge = 0x7FFFFFFF;
    std::memcpy(tank.data() + mixAt, &huge, 4);
    CVRKNODECrudeTankObject target;
    EXPECT_EQ(LoadFailure(target, tank).cause, CArchiveException::badIndex);
}

// The lines of kinds 1 to 8 are joined in that order and compared as one text, so the golden file
// must list them in the same order.
TEST(DefaultObject, EachKindDumpsAsTheGoldenLines)
{
    std::string lines;
    for (int kind = 1; kind <= 8; ++kind)
    {
        CVRKDefaultObject object;
        Load(object, Fixture(("CVRKDefaultObject.kind" + std::to_string(kind)).c_str()));
        EXPECT_EQ(object.m_nType, kind);
        lines += object.FormatLine("> ").GetString();
    }
    const Bytes golden = ReadBytes(testsupport::TestDataFile("schedule/dumps/CVRKDefaultObject.txt"));
    EXPECT_EQ(lines, std::string(golden.begin(), golden.end()));

    // An object whose type was never set gives an empty line, even without the prefix, and doesn't
    // throw.
    CVRKDefaultObject none;
    EXPECT_EQ(none.FormatLine("> "), "");
    CVRKDefaultObject tooShort;
    tooShort.m_nType = 1;
    // Eleven variants, index 0 to 10, are too few for a line of kind 1, so formatting must stop
    // with the exception.
    for (int i = 0; i < 11; ++i)
        tooShort.m_arrVariants.Add(COleVariant(static_cast<short>(i)));
    bool bThrown = false;
    try
    {
        tooShort.FormatLine("");
    }
    catch (CInvalidArgException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

std::string Golden(const char* name)
{
    const Bytes bytes = ReadBytes(testsupport::TestDataFile(std::string("schedule/dumps/") + name));
    return std::string(bytes.begin(), bytes.end());
}

// The callable receives the open file and may write several pieces to it; they come back as one
// text.
template <class DUMP>
std::string Dumped(DUMP dump)
{
    testsupport::TempFolder folder;
    const std::string path = folder / "dump.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    dump(f);
    // Must come before the read, since text still in the stream's buffer would be missing from the
    // result.
    std::fclose(f);
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(NodeTables, ShipAndLinefillTablesAsTheGoldenFiles)
{
    CVRKShipObject ship(3);
    Load(ship, Fixture("CVRKShipObject"));
    CStringArray names;
    for (const char* name : {"", "P1", "P2", "P3"})
        names.Add(name);
    for (bool bRegions : {false, true})
    {
        // Header and row go into one file, because the golden text holds both.
        const std::string text = Dumped(
            [&](FILE* f)
            {
                ship.WriteTableHeader(f, "  ", 3, &names);
                ship.WriteTableRow(f, "  ", 3, &names, bRegions);
            });
        EXPECT_EQ(text, Golden(bRegions ? "CVRKShipObject.regions.txt" : "CVRKShipObject.txt")) << bRegions;
    }

    CVRKLinefillObject first;
    CVRKLinefillObject second;
    Load(first, Fixture("CVRKLinefillObject"));
    Load(second, Fixture("CVRKLinefillObject.long"));
    // One heading is followed by two rows, so the golden text also shows how the longer record
    // sits under the same columns.
    EXPECT_EQ(Dumped(
                  [&](FILE* f)
                  {
                      first.WriteTableHeader(f);
                      first.WriteTableRow(f);
                      second.WriteTableRow(f);
                  }),
              Golden("CVRKLinefillObject.txt"));
    // A copy has everything but the destination tanks; a fresh entry no LP flag.
    const CVRKLinefillObject copy(first);
    EXPECT_EQ(copy.m_aDestinationTanks.GetSize(), 0);
    EXPECT_EQ(copy.m_strCrude, first.m_strCrude);
    CVRKLinefillObject fresh;
    EXPECT_EQ(Dumped([&](FILE* f) { fresh.WriteTableRow(f); }).substr(0, 9), "         ");
    // The row must still be written without an exception when the entry has no variants at all.
    fresh.m_arrVariants.RemoveAll();
    EXPECT_NO_THROW(Dumped([&](FILE* f) { fresh.WriteTableRow(f); }));
}

// Returned by pointer because the dumps take the names as a pointer, which may also be null.
std::unique_ptr<CStringArray> Names(std::initializer_list<const char*> names)
{
    auto array = std::make_unique<CStringArray>();
    for (const char* name : names)
        array->Add(name);
    return array;
}

// Whether a dump stopped with the framework's invalid-argument exception.
template <class DUMP>
bool ThrowsInvalidArgument(DUMP dump)
{
    // Only the invalid-argument exception counts as a yes. Any other one leaves this function and
    // fails the calling test.
    try
    {
        Dumped(dump);
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}

TEST(NodeDump, WholeNodeAsTheGoldenFiles)
{
    CVRKNODEObject node;
    Load(node, Fixture("CVRKNODEObject"));
    const auto names = Names({"P0", "P1", "P2"});
    // The two dumps use different prefixes, so each golden file also fixes where the prefix
    // appears.
    EXPECT_EQ(Dumped([&](FILE* f) { node.WriteText(f, "  ", 1, names.get(), false); }), Golden("CVRKNODEObject.txt"));
    EXPECT_EQ(Dumped([&](FILE* f) { node.WriteText(f, " > ", 1, names.get(), true); }),
              Golden("CVRKNODEObject.regions.txt"));
}

TEST(NodeDump, EdgesOfThePartsDumps)
{
    // A new node: the box, its defaults, no material, and only the groups
    // every node type writes.
    CVRKNODEObject node;
    // Period 0 without a name list must be accepted, so the null pointer may not be dereferenced
    // here.
    const std::string text = Dumped([&](FILE* f) { node.WriteText(f, "", 0, nullptr, false); });
    for (const char* line :
         {"Object_ID                            :      0\n", "OverflowUnderflowTolerance           :    0.0100\n",
          "RunningConvergenceTolerance          :    0.1000\n", "SXMult2                              :    1.0000\n",
          "InventoryColor                       : R=000 G=051 B=102\n", "SeparateCrudesPerDestination         : 1\n",
          "m_pMaterialObject                    : NULL\n", "CrdTanks [Count=0]\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // A new node has type -1, so the groups tied to particular types must not appear, not even
    // with a count of 0.
    for (const char* title : {"CrdAlloc", "Units [", "Pools ["})
        EXPECT_EQ(text.find(title), std::string::npos) << title;
    EXPECT_EQ(text.substr(0, 2), "\n+");

    // A tank: the ID cut in the heading but whole in its crude list, the
    // unset batch sizes blank, a set limit named by its own period only, and
    // the material link by its tag and address.
    CVRKNODECrudeTankObject tank("TANK", "", "", -9999, 12.5, 9999.0, -9999.0, 9999.0, 9999.0);
    auto* crude = new CVRKCrudeMix_CrudeObject(1);
    // The limit sits in slot 1 and is printed as MINJ1, with the second name, although the dump is
    // asked for with period 0. The slots left at their defaults give no text.
    crude->m_adMin[1] = 5.0;
    tank.m_listCrudeConstraints.AddTail(crude);
    CVRKMaterialObject material;
    material.m_strName = "WBAL";
    // The material is a local variable, so the tank may only refer to it and must not delete it.
    tank.m_pMaterialObject = &material;
    const auto one = Names({"", "J1"});
    const std::string tankText = Dumped([&](FILE* f) { tank.WriteText(f, "", 0, one.get(), false); });
    CString link;
    // The address differs from run to run, so this expected line is built here instead of being
    // written out.
    link.Format("   m_pMaterialObject: WBAL [%x]\n", vrk::AddressOf(&material));
    // Blanking goes field by field: FixBatchSize is left empty, while MinBatchSize prints
    // -9999.000 and MaxETADifference 9999.000.
    for (std::string line :
         {std::string("ID: TAN   Text:                \n"), std::string(link.GetString()),
          std::string("   MinCompSize      :    12.500\n"), std::string("   FixBatchSize     :          \n"),
          std::string("   MinBatchSize     : -9999.000\n"), std::string("   MaxETADifference :  9999.000\n"),
          std::string("   List of crudes for TANK: Count=0 \n"), std::string("Report=0 MINJ1=      5.0000\n")})
        EXPECT_NE(tankText.find(line), std::string::npos) << line;

    // Ten linefill entries: the table heading before the first and the tenth.
    CVRKNODEPipelineObject pipeline(1);
    for (int i = 0; i < 10; ++i)
        pipeline.m_listLinefill.AddTail(new CVRKLinefillObject);
    const std::string pipeText = Dumped([&](FILE* f) { pipeline.WriteText(f, "", 1, one.get(), false); });
    size_t headings = 0;
    for (size_t at = pipeText.find("Tag ID"); at != std::string::npos; at = pipeText.find("Tag ID", at + 1))
        ++headings;
    EXPECT_EQ(headings, 2u);
    EXPECT_NE(pipeText.find("                MinRate: -9999.00   MinRateJ1: -9999.00   \n"), std::string::npos);

    // A period past the names or the arrays stops the dump with the
    // framework's exception, after the lines before it.
    CVRKCAPSObject caps(2);
    // The name list has only the indices 0 and 1, so period 2 runs past it. The unit below is
    // asked for period 3, which is also beyond the 2 it was built with.
    EXPECT_TRUE(ThrowsInvalidArgument([&](FILE* f) { caps.WriteText(f, "", 2, one.get(), false); }));
    CVRKNODEUnitObject unit(2);
    EXPECT_TRUE(ThrowsInvalidArgument([&](FILE* f) { unit.WriteText(f, "", 3, one.get(), false); }));

    // A mode with regions: seven regions opened and closed, the last two
    // closing lines at the end.
    CVRKNODEModeObject mode;
    const std::string modeText = Dumped([&](FILE* f) { mode.WriteText(f, "   ", 0, one.get(), true); });
    auto count = [](const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(modeText, "#region 3, "), 7u);
    EXPECT_EQ(count(modeText, "#endregion\n"), 7u);
    // One closing line has 11 characters with its line end, so the last 22 must be exactly two of
    // them.
    EXPECT_EQ(modeText.substr(modeText.size() - 22), "#endregion\n#endregion\n");
}

TEST(ResultRows, LinesCutTextsToTheirWidths)
{
    CVRKPrStreamObject stream;
    stream.m_strName = "row";
    stream.m_nSolutionID = 1;
    stream.m_strDescription = CString('d', 45);
    // The numbers 3 and 12 are right-aligned in six characters each, and the 45 letters of the
    // description are cut to 20.
    EXPECT_EQ(Dumped([&](FILE* f) { stream.WriteText(f, ">", 3, 12, false); }),
              ">     3/    12: row                                     1          0          0          0            " +
                  std::string(20, 'd') + "\n");
    CVRKPrPeriodObject period;
    // SetDate takes year, month and day; the row prints day, month and year, so 2020, 3, 1 becomes
    // 01.03.2020.
    period.m_dtStartDateTime.SetDate(2020, 3, 1);
    period.m_dtStopDateTime.SetDate(2020, 3, 31);
    const std::string line = Dumped([&](FILE* f) { period.WriteText(f, "", 1, 1, false); });
    EXPECT_NE(line.find("01.03.2020      31.03.2020     \n"), std::string::npos) << line;
}

TEST(SchedulerRecords, ReadingReplacesTheValuesAndCounters)
{
    // Built with two values preset to 1e30; the size of 3 afterwards comes from the record.
    CQrQuality quality("Q", 2);
    EXPECT_EQ(quality.m_adValues[1], 1e30);
    Load(quality, Fixture("CQrQuality"));
    EXPECT_EQ(quality.m_adValues.GetSize(), 3);

    CTankRelaxCount tank;
    // One counter is there before the load. The count of 2 afterwards, not 3, shows that the
    // record's counters replace it.
    tank.m_aPeriodCounts.Add(new CPeriodMinMaxCount);
    Load(tank, Fixture("CTankRelaxCount"));
    ASSERT_EQ(tank.m_aPeriodCounts.GetSize(), 2);
    EXPECT_EQ(tank.m_aPeriodCounts[0]->m_nMinCount, -1);
}
} // namespace
