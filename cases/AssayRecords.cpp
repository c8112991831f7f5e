/*
 * Fills the plain exchange records from values the program already holds. Cell changes are
 * transferred by moving: both entry points run the same field-by-field transfer, which strips the
 * source of its texts but leaves its numbers in place. The two builders return new records by
 * value and leave their arguments unchanged.
 */
#include "cases/AssayRecords.h"

#include "model/TableFile.h"

namespace
{
void TakeText(std::string& target, std::string& source)
{
    // Without this test the clear below would wipe the text when both names refer to one string.
    if (&target == &source)
        return;
    target = std::move(source);
    // A moved-from string holds an unspecified value, so this clear is what guarantees an empty
    // source.
    source.clear();
}
} // namespace

AssayCellChange& AssignAssayCellChange(AssayCellChange& entry, AssayCellChange& source)
{
    if (&entry == &source)
        return entry;
    TakeText(entry.m_strText, source.m_strText);
    TakeText(entry.m_strRow, source.m_strRow);
    TakeText(entry.m_strColumn, source.m_strColumn);
    entry.m_dValue = source.m_dValue;
    entry.m_nSheetRow = source.m_nSheetRow;
    entry.m_nSheetColumn = source.m_nSheetColumn;
    entry.m_nTag = source.m_nTag;
    return entry;
}

// A second copy from the same source gets empty texts but the same numbers.
AssayCellChange& CopyAssayCellChange(AssayCellChange& entry, AssayCellChange& source)
{
    return AssignAssayCellChange(entry, source);
}

AssayTableSource MakeAssayTableSource(const CTableFile& source, const std::string& strTable,
                                      const std::string& strDescription)
{
    AssayTableSource r;
    r.m_strTable = strTable;
    r.m_strDescription = strDescription;
    CString file = source.GetFilePart();
    file.MakeLower();
    r.m_strWorkbook = file.str();
    r.m_strSheet = source.GetBracketPart().str();
    r.m_bEnabled = source.m_bEnabled ? 1 : 0;
    return r;
}

AssayPropertyFormula MakeAssayPropertyFormula(const std::string& strProperty, const std::string& strDescription,
                                              const std::string& strExpression, bool bDecreasing,
                                              const std::vector<double>& startValues,
                                              const std::vector<double>& endValues)
{
    AssayPropertyFormula f;
    f.m_strProperty = strProperty;
    f.m_strDescription = strDescription;
    f.m_strExpression = strExpression;
    f.m_bDecreasing = bDecreasing ? 1 : 0;
    for (size_t i = 0; i < startValues.size(); ++i)
    {
        auto range = std::make_unique<AssayRangeValues>();
        range->m_dStartValue = startValues[i];
        // Starts 0 and 50 with the single end 50 give the ranges 0 to 50 and 50 to 1e30; surplus
        // ends are ignored.
        range->m_dEndValue = i < endValues.size() ? endValues[i] : 1e30;
        f.m_vecRanges.push_back(std::move(range));
    }
    return f;
}
