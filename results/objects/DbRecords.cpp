/*
 * Writes the records of a solved case to the results tables as rows, and holds the small lookups
 * and calculations those rows depend on. The caller passes the solution, case, period and node ids
 * down, and a record adds its own id and values. Some rows are built by column name through
 * StartRow, setters and Store; others go through a CWholeRows object, which addresses columns by
 * their position in a static list. A setter that fails ends the chain before the row is stored,
 * and the method returns FALSE. Several writers change their record on the way, cutting a text or
 * resetting a flag, so a record can differ after it has been written.
 */
#include "results/objects/DbRecords.h"

#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <algorithm>
#include <cmath>

// Packs a tag of one to three characters into one number, base 256, with the first character in
// the lowest place. "AB" gives 65 + 66 * 256 = 16961, while "BA" gives 66 + 65 * 256 = 16706, so
// the order of the characters counts. An empty tag or one of four characters or more gives -1.
long PackTagCode(const CString& strTag)
{
    const int n = strTag.GetLength();
    if (n < 1 || n > 3)
        return -1;
    long code = 0;
    long scale = 1;
    for (int i = 0; i < n; ++i)
    {
        // The cast to signed char fixes the result on platforms where plain char is unsigned. A
        // byte above 127 counts as negative, 0xE9 as -23, so a code can be below zero.
        code += static_cast<long>(static_cast<signed char>(strTag[i])) * scale;
        scale *= 256;
    }
    return code;
}

// Tells whether a blend id lies in the range above 10000 while universal ids are off. 10000 itself
// is false and 10001 is true. With universal ids on, large ids are ordinary ones and the answer is
// false. CDbBlendQuality::Write uses this to decide which records get no row.
bool IsStreamOffsetId(const CResultsContext* pExport, long nBlendId)
{
    if (nBlendId <= 10000)
        return false;
    // A missing context counts as universal ids being off, so a record without one is judged by
    // its number alone.
    return !pExport || pExport->Settings().m_UniversalIdsOn.GetValue() == 0;
}

namespace
{

// A text longer than n characters is cut in place to its first n.
void CutInPlace(CString& s, int n)
{
    // The test is strict: with n = 128 a text of 128 characters stays as it is and one of 129
    // loses its last character.
    if (s.GetLength() > n)
        s = s.Left(n);
}

} // namespace

// ---------------------------------------------------------------------------
// Definitions

BOOL CDbUnitQuality::Write(long nSolutionId, long nCaseId, long nModelId, long nUnitId)
{
    // The pattern of the name-based writers: a null row or a failing setter stops the && chain, so
    // Store is reached only when each column before it was accepted.
    COpenResultsTable* t = StartRow("PrUnitQuality");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "ModelID", nModelId) && SetLong(t, "UnitID", nUnitId) && SetLong(t, "QualityID", m_nId) &&
           SetShort(t, "QualityFlag", m_bQualityFlag) && SetDouble(t, "MultiplierValue", m_dMultiplierValue) &&
           SetShort(t, "ReportOrder", m_nReportOrder) && Store(t);
}

// Writes one definition to the table of its kind. The four kinds share one layout, so the same
// positions serve them all, and columns that don't apply to a kind are simply not set. KIND_NONE
// succeeds without a row, while a kind outside the known range fails.
BOOL CDbDefinition::Write(long nSolutionId, long nCaseId, long nModelId, int nKind)
{
    // Indexed by nKind, so the names must stay in the order of the KIND_ constants, and kColumns
    // below must follow the same order. The null first entry holds the place of KIND_NONE, which
    // has returned before the lookup.
    static const char* const tables[] = {nullptr, "PrUtility", "PrCapacity", "PrUnit", "PrProcessCapacity"};
    if (nKind == KIND_NONE)
        return TRUE;
    if (nKind < KIND_UTILITY || nKind > KIND_PROCESS_CAPACITY)
        return FALSE;
    // A process capacity has its report flag 2 turned into 1. The change is made in the record
    // itself, so later readers of the flag see 1 as well.
    if (nKind == KIND_PROCESS_CAPACITY && m_nReportFlag == 2)
        m_nReportFlag = 1;
    // Each kind's list, its item column first.
    static const char* const kColumns[][12] = {
        {},
        {"UtilityID", "SolutionID", "CaseID", "ModelID", "Tag", "Description", "ReportOrder", "ReportFlag",
         "MarginalFlag", "SpecialUnitFlag", "CrudeUnitFlag", "QualityID"},
        {"CapacityID", "SolutionID", "CaseID", "ModelID", "Tag", "Description", "ReportOrder", "ReportFlag",
         "MarginalFlag", "SpecialUnitFlag", "CrudeUnitFlag", "QualityID"},
        {"UnitID", "SolutionID", "CaseID", "ModelID", "Tag", "Description", "ReportOrder", "ReportFlag", "MarginalFlag",
         "SpecialUnitFlag", "CrudeUnitFlag", "QualityID"},
        {"ProcessCapacityID", "SolutionID", "CaseID", "ModelID", "Tag", "Description", "ReportOrder", "ReportFlag",
         "MarginalFlag", "SpecialUnitFlag", "CrudeUnitFlag", "QualityID"}};
    COpenResultsTable* t = OpenRowTable(tables[nKind]);
    if (!t)
        return FALSE;
    // Each inner list has 12 entries, so the size is the same whichever kind is chosen.
    CWholeRows row(m_pExport->Tables(), t, kColumns[nKind], std::size(kColumns[nKind]));
    // The first argument of a row call is a position in the column list, not the order of the
    // calls: the item's own id belongs to position 0 although it is set after the three key
    // columns. The Tag column receives the report tag, not m_strTag.
    if (!row.Begin() || !row.Long(1, nSolutionId) || !row.Long(2, nCaseId) || !row.Long(3, nModelId) ||
        !row.Long(0, m_nId) || !row.Text(4, m_strReportTag) || !row.Text(5, m_strDescription, 20) ||
        !row.Short(6, m_nReportOrder))
        return FALSE;
    // A utility row goes without ReportFlag; the other three kinds set it.
    if (nKind != KIND_UTILITY && !row.Short(7, m_nReportFlag))
        return FALSE;
    // The marginal, special-unit and crude-unit flags are set for units alone, although the lists
    // of the other kinds name these columns too.
    if (nKind == KIND_UNIT &&
        !(row.Short(8, m_bMarginal) && row.Short(9, m_bSpecialUnit) && row.Short(10, m_bCrudeUnit)))
        return FALSE;
    // QualityID can name one quality, so it is set only when the process capacity has exactly one.
    // With none, or with two or more, the column is left unset and the row is still written. The
    // single entry is dereferenced directly and must not be null.
    if (nKind == KIND_PROCESS_CAPACITY && m_unitQualities.GetSize() == 1 && !row.Long(11, m_unitQualities[0]->m_nId))
        return FALSE;
    return row.End();
}

// Copies the stream's fields one by one. m_globalLookups and m_pExport are not among them, so the
// target keeps its own lookups and context. A field added to the stream is copied only if it gets
// a line here.
void CDbStream::CopyFrom(const CDbStream& s)
{
    m_nId = s.m_nId;
    // This changes the tag without touching the index of an array that holds the stream. If the
    // target sits in a CDbStreamArray, Reindex has to run before FindTag can be relied on for it.
    m_strTag = s.m_strTag;
    m_fValue = s.m_fValue;
    m_strReportTag = s.m_strReportTag;
    m_strDescription = s.m_strDescription;
    m_nReportOrder = s.m_nReportOrder;
    m_nReportFlag = s.m_nReportFlag;
    m_bPurchased = s.m_bPurchased;
    m_bSold = s.m_bSold;
    m_bMarginal = s.m_bMarginal;
    m_bSpecialUnit = s.m_bSpecialUnit;
    m_bCrudeUnit = s.m_bCrudeUnit;
    m_nAuxValue = s.m_nAuxValue;
    m_fPenaltyWeight = s.m_fPenaltyWeight;
    m_nVolumeFlag = s.m_nVolumeFlag;
    m_nVolumeUOM = s.m_nVolumeUOM;
    m_nWeightUOM = s.m_nWeightUOM;
    m_nGlobalReportOrder = s.m_nGlobalReportOrder;
    m_nUserReportOrder = s.m_nUserReportOrder;
    m_fLiquidConversion = s.m_fLiquidConversion;
    m_fSaleFactor = s.m_fSaleFactor;
    m_fPurchaseFactor = s.m_fPurchaseFactor;
    m_bDummy = s.m_bDummy;
    m_bFlagH = s.m_bFlagH;
    m_bFlagI = s.m_bFlagI;
    m_nGroupFlags = s.m_nGroupFlags;
    m_bBuy = s.m_bBuy;
    m_bSell = s.m_bSell;
    m_fNegIPrice = s.m_fNegIPrice;
    m_fICost = s.m_fICost;
    m_strMessageName = s.m_strMessageName;
    m_strDomainTag = s.m_strDomainTag;
    m_strLocalTag = s.m_strLocalTag;
}

// Scans the lookups in order and returns the first one for the model, or nullptr when there is
// none. The pointer refers to an entry of m_globalLookups and is good only as long as that entry
// lives.
const CDbStreamLookup* CDbStream::FindLookup(long nModelId) const
{
    for (const CDbStreamLookup* l : m_globalLookups)
        if (l && l->m_nModelId == nModelId)
            return l;
    return nullptr;
}

// Writes one row for each model's stream that stands behind this global stream: StreamID is the
// model's stream and GlobalStreamID is this one. With lookups for models 1, 2 and 3 and
// nSkipModelId 2, rows are written for 1 and 3. The first failure ends the loop, and rows stored
// before it are not taken back here.
BOOL CDbStream::WriteGlobalLookups(long nSolutionId, long nCaseId, long nSkipModelId)
{
    for (const CDbStreamLookup* l : m_globalLookups)
    {
        // A lookup without a stream has no id to put in StreamID, so it is passed over and doesn't
        // count as a failure.
        if (!l || !l->m_pStream || l->m_nModelId == nSkipModelId)
            continue;
        COpenResultsTable* t = StartRow("PrGlobalStreamLookup");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "ModelID", l->m_nModelId) || !SetLong(t, "StreamID", l->m_pStream->m_nId) ||
            !SetLong(t, "GlobalStreamID", m_nId) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

// Finds a stream by its tag, or returns nullptr. The index holds positions in m_indexed, and the
// lambda turns a position back into the tag text. Tags are therefore read from the live streams,
// and a tag changed behind the index's back makes lookups unreliable until Reindex runs.
CDbStream* CDbStreamArray::FindTag(const CString& strTag) const
{
    const uint32_t at =
        m_index.Find(strTag.str(), [this](uint32_t i) -> std::string_view { return m_indexed[i]->m_strTag.str(); });
    return at == CNameIndex::npos ? nullptr : m_indexed[at];
}

// Enters one stream under its tag; the stream must not be null. It changes only the index, so a
// stream whose tag is a duplicate remains in the array and is merely not the one that FindTag
// returns.
void CDbStreamArray::Index(CDbStream* stream)
{
    // The stream goes into m_indexed before the index is asked, because the lambda can resolve the
    // new position only once it exists. If Add answers with another position, the tag was there
    // already and the entry is taken off again: with the tag held at 0 and the new stream at 1,
    // Add returns 0 and position 1 is dropped.
    m_indexed.push_back(stream);
    const uint32_t at = static_cast<uint32_t>(m_indexed.size() - 1);
    // A tag held already keeps its first stream.
    if (m_index.Add(stream->m_strTag.str(), at,
                    [this](uint32_t i) -> std::string_view { return m_indexed[i]->m_strTag.str(); }) != at)
        m_indexed.pop_back();
}

// Changes a tag and rebuilds the whole index, since the old entry was filed under the old text. A
// rebuild also brings back streams hidden by a duplicate: with two streams tagged "A", retagging
// the first to "B" lets FindTag("A") return the second. The cost grows with the array, so many
// changes in a row are dear.
void CDbStreamArray::Retag(CDbStream& stream, const CString& strTag)
{
    stream.m_strTag = strTag;
    Reindex();
}

// Proposes an id no stream in the array uses. The number of entries is tried first, and only if
// that is taken does the result become the largest id plus one. Ids 0, 1, 2 give 3; ids 0, 1, 3
// find 3 taken and give 4; an empty array gives 0. The id is not reserved, so two calls without an
// addition between them give the same answer.
long CDbStreamArray::NextFreeId() const
{
    // Null entries count here, though they are skipped in the loop below.
    const long count = GetSize();
    long largest = -1;
    bool taken = false;
    for (const CDbStream* s : *this)
        if (s)
        {
            largest = std::max(largest, s->m_nId);
            taken = taken || s->m_nId == count;
        }
    return taken ? largest + 1 : count;
}

// Rebuilds the index from the array. The streams are entered in array order, which is what makes
// the first of several equal tags the one that is found.
void CDbStreamArray::Reindex()
{
    // Both have to be emptied together: the index stores positions in m_indexed, and old positions
    // would point to the wrong streams after a refill.
    m_indexed.clear();
    m_index.Clear();
    for (CDbStream* s : *this)
        if (s)
            Index(s);
}

// Turns the stream into a dummy that stands for an alternate tag that was not found. The id, the
// tag and the report orders stay as they are.
void CDbStream::MakeMissingAlternate()
{
    m_bDummy = 1;
    m_bFlagH = 0;
    m_fLiquidConversion = 0;
    m_strDescription = "MissingAlternateTag";
    // The message name and the domain tag are taken from m_strTag, so the tag must be set before
    // this method is called.
    m_strMessageName = m_strTag;
    m_strDomainTag = m_strTag;
    m_nVolumeUOM = 1;
    m_nWeightUOM = 0;
}

// Writes the stream's definition row for one node. A stream used in several nodes needs a call for
// each, as the node id comes from the caller.
BOOL CDbStream::Write(long nSolutionId, long nCaseId, long nNodeId)
{
    // The row calls below refer to these names by position, counted from 0: 10 is LiquidConversion
    // and 12 is UserDefinedReportOrder. A name inserted in the middle shifts all later positions,
    // so the calls must be changed with it.
    static const char* const kColumns[] = {"SolutionID",
                                           "CaseID",
                                           "NodeID",
                                           "StreamID",
                                           "Tag",
                                           "Description",
                                           "ReportOrder",
                                           "ReportTag",
                                           "DomainTag",
                                           "DummyFlag",
                                           "LiquidConversion",
                                           "GlobalReportOrder",
                                           "UserDefinedReportOrder"};
    COpenResultsTable* t = OpenRowTable("PrStream");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    if (!row.Begin() || !row.Long(0, nSolutionId) || !row.Long(1, nCaseId) || !row.Long(2, nNodeId) ||
        !row.Long(3, m_nId) || !row.Text(4, m_strTag) || !row.Text(5, m_strDescription, 20) ||
        !row.Short(6, m_nReportOrder) || !row.Text(7, m_strReportTag) || !row.Text(8, m_strDomainTag) ||
        !row.Short(9, m_bDummy) || !row.Double(10, m_fLiquidConversion) || !row.Short(11, m_nGlobalReportOrder))
        return FALSE;
    // A user-defined order counts from 1. With 0 or a negative number the column is left unset,
    // and the row is written all the same.
    if (m_nUserReportOrder >= 1 && !row.Short(12, m_nUserReportOrder))
        return FALSE;
    return row.End();
}

// Writes the quality's definition row. The two limits are optional, and the other ten columns are
// set for each quality.
BOOL CDbQuality::Write(long nSolutionId, long nCaseId, long nModelId)
{
    static const char* const kColumns[] = {"SolutionID",  "CaseID",      "ModelID",    "QualityID",
                                           "Tag",         "Description", "LowerLimit", "UpperLimit",
                                           "ReportOrder", "ReportTag",   "DomainTag",  "VWBasisID"};
    COpenResultsTable* t = OpenRowTable("PrQuality");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    // In a test such as "unset || row.Double", an unset limit makes the term true without touching
    // the column, so the chain goes on. Only a real limit that can't be set stops the row.
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nModelId) &&
           row.Long(3, m_nId) && row.Text(4, m_strTag) && row.Text(5, m_strDescription, 20) &&
           (IsUnsetResultValue(m_dLowerLimit) || row.Double(6, m_dLowerLimit)) &&
           (IsUnsetResultValue(m_dUpperLimit) || row.Double(7, m_dUpperLimit)) && row.Short(8, m_nReportOrder) &&
           row.Text(9, m_strReportTag) && row.Text(10, m_strDomainTag) && row.Short(11, m_nVWBasisID) && row.End();
}

// Writes a unit of measure. The table has no tag column, so m_strTag goes into Description, and
// the id is written as a short.
BOOL CDbUOM::Write(long nSolutionId, long nCaseId, long nModelId)
{
    static const char* const kColumns[] = {"SolutionID", "CaseID", "ModelID", "UOMTypeID", "Description", "STDCONV"};
    COpenResultsTable* t = OpenRowTable("PrUOMType");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nModelId) &&
           row.Short(3, m_nId) && row.Text(4, m_strTag) && row.Double(5, m_dSTDCONV) && row.End();
}

// Writes the link from an item to its alternate. What nId means depends on bStream: for a stream
// it is the node and goes into NodeID, for a utility it is the model and goes into ModelID.
BOOL CDbAlternate::Write(long nSolutionId, long nCaseId, long nId, bool bStream)
{
    COpenResultsTable* t = StartRow(bStream ? "PrAlternateStream" : "PrAlternateUtility");
    if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId))
        return FALSE;
    // A stream's alternate may lie in another node, so its row names the alternate's node as well.
    // The utility row has no such column, and m_nAlternateNodeID is not used for it.
    if (bStream)
        return SetLong(t, "NodeID", nId) && SetLong(t, "StreamID", m_nId) &&
               SetLong(t, "AlternateNodeID", m_nAlternateNodeID) && SetLong(t, "AlternateStreamID", m_nAlternateID) &&
               Store(t);
    return SetLong(t, "ModelID", nId) && SetLong(t, "UtilityID", m_nId) &&
           SetLong(t, "AlternateUtilityID", m_nAlternateID) && Store(t);
}

// Writes the row of the blend itself. Its targets are not included; they need a separate call to
// WriteTargets.
BOOL CDbBlend::Write(long nSolutionId, long nCaseId, long nNodeId)
{
    COpenResultsTable* t = StartRow("PrBlend");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "NodeID", nNodeId) && SetLong(t, "BlendID", m_nId) &&
           SetShort(t, "BlendTypeID", m_nBlendTypeID) && SetShort(t, "ReportOrder", m_nReportOrder) && Store(t);
}

// Writes one row per target, where BlendID is this blend and StreamID is the id held by the
// target. Null entries are skipped, and a blend without targets succeeds with no row. A failure
// returns at once and leaves the rows already stored.
BOOL CDbBlend::WriteTargets(long nSolutionId, long nCaseId, long nModelId)
{
    for (CDbBlendTarget* target : m_targets)
    {
        if (!target)
            continue;
        COpenResultsTable* t = StartRow("PrBlendTarget");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "ModelID", nModelId) || !SetLong(t, "BlendID", m_nId) ||
            !SetLong(t, "StreamID", target->m_nId) || !SetDouble(t, "Value", target->m_fValue) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

// Looks up the blend's quantity in a period for one owner and returns its volume or its weight.
// The result is 0 when the period has no such quantity, so a caller can't tell a missing entry
// from a true zero.
double CDbBlend::GetBlendQuantity(long nOwnerId, const CDbPeriod& period, bool bVolume) const
{
    // The probe carries only the two ids to search for; its quantities play no part and it is not
    // added to the period.
    CDbBlendQuantity probe(m_nId, nOwnerId);
    const CDbBlendQuantity* q = period.m_blendQuantities.FindLinear(probe);
    if (!q)
        return 0;
    return bVolume ? q->m_dVolActivity : q->m_dWgtActivity;
}

// The period comes from the record here and not from a parameter, and it is written as a short, so
// one blend can have a row for each period in which its settings differ.
BOOL CDbRFGBlend::Write(long nSolutionId, long nCaseId, long nNodeId)
{
    COpenResultsTable* t = StartRow("PrRFGBlend");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "NodeID", nNodeId) && SetLong(t, "BlendID", m_nId) &&
           SetShort(t, "RFGBlendTypeID", m_nRFGBlendTypeID) && SetShort(t, "RFGAreaID", m_nRFGAreaID) &&
           SetShort(t, "RFGPhaseID", m_nRFGPhaseID) && SetShort(t, "RFGSeasonID", m_nRFGSeasonID) &&
           SetShort(t, "RFGEquationID", m_nRFGEquationID) && SetShort(t, "PeriodID", m_nPeriodID) && Store(t);
}

// Stores one value for a pair of blend and stream within a model.
BOOL CDbCrdBlend::Write(long nSolutionId, long nCaseId, long nModelId)
{
    COpenResultsTable* t = StartRow("PrCrdBlend");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "ModelID", nModelId) && SetLong(t, "BlendID", m_nId) && SetLong(t, "StreamID", m_nStreamID) &&
           SetDouble(t, "Value", m_dValue) && Store(t);
}

// Writes the definition row of the blender capacity. As with the CDbDefinition rows, the Tag
// column receives the report tag.
BOOL CDbBlenderCapacity::Write(long nSolutionId, long nCaseId, long nModelId)
{
    COpenResultsTable* t = StartRow("PrBlenderCapacity");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "ModelID", nModelId) && SetLong(t, "BlenderCapacityID", m_nId) &&
           SetText(t, "Tag", m_strReportTag) && SetText(t, "Description", m_strDescription, 20) &&
           SetShort(t, "ReportOrder", m_nReportOrder) && Store(t);
}

// Lists the blends that share this blender capacity, one row for each non-null member. The blends
// are only referred to by id, so their own rows have to be written separately.
BOOL CDbBlenderCapacity::WriteMembers(long nSolutionId, long nCaseId, long nModelId)
{
    for (CDbBlend* blend : m_members)
    {
        if (!blend)
            continue;
        COpenResultsTable* t = StartRow("PrBlenderCapacityMember");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "ModelID", nModelId) || !SetLong(t, "BlenderCapacityID", m_nId) ||
            !SetLong(t, "BlendID", blend->m_nId) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

// The record's id serves as the sequence number that tells the fixed costs of one model apart.
BOOL CDbFixedCost::Write(long nSolutionId, long nCaseId, long nModelId)
{
    COpenResultsTable* t = StartRow("PrFixedCost");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "ModelID", nModelId) && SetLong(t, "SequenceID", m_nId) &&
           SetText(t, "Description", m_strDescription, 20) && SetDouble(t, "Value", m_dValue) && Store(t);
}

// Writes a group in three steps: its own row, one row per member utility and one row per kind of
// spanning it has. The first failure ends the method, and rows from the earlier steps stay stored.
BOOL CDbGroup::Write(long nSolutionId, long nCaseId, long nNodeId)
{
    static const char* const kColumns[] = {"SolutionID",  "CaseID",    "NodeID",    "GroupID",    "Tag",
                                           "Description", "ReportTag", "DomainTag", "GroupNumber"};
    COpenResultsTable* t = OpenRowTable("PrGroup");
    if (!t)
        return FALSE;
    {
        // The inner block ends the life of this row object before rows are started in the member
        // tables.
        CWholeRows row(m_pExport->Tables(), t, kColumns);
        if (!row.Begin() || !row.Long(0, nSolutionId) || !row.Long(1, nCaseId) || !row.Long(2, nNodeId) ||
            !row.Long(3, m_nId) || !row.Text(4, m_strTag) || !row.Text(5, m_strDescription, 20) ||
            !row.Text(6, m_strReportTag) || !row.Text(7, m_strDomainTag) || !row.Short(8, m_nGroupNumber) || !row.End())
            return FALSE;
    }
    // The list holds plain utility ids, so there are no null entries to skip. The node id passed
    // in is written to ModelID in this table.
    for (long utility : m_utilityMembers)
    {
        COpenResultsTable* m = StartRow("PrGroupUtilityMember");
        if (!m || !SetLong(m, "SolutionID", nSolutionId) || !SetLong(m, "CaseID", nCaseId) ||
            !SetLong(m, "ModelID", nNodeId) || !SetLong(m, "GroupID", m_nId) || !SetLong(m, "UtilityID", utility) ||
            !Store(m))
            return FALSE;
    }
    // Pairs each flag with the table that records it. A flag is expressed by the mere presence of
    // a row: a group with the period and plant flags set gets two rows, and one with none set gets
    // no row at all.
    const struct
    {
        BYTE flag;
        const char* table;
    } spans[] = {{m_bPeriodSpanning, "PrGroupPeriodSpanning"},
                 {m_bPlantSpanning, "PrGroupPlantSpanning"},
                 {m_bPlantPeriodSpanning, "PrGroupPlantPeriodSpanning"},
                 {m_bDemandMarket, "PrGroupDemandMarket"},
                 {m_bDemandPlant, "PrGroupDemandPlant"}};
    for (const auto& span : spans)
    {
        if (!span.flag)
            continue;
        COpenResultsTable* s = StartRow(span.table);
        if (!s || !SetLong(s, "SolutionID", nSolutionId) || !SetLong(s, "CaseID", nCaseId) ||
            !SetLong(s, "NodeID", nNodeId) || !SetLong(s, "GroupID", m_nId) || !Store(s))
            return FALSE;
    }
    return TRUE;
}

// Writes the row of the unit group. Unlike the definition tables, this one has columns for both
// tags, so Tag receives m_strTag and the report tag goes into a column of its own.
BOOL CDbGroupUnit::Write(long nSolutionId, long nCaseId, long nModelId)
{
    COpenResultsTable* t = StartRow("PrGroupUnit");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "ModelID", nModelId) && SetLong(t, "GroupUnitID", m_nId) && SetText(t, "Tag", m_strTag) &&
           SetText(t, "Description", m_strDescription, 20) && SetText(t, "ReportTag", m_strReportTag) &&
           SetText(t, "DomainTag", m_strDomainTag) && SetShort(t, "GroupNumber", m_nGroupNumber) && Store(t);
}

// Writes one row per non-null unit, linking it to the group by id. An empty group succeeds with no
// row.
BOOL CDbGroupUnit::WriteMembers(long nSolutionId, long nCaseId, long nModelId)
{
    for (CDbDefinition* unit : m_units)
    {
        if (!unit)
            continue;
        COpenResultsTable* t = StartRow("PrGroupUnitMember");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "ModelID", nModelId) || !SetLong(t, "GroupUnitID", m_nId) ||
            !SetLong(t, "UnitID", unit->m_nId) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

// Derives from an indicator's tag the item it refers to and the name of the report section to jump
// to. "PURCABC" gives "ABC" and "Material_Purchases"; "SXYZ123" gives "XYZ" and "Submodel_XYZ";
// "N123ABC" gives "ABC" and "SpecBlend_ABC". A tag that fits no pattern leaves both results empty.
void CDbKpi::MakeAnchor(const CString& t, CString& strTag, CString& strAnchor)
{
    // The outputs are emptied before t is read, so neither may be the same object as t.
    strTag.Empty();
    strAnchor.Empty();
    const CString head = t.Left(4);
    // The four-letter prefixes have to be tested before the single letters. "SELLABC" also starts
    // with S and has more than six characters, so in the other order it would be taken for a
    // submodel named "ELL".
    if (head == "PURC" || head == "SELL" || head == "CCAP")
    {
        strTag = t.Mid(4);
        strAnchor = head == "PURC"   ? "Material_Purchases"
                    : head == "SELL" ? "Material_Sales"
                                     : "Capacity_Utilization_Summary";
    }
    else if (t.Left(1) == "S" && t.GetLength() > 6)
    {
        // Only a tag of seven characters or more gets here. "SXYZ12" has six, matches no later
        // branch either and ends with empty results.
        strTag = t.Mid(1, 3);
        strAnchor = "Submodel_" + strTag;
    }
    else if (t.Left(1) == "N" || t.Left(1) == "X" || t.Left(1) == "B")
    {
        // The item's three characters start at the fifth position; the second to fourth characters
        // are ignored.
        strTag = t.Mid(4, 3);
        strAnchor = "SpecBlend_" + strTag;
    }
}

// The KpiID column takes m_nKpiID and not the m_nId that other records write as their key. The two
// threshold values are set without a test for being unset.
BOOL CDbKpi::Write(long nSolutionId, long nCaseId, long nNodeId)
{
    static const char* const kColumns[] = {"SolutionID", "CaseID",      "NodeID",      "KpiID",    "Tag",
                                           "ReportTag",  "Description", "YellowValue", "RedValue", "ReportOrder"};
    COpenResultsTable* t = OpenRowTable("PrKpi");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nNodeId) &&
           row.Long(3, m_nKpiID) && row.Text(4, m_strTag) && row.Text(5, m_strReportTag) &&
           row.Text(6, m_strDescription, 20) && row.Double(7, m_dYellowValue) && row.Double(8, m_dRedValue) &&
           row.Short(9, m_nReportOrder) && row.End();
}

// Writes the jump target of the indicator, worked out anew from the tag by MakeAnchor. The row is
// written even if the tag fits no pattern, and then its tag and anchor texts are empty.
BOOL CDbKpi::WriteAnchor(long nSolutionId, long nCaseId, long nNodeId)
{
    CString tag;
    CString anchor;
    MakeAnchor(m_strTag, tag, anchor);
    static const char* const kColumns[] = {"SolutionID", "CaseID", "NodeID", "KpiID", "Tag", "ReportTag", "Anchor"};
    COpenResultsTable* t = OpenRowTable("PrKpiAnchor");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    // The item's tag goes into both Tag and ReportTag; the indicator's full tag is not in this row
    // and is reached through KpiID.
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nNodeId) &&
           row.Long(3, m_nKpiID) && row.Text(4, tag) && row.Text(5, tag) && row.Text(6, anchor) && row.End();
}

// Compares a row name with this unit's tag. Without the wildcard flag the two must be equal and a
// '*' is an ordinary character. With it, each '*' stands for exactly one character and the tag
// need only fit the start of the name: "A*C" matches "ABC" and "ABCD", but not "AC".
bool CDbRwUnit::MatchesReportRow(const CString& strName) const
{
    if (!m_bWildcard)
        return m_strTag == strName;
    // A pattern longer than the name can't match, and the test also keeps the loop below from
    // reading past the end of the name.
    if (m_strTag.GetLength() > strName.GetLength())
        return false;
    for (int i = 0; i < m_strTag.GetLength(); ++i)
        if (m_strTag[i] != '*' && m_strTag[i] != strName[i])
            return false;
    return true;
}

// The Tag column receives the display tag. m_strTag is the text that MatchesReportRow compares and
// may contain wildcards.
BOOL CDbRwUnit::Write(long nSolutionId, long nCaseId, long nModelId)
{
    COpenResultsTable* t = StartRow("PrRWUnit");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "ModelID", nModelId) && SetLong(t, "UnitID", m_nId) && SetText(t, "Tag", m_strDisplayTag) &&
           SetText(t, "Description", m_strDescription, 20) && SetShort(t, "ReportOrder", m_nReportOrder) && Store(t);
}

BOOL CDbRwBlend::Write(long nSolutionId, long nCaseId, long nNodeId)
{
    COpenResultsTable* t = StartRow("PrRWBlend");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "NodeID", nNodeId) && SetLong(t, "BlendID", m_nId) && Store(t);
}

// Repeats the stream's tags, description and dummy flag in the report-writer table, so these rows
// can be read without joining the PrStream row.
BOOL CDbRwStream::Write(long nSolutionId, long nCaseId, long nNodeId)
{
    COpenResultsTable* t = StartRow("PrRWStream");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "NodeID", nNodeId) && SetLong(t, "StreamID", m_nId) && SetText(t, "Tag", m_strTag) &&
           SetText(t, "Description", m_strDescription, 20) && SetShort(t, "ReportOrder", m_nReportOrder) &&
           SetText(t, "ReportTag", m_strReportTag) && SetText(t, "DomainTag", m_strDomainTag) &&
           SetShort(t, "DummyFlag", m_bDummy) && Store(t);
}

// ---------------------------------------------------------------------------
// Period rows

BOOL CDbGroupTransaction::Write(long nSolutionId, long nCaseId, long nPeriodId, int nKind)
{
    // The five kinds differ only in their table, except for the details of minimum and target
    // below. An unknown kind returns TRUE without a row, whereas CDbDefinition::Write answers one
    // with FALSE.
    const char* table = nullptr;
    switch (nKind)
    {
    case KIND_PURCHASE: table = "PrGroupPurchase"; break;
    case KIND_SALE: table = "PrGroupSale"; break;
    case KIND_INVENTORY: table = "PrGroupInventory"; break;
    case KIND_UTILITY_PURCHASE: table = "PrGroupUtilityPurchase"; break;
    case KIND_UTILITY_SALE: table = "PrGroupUtilitySale"; break;
    default: return TRUE;
    }
    COpenResultsTable* t = StartRow(table);
    if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
        !SetLong(t, "PeriodID", nPeriodId) || !SetLong(t, "NodeID", m_nOwnerId) || !SetLong(t, "GroupID", m_nId))
        return FALSE;
    // A sale's minimum is set by the function that also sets the maximum of all kinds; the other
    // kinds set the minimum as a plain number.
    const BOOL minOk =
        nKind == KIND_SALE ? SetFinite(t, "MinValue", m_dMinValue) : SetDouble(t, "MinValue", m_dMinValue);
    if (!minOk || !SetFinite(t, "MaxValue", m_dMaxValue) || !SetDouble(t, "MarginalValue", m_dMarginalValue))
        return FALSE;
    // Only the inventory table is given a target, and only when the group has one. With kDbUnset
    // the column is left alone and the row is still stored.
    if (nKind == KIND_INVENTORY && m_dTarget != kDbUnset && !SetDouble(t, "Target", m_dTarget))
        return FALSE;
    return Store(t);
}

// Writes a purchase. StartPeriodRow is given the names of the owner and item columns, which is why
// the chain below sets neither NodeID nor StreamID.
BOOL CDbTransaction::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrPurchase", nSolutionId, nCaseId, nPeriodId, "NodeID", "StreamID");
    return t && SetDouble(t, "Activity", m_dActivity) && SetShort(t, "VWBasisID", m_nVWBasisID) &&
           SetDouble(t, "Cost", m_dCost) && SetDouble(t, "MinValue", m_dMinValue) &&
           SetFinite(t, "MaxValue", m_dMaxValue) && SetDouble(t, "MarginalValue", m_dMarginalValue) &&
           SetShort(t, "ReportGroup", m_nReportGroup) && SetShort(t, "ReportOrder", m_nReportOrder) &&
           SetText(t, "Description", m_strDescription, 20) && Store(t);
}

// Writes a sale, which has a market and a second price that the purchase row lacks. Positions 9
// and 13, MaxValue and VPRICE, are left out of the row when the record holds no value for them;
// the other numbers are set without such a test.
BOOL CDbSale::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    static const char* const kColumns[] = {
        "SolutionID", "CaseID",   "PeriodID",      "NodeID",      "StreamID", "Activity", "VWBasisID",   "Price",
        "MinValue",   "MaxValue", "MarginalValue", "ReportGroup", "MarketID", "VPRICE",   "ReportOrder", "Description"};
    COpenResultsTable* t = OpenRowTable("PrSale");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nPeriodId) &&
           row.Long(3, m_nOwnerId) && row.Long(4, m_nId) && row.Double(5, m_dActivity) && row.Short(6, m_nVWBasisID) &&
           row.Double(7, m_dPrice) && row.Double(8, m_dMinValue) &&
           (IsUnsetResultValue(m_dMaxValue) || row.Double(9, m_dMaxValue)) && row.Double(10, m_dMarginalValue) &&
           row.Short(11, m_nReportGroup) && row.Long(12, m_nMarketID) &&
           (IsUnsetResultValue(m_dVPRICE) || row.Double(13, m_dVPRICE)) && row.Short(14, m_nReportOrder) &&
           row.Text(15, m_strDescription, 20) && row.End();
}

// Writes a transfer with both its ends. Source and destination each have a node and a stream of
// their own, since one material can carry different stream ids on the two sides.
BOOL CDbTransfer::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrTransfer", nSolutionId, nCaseId, nPeriodId, "ModelID", "StreamID");
    return t && SetLong(t, "NodeFrom", m_nNodeFrom) && SetLong(t, "FromStreamID", m_nFromStreamID) &&
           SetLong(t, "NodeTo", m_nNodeTo) && SetLong(t, "ToStreamID", m_nToStreamID) &&
           SetLong(t, "ModeID", m_nModeID) && SetDouble(t, "Activity", m_dActivity) &&
           SetShort(t, "VWBasisID", m_nVWBasisID) && SetDouble(t, "Cost", m_dCost) &&
           SetDouble(t, "MinValue", m_dMinValue) && SetDouble(t, "MaxValue", m_dMaxValue) &&
           SetDouble(t, "MarginalValue", m_dMarginalValue) && Store(t);
}

// Writes the transfer's activity once more as the updated distribution value, keyed by the owner
// and the two streams. The destination node and the mode are not part of this row.
BOOL CDbTransfer::WriteUpdatedPDist(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartRow("PrUpdatedPDist");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "PeriodID", nPeriodId) && SetLong(t, "NodeID", m_nOwnerId) &&
           SetLong(t, "FromStreamID", m_nFromStreamID) && SetLong(t, "ToStreamID", m_nToStreamID) &&
           SetDouble(t, "Value", m_dActivity) && Store(t);
}

// Writes the inventory's row for the period and then the qualities of its opening stock. The
// quality rows take their node and stream from the quality record and carry no period.
BOOL CDbInventory::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrInventory", nSolutionId, nCaseId, nPeriodId, "NodeID", "StreamID");
    if (!t || !SetDouble(t, "Opening", m_dOpening) || !SetDouble(t, "Closing", m_dClosing) ||
        !SetDouble(t, "Target", m_dTarget) || !SetShort(t, "VWBasisID", m_nVWBasisID) ||
        !SetDouble(t, "MinValue", m_dMinValue) || !SetFinite(t, "MaxValue", m_dMaxValue) ||
        !SetDouble(t, "MarginalValue", m_dMarginalValue) || !SetShort(t, "ReportOrder", m_nReportOrder) ||
        !SetDouble(t, "ActualOpeningCost", m_dActualOpeningCost) || !SetDouble(t, "OpeningCost", m_dOpeningCost) ||
        !SetDouble(t, "ActualClosingPrice", m_dActualClosingPrice) || !SetDouble(t, "ClosingPrice", m_dClosingPrice) ||
        !SetDouble(t, "HoldingCost", m_dHoldingCost) || !SetDouble(t, "PenaltyCost", m_dPenaltyCost) || !Store(t))
        return FALSE;
    // The return value speaks for the inventory row alone. A quality whose row can't be started or
    // set is passed over, and the loop goes on with the next.
    for (CDbOpenInventoryQuality* q : m_openQualities)
    {
        if (!q)
            continue;
        COpenResultsTable* r = StartRow("PrOpenInventoryQuality");
        if (r && SetLong(r, "SolutionID", nSolutionId) && SetLong(r, "CaseID", nCaseId) &&
            SetLong(r, "NodeID", q->m_nOwnerId) && SetLong(r, "StreamID", q->m_nId) &&
            SetLong(r, "QualityID", q->m_nQualityID) && SetDouble(r, "Value", q->m_dValue))
            Store(r);
    }
    return TRUE;
}

// Writes a utility's purchase or sale, with bSale choosing the table.
BOOL CDbUtilityTransaction::Write(long nSolutionId, long nCaseId, long nPeriodId, bool bSale)
{
    COpenResultsTable* t = StartPeriodRow(bSale ? "PrUtilitySale" : "PrUtilityPurchase", nSolutionId, nCaseId,
                                          nPeriodId, "NodeID", "UtilityID");
    if (!t || !SetDouble(t, "Activity", m_dActivity))
        return FALSE;
    // m_dCost holds the money value for both directions: a sale writes it as Price, a purchase as
    // Cost. The shadow price has a column only in the purchase table.
    if (bSale ? !SetDouble(t, "Price", m_dCost)
              : !(SetDouble(t, "Cost", m_dCost) && SetDouble(t, "ShadowPrice", m_dShadowPrice)))
        return FALSE;
    return SetFinite(t, "MinValue", m_dMinValue) && SetFinite(t, "MaxValue", m_dMaxValue) &&
           SetDouble(t, "MarginalValue", m_dMarginalValue) && SetShort(t, "ReportGroup", m_nReportGroup) &&
           SetShort(t, "ReportOrder", m_nReportOrder) && Store(t);
}

// The record knows the blend and its model but not the blender, so the blender capacity's id has
// to come from the caller.
BOOL CDbBlenderBlendQuantity::Write(long nSolutionId, long nCaseId, long nPeriodId, long nBlenderCapacityId)
{
    COpenResultsTable* t = StartRow("PrBlenderBlendQuantity");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "PeriodID", nPeriodId) && SetLong(t, "ModelID", m_nOwnerId) &&
           SetLong(t, "BlenderCapacityID", nBlenderCapacityId) && SetLong(t, "BlendID", m_nId) &&
           SetDouble(t, "Activity", m_dActivity) && Store(t);
}

// Writes the use and limits of a capacity, with the kind choosing both the table and the name of
// the item's column. A kind outside the range returns TRUE and writes nothing.
BOOL CDbCapacityLimit::Write(long nSolutionId, long nCaseId, long nPeriodId, int nKind)
{
    // The two lists are read with the same index, so they must keep the same order, which is that
    // of the KIND_ constants. A pump limit belongs to a stream, hence StreamID in its place.
    static const char* const tables[] = {nullptr, "PrCapacityLimit", "PrBlenderCapacityLimit", "PrPumpCapacityLimit",
                                         "PrProcessCapacityLimit"};
    static const char* const idColumns[] = {nullptr, "CapacityID", "BlenderCapacityID", "StreamID",
                                            "ProcessCapacityID"};
    if (nKind < KIND_CAPACITY || nKind > KIND_PROCESS_CAPACITY)
        return TRUE;
    COpenResultsTable* t = StartPeriodRow(tables[nKind], nSolutionId, nCaseId, nPeriodId, "ModelID", idColumns[nKind]);
    if (!t || !SetDouble(t, "Activity", m_dActivity) || !SetFinite(t, "MinValue", m_dMinValue) ||
        !SetFinite(t, "MaxValue", m_dMaxValue) || !SetFinite(t, "MarginalValue", m_dMarginalValue))
        return FALSE;
    // Only the blender table is given a unit of measure, and it is the fixed id 1.
    if (nKind == KIND_BLENDER_CAPACITY && !SetShort(t, "UOMTypeID", 1))
        return FALSE;
    return Store(t);
}

BOOL CDbBound::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    // The cut is made in the record, so the shortened column name is also what later code finds
    // there. It must come before the text is handed to the row.
    CutInPlace(m_strLPColumnName, 128);
    COpenResultsTable* t = StartPeriodRow("PrBound", nSolutionId, nCaseId, nPeriodId, "ModelID", "SequenceID");
    return t && SetText(t, "LPColumnName", m_strLPColumnName) && SetDouble(t, "Activity", m_dActivity) &&
           SetDouble(t, "MinValue", m_dMinValue) && SetDouble(t, "MaxValue", m_dMaxValue) &&
           SetDouble(t, "MarginalValue", m_dMarginalValue) && SetText(t, "Description", m_strDescription, 20) &&
           Store(t);
}

// Writes a balance row for a stream or, with bMaterial false, for a utility. The two column lists
// differ only at position 4, StreamID or UtilityID, and this is what lets one chain of calls serve
// both tables.
BOOL CDbMaterialBalance::Write(long nSolutionId, long nCaseId, long nPeriodId, bool bMaterial)
{
    static const char* const kColumns[][11] = {
        {"SolutionID", "CaseID", "PeriodID", "ModelID", "StreamID", "Activity", "Slack", "MarginalValue", "VWBasisID",
         "OutofBalanceFlag", "VWBasisConverted"},
        {"SolutionID", "CaseID", "PeriodID", "ModelID", "UtilityID", "Activity", "Slack", "MarginalValue", "VWBasisID",
         "OutofBalanceFlag", "VWBasisConverted"}};
    COpenResultsTable* t = OpenRowTable(bMaterial ? "PrMaterialBalance" : "PrUtilityBalance");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns[bMaterial ? 0 : 1], std::size(kColumns[0]));
    // The converted flag is reduced to 1 or 0 at the end of the chain: only the value 1 is written
    // as 1, and any other value becomes 0.
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nPeriodId) &&
           row.Long(3, m_nOwnerId) && row.Long(4, m_nId) && row.Double(5, m_dActivity) && row.Double(6, m_dSlack) &&
           row.Double(7, m_dMarginalValue) && row.Short(8, m_nVWBasisID) && row.Short(9, m_nOutofBalanceFlag) &&
           row.Short(10, m_bConverted == 1 ? 1 : 0) && row.End();
}

BOOL CDbLocalCostPrice::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrLocalCostPrice", nSolutionId, nCaseId, nPeriodId, "ModelID", "StreamID");
    return t && SetDouble(t, "LocalCost", m_dLocalCost) && SetDouble(t, "LocalPrice", m_dLocalPrice) && Store(t);
}

// The record's id is the type of summary line, not the id of an item, and it is written as a
// short.
BOOL CDbEcoSum::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    static const char* const kColumns[] = {"SolutionID", "CaseID", "PeriodID", "ModelID", "EconomicSummaryTypeID",
                                           "Activity"};
    COpenResultsTable* t = OpenRowTable("PrEconomicSummary");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nPeriodId) &&
           row.Long(3, m_nOwnerId) && row.Short(4, m_nId) && row.Double(5, m_dActivity) && row.End();
}

// Writes a quality of a stream in a period. InitialValue is left out of the row if it is unset,
// whereas Value is set without a test.
BOOL CDbStreamQuality::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    static const char* const kColumns[] = {"SolutionID", "CaseID", "PeriodID",     "NodeID",  "StreamID",
                                           "QualityID",  "Value",  "InitialValue", "OriginID"};
    COpenResultsTable* t = OpenRowTable("PrStreamQuality");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nPeriodId) &&
           row.Long(3, m_nOwnerId) && row.Long(4, m_nId) && row.Long(5, m_nQualityID) && row.Double(6, m_dValue) &&
           (IsUnsetResultValue(m_dInitialValue) || row.Double(7, m_dInitialValue)) && row.Short(8, m_nOriginID) &&
           row.End();
}

// Writes the value as an updated guess. Two quality ids go into the row: the quality of the record
// and the one that the update concerns.
BOOL CDbStreamQuality::WriteUpdatedPGuess(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrUpdatedPGuess", nSolutionId, nCaseId, nPeriodId, "NodeID", "StreamID");
    return t && SetLong(t, "QualityID", m_nQualityID) && SetLong(t, "UpdatedQualityID", m_nUpdatedQualityID) &&
           SetDouble(t, "Value", m_dValue) && Store(t);
}

// Writes the updated value under the name of its column. No stream id is set here, so rows of one
// quality are told apart by ColumnName.
BOOL CDbStreamQuality::WriteUpdatedQuality(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartRow("PrUpdatedQuality");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "PeriodID", nPeriodId) && SetLong(t, "NodeID", m_nOwnerId) &&
           SetLong(t, "QualityID", m_nQualityID) && SetText(t, "ColumnName", m_strColumnName) &&
           SetDouble(t, "Value", m_dValue) && Store(t);
}

// The record knows only the stream, the activity and the type of interaction. The node, blend and
// quality it belongs to must be passed in.
BOOL CDbBonusInteraction::Write(long nSolutionId, long nCaseId, long nPeriodId, long nNodeId, long nBlendId,
                                long nQualityId)
{
    COpenResultsTable* t = StartRow("PrBonusInteraction");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "PeriodID", nPeriodId) && SetLong(t, "NodeID", nNodeId) && SetLong(t, "BlendID", nBlendId) &&
           SetLong(t, "QualityID", nQualityId) && SetLong(t, "StreamID", m_nId) &&
           SetDouble(t, "Activity", m_dActivity) && SetShort(t, "InteractionTypeID", m_nInteractionTypeID) && Store(t);
}

// Tells whether the record holds anything besides its ids. A marginal value of 0 counts as
// nothing, but a 0 in another field is a real value: a minimum of 0 makes the result true, while
// all fields unset with a marginal value of 0 gives false.
bool CDbBlendQuality::HasAnyValue() const
{
    return m_dBlendValue != kDbUnset || m_dValue != kDbUnset || m_dInitialValue != kDbUnset ||
           m_dMinValue != kDbUnset || m_dMaxValue != kDbUnset ||
           (m_dMarginalValue != 0 && m_dMarginalValue != kDbUnset);
}

BOOL CDbBlendQuality::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    // Leaving a row out on purpose is a success, so the caller's loop goes on. With universal ids
    // off, a record with id 10001 ends here and one with id 10000 is written.
    if (IsStreamOffsetId(m_pExport, m_nId))
        return TRUE;
    COpenResultsTable* t = StartPeriodRow("PrBlendQuality", nSolutionId, nCaseId, nPeriodId, "NodeID", "BlendID");
    return t && SetLong(t, "QualityID", m_nQualityID) && SetFinite(t, "BlendValue", m_dBlendValue) &&
           SetFinite(t, "Value", m_dValue) && SetFinite(t, "InitialValue", m_dInitialValue) &&
           SetFinite(t, "MinValue", m_dMinValue) && SetFinite(t, "MaxValue", m_dMaxValue) &&
           SetFinite(t, "MarginalValue", m_dMarginalValue) && SetShort(t, "OriginID", m_nOriginID) &&
           SetShort(t, "ReportOrder", m_nReportOrder) && Store(t);
}

// Writes one component of a blend. The recipe's own id is the component stream, so the blend's id
// has to be passed in.
BOOL CDbBlendRecipe::Write(long nSolutionId, long nCaseId, long nPeriodId, long nBlendId)
{
    static const char* const kColumns[] = {"SolutionID", "CaseID",      "PeriodID",    "NodeID",          "BlendID",
                                           "StreamID",   "VolActivity", "WgtActivity", "VolMarginalValue"};
    COpenResultsTable* t = OpenRowTable("PrBlendRecipe");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nPeriodId) &&
           row.Long(3, m_nOwnerId) && row.Long(4, nBlendId) && row.Long(5, m_nId) && row.Double(6, m_dVolActivity) &&
           row.Double(7, m_dWgtActivity) && row.Double(8, m_dVolMarginalValue) && row.End();
}

// Writes the same values as Write to the report-writer table. CDbBlendQuantity::WriteReportWriter
// calls it for each of its recipes.
BOOL CDbBlendRecipe::WriteReportWriter(long nSolutionId, long nCaseId, long nPeriodId, long nBlendId)
{
    COpenResultsTable* t = StartRow("PrRWBlendRecipe");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "PeriodID", nPeriodId) && SetLong(t, "NodeID", m_nOwnerId) && SetLong(t, "BlendID", nBlendId) &&
           SetLong(t, "StreamID", m_nId) && SetDouble(t, "VolActivity", m_dVolActivity) &&
           SetDouble(t, "WgtActivity", m_dWgtActivity) && SetDouble(t, "VolMarginalValue", m_dVolMarginalValue) &&
           Store(t);
}

// Adds a component and keeps the blend's totals equal to the sum of what was added: a volume of 10
// becomes 14 when a recipe of 4 comes in. The recipe must not be null. Changing its activities
// later doesn't alter the totals.
CDbBlendRecipe* CDbBlendQuantity::AddRecipe(std::unique_ptr<CDbBlendRecipe> recipe)
{
    // The totals are taken first because std::move leaves the caller's pointer empty and the array
    // owns the recipe from then on.
    m_dVolActivity += recipe->m_dVolActivity;
    m_dWgtActivity += recipe->m_dWgtActivity;
    return m_recipes.Add(std::move(recipe));
}

// Writes only the totals collected by AddRecipe. The components are separate rows and are not
// written from here.
BOOL CDbBlendQuantity::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrBlendQuantity", nSolutionId, nCaseId, nPeriodId, "NodeID", "BlendID");
    return t && SetDouble(t, "VolActivity", m_dVolActivity) && SetDouble(t, "WgtActivity", m_dWgtActivity) && Store(t);
}

// Writes the totals and then the components, handing its own id down as the blend's id. The
// components follow only if the total row was stored, and their results don't change the return
// value.
BOOL CDbBlendQuantity::WriteReportWriter(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrRWBlendQuantity", nSolutionId, nCaseId, nPeriodId, "NodeID", "BlendID");
    if (!t || !SetDouble(t, "VolActivity", m_dVolActivity) || !SetDouble(t, "WgtActivity", m_dWgtActivity) || !Store(t))
        return FALSE;
    for (CDbBlendRecipe* r : m_recipes)
        if (r)
            r->WriteReportWriter(nSolutionId, nCaseId, nPeriodId, m_nId);
    return TRUE;
}

// A row is identified by blend, quality and utility together, so one blend quality can have a row
// for each utility that affects it.
BOOL CDbSusceptibility::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrSusceptibility", nSolutionId, nCaseId, nPeriodId, "NodeID", "BlendID");
    return t && SetLong(t, "QualityID", m_nQualityID) && SetLong(t, "UtilityID", m_nUtilityID) &&
           SetDouble(t, "Value", m_dValue) && SetFinite(t, "InitialValue", m_dInitialValue) && Store(t);
}

BOOL CDbVTW::Write(long nSolutionId, long nCaseId, long nPeriodId, bool bReportWriter)
{
    // An unset or zero factor is written as 1.0, so a reader can multiply or divide by it without
    // a special case. The record keeps its own value.
    const double value = IsUnsetResultValue(m_dValue) || m_dValue == 0 ? 1.0 : m_dValue;
    static const char* const kColumns[] = {"SolutionID", "CaseID", "PeriodID", "NodeID", "StreamID", "Value"};
    COpenResultsTable* t = OpenRowTable(bReportWriter ? "PrRWVTW" : "PrVTW");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nPeriodId) &&
           row.Long(3, m_nOwnerId) && row.Long(4, m_nId) && row.Double(5, value) && row.End();
}

BOOL CDbPRow::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartRow("PrPRow");
    if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
        !SetLong(t, "PeriodID", nPeriodId) || !SetLong(t, "ModelID", m_nOwnerId) || !SetLong(t, "UnitID", m_nUnitID) ||
        !SetLong(t, "PRowID", m_nId) || !SetShort(t, "PRowTypeID", m_nPRowTypeID) ||
        !SetFinite(t, "Activity", m_dActivity))
        return FALSE;
    // 0 is a valid number of decimals and is written; a negative number means none was given, and
    // the column stays unset.
    if (m_nDecimals >= 0 && !SetShort(t, "NumberofDecimals", m_nDecimals))
        return FALSE;
    return SetText(t, "PRowText", m_strPRowText) && SetText(t, "Tag", m_strTag) && Store(t);
}

// Writes a penalty; here the record's id is the penalty type. Both tags are cut to 128 characters
// in the record before they are set.
BOOL CDbPenalty::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    CutInPlace(m_strTag1, 128);
    CutInPlace(m_strTag2, 128);
    COpenResultsTable* t = StartRow("PrPenalty");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "PeriodID", nPeriodId) && SetLong(t, "ModelID", m_nOwnerId) &&
           SetShort(t, "PenaltyTypeID", m_nId) && SetDouble(t, "Activity", m_dActivity) &&
           SetText(t, "Tag1", m_strTag1) && SetText(t, "Tag2", m_strTag2) && Store(t);
}

// Writes the coefficient between two variables. Their names are shortened in the record itself, so
// two long names that differ only after the 128th character become equal.
BOOL CDbGeneralRecursion::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    CutInPlace(m_strIndependentVar, 128);
    CutInPlace(m_strDependentVar, 128);
    COpenResultsTable* t =
        StartPeriodRow("PrGeneralRecursion", nSolutionId, nCaseId, nPeriodId, "ModelID", "SequenceID");
    return t && SetText(t, "IndependentVar", m_strIndependentVar) && SetText(t, "DependentVar", m_strDependentVar) &&
           SetDouble(t, "CoefficientValue", m_dCoefficientValue) && SetFinite(t, "InitialValue", m_dInitialValue) &&
           Store(t);
}

// Appends one end of a link to the list, which takes ownership of it. The general key fields are
// reused: afterwards m_nId holds the type of unit and m_nThird the unit, while the item is given
// to the constructor.
void CDbLink::AddEnd(CDbArray<CDbLink>& list, LinkUnitType nUnitType, long nItem, long nUnit, double dValue)
{
    auto end = std::make_unique<CDbLink>(nItem);
    end->m_nId = nUnitType;
    end->m_nThird = nUnit;
    end->m_dValue = dValue;
    list.Add(std::move(end));
}

BOOL CDbLinkData::Write(long nSolutionId, long nCaseId, long nPeriodId, bool bStream)
{
    // The columns in the order they are set, the item a stream or a utility.
    static const char* const kStreamColumns[] = {
        "SolutionID", "CaseID",           "PeriodID",      "ModelID",
        "SourceID",   "SourceUnitTypeID", "DestinationID", "DestinationUnitTypeID",
        "StreamID",   "FromValue",        "ToValue"};
    // This list must stay as long as the stream list and in the same order, because the row takes
    // its size from kStreamColumns and the same positions are used for both. Only position 8
    // differs.
    static const char* const kUtilityColumns[] = {
        "SolutionID", "CaseID",           "PeriodID",      "ModelID",
        "SourceID",   "SourceUnitTypeID", "DestinationID", "DestinationUnitTypeID",
        "UtilityID",  "FromValue",        "ToValue"};
    COpenResultsTable* t = OpenRowTable(bStream ? "PrLink" : "PrUtilityLink");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, bStream ? kStreamColumns : kUtilityColumns, std::size(kStreamColumns));
    // Both rates are multiplied by 1000 on the way out, so 2.5 is stored as 2500. The record
    // itself keeps the unscaled value, and the row can be written again without scaling twice.
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nPeriodId) &&
           row.Long(3, m_nOwnerId) && row.Long(4, m_nSourceID) && row.Short(5, m_nSourceUnitTypeID) &&
           row.Long(6, m_nDestinationID) && row.Short(7, m_nDestinationUnitTypeID) && row.Long(8, m_nId) &&
           row.Double(9, m_dFromValue * 1000) && row.Double(10, m_dToValue * 1000) && row.End();
}

// Writes the link to the older table, which is keyed by run, case and the period's text. The
// solution id has no column there, so that parameter is unnamed. The settings are read through
// m_pExport without a test, so the record needs a context.
BOOL CDbLinkData::WriteLegacyLink(long, long nCaseId, const CString& strPeriod)
{
    const CModelSettingValues& s = m_pExport->Settings();
    // The row is wanted only when the first two settings are on and the old output format is off.
    // In any other combination nothing is written and the result is TRUE.
    if (s.m_UseQlavOn.GetValue() == 0 || s.m_CreateResultFlowsheetsOn.GetValue() == 0 ||
        s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0)
        return TRUE;
    COpenResultsTable* t = StartRow("QRLINKS");
    // The nodes and the stream go in as texts, not ids, and the rates have the same factor of 1000
    // as in Write.
    return t && SetText(t, "RUNID", m_pExport->m_strRunId) && SetShort(t, "CASE", nCaseId) &&
           SetText(t, "PERIOD", strPeriod) && SetText(t, "NodeFrom", m_strNodeFrom) &&
           SetText(t, "NodeTo", m_strNodeTo) && SetText(t, "STRMID", m_strStreamText) &&
           SetDouble(t, "RateFrom", m_dFromValue * 1000) && SetDouble(t, "RateTo", m_dToValue * 1000) && Store(t);
}

BOOL CDbKpiValue::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrKpiValue", nSolutionId, nCaseId, nPeriodId, "NodeID", "KpiID");
    return t && SetDouble(t, "Value", m_dValue) && Store(t);
}

// Writes the value of one quality for a whole group. The group is the item of the row, and
// QualityID tells its rows apart.
BOOL CDbGroupQuality::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t = StartPeriodRow("PrGroupQuality", nSolutionId, nCaseId, nPeriodId, "NodeID", "GroupID");
    return t && SetLong(t, "QualityID", m_nQualityID) && SetDouble(t, "Value", m_dValue) &&
           SetFinite(t, "MinValue", m_dMinValue) && SetFinite(t, "MaxValue", m_dMaxValue) &&
           SetFinite(t, "MarginalValue", m_dMarginalValue) && Store(t);
}

BOOL CDbGroupInventoryQuantity::Write(long nSolutionId, long nCaseId, long nPeriodId)
{
    COpenResultsTable* t =
        StartPeriodRow("PrGroupInventoryQuantity", nSolutionId, nCaseId, nPeriodId, "NodeID", "GroupID");
    return t && SetDouble(t, "VolActivity", m_dVolActivity) && SetDouble(t, "WgtActivity", m_dWgtActivity) && Store(t);
}

// Adds a member to the group for this period. With bOnce set, a member with the same node and id
// is kept and the new one is dropped, even if its period or market differs: member 5 of node 2
// entered for period 1 is not added again for period 3. Without bOnce, duplicates are allowed.
void CDbGroupPeriod::AddMember(long nMemberId, long nMemberNodeId, long nMemberPeriodId, bool bOnce, long nMarketId)
{
    if (bOnce)
        for (const CDbGroupMember* m : m_members)
            if (m && m->m_nOwnerId == nMemberNodeId && m->m_nId == nMemberId)
                return;
    CDbGroupMember* m = m_members.Add(std::make_unique<CDbGroupMember>(nMemberId, nMemberNodeId, m_pExport));
    m->m_nMemberPeriodID = nMemberPeriodId;
    m->m_nMarketID = nMarketId;
}

// Writes one membership. The group and the member each have a node and a period of their own,
// because a group can join items from several plants or periods. The group's side comes from the
// caller, the member's from the record.
BOOL CDbGroupMember::Write(long nSolutionId, long nCaseId, long nGroupPeriodId, long nGroupNodeId, long nGroupId)
{
    static const char* const kColumns[] = {"SolutionID",   "CaseID",   "GroupNodeID",    "GroupID", "GroupPeriodID",
                                           "MemberNodeID", "MemberID", "MemberPeriodID", "MarketID"};
    COpenResultsTable* t = OpenRowTable("PrGroupMember");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    return row.Begin() && row.Long(0, nSolutionId) && row.Long(1, nCaseId) && row.Long(2, nGroupNodeId) &&
           row.Long(3, nGroupId) && row.Long(4, nGroupPeriodId) && row.Long(5, m_nOwnerId) && row.Long(6, m_nId) &&
           row.Long(7, m_nMemberPeriodID) && row.Long(8, m_nMarketID) && row.End();
}

// Returns the activity as the tables show it and sets m_nFeedFlag to match, so it has to run
// before the flag is written. A loss is negated and marked as not being a feed: 12 becomes -12
// with flag 0. The filter for small values is not applied to losses.
double CDbUnitOp::GetReportedActivity()
{
    const double a = m_dActivity;
    if (m_bLoss)
    {
        m_nFeedFlag = 0;
        return -a;
    }
    return GetFilteredActivity();
}

// Returns the size of the activity and puts its direction into m_nFeedFlag, 1 for positive and 0
// for negative: -3.2 gives 3.2 with flag 0. Values up to and including the filter give 0 and leave
// the flag as it was. Without a context the filter is 0.0005, so 0.0005 itself still gives 0.
double CDbUnitOp::GetFilteredActivity()
{
    const double a = m_dActivity;
    const double filter = m_pExport ? m_pExport->Settings().m_SubmodelReportValueFilter.GetValue() : 0.0005;
    if (std::fabs(a) > filter)
    {
        m_nFeedFlag = a > 0 ? 1 : 0;
        return std::fabs(a);
    }
    return 0;
}

// Writes a unit's use of a stream, capacity or utility, or its process limit, to the table for the
// unit or for the unit group. Which columns are set depends on the kind and on bGroup; the rest of
// the shared list stays untouched.
BOOL CDbUnitOp::Write(long nSolutionId, long nCaseId, long nPeriodId, bool bGroup)
{
    const double a = m_dActivity;
    // This call also sets the feed flag, so it has to come before the block below, which may
    // replace the flag for a group.
    const double written = GetReportedActivity();
    // A group can both take in and give out the same stream, so the sign of the net activity
    // decides the direction. This also holds for amounts under the report filter: with a filter of
    // 0.0005, a net 0.0001 is written as 0 but still gets flag 1. A net amount below 1e-7 cancels
    // out and gets no row.
    if (bGroup && m_nKind == KIND_MATERIAL && m_bMixedDirection)
    {
        if (std::fabs(a) < 1e-7)
            return TRUE;
        if (!m_bLoss)
            m_nFeedFlag = a >= 0 ? 1 : 0;
    }
    const char* table = nullptr;
    int item = 0; // the list of the item's column
    switch (m_nKind)
    {
    case KIND_NONE: return TRUE;
    case KIND_MATERIAL:
        table = bGroup ? "PrGroupUnitMaterial" : "PrUnitOperationMaterial";
        item = 0;
        break;
    case KIND_CAPACITY:
        table = bGroup ? "PrGroupUnitCapacity" : "PrUnitOperationCapacity";
        item = 1;
        break;
    case KIND_UTILITY:
        table = bGroup ? "PrGroupUnitUtility" : "PrUnitOperationUtility";
        item = 2;
        break;
    case KIND_PROCESS_LIMIT:
        // Process limits exist for single units only, so asking for a group row is an error and
        // not a silent skip.
        if (bGroup)
            return FALSE;
        table = "PrUnitProcessLimit";
        item = 3;
        break;
    default: return FALSE;
    }
    const bool limit = m_nKind == KIND_PROCESS_LIMIT;
    // Every column the seven tables are written with; a table is set only
    // those of its own.
    enum Column
    {
        // The enumerators are positions in the lists below and must stay in the same order. kItem
        // is 10, the last position, and it is the only one whose name changes with the kind.
        kSolution,
        kCase,
        kPeriod,
        kModel,
        kGroupUnit,
        kUnit,
        kActivity,
        kFeed,
        kMarginal,
        kOrder,
        kItem
    };
    // The lists with each kind's item column last.
    static const char* const kColumns[][11] = {{"SolutionID", "CaseID", "PeriodID", "ModelID", "GroupUnitID", "UnitID",
                                                "Activity", "FeedFlag", "MarginalValue", "ReportOrder", "StreamID"},
                                               {"SolutionID", "CaseID", "PeriodID", "ModelID", "GroupUnitID", "UnitID",
                                                "Activity", "FeedFlag", "MarginalValue", "ReportOrder", "CapacityID"},
                                               {"SolutionID", "CaseID", "PeriodID", "ModelID", "GroupUnitID", "UnitID",
                                                "Activity", "FeedFlag", "MarginalValue", "ReportOrder", "UtilityID"},
                                               {"SolutionID", "CaseID", "PeriodID", "ModelID", "GroupUnitID", "UnitID",
                                                "Activity", "FeedFlag", "MarginalValue", "ReportOrder",
                                                "ProcessCapacityID"}};
    COpenResultsTable* t = OpenRowTable(table);
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns[item], std::size(kColumns[item]));
    // The unit's id goes into GroupUnitID or UnitID, and the other of the two stays unset. A
    // process limit is written without a period.
    if (!row.Begin() || !row.Long(kSolution, nSolutionId) || !row.Long(kCase, nCaseId) ||
        (!limit && !row.Long(kPeriod, nPeriodId)) || !row.Long(kModel, m_nOwnerId) ||
        !row.Long(bGroup ? kGroupUnit : kUnit, m_nId) || !row.Long(kItem, m_nItemID))
        return FALSE;
    // A process-limit row only says which limits a unit has, so it carries neither activity nor
    // direction.
    if (!limit && !(row.Double(kActivity, written) && row.Short(kFeed, m_nFeedFlag)))
        return FALSE;
    // Only material rows carry a marginal value.
    if (m_nKind == KIND_MATERIAL && !row.Double(kMarginal, m_dMarginalValue))
        return FALSE;
    return row.Short(kOrder, m_nReportOrder) && row.End();
}

// Writes the same use to the report-writer tables. It doesn't apply the report filter, so small
// activities appear with their true size, and a process limit returns FALSE because it has no
// table here.
BOOL CDbUnitOp::WriteReportWriter(long nSolutionId, long nCaseId, long nPeriodId)
{
    const char* table = nullptr;
    const char* item = nullptr;
    switch (m_nKind)
    {
    case KIND_NONE: return TRUE;
    case KIND_MATERIAL:
        table = "PrRWUnitMaterial";
        item = "StreamID";
        break;
    case KIND_CAPACITY:
        table = "PrRWUnitCapacity";
        item = "CapacityID";
        break;
    case KIND_UTILITY:
        table = "PrRWUnitUtility";
        item = "UtilityID";
        break;
    default: return FALSE;
    }
    const double a = m_dActivity;
    // As in the group rows of Write, a stream used in both directions is dropped when the net
    // amount is below 1e-7, and otherwise takes its direction from the sign.
    if (m_nKind == KIND_MATERIAL && m_bMixedDirection)
    {
        if (std::fabs(a) < 1e-7)
            return TRUE;
        m_nFeedFlag = a >= 0 ? 1 : 0;
    }
    COpenResultsTable* t = StartPeriodRow(table, nSolutionId, nCaseId, nPeriodId, "ModelID", "UnitID");
    // Only a loss can be written as a negative number; for the other rows the direction is in
    // FeedFlag alone. An activity of -3 is stored as 3, and a loss of 3 as -3.
    if (!t || !SetLong(t, item, m_nItemID) || !SetDouble(t, "Activity", m_bLoss ? -a : std::fabs(a)))
        return FALSE;
    // The loss stream is written as the unit-operation tables write it:
    // negated, leaving the unit.
    if (m_bLoss)
        m_nFeedFlag = 0;
    else if (a != 0)
        m_nFeedFlag = a > 0 ? 1 : 0;
    // With an activity of exactly 0 that is not a loss, the flag written is the one the record
    // already held.
    return SetShort(t, "FeedFlag", m_nFeedFlag) && Store(t);
}
