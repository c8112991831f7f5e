// Unit operations of one model: the crude-unit data (CRDDISTL, CRDCUTS), the
// unit qualities and flags from the submodel list, the material, capacity,
// utility and process-limit operations of each unit from its submodel table
// and the solved activities of its LP columns (coefficients replaced by the
// recursed values the solve used), the flow-link ends of the units, and the
// group units of the submodel list's COMBINE column.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"
#include "results/collector/SubmodelReportRows.h"

#include "formats/TableFilTable.h"
#include "formats/RunFiles.h"
#include "formats/TvPropFile.h"
#include "platform/os/Path.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbModel.h"

#include <algorithm>
#include <cmath>

namespace collector
{

namespace
{

// Only trailing whitespace goes, and construction from c_str() ends the text at the first NUL.
// Leading blanks stay and still count in comparisons.
CString Trimmed(const std::string& s)
{
    CString t(s.c_str());
    t.TrimRight();
    return t;
}

bool Contains(const std::vector<CString>& list, const CString& s)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

// One call of the unit-operation builder for a model.
class CUnitOps
{
public:
    // Requires a core model under this model's id: at() throws if there is none. The body fills
    // m_visits and m_cuts, and LoadRecursionEntries must still run before the first BuildUnit.
    explicit CUnitOps(CCollectorContext& c)
        : m_c(c), m_q(QualitySteps(c)), m_core(*c.m_results.m_coreModels.at(c.m_pModel->m_nId)), m_model(*c.m_pModel),
          m_small(c.Settings().m_SMALL.GetValue()), m_periodic(c.MainIsPeriodic()), m_utilityTags(m_model.m_utilities),
          m_capacityTags(m_model.m_capacities)
    {
        // The recursion image counts the periods in period-number order.
        const std::vector<CCollectedPeriodVisit> visits = c.Periods(*c.m_pPrimal, true);
        // Indices are sorted rather than the visits themselves. Visits with period numbers 3, 1, 2
        // give the order 1, 2, 0, and m_visits then holds periods 1, 2, 3. From here on, the
        // position in m_visits is the period index passed to PeriodValue and Letter, so a
        // different order would pair periods with the wrong recursed values.
        std::vector<std::size_t> order(visits.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return visits[a].primal.m_nId < visits[b].primal.m_nId; });
        for (std::size_t i : order)
            m_visits.push_back(visits[i]);
        for (const CString& cut : m_q.m_state.m_crude.m_cuts)
            m_cuts.push_back(cut);
    }
    CUnitOps(const CUnitOps&) = delete;
    CUnitOps& operator=(const CUnitOps&) = delete;

    void LoadRecursionEntries();
    void BuildUnit(CDbDefinition& unit, const CTableFilTable& table);
    // Sums the product operations of a crude report unit that fall in the
    // same crude cut into the first of them.
    void MergeCrudeReportCuts(const CDbDefinition& unit, const CTableFilTable& table);

private:
    // State of one table row while BuildUnit walks its columns; PreCreate, Update and Links share
    // it.
    struct CRow
    {
        int kind = 0;
        long item = 0;
        CString tag; // the item tag of the row's name
        // Set by Update once it has created or redirected an operation in some period. BuildUnit
        // calls Links only for such rows.
        bool touched = false;
        // Raised again for each table cell and cleared by Update when it records the item, so a
        // cell that creates operations in three periods adds one report item, not three.
        bool newItem = false;
        // Indexed like m_visits. An entry stays null where this row neither created an operation
        // nor found one with an open direction, and Links skips it.
        std::vector<::CDbUnitOp*> current; // per visited period
    };

    double PeriodValue(int period, int item) const { return RecursionValue(m_q, period, item); }
    // Gives a blank for a period outside the image's columns, so callers can build keys from it
    // without a range check of their own.
    char Letter(int period) const
    {
        const auto& columns = m_q.m_state.m_recursion.columns;
        return period >= 0 && static_cast<std::size_t>(period) < columns.size() ? columns[period] : ' ';
    }
    void ApplyRecursedCoefficient(const CString& V, const CString& L, int period, bool reportRow,
                                  double& coefficient) const;
    ::CDbUnitOp* NewOperation(CDbArray<::CDbUnitOp>& list, long unit, long item, int kind);
    void PreCreate(CDbDefinition& unit, CRow& row);
    void Update(CDbDefinition& unit, CRow& row, std::size_t p, double cp, const CDbPrimal& P, const CString& W);
    bool ApplyVacuumFeedFactor(const CString& S, const CString& T, int period, double& coefficient) const;
    void FindVacuumMarker(const CDbDefinition& unit, const CTableFilTable& table);
    void ProcessLimit(const CDbDefinition& unit, const CString& V);
    void Links(const CRow& row);
    void ReadTvProp();

    CCollectorContext& m_c;
    CQualityCollector& m_q;
    ::CDbModel& m_core;
    CCollectedModel& m_model;
    // Cells whose absolute value is below this are skipped, or counted as 0 in a numerator row.
    const double m_small;
    const bool m_periodic;
    // The model's utilities and capacities by tag: the units' tables name
    // them row after row, and the building adds none.
    const CDbTagIndex<CDbDefinition> m_utilityTags, m_capacityTags;
    // Sorted by period number; the index into this list doubles as the period index of the
    // recursion image.
    std::vector<CCollectedPeriodVisit> m_visits;
    std::vector<CString> m_cuts;
    // Restarts at 1 for each unit and advances per operation, not per item: with three periods,
    // the first newly created stream takes 1, 2, 3 and the next 4, 5, 6. Process limits draw from
    // the same counter.
    int m_nextReportOrder = 1;
    // The shared-vacuum marker of the unit: the NVAC row and its column.
    int m_vacuumRow = -1;
    // Both marker fields are -1 when the unit being built has no marker, and BuildUnit tests the
    // row before it uses either.
    int m_vacuumColumn = -1;
    // Its initializer uses m_c, m_core and m_visits, and members are initialized in declaration
    // order, so this must stay declared after them.
    CSubmodelReportRows m_reportRows{m_c, m_core, m_visits};
};

// Fills three lookup maps in the shared quality state: recursion entries by item name, ROWSORG
// cells by joined row and column name, and the time-variant property values. Each map is cleared
// first, so nothing left from an earlier fill is found when a table or file is absent.
void CUnitOps::LoadRecursionEntries()
{
    CQualityUnitState& s = m_q.m_state;
    const CRecursionFile& image = s.m_recursion;
    const CModelSettingValues& ms = m_c.MainSettings();
    const long type = ms.m_ModelType.GetValue();
    CTableFilTable pguess;
    const bool guesses = m_c.ReadTable("PGUESS", pguess, false);
    s.m_recEntries.clear();
    // The named items are those below bounds[1]; the general recursion items searched by
    // ApplyRecursedCoefficient start there. The item count caps the loop: a bound of 40 with 35
    // items stops at 35.
    const int bound = std::min<int>(image.bounds[1], static_cast<int>(image.ItemCount()));
    for (int i = 0; i < bound; ++i)
    {
        CString name = Trimmed(image.firstNames[static_cast<std::size_t>(i)]);
        // The key drops a leading R or Q, so QABCSPG is stored as ABCSPG. Without this the
        // stream-plus-property key built in ApplyVacuumFeedFactor would not match.
        if (!name.IsEmpty() && (name[0] == 'R' || name[0] == 'Q'))
            name = name.Mid(1);
        // With this setting on, item names carry suffix characters: one is cut for a global model
        // type and one for a periodic type. A type that passes both tests loses two, so ABCSPG1A
        // becomes ABCSPG.
        if (ms.m_UseQlavOn.GetValue() != 0)
        {
            if (IsGlobalModelType(type) && !name.IsEmpty())
                name = name.Left(name.GetLength() - 1);
            if (IsPeriodicModelType(type) && !name.IsEmpty())
                name = name.Left(name.GetLength() - 1);
        }
        // Stays unset when PGUESS is absent, has no matching row or column, or holds a missing
        // cell.
        float initial = static_cast<float>(kDbUnset);
        if (guesses)
        {
            // The first three characters of the name pick the PGUESS column and the next three the
            // row: ABCSPG looks in column ABC, row SPG.
            const int column = pguess.FindColumn(name.Left(3));
            const int row = pguess.FindRow(name.Mid(3, 3));
            const float v = pguess.CellAt(row, column);
            if (column >= 0 && row >= 0 && v != CTableFilTable::kMissing)
                initial = v;
        }
        // Keeps the item's index in the image, not its value, because the value differs by period
        // and is fetched later through PeriodValue.
        s.m_recEntries.emplace(name, std::make_pair(i, initial));
    }
    // The key is the row name followed directly by the column name. ApplyRecursedCoefficient
    // rebuilds the same text with the period letter after each part, so both places must change
    // together.
    s.m_rowsOrg.clear();
    CTableFilTable rowsOrg;
    if (m_c.ReadTable("ROWSORG", rowsOrg, false))
        for (int r = 0; r < rowsOrg.GetRowCount(); ++r)
            for (int col = 0; col < rowsOrg.GetColumnCount(); ++col)
                if (rowsOrg.HasCellAt(r, col))
                    s.m_rowsOrg.emplace(rowsOrg.m_arrRowNames[r] + rowsOrg.m_arrColumnNames[col],
                                        rowsOrg.CellAt(r, col));
    // Cleared for all model types but filled only for a periodic one, so the lookup in
    // ApplyVacuumFeedFactor finds nothing in the others.
    s.m_tvProp.clear();
    if (m_c.Settings().m_ModelType.GetValue() == MODELTYPE_PERIODIC)
        ReadTvProp();
}

// A failed read is reported to the host and leaves the map empty. Building goes on, with the
// vacuum feeds keeping their table coefficients unless a recursion entry applies.
void CUnitOps::ReadTvProp()
{
    const CString folder = m_c.m_modelFile.GetModelDirectory();
    CString actual;
    // Falls back to the default file name when the folder search finds nothing, so the error
    // message still shows a full path.
    const CString path =
        JoinPath(folder, FindFileInFolder(folder, runfiles::kTvProp, actual) ? actual : CString(runfiles::kTvProp));
    std::vector<CTvPropRecord> records;
    CString error;
    bool missing = false;
    if (!ReadTvPropFile(path, records, error, &missing))
    {
        m_c.HostMessage(missing ? "Unable to open the recursed coefficients file " + path
                                : "Unable to read the recursed coefficients file: " + error,
                        1);
        return;
    }
    for (const CTvPropRecord& r : records)
        m_q.m_state.m_tvProp.emplace(CString(r.Key().c_str()), r.value);
}

// Adjusts the coefficient of a column feeding the shared vacuum tower. S is the row's stream tag
// and T the tag from the NVAC row. On false the coefficient is untouched and the caller stays on
// the feeding column; on true the caller takes the activity from the marker column instead.
bool CUnitOps::ApplyVacuumFeedFactor(const CString& S, const CString& T, int period, double& coefficient) const
{
    const CQualityUnitState& s = m_q.m_state;
    if (s.m_recursion.columns.empty())
        return false;
    auto entry = s.m_recEntries.find(S + T);
    if (entry != s.m_recEntries.end())
    {
        // A recursion entry scales the table cell: 0.5 with a recursed value of 0.8 gives 0.4. The
        // product is formed in single precision, so widening the casts would change the last
        // digits of the results.
        coefficient = static_cast<float>(coefficient) * static_cast<float>(PeriodValue(period, entry->second.first));
        return true;
    }
    auto tv = s.m_tvProp.find(T + CString(Letter(period)));
    if (tv == s.m_tvProp.end())
        return false;
    // Unlike the recursion entry, this value replaces the cell instead of multiplying it.
    coefficient = tv->second;
    return true;
}

// Looks for the marker only in a crude unit whose shared-vacuum flag is 1. Both fields are reset
// before the tests, so an early return leaves no marker from the previous unit.
void CUnitOps::FindVacuumMarker(const CDbDefinition& unit, const CTableFilTable& table)
{
    m_vacuumRow = m_vacuumColumn = -1;
    const CCrudeUnitData& crude = m_q.m_state.m_crude;
    // Report units are excluded by their tag, and an empty flag list means no unit shares a vacuum
    // tower. The second test also protects the indexing below, which uses the unit's position in
    // the crude unit list.
    if (unit.m_strTag.Left(6) == "REPORT" || crude.m_sharedVacuumFlags.empty())
        return;
    auto it = std::find(crude.m_units.begin(), crude.m_units.end(), unit.m_strTag.Right(3));
    if (it == crude.m_units.end() ||
        crude.m_sharedVacuumFlags[static_cast<std::size_t>(it - crude.m_units.begin())] != 1)
        return;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        if (table.m_arrRowNames[r].Left(4) != "NVAC")
            continue;
        // The first cell that truncates to -1 is the marker: -1.4 counts, -0.9 becomes 0 and does
        // not. Only the first NVAC row is searched, and if it has no such cell the unit has no
        // marker.
        for (int col = 0; col < table.GetColumnCount(); ++col)
            if (table.HasCellAt(r, col) && static_cast<int>(table.CellAt(r, col)) == -1)
            {
                m_vacuumRow = r;
                m_vacuumColumn = col;
                return;
            }
        return;
    }
}

// Must follow BuildUnit for the same unit and table, since it looks up the operations created
// there. It changes only the material operation lists; link ends already added by Links stay as
// they are.
void CUnitOps::MergeCrudeReportCuts(const CDbDefinition& unit, const CTableFilTable& table)
{
    const std::vector<CString>& cuts = m_q.m_state.m_crude.m_cuts;
    for (const CCollectedPeriodVisit& v : m_visits)
    {
        CDbArray<::CDbUnitOp>& list = v.period.m_unitOpsMaterial;
        std::vector<std::pair<::CDbUnitOp*, int>> products;
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            const CString& V = table.m_arrRowNames[r];
            if (V.Left(4) != "VBAL" && V.Left(4) != "WBAL")
                continue;
            const CString X = V.Mid(4, 3);
            if (X.CompareNoCase("LOS") == 0)
                continue;
            const CDbStream* stream = m_model.m_streams.FindTag(X);
            ::CDbUnitOp* op =
                stream ? FindOperation(list, unit.m_nId, m_model.m_nId, stream->m_nId, ::CDbUnitOp::KIND_MATERIAL)
                       : nullptr;
            // Feeds are left out, so crude entering the unit is not summed with the products drawn
            // from it.
            if (!op || op->m_nFeedFlag != 0)
                continue;
            // A tag that is not itself a cut is tried with its last character replaced by 1: AB3
            // falls to cut AB1 if that one is listed.
            auto cut = std::find(cuts.begin(), cuts.end(), X);
            if (cut == cuts.end())
                cut = std::find(cuts.begin(), cuts.end(), X.Left(2) + "1");
            // Index -1 marks a product without a cut. Such products are not merged, not even with
            // each other.
            products.emplace_back(op, cut == cuts.end() ? -1 : static_cast<int>(cut - cuts.begin()));
        }
        // Each product absorbs the later ones of the same cut. Activities 10, 5, 3 with cuts 2, 4,
        // 2 leave 13 for the first and 5 for the second. The third operation is removed from the
        // period's list.
        for (std::size_t j = 0; j < products.size(); ++j)
        {
            if (products[j].second < 0)
                continue;
            for (std::size_t k = j + 1; k < products.size();)
            {
                if (products[k].second != products[j].second)
                {
                    ++k;
                    continue;
                }
                // The activity is read before the list entry is removed, because the pointer must
                // not be used afterwards.
                products[j].first->m_dActivity += products[k].first->m_dActivity;
                for (int i = 0; i < list.GetSize(); ++i)
                    if (list.GetAt(i) == products[k].first)
                    {
                        list.RemoveAt(i);
                        break;
                    }
                // Erasing moves the next product into position k, so k is not advanced on this
                // path.
                products.erase(products.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
}

// Replaces the coefficient read from the table by the one the solve used, and leaves it alone if
// nothing matches. V is the row name and L the LP column name, which for a vacuum feed may already
// be the marker column.
void CUnitOps::ApplyRecursedCoefficient(const CString& V, const CString& L, int period, bool reportRow,
                                        double& coefficient) const
{
    const CQualityUnitState& s = m_q.m_state;
    const CRecursionFile& image = s.m_recursion;
    // Without image columns there is no recursion to apply. This also skips the ROWSORG lookup
    // further down.
    if (image.columns.empty() || period < 0)
        return;
    if (reportRow)
    {
        ApplyRecursedReportCoefficient(m_q, V, L, period, coefficient);
        return;
    }
    // General recursion: the first item of the row and the LP column.
    const int from = std::max(0, image.bounds[1]);
    // General recursion items occupy the range from bounds[1] up to but excluding bounds[2],
    // capped by the number of items in the image.
    const int to = std::min<int>(image.bounds[2], static_cast<int>(image.ItemCount()));
    for (int i = from; i < to; ++i)
        if (Trimmed(image.firstNames[static_cast<std::size_t>(i)]).Left(7) == V.Left(7) &&
            Trimmed(image.secondNames[static_cast<std::size_t>(i)]).Left(7) == L.Left(7))
        {
            coefficient = PeriodValue(period, i);
            break;
        }
    // Per-period coefficients of a periodic model from ROWSORG.
    if (m_periodic)
    {
        const CString letter(Letter(period));
        auto it = s.m_rowsOrg.find(V + letter + L + letter);
        if (it != s.m_rowsOrg.end())
            coefficient = it->second;
    }
}

::CDbUnitOp* CUnitOps::NewOperation(CDbArray<::CDbUnitOp>& list, long unit, long item, int kind)
{
    auto op = std::make_unique<::CDbUnitOp>(unit, m_model.m_nId, item, kind, &m_c.m_export);
    // An open direction means the feed flag is provisional: Update may still set it from the sign
    // of a coefficient.
    op->m_bOpenDirection = 1;
    return list.InsertSorted(std::move(op));
}

// Gives a balance row's stream an operation in every visited period before any cell is read, so
// the stream shows up even when none of its columns is active. Operations that already exist, for
// example from another balance row of the same stream, are left alone.
void CUnitOps::PreCreate(CDbDefinition& unit, CRow& row)
{
    bool first = true;
    for (const CCollectedPeriodVisit& v : m_visits)
    {
        CDbArray<::CDbUnitOp>& list = v.period.m_unitOpsMaterial;
        if (FindOperation(list, unit.m_nId, m_model.m_nId, row.item, ::CDbUnitOp::KIND_MATERIAL))
            continue;
        ::CDbUnitOp* op = NewOperation(list, unit.m_nId, row.item, ::CDbUnitOp::KIND_MATERIAL);
        op->m_nFeedFlag = 0;
        op->m_nReportOrder = m_nextReportOrder++;
        // The item is recorded once, with the first operation created here. BuildGroupUnitOps
        // later walks these records to find what to sum.
        if (first)
            unit.m_reportItems.emplace_back(row.item, ::CDbUnitOp::KIND_MATERIAL);
        first = false;
    }
}

// Adds one LP column's contribution to the row's operation in period p. cp is the final
// coefficient, P the solved column and W the table column's name. Coefficients 0.5 and -0.2 on
// activities 100 and 50 sum to 40 over two calls.
void CUnitOps::Update(CDbDefinition& unit, CRow& row, std::size_t p, double cp, const CDbPrimal& P, const CString& W)
{
    CDbPeriod& period = m_visits[p].period;
    CDbArray<::CDbUnitOp>& list = OperationList(period, row.kind);
    ::CDbUnitOp* op = FindOperation(list, unit.m_nId, m_model.m_nId, row.item, row.kind);
    // A zero coefficient leaves a crude cut and enters anything else.
    const int zeroFeed = Contains(m_cuts, row.tag) ? 0 : 1;
    const bool loss = row.tag == "LOS";
    if (!op)
    {
        op = NewOperation(list, unit.m_nId, row.item, row.kind);
        // The sign sets the direction: positive is a feed (1), negative a product (0). Utility and
        // capacity rows get no operation in advance, so theirs are created here on the first
        // column found.
        op->m_nFeedFlag = cp > 0 ? 1 : cp < 0 ? 0 : zeroFeed;
        op->m_nReportOrder = m_nextReportOrder++;
        if (loss)
            op->m_bLoss = 1;
        if (row.newItem)
        {
            unit.m_reportItems.emplace_back(row.item, row.kind);
            row.newItem = false;
        }
        row.current[p] = op;
        row.touched = true;
    }
    else if (op->m_bOpenDirection)
    {
        // The first nonzero coefficient met while the direction is open fixes it, and later
        // columns add activity without changing it. A zero sets a provisional flag and leaves the
        // question open.
        if (cp != 0)
        {
            op->m_bOpenDirection = 0;
            op->m_nFeedFlag = cp > 0 ? 1 : 0;
        }
        else
            op->m_nFeedFlag = zeroFeed;
        if (loss)
            op->m_bLoss = 1;
        row.current[p] = op;
        row.touched = true;
    }
    // The marginal value comes from the column named after the row's own stream; other columns of
    // the row do not touch it. The period divisor is taken out of the LP value.
    if (row.kind == ::CDbUnitOp::KIND_MATERIAL && W.Left(3) == row.tag)
        op->m_dMarginalValue = P.m_values[4] / m_visits[p].divisor;
    // Runs for new and existing operations alike. The cast keeps the coefficient in single
    // precision, as in the table.
    op->m_dActivity += static_cast<float>(cp) * P.m_values[0];
}

// Resolves a Z row to a process limit. ZLIMABC names limit ABC directly, while ZSPGABC means limit
// ABC provided that its quality list includes SPG. A row that resolves to nothing creates no
// operation.
void CUnitOps::ProcessLimit(const CDbDefinition& unit, const CString& V)
{
    const CDbDefinition* limit = nullptr;
    // Has to be tested first, otherwise LIM would be looked up as a quality tag.
    if (V.Left(4) == "ZLIM")
        limit = m_model.m_processCapacities.FindTag(V.Mid(4, 3));
    else if (const CDbQuality* quality = m_model.m_qualities.FindTag(V.Mid(1, 3)))
        for (const auto& pc : m_model.m_processCapacities)
        {
            if (pc->m_strTag.CompareNoCase(V.Mid(4, 3)) != 0)
                continue;
            const auto& uq = pc->m_unitQualities;
            if (std::any_of(uq.begin(), uq.end(), [&](const CDbUnitQuality* q) { return q->m_nId == quality->m_nId; }))
            {
                limit = pc;
                break;
            }
        }
    if (!limit)
        return;
    auto op = std::make_unique<::CDbUnitOp>(unit.m_nId, m_model.m_nId, limit->m_nId, ::CDbUnitOp::KIND_PROCESS_LIMIT,
                                            &m_c.m_export);
    op->m_nReportOrder = m_nextReportOrder++;
    // Goes to the model's own list, not to a period's: there is one operation per row and it
    // carries no activity from here.
    m_core.m_unitOps.Add(std::move(op));
}

// Adds the unit's end of the flow links for a finished row. It needs the complete activity, so it
// runs after the last column.
void CUnitOps::Links(const CRow& row)
{
    const bool utility = row.kind == ::CDbUnitOp::KIND_UTILITY;
    for (std::size_t p = 0; p < m_visits.size(); ++p)
    {
        ::CDbUnitOp* op = row.current[p];
        if (!op)
            continue;
        double value = 0;
        if (op->m_bLoss)
        {
            // A loss is linked with its absolute amount, and its direction follows the sign of the
            // summed activity instead of the first coefficient. A sum of zero keeps the flag it
            // had.
            value = std::fabs(op->m_dActivity);
            if (op->m_dActivity < 0)
                op->m_nFeedFlag = 0;
            else if (op->m_dActivity > 0)
                op->m_nFeedFlag = 1;
        }
        else
            value = op->GetReportedActivity();
        CDbPeriod& period = m_visits[p].period;
        // Chosen only after the loss correction above, since a changed flag moves the end from the
        // outflows to the inflows or back.
        CDbArray<::CDbLink>& links = op->m_nFeedFlag == 1 ? (utility ? period.m_utilityInflows : period.m_inflows)
                                                          : (utility ? period.m_utilityOutflows : period.m_outflows);
        ::CDbLink::AddEnd(links, kUnitSubmod, row.item, op->m_nId, value);
        // The streams (utilities) that name this one as their alternate meet the unit too.
        const CDbArray<CDbInt>& index =
            utility ? m_model.m_core.m_alternateUtilityIndex : m_model.m_core.m_alternateStreamIndex;
        const CDbInt* alternates = index.Find(CDbInt(row.item));
        if (!alternates)
            continue;
        // Alternates receive an end with value 0, which makes the connection without adding flow.
        for (long stream : alternates->m_values)
            ::CDbLink::AddEnd(links, kUnitSubmod, stream, op->m_nId, 0);
    }
}

// Turns one submodel table into operations. Each row is classified by its name, then each cell is
// matched with its LP column in every visited period, and its coefficient and activity go either
// to Update or to the report rows.
void CUnitOps::BuildUnit(CDbDefinition& unit, const CTableFilTable& table)
{
    m_nextReportOrder = 1;
    m_reportRows.StartUnit(unit, table);
    // One flag per visited period, set when some column used by the unit has a nonzero solution
    // value.
    std::vector<bool> active(m_visits.size(), false);
    const auto& crude = m_q.m_state.m_crude.m_units;
    // Crude units are listed by the last three characters of the unit tag. For other units the
    // marker is cleared, so a factor from the previous unit cannot leak in.
    if (std::find(crude.begin(), crude.end(), unit.m_strTag.Right(3)) != crude.end())
    {
        unit.m_bCrudeUnit = 1;
        FindVacuumMarker(unit, table);
    }
    else
        m_vacuumRow = m_vacuumColumn = -1;
    // A crude report unit's columns carry whole LP column names.
    const bool reportUnit = unit.m_strTag.Left(6) == "REPORT";

    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        const CString& V = table.m_arrRowNames[r];
        CRow row;
        row.current.assign(m_visits.size(), nullptr);
        row.tag = V.GetLength() >= 7 ? V.Mid(4, 3) : CString();
        const CString prefix = V.Left(4);
        const char reportKind = CSubmodelReportRows::Kind(V);
        // Text rows hold no coefficients to sum and are finished here.
        if (reportKind == 'R')
        {
            m_reportRows.TextRow(r);
            continue;
        }
        if (reportKind != 0)
            m_reportRows.BeginRow(r);
        else if (prefix == "VBAL" || prefix == "WBAL")
        {
            const CDbStream* stream = m_model.m_streams.FindTag(row.tag);
            if (!stream)
                continue;
            row.kind = ::CDbUnitOp::KIND_MATERIAL;
            row.item = stream->m_nId;
            // Comes before the cells are read, so that Update finds an operation with an open
            // direction waiting.
            PreCreate(unit, row);
        }
        else if (prefix == "UBAL" || prefix == "CCAP")
        {
            const bool utility = prefix == "UBAL";
            const CDbDefinition* d = (utility ? m_utilityTags : m_capacityTags).FindTag(V.Mid(4, 3));
            if (!d)
                continue;
            // Set again because the general rule above leaves the tag empty for names shorter than
            // seven characters.
            row.tag = V.Mid(4, 3);
            row.kind = utility ? ::CDbUnitOp::KIND_UTILITY : ::CDbUnitOp::KIND_CAPACITY;
            row.item = d->m_nId;
        }
        else if (!V.IsEmpty() && V[0] == 'Z')
        {
            ProcessLimit(unit, V);
            continue;
        }
        else
            continue;

        for (int m = 0; m < table.GetColumnCount(); ++m)
        {
            const CString& W = table.m_arrColumnNames[m];
            if (W.GetLength() > 3 && !reportUnit)
                continue;
            float cell = table.CellAt(r, m);
            if (cell == CTableFilTable::kMissing)
                continue;
            // A numerator row counts a coefficient below SMALL as 0.
            if (std::fabs(cell) < m_small)
            {
                if (reportKind != 'N')
                    continue;
                cell = 0;
            }
            row.newItem = true;
            // Unit SABC with column DEF gives LP column SABCDEF, while a crude report table
            // already supplies the whole name.
            const CString base = reportUnit ? W.Left(7) : unit.m_strTag + W.Left(3);
            // A column feeding the shared vacuum tower (1 in the NVAC row).
            const bool vacuumFeed = row.kind == ::CDbUnitOp::KIND_MATERIAL && m_vacuumRow >= 0 &&
                                    table.HasCellAt(m_vacuumRow, m) &&
                                    static_cast<int>(table.CellAt(m_vacuumRow, m)) == 1;
            for (std::size_t p = 0; p < m_visits.size(); ++p)
            {
                // Starts again from the table cell in each period. The adjustments below modify
                // cp, so carrying it over would compound one period's factor into the next.
                double cp = cell;
                CString L = base;
                // When a factor applies, the flow is taken from the marker column. Both the
                // activity lookup and the recursion lookup below then use that name, so this must
                // come before them.
                if (vacuumFeed &&
                    ApplyVacuumFeedFactor(row.tag, table.m_arrRowNames[m_vacuumRow].Mid(4, 3), static_cast<int>(p), cp))
                    L = unit.m_strTag + table.m_arrColumnNames[m_vacuumColumn].Left(3);
                // A period whose solution lacks the column contributes nothing.
                const CDbPrimal* P = CCollectorContext::FindColumn(m_visits[p].primal, L);
                if (!P)
                    continue;
                if (std::fabs(P->m_values[0]) > 1e-5)
                    active[p] = true;
                ApplyRecursedCoefficient(V, L, static_cast<int>(p), reportKind != 0, cp);
                if (reportKind != 0)
                    m_reportRows.Add(p, W, cp, P->m_values[0]);
                else
                    Update(unit, row, p, cp, *P, W);
            }
        }
        if (reportKind != 0)
            m_reportRows.EndRow();
        else if (row.touched && (row.kind == ::CDbUnitOp::KIND_MATERIAL || row.kind == ::CDbUnitOp::KIND_UTILITY))
            Links(row);
    }
    // Raises the report flag to 2 when at least one period was active. A flag of 0, set from the
    // REPORT column, stays 0.
    if (unit.m_nReportFlag > 0 && std::find(active.begin(), active.end(), true) != active.end())
        unit.m_nReportFlag = 2;
}

} // namespace

// Works in two passes: units from the submodel list first, then the crude report units. One
// CUnitOps serves both, so the period order and recursion lookups are prepared once.
void BuildUnitOps(CCollectorContext& c)
{
    c.PostStatusText("Building unit operations ...");
    if (!c.m_pPrimal || !c.m_results.m_bSubmodelUnits)
        return;
    CUnitOps ops(c);
    ops.LoadRecursionEntries();
    CTableFilTable submods;
    if (!c.ReadTable("SUBMODS", submods, true))
        return;
    CCollectedModel& m = *c.m_pModel;

    int report = -1, marginal = -1;
    // The position in this list, not the table column, becomes the report order of the unit's
    // qualities.
    std::vector<std::pair<const CDbQuality*, int>> qualityColumns;
    for (int col = 0; col < submods.GetColumnCount(); ++col)
    {
        const CString& name = submods.m_arrColumnNames[col];
        if (name == "REPORT")
            report = col;
        else if (name == "PI")
            marginal = col;
        else if (name != "COMBINE")
            if (const CDbQuality* q = m.m_qualities.FindTag(name))
                qualityColumns.emplace_back(q, col);
    }

    const CDbTagIndex<CDbDefinition> units(m.m_units);
    for (int i = 0; i < submods.GetRowCount(); ++i)
    {
        const CString& n = submods.m_arrRowNames[i];
        if (n == "Szzz")
            continue;
        CDbDefinition* unit = units.FindTag(n);
        // Crude report rows (REPORT...) make report units of their own; not built here.
        if (!unit)
            continue;
        // An explicit 0 is needed to switch reporting off; a blank cell leaves the flag unchanged.
        if (report >= 0 && submods.HasCellAt(i, report) && submods.CellAt(i, report) == 0)
            unit->m_nReportFlag = 0;
        // The presence of a cell is enough here, even if it holds 0.
        if (marginal >= 0 && submods.HasCellAt(i, marginal))
            unit->m_bMarginal = 1;
        for (std::size_t q = 0; q < qualityColumns.size(); ++q)
        {
            const int col = qualityColumns[q].second;
            if (!submods.HasCellAt(i, col))
                continue;
            auto uq = std::make_unique<CDbUnitQuality>(qualityColumns[q].first->m_nId, &c.m_export);
            uq->m_strTag = qualityColumns[q].first->m_strTag;
            uq->m_strText = qualityColumns[q].first->m_strReportTag;
            // Follows the quality columns, so blanks leave gaps: a unit with cells in the first
            // and third quality columns gets 1 and 3.
            uq->m_nReportOrder = static_cast<int>(q) + 1;
            const float cell = submods.CellAt(i, col);
            // A nonzero cell is a multiplier and clears the quality flag. With 0 both members keep
            // the values they were constructed with.
            if (cell != 0)
            {
                uq->m_bQualityFlag = 0;
                uq->m_dMultiplierValue = cell;
            }
            unit->m_unitQualities.Add(std::move(uq));
        }
        CTableFilTable table;
        if (c.ReadTable(n, table, true))
            ops.BuildUnit(*unit, table);
    }

    // The crude report rows come after the list's own rows: a unit each,
    // ordered before every other unit, over a table of its crude units' columns.
    const CCrudeUnitData& crude = QualitySteps(c).m_state.m_crude;
    // Counts both kinds of rows so that the orders below come out negative.
    const int total = submods.GetRowCount() + static_cast<int>(crude.m_reportNames.size());
    for (std::size_t k = 0; k < crude.m_reportNames.size(); ++k)
    {
        const CString& n = crude.m_reportNames[k];
        // Searches the list itself because the tag index above was built before these units were
        // added.
        CDbDefinition* unit = m.m_units.FindTag(n);
        if (!unit)
        {
            auto made = std::make_unique<CDbDefinition>(static_cast<long>(m.m_units.GetSize()) + 1, &c.m_export);
            made->m_strTag = made->m_strReportTag = n;
            made->m_strDescription = crude.m_reportTexts[k];
            made->m_bSpecialUnit = 1;
            // With 40 list rows and two report names the total is 42, so the orders are 40 + 0 -
            // 42 = -2 and 40 + 1 - 42 = -1, ahead of positive orders.
            made->m_nReportOrder = submods.GetRowCount() + static_cast<int>(k) - total;
            unit = m.m_units.Add(std::move(made));
        }
        CTableFilTable table;
        table.m_strName = n;
        BuildCrudeReportTable(c, static_cast<int>(k), table);
        ops.BuildUnit(*unit, table);
        // Merging comes last, when all activities of the unit are summed.
        ops.MergeCrudeReportCuts(*unit, table);
    }
}

// Sums the operations of units sharing a COMBINE number into one group unit. BuildUnitOps must
// have run before, because the report items, report flags and period operations are read from its
// results.
void BuildGroupUnitOps(CCollectorContext& c)
{
    c.PostStatusText("Building group unit operations ...");
    if (!c.m_results.m_bSubmodelUnits)
        return;
    CTableFilTable submods;
    if (!c.ReadTable("SUBMODS", submods, false))
        return;
    const int combine = submods.FindColumn("COMBINE");
    if (combine < 0)
        return;
    CCollectedModel& m = *c.m_pModel;
    QualitySteps(c);
    ::CDbModel& core = *c.m_results.m_coreModels.at(m.m_nId);
    // The crude report units are not rows of the cached list.
    const CDbTagIndex<CDbDefinition> units(m.m_units);
    for (int i = 0; i < submods.GetRowCount(); ++i)
    {
        if (!submods.HasCellAt(i, combine))
            continue;
        // The cell is truncated to a whole number, which is the group's id and is also stored as
        // its operations' unit id.
        const long g = static_cast<long>(submods.CellAt(i, combine));
        const CDbDefinition* unit = units.FindTag(submods.m_arrRowNames[i]);
        // Units switched off for reporting do not join a group, and their activity is left out of
        // its sums.
        if (!unit || unit->m_nReportFlag == 0)
            continue;
        ::CDbGroupUnit* group = nullptr;
        for (::CDbGroupUnit* gu : core.m_groupUnits)
            if (gu && gu->m_nId == g)
                group = gu;
        if (!group)
        {
            auto made = std::make_unique<::CDbGroupUnit>(g, &c.m_export);
            // The first reported member in list order lends its tag and description to the group;
            // later members do not change them.
            made->m_strTag = made->m_strTagCopy = made->m_strDomainTag = submods.m_arrRowNames[i];
            made->m_strReportTag = "Group " + unit->m_strReportTag;
            made->m_strDescription = unit->m_strDescription;
            made->m_nGroupNumber = g;
            group = core.m_groupUnits.Add(std::move(made));
        }
        // The member (a copy of its id and tag: the unit list owns the unit).
        auto member = std::make_unique<::CDbDefinition>(unit->m_nId, &c.m_export);
        member->m_strTag = unit->m_strTag;
        member->m_strReportTag = unit->m_strReportTag;
        group->m_units.Add(std::move(member));
        for (const auto& [item, kind] : unit->m_reportItems)
            for (CDbPeriod* period : c.RealPeriods())
            {
                const ::CDbUnitOp* op = FindOperation(OperationList(*period, kind), unit->m_nId, m.m_nId, item, kind);
                if (!op)
                    continue;
                ::CDbUnitOp* gop = FindOperation(period->m_groupUnitOps, g, m.m_nId, item, kind);
                if (gop)
                {
                    // Later members add to the first one's operation. The feed flag stays that of
                    // the first member, and a member running the other way is noted in the
                    // mixed-direction flag.
                    gop->m_dActivity += op->m_dActivity;
                    if (gop->m_nFeedFlag != op->m_nFeedFlag)
                        gop->m_bMixedDirection = 1;
                    continue;
                }
                auto made = std::make_unique<::CDbUnitOp>(g, m.m_nId, item, kind, &c.m_export);
                made->m_bOpenDirection = 1;
                made->m_nFeedFlag = op->m_nFeedFlag;
                made->m_bLoss = op->m_bLoss;
                made->m_dActivity = op->m_dActivity;
                // Keeps items in member order: order 7 from the first member stays 7, from the
                // second it becomes 107. An item that several members share keeps the number from
                // the member that introduced it.
                made->m_nReportOrder = group->m_nMemberCount * 100 + op->m_nReportOrder;
                if (kind == ::CDbUnitOp::KIND_MATERIAL)
                    made->m_dMarginalValue = op->m_dMarginalValue;
                period->m_groupUnitOps.InsertSorted(std::move(made));
            }
        // Raised after the member's operations, since the report order above uses the count of
        // earlier members.
        ++group->m_nMemberCount;
    }
}

} // namespace collector
