/*
 * Keeps a sheet as a map of cells keyed by reference text such as "B3", beside lists of row and
 * column names whose positions are the cell indexes. Setters that take names turn them into
 * indexes, appending unknown names, and then join the setters that take indexes in CellAt, which
 * finds or makes the cell. Loading files each cell under the reference stored in it, so key and
 * stored reference have to agree.
 */
#include "schedule/grid/VRKExcelObject.h"

#include <cmath>

using namespace vrk;

CVRKRowObject::CVRKRowObject()
{
    m_adValues.SetSize(2);
    m_astrTexts.SetSize(2);
}

CString CVRKExcelCellObject::FormatReference(int nRow, int nColumn)
{
    // Columns wrap at 256, so column 256 is lettered A again; MakeCellReference itself does not
    // wrap.
    return CVRKExcelObject::MakeCellReference(nRow, nColumn % 256);
}

// The order of the fields is the record layout, so storing and loading must pass through them in
// the same order. Later fields hang on the version at the end.
void CVRKExcelCellObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 2);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_nRow);
    Io(ar, m_nColumn);
    if (ar.IsStoring())
    {
        const VARTYPE vt = m_varValue.vt;
        // The type goes ahead of the value because the loader decides from it whether a number, a
        // text or nothing follows.
        ar << static_cast<WORD>(vt);
        if (vt == VT_R8)
            ar << m_varValue.dblVal;
        else if (vt == VT_BSTR)
            ar.WriteCString(CStringFromBstr(m_varValue.bstrVal));
    }
    else
    {
        WORD vt = 0;
        ar >> vt;
        m_varValue.Clear();
        if (vt == VT_R8)
        {
            double d = 0.0;
            ar >> d;
            m_varValue = d;
        }
        else if (vt == VT_BSTR)
        {
            CString text;
            ar.ReadCString(text);
            m_varValue = text;
        }
        else
        {
            // The record carries no value for other types (dates included).
            m_varValue.vt = vt == VT_DATE ? VT_DATE : VT_EMPTY;
            if (vt == VT_DATE)
                m_varValue.date = 0.0;
        }
    }
    if (ar.IsStoring())
        ar << m_wAttr1;
    else
        ar >> m_wAttr1;
    bool bAttr2 = m_bAttr2 != 0;
    IoByteFlag(ar, bAttr2);
    // Passing through a bool reduces a nonzero value to 1, in the live cell as well when storing.
    m_bAttr2 = bAttr2 ? 1 : 0;
    if (ar.IsStoring())
        ar << m_wAttr3;
    else
        ar >> m_wAttr3;
    Io(ar, m_nAttr4);
    if (ar.IsLoading())
    {
        // These defaults come before the version tests, so a version 0 record, which holds none of
        // these fields, does not keep values from an earlier use of the object.
        m_wAttr5 = m_wAttr6 = m_wAttr7 = m_wAttr8 = 0;
        m_strReference.Empty();
    }
    if (ar.IsStoring() || nVersion >= 1)
    {
        for (WORD* w : {&m_wAttr5, &m_wAttr6, &m_wAttr7, &m_wAttr8})
        {
            if (ar.IsStoring())
                ar << *w;
            else
                ar >> *w;
        }
    }
    if (ar.IsStoring() || nVersion >= 2)
        Io(ar, m_strReference);
    if (nVersion > 2)
        UnknownVersion(ar, "CVRKExcelCellObject");
}

CVRKExcelObject::~CVRKExcelObject()
{
    DeleteCells();
}

void CVRKExcelObject::DeleteCells()
{
    m_mapCells.DeleteAll();
}

void CVRKExcelObject::Clear()
{
    m_listRows.DeleteAll();
    m_astrRowNames.RemoveAll();
    m_astrColumnNames.RemoveAll();
    DeleteCells();
}

CVRKExcelCellObject* CVRKExcelObject::FindCell(const CString& strReference) const
{
    // A missing cell gives null and is not created, unlike in CellAt.
    const auto it = m_mapCells.find(strReference);
    return it == m_mapCells.end() ? nullptr : it->second;
}

void CVRKExcelObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    Io(ar, m_astrRowNames);
    Io(ar, m_astrColumnNames);
    if (ar.IsStoring())
    {
        ar << static_cast<int>(m_mapCells.size());
        for (auto& [key, pCell] : m_mapCells)
            pCell->Serialize(ar);
    }
    else
    {
        // Cells held before the load are dropped, so they cannot mix with those read.
        DeleteCells();
        const int n = ReadCount(ar, kRecordBytes);
        for (int i = 0; i < n; ++i)
        {
            auto pCell = std::make_unique<CVRKExcelCellObject>();
            pCell->Serialize(ar);
            // A later cell of an equal reference takes the earlier one's place.
            const CString reference = pCell->m_strReference;
            // The key is a copy taken beforehand, because pCell gives up its cell in this call.
            m_mapCells.Put(reference, std::move(pCell));
        }
    }
    CheckSchema(ar, nVersion, 0, "CVRKExcelObject");
}

// Both indexes count from 0: row 2, column 1 gives "B3", and column 26 gives n = 27, hence "AA".
// Two letters reach up to column 701, "ZZ". Column -1, which SetText uses, gives the character
// before A, so row 0 becomes "@1" and meets no lettered column.
CString CVRKExcelObject::MakeCellReference(int nRow, int nColumn)
{
    const int n = nColumn + 1;
    CString ref;
    if (n > 26)
        ref.Format("%c%c%d", static_cast<char>(64 + (n - 1) / 26), static_cast<char>(65 + (n - 1) % 26), nRow + 1);
    else
        ref.Format("%c%d", static_cast<char>(65 + (n - 1) % 26), nRow + 1);
    return ref;
}

namespace
{
// Every attribute but the fourth, which only the number setter takes.
void SetAttributes(CVRKExcelCellObject& cell, WORD wAttr1, BYTE bAttr2, WORD wAttr3, WORD wAttr5, WORD wAttr6,
                   WORD wAttr7, WORD wAttr8)
{
    cell.m_wAttr1 = wAttr1;
    cell.m_bAttr2 = bAttr2;
    cell.m_wAttr3 = wAttr3;
    cell.m_wAttr5 = wAttr5;
    cell.m_wAttr6 = wAttr6;
    cell.m_wAttr7 = wAttr7;
    cell.m_wAttr8 = wAttr8;
}

// The returned position is the index that cells are keyed by, so names must not be reordered or
// removed while cells exist. The comparison is exact, including case. With bStarAppends, "*" skips
// the search and becomes a new entry at each call.
int FindOrAppend(CStringArray& names, const CString& strName, bool bStarAppends)
{
    if (!(bStarAppends && strName == "*"))
    {
        for (int i = 0; i < names.GetSize(); ++i)
            if (names[i].Compare(strName) == 0)
                return i;
    }
    names.Add(strName);
    return names.GetSize() - 1;
}
} // namespace

// Asking for "*" has an effect each time: two SetValue calls with row "*" write to two different
// rows.
int CVRKExcelObject::RowIndex(const CString& strName)
{
    return FindOrAppend(m_astrRowNames, strName, true);
}

int CVRKExcelObject::ColumnIndex(const CString& strName)
{
    // Here "*" is searched like other names, so it finds the first "*" column that AddColumnName
    // made instead of adding one.
    return FindOrAppend(m_astrColumnNames, strName, false);
}

void CVRKExcelObject::AddRowName(CString strName)
{
    FindOrAppend(m_astrRowNames, strName, true);
}

void CVRKExcelObject::AddColumnName(CString strName)
{
    FindOrAppend(m_astrColumnNames, strName, true);
}

CVRKExcelCellObject& CVRKExcelObject::CellAt(int nRow, int nColumn, bool& bMade)
{
    const CString key = MakeCellReference(nRow, nColumn);
    // Indexing the map inserts a null pointer for an unknown key, and slot refers to that entry,
    // so the assignment below puts the new cell into the map, which DeleteCells later empties.
    CVRKExcelCellObject*& slot = m_mapCells[key];
    bMade = slot == nullptr;
    if (bMade)
    {
        slot = new CVRKExcelCellObject;
        slot->m_strReference = key;
        slot->m_nRow = nRow;
        slot->m_nColumn = nColumn;
    }
    return *slot;
}

void CVRKExcelObject::SetCellNumber(int nRow, int nColumn, double dValue, WORD wAttr1, BYTE bAttr2, WORD wAttr3,
                                    int nAttr4, WORD wAttr5, WORD wAttr6, WORD wAttr7, WORD wAttr8)
{
    bool bMade = false;
    CVRKExcelCellObject& cell = CellAt(nRow, nColumn, bMade);
    cell.m_varValue = dValue;
    SetAttributes(cell, wAttr1, bAttr2, wAttr3, wAttr5, wAttr6, wAttr7, wAttr8);
    // Setting a text or a date on this cell later leaves this attribute as it is.
    cell.m_nAttr4 = nAttr4;
}

void CVRKExcelObject::UpdateNumber(int nRow, int nColumn, double dValue, char chMode)
{
    bool bMade = false;
    CVRKExcelCellObject& cell = CellAt(nRow, nColumn, bMade);
    // A new cell takes the value whatever the mode. Example for '/' with 4: a missing cell becomes
    // 4, a cell of 20 becomes 5, and a text cell, first turned into 0, stays 0.
    if (bMade)
    {
        cell.m_varValue = dValue;
        return;
    }
    // A number update turns a cell of another kind into a number cell of 0
    // first; a date cell stays a date.
    if (cell.m_varValue.vt != VT_R8 && cell.m_varValue.vt != VT_DATE)
        cell.m_varValue = 0.0;
    // The reference picks the variant member in use, so the modes below work on dates too: '+'
    // with 1 moves a date one day on.
    double& value = cell.m_varValue.vt == VT_DATE ? cell.m_varValue.date : cell.m_varValue.dblVal;
    switch (chMode)
    {
    case ' ': value = dValue; break;
    case '+': value += dValue; break;
    case '/':
        // A zero divisor leaves the value unchanged.
        if (dValue != 0.0)
            value /= dValue;
        break;
    default: break;
    }
}

void CVRKExcelObject::SetValue(CString strRow, CString strColumn, double dValue, char chMode)
{
    const int nRow = RowIndex(strRow);
    const int nColumn = ColumnIndex(strColumn);
    UpdateNumber(nRow, nColumn, dValue, chMode);
}

void CVRKExcelObject::SetRowValue(int nRow, CString strColumn, double dValue, char chMode)
{
    UpdateNumber(nRow, ColumnIndex(strColumn), dValue, chMode);
}

void CVRKExcelObject::UpdateText(int nRow, int nColumn, const CString& strText)
{
    bool bMade = false;
    CVRKExcelCellObject& cell = CellAt(nRow, nColumn, bMade);
    cell.m_varValue = strText;
}

void CVRKExcelObject::SetCellText(int nRow, int nColumn, CString strText, WORD wAttr1, BYTE bAttr2, WORD wAttr3,
                                  WORD wAttr5, WORD wAttr6, WORD wAttr7, WORD wAttr8)
{
    bool bMade = false;
    CVRKExcelCellObject& cell = CellAt(nRow, nColumn, bMade);
    cell.m_varValue = strText;
    SetAttributes(cell, wAttr1, bAttr2, wAttr3, wAttr5, wAttr6, wAttr7, wAttr8);
}

void CVRKExcelObject::SetText(CString strRow, CString strColumn, CString strText)
{
    const int nRow = RowIndex(strRow);
    // "TEXT" is not entered among the column names; its cells lie at column -1, apart from the
    // indexed columns, and do not count in GetSheetCount.
    const int nColumn = strColumn == "TEXT" ? -1 : ColumnIndex(strColumn);
    UpdateText(nRow, nColumn, strText);
}

void CVRKExcelObject::SetRowText(int nRow, CString strColumn, CString strText)
{
    UpdateText(nRow, ColumnIndex(strColumn), strText);
}

void CVRKExcelObject::SetCellDate(int nRow, int nColumn, DATE dtDate, WORD wAttr1, BYTE bAttr2, WORD wAttr3,
                                  WORD wAttr5, WORD wAttr6, WORD wAttr7, WORD wAttr8)
{
    bool bMade = false;
    CVRKExcelCellObject& cell = CellAt(nRow, nColumn, bMade);
    // DATE is a plain double, so the type has to be given; a bare assignment would make a number
    // cell.
    cell.m_varValue = COleVariant(dtDate, VT_DATE);
    SetAttributes(cell, wAttr1, bAttr2, wAttr3, wAttr5, wAttr6, wAttr7, wAttr8);
}

int CVRKExcelObject::GetSheetCount() const
{
    // There is at least one sheet: 0 to 253 column names give 1, and 254 give 2.
    return static_cast<int>(std::floor(m_astrColumnNames.GetSize() / 254.0)) + 1;
}

CString CVRKExcelObject::SheetFileName(const CString& strFile, int nSheet)
{
    // The last four characters are dropped unseen, so the name should end in a dot and three
    // letters: "PLAN.XLS" with sheet 2 gives "PLAN-002.XLS". A shorter name leaves an empty stem.
    const CString stem = strFile.GetLength() >= 4 ? strFile.Left(strFile.GetLength() - 4) : CString();
    CString name;
    name.Format("%s-%03i.XLS", stem.GetString(), nSheet);
    return name;
}
