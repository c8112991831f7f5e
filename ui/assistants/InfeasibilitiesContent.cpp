/*
 * Turns the wizard's solution records into ready text lists for one case. BuildInfeasibilities
 * filters the infeasible columns and rows through Selection, formats their numbers, and reads each
 * name for the streams, properties and capacities it points at. Names are read in one of two ways,
 * split at ":" or by fixed character positions, and the choice runs through the whole build. The
 * case's result and the unbalanced rows are added last. Nothing in the wizard is changed.
 */
#include "ui/assistants/InfeasibilitiesContent.h"

#include "ui/assistants/SolutionStatusContent.h"

#include <algorithm>
#include <cmath>

namespace
{
// Uses the fixed form while it fits in nLongest characters, sign and point included, and the
// exponent form beyond that. With "%.4f" and 11, 123456.5 gives "123456.5000" (11 characters) and
// stays, while 1234567.5 would need 12 and becomes "1.2346e+06".
CString Formatted(double dValue, const char* pszFixed, int nLongest, const char* pszExponent)
{
    CString text;
    text.Format(pszFixed, dValue);
    if (text.GetLength() > nLongest)
        text.Format(pszExponent, dValue);
    return text;
}

// A bound that is null becomes an empty text, so it can't be mistaken for a bound of zero.
CString Bound(const CNullableDouble& value)
{
    return value.IsNull() ? CString() : FormatInfeasibleValue(value.GetValue());
}

// A linear search keeps the order of first appearance, which a sorted set would lose.
void AddOnce(std::vector<CString>& list, const CString& text)
{
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

// The parts of a name split at ":"; a name without ":" is one part.
std::vector<CString> Parts(const CString& strName)
{
    // The result holds at least one part, even for an empty name, so callers may read parts[0]
    // without a test. Two colons in a row give an empty part between them.
    std::vector<CString> parts;
    int start = 0;
    for (;;)
    {
        const int colon = strName.Find(':', start);
        if (colon < 0)
        {
            parts.push_back(strName.Mid(start));
            return parts;
        }
        parts.push_back(strName.Mid(start, colon - start));
        start = colon + 1;
    }
}

// A part that the name doesn't have reads as empty text instead of indexing past the end.
CString Part(const std::vector<CString>& parts, size_t nIndex)
{
    return nIndex < parts.size() ? parts[nIndex] : CString();
}

// Characters nFirst to nFirst + nCount - 1 of the fixed layout, counted
// from 1; positions past the end give nothing.
CString Characters(const CString& strName, int nFirst, int nCount)
{
    return nFirst - 1 < strName.GetLength() ? strName.Mid(nFirst - 1, nCount) : CString();
}

// Holds the period by reference, so the string given to it must outlive the selection.
struct Selection
{
    int nCase;
    const CString& strPeriod;
    bool Passes(const CPrimal& primal) const
    {
        // The case must match in every selection; an empty period code lets all periods of that
        // case through.
        return primal.m_nCase == nCase && (strPeriod.IsEmpty() || primal.m_period == strPeriod);
    }
};

// The result points into the wizard's array and owns nothing: it is valid only while that array
// keeps its records.
std::vector<const CPrimal*> Selected(const CPrimalArray& list, const Selection& selection, bool bSortByMarginal)
{
    std::vector<const CPrimal*> selected;
    for (int i = 0; i < list.GetSize(); ++i)
        if (selection.Passes(*list.GetAt(i)))
            selected.push_back(list.GetAt(i));
    // The sort compares absolute values, so a marginal of -5 comes before 3. Being stable, it
    // leaves records with equal marginals in the wizard's order.
    if (bSortByMarginal)
        std::stable_sort(selected.begin(), selected.end(),
                         [](const CPrimal* a, const CPrimal* b)
                         { return std::fabs(a->m_dMarginal) > std::fabs(b->m_dMarginal); });
    return selected;
}
} // namespace

CString FormatInfeasibleValue(double dValue)
{
    return Formatted(dValue, "%.4f", 11, "%.4e");
}

// The "%9.3f" form pads short values with blanks on the left: 1.5 becomes four blanks and "1.500".
// A value needing more than 9 characters, such as 123456.789, becomes "1.235e+05".
CString FormatInfeasibleDj(double dValue)
{
    return Formatted(dValue, "%9.3f", 9, "%.3e");
}

// Has the same limit of 9 characters as the Dj form but no padding, so 1.5 is just "1.500".
CString FormatInfeasiblePi(double dValue)
{
    return Formatted(dValue, "%.3f", 9, "%.3e");
}

CString FormatUnbalancedValue(double dValue)
{
    return Formatted(dValue, "%.4f", 11, "%.3e");
}

CInfeasibilitiesContent BuildInfeasibilities(const CQuorWizard& wizard, int nCase, const CString& strPeriod,
                                             bool bSortByMarginal, bool bExtendedTags)
{
    CInfeasibilitiesContent content;
    const Selection selection{nCase, strPeriod};
    const bool bAllPeriods = strPeriod.IsEmpty();
    // Without extended tags and with every period shown, a code carries its
    // period character after two blanks.
    auto withPeriod = [bAllPeriods](const CString& strCode, const CString& strName)
    { return bAllPeriods ? strCode + "  " + Characters(strName, 8, 1) : strCode; };

    for (const CPrimal* column : Selected(wizard.m_infeasibleColumns, selection, bSortByMarginal))
    {
        content.columns.push_back({column->m_name, FormatInfeasibleValue(column->m_dActivity), Bound(column->m_lower),
                                   Bound(column->m_upper), FormatInfeasibleDj(column->m_dMarginal)});
        CString stream;
        if (bExtendedTags)
        {
            const std::vector<CString> parts = Parts(column->m_name);
            // The stream is the third part when there are three or more, otherwise the last one
            // there is.
            stream = parts.size() == 1 ? parts[0] : parts.size() == 2 ? parts[1] : parts[2];
        }
        else
            stream = Characters(column->m_name, 5, 3);
        // The column itself is already in the list; only its stream entry is left out. The same
        // holds for the rows skipped below.
        if (stream == "VBL")
            continue;
        AddOnce(content.streams, bExtendedTags ? stream : withPeriod(stream, column->m_name));
    }

    for (const CPrimal* row : Selected(wizard.m_infeasibleRows, selection, bSortByMarginal))
    {
        const CString& name = row->m_name;
        content.rows.push_back({name, FormatInfeasibleValue(row->m_dActivity), Bound(row->m_lower), Bound(row->m_upper),
                                FormatInfeasiblePi(row->m_dMarginal)});
        if (name.Left(4) == "RBAL")
            continue;
        if (bExtendedTags)
        {
            const std::vector<CString> parts = Parts(name);
            // The first part decides what the others mean. In "N:SUL:ABC" the property is SUL and
            // the stream ABC, while an E row has its property in the third part.
            const CString& type = parts[0];
            // A constraint row with fewer than three parts names no stream
            // or property of its own: it adds nothing.
            if (type == "WBAL" || type == "VBAL")
                AddOnce(content.streams, Part(parts, 1));
            else if (type == "CCAP")
                content.capacities.push_back(Part(parts, 1));
            else if ((type == "N" || type == "X" || type == "R") && parts.size() >= 3)
            {
                AddOnce(content.streams, parts[2]);
                AddOnce(content.properties, parts[1]);
            }
            else if (type == "E" && parts.size() >= 3)
                AddOnce(content.properties, parts[2]);
            continue;
        }
        // In the fixed layout the fields are cut by position: "NSULABC1" gives property "SUL" (2
        // to 4), stream "ABC" (5 to 7) and period "1" (8).
        CString stream = Characters(name, 5, 3);
        CString property = Characters(name, 2, 3);
        if (stream == "VBL" || property == "VBL")
            continue;
        // The period is added only after the comparison with "VBL", which would no longer match a
        // text such as "VBL  1".
        stream = withPeriod(stream, name);
        property = withPeriod(property, name);
        const CString type = name.Left(4);
        const CString first = name.Left(1);
        if (type == "CCAP")
            content.capacities.push_back(stream);
        else if (type == "WBAL" || type == "VBAL")
            AddOnce(content.streams, stream);
        else if (first == "N" || first == "X" || first == "R")
        {
            AddOnce(content.streams, stream);
            AddOnce(content.properties, property);
        }
        else if (first == "E")
            AddOnce(content.properties, property);
    }

    // The loop doesn't stop at a match, so with several results for the case the last one is
    // shown.
    for (int i = 0; i < wizard.m_caseResults.GetSize(); ++i)
    {
        const CQuorLog& result = *wizard.m_caseResults.GetAt(i);
        if (result.m_nCase != nCase)
            continue;
        content.bHasResult = true;
        content.status = result.m_status;
        content.objective = FormatObjectiveValue(result.m_dObjective);
        content.passes.Format("%2d", result.m_nPasses);
    }

    // These rows keep the wizard's order; bSortByMarginal has no effect on them.
    for (int i = 0; i < wizard.m_unbalancedRows.GetSize(); ++i)
    {
        const CPrimal& row = *wizard.m_unbalancedRows.GetAt(i);
        if (!selection.Passes(row))
            continue;
        CString stream;
        if (bExtendedTags)
        {
            const int colon = row.m_name.Find(':');
            // Everything after the first ":" is kept, further colons included: "RBAL:ABC:1" gives
            // "ABC:1". A name without a colon gives an empty stream.
            stream = colon >= 0 ? row.m_name.Mid(colon + 1) : CString();
        }
        else
            stream = withPeriod(Characters(row.m_name, 5, 3), row.m_name);
        content.unbalanced.emplace_back(stream, FormatUnbalancedValue(row.m_dActivity));
    }
    return content;
}
