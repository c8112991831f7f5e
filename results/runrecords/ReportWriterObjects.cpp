// The report-writer result objects of a collected model (see the header).
#include "results/runrecords/ReportWriterObjects.h"

#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/collector/CollectorContext.h"
#include "results/collector/QualityCollector.h"
#include "results/collector/QualityStepsBridge.h"
#include "results/collector/SolutionCollector.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"
#include "results/runrecords/LegacyTables.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{

// The next report-writer id of the process (see NextReportWriterStreamId).
long& NextRwId()
{
    // Returned by reference, so callers advance the counter through the same call that reads it.
    // The static keeps its value between models and cases, which is why ids go on growing.
    static long next = -1;
    return next;
}

// A plain scan from the front: null entries are passed over, the tag must match exactly, and the
// first of several equal tags wins. The order of the list decides only which duplicate is found,
// so it also works before a sort.
template <class T>
T* FindByTag(const CDbArray<T>& list, const CString& strTag)
{
    for (T* p : list)
        if (p && p->m_strTag == strTag)
            return p;
    return nullptr;
}

bool IsReportedKind(int nKind)
{
    return nKind == CDbUnitOp::KIND_MATERIAL || nKind == CDbUnitOp::KIND_CAPACITY || nKind == CDbUnitOp::KIND_UTILITY;
}

// A dummy stream standing for a group: its id and report order are the next
// report-writer id.
CDbRwStream* AddDummyStream(CDbModel& model, CResultsContext* pExport, const CString& strCode,
                            const CString& strDescription)
{
    // With the counter at 12 the stream gets id 12 and report order 12, and the counter moves on
    // to 13. The stream is appended, so the caller has to sort m_rwStreams afterwards. The model
    // owns the stream; the pointer returned is only borrowed.
    auto s = std::make_unique<CDbRwStream>(strCode, pExport);
    s->m_nId = NextRwId();
    s->m_nReportOrder = s->m_nId;
    s->m_strReportTag = strCode;
    s->m_strDescription = strDescription;
    s->m_bDummy = 1;
    ++NextRwId();
    return model.m_rwStreams.Add(std::move(s));
}

// The key is the blend id together with the model id, since the periods are shared by the models
// of a run and two models may use the same blend id.
CDbBlendQuantity* FindQuantity(const CDbArray<CDbBlendQuantity>& list, long nBlendId, long nModelId)
{
    return list.FindLinear(CDbBlendQuantity(nBlendId, nModelId));
}

// Recipe lines are searched linearly because new ones are appended at the end of the list rather
// than put in a sorted place.
CDbBlendRecipe* FindRecipeLine(const CDbBlendQuantity& quantity, long nStreamId, long nModelId)
{
    return quantity.m_recipes.FindLinear(CDbBlendRecipe(nStreamId, nModelId));
}

// Moves a member stream's recipe line of the product's report-writer blend
// quantity onto the group's dummy stream in every period.
void MoveRecipeLines(const CDbRwBlend& product, const CDbRwStream& member, const CDbRwStream& dummy, long nModelId,
                     const std::vector<CDbPeriod*>& periods)
{
    for (CDbPeriod* period : periods)
    {
        // A period in which the product was not blended, or the member was not used in it, is
        // skipped, so the dummy gets a line only where there is something to move.
        CDbBlendQuantity* quantity = FindQuantity(period->m_rwBlendQuantities, product.m_nId, nModelId);
        if (!quantity)
            continue;
        CDbBlendRecipe* line = FindRecipeLine(*quantity, member.m_nId, nModelId);
        if (!line)
            continue;
        CDbBlendRecipe* target = FindRecipeLine(*quantity, dummy.m_nId, nModelId);
        if (!target)
        {
            // Appended without touching the totals: the member's share moves.
            auto made = std::make_unique<CDbBlendRecipe>(dummy.m_nId, nModelId, line->m_pExport);
            target = quantity->m_recipes.Add(std::move(made));
        }
        // Only the activities move. The member's marginal value is not carried over, as the
        // group's line may stand for several members.
        target->m_dVolActivity += line->m_dVolActivity;
        target->m_dWgtActivity += line->m_dWgtActivity;
        // The line is looked up again by its address to get the index RemoveAt needs. This has to
        // come after the additions above, which still read from the line.
        for (int i = 0; i < quantity->m_recipes.GetSize(); ++i)
            if (quantity->m_recipes.GetAt(i) == line)
            {
                quantity->m_recipes.RemoveAt(i);
                break;
            }
    }
}

// Moves a member stream's material operation of the submodel's report-writer
// unit onto the group's dummy stream in every period.
void MoveMaterialOperations(const CDbRwUnit& unit, const CDbRwStream& member, const CDbRwStream& dummy, long nModelId,
                            const std::vector<CDbPeriod*>& periods)
{
    const int kind = CDbUnitOp::KIND_MATERIAL;
    for (CDbPeriod* period : periods)
    {
        CDbArray<CDbUnitOp>& ops = period->m_rwUnitOps;
        const int index = ops.FindIndex(CDbUnitOp(unit.m_nId, nModelId, member.m_nId, kind));
        if (index < 0)
            continue;
        CDbUnitOp* op = ops.GetAt(index);
        CDbUnitOp* target = ops.Find(CDbUnitOp(unit.m_nId, nModelId, dummy.m_nId, kind));
        if (!target)
        {
            // The first member found in a period gives the group's operation its feed flag and
            // loss flag; later members only add to it.
            auto made = std::make_unique<CDbUnitOp>(unit.m_nId, nModelId, dummy.m_nId, kind, op->m_pExport);
            made->m_nFeedFlag = op->m_nFeedFlag;
            made->m_bLoss = op->m_bLoss;
            // Starts at zero because the addition below runs for the first member too. Copying its
            // activity here would count it twice.
            made->m_dActivity = 0;
            target = ops.InsertSorted(std::move(made));
        }
        // The marker tells whether this member runs the way the group's first
        // one did. Activities carry their direction in their sign (feeds
        // positive), so adding them nets a member running the other way out
        // of the group's flow.
        target->m_bMixedDirection = target->m_nFeedFlag == op->m_nFeedFlag ? 1 : 0;
        target->m_dActivity += op->m_dActivity;
        // The dummy's entry may have moved the member's.
        const int again = ops.FindIndex(CDbUnitOp(unit.m_nId, nModelId, member.m_nId, kind));
        if (again >= 0)
            ops.RemoveAt(again);
    }
}

} // namespace

// Only reads the counter. Two calls in a row give the same id until a dummy stream is made or a
// build raises the counter.
long NextReportWriterStreamId()
{
    return NextRwId();
}

// Goes through the unit's report items and looks each one up in every period, so an operation
// whose item is not among them is not carried over. Each pair of item and kind should stand once
// in the list: a repeated pair would find the entry made by the first and add the same activity
// again.
void AddUnitOperations(CDbRwUnit& target, const CDbDefinition& unit, long nModelId,
                       const std::vector<CDbPeriod*>& periods)
{
    for (const auto& [item, kind] : unit.m_reportItems)
    {
        if (!IsReportedKind(kind))
            continue;
        for (CDbPeriod* period : periods)
        {
            const CDbUnitOp* op = FindOperation(OperationList(*period, kind), unit.m_nId, nModelId, item, kind);
            if (!op)
                continue;
            CDbUnitOp* rw = FindOperation(period->m_rwUnitOps, target.m_nId, nModelId, item, kind);
            if (rw)
            {
                // A later member of the group lands here. Two units running the same item at 10
                // and 15 end as one operation of 25. The marginal value stays that of the first
                // member.
                rw->m_dActivity += op->m_dActivity;
                // Each member is compared with the flag of the first one. The marker is only ever
                // raised here, so a later member that agrees does not clear it.
                if (rw->m_nFeedFlag != op->m_nFeedFlag)
                    rw->m_bMixedDirection = 1;
                continue;
            }
            auto made = std::make_unique<CDbUnitOp>(target.m_nId, nModelId, item, kind, target.m_pExport);
            made->m_nFeedFlag = op->m_nFeedFlag;
            made->m_bLoss = op->m_bLoss;
            made->m_dActivity = op->m_dActivity;
            if (kind == CDbUnitOp::KIND_MATERIAL)
                made->m_dMarginalValue = op->m_dMarginalValue;
            // Inserted in its sorted place, as MoveMaterialOperations also does, so that this list
            // keeps one order for the later lookups by key.
            period->m_rwUnitOps.InsertSorted(std::move(made));
        }
    }
}

// Works the same for a blend of its own and for a group: the first call for a target makes the
// quantity in each period, and further calls with the same target add to it.
void AddBlendQuantities(const CDbRwBlend& target, const CDbBlend& blend, long nModelId,
                        const std::vector<CDbPeriod*>& periods)
{
    for (CDbPeriod* period : periods)
    {
        const CDbBlendQuantity* quantity = FindQuantity(period->m_blendQuantities, blend.m_nId, nModelId);
        if (!quantity)
            continue;
        CDbBlendQuantity* rw = FindQuantity(period->m_rwBlendQuantities, target.m_nId, nModelId);
        if (!rw)
            rw = period->m_rwBlendQuantities.InsertSorted(
                std::make_unique<CDbBlendQuantity>(target.m_nId, nModelId, target.m_pExport));
        for (const CDbBlendRecipe* r : quantity->m_recipes)
        {
            if (!r)
                continue;
            // The line is matched by stream and by the line's own owner id, and the new line below
            // is made with that same pair, so the next member blend finds it again.
            if (CDbBlendRecipe* line = FindRecipeLine(*rw, r->m_nId, r->m_nOwnerId))
            {
                // Fed by more than one member: no single marginal value.
                line->m_dVolMarginalValue = 0;
                line->m_dVolActivity += r->m_dVolActivity;
                line->m_dWgtActivity += r->m_dWgtActivity;
                // The quantity's totals are raised by hand here, because this path does not go
                // through AddRecipe. Members using 30 and 20 of one component give a line of 50
                // and add 50 to the total; without these two lines the total would show only 30.
                rw->m_dVolActivity += r->m_dVolActivity;
                rw->m_dWgtActivity += r->m_dWgtActivity;
                continue;
            }
            auto copy = std::make_unique<CDbBlendRecipe>(r->m_nId, r->m_nOwnerId, target.m_pExport);
            copy->m_dVolActivity = r->m_dVolActivity;
            copy->m_dWgtActivity = r->m_dWgtActivity;
            // The marginal value stands as long as a single member blend feeds the line. The
            // branch above sets it to 0 when a second one arrives.
            copy->m_dVolMarginalValue = r->m_dVolMarginalValue;
            rw->AddRecipe(std::move(copy));
        }
    }
}

// Every unit gets an entry of its own, grouped or not, but a grouped unit's operations go to the
// group's entry only. The group's entry is made when its first member is met, and later members
// find it by tag.
BOOL BuildRwUnits(collector::CCollectorContext& c, const CRwGroups& unitGroups, CDbModel& model)
{
    const collector::CCollectedModel& m = *c.m_pModel;
    const std::vector<CDbPeriod*> periods = c.RealPeriods();
    CResultsContext* e = &c.m_export;
    // Group units are numbered after the units: from the unit count, or past
    // the largest unit id when the ids run higher (they count from 1), so
    // that no group takes a unit's id.
    long nextGroupId = m.m_units.GetSize();
    // Three units with ids 1, 2 and 3 start the groups at 4; with ids 1, 2 and 7 they start at 8.
    for (const auto& unit : m.m_units)
        nextGroupId = std::max(nextGroupId, unit->m_nId + 1);
    for (const auto& unit : m.m_units)
    {
        const CRwGroup* group = FindGroupOf(unitGroups, unit->m_strTag);
        auto own = std::make_unique<CDbRwUnit>(unit->m_strTag, e);
        own->m_nId = unit->m_nId;
        own->m_strDisplayTag = unit->m_strTag;
        own->m_strDescription = unit->m_strDescription;
        own->m_nReportOrder = unit->m_nReportOrder;
        CDbRwUnit* target = model.m_rwUnits.Add(std::move(own));
        if (group)
        {
            target = FindByTag(model.m_rwUnits, group->name);
            if (!target)
            {
                auto made = std::make_unique<CDbRwUnit>(group->name, e);
                made->m_nId = nextGroupId++;
                made->m_strDisplayTag = group->name;
                made->m_strDescription = group->description;
                // The group takes the report order of its first member, so it is listed where that
                // unit stands.
                made->m_nReportOrder = unit->m_nReportOrder;
                target = model.m_rwUnits.Add(std::move(made));
            }
        }
        AddUnitOperations(*target, *unit, m.m_nId, periods);
    }
    // Sorted once at the end, since units and groups were appended in the order they were met and
    // FindByTag does not need an order.
    model.m_rwUnits.Sort();
    return TRUE;
}

// Each blend gets an entry, but a grouped blend's quantities are added to the group alone. A group
// is a pair, one blend and one dummy stream, both found by the group's code.
BOOL BuildRwBlends(collector::CCollectorContext& c, const CRwGroups& blendGroups, CDbModel& model)
{
    const collector::CCollectedModel& m = *c.m_pModel;
    const std::vector<CDbPeriod*> periods = c.RealPeriods();
    CResultsContext* e = &c.m_export;
    bool streamsAdded = false;
    for (const auto& blend : m.m_blends)
    {
        const CRwGroup* group = FindGroupOf(blendGroups, blend->m_strTag);
        auto own = std::make_unique<CDbRwBlend>(blend->m_strTag, e);
        own->m_nId = blend->m_nId;
        CDbRwBlend* rwBlend = model.m_rwBlends.Add(std::move(own));
        if (!group)
        {
            AddBlendQuantities(*rwBlend, *blend, m.m_nId, periods);
            continue;
        }
        const CString code = group->Code();
        CDbRwBlend* groupBlend = FindByTag(model.m_rwBlends, code);
        CDbRwStream* groupStream = FindByTag(model.m_rwStreams, code);
        // The two are made together, so one missing means a new pair is needed.
        if (!groupBlend || !groupStream)
        {
            groupStream = AddDummyStream(model, e, code, group->description);
            streamsAdded = true;
            auto made = std::make_unique<CDbRwBlend>(code, e);
            // The blend takes the id of its dummy stream. Quantities are kept under the blend id
            // and factors under the stream id, so the shared number ties the group's volume to its
            // average factor.
            made->m_nId = groupStream->m_nId;
            groupBlend = model.m_rwBlends.Add(std::move(made));
        }
        // BuildRwVtw looks these ids up among the factors, which are kept by stream id, so a
        // blend's id has to be that of its product stream.
        groupStream->m_memberIds.push_back(blend->m_nId);
        AddBlendQuantities(*groupBlend, *blend, m.m_nId, periods);
    }
    model.m_rwBlends.Sort();
    // The streams were already sorted before this step, so they need sorting again only when a
    // dummy was appended.
    if (streamsAdded)
        model.m_rwStreams.Sort();
    return TRUE;
}

// Relies on the units and blends built before it, since it finds the product or unit by tag in
// those lists and moves entries those steps have written.
BOOL BuildRwStreamGroups(collector::CCollectorContext& c, const CRwGroups& streamGroups, CDbModel& model)
{
    const long modelId = c.m_pModel->m_nId;
    const std::vector<CDbPeriod*> periods = c.RealPeriods();
    for (const CRwGroup& group : streamGroups)
    {
        // The length check also makes the fixed positions read below valid.
        if (group.name.GetLength() != 7)
            continue;
        const char kind = group.name[3];
        // The fourth character tells the kind. "XXXBABC" names product "ABC", the last three
        // characters. "XXXSABC" names unit "SABC", the last four, so the S is part of the unit's
        // tag. With any other letter both stay null and the group is skipped.
        const CDbRwBlend* product = kind == 'B' ? FindByTag(model.m_rwBlends, group.name.Right(3)) : nullptr;
        const CDbRwUnit* unit = kind == 'S' ? FindByTag(model.m_rwUnits, group.name.Right(4)) : nullptr;
        if (!product && !unit)
            continue;
        const CString code = group.Code();
        CDbRwStream* dummy = nullptr;
        for (const CString& tag : group.members)
        {
            const CDbRwStream* member = FindByTag(model.m_rwStreams, tag);
            if (!member)
                continue;
            // The dummy is made only when a first member stream is found, so a group without known
            // members adds no stream and uses up no id.
            if (!dummy)
            {
                dummy = AddDummyStream(model, &c.m_export, code, group.description);
                // Both member and dummy are used after this sort, so sorting must move the list's
                // entries and leave the stream objects where they are.
                model.m_rwStreams.Sort();
            }
            if (product)
                MoveRecipeLines(*product, *member, *dummy, modelId, periods);
            else
                MoveMaterialOperations(*unit, *member, *dummy, modelId, periods);
            // Recorded even when no period had anything to move, so the member's factor still
            // counts in the group's average.
            dummy->m_memberIds.push_back(member->m_nId);
        }
    }
    return TRUE;
}

// Has to run last: it reads the member ids that the blend and stream group steps have filled in.
// It first copies the factors, then averages them, then removes the members.
BOOL BuildRwVtw(collector::CCollectorContext& c, CDbModel& model)
{
    const long modelId = c.m_pModel->m_nId;
    const std::vector<CDbPeriod*> periods = c.RealPeriods();
    CResultsContext* e = &c.m_export;
    // The model's own factors: a run of several models collects each of
    // them into the same periods, and another model's factors are its own
    // to copy.
    for (CDbPeriod* period : periods)
    {
        for (const CDbVTW* v : period->m_vtws)
            if (v && v->m_nOwnerId == modelId)
            {
                auto copy = std::make_unique<CDbVTW>(v->m_nId, v->m_nOwnerId, e);
                copy->m_dValue = v->m_dValue;
                period->m_rwVtws.Add(std::move(copy));
            }
        // Sorted before the averages, which look factors up by key in this list.
        period->m_rwVtws.Sort();
    }

    // Each group stream carries the plain average of its members' factors
    // (1.0 in a period where none has one); the members then leave the list.
    std::set<long> members;
    for (const CDbRwStream* stream : model.m_rwStreams)
    {
        if (!stream || stream->m_memberIds.empty())
            continue;
        for (CDbPeriod* period : periods)
        {
            int count = 0;
            double sum = 0;
            for (long id : stream->m_memberIds)
                if (const CDbVTW* v = period->m_rwVtws.Find(CDbVTW(id, modelId)))
                {
                    ++count;
                    sum += v->m_dValue;
                    // Only noted here and removed after all groups are done. A stream can belong
                    // to two groups, and removing it now would leave the second group without its
                    // factor.
                    members.insert(id);
                }
            // Members without a factor do not count. Factors 0.8 and 0.9 with a third member
            // lacking one give 1.7 / 2 = 0.85.
            const double average = count == 0 ? 1.0 : sum / count;
            // A group named like a stream of its own has that stream's
            // factor already: it takes the average rather than a second row.
            if (CDbVTW* own = period->m_rwVtws.Find(CDbVTW(stream->m_nId, modelId)))
                own->m_dValue = average;
            else
            {
                auto made = std::make_unique<CDbVTW>(stream->m_nId, modelId, e);
                made->m_dValue = average;
                period->m_rwVtws.InsertSorted(std::move(made));
            }
        }
    }
    for (long id : members)
        for (CDbPeriod* period : periods)
        {
            // A member may have a factor in some periods and none in others, so a missing one is
            // normal here.
            const int index = period->m_rwVtws.FindIndex(CDbVTW(id, modelId));
            if (index >= 0)
                period->m_rwVtws.RemoveAt(index);
        }
    return TRUE;
}

BOOL BuildReportWriterObjects(collector::CCollectorContext& c)
{
    CQuorModelFile& modelFile = c.m_modelFile;
    const long type = modelFile.m_settings.m_ModelType.GetValue();
    if (IsGlobalModelType(type))
        return TRUE;
    CRwGroups blendGroups, streamGroups, unitGroups;
    ReadRwBlendGroups(c.m_export, blendGroups);
    ReadRwStreamGroups(c.m_export, streamGroups);
    ReadRwUnitGroups(c.m_export, unitGroups);
    // Checked before any object is made or the id counter is touched, so a model without groupings
    // leaves both as they were.
    if (blendGroups.empty() && streamGroups.empty() && unitGroups.empty())
    {
        SetReportWriterGroupingOn(modelFile, FALSE);
        return TRUE;
    }
    SetReportWriterGroupingOn(modelFile, TRUE);

    collector::QualitySteps(c);
    // The model's core result model must exist by now, as at() throws for an id it does not hold.
    CDbModel& model = *c.m_results.m_coreModels.at(c.m_pModel->m_nId);
    const collector::CCollectedModel& m = *c.m_pModel;
    long& next = NextRwId();
    for (const auto& stream : m.m_streams)
    {
        auto s = std::make_unique<CDbRwStream>(stream->m_strTag, &c.m_export);
        s->m_nId = stream->m_nId;
        s->m_strReportTag = stream->m_strReportTag;
        s->m_strDescription = stream->m_strDescription;
        s->m_nReportOrder = stream->m_nReportOrder;
        s->m_bDummy = stream->m_bDummy;
        model.m_rwStreams.Add(std::move(s));
        // Raises the shared counter to the largest stream id of this model; it is never lowered,
        // even if an earlier model ran higher.
        next = std::max(next, stream->m_nId);
    }
    const long count = m.m_streams.GetSize();
    // Dummy ids start above both the largest id and the earlier dummies. From -1, five streams
    // with ids 1 to 5 give 6. Nine streams whose largest id is 5 give 10, as the count is higher.
    // A counter left at 20 by an earlier model gives 21.
    next = count > next + 1 ? count + 1 : next + 1;
    model.m_rwStreams.Sort();

    // The && runs the steps from left to right and stops at the first that fails. The order
    // matters: stream groups need the finished units and blends, and the factors need the member
    // ids of both kinds of group.
    return BuildRwUnits(c, unitGroups, model) && BuildRwBlends(c, blendGroups, model) &&
                   BuildRwStreamGroups(c, streamGroups, model) && BuildRwVtw(c, model)
               ? TRUE
               : FALSE;
}

void InstallReportWriterObjectsBuilder()
{
    // The wrapper drops the BOOL result, so the collector does not learn of a step that returned
    // FALSE.
    collector::SetReportWriterObjectsBuilder([](collector::CCollectorContext& c) { BuildReportWriterObjects(c); });
}
