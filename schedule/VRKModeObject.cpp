/*
 * Archives a unit's modes with their scales, fixed batches and changeovers, and prints a mode as
 * text. The Serialize methods run one sequence of calls for both storing and loading, so the order
 * of those calls is the record layout: changing it changes what is read back. A mode's record
 * nests the records of its scales and shutdown points. DumpToFile walks the same members plus
 * those kept only in memory, and needs period arrays that reach the last period it is asked for.
 */
#include "schedule/VRKModeObject.h"

#include "schedule/VRKMaterialObject.h"

using namespace vrk;

CString CVRKScaleObject::GetTagSuffix() const
{
    // Mid counts from 0, so index 8 is the ninth character. "T000001 ABCDEFG" gives "ABCDEFG", a
    // tag of 10 characters gives just its last two, and "(empty)", with 7, gives an empty string.
    if (m_strTag.GetLength() <= 8)
        return CString();
    return m_strTag.Mid(8, 7);
}

// m_adValues, m_adPrimalValues and m_pMaterialObject are not in the record, so loading leaves them
// as they were.
void CVRKScaleObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strTag);
    Io(ar, m_dFactor);
    Io(ar, m_dSPG);
    CheckSchema(ar, nSchema, 0, "CVRKScaleObject");
}

void CVRKFixedBatchObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strText);
    Io(ar, m_nNumber);
    Io(ar, m_dStartTime);
    Io(ar, m_dEndTime);
    Io(ar, m_dAmount);
    CheckSchema(ar, nSchema, 0, "CVRKFixedBatchObject");
}

CVRKModeObject::CVRKModeObject(int nSlots)
{
    // nSlots counts slot 0 as well: three periods need nSlots = 4.
    m_adThroughput.SetSize(nSlots);
    m_adTimeSlice.SetSize(nSlots);
    m_abOverlapping.SetSize(nSlots);
    m_abLastBatch.SetSize(nSlots);
    m_abBatchBuilt.SetSize(nSlots);
    // Without the clamp a negative count would turn into a huge size_t.
    m_arrAffectedMaterials.resize(static_cast<size_t>(std::max(nSlots, 0)));
}

void CVRKModeObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strMode);
    Io(ar, m_strSubMode);
    Io(ar, m_strSubModeText);
    Io(ar, m_strTimeSlice);
    Io(ar, m_nSynchronize);
    Io(ar, m_nMode);
    Io(ar, m_nSubmode);
    Io(ar, m_dSubMinBatch);
    Io(ar, m_lstThroughputTags);
    SerializeOwnedList<CVRKScaleObject>(ar, m_lstScales);
    Io(ar, m_adThroughput);
    Io(ar, m_adTimeSlice);
    IoByteFlags(ar, m_abOverlapping);
    IoByteFlags(ar, m_abLastBatch);
    IoByteFlags(ar, m_abBatchBuilt);
    SerializeOwnedList<CVRKLevelObject>(ar, m_lstShutdowns);
    // The start is not in the record, so reading into a used object must not keep its old value.
    if (ar.IsLoading())
        m_dStart = 0.0;
    // A negative schema number has always been read without the message.
    if (nSchema >= 1)
        UnknownVersion(ar, "CVRKModeObject");
}

// The throughput, time-slice and flag arrays are read up to slot nPeriods and so need nPeriods + 1
// slots. A default-constructed mode has none until it is read or its arrays are sized.
void CVRKModeObject::DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray*, bool)
{
    const char* I = strIndent.GetString();
    const int N = nPeriods;
    CString line;
    line.Format("%sMode: %s   SubMode: %-20s      nMode=%i  nSubmode=%i  m_nSynchronize=%i m_strTimeSlice=%s", I,
                m_strMode.GetString(), m_strSubMode.GetString(), m_nMode, m_nSubmode, m_nSynchronize,
                m_strTimeSlice.GetString());
    // 1e30 is the value the member is constructed with; it prints as <> instead of a 31-digit
    // number. The exact comparison works because both places use the same literal.
    if (m_dSubMinBatch == 1e30)
        line += " m_dSubMinBatch=<>";
    else
        line.AppendFormat(" m_dSubMinBatch=%7.4f", m_dSubMinBatch);
    line.AppendFormat(" m_dStart=%7.4f\n", m_dStart);
    // Written with fputs, so a percent sign in a mode's text is not taken for a format.
    fputs(line.GetString(), pFile);

    fputs(I, pFile);
    // Pads by the length of the mode code without printing the code: 4 characters give 7 blanks,
    // 11 or more give none.
    for (int i = m_strMode.GetLength(); i < 11; ++i)
        fputs(" ", pFile);
    for (POSITION pos = m_lstThroughputTags.GetHeadPosition(); pos;)
    {
        fputs(m_lstThroughputTags.GetNext(pos).GetString(), pFile);
        fputs(" ", pFile);
    }
    fputs("\n", pFile);

    // Slot 0 is shown as the total; the periods follow from slot 1.
    Put(pFile, "%s       Total: %7.4f --- ", I, m_adThroughput.GetAt(0));
    for (int p = 1; p <= N; ++p)
        Put(pFile, " %7.4f", m_adThroughput.GetAt(p));
    fputs("\n", pFile);
    for (auto [label, flags] :
         {std::pair{"%s   Overlapping = ", &m_abOverlapping}, std::pair{"%s   Lastbatch   = ", &m_abLastBatch}})
    {
        // The label is itself the format and holds the %s for the indent.
        Put(pFile, label, I);
        for (int p = 1; p <= N; ++p)
            fputs(flags->GetAt(p) ? " 1 " : " 0 ", pFile);
        fputs("\n", pFile);
    }
    Put(pFile, "%s   TimeSlice   = ", I);
    for (int p = 1; p <= N; ++p)
        Put(pFile, " %7.4f", m_adTimeSlice.GetAt(p));
    fputs("\n", pFile);
    Put(pFile, "%s   ------------------------------------------\n", I);
    // Starts at 0, unlike the period lines above, so the map of slot 0 is listed too.
    for (int j = 0; j <= N; ++j)
    {
        Put(pFile, "%s   AffectedMaterialObjects - Period %i:\n", I, j);
        // A mode read from a file has no maps until the scheduler fills them:
        // a missing slot shows as an empty one.
        if (static_cast<size_t>(j) >= m_arrAffectedMaterials.size())
            continue;
        for (const auto& [key, pMaterial] : m_arrAffectedMaterials[static_cast<size_t>(j)])
            Put(pFile, "%s      [%x] - %s\n", I, AddressOf(pMaterial),
                pMaterial ? pMaterial->m_strName.GetString() : "");
    }
    Put(pFile, "%s   ------------------------------------------\n", I);
    Put(pFile, "%s   Tanks that feed into that mode and are fed by that mode:\n", I);
    // Prints slots 1 to N separated by slashes, for N = 2 " 1.0000 / 2.0000 ". An empty array
    // gives "n.a."; one that is not empty must reach slot N.
    auto values = [pFile, N](const CVRKDoubleArray& a)
    {
        if (a.GetSize() == 0)
        {
            fputs("n.a.", pFile);
            return;
        }
        for (int p = 1; p <= N; ++p)
        {
            Put(pFile, "%7.4f ", a.GetAt(p));
            if (p < N)
                fputs("/", pFile);
        }
    };
    for (POSITION pos = m_lstScales.GetHeadPosition(); pos;)
    {
        const CVRKScaleObject* pScale = m_lstScales.GetNext(pos);
        Put(pFile, "%s      %9.6f ", I, pScale->m_dFactor);
        fputs(pScale->m_strTag.GetString(), pFile);
        fputs(" [", pFile);
        values(pScale->m_adValues);
        fputs("]", pFile);
        Put(pFile, "  PrimalValue of %s: ", pScale->GetTagSuffix().GetString());
        values(pScale->m_adPrimalValues);
        Put(pFile, "  SPG: %7.4f", pScale->m_dSPG);
        Put(pFile, "   m_pMaterialObject: [%x]", AddressOf(pScale->m_pMaterialObject));
        fputs("\n", pFile);
    }
    Put(pFile, "%s      FixedBatches:\n", I);
    for (int i = 0; i < m_arrFixedBatches.GetSize(); ++i)
    {
        const CVRKFixedBatchObject* p = m_arrFixedBatches[i];
        Put(pFile, "%s         %7.4f - %7.4f   %9.4f t\n", I, p->m_dStartTime, p->m_dEndTime, p->m_dAmount);
    }
    fputs("\n", pFile);
    Put(pFile, "%s      ModeShutdown:\n", I);
    // Printed in list order, which CVRKUnitObject::SetModeShutdownPoint keeps ascending in time.
    for (POSITION pos = m_lstShutdowns.GetHeadPosition(); pos;)
    {
        const CVRKLevelObject* p = m_lstShutdowns.GetNext(pos);
        Put(pFile, "%s         %9.4f: %1.0f\n", I, p->m_dTime, p->m_dLevel);
    }
    fputs("\n\n", pFile);
}

void CVRKUnitModeTransition::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    Io(ar, m_dAvailableTime);
    Io(ar, m_dRequiredTime);
    Io(ar, m_dShortfallAmount);
    Io(ar, m_dSlackAmount);
    // The batches are not in the record, so a loaded transition points to none until its reader
    // links it again; old pointers must not survive the load.
    if (ar.IsLoading())
        m_pFromBatch = m_pToBatch = nullptr;
    CheckSchema(ar, nSchema, 0, "CVRKUnitModeTransition");
}
