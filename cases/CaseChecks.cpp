/*
 * Finds case changes to a bounds table that go beyond new numbers for existing bounds, and records
 * them in the raw case as reason texts together with m_bFlag4. CheckCaseBoundChanges opens the
 * base table and, if its read status allows, passes it to the checks, which see it only through
 * the CBoundCheckTable interface. MergeRawCase takes over the flag and texts, so the checks have
 * to run before a case's modifications are built.
 */
#include "cases/CaseChecks.h"

#include "cases/CaseRecords.h"
#include "cases/CaseStrings.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stands for an empty cell or an absent column. ZeroChanges treats it as an ordinary non-zero
// number.
const double kNone = 1e30;

bool StartsWith(const CString& s, const char* p)
{
    return s.Left(static_cast<int>(std::strlen(p))) == p;
}

// Zero test: one side 0 and the other not; a missing base value counts as non-zero.
bool ZeroChanges(double q, double u)
{
    return (q == 0 && u != 0) || (u == 0 && q != 0);
}

// A typed table read through the table reader.
class CIoBoundCheckTable final : public CBoundCheckTable
{
public:
    // Only a reference is kept, so the table must outlive the adapter.
    explicit CIoBoundCheckTable(const CQuorIoTable& table) : m_table(table) {}
    int GetColumnCount() const override { return m_table.GetColumnCount(); }
    CString GetColumnName(int column) const override { return m_table.GetColumnNameText(column); }
    int FindRow(const CString& name) const override { return m_table.FindRowName(name); }
    int NextRowNamed(const CString& name, int from) const override
    {
        CString key;
        // A negative start is taken as row 0. Passing the last hit plus one visits all rows of the
        // same name in turn.
        for (int r = std::max(from, 0); r < m_table.GetRowCount(); ++r)
        {
            m_table.GetRowName(key, r);
            if (key == name)
                return r;
        }
        return -1;
    }
    double Cell(int row, int column) const override
    {
        return m_table.IsNull(row, column) ? kNone : m_table.GetDouble(row, column);
    }

private:
    const CQuorIoTable& m_table;
};
} // namespace

void CheckCaseBoundChangesOn(const CQuorIoTable& base, const CString& strTable, CRawCaseArray& cases)
{
    CheckCaseBoundChangesOn(CIoBoundCheckTable(base), strTable, cases);
}

void CheckCaseBoundChangesOn(const CBoundCheckTable& base, const CString& strTable, CRawCaseArray& cases)
{
    CTableColArray index;
    int nMax = -1, nMin = -1, nFix = -1;
    for (int c = 0; c < base.GetColumnCount(); ++c)
    {
        const CString name = base.GetColumnName(c);
        index.Add(new CTableCol(c, name));
        if (name == "MAX")
            nMax = c;
        else if (name == "MIN")
            nMin = c;
        else if (name == "FIX")
            nFix = c;
    }
    // findColumn uses a binary search, which needs the index sorted first.
    index.Sort(index.m_pfnCompare);
    auto findColumn = [&](const CString& name)
    {
        CTableCol key(-1, name);
        const CTableCol* p = index.BinarySearch(&key);
        return p ? p->m_nColumn : -1;
    };
    auto cell = [&](int row, int col) { return col < 0 ? kNone : base.Cell(row, col); };

    for (int k = 0; k < cases.GetSize(); ++k)
    {
        CRawCase* rc = cases[k];
        const CCaseTable* t = FindCaseTable(rc->m_arrTables, strTable);
        if (!t)
            continue;
        const CString strCase = rc->GetCaseNumberText();
        auto addReason = [&](const CString& text)
        {
            rc->m_bFlag4 = 1;
            rc->m_arrStrings.Add(text);
        };
        for (int i = 0; i < t->m_arrValues.GetSize(); ++i)
        {
            const CCaseValue* v = t->m_arrValues[i];
            const int nRow = base.FindRow(v->m_strRow);
            // A row unknown to the base has nothing to compare with, so the case is flagged and
            // its remaining values are not looked at.
            if (nRow < 0)
            {
                addReason(FormatCaseString(IDS_CASE_NEW_ROW, v->m_strRow, strTable, strCase));
                break;
            }
            const CString& col = v->m_strColumn;
            // A case minimum is a new bound when the base has a MIN column but no value in this
            // row.
            if (strTable == "CAPS" && nMin >= 0 && StartsWith(col, "MIN") && cell(nRow, nMin) == kNone)
                addReason(FormatCaseString(IDS_CASE_BASE_COLUMN, "MIN", v->m_strRow, strTable, col, strCase));
            if (StartsWith(col, "FIX") || StartsWith(col, "MAX"))
            {
                bool bHandled = false;
                const double q = v->m_dValue;
                for (int r = base.NextRowNamed(v->m_strRow, 0); r >= 0; r = base.NextRowNamed(v->m_strRow, r + 1))
                {
                    const double baseMax = cell(r, nMax), baseFix = cell(r, nFix);
                    if (StartsWith(col, "FIX"))
                    {
                        // A FIX change is a reason when the base row already has a bound of
                        // another kind. For FIX2 the columns tried are MAX, MIN, MAX2 and MIN2, in
                        // that order, until one holds a value.
                        auto boundTest = [&](const CString& name)
                        {
                            const int c = findColumn(name);
                            if (c >= 0 && cell(r, c) != kNone)
                                addReason(
                                    FormatCaseString(IDS_CASE_BASE_COLUMN, name, v->m_strRow, strTable, col, strCase));
                            bHandled = bHandled || rc->m_bFlag4;
                        };
                        boundTest("MAX");
                        if (!bHandled)
                            boundTest("MIN");
                        if (!bHandled && col.GetLength() > 3)
                            boundTest(CString("MAX") + col[3]);
                        if (!bHandled && col.GetLength() > 3)
                            boundTest(CString("MIN") + col[3]);
                    }
                    if (bHandled)
                        continue;
                    const int own = findColumn(col);
                    if (own >= 0)
                    {
                        double u = cell(r, own);
                        // An empty own cell falls back to the row's MAX or FIX. Against a base of
                        // 10, a case value of 0 is a reason and 5 is not. Against a base with no
                        // value at all, 0 is a reason too, because 1e30 is not zero.
                        if (u == kNone)
                            u = StartsWith(col, "MAX") ? baseMax : baseFix;
                        if (ZeroChanges(q, u))
                            addReason(FormatCaseString(IDS_CASE_COLUMN_ROW, col, v->m_strRow, strTable, strCase));
                        bHandled = true;
                    }
                    else if (col.GetLength() == 4)
                    {
                        // A four-character name such as MAX2 that has no column of its own is
                        // compared with plain MAX or FIX.
                        const double u = StartsWith(col, "MAX") ? baseMax : baseFix;
                        if (ZeroChanges(q, u))
                            addReason(FormatCaseString(IDS_CASE_COLUMN_ROW, col, v->m_strRow, strTable, strCase));
                        bHandled = true;
                    }
                }
                // Reached, for example, when a case sets MAX and the base has no MAX column: no
                // comparison was possible, so the change itself is the reason.
                if (!bHandled)
                    addReason(FormatCaseString(IDS_CASE_COLUMN_ROW, col, v->m_strRow, strTable, strCase));
            }
            // One flagged value is enough to have the matrix generated, so the rest of the table
            // is skipped.
            if (rc->m_bFlag4)
                break;
        }
    }
}

BOOL CheckCaseBoundChanges(const CQuorModelFile& model, const CString& strTable, CRawCaseArray& cases)
{
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable base(strTable, &sources, nullptr);
    CString path, part;
    // Status 1 skips the checks and still counts as success. The statuses with a warning return
    // its result, and no raw case is touched.
    switch (base.GetReadStatus())
    {
    case 1: return TRUE;
    case 2:
        model.GetFirstTableSource(strTable, path, part);
        return ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, path, part);
    case 4: return ShowWarningId(IDS_DATA_ASSISTANT_ERROR);
    case 21:
        model.GetFirstTableSource(strTable, path, part);
        return ShowWarningWithDetail(IDS_MIXED_ROWNAMES, path, part);
    default: break;
    }
    CheckCaseBoundChangesOn(base, strTable, cases);
    return TRUE;
}
