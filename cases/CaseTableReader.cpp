#include "cases/CaseTableReader.h"

#include "app/core/RunLog.h"
#include "cases/CaseChecks.h"
#include "cases/CaseDatabase.h"
#include "cases/CaseStrings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/SubmodelNames.h"
#include "model/TableFile.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <cmath>
#include <cstdlib>

namespace
{
const double kNone = 1e30;

CString TrimmedRight(CString s)
{
    s.TrimRight();
    return s;
}

CString TrimmedBoth(CString s)
{
    s.Trim();
    return s;
}

bool StartsWith(const CString& s, const char* prefix)
{
    return s.Left(static_cast<int>(std::strlen(prefix))) == prefix;
}

CString RowText(int nRow)
{
    return IntText(nRow + 1);
}

CString SourceDetail(const CCaseSheetSource& src)
{
    CString s = "\n\n" + src.m_strFile;
    if (!src.m_strSheet.IsEmpty())
        s += "[" + src.m_strSheet + "]";
    return s;
}

CString ValueText(double d)
{
    return d == kNone ? CString("EMPTY") : DoubleText(d);
}

// A number from a solution-keyword cell: the cell's number, else the text
// read as a number; false for an empty cell.
bool ReadSolutionCell(const ICaseSheet& sheet, int r, int c, double& d)
{
    d = sheet.GetNumber(r, c);
    if (d != kNone)
        return true;
    CString t = sheet.GetText(r, c);
    t.Trim();
    if (t.IsEmpty())
        return false;
    d = std::strtod(t, nullptr);
    return true;
}

bool HasIllegalCharacters(const CString& t)
{
    if (t.Find("e-") >= 0 || t.Find("e+") >= 0 || t.Find("E-") >= 0 || t.Find("E+") >= 0)
        return false;
    if (!t.IsEmpty() && t[0] == '*')
        return false;
    if (t.Find('/') >= 0)
        return true;
    for (int i = 1; i < t.GetLength(); ++i)
        if (t[i] == '*' || t[i] == '+' || t[i] == '-')
            return true;
    return false;
}

bool IsModelTable(const CCaseState& state, const CQuorModelFile& model, const CString& name)
{
    if (model.FindTableLinear(name))
        return true;
    if (model.IsGlobalModel())
        for (const CQuorModelFile* p : state.m_arrLocalModelFiles)
            if (p && p->FindTableLinear(name))
                return true;
    return false;
}

CCaseSetting* FindSetting(CRawCase& c, const CString& name)
{
    return FindCaseSetting(c.m_arrSettings, name);
}

bool HasLinkFor(const CRawCase& c, const CString& model)
{
    for (int i = 0; i < c.m_arrLocalModifies.GetSize(); ++i)
        if (c.m_arrLocalModifies[i]->m_strModel == model)
            return true;
    return false;
}
} // namespace

int ParseLeadingInt(const CString& strText)
{
    const char* p = strText;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9')
    {
        v = v * 10 + (*p++ - '0');
        if (v > 2147483647LL)
            v = 2147483647LL; // an absurdly long number stays out of range, never wraps
    }
    return static_cast<int>(neg ? -v : v);
}

CCaseSheetReader::CCaseSheetReader(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& cases,
                                   BOOL bLocalRead)
    : m_state(state), m_model(model), m_cases(cases), m_bLocalRead(bLocalRead)
{
    RegisterCaseStrings();
}

BOOL CCaseSheetReader::Fail(const CString& strText)
{
    return ShowWarning(strText);
}

CRawCase* CCaseSheetReader::FindOrAdd(int nCase, const CString& strModel, const CString& strName)
{
    CRawCase* p = FindRawCase(m_cases, nCase, strModel);
    if (!p)
    {
        p = new CRawCase(nCase, strModel, strName);
        m_cases.Add(p);
    }
    return p;
}

BOOL CCaseSheetReader::ReadSheet(const ICaseSheet& sheet, const CCaseSheetSource& src)
{
    const int nRows = sheet.GetRowCount();
    if (sheet.GetColumnCount() < 2)
        return Fail(FormatCaseString(IDS_CASE_DB_MISSING_COLUMN, src.m_strFile, src.m_strSheet, ""));
    int nFirst = -1;
    for (int r = 0; r < nRows && nFirst < 0; ++r)
    {
        if (IsSheetRowEmpty(r, sheet))
            continue;
        if (sheet.GetNumber(r, 0) != kNone)
            return Fail(FormatCaseString(IDS_CASE_MIXED_ROWNAMES) + SourceDetail(src));
        const CString t0 = TrimmedRight(sheet.GetText(r, 0));
        if (t0.IsEmpty() || t0[0] == '*')
            continue;
        for (int c = 0; c < sheet.GetColumnCount(); ++c)
            if (sheet.GetText(r, c) == "TABLE")
                return ReadDatabaseFormat(sheet, r, src);
        if (StartsWith(t0, "CASE"))
            nFirst = r;
    }
    if (nFirst < 0)
        return TRUE;
    for (int r = nFirst; r < nRows;)
    {
        // The block runs to the next CASE row or the end of the sheet.
        int nEnd = r + 1;
        for (; nEnd < nRows; ++nEnd)
        {
            if (IsSheetRowEmpty(nEnd, sheet))
                continue;
            if (sheet.GetNumber(nEnd, 0) != kNone)
                return Fail(FormatCaseString(IDS_CASE_MIXED_ROWNAMES) + SourceDetail(src));
            const CString t0 = TrimmedRight(sheet.GetText(nEnd, 0));
            if (!t0.IsEmpty() && t0[0] != '*' && StartsWith(t0, "CASE"))
                break;
        }
        if (!ReadBlock(sheet, r, nEnd, src))
            return FALSE;
        r = nEnd;
    }
    return TRUE;
}

BOOL CCaseSheetReader::ReadBlock(const ICaseSheet& sheet, int nCaseRow, int nEnd, const CCaseSheetSource& src)
{
    const CString& file = src.m_strFile;
    const CString& sh = src.m_strSheet;
    const CString strModel = m_model.m_strModelName;
    const CString caseCell = TrimmedRight(sheet.GetText(nCaseRow, 0));
    const int nCase = ParseLeadingInt(caseCell.Mid(4));
    if (nCase < 1 || nCase > 999)
        return Fail(FormatCaseString(IDS_CASE_INVALID_CASE, caseCell, file, sh));
    const CString strCase = IntText(nCase);
    CRawCase* own = FindOrAdd(nCase, strModel, sheet.GetText(nCaseRow, 1).Left(72));
    CRawCase* current = own;
    CCaseTable* table = nullptr;
    CStringArray columns;
    if (nCaseRow == sheet.GetRowCount() - 1)
        return TRUE;
    const BOOL bGlobal = m_model.IsGlobalModel();
    const BOOL bExtendedTags = m_model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;

    for (int r = nCaseRow + 1; r < nEnd; ++r)
    {
        if (IsSheetRowEmpty(r, sheet))
            continue;
        const CString t0 = TrimmedRight(sheet.GetText(r, 0));
        if (!t0.IsEmpty() && t0[0] == '*')
            continue;
        const CString row = RowText(r);
        if (t0 == "IGNORE" || t0 == "GENERATE" || t0 == "EXPERT" || t0 == "FBR")
        {
            (t0 == "IGNORE" ? current->m_bIgnore : t0 == "GENERATE" ? current->m_bGenerate
                                                  : t0 == "EXPERT"  ? current->m_bExpert
                                                                    : current->m_bFbr) = 1;
            table = nullptr;
            columns.RemoveAll();
        }
        else if (StartsWith(t0, "MODIFIES"))
        {
            const int n = ParseLeadingInt(t0.Mid(8));
            if (n < 1 || n > 999)
                return Fail(FormatCaseString(IDS_CASE_INVALID_MODIFIES, t0, file, sh));
            if (n >= nCase)
                return Fail(FormatCaseString(IDS_CASE_MODIFIES_GREATER, t0, file, sh, strCase));
            if (current->m_nModifies != -1 && current->m_nModifies != n)
                return Fail(FormatCaseString(IDS_CASE_MODIFIES_DIFFERENT, t0, row, IntText(current->m_nModifies),
                                             strCase, file, sh));
            current->m_nModifies = n;
            table = nullptr;
            columns.RemoveAll();
        }
        else if (t0 == "LOADSOL" || t0 == "SAVESOL" || t0 == "LOADXLP" || t0 == "SAVEXLP")
        {
            double d = 0;
            if (!ReadSolutionCell(sheet, r, 1, d))
                continue;
            const double t = std::trunc(d);
            if (!(t >= 0 && t <= 999))
            {
                CString strNumber;
                strNumber.Format("%.0f", t);
                return Fail(FormatCaseString(IDS_CASE_SOLUTION_INVALID, strNumber, row, strCase, file, sh));
            }
            const int n = static_cast<int>(t);
            (t0 == "LOADSOL" ? current->m_nLoadSol : t0 == "SAVESOL" ? current->m_nSaveSol
                                                 : t0 == "LOADXLP" ? current->m_nLoadXlp
                                                                   : current->m_nSaveXlp) = n;
        }
        else if (StartsWith(t0, "PERIOD") && t0 != "PERIODTIME" && t0 != "PeriodLength")
        {
            const CString code = TrimmedBoth(t0.Mid(6));
            bool bKnown = false;
            for (int i = 0; i < m_state.m_arrPeriods.GetSize() && !bKnown; ++i)
                bKnown = m_state.m_arrPeriods[i] == code;
            if (code.GetLength() != 1 || !bKnown)
                return Fail(FormatCaseString(IDS_CASE_PERIOD_INVALID, t0, row, strCase, file, sh));
            if (current->HasPeriod() && current->m_chPeriod != code[0])
                return Fail(FormatCaseString(IDS_CASE_PERIOD_DIFFERENT, t0, row, CString(current->m_chPeriod),
                                             strCase, file, sh));
            current->m_chPeriod = code[0];
            table = nullptr;
            columns.RemoveAll();
        }
        else if (t0 == "MODEL")
        {
            if (!bGlobal)
                continue;
            CString name = TrimmedRight(sheet.GetText(r, 1));
            if (name.IsEmpty())
                continue;
            int nLocalCase = -1;
            double d = 0;
            if (ReadSolutionCell(sheet, r, 2, d) && d != kNone && d > 0 && d < 2147483647.0)
                nLocalCase = static_cast<int>(d);
            if (name.CompareNoCase(strModel) != 0)
            {
                for (const CCaseLocalModel& lm : m_state.m_arrLocalModels)
                {
                    if (lm.m_strTag == name)
                    {
                        name = lm.m_strName;
                        break;
                    }
                }
                bool bLoaded = false;
                for (const CQuorModelFile* p : m_state.m_arrLocalModelFiles)
                    bLoaded = bLoaded || (p && p->m_strModelName.CompareNoCase(name) == 0);
                if (!bLoaded)
                    return Fail(FormatCaseString(IDS_CASE_MODEL_INVALID, name, row, strCase, file, sh));
            }
            CRawCase* local = FindOrAdd(nCase, name, "");
            if (nLocalCase > 0)
            {
                own->m_arrLocalModifies.Add(new CLocalModelCaseModify(name, nCase, nLocalCase));
                if (local != own)
                    local->m_arrLocalModifies.Add(new CLocalModelCaseModify(name, nCase, nLocalCase));
            }
            if (local != own)
            {
                local->m_bExpert = own->m_bExpert;
                local->m_bFbr = own->m_bFbr;
                local->m_bFlag4 = own->m_bFlag4;
                local->m_bGenerate = own->m_bGenerate;
                local->m_bIgnore = own->m_bIgnore;
                local->m_chPeriod = own->m_chPeriod;
                local->m_nLoadSol = own->m_nLoadSol;
                local->m_nLoadXlp = own->m_nLoadXlp;
                local->m_nModifies = own->m_nModifies;
                local->m_nSaveSol = own->m_nSaveSol;
                local->m_nSaveXlp = own->m_nSaveXlp;
            }
            current = local;
            columns.RemoveAll();
        }
        else if (StartsWith(t0, "TABLE") || StartsWith(t0, "REPLACE"))
        {
            const CString name = TrimmedRight(sheet.GetText(r, 1).Left(72));
            if (name.IsEmpty())
                return Fail(FormatCaseString(IDS_CASE_TABLE_EMPTY, strCase, file, sh));
            if (name != "SETTINGS" && name != "BLNALL" && !IsModelTable(m_state, m_model, name))
                return Fail(FormatCaseString(IDS_CASE_TABLE_INVALID, name, strCase, file, sh));
            table = FindOrAddCaseTable(current->m_arrTables, name, nCase);
            if (t0 == "REPLACEALL")
                table->m_bReplaceAll = 1;
            else if (StartsWith(t0, "REPLACE"))
                table->m_bReplace = 1;
            if ((table->m_bReplace || table->m_bReplaceAll) &&
                (name == "PERIODS" || name == "ASSAYLIB" || name == "MODELS" || name == "SUBMODS"))
                return Fail(FormatCaseString(IDS_CASE_REPLACE_INVALID, name, strCase, file, sh));
            columns.RemoveAll();
        }
        else if (t0.IsEmpty() || t0 == "ROWNAMES")
        {
            if (columns.GetSize() > 0)
                return Fail(FormatCaseString(IDS_CASE_DUPLICATE_HEADER, strCase, row, file, sh));
            columns.Add("ROWNAMES");
            for (int c = 1; c < sheet.GetColumnCount(); ++c)
            {
                const CString name = TrimmedBoth(sheet.GetText(r, c).Left(255));
                if (name.IsEmpty() || name[0] == '*')
                    break;
                if (name[0] != '!')
                    for (int k = 0; k < columns.GetSize(); ++k)
                        if (columns[k] == name)
                            return Fail(FormatCaseString(IDS_CASE_DUPLICATE_COLUMN, name, row, strCase, file, sh));
                columns.Add(name);
            }
        }
        else
        {
            if (!table || columns.GetSize() < 2)
                return Fail(FormatCaseString(IDS_CASE_TABLE_MISSING, row, strCase, file, sh));
            bool bSubmodel = false;
            for (int k = 0; k < m_submodels.GetSize() && !bSubmodel; ++k)
                bSubmodel = m_submodels[k] == table->m_strName;
            if (!bExtendedTags && bSubmodel && t0.GetLength() >= 8 && t0[0] != 'P')
            {
                CString where = file;
                if (!sh.IsEmpty())
                    where += "[" + sh + "]";
                ShowWarning(FormatCaseString(IDS_CASE_SUBMODEL_ROW_SKIPPED, row, table->m_strName, strCase, where));
                continue;
            }
            ++m_nDataRows;
            const CString rowName = t0;
            for (int j = 1; j < columns.GetSize(); ++j)
            {
                const CString& col = columns[j];
                if (table->m_strName == "SETTINGS")
                {
                    const CString text = col == "TEXT" ? TrimmedRight(sheet.GetText(r, j)) : CString();
                    const double number = col == "VALUE" ? sheet.GetNumber(r, j) : kNone;
                    if (text.IsEmpty() && number == kNone)
                        continue;
                    CCaseSetting* old = FindSetting(*current, rowName);
                    if (!old)
                    {
                        current->m_arrSettings.Add(new CCaseSetting(rowName, text, number, src.m_pSource));
                        continue;
                    }
                    CString rowLabel;
                    rowLabel.Format("%d %s", r + 1, (LPCTSTR)rowName);
                    if (!m_bLocalRead && !text.IsEmpty() && !old->m_strText.IsEmpty() && old->m_strText != text)
                        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, strCase, file, sh) +
                                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, old->m_strText, text));
                    if (!m_bLocalRead && number != kNone && old->m_dValue != kNone && old->m_dValue != number)
                        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, strCase, file, sh) +
                                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(old->m_dValue),
                                                     DoubleText(number)));
                    if (!text.IsEmpty())
                        old->m_strText = text;
                    if (number != kNone)
                        old->m_dValue = number;
                    continue;
                }
                if (col[0] == '!')
                    continue;
                if (col == "TEXT")
                {
                    const CString text = TrimmedRight(sheet.GetText(r, j).Left(1023));
                    if (text.IsEmpty())
                        continue;
                    CCaseText made(rowName, text, src.m_nSourceId, table->m_strName);
                    if (CCaseText* old = table->FindText(rowName))
                        old->m_strText = made.m_strText;
                    else
                    {
                        table->m_arrTexts.Add(new CCaseText(made));
                        table->m_arrValues.Add(new CCaseValue(rowName, "DUMMY", kNone, src.m_pSource, m_nDataRows));
                    }
                    continue;
                }
                const CString cellText = sheet.GetText(r, j).Left(7);
                if (HasIllegalCharacters(cellText))
                {
                    CString msg;
                    msg.Format("  *** Warning.  Error in %s table. Value %s contains illegal characters, ignoring: found in "
                               "case %s, table %s, column %s.",
                               "CASE", (LPCTSTR)cellText, (LPCTSTR)strCase, (LPCTSTR)table->m_strName, (LPCTSTR)col);
                    WriteRunMessage(msg, 1);
                    ShowWarning(TrimmedBoth(msg));
                }
                double value;
                if (TrimmedRight(cellText).CompareNoCase("EMPTY") == 0)
                {
                    current->m_bGenerate = 1;
                    if (current->m_arrStrings.GetSize() == 0)
                        current->m_arrStrings.Add(
                            FormatCaseString(IDS_CASE_COLUMN_ROW, col, rowName.Left(20), table->m_strName, strCase));
                    value = kNone;
                }
                else
                {
                    value = sheet.GetNumber(r, j);
                    if (value == kNone)
                        continue;
                }
                auto* v = new CCaseValue(rowName, col, value, src.m_pSource, m_nDataRows,
                                         current->HasPeriod() ? current->m_chPeriod : ' ');
                CCaseValue* old = table->FindValue(rowName, col);
                if (!old)
                    table->m_arrValues.Add(v);
                else
                {
                    const double oldValue = old->m_dValue;
                    delete v;
                    if (oldValue != value && !m_bLocalRead)
                        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, row, strCase, file, sh) +
                                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, ValueText(oldValue), ValueText(value)) +
                                    FormatCaseString(IDS_CASE_OFFENDING_COLUMN) + col);
                }
            }
        }
    }
    if (m_bModelsDefaults)
    {
        POSITION pos = m_state.m_lstModelsCaseModels.GetHeadPosition();
        for (int i = 0; pos; ++i)
        {
            const CString name = m_state.m_lstModelsCaseModels.GetNext(pos);
            if (!HasLinkFor(*current, name) && i < m_state.m_pnModelsCases.GetSize())
                current->m_arrLocalModifies.Add(new CLocalModelCaseModify(name, current->m_nCase, m_state.m_pnModelsCases[i]));
        }
    }
    return TRUE;
}

BOOL CCaseSheetReader::ReadDatabaseFormat(const ICaseSheet& sheet, int nHeader, const CCaseSheetSource& src)
{
    const CString& file = src.m_strFile;
    const CString& sh = src.m_strSheet;
    const CString strModel = m_model.m_strModelName;
    const char* const kHeadings[] = {"CASE", "TITLE", "MODIFIES", "GENERATE", "EXPERT", "FBR", "TABLE", "COLUMN",
                                     "ROW", "VALUE", "TEXT", "PERIOD", "REPLACE", "REPLACEALL", "MODEL", "MODEL_CASE"};
    enum { CASE, TITLE, MODIFIES, GENERATE, EXPERT, FBR, TABLE, COLUMN, ROW, VALUE, TEXT, PERIOD, REPLACE, REPLACEALL,
           MODEL, MODEL_CASE, COUNT };
    int col[COUNT];
    for (int& c : col)
        c = -1;
    for (int c = 0; c < sheet.GetColumnCount(); ++c)
    {
        const CString h = sheet.GetText(nHeader, c);
        for (int k = 0; k < COUNT; ++k)
            if (h == kHeadings[k])
                col[k] = c; // the last occurrence counts
    }
    for (int k : {CASE, TABLE, COLUMN, ROW, VALUE})
        if (col[k] < 0)
            return Fail(FormatCaseString(IDS_CASE_DB_MISSING_COLUMN, file, sh, kHeadings[k]));
    auto text = [&](int r, int k) { return col[k] < 0 ? CString() : TrimmedRight(sheet.GetText(r, col[k])); };
    auto number = [&](int r, int k) { return col[k] < 0 ? kNone : sheet.GetNumber(r, col[k]); };

    int nPrevCase = -1;
    CString strPrevModel;
    CRawCase* rowCase = nullptr;
    CRawCase* mainCase = nullptr;
    CString strTable;
    CCaseTable* table = nullptr;
    for (int r = nHeader + 1; r < sheet.GetRowCount(); ++r)
    {
        if (IsSheetRowEmpty(r, sheet))
            continue;
        const CString c0 = sheet.GetText(r, 0);
        if (!c0.IsEmpty() && c0[0] == '*')
            continue;
        const CString row = RowText(r);
        const CString caseText = text(r, CASE);
        if (caseText.IsEmpty())
            return Fail(FormatCaseString(IDS_CASE_DB_CASE_REQUIRED, file, sh));
        const int nCase = ParseLeadingInt(caseText);
        if (nCase < 1 || nCase > 999)
            return Fail(FormatCaseString(IDS_CASE_DB_CASE_INVALID, caseText, file, sh));
        const CString strCase = IntText(nCase);
        CString rowModel = text(r, MODEL);
        if (rowModel.IsEmpty())
            rowModel = strModel;
        else
        {
            for (const CCaseLocalModel& lm : m_state.m_arrLocalModels)
            {
                if (lm.m_strTag == rowModel)
                {
                    rowModel = lm.m_strName;
                    break;
                }
            }
            if (rowModel != strModel)
            {
                bool bLoaded = false;
                for (const CQuorModelFile* p : m_state.m_arrLocalModelFiles)
                    bLoaded = bLoaded || (p && p->m_strModelName == rowModel);
                if (!bLoaded)
                    return Fail(FormatCaseString(IDS_CASE_DB_MODEL_INVALID, rowModel, row, file));
            }
        }
        if (!rowCase || nCase != nPrevCase || rowModel != strPrevModel)
        {
            rowCase = FindOrAdd(nCase, rowModel, "");
            mainCase = FindOrAdd(nCase, strModel, "");
            strTable.Empty();
            table = nullptr;
            nPrevCase = nCase;
            strPrevModel = rowModel;
        }
        const CString title = text(r, TITLE);
        if (!title.IsEmpty())
        {
            rowCase->m_strName = title;
            if (mainCase->m_strName.IsEmpty())
                mainCase->m_strName = title;
        }
        const CString modifies = text(r, MODIFIES);
        if (!modifies.IsEmpty())
        {
            const int n = ParseLeadingInt(modifies);
            if (n < 1 || n > 999)
                return Fail(FormatCaseString(IDS_CASE_INVALID_MODIFIES, modifies, file, sh));
            if (n >= nCase)
                return Fail(FormatCaseString(IDS_CASE_MODIFIES_GREATER, modifies, file, sh, strCase));
            if (rowCase->m_nModifies != -1 && rowCase->m_nModifies != n)
                return Fail(FormatCaseString(IDS_CASE_MODIFIES_DIFFERENT, modifies, row, IntText(rowCase->m_nModifies),
                                             strCase, file, sh));
            rowCase->m_nModifies = n;
        }
        const double modelCase = number(r, MODEL_CASE);
        if (modelCase != kNone && modelCase > 0 && modelCase < 2147483647.0)
            mainCase->m_arrLocalModifies.Add(new CLocalModelCaseModify(rowModel, nCase, static_cast<int>(modelCase)));
        if (!text(r, GENERATE).IsEmpty())
            rowCase->m_bGenerate = 1;
        if (!text(r, EXPERT).IsEmpty())
            rowCase->m_bExpert = 1;
        if (!text(r, FBR).IsEmpty())
            rowCase->m_bFbr = 1;

        const CString tableCell = text(r, TABLE);
        const CString column = text(r, COLUMN);
        const CString rowKey = text(r, ROW);
        const CString valueText = text(r, VALUE);
        if (tableCell == "SETTINGS")
        {
            double value = kNone;
            CString settingText;
            if (valueText == "EMPTY")
                settingText = "EMPTY";
            else if (!valueText.IsEmpty())
            {
                value = number(r, VALUE);
                if (value == kNone)
                    settingText = valueText;
            }
            else if (col[TEXT] >= 0)
                settingText = text(r, TEXT);
            if (settingText.IsEmpty() && value == kNone)
                continue;
            CCaseSetting* old = FindSetting(*rowCase, rowKey);
            if (!old)
                rowCase->m_arrSettings.Add(new CCaseSetting(rowKey, settingText, value, src.m_pSource));
            else
            {
                const CString rowLabel = row + " SETTINGS";
                if (!settingText.IsEmpty())
                {
                    if (!old->m_strText.IsEmpty() && old->m_strText != settingText && !m_bLocalRead)
                        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, strCase, file, sh) +
                                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, old->m_strText, settingText));
                    old->m_strText = settingText;
                }
                if (value != kNone)
                {
                    if (old->m_dValue == kNone || old->m_dValue == value || m_bLocalRead)
                        old->m_dValue = value;
                    else
                        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, strCase, file, sh) +
                                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(old->m_dValue),
                                                     DoubleText(value)));
                }
            }
        }
        else
        {
            if (!tableCell.IsEmpty() && tableCell != strTable)
            {
                strTable = tableCell;
                table = FindOrAddCaseTable(rowCase->m_arrTables, strTable, nCase);
            }
            double value;
            if (valueText == "EMPTY")
            {
                rowCase->m_bGenerate = 1;
                if (rowCase->m_arrStrings.GetSize() == 0)
                    rowCase->m_arrStrings.Add(FormatCaseString(IDS_CASE_COLUMN_ROW, column, rowKey, strTable, strCase));
                value = kNone;
            }
            else
                value = number(r, VALUE);
            const CString textCell = col[TEXT] < 0 ? CString() : sheet.GetText(r, col[TEXT]);
            if (column.IsEmpty() && rowKey.IsEmpty() && value == kNone)
                continue;
            if (!table)
                return Fail(FormatCaseString(IDS_CASE_DB_VALUE_REQUIRED, "TABLE", row, strCase, file, sh));
            if (column.IsEmpty())
                return Fail(FormatCaseString(IDS_CASE_DB_VALUE_REQUIRED, "COLUMN", row, strCase, file, sh));
            if (rowKey.IsEmpty())
                return Fail(FormatCaseString(IDS_CASE_DB_VALUE_REQUIRED, "ROW", row, strCase, file, sh));
            if (column == "TEXT")
            {
                CCaseText made(rowKey, textCell, src.m_nSourceId, table->m_strName);
                if (CCaseText* old = table->FindText(rowKey))
                    old->m_strText = made.m_strText;
                else
                {
                    table->m_arrTexts.Add(new CCaseText(made));
                    table->m_arrValues.Add(new CCaseValue(rowKey, "DUMMY", kNone, src.m_pSource, r));
                }
                continue;
            }
            if (CCaseValue* old = table->FindValue(rowKey, column))
            {
                if (old->m_dValue != value)
                    return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, row, strCase, file, sh) +
                                FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(old->m_dValue), DoubleText(value)));
                // the same value given again is kept once
            }
            else
                table->m_arrValues.Add(new CCaseValue(rowKey, column, value, src.m_pSource, r));
            if (number(r, REPLACE) != kNone)
                table->m_bReplace = 1;
            if (number(r, REPLACEALL) != kNone)
                table->m_bReplaceAll = 1;
        }
        const CString period = text(r, PERIOD);
        if (!period.IsEmpty())
        {
            if (rowCase->HasPeriod() && rowCase->m_chPeriod != period[0])
                return Fail(FormatCaseString(IDS_CASE_PERIOD_DIFFERENT, period, row, CString(rowCase->m_chPeriod),
                                             strCase, file, sh));
            rowCase->m_chPeriod = period[0];
        }
    }

    // MODELS defaults of a global model.
    if (m_model.IsGlobalModel())
    {
        CTableSourceListOf<CQuorModelFile> sources(m_model);
        CQuorIoTable models("MODELS", &sources, nullptr);
        const int status = models.GetReadStatus();
        if (status == 2 || status == 4 || status == 21)
            return ShowWarningWithDetail(IDS_CASE_RETRIEVE_FAILED, file, sh);
        int nCaseColumn = -1;
        for (int c = 0; c < models.GetColumnCount(); ++c)
            if (models.GetColumnNameText(c) == "CASE")
                nCaseColumn = c;
        if (nCaseColumn > 0)
        {
            m_state.m_lstModelsCaseModels.RemoveAll();
            m_state.m_pnModelsCases.RemoveAll();
            for (int i = 0; i < models.GetRowCount(); ++i)
            {
                if (models.IsNull(i, nCaseColumn))
                    continue;
                m_state.m_lstModelsCaseModels.AddTail(models.GetRowText(i));
                m_state.m_pnModelsCases.Add(static_cast<int>(models.GetDouble(i, nCaseColumn)));
            }
            for (int k = 0; k < m_cases.GetSize(); ++k)
            {
                CRawCase* c = m_cases[k];
                POSITION pos = m_state.m_lstModelsCaseModels.GetHeadPosition();
                for (int i = 0; pos; ++i)
                {
                    const CString name = m_state.m_lstModelsCaseModels.GetNext(pos);
                    if (!HasLinkFor(*c, name))
                        c->m_arrLocalModifies.Add(new CLocalModelCaseModify(name, c->m_nCase, m_state.m_pnModelsCases[i]));
                }
            }
        }
    }
    return TRUE;
}

BOOL ReadModelsTableCaseColumn(CCaseState& state)
{
    RegisterCaseStrings();
    if (!state.m_pModel)
        return FALSE;
    const CQuorModelFile& model = *state.m_pModel;
    state.m_lstModelsCaseModels.RemoveAll();
    state.m_pnModelsCases.RemoveAll();
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable table("MODELS", &sources, nullptr);
    const int status = table.GetReadStatus();
    if (status == 2 || status == 4 || status == 21)
    {
        CString path, part;
        model.GetFirstTableSource("MODELS", path, part);
        ShowWarningWithDetail(IDS_CASE_RETRIEVE_FAILED, path, part);
        return FALSE;
    }
    int nCaseColumn = -1;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        if (table.GetColumnNameText(c) == "CASE")
            nCaseColumn = c;
    if (nCaseColumn <= 0)
        return FALSE;
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        if (table.IsNull(i, nCaseColumn))
            continue;
        state.m_lstModelsCaseModels.AddTail(table.GetRowText(i));
        state.m_pnModelsCases.Add(static_cast<int>(table.GetDouble(i, nCaseColumn)));
    }
    return state.m_pnModelsCases.GetSize() > 0;
}

BOOL ReadModelsCaseList(CCaseState& state)
{
    if (!state.m_pModel || !state.m_pModel->HasEnabledTable("MODELS"))
        return FALSE;
    return ReadModelsTableCaseColumn(state);
}

BOOL ReadCaseTables(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& cases, BOOL bLocalRead)
{
    RegisterCaseStrings();
    CStringList submodelList;
    ListSubmodelNames(submodelList, model);
    CStringArray submodels;
    for (POSITION pos = submodelList.GetHeadPosition(); pos;)
        submodels.Add(submodelList.GetNext(pos));
    BOOL bDefaults = FALSE;
    if (model.IsGlobalModel())
        bDefaults = ReadModelsCaseList(state);
    CTypedPtrArray<CPtrArray, CTableFile*> files;
    if (!model.GetEnabledTableFiles("CASE", files))
        return TRUE;
    CCaseSheetReader reader(state, model, cases, bLocalRead);
    reader.SetSubmodelNames(submodels);
    reader.SetModelsDefaults(bDefaults);
    ReleaseWksFileCache(TRUE);
    for (int i = 0; i < files.GetSize(); ++i)
    {
        const CTableFile* pFile = files[i];
        CCaseSheetSource src;
        src.m_strFile = pFile->GetFilePart();
        src.m_strSheet = pFile->GetBracketPart();
        src.m_pSource = pFile;
        src.m_nSourceId = i + 1;
        const CString path = pFile->GetFullPath(model.GetModelDirectory());
        ReleaseWksFileCache(TRUE);
        std::unique_ptr<WksFile> wks = OpenWksFile(path, src.m_strSheet, WksOpenAutomatic);
        if (!wks || wks->error != 0)
            return ShowWarningWithDetail(IDS_CASE_RETRIEVE_FAILED, src.m_strFile, src.m_strSheet);
        CWksCaseSheet sheet(*wks);
        const BOOL bOk = reader.ReadSheet(sheet, src);
        wks->CloseWksFile();
        if (!bOk)
            return FALSE;
    }
    return TRUE;
}

BOOL ReadRawCases(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& rawCases, CRawCaseArray& localRawCases)
{
    rawCases.DeleteAll();
    localRawCases.DeleteAll();
    if (!state.m_bReadCaseTables)
        return TRUE;
    const BOOL bInDatabase = model.m_dbConnection.IsModelDatabase();
    if (bInDatabase && !model.HasEnabledTable("CASE"))
    {
        if (!ReadCasesFromModelDatabase(state, model, rawCases))
            return FALSE;
    }
    else if (!ReadCaseTables(state, model, rawCases, FALSE))
        return FALSE;

    CStringArray submodels;
    model.GetSubmodelTableNames(submodels);
    auto postProcess = [&](CRawCase& r) {
        r.m_arrTables.Sort(r.m_arrTables.m_pfnCompare);
        CString msg;
        r.MoveSubmodelEntriesToRows(submodels, msg);
        if (!msg.IsEmpty())
            WriteRunMessage(msg, 2);
        if (r.HasPeriod())
            r.ApplyPeriodCode();
        if (model.m_settings.m_CaseBound.GetValue() == 1)
            r.AddBoundPartners();
    };

    if (model.IsGlobalModel())
    {
        for (CQuorModelFile* pLocal : state.m_arrLocalModelFiles)
        {
            if (!pLocal)
                continue;
            bool bNamed = false;
            for (int i = 0; i < rawCases.GetSize() && !bNamed; ++i)
                for (int k = 0; k < rawCases[i]->m_arrLocalModifies.GetSize() && !bNamed; ++k)
                    bNamed = rawCases[i]->m_arrLocalModifies[k]->m_strModel == pLocal->m_strModelName;
            if (!bNamed)
                continue;
            const BOOL bOk = pLocal->m_dbConnection.IsModelDatabase()
                                 ? ReadCasesFromModelDatabase(state, *pLocal, rawCases)
                                 : ReadCaseTables(state, *pLocal, localRawCases, TRUE);
            if (!bOk)
                return FALSE;
        }
        for (int i = 0; i < rawCases.GetSize(); ++i)
            postProcess(*rawCases[i]);
        return TRUE;
    }
    bool bNoted[5] = {};
    const char* const kChecked[5] = {"CAPS", "PROCLIM", "PINV", "SELL", "BUY"};
    for (int i = 0; i < rawCases.GetSize(); ++i)
    {
        if (!bInDatabase)
            for (int k = 0; k < 5; ++k)
                bNoted[k] = bNoted[k] || FindCaseTable(rawCases[i]->m_arrTables, kChecked[k]);
        postProcess(*rawCases[i]);
    }
    for (int k = 0; k < 5; ++k)
        if (bNoted[k])
            CheckCaseBoundChanges(model, kChecked[k], rawCases);
    return TRUE;
}
