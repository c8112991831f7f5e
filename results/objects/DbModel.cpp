/*
 * Looks up the objects of one model by tag or id, adds dummy streams, and writes the model and the
 * objects below it as rows of the results database. WriteToDatabase is the main path: it walks the
 * model's arrays in a fixed order, passes the solution, case and model ids down to each object's
 * own write, and ends with WriteReferenceLists. Rows built here chain the start, the column
 * setters and the store with ||, so the first failing step skips the rest. SumBlendQuantity stands
 * apart: it writes nothing and totals a group's blend quantities from the period data, across the
 * models of several nodes if need be.
 */
#include "results/objects/DbModel.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

namespace
{

// Builds a probe that carries just the tag and lets the array search for it by halving. The array
// must therefore be in the order of its compare function: after an Add without a Sort, an element
// that is present can be missed. Null when no element compares equal.
template <class T>
T* FindByTag(const CDbArray<T>& array, const CString& strTag)
{
    T probe(strTag);
    return array.Find(probe);
}

// The element pointer type of an array (CDbArray or CDbStreamArray).
template <class Array>
using ElementOf = std::remove_cv_t<std::remove_reference_t<decltype(*std::declval<const Array&>().begin())>>;

// Walks the array in index order, so it works whatever the array is sorted by, at the cost of a
// full pass for an id that is absent. The first element with the id wins; null slots are skipped.
template <class Array>
ElementOf<Array> FindById(const Array& array, long nId)
{
    for (ElementOf<Array> p : array)
        if (p && p->m_nId == nId)
            return p;
    return nullptr;
}

// Drops spaces and tabs from the end only; leading and inner blanks stay. Text made up of blanks
// alone takes n down to 0 and gives an empty string.
CString TrimRightBlanks(CString s)
{
    int n = s.GetLength();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    return s.Left(n);
}

} // namespace

// bWriteRow governs the PrDepot row alone; the depot's streams are written either way. The streams
// get the depot's id in the argument where CDbModel::WriteToDatabase passes the model's id. Stops
// at the first row or stream that fails.
BOOL CDbDepot::Write(long nSolutionId, long nCaseId, bool bWriteRow)
{
    if (bWriteRow)
    {
        COpenResultsTable* t = StartRow("PrDepot");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "DepotID", m_nId) ||
            !SetText(t, "Tag", m_strDisplayTag) || !SetText(t, "Description", m_strDescription, 20) || !Store(t))
            return FALSE;
    }
    for (CDbStream* s : m_streams)
        if (s && !s->Write(nSolutionId, nCaseId, m_nId))
            return FALSE;
    return TRUE;
}

// Goes through the stream array's FindTag, where the other look-ups by tag use a probe and a
// search of the sorted array.
CDbStream* CDbModel::FindStream(const CString& strTag) const
{
    return m_streams.FindTag(strTag);
}
CDbQuality* CDbModel::FindQuality(const CString& strTag) const
{
    return FindByTag(m_qualities, strTag);
}
CDbBlend* CDbModel::FindBlend(const CString& strTag) const
{
    return FindByTag(m_blends, strTag);
}
CDbGroup* CDbModel::FindGroup(const CString& strTag) const
{
    return FindByTag(m_groups, strTag);
}
CDbDefinition* CDbModel::FindUtility(const CString& strTag) const
{
    return FindByTag(m_utilities, strTag);
}
CDbDefinition* CDbModel::FindUnit(const CString& strTag) const
{
    return FindByTag(m_units, strTag);
}
CDbDefinition* CDbModel::FindCapacity(const CString& strTag) const
{
    return FindByTag(m_capacities, strTag);
}
CDbDefinition* CDbModel::FindProcessCapacity(const CString& strTag) const
{
    return FindByTag(m_processCapacities, strTag);
}
CDbKpi* CDbModel::FindKpi(const CString& strTag) const
{
    return FindByTag(m_kpis, strTag);
}
CDbStream* CDbModel::FindStreamById(long nId) const
{
    return FindById(m_streams, nId);
}
CDbBlend* CDbModel::FindBlendById(long nId) const
{
    return FindById(m_blends, nId);
}
CDbQuality* CDbModel::FindQualityById(long nId) const
{
    return FindById(m_qualities, nId);
}

// Makes the report order equal to the present index order, so a later Sort or insertion leaves it
// out of step until this runs again. A null slot still uses up its number: with slot 1 empty,
// three slots give 0 and 2.
void CDbModel::RenumberStreamReportOrder()
{
    for (int i = 0; i < m_streams.GetSize(); ++i)
        if (m_streams[i])
            m_streams[i]->m_nReportOrder = i;
}

// Adds a stream marked as dummy whose message, domain and local tags all equal strTag, and returns
// it. The array is sorted again before returning, so stream indexes a caller took earlier may now
// point at other streams.
CDbStream* CDbModel::AddDummyStream(const CString& strTag, const CString& strDescription, bool bUniversalIds,
                                    const CString& strReportTag)
{
    auto stream = bUniversalIds ? std::make_unique<CDbStream>(CDbEntity::FromCode{}, strTag, m_pExport)
                                : std::make_unique<CDbStream>(strTag, m_pExport);
    // With universal ids the id is left as the FromCode constructor set it; otherwise the array
    // supplies a free one, asked for before the new stream joins it.
    if (!bUniversalIds)
        stream->m_nId = m_streams.NextFreeId();
    stream->m_bDummy = 1;
    // Taken before the Add, so it is one past the last index: with five slots the new stream gets
    // 5. The Sort below may move the stream to another index, but this number stays.
    stream->m_nReportOrder = m_streams.GetSize();
    stream->m_strDescription = strDescription;
    stream->m_nVolumeUOM = 1;
    stream->m_nWeightUOM = 0;
    stream->m_fLiquidConversion = 0;
    stream->m_strMessageName = strTag;
    stream->m_strDomainTag = stream->m_strLocalTag = strTag;
    // The report tag falls back to the tag so that it is not left empty by default: with extended
    // tags on, receipts and shipments find their stream by this field.
    stream->m_strReportTag = strReportTag.IsEmpty() ? strTag : strReportTag;
    // The pointer is kept from the Add because after the Sort the new stream need not be the last
    // element.
    CDbStream* p = m_streams.Add(std::move(stream));
    m_streams.Sort();
    return p;
}

// The tag itself comes back when there is no export, when extended tags are off, and when the
// look-up finds nothing or an empty alias, so a caller can use the result without a check of its
// own.
CString CDbModel::StreamAlias(const CString& strTag) const
{
    if (!m_pExport || m_pExport->Settings().m_UseExtendedTagsOn.GetValue() == 0)
        return strTag;
    BOOL found = FALSE;
    const CString alias = Services::Get().tags().FindExtendedTag(TagKind::Stream, strTag, found);
    return found && !alias.IsEmpty() ? alias : strTag;
}

// Joins the three titles with no separator, so any gap between them must be part of the titles.
// Trailing blanks go first and the cut to 72 characters comes after.
CString CDbModel::MakeDescription() const
{
    return TrimRightBlanks(m_strTitle1 + m_strTitle2 + m_strTitle3).Left(72);
}

// Picks this model's messages out of the list shared by the whole export, matching on the model
// name. The table is opened before the loop, so a failure to open it gives FALSE even when the
// model has no messages.
BOOL CDbModel::WriteErrorMessages(long nSolutionId, long nCaseId)
{
    if (!m_pExport || !m_pExport->Tables().OpenTable("PrErrorMessage", m_pExport->MainModelName()))
        return FALSE;
    const auto& messages = m_pExport->m_engineMessages;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        if (messages[i].m_strModel != m_strModelName)
            continue;
        // SequenceID is the position in the shared list, not a count per model: if messages 0 and
        // 3 belong to this model, its rows carry 0 and 3. This keeps the order in which the list
        // holds them.
        COpenResultsTable* t = StartRow("PrErrorMessage");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "ModelID", m_nId) || !SetLong(t, "SequenceID", static_cast<long>(i)) ||
            !SetText(t, "MessageID", messages[i].m_strCode, 5) ||
            !SetText(t, "MessageText", messages[i].m_strText, 255) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

namespace
{

// The stream a receipt or shipment names: by report tag with extended tags, else by tag.
CDbStream* MaterialStream(const CDbModel& model, const CString& strMaterial)
{
    if (model.m_pExport && model.m_pExport->Settings().m_UseExtendedTagsOn.GetValue() != 0)
    {
        for (CDbStream* s : model.m_streams)
            if (s && s->m_strReportTag == strMaterial)
                return s;
        return nullptr;
    }
    return model.FindStream(strMaterial);
}

} // namespace

// Writes one row per receipt whose material names a stream of the model. A receipt without such a
// stream is passed over and does not make the result FALSE; a row that cannot be stored does, and
// ends the loop.
BOOL CDbModel::WriteReceipts(long nSolutionId, long nCaseId)
{
    if (!m_pExport || !m_pExport->Tables().OpenTable("PrReceive", m_pExport->MainModelName()))
        return FALSE;
    for (const RawReceipt& r : m_receipts)
    {
        const CDbStream* s = MaterialStream(*this, r.material);
        if (!s)
            continue;
        COpenResultsTable* t = StartRow("PrReceive");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "ModelID", m_nId) || !SetLong(t, "StreamID", s->m_nId) || !SetDate(t, "DateTime", r.start) ||
            !SetDouble(t, "Amount", r.amount) || !SetDouble(t, "Rate", r.ratePerHour) ||
            !SetDouble(t, "Cost", r.cost) || !SetShort(t, "CrudeMixFlag", r.crudeMix ? 1 : 0) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

// Follows WriteReceipts, with a price in place of the cost and no crude mix flag; shipments of
// unknown material are likewise passed over.
BOOL CDbModel::WriteShipments(long nSolutionId, long nCaseId)
{
    if (!m_pExport || !m_pExport->Tables().OpenTable("PrShip", m_pExport->MainModelName()))
        return FALSE;
    for (const RawShipment& r : m_shipments)
    {
        const CDbStream* s = MaterialStream(*this, r.material);
        if (!s)
            continue;
        COpenResultsTable* t = StartRow("PrShip");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "ModelID", m_nId) || !SetLong(t, "StreamID", s->m_nId) || !SetDate(t, "DateTime", r.start) ||
            !SetDouble(t, "Amount", r.amount) || !SetDouble(t, "Rate", r.ratePerHour) ||
            !SetDouble(t, "Price", r.price) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

// Writes two rows per stream, basis 0 with the weight unit and basis 1 with the volume unit. A
// stream with weight unit 0 and volume unit 1 gives the pairs (0, 0) and (1, 1). If it is a gas
// stream and strGasUnit is empty or unknown to the model, the second pair becomes (1, 0).
BOOL CDbModel::WriteStreamUnits(long nSolutionId, long nCaseId, const CString& strGasUnit)
{
    const CDbUOM* gasUom = strGasUnit.IsEmpty() ? nullptr : m_uoms.FindTag(strGasUnit);
    // The numbers given to row.Long and row.Short below are positions in this list, so a column
    // added or moved here needs the same change there.
    static const char* const kColumns[] = {"SolutionID", "CaseID", "ModelID", "StreamID", "VWBasisID", "UOMTypeID"};
    // A model whose stream array is empty or holds only null slots succeeds here without the table
    // being opened.
    bool any = false;
    for (const CDbStream* s : m_streams)
        any = any || s != nullptr;
    if (!any)
        return TRUE;
    COpenResultsTable* t = OpenRowTable("PrUnitofMeasure");
    if (!t)
        return FALSE;
    CWholeRows row(m_pExport->Tables(), t, kColumns);
    for (CDbStream* s : m_streams)
    {
        if (!s)
            continue;
        const bool gas = std::find(m_gasStreams.begin(), m_gasStreams.end(), s) != m_gasStreams.end();
        for (int basis = 0; basis <= 1; ++basis)
        {
            long uom = basis == 0 ? s->m_nWeightUOM : s->m_nVolumeUOM;
            if (basis == 1 && gas)
                uom = gasUom ? gasUom->m_nId : s->m_nWeightUOM;
            if (!row.Begin() || !row.Long(0, nSolutionId) || !row.Long(1, nCaseId) || !row.Long(2, m_nId) ||
                !row.Long(3, s->m_nId) || !row.Short(4, basis) || !row.Short(5, uom) || !row.End())
                return FALSE;
        }
    }
    return TRUE;
}

// Needs m_pExport to be set, as it is used without a test. FALSE comes from the PrModel row, the
// streams, their global lookups, their units, or the closing reference lists.
BOOL CDbModel::WriteToDatabase(long nSolutionId, const CDbCase& dbCase, bool bFirstCase)
{
    CResultsContext& e = *m_pExport;
    const long caseId = dbCase.m_nId;
    // Refreshed for each case, ahead of the first-case test, so the member is current even when no
    // PrModel row is written.
    m_strDescription = MakeDescription();
    if (bFirstCase)
    {
        COpenResultsTable* t = StartRow("PrModel");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "ModelID", m_nId) ||
            !SetText(t, "ModelName", m_strModelName) || !SetText(t, "HomeDirectory", m_strHomeDirectory) ||
            !SetShort(t, "ModelTypeID", m_nModelTypeID) ||
            !SetText(t, "Tag", m_strTag.IsEmpty() ? CString(".") : m_strTag) ||
            !SetText(t, "Description", m_strDescription) || !SetText(t, "ModelGUID", e.m_strModelGuid) ||
            !SetShort(t, "ReportFlag", m_nReportFlag) || !Store(t))
            return FALSE;
    }

    e.LogExport("Write stream data to database\n");
    for (CDbStream* s : m_streams)
        if (s && !s->Write(nSolutionId, caseId, m_nId))
            return FALSE;
    // A separate pass: the lookups start only after every stream's own Write has succeeded.
    for (CDbStream* s : m_streams)
        if (s && !s->WriteGlobalLookups(nSolutionId, caseId))
            return FALSE;
    if (!WriteStreamUnits(nSolutionId, caseId, e.Settings().m_GVOL.GetValue()))
        return FALSE;

    e.LogExport("Write quality data to database\n");
    for (CDbQuality* q : m_qualities)
        if (q)
            q->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write group data to database\n");
    for (CDbGroup* g : m_groups)
        if (g)
            g->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write blend data to database\n");
    for (CDbBlend* b : m_blends)
        if (b)
            b->Write(nSolutionId, caseId, m_nId);
    // Targets wait until all blends have been through Write; blends without targets are left out.
    // The members of blender capacities and of group units are handled in the same two passes.
    for (CDbBlend* b : m_blends)
        if (b && !b->m_targets.IsEmpty())
            b->WriteTargets(nSolutionId, caseId, m_nId);
    for (CDbRFGBlend* b : m_rfgBlends)
        if (b)
            b->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write utility data to database\n");
    for (CDbDefinition* u : m_utilities)
        if (u)
            u->Write(nSolutionId, caseId, m_nId, CDbDefinition::KIND_UTILITY);
    e.LogExport("Write unit data to database\n");
    for (CDbDefinition* u : m_units)
        if (u)
            u->Write(nSolutionId, caseId, m_nId, CDbDefinition::KIND_UNIT);
    for (CDbDefinition* u : m_units)
        if (u)
            for (CDbUnitQuality* q : u->m_unitQualities)
                if (q)
                    q->Write(nSolutionId, caseId, m_nId, u->m_nId);
    e.LogExport("Write capacity data to database\n");
    for (CDbDefinition* c : m_capacities)
        if (c)
            c->Write(nSolutionId, caseId, m_nId, CDbDefinition::KIND_CAPACITY);
    e.LogExport("Write process capacity data to database\n");
    for (CDbDefinition* c : m_processCapacities)
        if (c)
            c->Write(nSolutionId, caseId, m_nId, CDbDefinition::KIND_PROCESS_CAPACITY);
    e.LogExport("Write unit process limit data to database\n");
    for (CDbUnitOp* op : m_unitOps)
        if (op)
            op->Write(nSolutionId, caseId, 0, false);
    e.LogExport("Write blender capacity data to database\n");
    for (CDbBlenderCapacity* c : m_blenderCapacities)
        if (c)
            c->Write(nSolutionId, caseId, m_nId);
    for (CDbBlenderCapacity* c : m_blenderCapacities)
        if (c && !c->m_members.IsEmpty())
            c->WriteMembers(nSolutionId, caseId, m_nId);
    e.LogExport("Write alternate stream data to database\n");
    for (CDbAlternate* a : m_alternateStreams)
        if (a)
            a->Write(nSolutionId, caseId, m_nId, true);
    e.LogExport("Write alternate utilities data to database\n");
    for (CDbAlternate* a : m_alternateUtilities)
        if (a)
            a->Write(nSolutionId, caseId, m_nId, false);
    e.LogExport("Write group unit data to database\n");
    for (CDbGroupUnit* g : m_groupUnits)
        if (g)
            g->Write(nSolutionId, caseId, m_nId);
    for (CDbGroupUnit* g : m_groupUnits)
        if (g && !g->m_units.IsEmpty())
            g->WriteMembers(nSolutionId, caseId, m_nId);
    e.LogExport("Write uom data to database\n");
    for (CDbUOM* u : m_uoms)
        if (u)
            u->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write fixed cost data to database\n");
    for (CDbFixedCost* f : m_fixedCosts)
        if (f)
            f->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write rwstream data to database\n");
    for (CDbRwStream* s : m_rwStreams)
        if (s)
            s->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write rwblend data to database\n");
    for (CDbRwBlend* b : m_rwBlends)
        if (b)
            b->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write rwunit data to database\n");
    for (CDbRwUnit* u : m_rwUnits)
        if (u)
            u->Write(nSolutionId, caseId, m_nId);
    e.LogExport("Write kpi data to database\n");
    for (CDbKpi* k : m_kpis)
        if (k)
            k->Write(nSolutionId, caseId, m_nId);
    for (CDbKpi* k : m_kpis)
        if (k)
            k->WriteAnchor(nSolutionId, caseId, m_nId);
    WriteErrorMessages(nSolutionId, caseId);
    e.LogExport("Write receive and ship data to database\n");
    WriteReceipts(nSolutionId, caseId);
    WriteShipments(nSolutionId, caseId);

    return WriteReferenceLists(nSolutionId, caseId);
}

// Writes the hydrogen and gas lists from one table of descriptions, then the crude blends. Each
// list row holds just the ids of the solution, case, model and listed object.
BOOL CDbModel::WriteReferenceLists(long nSolutionId, long caseId)
{
    CResultsContext& e = *m_pExport;
    const struct
    {
        const char* log;
        const char* table;
        const char* column;
        bool quality;
    } refs[] = {{"Write hydrogen stream data to database\n", "PrHydrogenStream", "StreamID", false},
                {"Write hydrogen quality data to database\n", "PrHydrogenQuality", "QualityID", true},
                {"Write gas stream data to database\n", "PrGasStream", "StreamID", false}};
    for (const auto& ref : refs)
    {
        e.LogExport(ref.log);
        // The ids are gathered first because qualities and streams are different element types;
        // one loop can then write the rows for either.
        std::vector<long> ids;
        if (ref.quality)
        {
            for (CDbQuality* q : m_hydrogenQualities)
                if (q)
                    ids.push_back(q->m_nId);
        }
        else
        {
            // The std::string makes this a comparison of text, where two plain char pointers would
            // compare addresses. Any entry with quality false and a table other than PrGasStream
            // takes the hydrogen streams, so a further stream list needs its own case here.
            for (CDbStream* s : std::string(ref.table) == "PrGasStream" ? m_gasStreams : m_hydrogenStreams)
                if (s)
                    ids.push_back(s->m_nId);
        }
        for (long id : ids)
        {
            COpenResultsTable* t = StartRow(ref.table);
            if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", caseId) ||
                !SetLong(t, "ModelID", m_nId) || !SetLong(t, ref.column, id) || !Store(t))
                return FALSE;
        }
    }
    e.LogExport("Write crude blend data to database\n");
    for (CDbCrdBlend* b : m_crdBlends)
        if (b)
            b->Write(nSolutionId, caseId, m_nId);
    return TRUE;
}

// Adds up the blends of the group's members for the period, then the group's inventory activity. A
// member in this period with 100 counts as 100; one whose own period is another, with 40 and
// m_dDays of 3, counts as 120; a volume activity of 5 brings the total to 225. Without a member
// entry for this group and model the result is 0.
double CDbGroup::SumBlendQuantity(const CDbCase& dbCase, const CDbModel& model, const CDbPeriod& period, bool bVolume,
                                  const NodeModelLookup& findNodeModel) const
{
    CDbGroupPeriod probe(m_nId, model.m_nId);
    const CDbGroupPeriod* entry = period.m_groupMembers.FindLinear(probe);
    if (!entry)
        return 0;
    double sum = 0;
    for (const CDbGroupMember* member : entry->m_members)
    {
        if (!member)
            continue;
        // The member's blend in its own node's model; that model owns the quantity.
        const CDbModel* memberModel = member->m_nOwnerId == model.m_nId ? &model
                                      : findNodeModel                   ? findNodeModel(member->m_nOwnerId)
                                                                        : dbCase.FindNodeModel(member->m_nOwnerId);
        const CDbBlend* blend = memberModel ? memberModel->FindBlendById(member->m_nId) : nullptr;
        if (!blend)
            continue;
        if (member->m_nMemberPeriodID == period.m_nId)
        {
            sum += blend->GetBlendQuantity(memberModel->m_nId, period, bVolume);
            continue;
        }
        // FirstRealPeriod is held at 0 or above before the cast, since a negative value would turn
        // into a huge unsigned index and the loop would visit no period. A member period that is
        // not found from there on adds nothing.
        for (std::size_t i = static_cast<std::size_t>(std::max(dbCase.FirstRealPeriod(), 0));
             i < dbCase.m_periods.size(); ++i)
        {
            const CDbPeriod& p = *dbCase.m_periods[i];
            if (p.m_nId == member->m_nMemberPeriodID)
            {
                sum += blend->GetBlendQuantity(memberModel->m_nId, p, bVolume) * p.m_dDays;
                break;
            }
        }
    }
    // Inventory counts only on top of a non-zero blend sum: when the members add up to exactly 0,
    // the result stays 0 whatever activity the period holds for the group.
    if (sum != 0)
    {
        CDbGroupInventoryQuantity key(m_nId, model.m_nId);
        const CDbGroupInventoryQuantity* q = period.m_groupInventoryQuantities.FindLinear(key);
        if (q)
            sum += bVolume ? q->m_dVolActivity : q->m_dWgtActivity;
    }
    return sum;
}
