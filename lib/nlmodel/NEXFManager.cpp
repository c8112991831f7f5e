/*
 * Turns a problem store into the text of a NEXF file, section by section, and hands that text to
 * WriteQvtFile. Write runs NameNotWritable first and formats only when it comes back empty, since
 * FormatProblem checks no names itself. The store links its records by index while the file links
 * them by name, so the indices held by terms and sets must lie within Rows() and Columns(). The
 * attached store is only read and is not owned, so it has to outlive the call to Write.
 */
#include "lib/nlmodel/NEXFManager.h"

#include "formats/NexfFile.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QvtText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

// RHS, RANGES, BOUNDS and INITIAL get their headings even with no entries under them; NONLINEAR,
// SETS, TEMPBOUNDS and XOPTION appear only when the store has something for them.
std::string CNEXFManager::FormatProblem(const IQVTMgr& store)
{
    const auto& cols = store.Columns();
    const auto& rows = store.Rows();
    const std::string end(kNexfLineEnd);
    // A negative index stands for an absent column or factor and gives an empty name; any other
    // index is used unchecked.
    auto colName = [&](int j) { return j < 0 ? std::string() : cols[j].m_strName; };
    std::string out = "NAME      " + store.GetModelName() + end;
    out += "XTNDFMT" + end + "XLINEAR" + end;
    // Terms row by row, so that the rows come back in their order.
    std::vector<const CQVTTerm*> terms;
    for (const CQVTTerm& t : store.Terms())
        terms.push_back(&t);
    // The sort must be stable: terms of rows 1, 0, 1 come out as 0, 1, 1, with the two terms of
    // row 1 still in store order. Sorting pointers leaves the const store untouched.
    std::stable_sort(terms.begin(), terms.end(),
                     [](const CQVTTerm* a, const CQVTTerm* b) { return a->m_nRow < b->m_nRow; });
    for (const CQVTTerm* term : terms)
    {
        const CQVTTerm& t = *term;
        out += NexfTermLine(rows[t.m_nRow].m_cType, rows[t.m_nRow].m_strName, FormatQvtNumber(t.m_dCoef),
                            colName(t.m_nColumn), colName(t.m_nFactor1), colName(t.m_nFactor2));
    }
    if (!store.NonLinearities().empty())
    {
        out += "NONLINEAR" + end;
        for (const CQVTNonLinearityTerm& n : store.NonLinearities())
            out += NexfNonLinearityLines(rows[n.m_nRow].m_cType, rows[n.m_nRow].m_strName, n.m_strLabel, n.m_nSign,
                                         n.m_Args);
    }
    out += "RHS" + end;
    // A right-hand side of 0 is left out, so a row without an entry here is one whose value is 0.
    for (const CQVTRow& r : rows)
        if (r.m_dRhs != 0)
            out += NexfEntryLine(" ", "RHS1", r.m_strName, FormatQvtNumber(r.m_dRhs));
    out += "RANGES" + end;
    for (const CQVTRow& r : rows)
        if (r.m_bHasRange)
            out += NexfEntryLine(" ", "BND1", r.m_strName, FormatQvtNumber(r.m_dRange));
    out += "BOUNDS" + end;
    for (const CQVTColumn& c : cols)
    {
        auto bound = [&](const char* type, double v)
        { out += NexfEntryLine(type, "BND1", c.m_strName, FormatQvtNumber(v)); };
        auto valueless = [&](const char* type) { out += NexfEntryLine(type, "BND1", c.m_strName, " "); };
        const bool lowerInf = c.m_dLower <= -kQvtInfinity, upperInf = c.m_dUpper >= kQvtInfinity;
        // The kind line comes first. For 'I' and 'S' it already carries the lower bound, even when
        // that is 0, which is why no LO line follows for them.
        switch (c.m_cKind)
        {
        case 'B': valueless("BV"); break;
        case 'I': bound("LI", c.m_dLower); break;
        case 'S': bound("SC", c.m_dLower); break;
        default: break;
        }
        // Only a continuous column is folded into FX: bounds 5 and 5 give the single line FX 5,
        // and the continue keeps LO and UP from being written as well.
        if (c.m_cKind == 'C' && !lowerInf && !upperInf && c.m_dLower == c.m_dUpper)
        {
            bound("FX", c.m_dLower);
            continue;
        }
        // A continuous column with bounds 0 and 10 gets only UP 10, one with 0 and infinity gets
        // no line at all, and one free on both sides gets only MI.
        if (lowerInf)
            valueless("MI");
        else if (c.m_cKind == 'C' ? c.m_dLower != 0 : c.m_cKind == 'B' && c.m_dLower != 0)
            bound("LO", c.m_dLower);
        // For a binary column the silent upper bound is 1 rather than infinity, so an infinite one
        // has to be spelled out with PL; for the other kinds infinity is the silent case.
        if (!upperInf && (c.m_cKind != 'B' || c.m_dUpper != 1))
            bound(c.m_cKind == 'I' ? "UI" : "UP", c.m_dUpper);
        else if (upperInf && c.m_cKind == 'B')
            valueless("PL");
    }
    if (!store.Sets().empty())
    {
        out += "SETS" + end;
        for (const CQVTSet& s : store.Sets())
            for (int m : s.m_Members)
                out += NexfEntryLine(s.m_strType, s.m_strName, cols[m].m_strName, " ");
    }
    // Set once the heading is out, so that TEMPBOUNDS is written a single time, before the first
    // column that has temporary bounds.
    bool temp = false;
    for (const CQVTColumn& c : cols)
    {
        if (!c.m_bTempBound)
            continue;
        if (!temp)
            out += "TEMPBOUNDS" + end;
        temp = true;
        if (c.m_dTempLower > -kQvtInfinity)
            out += NexfEntryLine("LO", "BND2", c.m_strName, FormatQvtNumber(c.m_dTempLower));
        if (c.m_dTempUpper < kQvtInfinity)
            out += NexfEntryLine("UP", "BND2", c.m_strName, FormatQvtNumber(c.m_dTempUpper));
    }
    out += "INITIAL" + end;
    for (const CQVTColumn& c : cols)
        if (c.m_bHasValue)
            out += NexfEntryLine(" ", " ", c.m_strName, FormatQvtNumber(c.m_dValue));
    if (!store.Options().empty())
    {
        out += "XOPTION" + end;
        for (const auto& [k, v] : store.Options())
            out += NexfEntryLine(" ", k, v, " ");
    }
    out += "ENDATA" + end;
    return out;
}

std::string CNEXFManager::NameNotWritable(const IQVTMgr& store)
{
    auto named = [](const std::string& what, const std::string& name)
    { return std::string(what) + " \"" + name + "\""; };
    for (const CQVTRow& r : store.Rows())
        if (!IsNexfName(r.m_strName))
            return named("row", r.m_strName);
    for (const CQVTColumn& c : store.Columns())
        if (!IsNexfName(c.m_strName))
            return named("column", c.m_strName);
    for (const CQVTNonLinearityTerm& n : store.NonLinearities())
    {
        if (!IsNexfName(n.m_strLabel))
            return named("nonlinearity label", n.m_strLabel);
        for (const std::string& a : n.m_Args)
            if (!IsNexfName(a))
                return named("argument of nonlinearity " + n.m_strLabel + ",", a);
    }
    // A set without members produces no line in the SETS section, so its names cannot spoil the
    // file and are not checked.
    for (const CQVTSet& s : store.Sets())
        if (!s.m_Members.empty() && (!IsNexfName(s.m_strName) || !IsNexfName(s.m_strType)))
            return named("set", s.m_strType + " " + s.m_strName);
    for (const auto& [keyword, value] : store.Options())
        if (!IsNexfName(keyword) || (!value.empty() && !IsNexfName(value))) // an empty value reads back empty
            return named("option", keyword + " " + value);
    return {};
}

bool CNEXFManager::Write(std::string& error)
{
    if (m_pStore == nullptr)
    {
        error = "no problem attached";
        return false;
    }
    // The check has to come before WriteQvtFile, so that a refused store never reaches the output
    // path.
    if (const std::string bad = NameNotWritable(*m_pStore); !bad.empty())
    {
        // A file left from an earlier write would read as this problem.
        std::error_code ignored;
        std::filesystem::remove(m_strPath, ignored);
        error = m_strPath + ": the " + bad + " cannot be written as NEXF, whose lines are split on blanks";
        return false;
    }
    return WriteQvtFile(m_strPath, FormatProblem(*m_pStore), error);
}
