#include "cases/CaseTable.h"

#include "cases/CaseStrings.h"

#include <algorithm>
#include <initializer_list>

namespace
{
CString CutText(const CString& strText, int nMax)
{
    return strText.GetLength() > nMax ? strText.Left(nMax) : strText;
}

bool InList(const CString& s, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (s == n)
            return true;
    return false;
}

void AddUnique(CStringArray& list, const CString& s)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == s)
            return;
    list.Add(s);
}

bool Contains(const CStringArray& list, const CString& s)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == s)
            return true;
    return false;
}
} // namespace

CCaseValue::CCaseValue(const CString& strRow, const CString& strColumn) : m_strRow(strRow), m_strColumn(strColumn) {}

CCaseValue::CCaseValue(const CString& strRow, const CString& strColumn, double dValue, const CTableFile* pOwner,
                       int nOrder)
    : m_strRow(strRow), m_strColumn(strColumn), m_nOrder(nOrder), m_dValue(dValue), m_pOwner(pOwner)
{
}

CCaseValue::CCaseValue(const CString& strRow, const CString& strColumn, double dValue, const CTableFile* pOwner,
                       int nOrder, char chPeriod)
    : m_strRow(strRow), m_strColumn(strColumn), m_nOrder(nOrder), m_dValue(dValue), m_chPeriod(chPeriod),
      m_pOwner(pOwner)
{
}

bool CCaseValue::operator<(const CCaseValue& o) const
{
    int n = m_strRow.Compare(o.m_strRow);
    if (n != 0)
        return n < 0;
    return m_strColumn.Compare(o.m_strColumn) < 0;
}

CCaseText::CCaseText(const CString& strRow) : m_strRow(strRow) {}

CCaseText::CCaseText(const CString& strRow, const CString& strText, int nOrder)
    : m_strRow(strRow), m_strText(CutText(strText, 20)), m_nOrder(nOrder)
{
}

CCaseText::CCaseText(const CString& strRow, const CString& strText, int nOrder, const CString& strTable)
    : m_strRow(strRow), m_strText(CutText(strText, strTable == "DORF" ? 24 : 20)), m_nOrder(nOrder)
{
}

CCaseTable::CCaseTable(const CString& strName) : m_strName(strName) {}

CCaseTable::CCaseTable(const CString& strName, int nOrder) : m_nOrder(nOrder), m_strName(strName) {}

CCaseValue* CCaseTable::FindValue(const CString& strRow, const CString& strColumn) const
{
    for (int i = 0; i < m_arrValues.GetSize(); ++i)
    {
        CCaseValue* p = m_arrValues[i];
        if (p->m_strRow == strRow && p->m_strColumn == strColumn)
            return p;
    }
    return nullptr;
}

CCaseText* CCaseTable::FindText(const CString& strRow) const
{
    for (int i = 0; i < m_arrTexts.GetSize(); ++i)
        if (m_arrTexts[i]->m_strRow == strRow)
            return m_arrTexts[i];
    return nullptr;
}

CString CCaseTable::GetNumberText() const
{
    return IntText(m_nOrder);
}

void CCaseTable::FormatCaseText(const CStringArray& columns)
{
    m_arrLines.RemoveAll();
    CStringArray cols;
    if (m_arrTexts.GetSize() > 0)
        cols.Add("TEXT");
    if (columns.GetSize() > 0)
    {
        for (int i = 0; i < columns.GetSize(); ++i)
            cols.Add(columns[i]);
    }
    else
    {
        for (int i = 0; i < m_arrValues.GetSize(); ++i)
            AddUnique(cols, m_arrValues[i]->m_strColumn);
    }
    CStringArray rows;
    for (int i = 0; i < m_arrTexts.GetSize(); ++i)
        AddUnique(rows, m_arrTexts[i]->m_strRow);
    for (int i = 0; i < m_arrValues.GetSize(); ++i)
        AddUnique(rows, m_arrValues[i]->m_strRow);

    CString strLine = "     Tag";
    for (int c = 0; c < cols.GetSize(); ++c)
    {
        if (cols[c] == "DUMMY")
            continue;
        CString s;
        if (cols[c] == "TEXT")
            s.Format(" %-21s", (LPCTSTR)cols[c]);
        else
            s.Format("%10s", (LPCTSTR)cols[c]);
        strLine += s;
    }
    m_arrLines.Add(strLine);
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        strLine.Format("%8s ", (LPCTSTR)rows[r]);
        for (int c = 0; c < cols.GetSize(); ++c)
        {
            if (cols[c] == "DUMMY")
                continue;
            if (cols[c] == "TEXT")
            {
                CCaseText* pText = FindText(rows[r]);
                CString s = pText ? pText->m_strText : CString();
                while (s.GetLength() < 21)
                    s += ' ';
                strLine += s;
            }
            else
            {
                CCaseValue* pValue = FindValue(rows[r], cols[c]);
                if (!pValue || pValue->m_dValue >= 1e29)
                    strLine += "          ";
                else
                {
                    CString s;
                    s.Format(" %9g", pValue->m_dValue);
                    strLine += s;
                }
            }
        }
        m_arrLines.Add(strLine);
    }
}

BOOL CCaseTable::CausesRegeneration(int nCase, BOOL bGlobalModel, BOOL bExtendedTags, CStringArray& reasons) const
{
    const CString strCase = IntText(nCase);
    if (m_arrValues.GetSize() == 0 && m_arrTexts.GetSize() == 0)
        return FALSE;
    if (m_bReplaceAll)
    {
        reasons.Add(FormatCaseString(IDS_CASE_REASON_REPLACEALL, strCase));
        return TRUE;
    }
    if (m_bReplace)
    {
        reasons.Add(FormatCaseString(IDS_CASE_REASON_REPLACE, strCase));
        return TRUE;
    }
    const CString& t = m_strName;
    const bool bSubmodel = t.GetLength() == 4 && t[0] == 'S' && t != "SELL";
    if (bSubmodel || InList(t, {"ADDITIVE", "BLNPROP", "PBLNSPEC", "DISABLE", "PROCLIM", "BLNMIP", "SUBMODS", "ROWS",
                                "MODELS", "ALTTAGS", "PERIODS"}))
    {
        reasons.Add(FormatCaseString(IDS_CASE_REASON_TABLE, t, strCase));
        return TRUE;
    }
    if (t == "GBLNSPEC")
        return FALSE;
    if (t == "CAPS" && !bExtendedTags)
    {
        for (int i = 0; i < m_arrValues.GetSize(); ++i)
        {
            if (m_arrValues[i]->m_strRow.GetLength() >= 5)
            {
                reasons.Add(FormatCaseString(IDS_CASE_REASON_TABLE, t, strCase));
                return TRUE;
            }
        }
    }
    else if (t == "BLNSPEC")
    {
        if (m_arrValues.GetSize() > 0)
        {
            reasons.Add(FormatCaseString(IDS_CASE_REASON_TABLE, t, strCase));
            return TRUE;
        }
        return FALSE;
    }
    else if (t == "SETTINGS")
    {
        reasons.Add(FormatCaseString(IDS_CASE_REASON_SETTINGS_MODIFIED, strCase));
        return TRUE;
    }

    CStringArray allowed, triggering;
    allowed.Add("DUMMY");
    if (InList(t, {"CAPS", "BOUNDS", "GOBOUNDS", "XBOUNDS"}))
    {
        allowed.Add("MIN");
        allowed.Add("MAX");
        allowed.Add("FIX");
    }
    else if (bGlobalModel)
    {
        if (InList(t, {"SUPPLY", "GSUPPLY", "TRANSFER", "DEMAND"}))
        {
            allowed.Add(t == "DEMAND" ? "PRICE" : "COST");
            triggering.Add("MIN");
            triggering.Add("MAX");
            triggering.Add("FIX");
        }
    }
    else if (InList(t, {"BUY", "UTILBUY"}))
    {
        for (const char* c : {"COST", "MIN", "MAX", "FIX"})
            allowed.Add(c);
    }
    else if (InList(t, {"SELL", "UTILSEL"}))
    {
        for (const char* c : {"PRICE", "MIN", "MAX", "FIX"})
            allowed.Add(c);
        triggering.Add("VPRICE");
    }
    for (int i = 0; i < m_arrValues.GetSize(); ++i)
    {
        const CString& col = m_arrValues[i]->m_strColumn;
        CString key = col;
        for (const char* prefix : {"PRICE", "COST", "FREE", "MIN", "MAX", "FIX"})
        {
            if (col.Left(static_cast<int>(std::char_traits<char>::length(prefix))) == prefix)
            {
                key = prefix;
                break;
            }
        }
        bool bCauses = triggering.GetSize() > 0 ? Contains(triggering, key) : !Contains(allowed, key);
        if (bCauses)
        {
            reasons.Add(FormatCaseString(IDS_CASE_REASON_COLUMN, key, t, strCase));
            return TRUE;
        }
    }
    return FALSE;
}

CCaseTable* FindCaseTable(const CCaseTableArray& tables, const CString& strName)
{
    for (int i = 0; i < tables.GetSize(); ++i)
        if (tables[i]->m_strName == strName)
            return tables[i];
    return nullptr;
}

CCaseTable* FindOrAddCaseTable(CCaseTableArray& tables, const CString& strName, int nOrder)
{
    CCaseTable* p = FindCaseTable(tables, strName);
    if (!p)
    {
        p = new CCaseTable(strName, nOrder);
        tables.Add(p);
    }
    return p;
}

int CompareCaseValueOrder(const void* p1, const void* p2)
{
    const CCaseValue* a = *static_cast<const CCaseValue* const*>(p1);
    const CCaseValue* b = *static_cast<const CCaseValue* const*>(p2);
    if (a->m_nOrder < b->m_nOrder)
        return -1;
    return a->m_nOrder > b->m_nOrder ? 1 : 0;
}
