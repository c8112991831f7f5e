/*
 * Lists recursed and pooled streams as text lines and lets the property estimates of one stream be
 * edited in a scrolling grid. SelectStream copies the stream's values from the wizard's PGUESS
 * tables into m_estimates, Fill shows the part that starts at m_nFirstRow, and Commit carries
 * changed cells back into both. Commit finds its targets through m_strStream and m_nFirstRow, so
 * it has to run before either of them changes.
 */
#include "ui/assistants/RecursionBinding.h"

#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Only lengthens: a text already at or over the width is returned whole, not cut.
CString Padded(CString text, int nWidth)
{
    while (text.GetLength() < nWidth)
        text += " ";
    return text;
}

// The pointer belongs to rows; null means that no row has the code.
const CRowCol* FirstRowOf(const CWizRowColArray& rows, const CString& strCode)
{
    for (int i = 0; i < rows.GetSize(); ++i)
        if (rows.GetAt(i)->m_code.GetText() == strCode)
            return rows.GetAt(i);
    return nullptr;
}

// The crude unit row whose pool tags name the stream: the row's text and the
// columns that make it.
BOOL DescribeCutStream(const CRecursionWizard& wizard, const CString& strStream, CString& strDescription)
{
    const CWizRowColArray& rows = wizard.m_bCrdPoolsFound ? wizard.m_crdPoolsRows : wizard.m_crdCutsRows;
    const CString& letters = wizard.m_poolLetters;
    // Rows are matched on the first two characters alone, since the tags built below share them
    // with the row's code.
    const CString prefix = strStream.Left(2);
    const BOOL bExtended = wizard.IsExtendedTagModel();
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        const CRowCol& row = *rows.GetAt(i);
        if (row.m_code.GetText().Left(2) != prefix)
            continue;
        BOOL bFound = FALSE;
        for (int v = 0; v < row.m_values.GetSize(); ++v)
        {
            const CNamedValue& value = *row.m_values.GetAt(v);
            const int k = static_cast<int>(value.m_value.GetValue());
            if (k < 1 || k > letters.GetLength() - 1)
                continue;
            // The value in a column selects the pool: 1 stands for the row's own code, a higher
            // number for the prefix and a letter. For row "ABC", 1 gives "ABC" and 3 gives "AB"
            // with letters[2].
            const CString tag = k == 1 ? row.m_code.GetText() : prefix + CString(letters[k - 1]);
            if (tag != strStream)
                continue;
            // The first match starts the description with the padded row text, and further ones
            // add to the list: columns X and Y end it with "SX,SY", or "X,Y" with extended tags.
            if (!bFound)
                strDescription = Padded(row.m_text.GetText(), 22);
            else
                strDescription += ",";
            strDescription += (bExtended ? CString() : CString("S")) + value.m_name.GetText();
            bFound = TRUE;
        }
        // The first row with a match settles the description. Without any, strDescription is left
        // untouched, which RecursedStreamEntries relies on for its next attempts.
        if (bFound)
            return TRUE;
    }
    return FALSE;
}

BOOL DescribePool(const CRecursionWizard& wizard, const CString& strCode, CString& strDescription)
{
    const int index = wizard.FindRBal(strCode);
    if (index < 0)
        return FALSE;
    const CBal& pool = *wizard.m_rbals.GetAt(index);
    // A description already given is kept and only extended by the table names; the pool's own
    // text is used when there is none.
    if (strDescription.IsEmpty())
        strDescription = pool.m_text.GetText();
    strDescription = Padded(strDescription, 22);
    BOOL bFirst = TRUE;
    for (POSITION pos = pool.m_tables.GetHeadPosition(); pos;)
    {
        const CString& table = pool.m_tables.GetNext(pos);
        strDescription += (bFirst ? "" : ",") + table;
        bFirst = FALSE;
    }
    return TRUE;
}

// When there is no balance row for the code, strText keeps what it held.
BOOL FindStreamText(const CRecursionWizard& wizard, const CString& strCode, CString& strText)
{
    const int index = wizard.FindWBalVBal(strCode);
    if (index < 0)
        return FALSE;
    strText = wizard.m_wbalVbals.GetAt(index)->m_text.GetText();
    return TRUE;
}
} // namespace

void CPropertyEstimateWizGrid::DefineColumns()
{
    AddColumn(CWizGridCol("Property", WIZ_COL_TEXT, 20));
    CWizGridCol estimate("Estimate", WIZ_COL_NUMBER, 14);
    estimate.SetDecimals(4);
    AddColumn(estimate);
}

std::vector<CString> RecursedStreamEntries(const CRecursionWizard& wizard)
{
    std::vector<CString> entries;
    if (wizard.m_pguessTables.GetSize() == 0)
        return entries;
    const BOOL bExtended = wizard.IsExtendedTagModel();
    // Only the first PGUESS table supplies the list of streams, while SelectStream collects
    // estimates from all the tables.
    const CWizRowColArray& rows = wizard.m_pguessTables.GetAt(0)->m_rows;
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        const CString& code = rows.GetAt(i)->m_code.GetText();
        if (!bExtended && code.GetLength() != 3)
            continue;
        const CString start = bExtended ? Padded(code, 20) : code;
        CString description;
        // The sources are tried in a fixed order, and the first that knows the code wins: crude
        // unit pools, then the balance rows, then the recursed pools.
        BOOL bDescribed = DescribeCutStream(wizard, code, description);
        if (!bDescribed && FindStreamText(wizard, code, description))
        {
            // A stream that is also a pool names the submodels holding it.
            DescribePool(wizard, code, description);
            bDescribed = TRUE;
        }
        if (!bDescribed)
            bDescribed = DescribePool(wizard, code, description);
        entries.push_back(bDescribed ? start + "  " + description : start);
    }
    // Each entry begins with its code, so comparing whole lines sorts the list by stream.
    std::sort(entries.begin(), entries.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return entries;
}

// Recovers the code from a line of RecursedStreamEntries: "ABC  Naphtha" gives "ABC". It depends
// on codes having no blanks. An entry without a blank, or starting with one, comes back whole.
CString StreamCodeOfEntry(const CString& entry)
{
    const int blank = entry.Find(' ');
    return blank <= 0 ? entry : entry.Left(blank);
}

std::vector<CString> PooledStreamEntries(const CRecursionWizard& wizard, const CString& strStream)
{
    std::vector<CString> entries;
    const int index = wizard.FindRBal(strStream);
    if (index < 0)
        return entries;
    const CBal& pool = *wizard.m_rbals.GetAt(index);
    for (int v = 0; v < pool.m_values.GetSize(); ++v)
    {
        const CString& name = pool.m_values.GetAt(v)->m_name.GetText();
        // The pool is listed among its own values and is left out here.
        if (name == strStream)
            continue;
        CString text;
        // A component without a balance text is still listed, with its name and the two blanks.
        FindStreamText(wizard, name, text);
        entries.push_back(name + "  " + text);
    }
    return entries;
}

CRecursionBinding::CRecursionBinding(CRecursionWizard& wizard, CPropertyEstimateWizGrid& grid)
    : m_wizard(wizard), m_grid(grid)
{
}

void CRecursionBinding::SelectStream(const CString& strStream)
{
    // Must come before m_strStream is replaced, or edits made for the old stream would be written
    // to the rows of the new one.
    Commit();
    m_strStream = strStream;
    m_nFirstRow = m_nScrollPos = 0;
    m_estimates.DeleteAll();
    for (int t = 0; t < m_wizard.m_pguessTables.GetSize(); ++t)
        if (const CRowCol* row = FirstRowOf(m_wizard.m_pguessTables.GetAt(t)->m_rows, m_strStream))
            for (int v = 0; v < row->m_values.GetSize(); ++v)
            {
                const CNamedValue& value = *row->m_values.GetAt(v);
                // These are copies, so sorting them by name leaves the order in the tables alone.
                // They keep the formula mark, which Fill needs for locking.
                m_estimates.Add(
                    new CNamedValue(value.m_name.GetText(), value.m_value.GetValue(), value.m_value.IsFromFormula()));
            }
    m_estimates.StableSort([](const CNamedValue& a, const CNamedValue& b)
                           { return a.m_name.GetText().Compare(b.m_name.GetText()) < 0; });
    Fill();
}

// Grid row i shows estimate m_nFirstRow + i. Rows past the last estimate are locked, so nothing
// can be typed where Commit has no target.
void CRecursionBinding::Fill()
{
    m_grid.ClearCells();
    for (int i = 0; i < kEstimateGridRows; ++i)
    {
        const int index = m_nFirstRow + i;
        if (index >= m_estimates.GetSize())
        {
            m_grid.SetCellReadOnly(i, EGC_PROPERTY, TRUE);
            m_grid.SetCellReadOnly(i, EGC_ESTIMATE, TRUE);
            continue;
        }
        const CNamedValue& estimate = *m_estimates.GetAt(index);
        m_grid.SetCellTextAndLock(i, EGC_PROPERTY, estimate.m_name.GetText(), TRUE);
        // Estimates read from a formula stay locked whatever the options say.
        m_grid.SetCellValueAndLock(i, EGC_ESTIMATE, estimate.m_value.GetValue(), estimate.m_value.IsFromFormula());
    }
}

// Writes the changed cells of the visible part only; whatever was scrolled out has been committed
// by Scroll before.
void CRecursionBinding::Commit()
{
    if (m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    for (int i = 0; i < kEstimateGridRows && m_nFirstRow + i < m_estimates.GetSize(); ++i)
    {
        if (!m_grid.IsCellModified(i, EGC_ESTIMATE))
            continue;
        // An emptied estimate isn't accepted: a beep tells so, and the old value remains in
        // m_estimates and the tables.
        if (m_grid.IsCellEmpty(i, EGC_ESTIMATE))
        {
            GetMessagePresenter().Beep(MB_OK);
            continue;
        }
        CNamedValue& estimate = *m_estimates.GetAt(m_nFirstRow + i);
        const double value = m_grid.GetCellValue(i, EGC_ESTIMATE);
        estimate.m_value.SetValue(value);
        // The value goes into every PGUESS table whose row for the stream has this property.
        // Tables without it are left as they are; no entry is added.
        for (int t = 0; t < m_wizard.m_pguessTables.GetSize(); ++t)
        {
            CWizRowColArray& rows = m_wizard.m_pguessTables.GetAt(t)->m_rows;
            for (int r = 0; r < rows.GetSize(); ++r)
                if (rows.GetAt(r)->m_code.GetText() == m_strStream)
                {
                    CValueArray& values = rows.GetAt(r)->m_values;
                    const int v = values.FindName(estimate.m_name.GetText());
                    if (v >= 0)
                        values.GetAt(v)->m_value.SetValue(value);
                    // Only the first row with the code is changed, the same one that FirstRowOf
                    // reads in SelectStream.
                    break;
                }
        }
    }
}

BOOL CRecursionBinding::Scroll(SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_nScrollPos, nThumb, EstimateCount(), kEstimateGridRows);
    if (p == m_nScrollPos)
        return FALSE;
    m_nScrollPos = p;
    // Commit still needs the old m_nFirstRow. With a first row of 0, an edit in grid row 2 belongs
    // to estimate 2; if the first row were already 5, it would land on estimate 7.
    Commit();
    m_nFirstRow = p;
    Fill();
    return TRUE;
}
