/*
 * Turns the wizard's stream, utility and unit lists into text and ticks that a window or a printed
 * page can show. A mode picks one of the three lists, a binary search finds an item in it by name,
 * and BuildStreamItem makes sorted lines and involvement ticks from its occurrences. Each line
 * keeps a plain pointer to its occurrence, and StreamPrintText follows it to read the
 * coefficients, so the stream must outlive the content built from it. Only
 * UpdateStreamOccurrenceText changes the occurrences.
 */
#include "ui/assistants/StreamsContent.h"

#include "tables/Wildcard.h"

#include <algorithm>

namespace
{
// Indexed by the value of StreamInvolvement, so the entries must stay in the order of that enum.
// An enumerator added without an entry here would get a null caption, and it also needs a place in
// kPrintOrder to be printed.
const CStreamInvolvementInfo kInvolvements[INVOLVES_COUNT] = {
    {16186, "Purchase"},      {16187, "Sale"},
    {16189, "Recursed Pool"}, {16173, "Submodel"},
    {15124, "Blend"},         {15125, "Blend Component"},
    {16188, "Inventory"},     {16192, "Crude Distillation"},
};

// The order the printed page names the ticked boxes in.
const StreamInvolvement kPrintOrder[] = {
    INVOLVES_SALE,  INVOLVES_RECURSED_POOL, INVOLVES_PURCHASE,           INVOLVES_INVENTORY, INVOLVES_BLEND_COMPONENT,
    INVOLVES_BLEND, INVOLVES_SUBMODEL,      INVOLVES_CRUDE_DISTILLATION,
};

// Text already as wide as nWidth comes back whole, never cut, and pushes the next column to the
// right.
CString Padded(const CString& text, int nWidth)
{
    CString padded = text;
    while (padded.GetLength() < nWidth)
        padded += ' ';
    return padded;
}

CString OccurrenceLine(const CStreamOccurrenceLine& line)
{
    // The outer width counts from the start of the line, not from the type: for table "BUY" the
    // type begins at column 9 and the text at column 14, which leaves the type five columns.
    return Padded(Padded(line.table, 9) + line.type, 14) + line.text;
}
} // namespace

const CStreamInvolvementInfo& StreamInvolvementInfo(StreamInvolvement involvement)
{
    // There is no range check: INVOLVES_NONE is -1 and must be ruled out by the caller.
    return kInvolvements[involvement];
}

const CStreamArray& StreamsOfMode(const CStreamWizard& wizard, int nMode)
{
    switch (nMode)
    {
    case STREAMS_MODE_UTILITIES: return wizard.m_utilities;
    case STREAMS_MODE_CAPACITIES: return wizard.m_units;
    // STREAMS_MODE_STREAMS and any unknown mode end here.
    default: return wizard.m_streams;
    }
}

CStream* FindStreamOfMode(const CStreamWizard& wizard, int nMode, const CString& strName)
{
    const CStreamArray& list = StreamsOfMode(wizard, nMode);
    // The lists are sorted by CompareStreamNames: a binary search.
    int low = 0, high = list.GetSize() - 1;
    // The probe carries the name in a stream, so that the search uses the same comparison the list
    // was sorted with.
    const CStream probe(strName);
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        const int order = CompareStreamNames(list.GetAt(middle), &probe);
        if (order == 0)
            return list.GetAt(middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

StreamInvolvement InvolvementOfTable(const CString& strTable, CString* pShownName)
{
    // Names are compared in upper case, so "buy" ticks like "BUY". A table that matches no rule
    // gives INVOLVES_NONE but still gets its shown name, in upper case.
    CString name = strTable;
    name.MakeUpper();
    StreamInvolvement involvement = INVOLVES_NONE;
    if (name == "BUY")
        involvement = INVOLVES_PURCHASE;
    else if (name == "CRDCUTS" || name == "CRDPOOLS" || name == "CRDDISTL")
        involvement = INVOLVES_CRUDE_DISTILLATION;
    else if (name == "SELL")
        involvement = INVOLVES_SALE;
    else if (name == "BLENDS")
        involvement = INVOLVES_BLEND;
    else if (name == "BLNMIX")
        involvement = INVOLVES_BLEND_COMPONENT;
    else if (name == "PINV")
        involvement = INVOLVES_INVENTORY;
    else if (name.Left(6) == "PGUESS")
        involvement = INVOLVES_RECURSED_POOL;
    else if (name.GetLength() == 4 && name[0] == 'S')
    {
        // This test must stay after the one for SELL, which also has four characters and begins
        // with S. "sabc" comes here and is shown as "sabc".
        involvement = INVOLVES_SUBMODEL;
        name = strTable;
    }
    if (pShownName)
        *pShownName = name;
    return involvement;
}

CStreamItemContent BuildStreamItem(const CStream& stream)
{
    CStreamItemContent content;
    for (int i = 0; i < stream.m_occurrences.GetSize(); ++i)
    {
        CStreamIntersection* occurrence = stream.m_occurrences.GetAt(i);
        CStreamOccurrenceLine line;
        const StreamInvolvement involvement = InvolvementOfTable(occurrence->m_tableName, &line.table);
        // INVOLVES_NONE as an index would write in front of the array.
        if (involvement != INVOLVES_NONE)
            content.involves[involvement] = true;
        line.type = occurrence->GetRowTypeText();
        line.text = occurrence->m_description;
        line.pOccurrence = occurrence;
        content.lines.push_back(line);
    }
    // The list sorts its lines by the first column, as a list view does
    // (without regard to case); equal names keep the order found.
    std::stable_sort(content.lines.begin(), content.lines.end(),
                     [](const CStreamOccurrenceLine& a, const CStreamOccurrenceLine& b)
                     { return a.table.CompareNoCase(b.table) < 0; });
    return content;
}

CString FormatStreamCoefficient(double dValue)
{
    CString text;
    text.Format("%12.5f", dValue);
    // The format pads to 12, so only a value that needs more is longer: 123456.5 gives
    // "123456.50000" and stays, while 1234567.5 would take 13 characters and becomes "
    // 1.23457e+06".
    if (text.GetLength() > 12)
        text.Format("%12.5e", dValue);
    return text;
}

std::vector<std::pair<CString, CString>> StreamCoefficients(const CStreamIntersection& occurrence)
{
    std::vector<std::pair<CString, CString>> coefficients;
    for (int i = 0; i < occurrence.m_values.GetSize(); ++i)
    {
        const CNamedValue& value = *occurrence.m_values.GetAt(i);
        // A null value is shown as zero, so the occurrence keeps one line per coefficient.
        coefficients.emplace_back(value.m_name.GetText(),
                                  FormatStreamCoefficient(value.m_value.IsNull() ? 0.0 : value.m_value.GetValue()));
    }
    return coefficients;
}

int SearchStreamNames(const std::vector<CString>& names, int nStart, const CString& strPattern)
{
    const int count = static_cast<int>(names.size());
    for (int step = 1; step <= count; ++step)
    {
        // The start entry is tried last: with 5 names and nStart 3 the order is 4, 0, 1, 2, 3. An
        // nStart of -1 begins at 0, and an empty list never reaches the modulo.
        const int i = (nStart + step) % count;
        if (MatchWildcard(names[i].GetString(), strPattern.GetString()))
            return i;
    }
    return -1;
}

BOOL UpdateStreamOccurrenceText(CStream* pStream, CStreamIntersection* pSelected, const CString& strNewText, BOOL bAll)
{
    BOOL changed = FALSE;
    auto update = [&](CStreamIntersection* occurrence)
    {
        // An equal text leaves m_bChanged alone, so the result and the flags tell of real
        // differences only. With nothing selected, pSelected may be null.
        if (!occurrence || occurrence->m_description == strNewText)
            return;
        occurrence->m_description = strNewText;
        occurrence->m_bChanged = TRUE;
        changed = TRUE;
    };
    if (!bAll)
        update(pSelected);
    else if (pStream)
        for (int i = 0; i < pStream->m_occurrences.GetSize(); ++i)
            update(pStream->m_occurrences.GetAt(i));
    return changed;
}

CString StreamPrintText(const CString& strName, const CStreamItemContent& content)
{
    CString text = "Stream Information\n\n" + strName + "\n\n";
    const CString involves = "Stream Involves:";
    text += involves + "\n" + CString('-', involves.GetLength()) + "\n";
    for (StreamInvolvement involvement : kPrintOrder)
        if (content.involves[involvement])
            text += CString(kInvolvements[involvement].pszCaption) + "\n";
    text += "\n\n";
    // The same widths as in OccurrenceLine, so that the captions stand above their columns; change
    // both together.
    const CString header = Padded(Padded("Table", 9) + "Type", 14) + "Text";
    text += header + "\n" + CString('-', header.GetLength() + 16) + "\n";
    for (const CStreamOccurrenceLine& line : content.lines)
        text += OccurrenceLine(line) + "\n";
    text += "\n\n\n";
    for (const CStreamOccurrenceLine& line : content.lines)
    {
        text += OccurrenceLine(line) + "\n------------------\n";
        for (const auto& [column, value] : StreamCoefficients(*line.pOccurrence))
            text += Padded(column, 6) + value + "\n";
        text += "\n";
    }
    return text;
}
