// The scheduling objects read the records that make_records.py writes from
// the record layouts and store them again byte for byte; damaged records
// fail with one archive error naming the file and the offset.
#include "schedule/SX_Table.h"
#include "schedule/Sequence.h"
#include "schedule/VRKMaterialObject.h"
#include "schedule/VRKPrimalObject.h"
#include "schedule/VRKStreamObject.h"
#include "tests/schedule/ScheduleRecordsCatalogue.h"
#include "tests/schedule/ScheduleTestSupport.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TestData.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace
{
Bytes Record(const std::string& name)
{
    const Bytes bytes = ReadBytes(testsupport::TestDataFile("schedule/records/" + name + ".bin"));
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

TEST(ScheduleRecords, EveryRecordStoresAgainByteForByte)
{
    for (const RecordCase& c : RecordCases())
    {
        SCOPED_TRACE(c.file);
        const Bytes input = Record(c.file);
        const Bytes expected = c.stored ? Record(c.stored) : input;
        auto object = c.make();
        EXPECT_EQ(Load(*object, input), 0u);
        EXPECT_EQ(Store(*object), expected);
        // Reading again into the filled object replaces what it holds.
        EXPECT_EQ(Load(*object, input), 0u);
        EXPECT_EQ(Store(*object), expected);
    }
}

TEST(ScheduleRecords, ACutRecordFailsWithItsOffsetAtEveryByte)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    for (const RecordCase& c : RecordCases())
    {
        SCOPED_TRACE(c.file);
        const Bytes input = Record(c.file);
        for (size_t cut = 0; cut < input.size(); ++cut)
        {
            const Bytes part(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(cut));
            auto object = c.make();
            const LoadError error = LoadFailure(*object, part, "cut.bin");
            ASSERT_NE(error.cause, CArchiveException::none) << "cut at " << cut;
            EXPECT_EQ(error.file, "cut.bin");
            EXPECT_GE(error.offset, 0);
            EXPECT_LE(error.offset, static_cast<LONGLONG>(cut));
        }
    }
}

// A copy of the bytes with a 32-bit value put at the offset.
Bytes Patched(Bytes bytes, size_t offset, int value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(ScheduleRecords, DamagedFieldsAreRefusedWhereTheyStand)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    const Bytes primal = Record("CVRKPrimalObject");
    // schema, two empty generic lists, the name "SCRDCA1": the activity count follows.
    const size_t countAt = 4 + 8 + 8;
    struct Case
    {
        const char* what;
        Bytes bytes;
        int cause;
        LONGLONG offset;
    } cases[] = {
        {"count beyond the bytes left", Patched(primal, countAt, 0x10000000), CArchiveException::badIndex,
         static_cast<LONGLONG>(countAt + 4)},
        {"negative count", Patched(primal, countAt, -1), CArchiveException::badIndex,
         static_cast<LONGLONG>(countAt + 4)},
        {"variant count beyond the bytes left", Patched(primal, 4, 1000), CArchiveException::badIndex, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CVRKPrimalObject object;
        const LoadError error = LoadFailure(object, c.bytes, "primal.bin");
        EXPECT_EQ(error.cause, c.cause);
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_EQ(error.file, "primal.bin");
    }

    // A string whose length prefix runs past the end of the file.
    Bytes strmid = Record("CStrmIdObject");
    strmid[4] = 200;
    CStrmIdObject id;
    EXPECT_EQ(LoadFailure(id, strmid).cause, CArchiveException::endOfFile);

    // A variant type the archive form cannot hold (VT_DISPATCH), and an object
    // of a class no one registered, in the generic lists of a level point.
    Bytes level = Record("CVRKLevelObject.empty");
    const Bytes dispatch = {1, 0, 0, 0, 9, 0};
    Bytes badVariant = level;
    badVariant.erase(badVariant.begin() + 4, badVariant.begin() + 8);
    badVariant.insert(badVariant.begin() + 4, dispatch.begin(), dispatch.end());
    CVRKLevelObject point;
    LoadError error = LoadFailure(point, badVariant);
    EXPECT_EQ(error.cause, CArchiveException::badSchema);
    EXPECT_EQ(error.offset, 10);

    const Bytes unknownClass = {1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 6, 0, 'C', 'N', 'o', 'S', 'u', 'c'};
    Bytes badObject = level;
    badObject.erase(badObject.begin() + 8, badObject.begin() + 12);
    badObject.insert(badObject.begin() + 8, unknownClass.begin(), unknownClass.end());
    error = LoadFailure(point, badObject);
    EXPECT_EQ(error.cause, CArchiveException::badClass);
    EXPECT_GT(error.offset, 8);
}

TEST(ScheduleRecords, AnUnknownVersionShowsItsMessageAndFailsTheRecord)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    const Bytes quality = Patched(Record("CVRKQrQualityObject"), 0, 1);
    CVRKQrQualityObject object;
    const LoadError error = LoadFailure(object, quality);
    SetMessagePresenter(previous);
    EXPECT_EQ(error.cause, CArchiveException::badSchema);
    EXPECT_EQ(error.offset, static_cast<LONGLONG>(quality.size()));
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].text, "VRK: Unknown version of CVRKQrQualityObject");
    EXPECT_EQ(presenter.GetMessages()[0].style, MB_OK);

    // Unattended: no box, a line in the run log. The material knows 0 and 1.
    EnableMessageBoxes(FALSE);
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    log->ClearLines();
    CVRKMaterialObject material;
    EXPECT_EQ(LoadFailure(material, Patched(Record("CVRKMaterialObject"), 0, 2)).cause, CArchiveException::badSchema);
    ASSERT_EQ(log->GetLines().size(), 1u);
    EXPECT_EQ(log->GetLines()[0].text, "VRK: Unknown version of CVRKMaterialObject [WOXT]");
    EXPECT_EQ(log->GetLines()[0].severity, RUNMSG_WARNING);
}

TEST(ScheduleRecords, StoringAVariantTheArchiveCannotHoldIsRefused)
{
    CVRKTextValueObject value;
    COleVariant v;
    v.vt = VT_DISPATCH;
    value.m_arrVariants.Add(v);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    bool bRefused = false;
    try
    {
        value.Serialize(ar);
    }
    catch (CArchiveException* e)
    {
        bRefused = e->m_cause == CArchiveException::badSchema;
        e->Delete();
    }
    value.m_arrVariants.RemoveAll();
    EXPECT_TRUE(bRefused);
}

// A curve of level points as a material holds it.
struct CLevelCurve : public CObject
{
    void Serialize(CArchive& ar) override { vrk::SerializeOwnedArray<CVRKLevelObject>(ar, m_points); }
    CAutoDestructArray<CPtrArray, CVRKLevelObject*> m_points;
};

TEST(ScheduleRecords, LevelPointsStoredTogetherAreTheirOwnRecordsOneAfterAnother)
{
    // One point's record as the file holds it.
    CVRKLevelObject point;
    point.m_dTime = 1.5;
    point.m_dLevel = -2.0;
    point.m_arrOutIds.Add(7);
    point.m_arrCut.Add(0.25);
    Bytes expected(12, 0);
    for (double d : {1.5, -2.0})
        expected.insert(expected.end(), reinterpret_cast<const BYTE*>(&d), reinterpret_cast<const BYTE*>(&d) + 8);
    const double cut = 0.25;
    const Bytes ints = {0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    expected.insert(expected.end(), ints.begin(), ints.end());
    expected.insert(expected.end(), reinterpret_cast<const BYTE*>(&cut), reinterpret_cast<const BYTE*>(&cut) + 8);
    expected.insert(expected.end(), 4, 0);
    EXPECT_EQ(Store(point), expected);

    // Points of every shape, enough of them to fill several blocks: the
    // curve's bytes are its count and then each point's own record.
    CLevelCurve curve;
    constexpr int nPoints = 3000;
    Bytes ownRecords(4);
    std::memcpy(ownRecords.data(), &nPoints, 4);
    for (int i = 0; i < nPoints; ++i)
    {
        auto level = std::make_unique<CVRKLevelObject>();
        level->m_dTime = i;
        level->m_dLevel = 100.0 - i;
        for (int k = 0; k < i % 7; ++k) // none, a few, four held in the point, more
        {
            level->m_arrInIds.Add(i * 10 + k);
            level->m_arrRecursed.Add(k * 0.5);
        }
        if (i % 5 == 1) // grown past the point's own storage, then cut short
        {
            for (int k = 0; k < 6; ++k)
                level->m_arrCutProperty.Add(k);
            level->m_arrCutProperty.SetSize(2);
        }
        if (i % 900 == 4) // a point with generic values writes itself
            level->m_arrVariants.Add(vrk::ShortVariant(static_cast<short>(i)));
        if (i == nPoints - 1) // a list longer than a block
        {
            for (int k = 0; k < 20000; ++k)
                level->m_arrCut.Add(k);
        }
        if (i % 3 == 0)
            level->m_arrSettleIds.Add(-i);
        const Bytes own = Store(*level);
        ownRecords.insert(ownRecords.end(), own.begin(), own.end());
        curve.m_points.Add(level.release());
    }
    // A null slot holds no record.
    curve.m_points.InsertAt(10, static_cast<CVRKLevelObject*>(nullptr));
    EXPECT_EQ(Store(curve), ownRecords);

    CLevelCurve loaded;
    EXPECT_EQ(Load(loaded, ownRecords), 0u);
    ASSERT_EQ(loaded.m_points.GetSize(), nPoints);
    EXPECT_EQ(loaded.m_points[6]->m_arrInIds.GetSize(), 6);
    EXPECT_EQ(loaded.m_points[6]->m_arrInIds[5], 65);
    EXPECT_EQ(loaded.m_points[11]->m_arrCutProperty.GetSize(), 2);
    EXPECT_EQ(loaded.m_points[904]->m_arrVariants.GetSize(), 1);
    EXPECT_EQ(loaded.m_points[nPoints - 1]->m_arrCut.GetSize(), 20000);
}

TEST(ScheduleRecords, FreshObjectsWriteTheirDefaults)
{
    // A class without default variants writes its schema and two zero counts.
    CVRKIntervalObject interval;
    const Bytes zeros = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes stored = Store(interval);
    ASSERT_GE(stored.size(), zeros.size());
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 12), zeros);

    // The empty set of tables: fourteen records of schema, name, three zero
    // counts, then the set's own schema.
    CSX_Tables tables;
    stored = Store(tables);
    size_t expectedSize = 4;
    for (int i = 0; i < CSX_Tables::nTables; ++i)
        expectedSize += 4 + 1 + tables.GetTable(i)->m_strName.GetLength() + 12;
    EXPECT_EQ(stored.size(), expectedSize);

    // A new sequence: start 0, rates 0 and 1e30, batches, split and move
    // increment 1e30, then the two flags as 32-bit zeros.
    CSequence sequence;
    stored = Store(sequence);
    ASSERT_EQ(stored.size(), 4u + 3u + 8u + 7u * 8u + 8u);
    double values[7];
    std::memcpy(values, stored.data() + 15, sizeof values);
    const double expected[7] = {0.0, 0.0, 1e30, 0.0, 0.0, 1e30, 1e30};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(Bytes(stored.end() - 8, stored.end()), Bytes(8, 0));
}
} // namespace
