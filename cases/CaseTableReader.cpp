#include "cases/CaseTableReader.h"

#include "appcore/RunLog.h"
#include "cases/CaseChecks.h"
#include "cases/CaseDatabase.h"
#include "cases/CaseStrings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/SubmodelNames.h"
#include "model/TableFile.h"
#include "platform/os/MessagePath.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"
#include "util/TableNumbers.h"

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

// The sheet's letters of a column counted from 0 (A, ..., Z, AA, ...).
CString ColumnLetters(int column)
{
    CString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters = CString(static_cast<char>('A' + (n - 1) % 26)) + letters;
    return letters;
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
    if (model.IsGlobal())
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
}

// The reason also goes to the run log: an unattended run shows no boxes, and
// the run would otherwise end without saying what was wrong in its cases.
BOOL CCaseSheetReader::Fail(const CString& strText)
{
    WriteRunMessage(strText, RUNMSG_ERROR);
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
            return Fail(FormatCaseString(IDS_MIXED_ROWNAMES) + SourceDetail(src));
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
                return Fail(FormatCaseString(IDS_MIXED_ROWNAMES) + SourceDetail(src));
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

// What reading one CASE block keeps from row to row.
struct CCaseSheetReader::CBlock
{
    const CCaseSheetSource& src;
    const CString& file;
    const CString& sh;
    CString strModel;
    int nCase = 0;
    CString strCase;
    CRawCase* own = nullptr;     // the block's case of this model
    CRawCase* current = nullptr; // the case rows go to (a MODEL row switches it)
    CCaseTable* table = nullptr;
    CStringArray columns; // headings of the current table, ROWNAMES first
    BOOL bGlobal = FALSE;
    BOOL bExtendedTags = FALSE;

    explicit CBlock(const CCaseSheetSource& source) : src(source), file(source.m_strFile), sh(source.m_strSheet) {}
    void EndTable()
    {
        table = nullptr;
        columns.RemoveAll();
    }
};

BOOL CCaseSheetReader::ReadBlock(const ICaseSheet& sheet, int nCaseRow, int nEnd, const CCaseSheetSource& src)
{
    CBlock b(src);
    b.strModel = m_model.m_strModelName;
    const CString caseCell = TrimmedRight(sheet.GetText(nCaseRow, 0));
    b.nCase = ParseLeadingInt(caseCell.Mid(4));
    if ((b.nCase < 1 && !(b.nCase == 0 && m_state.m_bAcceptCaseZero)) || b.nCase > 999)
        return Fail(FormatCaseString(IDS_CASE_INVALID_CASE, caseCell, b.file, b.sh));
    b.strCase = IntText(b.nCase);
    b.own = FindOrAdd(b.nCase, b.strModel, sheet.GetText(nCaseRow, 1).Left(72));
    b.current = b.own;
    if (nCaseRow == sheet.GetRowCount() - 1)
        return TRUE;
    b.bGlobal = m_model.IsGlobal();
    b.bExtendedTags = m_model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;

    for (int r = nCaseRow + 1; r < nEnd; ++r)
    {
        if (IsSheetRowEmpty(r, sheet))
            continue;
        const CString t0 = TrimmedRight(sheet.GetText(r, 0));
        if (!t0.IsEmpty() && t0[0] == '*')
            continue;
        const CString row = RowText(r);
        BOOL ok = TRUE;
        if (t0 == "IGNORE" || t0 == "GENERATE" || t0 == "EXPERT" || t0 == "FBR")
        {
            CRawCase& c = *b.current;
            (t0 == "IGNORE"     ? c.m_bIgnore
             : t0 == "GENERATE" ? c.m_bGenerate
             : t0 == "EXPERT"   ? c.m_bExpert
                                : c.m_bFbr) = 1;
            b.EndTable();
        }
        else if (StartsWith(t0, "MODIFIES"))
            ok = ReadModifiesRow(b, t0, row);
        else if (t0 == "LOADSOL" || t0 == "SAVESOL" || t0 == "LOADXLP" || t0 == "SAVEXLP")
            ok = ReadSolutionRow(b, sheet, r, t0, row);
        else if (StartsWith(t0, "PERIOD") && t0 != "PERIODTIME" && t0 != "PeriodLength")
            ok = ReadPeriodRow(b, t0, row);
        else if (t0 == "MODEL")
            ok = ReadModelRow(b, sheet, r, row);
        else if (StartsWith(t0, "TABLE") || StartsWith(t0, "REPLACE"))
            ok = ReadTableRow(b, sheet, r, t0);
        else if (t0.IsEmpty() || t0 == "ROWNAMES")
            ok = ReadHeadingRow(b, sheet, r, row);
        else
            ok = ReadDataRow(b, sheet, r, t0, row);
        if (!ok)
            return FALSE;
    }
    if (m_bModelsDefaults)
        AddModelsDefaults(*b.current);
    return TRUE;
}

BOOL CCaseSheetReader::ReadModifiesRow(CBlock& b, const CString& t0, const CString& row)
{
    const int n = ParseLeadingInt(t0.Mid(8));
    if (n < 1 || n > 999)
        return Fail(FormatCaseString(IDS_CASE_INVALID_MODIFIES, t0, b.file, b.sh));
    if (n >= b.nCase)
        return Fail(FormatCaseString(IDS_CASE_MODIFIES_GREATER, t0, b.file, b.sh, b.strCase));
    if (b.current->m_nModifies != -1 && b.current->m_nModifies != n)
        return Fail(FormatCaseString(IDS_CASE_MODIFIES_DIFFERENT, t0, row, IntText(b.current->m_nModifies), b.strCase,
                                     b.file, b.sh));
    b.current->m_nModifies = n;
    b.EndTable();
    return TRUE;
}

BOOL CCaseSheetReader::ReadSolutionRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& t0, const CString& row)
{
    double d = 0;
    if (!ReadSolutionCell(sheet, r, 1, d))
        return TRUE;
    const double t = std::trunc(d);
    if (!(t >= 0 && t <= 999))
    {
        CString strNumber;
        strNumber.Format("%.0f", t);
        return Fail(FormatCaseString(IDS_CASE_SOLUTION_INVALID, strNumber, row, b.strCase, b.file, b.sh));
    }
    const int n = static_cast<int>(t);
    CRawCase& c = *b.current;
    (t0 == "LOADSOL"   ? c.m_nLoadSol
     : t0 == "SAVESOL" ? c.m_nSaveSol
     : t0 == "LOADXLP" ? c.m_nLoadXlp
                       : c.m_nSaveXlp) = n;
    return TRUE;
}

BOOL CCaseSheetReader::ReadPeriodRow(CBlock& b, const CString& t0, const CString& row)
{
    const CString code = TrimmedBoth(t0.Mid(6));
    bool bKnown = false;
    for (int i = 0; i < m_state.m_arrPeriods.GetSize() && !bKnown; ++i)
        bKnown = m_state.m_arrPeriods[i] == code;
    if (code.GetLength() != 1 || !bKnown)
        return Fail(FormatCaseString(IDS_CASE_PERIOD_INVALID, t0, row, b.strCase, b.file, b.sh));
    if (b.current->HasPeriod() && b.current->m_chPeriod != code[0])
        return Fail(FormatCaseString(IDS_CASE_PERIOD_DIFFERENT, t0, row, CString(b.current->m_chPeriod), b.strCase,
                                     b.file, b.sh));
    b.current->m_chPeriod = code[0];
    b.EndTable();
    return TRUE;
}

// A MODEL row of a global model: the rows after it go to the case of that
// local model, which starts with the block's flags and numbers.
BOOL CCaseSheetReader::ReadModelRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& row)
{
    if (!b.bGlobal)
        return TRUE;
    CString name = TrimmedRight(sheet.GetText(r, 1));
    if (name.IsEmpty())
        return TRUE;
    int nLocalCase = -1;
    double d = 0;
    if (ReadSolutionCell(sheet, r, 2, d) && d != kNone && d > 0 && d < 2147483647.0)
        nLocalCase = static_cast<int>(d);
    if (name.CompareNoCase(b.strModel) != 0)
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
            return Fail(FormatCaseString(IDS_CASE_MODEL_INVALID, name, row, b.strCase, b.file, b.sh));
    }
    CRawCase* own = b.own;
    CRawCase* local = FindOrAdd(b.nCase, name, "");
    if (nLocalCase > 0)
    {
        own->m_arrLocalModifies.Add(new CLocalModelCaseModify(name, b.nCase, nLocalCase));
        if (local != own)
            local->m_arrLocalModifies.Add(new CLocalModelCaseModify(name, b.nCase, nLocalCase));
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
    b.current = local;
    b.columns.RemoveAll();
    return TRUE;
}

// TABLE, REPLACE or REPLACEALL opens a table of the current case.
BOOL CCaseSheetReader::ReadTableRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& t0)
{
    const CString name = TrimmedRight(sheet.GetText(r, 1).Left(72));
    if (name.IsEmpty())
        return Fail(FormatCaseString(IDS_CASE_TABLE_EMPTY, b.strCase, b.file, b.sh));
    if (name != "SETTINGS" && name != "BLNALL" && !IsModelTable(m_state, m_model, name))
        return Fail(FormatCaseString(IDS_CASE_TABLE_INVALID, name, b.strCase, b.file, b.sh));
    b.table = FindOrAddCaseTable(b.current->m_arrTables, name, b.nCase);
    if (t0 == "REPLACEALL")
        b.table->m_bReplaceAll = 1;
    else if (StartsWith(t0, "REPLACE"))
        b.table->m_bReplace = 1;
    if ((b.table->m_bReplace || b.table->m_bReplaceAll) &&
        (name == "PERIODS" || name == "ASSAYLIB" || name == "MODELS" || name == "SUBMODS"))
        return Fail(FormatCaseString(IDS_CASE_REPLACE_INVALID, name, b.strCase, b.file, b.sh));
    b.columns.RemoveAll();
    return TRUE;
}

// The column headings of the current table, up to the first empty or
// commented heading.
BOOL CCaseSheetReader::ReadHeadingRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& row)
{
    if (b.columns.GetSize() > 0)
        return Fail(FormatCaseString(IDS_CASE_DUPLICATE_HEADER, b.strCase, row, b.file, b.sh));
    b.columns.Add("ROWNAMES");
    for (int c = 1; c < sheet.GetColumnCount(); ++c)
    {
        const CString name = TrimmedBoth(sheet.GetText(r, c).Left(255));
        if (name.IsEmpty() || name[0] == '*')
            break;
        if (name[0] != '!')
            for (int k = 0; k < b.columns.GetSize(); ++k)
                if (b.columns[k] == name)
                    return Fail(FormatCaseString(IDS_CASE_DUPLICATE_COLUMN, name, row, b.strCase, b.file, b.sh));
        b.columns.Add(name);
    }
    return TRUE;
}

BOOL CCaseSheetReader::ReadDataRow(CBlock& b, const ICaseSheet& sheet, int r, const CString& t0, const CString& row)
{
    if (!b.table || b.columns.GetSize() < 2)
        return Fail(FormatCaseString(IDS_CASE_TABLE_MISSING, row, b.strCase, b.file, b.sh));
    bool bSubmodel = false;
    for (int k = 0; k < m_submodels.GetSize() && !bSubmodel; ++k)
        bSubmodel = m_submodels[k] == b.table->m_strName;
    if (!b.bExtendedTags && bSubmodel && t0.GetLength() >= 8 && t0[0] != 'P')
    {
        CString where = b.file;
        if (!b.sh.IsEmpty())
            where += "[" + b.sh + "]";
        ShowWarning(FormatCaseString(IDS_CASE_SUBMODEL_ROW_SKIPPED, row, b.table->m_strName, b.strCase, where));
        return TRUE;
    }
    ++m_nDataRows;
    for (int j = 1; j < b.columns.GetSize(); ++j)
    {
        const CString& col = b.columns[j];
        BOOL ok = TRUE;
        if (b.table->m_strName == "SETTINGS")
            ok = ReadSettingCell(b, sheet, r, j, t0);
        else if (col[0] == '!')
            continue;
        else if (col == "TEXT")
            ReadTextCell(b, sheet, r, j, t0);
        else
            ok = ReadValueCell(b, sheet, r, j, t0, row);
        if (!ok)
            return FALSE;
    }
    return TRUE;
}

// A cell of a SETTINGS table: TEXT and VALUE columns give a setting's text
// and number; given again, they must agree with the earlier ones.
BOOL CCaseSheetReader::ReadSettingCell(CBlock& b, const ICaseSheet& sheet, int r, int j, const CString& rowName)
{
    const CString& col = b.columns[j];
    const CString text = col == "TEXT" ? TrimmedRight(sheet.GetText(r, j)) : CString();
    const double number = col == "VALUE" ? sheet.GetNumber(r, j) : kNone;
    if (text.IsEmpty() && number == kNone)
        return TRUE;
    CCaseSetting* old = FindSetting(*b.current, rowName);
    if (!old)
    {
        b.current->m_arrSettings.Add(new CCaseSetting(rowName, text, number, b.src.m_pSource));
        return TRUE;
    }
    CString rowLabel;
    rowLabel.Format("%d %s", r + 1, (LPCTSTR)rowName);
    if (!m_bLocalRead && !text.IsEmpty() && !old->m_strText.IsEmpty() && old->m_strText != text)
        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, b.strCase, b.file, b.sh) +
                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, old->m_strText, text));
    if (!m_bLocalRead && number != kNone && old->m_dValue != kNone && old->m_dValue != number)
        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, b.strCase, b.file, b.sh) +
                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(old->m_dValue), DoubleText(number)));
    if (!text.IsEmpty())
        old->m_strText = text;
    if (number != kNone)
        old->m_dValue = number;
    return TRUE;
}

// A TEXT cell: a later text of the row replaces the earlier one.
void CCaseSheetReader::ReadTextCell(CBlock& b, const ICaseSheet& sheet, int r, int j, const CString& rowName)
{
    const CString text = TrimmedRight(sheet.GetText(r, j).Left(1023));
    if (text.IsEmpty())
        return;
    CCaseText made(rowName, text, b.src.m_nSourceId, b.table->m_strName);
    if (CCaseText* old = b.table->FindText(rowName))
        old->m_strText = made.m_strText;
    else
    {
        b.table->m_arrTexts.Add(new CCaseText(made));
        b.table->m_arrValues.Add(new CCaseValue(rowName, "DUMMY", kNone, b.src.m_pSource, m_nDataRows));
    }
}

BOOL CCaseSheetReader::CheckNumberCell(const ICaseSheet& sheet, int r, int c, double value, const CString& strCase,
                                       const CString& table, const CString& column, const CCaseSheetSource& src)
{
    CString what;
    if (value == kNone)
    {
        // Text that the table readers would also refuse: not blank in its
        // first three characters and not a comment.
        const CString text = TrimmedBoth(sheet.GetText(r, c));
        if (IsSheetCellStartEmpty(text) || text[0] == '*' || text.CompareNoCase("EMPTY") == 0)
            return TRUE;
        what = "holds the text \"" + text.Left(40) + "\" where a number belongs";
    }
    else if (!IsTableNumber(value))
        what = CString("holds ") + TableNumberFault(value);
    else
        return TRUE;
    CString where = src.m_strFile;
    if (!src.m_strSheet.IsEmpty())
        where += "[" + src.m_strSheet + "]";
    CString text;
    text.Format("The cell %s%d (row %d, column %s) of table %s in case %s of table CASE %s %s",
                (LPCTSTR)ColumnLetters(c), r + 1, r + 1, (LPCTSTR)column, (LPCTSTR)table, (LPCTSTR)strCase,
                (LPCTSTR)where, (LPCTSTR)what);
    return Fail(text);
}

// A number cell; EMPTY marks the case for generation, and a value given
// again must agree with the earlier one (except in a local read).
BOOL CCaseSheetReader::ReadValueCell(CBlock& b, const ICaseSheet& sheet, int r, int j, const CString& rowName,
                                     const CString& row)
{
    const CString& col = b.columns[j];
    CRawCase* current = b.current;
    CCaseTable* table = b.table;
    const CString cellText = sheet.GetText(r, j).Left(7);
    if (HasIllegalCharacters(cellText))
    {
        CString msg;
        msg.Format("  *** Warning.  Error in %s table. Value %s contains illegal characters, ignoring: found in "
                   "case %s, table %s, column %s.",
                   "CASE", (LPCTSTR)cellText, (LPCTSTR)b.strCase, (LPCTSTR)table->m_strName, (LPCTSTR)col);
        WriteRunMessage(msg, 1);
        ShowWarning(TrimmedBoth(msg));
    }
    double value;
    if (TrimmedRight(cellText).CompareNoCase("EMPTY") == 0)
    {
        current->m_bGenerate = 1;
        if (current->m_arrStrings.GetSize() == 0)
            current->m_arrStrings.Add(
                FormatCaseString(IDS_CASE_COLUMN_ROW, col, rowName.Left(20), table->m_strName, b.strCase));
        value = kNone;
    }
    else
    {
        value = sheet.GetNumber(r, j);
        if (!CheckNumberCell(sheet, r, j, value, b.strCase, table->m_strName, col, b.src))
            return FALSE;
        if (value == kNone)
            return TRUE;
    }
    CCaseValue* old = table->FindValue(rowName, col);
    if (!old)
    {
        table->m_arrValues.Add(new CCaseValue(rowName, col, value, b.src.m_pSource, m_nDataRows,
                                              current->HasPeriod() ? current->m_chPeriod : ' '));
        return TRUE;
    }
    const double oldValue = old->m_dValue;
    if (oldValue != value && !m_bLocalRead)
        return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, row, b.strCase, b.file, b.sh) +
                    FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, ValueText(oldValue), ValueText(value)) +
                    FormatCaseString(IDS_CASE_OFFENDING_COLUMN) + col);
    if (!m_bLocalRead)
        m_state.m_duplicateEntries.push_back(
            {b.nCase, current->m_strModel, table->m_strName, rowName, col, b.src.m_strFile, b.src.m_strSheet});
    return TRUE;
}

// The MODELS case list of a global model links the case to each listed
// model's case, unless the block linked that model already.
void CCaseSheetReader::AddModelsDefaults(CRawCase& c)
{
    POSITION pos = m_state.m_lstModelsCaseModels.GetHeadPosition();
    for (int i = 0; pos; ++i)
    {
        const CString name = m_state.m_lstModelsCaseModels.GetNext(pos);
        if (!HasLinkFor(c, name) && i < m_state.m_pnModelsCases.GetSize())
            c.m_arrLocalModifies.Add(new CLocalModelCaseModify(name, c.m_nCase, m_state.m_pnModelsCases[i]));
    }
}

namespace
{
const char* const kDatabaseHeadings[] = {"CASE",    "TITLE",      "MODIFIES", "GENERATE",  "EXPERT", "FBR",
                                         "TABLE",   "COLUMN",     "ROW",      "VALUE",     "TEXT",   "PERIOD",
                                         "REPLACE", "REPLACEALL", "MODEL",    "MODEL_CASE"};
} // namespace

// What reading a sheet of the database layout keeps from row to row.
struct CCaseSheetReader::CDatabaseSheet
{
    enum Heading
    {
        CASE,
        TITLE,
        MODIFIES,
        GENERATE,
        EXPERT,
        FBR,
        TABLE,
        COLUMN,
        ROW,
        VALUE,
        TEXT,
        PERIOD,
        REPLACE,
        REPLACEALL,
        MODEL,
        MODEL_CASE,
        COUNT
    };

    const ICaseSheet& sheet;
    const CCaseSheetSource& src;
    const CString& file;
    const CString& sh;
    CString strModel;
    int col[COUNT]; // column of each heading, -1 when absent
    int nPrevCase = -1;
    CString strPrevModel;
    CRawCase* rowCase = nullptr;  // case of the row's model
    CRawCase* mainCase = nullptr; // case of this model with the same number
    CString strTable;
    CCaseTable* table = nullptr;

    CDatabaseSheet(const ICaseSheet& s, const CCaseSheetSource& source)
        : sheet(s), src(source), file(source.m_strFile), sh(source.m_strSheet)
    {
        for (int& c : col)
            c = -1;
    }
    CString Text(int r, int k) const { return col[k] < 0 ? CString() : TrimmedRight(sheet.GetText(r, col[k])); }
    double Number(int r, int k) const { return col[k] < 0 ? kNone : sheet.GetNumber(r, col[k]); }
};

BOOL CCaseSheetReader::ReadDatabaseFormat(const ICaseSheet& sheet, int nHeader, const CCaseSheetSource& src)
{
    CDatabaseSheet d(sheet, src);
    d.strModel = m_model.m_strModelName;
    for (int c = 0; c < sheet.GetColumnCount(); ++c)
    {
        const CString h = sheet.GetText(nHeader, c);
        for (int k = 0; k < CDatabaseSheet::COUNT; ++k)
            if (h == kDatabaseHeadings[k])
                d.col[k] = c; // the last occurrence counts
    }
    for (int k : {CDatabaseSheet::CASE, CDatabaseSheet::TABLE, CDatabaseSheet::COLUMN, CDatabaseSheet::ROW,
                  CDatabaseSheet::VALUE})
        if (d.col[k] < 0)
            return Fail(FormatCaseString(IDS_CASE_DB_MISSING_COLUMN, d.file, d.sh, kDatabaseHeadings[k]));
    for (int r = nHeader + 1; r < sheet.GetRowCount(); ++r)
    {
        if (IsSheetRowEmpty(r, sheet))
            continue;
        const CString c0 = sheet.GetText(r, 0);
        if (!c0.IsEmpty() && c0[0] == '*')
            continue;
        if (!ReadDatabaseRow(d, r))
            return FALSE;
    }
    return m_model.IsGlobal() ? AddModelsTableDefaults(src) : TRUE;
}

// One change: its case (and model), the case's own fields, then the setting
// or table value and the period.
BOOL CCaseSheetReader::ReadDatabaseRow(CDatabaseSheet& d, int r)
{
    using H = CDatabaseSheet;
    const CString row = RowText(r);
    const CString caseText = d.Text(r, H::CASE);
    if (caseText.IsEmpty())
        return Fail(FormatCaseString(IDS_CASE_DB_CASE_REQUIRED, d.file, d.sh));
    const int nCase = ParseLeadingInt(caseText);
    if (nCase < 1 || nCase > 999)
        return Fail(FormatCaseString(IDS_CASE_DB_CASE_INVALID, caseText, d.file, d.sh));
    const CString strCase = IntText(nCase);
    CString rowModel;
    if (!ResolveDatabaseModel(d, r, rowModel))
        return FALSE;
    if (!d.rowCase || nCase != d.nPrevCase || rowModel != d.strPrevModel)
    {
        d.rowCase = FindOrAdd(nCase, rowModel, "");
        d.mainCase = FindOrAdd(nCase, d.strModel, "");
        d.strTable.Empty();
        d.table = nullptr;
        d.nPrevCase = nCase;
        d.strPrevModel = rowModel;
    }
    if (!ReadDatabaseCaseFields(d, r, nCase, rowModel))
        return FALSE;
    bool bRowDone = false;
    const BOOL ok = d.Text(r, H::TABLE) == "SETTINGS" ? ReadDatabaseSetting(d, r, strCase, bRowDone)
                                                      : ReadDatabaseValue(d, r, nCase, bRowDone);
    if (!ok)
        return FALSE;
    if (bRowDone)
        return TRUE;
    const CString period = d.Text(r, H::PERIOD);
    if (!period.IsEmpty())
    {
        CRawCase* rowCase = d.rowCase;
        if (rowCase->HasPeriod() && rowCase->m_chPeriod != period[0])
            return Fail(FormatCaseString(IDS_CASE_PERIOD_DIFFERENT, period, row, CString(rowCase->m_chPeriod), strCase,
                                         d.file, d.sh));
        rowCase->m_chPeriod = period[0];
    }
    return TRUE;
}

// The row's model: this model without a MODEL cell, else the named (or
// tagged) local model, which must be loaded.
BOOL CCaseSheetReader::ResolveDatabaseModel(const CDatabaseSheet& d, int r, CString& rowModel)
{
    rowModel = d.Text(r, CDatabaseSheet::MODEL);
    if (rowModel.IsEmpty())
    {
        rowModel = d.strModel;
        return TRUE;
    }
    for (const CCaseLocalModel& lm : m_state.m_arrLocalModels)
    {
        if (lm.m_strTag == rowModel)
        {
            rowModel = lm.m_strName;
            break;
        }
    }
    if (rowModel == d.strModel)
        return TRUE;
    bool bLoaded = false;
    for (const CQuorModelFile* p : m_state.m_arrLocalModelFiles)
        bLoaded = bLoaded || (p && p->m_strModelName == rowModel);
    if (!bLoaded)
        return Fail(FormatCaseString(IDS_CASE_DB_MODEL_INVALID, rowModel, RowText(r), d.file));
    return TRUE;
}

// TITLE, MODIFIES, MODEL_CASE and the GENERATE, EXPERT and FBR flags.
BOOL CCaseSheetReader::ReadDatabaseCaseFields(CDatabaseSheet& d, int r, int nCase, const CString& rowModel)
{
    using H = CDatabaseSheet;
    CRawCase* rowCase = d.rowCase;
    const CString title = d.Text(r, H::TITLE);
    if (!title.IsEmpty())
    {
        rowCase->m_strName = title;
        if (d.mainCase->m_strName.IsEmpty())
            d.mainCase->m_strName = title;
    }
    const CString modifies = d.Text(r, H::MODIFIES);
    if (!modifies.IsEmpty())
    {
        const CString strCase = IntText(nCase);
        const int n = ParseLeadingInt(modifies);
        if (n < 1 || n > 999)
            return Fail(FormatCaseString(IDS_CASE_INVALID_MODIFIES, modifies, d.file, d.sh));
        if (n >= nCase)
            return Fail(FormatCaseString(IDS_CASE_MODIFIES_GREATER, modifies, d.file, d.sh, strCase));
        if (rowCase->m_nModifies != -1 && rowCase->m_nModifies != n)
            return Fail(FormatCaseString(IDS_CASE_MODIFIES_DIFFERENT, modifies, RowText(r),
                                         IntText(rowCase->m_nModifies), strCase, d.file, d.sh));
        rowCase->m_nModifies = n;
    }
    const double modelCase = d.Number(r, H::MODEL_CASE);
    if (modelCase != kNone && modelCase > 0 && modelCase < 2147483647.0)
        d.mainCase->m_arrLocalModifies.Add(new CLocalModelCaseModify(rowModel, nCase, static_cast<int>(modelCase)));
    if (!d.Text(r, H::GENERATE).IsEmpty())
        rowCase->m_bGenerate = 1;
    if (!d.Text(r, H::EXPERT).IsEmpty())
        rowCase->m_bExpert = 1;
    if (!d.Text(r, H::FBR).IsEmpty())
        rowCase->m_bFbr = 1;
    return TRUE;
}

// A SETTINGS row: VALUE gives the number (or, when not a number, the text),
// else TEXT gives the text; given again, they must agree with the earlier
// ones. A row with neither ends there (bRowDone).
BOOL CCaseSheetReader::ReadDatabaseSetting(CDatabaseSheet& d, int r, const CString& strCase, bool& bRowDone)
{
    using H = CDatabaseSheet;
    const CString rowKey = d.Text(r, H::ROW);
    const CString valueText = d.Text(r, H::VALUE);
    double value = kNone;
    CString settingText;
    if (valueText == "EMPTY")
        settingText = "EMPTY";
    else if (!valueText.IsEmpty())
    {
        value = d.Number(r, H::VALUE);
        if (value == kNone)
            settingText = valueText;
    }
    else if (d.col[H::TEXT] >= 0)
        settingText = d.Text(r, H::TEXT);
    if (settingText.IsEmpty() && value == kNone)
    {
        bRowDone = true;
        return TRUE;
    }
    CRawCase* rowCase = d.rowCase;
    CCaseSetting* old = FindSetting(*rowCase, rowKey);
    if (!old)
    {
        rowCase->m_arrSettings.Add(new CCaseSetting(rowKey, settingText, value, d.src.m_pSource));
        return TRUE;
    }
    const CString rowLabel = RowText(r) + " SETTINGS";
    if (!settingText.IsEmpty())
    {
        if (!old->m_strText.IsEmpty() && old->m_strText != settingText && !m_bLocalRead)
            return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, strCase, d.file, d.sh) +
                        FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, old->m_strText, settingText));
        old->m_strText = settingText;
    }
    if (value != kNone)
    {
        if (old->m_dValue == kNone || old->m_dValue == value || m_bLocalRead)
            old->m_dValue = value;
        else
            return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, rowLabel, strCase, d.file, d.sh) +
                        FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(old->m_dValue), DoubleText(value)));
    }
    return TRUE;
}

// A table row: TABLE (kept from the rows before when empty), COLUMN, ROW and
// VALUE, or the row's text for the column TEXT. A row with no column, row
// or value, and a text row, end there (bRowDone).
BOOL CCaseSheetReader::ReadDatabaseValue(CDatabaseSheet& d, int r, int nCase, bool& bRowDone)
{
    using H = CDatabaseSheet;
    const CString row = RowText(r);
    const CString strCase = IntText(nCase);
    const CString tableCell = d.Text(r, H::TABLE);
    const CString column = d.Text(r, H::COLUMN);
    const CString rowKey = d.Text(r, H::ROW);
    const CString valueText = d.Text(r, H::VALUE);
    CRawCase* rowCase = d.rowCase;
    if (!tableCell.IsEmpty() && tableCell != d.strTable)
    {
        d.strTable = tableCell;
        d.table = FindOrAddCaseTable(rowCase->m_arrTables, d.strTable, nCase);
    }
    double value;
    if (valueText == "EMPTY")
    {
        rowCase->m_bGenerate = 1;
        if (rowCase->m_arrStrings.GetSize() == 0)
            rowCase->m_arrStrings.Add(FormatCaseString(IDS_CASE_COLUMN_ROW, column, rowKey, d.strTable, strCase));
        value = kNone;
    }
    else
    {
        value = d.Number(r, H::VALUE);
        // A text is the change only in the column TEXT.
        if (column != "TEXT" &&
            !CheckNumberCell(d.sheet, r, d.col[H::VALUE], value, strCase, d.strTable, column, d.src))
            return FALSE;
    }
    const CString textCell = d.col[H::TEXT] < 0 ? CString() : d.sheet.GetText(r, d.col[H::TEXT]);
    if (column.IsEmpty() && rowKey.IsEmpty() && value == kNone)
    {
        bRowDone = true;
        return TRUE;
    }
    CCaseTable* table = d.table;
    if (!table)
        return Fail(FormatCaseString(IDS_CASE_DB_VALUE_REQUIRED, "TABLE", row, strCase, d.file, d.sh));
    if (column.IsEmpty())
        return Fail(FormatCaseString(IDS_CASE_DB_VALUE_REQUIRED, "COLUMN", row, strCase, d.file, d.sh));
    if (rowKey.IsEmpty())
        return Fail(FormatCaseString(IDS_CASE_DB_VALUE_REQUIRED, "ROW", row, strCase, d.file, d.sh));
    if (column == "TEXT")
    {
        CCaseText made(rowKey, textCell, d.src.m_nSourceId, table->m_strName);
        if (CCaseText* old = table->FindText(rowKey))
            old->m_strText = made.m_strText;
        else
        {
            table->m_arrTexts.Add(new CCaseText(made));
            table->m_arrValues.Add(new CCaseValue(rowKey, "DUMMY", kNone, d.src.m_pSource, r));
        }
        bRowDone = true;
        return TRUE;
    }
    if (CCaseValue* old = table->FindValue(rowKey, column))
    {
        if (old->m_dValue != value)
            return Fail(FormatCaseString(IDS_CASE_VALUE_DIFFERENT, row, strCase, d.file, d.sh) +
                        FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(old->m_dValue), DoubleText(value)));
        // the same value given again is kept once
    }
    else
        table->m_arrValues.Add(new CCaseValue(rowKey, column, value, d.src.m_pSource, r));
    if (d.Number(r, H::REPLACE) != kNone)
        table->m_bReplace = 1;
    if (d.Number(r, H::REPLACEALL) != kNone)
        table->m_bReplaceAll = 1;
    return TRUE;
}

// The MODELS case list of a global model links every case read to each
// listed model's case, unless the case linked that model already.
BOOL CCaseSheetReader::AddModelsTableDefaults(const CCaseSheetSource& src)
{
    CTableSourceListOf<CQuorModelFile> sources(m_model);
    CQuorIoTable models("MODELS", &sources, nullptr);
    const int status = models.GetReadStatus();
    if (status == 2 || status == 4 || status == 21)
        return ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, src.m_strFile, src.m_strSheet);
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
    return TRUE;
}

BOOL ReadModelsTableCaseColumn(CCaseState& state)
{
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
        ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, path, part);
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
    CStringList submodelList;
    ListSubmodelNames(submodelList, model);
    CStringArray submodels;
    for (POSITION pos = submodelList.GetHeadPosition(); pos;)
        submodels.Add(submodelList.GetNext(pos));
    BOOL bDefaults = FALSE;
    if (model.IsGlobal())
        bDefaults = ReadModelsCaseList(state);
    if (!bLocalRead)
        state.m_duplicateEntries.clear();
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
        src.m_strFile = pFile->GetGivenFilePart();
        src.m_strSheet = pFile->GetBracketPart();
        src.m_pSource = pFile;
        src.m_nSourceId = i + 1;
        const CString path = pFile->GetFullPath(model.GetModelDirectory());
        ReleaseWksFileCache(TRUE);
        std::unique_ptr<WksFile> wks = OpenWksFile(path, src.m_strSheet, WksOpenAutomatic);
        if (!wks || wks->error != 0)
        {
            // The reader's reason names the file and the sheet: the run log
            // and the console get it, not only a dialog an unattended run
            // never shows.
            if (wks && !wks->GetErrorText().IsEmpty())
                WriteRunMessage("The CASE table could not be read: " + wks->GetErrorText(), RUNMSG_ERROR);
            return ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, src.m_strFile, src.m_strSheet);
        }
        // Messages name the workbook and the sheet as they are spelt on disk
        // and in the workbook.
        const CString shown = PathForMessage(wks->path);
        src.m_strFile = shown.Mid(shown.ReverseFind('/') + 1);
        if (!wks->SheetName().IsEmpty())
            src.m_strSheet = wks->SheetName();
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
    auto postProcess = [&](CRawCase& r)
    {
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

    if (model.IsGlobal())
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
        if (bNoted[k] && !(state.m_checkBoundsOnTableRead && state.m_checkBoundsOnTableRead(kChecked[k], rawCases)))
            CheckCaseBoundChanges(model, kChecked[k], rawCases);
    return TRUE;
}
