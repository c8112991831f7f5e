// Each record's fields read by name and compared with read_fields.py's
// struct reading of the same fixture: two fields of one type read and
// written in each other's place pass a byte round trip, never this.
#include "schedule/VRKBatchObject.h"
#include "schedule/VRKIntervalObject.h"
#include "schedule/VRKLevelObject.h"
#include "schedule/VRKModeObject.h"
#include "tests/schedule/FieldDump.h"
#include "tests/schedule/ScheduleTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

using namespace scheduletest;

namespace
{
// Returns void because gtest's ASSERT macros need a void function. A failed ASSERT leaves just
// this helper: the caller goes on and compares an object that was not read, so a missing fixture
// can show up as field differences as well.
template <class T>
void ReadRecord(T& object, const char* fixture)
{
    const Bytes bytes = ReadBytes(testsupport::TestDataFile(std::string("schedule/records/") + fixture));
    // ReadBytes does not report a file it cannot open, it returns no bytes, so this also catches a
    // wrong fixture name.
    ASSERT_FALSE(bytes.empty()) << fixture;
    // Load returns the bytes left unread; 0 means the class consumed the record to its end. The
    // fixture name goes in as the file's path, so that an archive error can name it.
    EXPECT_EQ(Load(object, bytes, fixture), 0u) << fixture;
}
} // namespace

// Each block fills a fresh object from its fixture, puts members into a CFieldDump under their
// names and compares the dump at the end. The name and the member in a Put must agree: crossing
// them here looks the same as a reader that crosses the fields.
TEST(ScheduleRecordFields, EachFieldLandsInTheMemberOfItsName)
{
    testsupport::AppStateGuard guard;
    {
        CVRKModeObject mode(0);
        ReadRecord(mode, "CVRKModeObject.bin");
        CFieldDump f;
        f.Put("m_strMode", mode.m_strMode);
        f.Put("m_strSubMode", mode.m_strSubMode);
        f.Put("m_strSubModeText", mode.m_strSubModeText);
        f.Put("m_strTimeSlice", mode.m_strTimeSlice);
        f.Put("m_nSynchronize", mode.m_nSynchronize);
        f.Put("m_nMode", mode.m_nMode);
        f.Put("m_nSubmode", mode.m_nSubmode);
        f.Put("m_dSubMinBatch", mode.m_dSubMinBatch);
        f.PutList("m_lstThroughputTags", mode.m_lstThroughputTags);
        f.PutArray("m_adThroughput", mode.m_adThroughput);
        f.PutArray("m_adTimeSlice", mode.m_adTimeSlice);
        f.PutArray("m_abOverlapping", mode.m_abOverlapping);
        f.PutArray("m_abLastBatch", mode.m_abLastBatch);
        f.PutArray("m_abBatchBuilt", mode.m_abBatchBuilt);
        // The list goes in as its length. Its points are CVRKLevelObject, whose own fields are
        // compared in a block below.
        f.Put("m_lstShutdowns", static_cast<int>(mode.m_lstShutdowns.GetCount()));
        f.ExpectFieldsOf("CVRKModeObject.bin");
    }
    {
        CVRKBatchObject b;
        ReadRecord(b, "CVRKBatchObject.bin");
        CFieldDump f;
        f.Put("m_nBatchID", b.m_nBatchID);
        // A swap among neighbours of one type, such as these, shows up only if the fixture gives
        // them different values.
        f.Put("m_nAux1", b.m_nAux1);
        f.Put("m_nAux2", b.m_nAux2);
        f.Put("m_nAux3", b.m_nAux3);
        f.Put("m_nAux4", b.m_nAux4);
        f.Put("m_nMode", b.m_nMode);
        f.Put("m_nBatchType", b.m_nBatchType);
        f.Put("m_nPeriod", b.m_nPeriod);
        f.Put("m_nSubmode", b.m_nSubmode);
        f.Put("m_nModeIndex", b.m_nModeIndex);
        f.Put("m_nBatchNumber", b.m_nBatchNumber);
        f.Put("m_nBatchNumber2", b.m_nBatchNumber2);
        f.Put("m_dStartTime", b.m_dStartTime);
        f.Put("m_dEndTime", b.m_dEndTime);
        f.Put("m_dAmount", b.m_dAmount);
        f.Put("m_dRateOfAffectedStaticTank", b.m_dRateOfAffectedStaticTank);
        f.Put("m_bAux1", b.m_bAux1);
        f.Put("m_bFixed", b.m_bFixed);
        f.Put("m_bAux2", b.m_bAux2);
        f.Put("m_strUnit", b.m_strUnit);
        f.Put("m_strSubMode", b.m_strSubMode);
        // The events become one string, with slashes inside an event and a semicolon before each
        // event but the first: two events give
        // material/variable/start/end/amount;material/variable/start/end/amount. An empty array
        // gives an empty string.
        std::string events;
        for (int i = 0; i < b.m_aEvents.GetSize(); ++i)
        {
            const CVRKBatchEvent& e = *b.m_aEvents[i];
            events += (i ? ";" : "") + e.m_strMaterial.str() + "/" + e.m_strVariable.str() + "/" +
                      CFieldDump::Number(e.m_dStartTime) + "/" + CFieldDump::Number(e.m_dEndTime) + "/" +
                      CFieldDump::Number(e.m_dAmount);
        }
        f.Put("events", events);
        f.Put("m_dAux1", b.m_dAux1);
        f.Put("m_dAux2", b.m_dAux2);
        f.Put("m_dAux3", b.m_dAux3);
        f.Put("m_dAux4", b.m_dAux4);
        f.Put("m_dModeMinBatch", b.m_dModeMinBatch);
        f.Put("m_dShouldBeFrom", b.m_dShouldBeFrom);
        f.Put("m_dShouldBeTo", b.m_dShouldBeTo);
        f.Put("m_dShouldBeValue", b.m_dShouldBeValue);
        f.Put("m_bTabu1AtStart", b.m_bTabu1AtStart);
        f.Put("m_bTabu1AtEnd", b.m_bTabu1AtEnd);
        f.Put("m_bTabu2", b.m_bTabu2);
        f.Put("m_strAux1", b.m_strAux1);
        f.Put("m_dAux5", b.m_dAux5);
        f.Put("m_dAux6", b.m_dAux6);
        f.Put("m_nAux5", b.m_nAux5);
        f.Put("m_nAux6", b.m_nAux6);
        f.Put("m_dAux7", b.m_dAux7);
        f.Put("m_dAux8", b.m_dAux8);
        f.Put("m_dAux9", b.m_dAux9);
        f.Put("m_bAux3", b.m_bAux3);
        f.PutArray("m_adAux1", b.m_adAux1);
        f.PutArray("m_adAux2", b.m_adAux2);
        f.PutArray("m_adAux3", b.m_adAux3);
        f.Put("m_nAux7", b.m_nAux7);
        f.Put("m_nAux8", b.m_nAux8);
        f.Put("m_nAux9", b.m_nAux9);
        f.Put("m_dMaxBatchSize", b.m_dMaxBatchSize);
        f.Put("m_dAux10", b.m_dAux10);
        f.Put("m_dAux11", b.m_dAux11);
        f.Put("m_bAux4", b.m_bAux4);
        f.Put("m_bAux5", b.m_bAux5);
        f.Put("m_bAux6", b.m_bAux6);
        f.Put("m_strDestinationTank", b.m_strDestinationTank);
        f.Put("m_strAux2", b.m_strAux2);
        f.Put("m_strAux3", b.m_strAux3);
        f.ExpectFieldsOf("CVRKBatchObject.bin");
    }
    {
        CVRKLevelObject level;
        ReadRecord(level, "CVRKLevelObject.bin");
        CFieldDump f;
        // Time and level are both doubles, stored one after the other. If the class read 1.5 and
        // -2.0 into level and time, and wrote them back in that same wrong order, the bytes would
        // still match; the names here tell the two apart.
        f.Put("m_dTime", level.m_dTime);
        f.Put("m_dLevel", level.m_dLevel);
        f.PutArray("m_arrInIds", level.m_arrInIds);
        f.PutArray("m_arrOutIds", level.m_arrOutIds);
        f.PutArray("m_arrSettleIds", level.m_arrSettleIds);
        f.ExpectFieldsOf("CVRKLevelObject.bin");
    }
    {
        CVRKIntervalMemberObject member;
        ReadRecord(member, "CVRKIntervalMemberObject.bin");
        CFieldDump f;
        f.Put("m_dAmount", member.m_dAmount);
        f.Put("m_dAmount2", member.m_dAmount2);
        f.Put("m_strName", member.m_strName);
        f.ExpectFieldsOf("CVRKIntervalMemberObject.bin");
    }
}
