// Crude units of one model: CRDDISTL (the crude units, the report rows that
// combine them, the vacuum tower of each unit), CRDCUTS (cuts and their type
// codes) and CRDPOOLS (the pool of each cut in each crude unit), and the
// submodel table of a crude report unit made from the member units' tables.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"

#include <algorithm>
#include <map>

namespace collector
{

namespace
{

// Builds the crude unit data of a model and, from it, the combined table of one crude report.
// BuildCrudeUnits has to run first: it fills the shared state with units, report flags, cuts, and
// a type and a pool per cut and unit, which the later steps find by position.
// BuildCrudeReportTable then reads the submodel table of each unit in the report, picks columns by
// cut type and pool, and merges their rows into one table. The helpers in between decide which
// columns and rows belong and which units share a vacuum tower.
int IndexOf(const std::vector<CString>& list, const CString& s)
{
    auto it = std::find(list.begin(), list.end(), s);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Pool 0 means that the cut has no pool in the unit. Negative values also become 0 and fractions
// are cut off, so 2.7 gives pool 2.
int PoolOf(double value)
{
    return value > 0 ? static_cast<int>(value) : 0;
}

// The pools of the crude units from the unit columns of CRDCUTS: from the
// table cache for a nonlinear matrix generation, else from the workbooks.
bool ReadPoolsFromCrudeCuts(CCollectorContext& c, CCrudeUnitData& crude)
{
    if (c.MainSettings().m_UseVenkMGOn.GetValue() != 0)
    {
        CTableFilTable cuts;
        if (!c.ReadTable("CRDCUTS", cuts, false))
            return false;
        for (int r = 0; r < cuts.GetRowCount(); ++r)
        {
            // Rows that are not known cuts get -1, and the loop condition then skips all their
            // columns.
            const int k = IndexOf(crude.m_cuts, cuts.m_arrRowNames[r]);
            for (int col = 0; col < cuts.GetColumnCount() && k >= 0; ++col)
            {
                const int u = IndexOf(crude.m_units, cuts.m_arrColumnNames[col]);
                // An empty cell is left alone, so the cut keeps the pool 1 that BuildCrudeUnits
                // has put into the matrix beforehand.
                if (u >= 0 && cuts.HasCellAt(r, col))
                    crude.m_poolMatrix[k][u] = PoolOf(cuts.CellAt(r, col));
            }
        }
        return true;
    }
    ReleaseWksFileCache(TRUE);
    CTableSourceListOf<CQuorModelFile> sources(c.m_modelFile);
    CQuorIoTable t("CRDCUTS", &sources, nullptr);
    if (t.GetReadStatus() != 0)
        return false;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        CString name;
        t.GetRowName(name, r);
        const int k = IndexOf(crude.m_cuts, name);
        for (int col = 0; col < t.GetColumnCount() && k >= 0; ++col)
        {
            const int u = IndexOf(crude.m_units, t.GetColumnNameText(col));
            // The workbook table may carry a text column among the others; it is excluded because
            // its cells are no pool numbers.
            if (u >= 0 && col != t.GetTextColumn() && !t.IsNull(r, col))
                crude.m_poolMatrix[k][u] = PoolOf(t.GetDouble(r, col));
        }
    }
    return true;
}

// The first vacuum-feed cut (type 2) of a crude unit, -1 when none.
int FirstVacuumCut(const CCrudeUnitData& crude, std::size_t u)
{
    for (std::size_t k = 0; k < crude.m_cuts.size(); ++k)
        if (crude.m_typeMatrix[k][u] == 2)
            return static_cast<int>(k);
    return -1;
}

// Two crude units share a vacuum tower when their tower numbers are equal,
// neither unit's first vacuum-feed cut is the first cut, and from the
// earlier of the two on some cut has the same non-zero type in both.
void FindSharedVacuum(CCrudeUnitData& crude)
{
    const std::size_t units = crude.m_units.size();
    crude.m_sharedVacuumFlags.assign(units, 0);
    auto present = [&](std::size_t u) { return crude.m_vacuumTowers[u] != CTableFilTable::kMissing; };
    // Written as t + 1 < units because units is unsigned: units - 1 would wrap to a huge number
    // when there are no units.
    for (std::size_t t = 0; t + 1 < units; ++t)
    {
        // Zero or less covers both exclusions at once: -1 for no vacuum-feed cut and 0 for one in
        // first position.
        const int jt = FirstVacuumCut(crude, t);
        if (!present(t) || jt <= 0)
            continue;
        for (std::size_t u = t + 1; u < units; ++u)
        {
            const int ju = FirstVacuumCut(crude, u);
            if (!present(u) || ju <= 0 ||
                static_cast<int>(crude.m_vacuumTowers[u]) != static_cast<int>(crude.m_vacuumTowers[t]))
                continue;
            // With first vacuum-feed cuts at 4 and 6 the comparison starts at cut 4. One match is
            // enough, and both units are flagged, so a unit can be flagged through several
            // partners.
            for (std::size_t k = static_cast<std::size_t>(std::min(jt, ju)); k < crude.m_cuts.size(); ++k)
            {
                const int a = crude.m_typeMatrix[k][t];
                if (a != 0 && a == crude.m_typeMatrix[k][u])
                {
                    crude.m_sharedVacuumFlags[t] = crude.m_sharedVacuumFlags[u] = 1;
                    break;
                }
            }
        }
    }
}

// The delimiter characters of pool p (1 to 36) in the names of a crude
// unit's pooled cut columns.
bool IsPoolDelimiter(int pool, unsigned char ch)
{
    static const unsigned char pairs[14][2] = {{43, 45}, {62, 60}, {93, 91}, {41, 40},  {125, 123}, {34, 36}, {33, 37},
                                               {64, 94}, {35, 38}, {47, 96}, {58, 124}, {59, 42},   {61, 44}, {63, 46}};
    // Pools count from 1 and the table from 0, hence the -1. Either character of the pair stands
    // for the pool.
    if (pool >= 1 && pool <= 14)
        return ch == pairs[pool - 1][0] || ch == pairs[pool - 1][1];
    // The higher pools have computed characters: pool 15 matches 161 or 191, pool 36 matches 182
    // or 212.
    if (pool >= 15 && pool <= 36)
        return ch == 146 + pool || ch == 176 + pool;
    return false;
}

// Whether column j of crude unit u's table belongs to a report of flag f
// (before the table's marked part).
bool TakesColumn(const CCrudeUnitData& crude, std::size_t u, int f, const CTableFilTable& table, int j)
{
    // Row and column are taken at the same index j, so the caller must keep j below both the row
    // count and the column count.
    const CString& V = table.m_arrColumnNames[j];
    const CString& W = table.m_arrRowNames[j];
    // Flag 1 takes the product columns, 2 the vacuum columns and 3 both.
    const bool products = f == 1 || f == 3;
    const bool vacuum = f == 2 || f == 3;
    // A balance column is recognised by its own row: column ABC with row VBALABC or WBALABC and a
    // 1 where they meet. It goes with the products, whatever the cuts say.
    if ((W.Left(4) == "VBAL" || W.Left(4) == "WBAL") && W.Mid(4, 3) == V && table.CellAt(j, j) == 1)
        return products;
    // The third character is read as the pool delimiter below, so shorter names cannot belong to a
    // pooled cut.
    if (V.GetLength() < 3)
        return false;
    for (std::size_t k = 0; k < crude.m_cuts.size(); ++k)
    {
        const int pool = crude.m_poolMatrix[k][u];
        // The cut is matched by its first two characters and the pool by the third. The cast
        // matters where char is signed: codes above 127 would otherwise be negative and never
        // equal the computed delimiters.
        if (crude.m_cuts[k].Left(2) != V.Left(2) || pool == 0 ||
            !IsPoolDelimiter(pool, static_cast<unsigned char>(V[2])))
            continue;
        // The first cut that matches name and pool settles the answer. A cut without a type (-1)
        // falls to the default and is not taken.
        switch (crude.m_typeMatrix[k][u])
        {
        case 0:
        case 1:
        case 2:
        case 4: return products;
        case 3:
        case 34: return vacuum;
        default: return false;
        }
    }
    return false;
}

// Names starting with V, W, U or C are kept. Names starting with P are kept too, except those with
// FVT after the P and those with NUM or DEN at the fifth to seventh characters, such as PABCNUM.
bool IsReportRowOfTable(const CString& name)
{
    if (name.IsEmpty())
        return false;
    const char first = name[0];
    if (first == 'P')
        return name.Mid(1, 3) != "FVT" && name.Mid(4, 3) != "NUM" && name.Mid(4, 3) != "DEN";
    return first == 'V' || first == 'W' || first == 'U' || first == 'C';
}

} // namespace

void BuildCrudeUnits(CCollectorContext& c)
{
    CCrudeUnitData& crude = QualitySteps(c).m_state.m_crude;
    // Cleared before the first read, so that an early return leaves empty data and not that of an
    // earlier call.
    crude = CCrudeUnitData();
    CTableFilTable distl;
    if (!c.ReadTable("CRDDISTL", distl, false))
        return;
    for (int col = 0; col < distl.GetColumnCount(); ++col)
        crude.m_units.push_back(distl.m_arrColumnNames[col]);
    const std::size_t units = crude.m_units.size();
    crude.m_vacuumTowers.assign(units, CTableFilTable::kMissing);
    for (int r = 0; r < distl.GetRowCount(); ++r)
    {
        const CString& name = distl.m_arrRowNames[r];
        if (name.Left(6) == "REPORT")
        {
            ++crude.m_nReportRows;
            CString text = RowText(distl, r);
            if (text.IsEmpty())
                text = "Crude Unit " + name;
            crude.m_reportNames.push_back(name);
            crude.m_reportTexts.push_back(text);
            // One flag per unit in column order, 0 for an empty cell. Names, texts and flags are
            // added together, so the same index finds all three for a report.
            std::vector<int> flags;
            for (int col = 0; col < distl.GetColumnCount(); ++col)
                flags.push_back(distl.HasCellAt(r, col) ? static_cast<int>(distl.CellAt(r, col)) : 0);
            crude.m_reportFlags.push_back(flags);
        }
        else if (name == "VACTWR")
            for (int col = 0; col < distl.GetColumnCount(); ++col)
                if (distl.HasCellAt(r, col))
                {
                    // The flag is set only when the VACTWR row has at least one value; a row of
                    // empty cells counts as no row.
                    crude.m_bSharedVacuum = 1;
                    crude.m_nVacuumRow = r;
                }
    }
    // Done after the loop, once the row is known. Without it all towers keep the missing mark,
    // which FindSharedVacuum tests for.
    if (crude.m_bSharedVacuum)
        for (std::size_t u = 0; u < units; ++u)
            crude.m_vacuumTowers[u] = distl.CellAt(crude.m_nVacuumRow, static_cast<int>(u));
    // With neither reports nor vacuum towers nothing below would be used, so cuts and pools stay
    // empty.
    if (crude.m_nReportRows == 0 && !crude.m_bSharedVacuum)
        return;

    CTableFilTable cuts;
    if (c.ReadTable("CRDCUTS", cuts, true))
    {
        for (int r = 0; r < cuts.GetRowCount(); ++r)
            crude.m_cuts.push_back(cuts.m_arrRowNames[r]);
        const std::size_t count = crude.m_cuts.size();
        // Types are set in layers: -1 for untyped, then the common TYPE column for all units, then
        // a positive value in the unit's own column. For a unit A1 that is TYPEA1; an empty or
        // zero cell there leaves the common type in force.
        crude.m_typeMatrix.assign(count, std::vector<int>(units, -1));
        const int type = cuts.FindColumn("TYPE");
        for (std::size_t k = 0; k < count; ++k)
        {
            const float t = cuts.CellAt(static_cast<int>(k), type);
            const int value = t == CTableFilTable::kMissing ? -1 : static_cast<int>(t);
            crude.m_cutTypes.push_back(value);
            std::fill(crude.m_typeMatrix[k].begin(), crude.m_typeMatrix[k].end(), value);
        }
        for (std::size_t u = 0; u < units; ++u)
        {
            const int column = cuts.FindColumn("TYPE" + crude.m_units[u]);
            for (std::size_t k = 0; k < count && column >= 0; ++k)
            {
                const float t = cuts.CellAt(static_cast<int>(k), column);
                if (t != CTableFilTable::kMissing && t > 0)
                    crude.m_typeMatrix[k][u] = static_cast<int>(t);
            }
            // A heavy cut (4) right after a vacuum cut (3) is its vacuum
            // part (34); the cut after a 34 stays 4.
            for (std::size_t k = 1; k < count; ++k)
                if (crude.m_typeMatrix[k][u] == 4 && crude.m_typeMatrix[k - 1][u] == 3)
                    crude.m_typeMatrix[k][u] = 34;
        }
        // Pool 1 is the default for a cut in a unit; the pool tables read below replace it where
        // they have something to say.
        crude.m_poolMatrix.assign(count, std::vector<int>(units, 1));
    }

    // Has to run after the pools are filled, since it takes the pool away from untyped cuts even
    // if a table gave them one.
    auto resetUntyped = [&]
    {
        for (std::size_t k = 0; k < crude.m_cuts.size(); ++k)
            for (std::size_t u = 0; u < units; ++u)
                if (crude.m_typeMatrix[k][u] == -1)
                    crude.m_poolMatrix[k][u] = 0;
    };
    CTableFilTable pools;
    // CRDPOOLS goes before the unit columns of CRDCUTS. If it can be read but has no columns, the
    // pools come from CRDCUTS and untyped cuts are still reset; if it cannot be read, that reset
    // does not happen.
    if (c.ReadTable("CRDPOOLS", pools, true))
    {
        if (pools.GetColumnCount() > 0)
            for (int r = 0; r < pools.GetRowCount(); ++r)
            {
                const int k = IndexOf(crude.m_cuts, pools.m_arrRowNames[r]);
                for (int col = 0; col < pools.GetColumnCount() && k >= 0; ++col)
                {
                    const int u = IndexOf(crude.m_units, pools.m_arrColumnNames[col]);
                    // Here an empty cell means no pool, whereas in the CRDCUTS columns it leaves
                    // the default of 1.
                    if (u >= 0)
                        crude.m_poolMatrix[k][u] = pools.HasCellAt(r, col) ? PoolOf(pools.CellAt(r, col)) : 0;
                }
            }
        else
            ReadPoolsFromCrudeCuts(c, crude);
        resetUntyped();
    }
    else
        ReadPoolsFromCrudeCuts(c, crude);

    // Runs last because it compares the final cut types, including the vacuum parts marked 34.
    if (crude.m_bSharedVacuum)
        FindSharedVacuum(crude);
}

// nReport counts from 0 in the order of the REPORT rows; an index outside that range throws from
// at(). When no unit contributes a column, the result has no rows or columns.
void BuildCrudeReportTable(CCollectorContext& c, int nReport, CTableFilTable& out)
{
    const CCrudeUnitData& crude = QualitySteps(c).m_state.m_crude;
    out.Reset(out.m_strName);
    out.m_arrRowTexts.RemoveAll();
    // Built column by column, then laid out row by row.
    std::vector<CString> rows, texts;
    std::map<CString, std::size_t> rowIndex;
    std::vector<std::vector<std::pair<std::size_t, float>>> columns; // per column: (row, value)
    const std::vector<int>& flags = crude.m_reportFlags.at(static_cast<std::size_t>(nReport));
    for (std::size_t u = 0; u < crude.m_units.size(); ++u)
    {
        const int f = flags.at(u);
        if (f == 0)
            continue;
        CTableFilTable table;
        const CString name = "S" + crude.m_units[u];
        if (!c.ReadTable(name, table, true) || table.GetRowCount() == 0 || table.GetColumnCount() == 0)
            continue;
        // A unit asked for its vacuum part only, but without a vacuum-feed cut, adds nothing.
        if (f == 2 && FirstVacuumCut(crude, u) < 0)
            continue;
        bool marked = false;
        // TakesColumn reads the row name and the diagonal cell at the column's index, so the walk
        // ends at the smaller of the two counts.
        const int last = std::min(table.GetColumnCount(), table.GetRowCount());
        for (int j = 0; j < last; ++j)
        {
            const CString& V = table.m_arrColumnNames[j];
            // A column with ! as its second character starts the marked part. The mark stays on
            // for the rest of the table, and from there the report flag alone decides: 2 and 3
            // take the columns, others do not.
            if (V.GetLength() > 1 && V[1] == '!')
                marked = true;
            const bool take = marked ? (f == 2 || f == 3) : TakesColumn(crude, u, f, table, j);
            if (!take)
                continue;
            // The unit's table name goes in front to keep equal columns of different units apart:
            // column ABCX of unit A1 becomes SA1ABC.
            out.m_arrColumnNames.Add(name + V.Left(3));
            auto& cells = columns.emplace_back();
            for (int i = 0; i < table.GetRowCount(); ++i)
            {
                const CString& row = table.m_arrRowNames[i];
                if (!IsReportRowOfTable(row))
                    continue;
                // Rows of different units are merged by name. A new name gets the next free
                // position and its text from this table; a known one keeps both, so rows stand in
                // the order of first appearance.
                auto [it, added] = rowIndex.emplace(row, rows.size());
                if (added)
                {
                    rows.push_back(row);
                    texts.push_back(RowText(table, i));
                }
                cells.emplace_back(it->second, table.CellAt(i, j));
            }
        }
    }
    const std::size_t width = columns.size();
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        out.m_arrRowNames.Add(rows[r]);
        out.m_arrRowTexts.Add(texts[r]);
    }
    // The values lie row after row: with 3 columns, row 2 and column 1 (from 0) sit at 2 * 3 + 1 =
    // 7. All cells start as missing because a unit's table need not contain every merged row.
    out.m_arrValues.SetSize(static_cast<int>(rows.size() * width));
    for (int i = 0; i < out.m_arrValues.GetSize(); ++i)
        out.m_arrValues[i] = CTableFilTable::kMissing;
    for (std::size_t col = 0; col < width; ++col)
        for (const auto& [row, value] : columns[col])
            out.m_arrValues[static_cast<int>(row * width + col)] = value;
}

} // namespace collector
