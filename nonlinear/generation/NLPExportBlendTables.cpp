// The blend tables the converter looks values up in: the blends with
// quality limits of a periodic model (BLENDS with PINV), the crude units' assay
// tables named in CRDDISTL (ZASS + unit), and the scale factors of SCALE and
// XSCALE.
#include "nonlinear/generation/NLPExport.h"

#include "formats/ModelType.h"

namespace
{

bool StartsWith(const std::string& name, const char* prefix)
{
    // Starting at position 0, rfind can match only at the very beginning, so the rest of the name
    // is not scanned.
    return name.rfind(prefix, 0) == 0;
}

} // namespace

// Rebuilds m_SpecBlends from the BLENDS rows that have a SPEC cell and also a row in PINV. The map
// is cleared before anything can fail, so each FALSE return leaves it empty instead of holding
// blends of an earlier read.
BOOL CNLPExport::ReadSpecBlends(CNLPFile& file)
{
    m_SpecBlends.clear();
    if (!IsPeriodicModelType(m_nModelType))
        return FALSE;
    CTableFilTable blends, pinv;
    if (!ReadTable("BLENDS", blends, TRUE) || !ReadTable("PINV", pinv, TRUE))
        return FALSE;
    const int spec = blends.FindColumn("SPEC");
    if (spec < 0)
        return FALSE;
    CStringArray periods;
    for (const std::string& name : m_periodNames)
        periods.Add(CString(name.c_str()));
    // One column serves every period: the plain column, else the first
    // period column found.
    auto baseColumn = [&](const char* prefix)
    {
        CPeriodIndexMap map;
        if (!pinv.FindPeriodColumns(periods, prefix, map))
            return -1;
        const auto base = map.find(CString());
        return base != map.end() ? base->second : -1;
    };
    // Either index may be -1 when the column is absent, so the loop below tests it before touching
    // a cell.
    const int target = baseColumn("TARG"), minimum = baseColumn("MIN");
    const int volume = m_volumeBasis ? -1 : pinv.FindColumn("VOL");
    if (m_periodNames.empty())
        return FALSE;
    // front() needs a non-empty list, which the return just above ensures.
    const std::string first = m_periodNames.front();
    for (int r = 0; r < blends.GetRowCount(); ++r)
    {
        if (!blends.HasCellAt(r, spec))
            continue;
        const CString& product = blends.m_arrRowNames[r];
        const int p = pinv.FindRow(product);
        if (p < 0)
            continue;
        SpecBlend blend;
        // The binary search relies on m_Rows being sorted by name. Only the first period's row is
        // looked for, and the answer stands for the blend in all periods.
        blend.volume = file.m_Rows.BinarySearch(CMpsRow(CString(("VBAL" + product.str() + first).c_str()))) != nullptr;
        blend.volumeInventory = m_volumeBasis || (volume >= 0 && pinv.HasCellAt(p, volume));
        for (const std::string& period : m_periodNames)
        {
            if (period.empty())
                continue;
            // TARG goes before MIN, and 0 remains when neither has a cell: TARG 5 with MIN 2 gives
            // 5, a blank TARG gives 2. The columns do not depend on the period, so each period
            // gets the same value.
            double value = 0;
            if (target >= 0 && pinv.HasCellAt(p, target))
                value = pinv.CellAt(p, target);
            else if (minimum >= 0 && pinv.HasCellAt(p, minimum))
                value = pinv.CellAt(p, minimum);
            blend.periods.emplace_back(period, value);
        }
        m_SpecBlends.emplace(product.str(), std::move(blend));
    }
    return m_SpecBlends.empty() ? FALSE : TRUE;
}

// The pointer leads into m_SpecBlends, so it must not be kept across another ReadSpecBlends, which
// clears the map.
const CNLPExport::SpecBlend* CNLPExport::FindSpecBlend(const std::string& name) const
{
    const auto it = m_SpecBlends.find(name);
    return it != m_SpecBlends.end() ? &it->second : nullptr;
}

// Fills a map from unit to pool to quality. TRUE means that CRDDISTL names at least one unit, even
// if none of their assay tables could be read.
BOOL CNLPExport::ReadCrdDistlTables()
{
    m_CrdDistl.clear();
    CTableFilTable crddistl;
    if (!ReadTable("CRDDISTL", crddistl, TRUE) || crddistl.GetColumnCount() == 0)
        return FALSE;
    for (int u = 0; u < crddistl.GetColumnCount(); ++u)
    {
        const std::string unit = crddistl.m_arrColumnNames[u].str();
        CTableFilTable zass;
        if (!ReadTable(("ZASS" + unit).c_str(), zass, TRUE) || zass.GetRowCount() == 0 || zass.GetColumnCount() == 0)
            continue;
        // This creates the unit's entry even if no pool gets a quality, and FindCrdDistlValue then
        // answers TRUE with 0 for it instead of FALSE.
        auto& pools = m_CrdDistl[unit];
        for (int c = 0; c < zass.GetColumnCount(); ++c)
        {
            std::map<std::string, float> qualities;
            for (int r = 0; r < zass.GetRowCount(); ++r)
            {
                const std::string row = zass.m_arrRowNames[r].str();
                if (!StartsWith(row, "ISPG") || !zass.HasCellAt(r, c))
                    continue;
                const std::string suffix = row.substr(4);
                qualities.emplace(suffix, zass.CellAt(r, c));
                // The balance row: any first character, then "BAL" + suffix.
                for (int b = 0; b < zass.GetRowCount(); ++b)
                {
                    const std::string balance = zass.m_arrRowNames[b].str();
                    // The whole rest of the name must match: for suffix AB1, VBALAB1 fits but
                    // VBALAB12 does not. A row with a blank cell in this column is passed over and
                    // the search goes on.
                    if (balance.size() > 1 && balance.compare(1, std::string::npos, "BAL" + suffix) == 0 &&
                        zass.HasCellAt(b, c))
                    {
                        // Balance values share the pool's map with the qualities, and the BAL
                        // prefix keeps the two keys apart.
                        qualities.emplace("BAL" + suffix, zass.CellAt(b, c));
                        break;
                    }
                }
            }
            if (!qualities.empty())
                pools[zass.m_arrColumnNames[c].str()] = std::move(qualities);
        }
    }
    return TRUE;
}

// The result has two kinds of miss: FALSE, with value 1e30, when the unit has no assay data, and
// TRUE, with value 0, when the unit is known but the pool or quality is not found.
BOOL CNLPExport::FindCrdDistlValue(const std::string& quality, const std::string& pool, const std::string& unit,
                                   float& value, const CTableFilTable& crdcuts) const
{
    value = 1e30f;
    if (!m_bHasCrdDistl)
        return FALSE;
    const auto u = m_CrdDistl.find(unit);
    if (u == m_CrdDistl.end())
        return FALSE;
    value = 0;
    const auto p = u->second.find(pool);
    if (p == u->second.end())
        return TRUE;
    if (const auto q = p->second.find(quality); q != p->second.end())
    {
        value = q->second;
        return TRUE;
    }
    // A cut of another unit of the same crude: the quality's stem with the
    // last character of the first CRDCUTS row that shares the stem (1 when
    // none does), when the unit and the quality end alike.
    if (quality.empty() || unit.empty() || unit.back() != quality.back())
        return TRUE;
    // For quality AB2 and a unit ending in 2 the stem is AB. The substitute starts as AB1 and
    // becomes AB3 if AB3 is the first CRDCUTS row with that stem.
    const std::string stem = quality.substr(0, quality.size() - 1);
    std::string substitute = stem + "1";
    for (int r = 0; r < crdcuts.GetRowCount(); ++r)
    {
        const std::string row = crdcuts.m_arrRowNames[r].str();
        if (!row.empty() && row.compare(0, row.size() - 1, stem) == 0 && row.size() - 1 == stem.size())
        {
            substitute = stem + row.back();
            break;
        }
    }
    // Only this one substitute is tried; if the pool lacks it too, value stays 0.
    if (const auto q = p->second.find(substitute); q != p->second.end())
        value = q->second;
    return TRUE;
}

BOOL CNLPExport::ReadScaleTables()
{
    // Set before reading, so that absent tables are not looked for again at every factor lookup.
    m_scaleRead = true;
    m_scaleFactors.clear();
    m_XscaleFactors.clear();
    CTableFilTable xscale;
    if (ReadTable("XSCALE", xscale, FALSE))
    {
        const int c = xscale.FindColumn("SCALE");
        // A missing SCALE column gives -1 and skips the loop. Factors of 1 need no entry because
        // GetXscaleFactor returns 1 for unknown names.
        for (int r = 0; c >= 0 && r < xscale.GetRowCount(); ++r)
            if (xscale.HasCellAt(r, c) && xscale.CellAt(r, c) != 1.0f)
                m_XscaleFactors.emplace(xscale.m_arrRowNames[r].str(), xscale.CellAt(r, c));
    }
    CTableFilTable scale;
    if (ReadTable("SCALE", scale, FALSE))
    {
        // A factor that is not above 0 would turn or collapse the ranges it scales.
        const int c = scale.FindColumn("SCALE");
        for (int r = 0; c >= 0 && r < scale.GetRowCount(); ++r)
        {
            float v = 0;
            if (TableCell(scale, r, c, v) && v > 0)
                m_scaleFactors.emplace(scale.m_arrRowNames[r].str(), v);
        }
    }
    // The result speaks for SCALE alone; XSCALE factors may have been loaded even when it is
    // FALSE.
    return m_scaleFactors.empty() ? FALSE : TRUE;
}

// Reads the tables on first use, so callers need no set-up call. BuildBlendRecursion multiplies by
// the negated result: a factor of 0.5 gives the coefficient -0.5, a quality without an entry -1.
double CNLPExport::GetScaleFactor(const std::string& quality)
{
    if (!m_scaleRead)
        m_bHasScale = ReadScaleTables() != FALSE;
    const auto it = m_scaleFactors.find(quality);
    return it != m_scaleFactors.end() ? it->second : 1.0;
}

// Shares the read flag with GetScaleFactor, so whichever is called first loads both maps.
double CNLPExport::GetXscaleFactor(const std::string& name)
{
    if (!m_scaleRead)
        m_bHasScale = ReadScaleTables() != FALSE;
    const auto it = m_XscaleFactors.find(name);
    return it != m_XscaleFactors.end() ? it->second : 1.0;
}
