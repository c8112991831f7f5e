// RECEIVE and SHIP: the receipts spread over the periods and their tanks,
// balanced against the plan and allocated to tankage by one small LP per
// material and period, the receipt events and receipt units; the shipments
// booked against the planned sales.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedTableFrame.h"

#include "appcore/AppSession.h"
#include "appcore/StatusDisplay.h"
#include "model/CrudeReferenceTables.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/ReceiptLp.h"
#include "tables/TableText.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

using schedframe::Status;

namespace
{
using MaterialTanks = CAutoDestructArray<CPtrArray, CMaterialTanks*>;
using MaterialAmounts = CAutoDestructArray<CPtrArray, CMaterialAmount*>;

// Headings that are recognised and then left alone. A heading missing from this list and from the
// named columns is taken for a tank, and unless it has three characters the first filled cell
// under it stops the read.
const char* const kReceiveIgnored[] = {"Batch",  "Source", "Tank",    "TankOrder",
                                       "Client", "Vessel", "Comment", "Description"};
// Headings of SHIP that are accepted without a look at their column type; any other unknown
// heading has to pass the type test in ReadShipTable.
const char* const kShipIgnored[] = {"Batch",  "Dest",    "Tank",   "TankOrder",  "Client",
                                    "Vessel", "Comment", "Follow", "Description"};

// Works for any list whose items carry m_material. Null means that the material has not been met
// yet, on which the callers that build a list add an entry.
template <class T>
T* FindByMaterial(const CAutoDestructArray<CPtrArray, T*>& list, const CString& material)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i]->m_material == material)
            return list[i];
    return nullptr;
}

// A COleDateTime can hold a null or invalid value, so a successful conversion alone is not enough
// and the status is tested as well.
bool DateOf(const CQuorIoTable& t, int r, int c, COleDateTime& out)
{
    return CellDateTime(t, r, c, out) && out.GetStatus() == COleDateTime::valid;
}

// Sizes the array to n and overwrites all its elements, since SetSize keeps the old ones. The fill
// need not be zero: the shipment offsets use 1e30.
void Zeros(CArray<double, double>& a, int n, double value = 0.0)
{
    a.SetSize(n);
    for (int i = 0; i < n; ++i)
        a[i] = value;
}

CString Fixed(const char* format, double d)
{
    CString text;
    text.Format(format, d);
    return text;
}

// The start of a row from its Date cell and, with a Time column, its Time
// cell; false when the row has no usable start. The cells are recorded.
bool RowStart(const CQuorIoTable& t, int r, int date, int time, CSX_Table& values, COleDateTime& start)
{
    if (t.IsNull(r, date))
        return false;
    COleDateTime day;
    if (!DateOf(t, r, date, day))
        return false;
    schedframe::AddDate(values, r, "Date", day);
    start = day;
    // Without a Time column the Date cell alone gives the start.
    if (time < 0)
        return true;
    COleDateTime tod, combined;
    // Once there is a Time column, an empty Time cell makes the row unusable; it does not fall
    // back to the bare date.
    if (t.IsNull(r, time) || !DateOf(t, r, time, tod))
        return false;
    schedframe::AddDate(values, r, "Time", tod);
    if (!CombineDateAndTime(day, tod, combined) || combined.GetStatus() != COleDateTime::valid)
        return false;
    start = combined;
    return true;
}

// A row whose delivery lies wholly before the schedule's start or starts
// after its horizon is not scheduled; the build's messages say which.
void NoteOutsideHorizon(CStringList& messages, CStringList& warnings, const char* pszTable, const CQuorIoTable& t,
                        int r, const COleDateTime& start, double scheduleStart, double horizonEnd)
{
    CString key;
    t.GetKeyText(key, r, 0);
    CString line;
    // Rows are counted from 0 in the table and from 1 in the message. The same text goes to the
    // messages and to the warnings.
    line.Format("Table %s, row %d (%s): the movement of %s lies outside the schedule's horizon (%s to %s) and is "
                "not scheduled.",
                pszTable, r + 1, key.GetString(), start.Format("%Y-%m-%d %H:%M").GetString(),
                COleDateTime(scheduleStart).Format("%Y-%m-%d %H:%M").GetString(),
                COleDateTime(horizonEnd).Format("%Y-%m-%d %H:%M").GetString());
    messages.AddTail(line);
    warnings.AddTail(line);
}
} // namespace

// For a tank T01 and a material ABC this gives ST01ABC when the tank is crude allocated and
// PURCABC otherwise, a name without the tank in it. The allocations must have been read before,
// which ReadReceiveTable does as its first step.
CString CSchedDoc::PurchaseColumnOf(const CString& tank, const CString& material) const
{
    return IsCrudeAllocated(AppSession().CrudeAllocations(), tank) ? "S" + tank + material : "PURC" + material;
}

// Fills one tank's part of a receipt for the periods the delivery overlaps. It relies on the
// receipt's period amounts and fractions being set and on the part being sized. Without a purchase
// column the activities keep the values they were sized with.
BOOL CSchedDoc::SpreadTankReceipt(const CVRKPrimalObject* pPurchase, CReceipt& receipt, CPeriodReceipt& part,
                                  double dCell)
{
    const CPeriodWindows windows{m_dtStart, m_settings.periodLengths};
    for (int k = 0; k < windows.Count() && k < receipt.m_periodAmount.GetSize(); ++k)
    {
        const double ws = windows.WindowStart(k), we = windows.WindowEnd(k);
        // A delivery that only touches the period's edge is skipped, so a window set here has a
        // length above zero.
        if (receipt.m_end.m_dt <= ws || receipt.m_start.m_dt >= we)
            continue;
        // The window is clipped to the period: a delivery from day 5 to 9 in a period from 7 to 14
        // gets the window 7 to 9.
        part.m_windowStart[static_cast<size_t>(k)] = COleDateTime(std::max(ws, receipt.m_start.m_dt));
        part.m_windowEnd[static_cast<size_t>(k)] = COleDateTime(std::min(we, receipt.m_end.m_dt));
        // The tank's cell is shared out by the time fraction and capped by what the receipt brings
        // in the period: a cell of 100 with a fraction of 0.4 gives 40, or 30 if only 30 arrives.
        part.m_plannedAmount[k] = std::min(dCell * receipt.m_periodFraction[k], receipt.m_periodAmount[k]);
        // The plan's arrays count periods from 1 while k counts from 0, hence k + 1. A negative
        // activity counts as no purchase.
        if (pPurchase && k + 1 < pPurchase->m_arrActivity.GetSize())
            part.m_purchaseActivity[k] = std::max(0.0, pPurchase->m_arrActivity[k + 1]);
    }
    return TRUE;
}

// Turns the rows into receipts, scales their period amounts to the plan's material balance, and
// then has them allocated to tanks and made into events. Receipts of an earlier read are dropped
// before the table is opened, so an absent table ends as success with no receipts. A missing
// column or a faulty cell returns FALSE.
BOOL CSchedDoc::ReadReceiveTable()
{
    if (!AppSession().ReadCrudeAllocations())
        return FALSE;
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "RECEIVE");
    m_aReceipts.DeleteAll();
    m_listUnbalancedPurchases.RemoveAll();
    const CPeriodWindows windows{m_dtStart, m_settings.periodLengths};
    const int n = windows.Count();
    const double scheduleStart = m_dtStart.m_dt;
    // Element 0 of m_aPeriodLengths is the length of the whole horizon, and the single periods
    // follow from element 1.
    const double horizonEnd = scheduleStart + (m_aPeriodLengths.GetSize() > 0 ? m_aPeriodLengths[0] : 0.0);
    const auto table = schedframe::ReadTable("RECEIVE", "*", "*", "Code");
    const Status status = schedframe::Check(*table, "RECEIVE");
    if (status != Status::Read)
        return status == Status::Absent;

    int code = -1, date = -1, time = -1, batch = -1, amount = -1, rate = -1, cost = -1, line = -1;
    std::vector<int> tanks, percents;
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString name = table->GetColumnNameText(c);
        // The two arrays run in parallel, so an entry added to one needs its partner in the other
        // and a new loop bound. A null slot marks a heading that is known but whose position is
        // not kept.
        int* slots[] = {&code, &date, &time, &batch, &amount, &rate, &cost, nullptr, nullptr, &line};
        const char* names[] = {"Code", "Date", "Time",      "BatchID",  "Amount",
                               "Rate", "Cost", "CrudeMode", "CrudeMix", "Line"};
        bool known = false;
        for (int i = 0; i < 10 && !known; ++i)
            if (name == names[i])
            {
                if (slots[i])
                    *slots[i] = c;
                known = true;
            }
        for (const char* ignored : kReceiveIgnored)
            known = known || name == ignored;
        if (known)
            continue;
        (name.Left(1) == "%" ? percents : tanks).push_back(c);
    }
    // These four columns are required. Time, BatchID, Cost and Line may be missing and then stay
    // at -1, which is tested before they are used.
    for (const auto& [column, name] :
         {std::pair{date, "Date"}, std::pair{code, "Code"}, std::pair{amount, "Amount"}, std::pair{rate, "Rate"}})
        if (column < 0)
            return schedframe::MissingColumn(*table, name);

    const double periodTime = m_settings.dPeriodTime;
    CSX_Table& values = m_sxTables.m_RECEIVE;
    MaterialTanks materialTanks;
    // Gathers the numeric columns, tank and percent columns included, so that RowCellFault sees
    // them before any cell of the row is read as a number.
    std::vector<int> quantities = {amount, rate};
    quantities.insert(quantities.end(), tanks.begin(), tanks.end());
    quantities.insert(quantities.end(), percents.begin(), percents.end());
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        if (const CString fault = RowCellFault(*table, "RECEIVE", r, {date, time}, quantities, {cost});
            !fault.IsEmpty())
        {
            ShowWarning(fault);
            return FALSE;
        }
        COleDateTime start;
        if (!RowStart(*table, r, date, time, values, start))
            continue;
        int batchId = -1;
        if (batch >= 0 && !table->IsNull(r, batch))
        {
            batchId = table->GetLong(r, batch);
            schedframe::AddNumber(values, r, "BatchID", batchId);
        }
        if (table->IsNull(r, amount))
            continue;
        const double dAmount = table->GetDouble(r, amount);
        schedframe::AddNumber(values, r, "Amount", dAmount);
        if (dAmount <= 0.0 || table->IsNull(r, rate))
            continue;
        const double dRate = table->GetDouble(r, rate);
        schedframe::AddNumber(values, r, "Rate", dRate);
        // The rate divides the amount to give the duration, so zero must not get past this point,
        // and a negative rate would end the delivery before it starts.
        if (dRate <= 0.0)
            continue;
        // 1e30 stands for a cost that was not given, which keeps it apart from a cost of 0.
        double dCost = 1e30;
        if (cost >= 0 && !table->IsNull(r, cost))
        {
            dCost = table->GetDouble(r, cost);
            schedframe::AddNumber(values, r, "Cost", dCost);
        }
        if (line >= 0 && !table->IsNull(r, line))
        {
            CString text;
            table->GetText(text, r, line);
            schedframe::AddText(values, r, "Line", text);
        }
        // A rate of 50 with a dPeriodTime of 1 makes 1200 a day, so an amount of 2400 takes two
        // days.
        const double ratePerDay = dRate * 24.0 * periodTime;
        const double end = start.m_dt + dAmount / ratePerDay;
        if (end < scheduleStart || start.m_dt > horizonEnd)
        {
            NoteOutsideHorizon(m_listBuildMessages, m_listBuildWarnings, "RECEIVE", *table, r, start, scheduleStart,
                               horizonEnd);
            continue;
        }
        CString material;
        table->GetKeyText(material, r, 0);
        schedframe::AddText(values, r, "Material", material);
        CMaterialTanks* mt = FindByMaterial(materialTanks, material);
        if (!mt)
            materialTanks.Add(mt = new CMaterialTanks(material));
        auto* receipt = new CReceipt;
        // The array takes the receipt before it is filled, so the early return on a bad tank tag
        // does not leave it without an owner.
        m_aReceipts.Add(receipt);
        receipt->m_material = material;
        receipt->m_batchId = batchId;
        receipt->m_cost = dCost;
        receipt->m_ratePerDay = ratePerDay;
        receipt->m_amount = dAmount;
        receipt->m_start = start;
        receipt->m_end = COleDateTime(end);
        receipt->m_scheduledPeriods = m_nLastScheduledPeriod;
        Zeros(receipt->m_periodAmount, n);
        Zeros(receipt->m_periodFraction, n);
        for (int k = 0; k < n; ++k)
        {
            const double ws = windows.WindowStart(k), we = windows.WindowEnd(k);
            if (end < ws || start.m_dt > we)
                continue;
            // The overlap is the whole duration less what lies before and after the period. At 100
            // a day from day 5 to 9, a period from 7 to 14 gets 4 - 2 = 2 days, thus an amount of
            // 200 and a fraction of 0.5.
            double overlap = end - start.m_dt;
            if (start.m_dt < ws)
                overlap -= ws - start.m_dt;
            if (end > we)
                overlap -= end - we;
            receipt->m_periodAmount[k] = overlap * ratePerDay;
            receipt->m_periodFraction[k] = end - start.m_dt > 0.0 ? overlap / (end - start.m_dt) : 0.0;
        }
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            if (table->IsNull(r, c))
                continue;
            const bool isTank = std::find(tanks.begin(), tanks.end(), c) != tanks.end();
            const bool isPercent = std::find(percents.begin(), percents.end(), c) != percents.end();
            const CString name = table->GetColumnNameText(c);
            if (isTank)
            {
                // A tank tag has exactly three characters. The test is reached only for filled
                // cells, so an odd heading over an empty column does no harm.
                if (name.GetLength() != 3)
                    return ShowWarningFormat1(IDS_SX_INVALID_TANK_TAG, name);
                // Each tank is listed once per material, in the order found.
                // AllocateReceiptsToTankage numbers its tanks by this list.
                if (!mt->m_tanks.Find(name))
                    mt->m_tanks.AddTail(name);
                auto* part = new CPeriodReceipt(name);
                part->m_tankAmount = table->GetDouble(r, c);
                // The arrays must have their size before SpreadTankReceipt writes to them by
                // period.
                part->SizePeriods(n);
                receipt->m_tankReceipts.Add(part);
            }
            if (isTank || isPercent)
                schedframe::AddNumber(values, r, name, table->GetDouble(r, c));
        }
        // A delivery that began before the schedule counts as starting with it. If the period
        // found is not one of 1 to m_nPeriods, the receipt stays in the list but its tank parts
        // are not spread.
        const double offset = std::max(0.0, start.m_dt - scheduleStart);
        const int p = FindPeriodAtTime(offset);
        if (p < 1 || p > m_nPeriods)
            continue;
        for (int c : tanks)
        {
            if (table->IsNull(r, c))
                continue;
            const CString tank = table->GetColumnNameText(c);
            const auto it = m_mapPrimals.find(PurchaseColumnOf(tank, material));
            if (CPeriodReceipt* part = receipt->FindTankReceipt(tank))
                SpreadTankReceipt(it == m_mapPrimals.end() ? nullptr : it->second, *receipt, *part,
                                  table->GetDouble(r, c));
        }
    }
    SetStatusBarTextFromResource(IDS_SX_ALLOCATING_RECEIPTS);
    // Receipts without a tank cell are dropped here, and below it the materials left without
    // tanks. Both loops run backwards, so a deletion does not shift the entries still to be
    // visited.
    for (int i = m_aReceipts.GetSize() - 1; i >= 0; --i)
        if (m_aReceipts[i]->m_tankReceipts.GetSize() == 0)
            m_aReceipts.DeleteAt(i);
    for (int i = materialTanks.GetSize() - 1; i >= 0; --i)
        if (materialTanks[i]->m_tanks.IsEmpty())
            materialTanks.DeleteAt(i);

    MaterialAmounts totals;
    for (int i = 0; i < m_aReceipts.GetSize(); ++i)
    {
        CReceipt& receipt = *m_aReceipts[i];
        CMaterialAmount* ma = FindByMaterial(totals, receipt.m_material);
        if (!ma)
        {
            totals.Add(ma = new CMaterialAmount(receipt.m_material));
            Zeros(ma->m_factor, n);
            Zeros(ma->m_total, n);
        }
        for (int k = 0; k < n; ++k)
        {
            // W is the planned purchase over the receipt's tanks, with unset activities of 1e30
            // left out. Activities of 30 and 10 share a period amount of 80 as 60 and 20.
            double W = 0.0;
            for (int t = 0; t < receipt.m_tankReceipts.GetSize(); ++t)
                if (receipt.m_tankReceipts[t]->m_purchaseActivity[k] != 1e30)
                    W += receipt.m_tankReceipts[t]->m_purchaseActivity[k];
            ma->m_total[k] += receipt.m_periodAmount[k];
            // Without any planned purchase there is nothing to divide by, so the shares keep their
            // values. The material's total has been raised before this and still counts the
            // receipt.
            if (W == 0.0)
                continue;
            for (int t = 0; t < receipt.m_tankReceipts.GetSize(); ++t)
            {
                CPeriodReceipt& part = *receipt.m_tankReceipts[t];
                const double a = part.m_purchaseActivity[k];
                part.m_shareAmount[k] = (a == 1e30 ? 0.0 : a / W) * receipt.m_periodAmount[k];
            }
        }
    }
    for (int i = 0; i < totals.GetSize(); ++i)
    {
        CMaterialAmount& ma = *totals[i];
        const auto row = m_mapAuxPrimals.find(GetBalanceRowName(ma.m_material));
        for (int k = 0; k < n; ++k)
        {
            if (row == m_mapAuxPrimals.end())
            {
                // A material without a balance row has no plan to be measured against, and its
                // receipts stay as read.
                ma.m_factor[k] = 1.0;
                continue;
            }
            const CVRKPrimalObject& primal = *row->second;
            const int p = k + 1;
            const double upper = p < primal.m_arrMax.GetSize() ? primal.m_arrMax[p] : 0.0;
            const double activity = p < primal.m_arrActivity.GetSize() ? primal.m_arrActivity[p] : 0.0;
            // The row's gap between its maximum and its activity is multiplied by the period's
            // days to compare with received amounts. A maximum of 60, an activity of 50 and 10
            // days give 100; with 500 received the factor is 1 - 100 / 500 = 0.8.
            const double imbalance = (upper - activity) * (p < m_aPeriodLengths.GetSize() ? m_aPeriodLengths[p] : 0.0);
            if (imbalance > 0.001 && !m_listUnbalancedPurchases.Find(ma.m_material))
                m_listUnbalancedPurchases.AddTail(ma.m_material);
            double f;
            // The value -1 is a marker, not a scale: there is an imbalance but practically nothing
            // was received that could be scaled. The loop that applies the factors turns it into
            // an amount of 0.
            if (ma.m_total[k] <= 0.001 && imbalance >= 0.001)
                f = -1.0;
            else if (ma.m_total[k] != 0.0)
                f = 1.0 - imbalance / ma.m_total[k];
            else
                f = 0.0;
            // Rounding noise next to 0 and 1 is removed, so -0.0005 becomes 0 and 1.0004 becomes
            // 1. The marker -1 lies outside both ranges and is left alone.
            if (f > -0.001 && f < 0.0)
                f = 0.0;
            else if (f > 1.0 && f < 1.001)
                f = 1.0;
            ma.m_factor[k] = f;
        }
    }
    // This needs the finished totals of all receipts of a material, hence a loop of its own. It
    // scales the period amounts only; the planned amounts and shares worked out above keep their
    // values.
    for (int i = m_aReceipts.GetSize() - 1; i >= 0; --i)
    {
        CReceipt& receipt = *m_aReceipts[i];
        const CMaterialAmount* ma = FindByMaterial(totals, receipt.m_material);
        for (int k = 0; k < n && ma; ++k)
            receipt.m_periodAmount[k] = ma->m_factor[k] == -1.0 ? 0.0 : receipt.m_periodAmount[k] * ma->m_factor[k];
    }
    // The order matters: the allocation fills the amount per tank and period, and the events are
    // made from those amounts.
    AllocateReceiptsToTankage(materialTanks);
    BuildReceiptEvents(materialTanks);
    return TRUE;
}

// Hands the same problem to CPLEX or Xpress, as the setting chooses. Both get the matrix as an
// array of row pointers and write the column values to pdSolution, which must hold nColumns
// values.
BOOL CSchedDoc::SolveReceiptAllocation(int nRows, int nColumns, int nTanks, int nGroups, char* pszSenses, double* pdRhs,
                                       double** ppdMatrix, double* pdSolution)
{
    if (schedframe::Settings().m_UseCplex.GetValue() != 0)
    {
        CCplexOptimizeReceipt optimizer;
        return optimizer.OptimizeReceipt(nRows, nColumns, nTanks, nGroups, pszSenses, pdRhs, ppdMatrix, pdSolution);
    }
    CXpressOptimizeReceipt optimizer;
    return optimizer.OptimizeReceipt(nRows, nColumns, nTanks, nGroups, pszSenses, pdRhs, ppdMatrix, pdSolution);
}

// Solves one small linear program per material and period that decides how much of each receipt
// goes into which tank. Receipt amounts are set against the planned purchases: a surplus of
// receipts is cut off, and a shortage becomes an extra group booked straight to the tanks. The
// result lands in m_allocatedAmount.
void CSchedDoc::AllocateReceiptsToTankage(const CAutoDestructArray<CPtrArray, CMaterialTanks*>& materialTanks)
{
    const CPeriodWindows windows{m_dtStart, m_settings.periodLengths};
    const int n = windows.Count();
    for (int mi = 0; mi < materialTanks.GetSize(); ++mi)
    {
        const CMaterialTanks& mt = *materialTanks[mi];
        std::vector<CString> tanks;
        for (POSITION pos = mt.m_tanks.GetHeadPosition(); pos;)
            tanks.push_back(mt.m_tanks.GetNext(pos));
        const int T = static_cast<int>(tanks.size());
        std::vector<CReceipt*> receipts;
        for (int i = 0; i < m_aReceipts.GetSize(); ++i)
            if (m_aReceipts[i]->m_material == mt.m_material)
                receipts.push_back(m_aReceipts[i]);
        // Every receipt gets a part for every tank of its material.
        for (CReceipt* receipt : receipts)
            for (const CString& tank : tanks)
                if (!receipt->FindTankReceipt(tank))
                {
                    auto* part = new CPeriodReceipt(tank);
                    part->m_tankAmount = 0.0;
                    part->SizePeriods(n);
                    // The added part borrows the windows of the receipt's first tank, so that an
                    // amount the solver gives this tank still has a start and an end when the
                    // events are built.
                    if (receipt->m_tankReceipts.GetSize() > 0)
                    {
                        part->m_windowStart = receipt->m_tankReceipts[0]->m_windowStart;
                        part->m_windowEnd = receipt->m_tankReceipts[0]->m_windowEnd;
                    }
                    receipt->m_tankReceipts.Add(part);
                }
        const CString balance = GetBalanceRowName(mt.m_material);
        const CPrimalRowSlack* slack = nullptr;
        for (int i = 0; i < m_aRowSlacks.GetSize() && !slack; ++i)
            if (m_aRowSlacks[i]->m_strName == balance)
                slack = m_aRowSlacks[i];
        for (int k = 0; k < n; ++k)
        {
            // Only receipts with an amount in this period take part, so the rows and columns below
            // are numbered by the place in this group, not by the place in receipts.
            std::vector<CReceipt*> group;
            double S = 0.0;
            for (CReceipt* receipt : receipts)
                if (receipt->m_periodAmount[k] > 0.0)
                {
                    group.push_back(receipt);
                    S += receipt->m_periodAmount[k];
                }
            const double days = k + 1 < m_aPeriodLengths.GetSize() ? m_aPeriodLengths[k + 1] : 0.0;
            std::vector<double> purchase(static_cast<size_t>(T), 0.0);
            std::vector<CString> purchaseColumn(static_cast<size_t>(T));
            double P = 0.0;
            for (int t = 0; t < T; ++t)
            {
                purchaseColumn[static_cast<size_t>(t)] = PurchaseColumnOf(tanks[static_cast<size_t>(t)], mt.m_material);
                const double a = GetPrimalValue(purchaseColumn[static_cast<size_t>(t)], k + 1);
                // The plan gives a daily rate, so it is multiplied by the period's days, and a
                // negative activity counts as zero.
                purchase[static_cast<size_t>(t)] = std::max(0.0, a * days);
                if (a > 0.0)
                    P += a * days;
            }
            // With purchases of 120 and receipts of 100, D is 20 and an extra group stands for the
            // missing 20. With purchases of 80, D is -20 and the receipts are cut by 20 further
            // down.
            const double D = P - S;
            const CString periodTag = m_settings.periodNames.size() > static_cast<size_t>(k)
                                          ? m_settings.periodNames[static_cast<size_t>(k)]
                                          : CString();
            double E = 0.0;
            if (D < -0.001)
            {
                CString line;
                FormatResourceString3(line, IDS_SX_RECEIPT_NOT_SENT, mt.m_material, periodTag, Fixed("%.5f", S - P));
                m_listBuildMessages.AddTail(line);
                if (slack)
                {
                    // The slack is a daily figure held from period 1, while the window lengths are
                    // held from 0, hence the two different indexes.
                    FormatResourceString3(
                        line, IDS_SX_RECEIPT_DUMPED, mt.m_material, periodTag,
                        Fixed("%.5f", slack->m_adSlack[k + 1] * windows.lengths[static_cast<size_t>(k)]));
                    m_listBuildMessages.AddTail(line);
                }
                E = S - P;
            }
            const int R0 = static_cast<int>(group.size());
            const bool extra = D > 0.001;
            const int R = R0 + (extra ? 1 : 0);
            if (R == 0)
                continue;
            // Column g * T + t is what group g puts into tank t, and two more columns hold the
            // excess. Row 0 is the objective, followed by the group, tank and cap rows. Two tanks
            // and three groups give 8 columns and 1 + 3 + 2 + 6 = 12 rows.
            const int columns = T * R + 2, rows = 1 + R + T + T * R;
            const int s1 = T * R, s2 = T * R + 1;
            std::vector<std::vector<double>> matrix(static_cast<size_t>(rows), std::vector<double>(columns, 0.0));
            std::vector<double> rhs(static_cast<size_t>(rows), 0.0), solution(static_cast<size_t>(columns), 0.0);
            std::string senses(static_cast<size_t>(rows), 'E');
            senses[0] = 'N';
            // Group rows.
            bool relaxed = false;
            for (int g = 0; g < R; ++g)
            {
                double b = 0.0;
                if (g < R0)
                {
                    b = group[static_cast<size_t>(g)]->m_periodAmount[k];
                    if (E > 0.0)
                    {
                        // The surplus comes off the first receipts of the group until it is used
                        // up: with E = 20, receipts of 15 and 30 go in as 0 and 25. The receipts'
                        // own period amounts stay as they are.
                        if (b > E)
                        {
                            b -= E;
                            E = 0.0;
                        }
                        else
                        {
                            E -= b;
                            b = 0.0;
                        }
                    }
                }
                else
                    b = D;
                const size_t row = static_cast<size_t>(1 + g);
                for (int t = 0; t < T; ++t)
                    matrix[row][static_cast<size_t>(g * T + t)] = 1.0;
                rhs[row] = b;
                // The first group row with an amount becomes an upper limit with a little play. If
                // all group and tank rows were equalities, a rounding difference between the two
                // totals would leave the program without a solution.
                if (!relaxed && b > 0.0)
                {
                    senses[row] = 'L';
                    rhs[row] = b + 0.999;
                    relaxed = true;
                }
            }
            // Tank rows.
            for (int t = 0; t < T; ++t)
            {
                const size_t row = static_cast<size_t>(1 + R + t);
                for (int g = 0; g < R; ++g)
                    matrix[row][static_cast<size_t>(g * T + t)] = 1.0;
                // The tank rows stay equalities, so each tank has to receive exactly its planned
                // purchase.
                rhs[row] = purchase[static_cast<size_t>(t)];
            }
            // Cap rows of the receipts, then the empty rows of the extra group.
            double M = 0.0;
            for (int r = 0; r < R0; ++r)
                for (int t = 0; t < T; ++t)
                {
                    const CPeriodReceipt* part =
                        group[static_cast<size_t>(r)]->FindTankReceipt(tanks[static_cast<size_t>(t)]);
                    // The part cannot be null, because each receipt was given one for each tank of
                    // the material above. M is the largest product and scales the objective's
                    // coefficients below.
                    M = std::max(M, group[static_cast<size_t>(r)]->m_periodAmount[k] * part->m_plannedAmount[k]);
                }
            double lastCoefficient = 0.0;
            for (int r = 0; r < R0; ++r)
                for (int t = 0; t < T; ++t)
                {
                    const size_t row = static_cast<size_t>(1 + R + T + r * T + t);
                    const CReceipt& receipt = *group[static_cast<size_t>(r)];
                    const CPeriodReceipt* part = receipt.FindTankReceipt(tanks[static_cast<size_t>(t)]);
                    const double planned = part->m_plannedAmount[k];
                    const size_t c = static_cast<size_t>(r * T + t);
                    matrix[row][c] = 1.0;
                    // A cap row reads amount minus excess <= planned, so a plan of 40 with s1 at 5
                    // admits 45. Tanks with a planned amount share s1 and the others share s2,
                    // which weighs ten times as much in the objective.
                    matrix[row][static_cast<size_t>(planned != 0.0 ? s1 : s2)] = -1.0;
                    rhs[row] = planned;
                    senses[row] = 'L';
                    // These coefficients are small beside the -10 and -100 of the excess columns,
                    // so they chiefly decide between allocations of equal excess. For the largest
                    // product, column 0 gets 0.01 and column 10 gets 0.009, which favours the
                    // earlier columns.
                    lastCoefficient = M == 0.0 ? 0.0
                                               : 0.01 * (1.0 - static_cast<double>(c) / 100.0) *
                                                     (receipt.m_periodAmount[k] * planned) / M;
                    matrix[0][c] = lastCoefficient;
                }
            for (int t = 0; t < T && extra; ++t)
            {
                // The extra group's cap rows have no coefficients and a right side of 0, so they
                // hold for any solution. They are there to keep the row count at T * R, and the
                // group is bound by its own row and the tank rows.
                senses[static_cast<size_t>(1 + R + T + R0 * T + t)] = 'L';
                matrix[0][static_cast<size_t>(R0 * T + t)] = lastCoefficient;
            }
            matrix[0][static_cast<size_t>(s1)] = -10.0;
            matrix[0][static_cast<size_t>(s2)] = -100.0;
            std::vector<double*> rowPointers;
            // The pointers lead into the matrix itself, so it must not be resized before the
            // solver returns.
            for (auto& row : matrix)
                rowPointers.push_back(row.data());
            // The solver takes a writable text, so the senses are copied and closed with a null
            // character.
            std::vector<char> senseText(senses.begin(), senses.end());
            senseText.push_back('\0');
            SolveReceiptAllocation(rows, columns, T, R, senseText.data(), rhs.data(), rowPointers.data(),
                                   solution.data());
            for (int r = 0; r < R0; ++r)
            {
                CReceipt& receipt = *group[static_cast<size_t>(r)];
                // Tiny negative values from the solver are raised to 0. The column numbers are
                // those used when the matrix was filled.
                for (int t = 0; t < T; ++t)
                    receipt.FindTankReceipt(tanks[static_cast<size_t>(t)])->m_allocatedAmount[k] =
                        std::max(0.0, solution[static_cast<size_t>(r * T + t)]);
                // k counts from 0, so with a last scheduled period of 3 this reports for the first
                // two periods only.
                if (k < m_nLastScheduledPeriod - 1)
                    for (int s : {s1, s2})
                        if (solution[static_cast<size_t>(s)] > 0.01)
                        {
                            CString line;
                            FormatResourceString3(line, IDS_SX_RECEIPT_EXCEEDS_MAXIMUM, receipt.m_material, periodTag,
                                                  Fixed("%.6f", solution[static_cast<size_t>(s)]));
                            m_listBuildMessages.AddTail(line);
                        }
            }
            if (!extra)
                continue;
            // The extra group belongs to no receipt and gets no event. Its amounts are booked here
            // over the whole period, under the tank's purchase column and as offsets from the
            // schedule's start.
            const double a = windows.WindowStart(k) - m_dtStart.m_dt, b = windows.WindowEnd(k) - m_dtStart.m_dt;
            for (int t = 0; t < T; ++t)
            {
                const double x = solution[static_cast<size_t>(R0 * T + t)];
                if (x > 0.0)
                    AddMaterialMovement(GetBalanceRowName(tanks[static_cast<size_t>(t)]),
                                        purchaseColumn[static_cast<size_t>(t)], a, b, x);
            }
        }
    }
}

// Makes an event of each allocated amount. In the simple case it stops after the events and
// messages. Otherwise a period with one event is booked as a movement, and a period with several
// becomes a row of batches on a locked unit of the receipt.
void CSchedDoc::BuildReceiptEvents(const CAutoDestructArray<CPtrArray, CMaterialTanks*>& materialTanks)
{
    // The simple case needs the ratio setting at 0 and no receiving tank marked static; a single
    // static tank is enough to end it.
    bool simple = schedframe::Settings().m_RatioReceipts.GetValue() == 0;
    for (int i = 0; i < materialTanks.GetSize() && simple; ++i)
        for (POSITION pos = materialTanks[i]->m_tanks.GetHeadPosition(); pos && simple;)
        {
            const CVRKMaterialObject* m = FindMaterial(GetBalanceRowName(materialTanks[i]->m_tanks.GetNext(pos)));
            if (m && m->m_bSXStatic)
                simple = false;
        }
    const CPeriodWindows windows{m_dtStart, m_settings.periodLengths};
    const int n = windows.Count();
    for (int i = 0; i < m_aReceipts.GetSize(); ++i)
    {
        CReceipt& receipt = *m_aReceipts[i];
        // The split has to come before the events, since the tank order in m_tankSequence is read
        // just below and only in this case.
        if (!simple)
            receipt.SplitPeriodsAmongTanks();
        const int T = receipt.m_tankReceipts.GetSize();
        for (int c = 0; c < n; ++c)
            for (int t = 0; t < T; ++t)
            {
                // The sequence holds T entries per period, so with three tanks the third one of
                // the second period is entry 3 * 1 + 2 = 5. Where the sequence is too short, or
                // past the last scheduled period, the tanks keep their own order.
                const bool ordered =
                    !simple && c < m_nLastScheduledPeriod && T * c + t < receipt.m_tankSequence.GetSize();
                CPeriodReceipt& Z = ordered ? *receipt.m_tankSequence[T * c + t] : *receipt.m_tankReceipts[t];
                const double V = Z.m_allocatedAmount[c];
                double start, end;
                if (c < m_nLastScheduledPeriod)
                {
                    COleDateTime ws, we;
                    // Serves as a test whether the receipt has a window in this period; the times
                    // themselves come from the tank's part.
                    if (!receipt.GetPeriodWindow(windows, c, ws, we))
                        continue;
                    start = Z.m_windowStart[static_cast<size_t>(c)].m_dt - m_dtStart.m_dt;
                    end = Z.m_windowEnd[static_cast<size_t>(c)].m_dt - m_dtStart.m_dt;
                }
                else
                {
                    // After the last scheduled period the exact delivery times no longer count,
                    // and the event covers the whole period. The period arrays count from 1, hence
                    // c + 1.
                    start = m_aPeriodStarts[c + 1];
                    end = m_aPeriodEnds[c + 1];
                }
                // Smaller amounts are solver residue and would only add events without content.
                if (V >= 0.0001)
                    receipt.m_events.Add(new CReceiptEvent(GetBalanceRowName(Z.m_tank),
                                                           PurchaseColumnOf(Z.m_tank, receipt.m_material), c + 1, start,
                                                           end, V));
            }
    }
    m_listBuildMessages.AddTail("");
    if (!m_listUnbalancedPurchases.IsEmpty())
    {
        for (POSITION pos = m_listUnbalancedPurchases.GetHeadPosition(); pos;)
        {
            CString line;
            AfxFormatString1(line, IDS_SX_PURCHASE_OUT_OF_BALANCE, m_listUnbalancedPurchases.GetNext(pos));
            m_listBuildMessages.AddTail(line);
        }
        m_listBuildMessages.AddTail("");
    }
    if (simple)
        return;
    m_aReceiptUnits.DeleteAll();
    for (int U = 0; U < m_aReceipts.GetSize(); ++U)
    {
        CReceipt& receipt = *m_aReceipts[U];
        // When no period holds more than one event there is no order of tanks to show, so the
        // movements are booked directly and no unit is made.
        if (!receipt.HasRepeatedPeriod())
        {
            for (int p = 1; p <= m_nPeriods; ++p)
                AddReceiptMovements(receipt, p);
            continue;
        }
        // The array owns the unit, whose number is the receipt's index, so the numbers may have
        // gaps where receipts need no unit.
        auto* unit = new CVRKUnitObject(m_nPeriodSlots);
        unit->m_strTag.Format("Receipt%d", U);
        unit->m_bLocked = true;
        unit->m_bReceiveUnit = true;
        m_aReceiptUnits.Add(unit);
        int batches = 0;
        for (int p = 1; p <= m_nPeriods; ++p)
        {
            // A period with a single event is booked as a plain movement. For the others the
            // quantities travel in the batch events, so they are not passed to AddReceiptMovements
            // as well.
            if (receipt.CountEventsInPeriod(p) <= 1)
            {
                AddReceiptMovements(receipt, p);
                continue;
            }
            // The mode number starts at 0 again in each period, while the batch number runs on
            // through all periods of the receipt.
            int modes = 0;
            double first = DBL_MAX;
            // Finds the earliest start, whatever the order of the events. The start value is
            // surely replaced, as the period has at least two events here.
            for (int e = 0; e < receipt.m_events.GetSize(); ++e)
                if (receipt.m_events[e]->m_period == p)
                    first = std::min(first, receipt.m_events[e]->m_startTime);
            CVRKModeObject* lastMode = nullptr;
            for (int e = 0; e < receipt.m_events.GetSize(); ++e)
            {
                const CReceiptEvent& event = *receipt.m_events[e];
                if (event.m_period != p)
                    continue;
                // A period that begins before its first delivery opens with an idle batch: with a
                // period start of 7 and a first event at 8.5 it runs from 7 to 8.5. The test for
                // an empty batch list keeps it to one per period.
                if (unit->m_paBatches[static_cast<size_t>(p)]->GetSize() == 0 && m_aPeriodStarts[p] != first)
                {
                    auto* idle = new CVRKModeObject(m_nPeriodSlots);
                    idle->m_strMode = "R";
                    idle->m_nMode = modes;
                    unit->m_aModes.Add(idle);
                    auto b = std::make_unique<CVRKBatchObject>();
                    b->m_strUnit = "Idle";
                    b->m_strSubMode = "   ";
                    b->m_nBatchNumber = batches;
                    b->m_nMode = b->m_nModeIndex = modes;
                    b->m_nSubmode = 0;
                    b->m_nPeriod = p;
                    b->m_dStartTime = m_aPeriodStarts[p];
                    b->m_dEndTime = first;
                    InsertScheduleBatch(*unit, std::move(b));
                    ++modes;
                    ++batches;
                }
                auto* mode = new CVRKModeObject(m_nPeriodSlots);
                mode->m_strMode = "R";
                // The three characters after the first four of the material key serve as the
                // submode: ABCDXYZ gives XYZ.
                mode->m_strSubMode = mode->m_strTimeSlice = event.m_materialKey.Mid(4, 3);
                mode->m_nMode = modes;
                mode->m_adThroughput[p] += event.m_amount;
                unit->m_aModes.Add(mode);
                lastMode = mode;
                auto b = std::make_unique<CVRKBatchObject>();
                b->m_strUnit = unit->m_strTag;
                b->m_strSubMode = event.m_materialKey.Mid(4, 3);
                b->m_nBatchNumber = batches;
                b->m_nMode = b->m_nModeIndex = modes;
                b->m_nSubmode = 0;
                b->m_nPeriod = p;
                b->m_dStartTime = event.m_startTime;
                b->m_dEndTime = event.m_endTime;
                b->m_dAmount = event.m_amount;
                b->m_aEvents.Add(new CVRKBatchEvent(event.m_materialKey, event.m_stream, event.m_startTime,
                                                    event.m_endTime, event.m_amount));
                unit->m_adThroughput[p] += event.m_amount;
                auto* scale = new CVRKScaleObject;
                scale->m_strTag = event.m_materialKey + " " + event.m_stream;
                scale->m_dFactor = event.m_amount;
                mode->m_lstScales.AddTail(scale);
                // The batch is handed over here and the pointer is empty afterwards, so its fields
                // and its event must be set before this call.
                InsertScheduleBatch(*unit, std::move(b));
                ++modes;
                ++batches;
            }
            if (lastMode && lastMode->m_adThroughput[p] < 1e-5)
                lastMode->m_adThroughput[p] = 0.0;
            if (unit->m_adThroughput[p] < 1e-5)
                unit->m_adThroughput[p] = 0.0;
        }
    }
}

// Reads the shipments, compares each material's period totals with the planned sale, and books
// everything as negative movements. Shipments beyond the plan are cut; planned sales beyond the
// shipments are booked over the whole period. An absent table counts as success, whereas no
// periods, a missing column or a faulty cell return FALSE. The old shipments are gone in all these
// cases.
BOOL CSchedDoc::ReadShipTable()
{
    m_aShipments.DeleteAll();
    if (m_nPeriods == 0)
        return FALSE;
    const CPeriodWindows windows{m_dtStart, m_settings.periodLengths};
    const int n = windows.Count();
    const double scheduleStart = m_dtStart.m_dt;
    const double horizonEnd = scheduleStart + (m_aPeriodLengths.GetSize() > 0 ? m_aPeriodLengths[0] : 0.0);
    const auto table = schedframe::ReadTable("SHIP", "*", "*", "Code");
    const Status status = schedframe::Check(*table, "SHIP");
    if (status != Status::Read)
        return status == Status::Absent;
    int code = -1, date = -1, time = -1, amount = -1, rate = -1, price = -1, line = -1;
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString name = table->GetColumnNameText(c);
        // The positions and the names are matched by index, and the null slot belongs to
        // CrudeMode, which is known but not used.
        int* slots[] = {&code, &date, &time, &amount, &rate, &price, nullptr, &line};
        const char* names[] = {"Code", "Date", "Time", "Amount", "Rate", "Price", "CrudeMode", "Line"};
        bool known = false;
        for (int i = 0; i < 8 && !known; ++i)
            if (name == names[i])
            {
                if (slots[i])
                    *slots[i] = c;
                known = true;
            }
        for (const char* ignored : kShipIgnored)
            known = known || name == ignored;
        if (!known && table->GetColumnType(c) != 8)
            return ShowWarningFormat2(IDS_TEXT_COLUMN_DETECTED, name, schedframe::SourceText(*table));
    }
    // The Price column has to exist, although its cells may be empty; Time and Line are optional.
    for (const auto& [column, name] : {std::pair{date, "Date"}, std::pair{code, "Code"}, std::pair{amount, "Amount"},
                                       std::pair{rate, "Rate"}, std::pair{price, "Price"}})
        if (column < 0)
            return schedframe::MissingColumn(*table, name);
    CSX_Table& values = m_sxTables.m_SHIP;
    MaterialAmounts totals;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        if (const CString fault = RowCellFault(*table, "SHIP", r, {date, time}, {amount, rate}, {price});
            !fault.IsEmpty())
        {
            ShowWarning(fault);
            return FALSE;
        }
        COleDateTime start;
        if (!RowStart(*table, r, date, time, values, start) || table->IsNull(r, amount))
            continue;
        const double dAmount = table->GetDouble(r, amount);
        schedframe::AddNumber(values, r, "Amount", dAmount);
        if (dAmount <= 0.0 || table->IsNull(r, rate) || table->IsNull(r, code))
            continue;
        const CString material = table->GetString(r, code);
        schedframe::AddText(values, r, "Code", material);
        const double dRate = table->GetDouble(r, rate);
        schedframe::AddNumber(values, r, "Rate", dRate);
        if (dRate <= 0.0)
            continue;
        // 1e30 marks a shipment without a price, as opposed to one priced at 0.
        double dPrice = 1e30;
        if (!table->IsNull(r, price))
        {
            dPrice = table->GetDouble(r, price);
            schedframe::AddNumber(values, r, "Price", dPrice);
        }
        const double ratePerDay = dRate * 24.0 * m_settings.dPeriodTime;
        // The duration is the amount over the daily rate, which the tests above have made sure is
        // fed by a rate above zero.
        const double end = start.m_dt + dAmount / ratePerDay;
        if (end < scheduleStart || start.m_dt > horizonEnd)
        {
            NoteOutsideHorizon(m_listBuildMessages, m_listBuildWarnings, "SHIP", *table, r, start, scheduleStart,
                               horizonEnd);
            continue;
        }
        auto* s = new CShipment;
        CString key;
        table->GetKeyText(key, r, 0);
        s->m_material = key;
        s->m_amount = dAmount;
        s->m_ratePerDay = ratePerDay;
        s->m_price = dPrice;
        s->m_start = start;
        s->m_end = COleDateTime(end);
        if (line >= 0 && !table->IsNull(r, line))
        {
            table->GetText(s->m_line, r, line);
            schedframe::AddText(values, r, "Line", s->m_line);
        }
        m_aShipments.Add(s);
        Zeros(s->m_periodAmount, n);
        // An offset of 1e30 means that the shipment does not reach the period. Such a period also
        // has an amount of 0, which keeps the offset from being booked at the end.
        Zeros(s->m_periodStartOffset, n, 1e30);
        Zeros(s->m_periodEndOffset, n, 1e30);
        CMaterialAmount* ma = FindByMaterial(totals, s->m_material);
        if (!ma)
        {
            totals.Add(ma = new CMaterialAmount(s->m_material));
            Zeros(ma->m_total, n);
        }
        for (int k = 0; k < n; ++k)
        {
            const double ws = windows.WindowStart(k), we = windows.WindowEnd(k);
            if (end < ws || start.m_dt > we)
                continue;
            double overlap = end - start.m_dt;
            if (start.m_dt < ws)
                overlap -= ws - start.m_dt;
            if (end > we)
                overlap -= end - we;
            double a = std::max(start.m_dt, ws), b = std::min(end, we);
            // From this period on the sale is spread over the full period, while its amount still
            // comes from the true overlap.
            if (k >= m_nLastScheduledPeriod)
            {
                a = ws;
                b = we;
            }
            a -= scheduleStart;
            b -= scheduleStart;
            // A shipment that ends exactly where the period starts passes the test above but has
            // no length inside it, so it is left out here.
            if (a == b)
                continue;
            s->m_periodStartOffset[k] = a;
            s->m_periodEndOffset[k] = b;
            // At 100 a day from day 6 to 9, a period starting at 7 gets 3 - 1 = 2 days and thus
            // 200. The same figure goes into the material's total, which is compared with the plan
            // below.
            s->m_periodAmount[k] += overlap * ratePerDay;
            ma->m_total[k] += overlap * ratePerDay;
        }
    }
    for (int i = 0; i < totals.GetSize(); ++i)
    {
        const CMaterialAmount& ma = *totals[i];
        const CString key = GetBalanceRowName(ma.m_material), sale = "SELL" + ma.m_material;
        // Without a sale column there is no plan to compare with. The material's shipments are
        // still booked unchanged by the last loop.
        if (m_mapPrimals.find(sale) == m_mapPrimals.end())
            continue;
        const CPrimalRowSlack* slack = nullptr;
        for (int j = 0; j < m_aRowSlacks.GetSize() && !slack; ++j)
            if (m_aRowSlacks[j]->m_strName == key)
                slack = m_aRowSlacks[j];
        for (int k = 0; k < m_nPeriods && k < n; ++k)
        {
            const double activity = GetPrimalValue(sale, k + 1);
            // The planned sale is a daily rate times the period's days, and a negative activity
            // counts as no sale.
            const double planned = activity > 0.0 ? activity * m_aPeriodLengths[k + 1] : 0.0;
            const double a = windows.WindowStart(k) - scheduleStart, b = windows.WindowEnd(k) - scheduleStart;
            if (std::fabs(planned - ma.m_total[k]) <= 0.001)
                continue;
            const double diff = planned - ma.m_total[k];
            const CString periodTag = m_settings.periodNames[static_cast<size_t>(k)];
            if (diff < 0.0)
            {
                CString text;
                FormatResourceString3(text, IDS_SX_SHIPMENT_NOT_SENT, ma.m_material, periodTag, Fixed("%.5f", -diff));
                m_listBuildMessages.AddTail(text);
                if (slack)
                {
                    FormatResourceString3(
                        text, IDS_SX_SHIPMENT_DUMPED, ma.m_material, periodTag,
                        Fixed("%.5f", slack->m_adSlack[k + 1] * windows.lengths[static_cast<size_t>(k)]));
                    m_listBuildMessages.AddTail(text);
                }
                // The excess comes off the material's shipments of the period,
                // the latest first, so that the earlier liftings stand as planned.
                double excess = -diff;
                // The walk starts at the end of the list, which holds the rows in table order.
                // With an excess of 30 and shipments of 50 and 20, the second falls to 0 and the
                // first to 40.
                for (int j = m_aShipments.GetSize() - 1; j >= 0 && excess > 0.0; --j)
                {
                    CShipment& s = *m_aShipments[j];
                    if (s.m_material != ma.m_material)
                        continue;
                    // Taking no more than the shipment has keeps its period amount from going
                    // below zero.
                    const double take = std::min(excess, s.m_periodAmount[k]);
                    s.m_periodAmount[k] -= take;
                    excess -= take;
                }
            }
            else
                AddMaterialMovement(key, sale, a, b, -diff);
        }
    }
    // Runs after the comparison with the plan, so that the reduced amounts are booked. Periods cut
    // to 0 are skipped, and the minus sign takes the quantity out of stock.
    for (int i = 0; i < m_aShipments.GetSize(); ++i)
    {
        const CShipment& s = *m_aShipments[i];
        for (int k = 0; k < n; ++k)
            if (s.m_periodAmount[k] > 0.0)
                AddMaterialMovement(GetBalanceRowName(s.m_material), "SELL" + s.m_material, s.m_periodStartOffset[k],
                                    s.m_periodEndOffset[k], -s.m_periodAmount[k]);
    }
    return TRUE;
}
