/*
 * Moves batches, their events and their shutdowns to and from the archive, and copies one batch
 * into another in memory. The batch record nests its events as records of their own. Serialize and
 * CopyFrom cover different members: the shutdowns are copied but not stored, while m_bAux3 and the
 * three m_adAux arrays are stored but not copied. A new member therefore needs a decision in both
 * places.
 */
#include "schedule/VRKBatchObject.h"

using namespace vrk;

// An event has no generic lists, so its record is the schema, two texts and three doubles: with
// both texts empty, 4 + 1 + 1 + 24 = 30 bytes.
void CVRKBatchEvent::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    Io(ar, m_strMaterial);
    Io(ar, m_strVariable);
    // The end time is stored before the start time.
    Io(ar, m_dEndTime);
    Io(ar, m_dStartTime);
    Io(ar, m_dAmount);
    // Storing passes, since SerializeSchema returns the 0 it was given. On reading, a stored 1 is
    // refused only after the fields were read in the schema 0 layout; the exception makes
    // SerializeOwnedArray discard this event.
    CheckSchema(ar, nSchema, 0, "CVRKBatchEvent");
}

void CVRKBatchShutdownObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strText);
    Io(ar, m_dValue1);
    Io(ar, m_dValue2);
    Io(ar, m_dValue3);
    CheckSchema(ar, nSchema, 0, "CVRKBatchShutdownObject");
}

void CVRKBatchObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    // The order inside the braces is the order in the file. Swapping two members of one type would
    // load stored records into the wrong fields without an error.
    for (int* n : {&m_nBatchID, &m_nAux1, &m_nAux2, &m_nAux3, &m_nAux4, &m_nMode, &m_nBatchType, &m_nPeriod,
                   &m_nSubmode, &m_nModeIndex, &m_nBatchNumber, &m_nBatchNumber2})
        Io(ar, *n);
    for (double* d : {&m_dStartTime, &m_dEndTime, &m_dAmount, &m_dRateOfAffectedStaticTank})
        Io(ar, *d);
    for (bool* b : {&m_bAux1, &m_bFixed, &m_bAux2})
        IoByteFlag(ar, *b);
    Io(ar, m_strUnit);
    Io(ar, m_strSubMode);
    // Loading deletes the batch's present events first, so pointers to them taken earlier become
    // invalid.
    SerializeOwnedArray<CVRKBatchEvent>(ar, m_aEvents);
    for (double* d : {&m_dAux1, &m_dAux2, &m_dAux3, &m_dAux4, &m_dModeMinBatch, &m_dShouldBeFrom, &m_dShouldBeTo,
                      &m_dShouldBeValue})
        Io(ar, *d);
    for (bool* b : {&m_bTabu1AtStart, &m_bTabu1AtEnd, &m_bTabu2})
        IoByteFlag(ar, *b);
    Io(ar, m_strAux1);
    Io(ar, m_dAux5);
    Io(ar, m_dAux6);
    Io(ar, m_nAux5);
    Io(ar, m_nAux6);
    for (double* d : {&m_dAux7, &m_dAux8, &m_dAux9})
        Io(ar, *d);
    IoByteFlag(ar, m_bAux3);
    Io(ar, m_adAux1);
    Io(ar, m_adAux2);
    Io(ar, m_adAux3);
    for (int* n : {&m_nAux7, &m_nAux8, &m_nAux9})
        Io(ar, *n);
    for (double* d : {&m_dMaxBatchSize, &m_dAux10, &m_dAux11})
        Io(ar, *d);
    for (bool* b : {&m_bAux4, &m_bAux5, &m_bAux6})
        IoByteFlag(ar, *b);
    Io(ar, m_strDestinationTank);
    Io(ar, m_strAux2);
    Io(ar, m_strAux3);
    CheckSchema(ar, nSchema, 0, "CVRKBatchObject");
}

void CVRKBatchObject::CopyFrom(const CVRKBatchObject& s)
{
    // Without this return, DeleteAll below would empty the source's own events and shutdowns
    // before they are copied.
    if (&s == this)
        return;
    // The copy takes over the source's identifier and advances no counter, so both batches then
    // carry the same number.
    m_nBatchID = s.m_nBatchID;
    m_nAux1 = s.m_nAux1;
    m_nAux2 = s.m_nAux2;
    m_nAux3 = s.m_nAux3;
    m_nAux4 = s.m_nAux4;
    m_nMode = s.m_nMode;
    m_nBatchType = s.m_nBatchType;
    m_nPeriod = s.m_nPeriod;
    m_nSubmode = s.m_nSubmode;
    m_nModeIndex = s.m_nModeIndex;
    m_nBatchNumber = s.m_nBatchNumber;
    m_nBatchNumber2 = s.m_nBatchNumber2;
    m_dStartTime = s.m_dStartTime;
    m_dEndTime = s.m_dEndTime;
    m_dAmount = s.m_dAmount;
    m_dRateOfAffectedStaticTank = s.m_dRateOfAffectedStaticTank;
    m_bAux1 = s.m_bAux1;
    m_bFixed = s.m_bFixed;
    m_bAux2 = s.m_bAux2;
    m_strUnit = s.m_strUnit;
    m_strSubMode = s.m_strSubMode;
    m_aEvents.DeleteAll();
    for (int i = 0; i < s.m_aEvents.GetSize(); ++i)
    {
        const CVRKBatchEvent* e = s.m_aEvents[i];
        // Each batch deletes its own events, so the copy needs new objects. The constructor takes
        // the start before the end, the reverse of the record order.
        m_aEvents.Add(
            new CVRKBatchEvent(e->m_strMaterial, e->m_strVariable, e->m_dStartTime, e->m_dEndTime, e->m_dAmount));
    }
    m_dAux1 = s.m_dAux1;
    m_dAux2 = s.m_dAux2;
    m_dAux3 = s.m_dAux3;
    m_dAux4 = s.m_dAux4;
    m_dModeMinBatch = s.m_dModeMinBatch;
    m_dShouldBeFrom = s.m_dShouldBeFrom;
    m_dShouldBeTo = s.m_dShouldBeTo;
    m_dShouldBeValue = s.m_dShouldBeValue;
    m_bTabu1AtStart = s.m_bTabu1AtStart;
    m_bTabu1AtEnd = s.m_bTabu1AtEnd;
    m_bTabu2 = s.m_bTabu2;
    m_strAux1 = s.m_strAux1;
    m_dAux5 = s.m_dAux5;
    m_dAux6 = s.m_dAux6;
    m_nAux5 = s.m_nAux5;
    m_nAux6 = s.m_nAux6;
    m_lstShutdowns.DeleteAll();
    for (POSITION pos = s.m_lstShutdowns.GetHeadPosition(); pos;)
    {
        const CVRKBatchShutdownObject* p = s.m_lstShutdowns.GetNext(pos);
        // The text and the three values carry over; the new shutdown's generic lists start empty.
        auto copy = std::make_unique<CVRKBatchShutdownObject>();
        copy->m_strText = p->m_strText;
        copy->m_dValue1 = p->m_dValue1;
        copy->m_dValue2 = p->m_dValue2;
        copy->m_dValue3 = p->m_dValue3;
        m_lstShutdowns.AddTail(copy.release());
    }
    m_dAux7 = s.m_dAux7;
    m_dAux8 = s.m_dAux8;
    m_dAux9 = s.m_dAux9;
    m_nAux7 = s.m_nAux7;
    m_nAux8 = s.m_nAux8;
    m_nAux9 = s.m_nAux9;
    m_dMaxBatchSize = s.m_dMaxBatchSize;
    m_dAux10 = s.m_dAux10;
    m_dAux11 = s.m_dAux11;
    m_bAux4 = s.m_bAux4;
    m_bAux5 = s.m_bAux5;
    m_bAux6 = s.m_bAux6;
    m_strDestinationTank = s.m_strDestinationTank;
    m_strAux2 = s.m_strAux2;
    m_strAux3 = s.m_strAux3;
}
