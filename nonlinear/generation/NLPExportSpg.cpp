// Volume and weight: with AutoVolumeWeightOn a stream term of a quality row
// whose basis differs from the blending basis carries the stream's specific
// gravity (a volume basis) or specific volume (a weight basis) as a factor:
// the pool's variable when the pool recurses it, else a variable fixed at
// the stream's value from the crude units' assays, BLNXXX or the row's own
// ratio.
#include "nonlinear/generation/NLPExport.h"

#include <cmath>

namespace
{

bool StartsWith(const std::string& name, const char* prefix)
{
    return name.rfind(prefix, 0) == 0;
}

} // namespace

// On a volume basis the answer is FALSE without a search. Otherwise an entry with the right name
// but without the quality does not end the scan, so a later entry of the same name can still
// match.
BOOL CNLPExport::IsPcalcPoolQuality(const std::string& pool, const std::string& quality, bool volumeBasis) const
{
    if (volumeBasis)
        return FALSE;
    for (const CPool& calculated : PcalcPools())
        if (calculated.name == pool && calculated.Find(quality) != nullptr)
            return TRUE;
    return FALSE;
}

const CTableFilTable& CNLPExport::CrdCutsTable()
{
    if (!m_crdcutsRead)
    {
        // The flag is set before the read, so a table that yields nothing is not read again for
        // every term.
        m_crdcutsRead = true;
        ReadTable("CRDCUTS", m_crdcuts, FALSE);
    }
    return m_crdcuts;
}

// Works on one term: builds the variable's name w and puts it into the term's first or second
// variable slot. The first half serves a pool that recurses the gravity, the second a stream with
// a fixed value. Once complete is false, no further slot is filled while the caller leaves it so.
void CNLPExport::AddSpgConversionFactor(CNLPFile& file, CNLPColVal& term, const std::string& row,
                                        const std::string& pool, const std::string& quality, const std::string& period,
                                        const Log& log, int& counter, bool& complete, double fallback)
{
    if (counter == 2)
        return;
    const std::string c = term.m_strColumn.str();
    const char* kind = m_volumeBasis ? "SPG" : "SPv";
    // Pool ABC and period 1 give QSPGABC1 on a volume basis and QSPvABC1 on a weight basis. The
    // lambdas below hold w by reference, so a later change of w reaches them too.
    std::string w = std::string("Q") + kind + pool + period;
    auto setVariable = [&](CString& slot, const char* which)
    {
        if (!slot.IsEmpty())
        {
            log(" -> Expecting %s for %s/%s to be empty, but found %s\n", which, row.c_str(), c.c_str(),
                slot.GetString());
            return false;
        }
        if (!complete)
        {
            log(" -> WARNING: Skip Row %s since some SPGs are missing\n", row.c_str());
            return false;
        }
        slot = CString(w.c_str());
        return true;
    };
    auto setFirst = [&] { return setVariable(term.m_strVar1, "Col2"); };
    auto secondVariable = [&](bool recursed)
    {
        // The second slot is meant for a term that already has a first variable; otherwise the
        // term is logged and left as it was.
        if (term.m_strVar1.IsEmpty() || !term.m_strVar2.IsEmpty())
        {
            log(" -> Either Col2 is empty or Col3 non-empty for %s/%s\n", row.c_str(), c.c_str());
            return;
        }
        if (recursed && term.m_strVar1.str() == w)
        {
            log(" -> Col2 %s is same as Col3 for %s/%s\n", term.m_strVar1.GetString(), row.c_str(), c.c_str());
            return;
        }
        if (!complete)
        {
            log(" -> WARNING: Skip Row %s since some SPGs are missing\n", row.c_str());
            return;
        }
        term.m_strVar2 = CString(w.c_str());
        // This check only reports, since the slot is already filled: 0.99995 passes, while 0.5 is
        // logged and kept.
        const double v = term.m_dValue;
        if (v > 0 && std::fabs(v - 1) >= 1e-4)
            log(" -> Value %f must be 1 in %s/%s\n", v, row.c_str(), c.c_str());
        else if (v < 0 && std::fabs(v + 1) >= 1e-4)
            log(" -> Value %f must be -1 in %s/%s\n", v, row.c_str(), c.c_str());
    };
    std::string resolved = pool;
    if (FindPoolQuality(resolved, "SPG") || IsPcalcPoolQuality(pool, "SPG", m_volumeBasis))
    {
        // E rows get no factor here. They are only counted, and a count of 2 makes the function
        // return at its top.
        if (StartsWith(row, "E"))
            ++counter;
        else if (!m_volumeBasis && m_bAutoVolumeWeight && StartsWith(row, "R") && NamePart(row, 2, 3) == "SPv")
            setFirst();
        else if (m_bAutoVolumeWeight && StartsWith(row, "R") && (StartsWith(c, "IEXC") || StartsWith(c, "IDEF")))
            setVariable(term.m_strVar2, "Col3");
        else if (m_bAutoVolumeWeight && StartsWith(row, "R") && StartsWith(c, "Q"))
            setFirst();
        else if (FindNlpCol(file, w) == nullptr)
        {
            log(" -> Missing new variable %s\n", w.c_str());
            complete = false;
        }
        else if (std::string q = pool; FindPoolQuality(q, quality))
            secondVariable(true);
        else
            setFirst();
        return;
    }
    if (StartsWith(row, "E"))
        return;
    // The stream's own value: its crude unit's assay, BLNXXX, or the row's ratio.
    auto blnxxxValue = [&](float& f)
    {
        // The table value goes first, then the fallback, where 0 means that none was given.
        if (FindBlnXxxValue(pool, "SPG", period, f))
            return;
        if (fallback != 0)
            f = static_cast<float>(fallback);
        else
        {
            log(" -> Error: cannot find Quality(%s) of Pool(%s) for Period(%s) in Table BLNPROP for Row %s\n", "SPG",
                pool.c_str(), period.c_str(), row.c_str());
            complete = false;
        }
    };
    auto hasFx = [&]
    { return file.m_Bounds.BinarySearch(CMpsBound(CString(w.c_str()), 0, MPSBOUND_FX, 0)) != nullptr; };
    auto addFx = [&](double value)
    {
        file.m_Bounds.Add(new CMpsBound(CString(w.c_str()), value, MPSBOUND_FX, file.m_Bounds.GetSize()));
        // hasFx uses a binary search, so the list must be sorted again after each addition.
        file.m_Bounds.Sort();
    };
    const std::string unit = NamePart(c, 2, 3), cut = NamePart(row, 5, 3);
    float f = 0;
    const CTableFilTable& crdcuts = CrdCutsTable();
    if (FindCrdDistlValue(cut, pool, unit, f, crdcuts))
    {
        if (f == 0)
            blnxxxValue(f);
        // From here the variable is named by cut instead of period, and hasFx, addFx and setFirst
        // all use the new name.
        w = std::string("Q") + kind + pool + cut;
        double value = f;
        // A gravity of 0.8 becomes a specific volume of 1.25; 0 stays 0 to avoid the division.
        if (!m_volumeBasis && value != 0)
            value = 1 / value;
        if (!hasFx())
            addFx(value);
        float balance = 0;
        // setFirst runs first, so a refused factor leaves the coefficient alone. A coefficient of
        // 1 with a balance of 0.98 becomes 0.98.
        if (setFirst() && m_volumeBasis && NamePart(row, 2, 3) == "SPG" &&
            FindCrdDistlValue("BAL" + cut, pool, unit, balance, crdcuts))
            term.m_dValue *= balance;
        return;
    }
    if (!hasFx())
    {
        f = 1.0f;
        blnxxxValue(f);
        if (complete)
            addFx(NamePart(w, 2, 3) == "SPv" && f != 0 ? 1 / static_cast<double>(f) : static_cast<double>(f));
    }
    // Tested again because the step above adds no bound while complete is false; the term then
    // stays without a factor.
    if (hasFx())
    {
        if (std::string q = pool; FindPoolQuality(q, quality))
            secondVariable(false);
        else
            setFirst();
    }
}
