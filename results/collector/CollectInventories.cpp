// Inventories of a periodic model (PINV), of the nodes of a global periodic
// model (DINV), with their penalties, the holding-cost lines of the economic
// summary and the opening qualities; and the opening inventories of the
// spanning groups (PrGroupInventoryQuantity).
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <algorithm>
#include <cmath>

namespace collector
{

namespace
{

// Turns the rows of the inventory tables into inventory records, penalties and holding costs, and
// then sums the opening stocks of spanning groups. Each row's plain values are read once, overlaid
// with the columns of each period, and combined with the deficit, excess and inventory columns of
// the primal solution. The periods of a row are visited in time order, because CHolding carries
// the closing stock of one period into the next as its opening. The group quantities read the
// finished inventory records and the group members, so both must have been collected before.
constexpr int kInventoryPenalty = 11;
// This and the next constant are line types of the economic summary: costs on the target stock are
// added to the one, costs on the actual stock subtracted from the other.
constexpr int kHoldingOnTarget = 13;
constexpr int kHoldingOnStock = 12;

// The columns of an inventory table: the plain ones and, for the values
// that may change by period, the column of each case period.
struct CInventoryColumns
{
    explicit CInventoryColumns(const CTableFilTable& t)
        : open(t.FindColumn("OPEN")), vol(t.FindColumn("VOL")), wgt(t.FindColumn("WGT")),
          aocost(t.FindColumn("AOCOST")), ocost(t.FindColumn("OCOST")), acprice(t.FindColumn("ACPRICE")),
          cprice(t.FindColumn("CPRICE")), min(t.FindColumn("MIN")), max(t.FindColumn("MAX")),
          targ(t.FindColumn("TARG")), pcost(t.FindColumn("PCOST")), hcost(t.FindColumn("HCOST"))
    {
    }
    // A column that the table lacks has a negative index here; the cell readers count on HasCellAt
    // answering false for it, so that the default applies.
    int open, vol, wgt, aocost, ocost, acprice, cprice, min, max, targ, pcost, hcost;
};

double Cell(const CTableFilTable& t, int row, int column, double dflt)
{
    return t.HasCellAt(row, column) ? t.CellAt(row, column) : dflt;
}

// The period value of a column: the period's own column (not at position
// 0) when its cell is present, else the plain value.
double PeriodCell(const CTableFilTable& t, int row, const char* column, const CString& period, double plain)
{
    // The period name is appended to the column name: "MIN" and period "2" read the column "MIN2".
    const int c = t.FindColumn(CString(column) + period);
    return c > 0 && t.HasCellAt(row, c) ? t.CellAt(row, c) : plain;
}

// The values valid in one period, after its own columns have replaced the plain ones.
struct CPeriodValues
{
    double min, max, target, penalty, holding;
};

struct CPlainValues
{
    double open, min, max, target, penalty, holding, aocost, ocost, acprice, cprice;
    // Tells a given target from one that merely fell back to the minimum, which ForPeriod must
    // work out again for each period.
    bool hasTarget;
};

// The last argument serves only a table without an OPEN column; an empty cell in an existing
// column counts as 0. A missing maximum becomes kDbUnset, as 0 would be a real limit.
CPlainValues Plain(const CTableFilTable& t, const CInventoryColumns& k, int row, double dOpenWithoutColumn)
{
    CPlainValues v{};
    v.open = k.open < 0 ? dOpenWithoutColumn : Cell(t, row, k.open, 0);
    v.min = Cell(t, row, k.min, 0);
    v.max = Cell(t, row, k.max, kDbUnset);
    v.hasTarget = t.HasCellAt(row, k.targ);
    v.target = Cell(t, row, k.targ, v.min);
    v.penalty = Cell(t, row, k.pcost, 0);
    v.holding = Cell(t, row, k.hcost, 0);
    v.aocost = Cell(t, row, k.aocost, 0);
    v.ocost = Cell(t, row, k.ocost, 0);
    v.acprice = Cell(t, row, k.acprice, 0);
    v.cprice = Cell(t, row, k.cprice, 0);
    return v;
}

CPeriodValues ForPeriod(const CTableFilTable& t, int row, const CPlainValues& plain, const CString& period)
{
    CPeriodValues v{};
    v.min = PeriodCell(t, row, "MIN", period, plain.min);
    v.max = PeriodCell(t, row, "MAX", period, plain.max);
    // Without a target the period's own minimum is used, not the plain one: MIN 10 and MIN2 20
    // give period 2 a target of 20. A plain TARG of 15 would give 15.
    v.target = PeriodCell(t, row, "TARG", period, plain.hasTarget ? plain.target : v.min);
    v.penalty = PeriodCell(t, row, "PCOST", period, plain.penalty);
    v.holding = PeriodCell(t, row, "HCOST", period, plain.holding);
    return v;
}

// The primal periods of a node in period-number order with their case
// periods ("." left out of a periodic model).
std::vector<CCollectedPeriodVisit> TimeOrder(const CCollectorContext& c, CDbPrimalNode& node)
{
    const std::vector<CCollectedPeriodVisit> visits = c.Periods(node, true);
    // Positions are sorted instead of the visits, which hold references and so cannot be assigned
    // to one another; the sorted list is then built by copying.
    std::vector<std::size_t> order(visits.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return visits[a].primal.m_nId < visits[b].primal.m_nId; });
    std::vector<CCollectedPeriodVisit> sorted;
    for (std::size_t i : order)
        sorted.push_back(visits[i]);
    return sorted;
}

// Limits, target, holding and penalty cost come from the period's values, opening costs and
// closing prices from the plain ones, as they have no period columns. The table row serves as
// report order.
std::unique_ptr<CDbInventory> NewInventory(CResultsContext* pExport, long stream, long node, int row,
                                           const CPlainValues& plain, const CPeriodValues& pv, double opening,
                                           double closing, double marginal, int basis)
{
    auto inv = std::make_unique<CDbInventory>(stream, node, pExport);
    inv->m_dOpening = opening;
    inv->m_dClosing = closing;
    inv->m_dTarget = pv.target;
    inv->m_dMarginalValue = marginal;
    inv->m_nVWBasisID = basis;
    inv->m_nReportOrder = row;
    inv->m_dMinValue = pv.min;
    inv->m_dMaxValue = pv.max;
    inv->m_dOpeningCost = plain.ocost;
    inv->m_dClosingPrice = plain.cprice;
    inv->m_dHoldingCost = pv.holding;
    inv->m_dActualOpeningCost = plain.aocost;
    inv->m_dActualClosingPrice = plain.acprice;
    inv->m_dPenaltyCost = pv.penalty;
    return inv;
}

// The activity is an amount of money: callers have already multiplied the quantity by its penalty
// cost.
void AddPenalty(CCollectedPeriod& period, long model, const CString& tag, double activity)
{
    auto p = std::make_unique<::CDbPenalty>(kInventoryPenalty, model, period.m_pPeriod->m_pExport);
    p->m_strTag1 = tag;
    p->m_dActivity = activity;
    period.AddPenalty(std::move(p));
}

// The holding-cost lines of a period (steps shared by streams, groups and nodes).
struct CHolding
{
    // The closing stock of the last period handled, which becomes the next one's opening; it
    // starts as the row's OPEN value.
    double opening;
    // The target of the last period charged; it too starts as the OPEN value, so the first average
    // runs from the opening stock to the first target.
    double previousTarget;
};

// Charges the average of the previous and current target. An opening of 100, a target of 60 and a
// holding cost of 0.5 add (60 + 100) * 0.5 * 0.5 = 40. The amount is added, because all rows of
// the table share the period's line.
void HoldingOnTarget(CDbEcoSum* line, bool venk, bool onClosing, bool first, const CPeriodValues& pv, CHolding& h)
{
    if (!line || (venk && onClosing))
        return;
    // With this engine the first period averages from 0: the target of 60 in the example then adds
    // 15.
    if (first && venk)
        h.previousTarget = 0;
    line->m_dActivity += (pv.target + h.previousTarget) * pv.holding * 0.5;
    h.previousTarget = pv.target;
}

// Subtracts the cost of the stock held: the whole INVT activity when the engine charges closing
// stock, otherwise the average of opening and closing. An opening of 100, a closing of 60 and a
// cost of 0.5 subtract 40.
void HoldingOnStock(CDbEcoSum* line, bool venk, bool onClosing, bool first, const CPeriodValues& pv, double closing,
                    const CDbPrimal* invt, CHolding& h)
{
    if (line)
    {
        if (venk && onClosing)
            line->m_dActivity -= (invt ? invt->m_values[0] : 0) * pv.holding;
        else
        {
            // Affects only this cost line: the caller has already stored the real opening in the
            // inventory record.
            if (first && venk)
                h.opening = 0;
            line->m_dActivity -= (closing + h.opening) * pv.holding * 0.5;
        }
    }
    // Must run even without a summary line, since the next period's inventory record takes its
    // opening from here.
    h.opening = closing;
}

} // namespace

// Only finds the summary lines and does not make them, so they must exist beforehand to receive
// holding costs. The volume-to-weight records must be there too; without one the factor is 1.
void BuildInventories(CCollectorContext& c)
{
    c.PostStatusText("Building Inventories...");
    if (!c.m_pPrimal)
        return;
    CCollectedModel& m = *c.m_pModel;
    const CModelSettingValues& s = c.Settings();
    const bool venk = c.MainSettings().m_UseVenkMGOn.GetValue() != 0;
    const bool onClosing = s.m_VENK_HoldingCostOnClosingInv.GetValue() != 0;
    const bool volBasis = s.m_VOLBASIS.GetValue() != 0;
    const CDbQuality* spg = m.m_qualities.FindTag("SPG");
    CTableFilTable blnxxx, pinv;
    const bool qualities = c.ReadTable("BLNXXX", blnxxx, false);
    if (!c.ReadTable("PINV", pinv, true))
        return;
    const CInventoryColumns k(pinv);
    const std::vector<CCollectedPeriodVisit> visits = TimeOrder(c, *c.m_pPrimal);
    if (visits.empty())
        return;
    CDbPeriod* firstPeriod = &visits.front().period;

    for (int row = 0; row < pinv.GetRowCount(); ++row)
    {
        const CPlainValues plain = Plain(pinv, k, row, 0);
        // Basis 1 is volume and 0 weight. A VOL cell decides for volume, otherwise the model's
        // setting does.
        const int basis = pinv.HasCellAt(row, k.vol) ? 1 : (volBasis ? 1 : 0);
        // Made anew for each row, so that no stock carries over from one stream or group to
        // another.
        CHolding h{plain.open, plain.open};
        const CString tag = pinv.m_arrRowNames[row].Left(3);
        const CDbStream* stream = m.m_streams.FindTag(tag);
        // A stream takes precedence: a group is looked up only when no stream has the tag.
        const ::CDbGroup* group = stream ? nullptr : m.m_groups.FindTag(tag);
        if (!stream && !group)
            continue;

        for (const CCollectedPeriodVisit& v : visits)
        {
            CPeriodValues pv = ForPeriod(pinv, row, plain, v.period.m_strName);
            const bool first = &v.period == firstPeriod;
            const CDbPrimal* invt = CCollectorContext::FindColumn(v.primal, "INVT" + tag);
            // Overrides come after the table values and change only the limits. The target is
            // already settled, so one that defaulted to the minimum does not follow the override.
            if (invt && c.m_results.m_bParametricOverrides)
            {
                FindParametricOverride(c, "INVT" + tag, v.primal.m_strName, m.m_strName, "MIN", pv.min);
                FindParametricOverride(c, "INVT" + tag, v.primal.m_strName, m.m_strName, "MAX", pv.max);
            }
            const CDbPrimal* idef = CCollectorContext::FindColumn(v.primal, "IDEF" + tag);
            CDbEcoSum* onTarget = v.results.FindEcoSum(m.m_nId, kHoldingOnTarget);
            if (group)
            {
                const CDbPrimal* N = CCollectorContext::FindRow(v.primal, "NINV" + tag);
                const CDbPrimal* X = CCollectorContext::FindRow(v.primal, "XINV" + tag);
                const CDbPrimal* E = CCollectorContext::FindRow(v.primal, "EINV" + tag);
                // A group gets a record only if the solution has at least one of its inventory
                // rows.
                if (N || X || E)
                {
                    auto* g = v.period.m_groupInventories.Add(
                        std::make_unique<CDbGroupTransaction>(group->m_nId, m.m_nId, &c.m_export));
                    g->m_dMinValue = pv.min;
                    g->m_dMaxValue = pv.max;
                    // Group marginal values are not divided by the period's days.
                    g->m_dMarginalValue = N && N->m_strStatus == "LL"   ? N->m_values[4]
                                          : X && X->m_strStatus == "UL" ? X->m_values[4]
                                          : E                           ? E->m_values[4]
                                                                        : 0;
                    if (idef)
                    {
                        // Target and penalty need the deficit column; a group without one still
                        // gets its limits and marginal value.
                        g->m_dTarget = pv.target;
                        if (idef->m_values[0] * pv.penalty != 0)
                            AddPenalty(v.results, m.m_nId, group->m_strReportTag, idef->m_values[0] * pv.penalty);
                    }
                }
                HoldingOnTarget(onTarget, venk, onClosing, first, pv, h);
                // Groups end here: they are charged on the target but have no closing stock to
                // pass to HoldingOnStock.
                continue;
            }

            const ::CDbVTW* vtwRecord = v.results.FindVtw(stream->m_nId, m.m_nId);
            const double vtw = vtwRecord ? vtwRecord->m_dValue : 1.0;
            // The balance row is chosen by the stream's own basis, which may differ from the basis
            // of the table row.
            const CDbPrimal* balance =
                CCollectorContext::FindRow(v.primal, (stream->m_nVolumeFlag > 0 ? "VBAL" : "WBAL") + tag);
            const CDbPrimal* iexc = CCollectorContext::FindColumn(v.primal, "IEXC" + tag);
            // A skipped period leaves the carried stock alone, so the next one opens with the last
            // closing that was worked out.
            if (!idef || !balance || !iexc || (venk && !invt))
                continue;
            const bool streamOnVolume = stream->m_nVolumeFlag > 0;
            // Brings solution quantities from the stream's basis to the table row's. With a factor
            // of 0.8, a weight of 80 becomes a volume of 100 and a volume of 100 a weight of 80.
            const double conversion = basis == 1 && !streamOnVolume  ? 1.0 / vtw
                                      : basis == 0 && streamOnVolume ? vtw
                                                                     : 1.0;
            // Without an INVT activity the closing is the target plus excess minus deficit: target
            // 50 and deficit 10 leave 40. The target is not converted, as it is already on the
            // table row's basis.
            const double closing = venk ? invt->m_values[0] * conversion
                                        : (iexc->m_values[0] - idef->m_values[0]) * conversion + pv.target;
            CDbInventory* made =
                v.period.m_inventories.Add(NewInventory(&c.m_export, stream->m_nId, m.m_nId, row, plain, pv, h.opening,
                                                        closing, balance->m_values[4] / v.divisor, basis));

            const double I = idef->m_values[0], X = iexc->m_values[0];
            // A deficit is always penalised at PCOST; an excess only when the row gives an actual
            // opening cost or closing price.
            if (I * pv.penalty != 0 || ((plain.aocost != 0 || plain.acprice != 0) && X * pv.penalty != 0))
            {
                // The penalty as the period's money charges it: PCOST a unit of
                // deficit, not a daily figure (the economic summary's lines are
                // the period's totals and add up to its objective).
                double p = pv.penalty;
                // Converts a price, which goes the same way as the quantity conversion seen from
                // the other unit: 5 per volume at a factor of 0.8 is 5 * 1.25 = 6.25 per weight.
                // An opening SPG quality of the stream, where recorded, replaces it with its value
                // times the m_VTW setting.
                double f = conversion;
                if (spg)
                    if (CDbInventory* opening = c.Results(*firstPeriod).FindInventory(stream->m_nId, m.m_nId))
                        for (const CDbOpenInventoryQuality* q : opening->m_openQualities)
                            if (q->m_nQualityID == spg->m_nId)
                                f = q->m_dValue * s.m_VTW.GetValue();
                // Needed only where the table row and the stream differ in basis, because deficit
                // and excess are in the stream's units while PCOST is per unit of the table row.
                if (!volBasis && (basis == 1) != streamOnVolume && vtw != 0)
                    p *= f;
                AddPenalty(v.results, m.m_nId, stream->m_strReportTag,
                           plain.aocost == 0 && plain.acprice == 0 ? p * I : (X + I) * p);
            }
            // Both holding steps must follow the creation of the record, as they overwrite the
            // opening stock it takes.
            HoldingOnTarget(onTarget, venk, onClosing, first, pv, h);
            HoldingOnStock(v.results.FindEcoSum(m.m_nId, kHoldingOnStock), venk, onClosing, first, pv, closing, invt,
                           h);

            // Opening qualities describe the stock at the start of the whole horizon, so they go
            // on the first period's record only.
            if (first)
            {
                auto addQualities = [&](const CTableFilTable& t)
                {
                    const int r = t.FindRow(stream->m_strTag);
                    if (r < 0)
                        return;
                    for (const auto& q : m.m_qualities)
                    {
                        const int col = t.FindColumn(q->m_strTagCopy);
                        if (col < 0 || !t.HasCellAt(r, col))
                            continue;
                        auto& list = made->m_openQualities;
                        // A quality already in the list is kept, which makes the order of the two
                        // calls below matter: a BLNXXX value wins over one in PINV.
                        if (std::none_of(list.begin(), list.end(),
                                         [&](const CDbOpenInventoryQuality* e) { return e->m_nQualityID == q->m_nId; }))
                            list.Add(std::make_unique<CDbOpenInventoryQuality>(stream->m_nId, m.m_nId, q->m_nId,
                                                                               &c.m_export))
                                ->m_dValue = t.CellAt(r, col);
                    }
                };
                if (qualities)
                    addQualities(blnxxx);
                addQualities(pinv);
            }
        }
    }
}

// A row name joins a stream tag and a node code: the first three characters name the stream and
// the last one the node. The records belong to the node, while streams and volume-to-weight
// factors come from the global model.
void BuildNodeInventories(CCollectorContext& c)
{
    c.PostStatusText("Building Inventories...");
    CCollectedModel& m = *c.m_pModel;
    const CModelSettingValues& s = c.Settings();
    const bool venk = c.MainSettings().m_UseVenkMGOn.GetValue() != 0;
    const bool onClosing = s.m_VENK_HoldingCostOnClosingInv.GetValue() != 0;
    const bool volBasisSetting = s.m_VOLBASIS.GetValue() != 0;
    CTableFilTable dinv;
    if (!c.ReadTable("DINV", dinv, false))
        return;
    const CInventoryColumns k(dinv);
    for (int row = 0; row < dinv.GetRowCount(); ++row)
    {
        int basis = volBasisSetting ? 1 : 0;
        if (dinv.HasCellAt(row, k.vol))
            basis = 1;
        // Tested after VOL, so a row with cells in both columns is on weight.
        if (dinv.HasCellAt(row, k.wgt))
            basis = 0;
        // Without an OPEN column the opening counts as unset here, not as 0.
        const CPlainValues plain = Plain(dinv, k, row, kDbUnset);
        CHolding h{plain.open, plain.open};
        const CString& name = dinv.m_arrRowNames[row];
        const CString nodeName = name.Right(1);
        CDbPrimalNode* primal = c.FindPrimalNode(nodeName);
        const CDbNode* node = c.Case().FindNode(nodeName);
        const CDbStream* stream = m.m_streams.FindTag(name.Left(3));
        if (!primal || !node || !stream)
            continue;
        const CString tag = stream->m_strTag;
        const long nodeId = node->m_nId;
        // Found for each row, since every row may name another node with its own primal periods.
        const std::vector<CCollectedPeriodVisit> visits = TimeOrder(c, *primal);
        for (std::size_t p = 0; p < visits.size(); ++p)
        {
            const CCollectedPeriodVisit& v = visits[p];
            CPeriodValues pv = ForPeriod(dinv, row, plain, v.period.m_strName);
            const CDbPrimal* invt = CCollectorContext::FindColumn(v.primal, "INVT" + tag);
            if (venk && invt && c.m_results.m_bParametricOverrides)
            {
                FindParametricOverride(c, "INVT" + tag, v.primal.m_strName, m.m_strName, "MIN", pv.min);
                FindParametricOverride(c, "INVT" + tag, v.primal.m_strName, m.m_strName, "MAX", pv.max);
            }
            const CDbPrimal* idef = CCollectorContext::FindColumn(v.primal, "IDEF" + tag);
            const CDbPrimal* iexc = CCollectorContext::FindColumn(v.primal, "IEXC" + tag);
            // The balance row follows the table row's basis here, not the stream's.
            const CDbPrimal* balance = CCollectorContext::FindRow(v.primal, (basis ? "VBAL" : "WBAL") + tag);
            if (!idef || !balance || !iexc || (venk && !invt))
                continue;
            const ::CDbVTW* vtwRecord = v.results.FindVtw(stream->m_nId, m.m_nId);
            const double vtw = vtwRecord ? vtwRecord->m_dValue : 1.0;
            const double I = idef->m_values[0], X = iexc->m_values[0];
            // No conversion is applied: the solution quantities are taken to be on the table row's
            // basis already. A target of 50 with an excess of 20 closes at 70.
            const double closing = venk ? invt->m_values[0] : X - I + pv.target;
            v.period.m_inventories.Add(NewInventory(&c.m_export, stream->m_nId, nodeId, row, plain, pv, h.opening,
                                                    closing, balance->m_values[4] / v.divisor, basis));
            if (I * pv.penalty != 0 || ((plain.aocost != 0 || plain.acprice != 0) && X * pv.penalty != 0))
            {
                double penalty = pv.penalty; // a unit of deficit, as the objective charges it
                // A price per volume becomes one per weight for a weight-based stream: 5 at a
                // factor of 0.8 gives 6.25.
                if (!volBasisSetting && basis == 1 && stream->m_nVolumeFlag <= 0 && vtw != 0)
                    penalty /= vtw;
                AddPenalty(v.results, nodeId, stream->m_strReportTag,
                           plain.aocost == 0 && plain.acprice == 0 ? penalty * I : (X + I) * penalty);
            }
            // EcoSumLine returns a reference, so the holding steps get a line in every case,
            // unlike in BuildInventories.
            auto line = [&](int type) { return &v.results.EcoSumLine(nodeId, type); };
            const bool first = p == 0;
            HoldingOnTarget(line(kHoldingOnTarget), venk, onClosing, first, pv, h);
            HoldingOnStock(line(kHoldingOnStock), venk, onClosing, first, pv, closing, invt, h);
        }
    }
}

// Adds up the opening stocks of a spanning group's members in both volume and weight. Run it after
// the groups and all inventories are built, because members without an inventory record are
// silently left out.
void BuildGroupInventoryQuantities(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    const CDbCase& dbCase = c.Case();
    const bool multi = c.MultiPeriodFlag() != 0;
    const std::vector<CDbPeriod*> real = c.RealPeriods();
    const CDbPeriod* firstReal = real.empty() ? nullptr : real.front();
    for (const auto& g : m.m_groups)
    {
        if (!g->m_bPeriodSpanning && !g->m_bPlantSpanning && !g->m_bPlantPeriodSpanning)
            continue;
        // Every case period is tried, as the members of a group that spans periods lie in the
        // group period of the first case period, while those of other groups lie in their own.
        for (const auto& periodOwner : dbCase.m_periods)
        {
            CDbPeriod& P = *periodOwner;
            const ::CDbGroupPeriod* members = c.Results(P).FindGroupPeriod(g->m_nId, m.m_nId);
            if (!members)
                continue;
            for (const ::CDbGroupMember* pMember : members->m_members)
            {
                const ::CDbGroupMember& member = *pMember;
                // Members of a plant-spanning group belong to the plants' models, so the owner
                // decides where factors and inventories are looked up.
                const CCollectedModel* memberModel =
                    member.m_nOwnerId == m.m_nId ? &m : c.m_results.FindModel(member.m_nOwnerId);
                if (!memberModel || memberModel->m_nRecInvSp < 2)
                    continue;
                // The member's own period, which can differ from the period that holds the group;
                // its inventory, days and factor are the ones that count.
                CDbPeriod* Q = member.m_nMemberPeriodID == P.m_nId ? &P : nullptr;
                if (!Q)
                    for (CDbPeriod* r : real)
                        if (r->m_nId == member.m_nMemberPeriodID)
                            Q = r;
                if (!Q)
                    continue;
                CCollectedPeriod& q = c.Results(*Q);
                const CDbInventory* inv = q.FindInventory(member.m_nId, member.m_nOwnerId);
                if (!inv)
                    continue;
                const double d = multi && Q->m_dDays != 0 ? Q->m_dDays : 1.0;
                double vtw = 1.0;
                // The first real period takes its factor from the model's list and later ones from
                // their own records; where neither has an entry, it stays 1.
                if (firstReal && member.m_nMemberPeriodID == firstReal->m_nId)
                {
                    for (const auto& mv : memberModel->m_modelVtw)
                        if (mv->m_nId == member.m_nId && mv->m_nOwnerId == member.m_nOwnerId)
                            vtw = mv->m_dValue;
                }
                else if (const ::CDbVTW* pv = q.FindVtw(member.m_nId, member.m_nOwnerId))
                    vtw = pv->m_dValue;
                ::CDbGroupInventoryQuantity* quantity = nullptr;
                for (::CDbGroupInventoryQuantity* e : P.m_groupInventoryQuantities)
                    if (e && e->m_nId == g->m_nId && e->m_nOwnerId == m.m_nId)
                        quantity = e;
                // Made only when a member really contributes, so a group without inventories gets
                // no empty record.
                if (!quantity)
                    quantity = P.m_groupInventoryQuantities.Add(
                        std::make_unique<::CDbGroupInventoryQuantity>(g->m_nId, m.m_nId, &c.m_export));
                // Openings are divided by the days of the member's period, so 300 over 30 days
                // counts as 10. In the period with ID -999 they are summed undivided, unless the
                // group spans both plants and periods.
                const double u = P.m_nId == -999 && !g->m_bPlantPeriodSpanning ? 1.0 : d;
                const double opening = inv->m_dOpening;
                // The factor is weight per volume: at 0.8 an opening volume of 100 adds a weight
                // of 80, and an opening weight of 80 adds a volume of 100.
                if (inv->m_nVWBasisID == 1)
                {
                    quantity->m_dVolActivity += opening / u;
                    quantity->m_dWgtActivity += vtw * opening / u;
                }
                else
                {
                    quantity->m_dWgtActivity += opening / u;
                    quantity->m_dVolActivity += opening / vtw / u;
                }
            }
        }
    }
}

} // namespace collector
