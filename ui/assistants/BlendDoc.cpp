/*
 * Holds what the blending windows share: writing grid cells back to nullable fields, finding the
 * selected blend and its key, and checking or composing codes. The dialogs call the checks in
 * sequence, so CheckNewBlendCode ends in the length rule of CheckStandardCode.
 * BlendSpecPeriodEntries and MakeBlendSpecCode depend on each other, because the index of a list
 * entry decides the period that goes into the code. A refusal is told to the user here, by a
 * warning or a beep, and the caller sees just FALSE or an empty string.
 */
#include "ui/assistants/BlendDoc.h"

#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>

void ClearEditedValue(CNullableValue& value)
{
    // The flags already set are kept and the null test runs before SetFlags, so clearing a field
    // that was already empty does not mark it as changed.
    int flags = value.GetFlags() | CNullableValue::FlagNoValue;
    if (!value.IsNull())
        flags |= CNullableValue::FlagChangedAny;
    value.SetFlags(flags);
}

void StoreGridCell(CNullableText& field, const CWizGrid& grid, int row, int col)
{
    if (grid.IsCellEmpty(row, col))
        ClearEditedValue(field);
    else
        field.SetText(grid.GetCellText(row, col));
}

void StoreGridCell(CNullableDouble& field, const CWizGrid& grid, int row, int col)
{
    if (grid.IsCellEmpty(row, col))
        ClearEditedValue(field);
    else
        field.SetValue(grid.GetCellValue(row, col));
}

void SetRowReadOnly(CWizGrid& grid, int row, int nColumns)
{
    const int n = nColumns < 0 ? grid.GetColumnCount() : nColumns;
    for (int c = 0; c < n; ++c)
        grid.SetCellReadOnly(row, c, TRUE);
}

CWizGridCol BlendNumberColumn(const std::vector<CString>& header, int nWidth, int nType, BOOL bTotal)
{
    CWizGridCol column(header, nType, nWidth, bTotal, TRUE);
    column.SetDecimals(3);
    return column;
}

// A blend renamed in the window keeps its loaded code as key, so its cells are still found under
// the old name; a new blend has no loaded code and goes by its current one.
CString BlendKey(const CBlend& blend)
{
    return blend.m_loadedCode.IsEmpty() ? blend.m_code.GetText() : blend.m_loadedCode;
}

// A blend with no type counts as a specification blend; a type of 0 makes it a formula blend.
BOOL IsSpecificationBlend(const CBlend& blend)
{
    return blend.m_blendType.IsNull() || blend.m_blendType.GetValue() != 0;
}

CBlendDoc::CBlendDoc() : CAssistantDoc(ID_DATA_ASSISTANT_BLENDING) {}

std::unique_ptr<CQuorWizard> CBlendDoc::CreateWizard(CQuorModelFile* pModel,
                                                     const CQuorWinGlobalOptions* pProgramOptions, BOOL bReadOnly)
{
    return std::make_unique<CBlendingWizard>(pModel, pProgramOptions, &m_options, bReadOnly);
}

CBlend* CBlendDoc::SelectedBlend() const
{
    // The wizard is tested first because BlendingWizard() dereferences it; a selection of -1 or
    // past the last blend gives null.
    if (!m_pWizard || m_nSelBlend < 0 || m_nSelBlend >= BlendingWizard().m_blends.GetSize())
        return nullptr;
    return BlendingWizard().m_blends.GetAt(m_nSelBlend);
}

CString CBlendDoc::SelectedBlendKey() const
{
    const CBlend* blend = SelectedBlend();
    return blend ? BlendKey(*blend) : CString();
}

BOOL CheckStandardCode(const CQuorWizard& wizard, const CString& strCode, const char* pszKind)
{
    if (wizard.IsExtendedTagModel() || strCode.GetLength() == 3)
        return TRUE;
    CString text;
    text.Format("Invalid %s code [%s].\n\nWithout extended tags a %s code must be 3 characters long.", pszKind,
                strCode.GetString(), pszKind);
    ShowWarning(text);
    return FALSE;
}

BOOL CheckNewBlendCode(const CQuorWizard& wizard, const CString& strCode, const std::vector<CString>& existing)
{
    if (strCode.IsEmpty())
        return ShowWarningId(IDS_BLEND_CODE_BLANK), FALSE;
    if (std::find(existing.begin(), existing.end(), strCode) != existing.end())
        return ShowWarningId(IDS_BLEND_CODE_EXISTS), FALSE;
    return CheckStandardCode(wizard, strCode, "blend");
}

std::vector<CString> BlendSpecProperties(const CQuorWizard& wizard)
{
    std::vector<CString> names;
    for (int t = 0; t < wizard.m_blnPropTables.GetSize(); ++t)
    {
        const CWizRowColArray& rows = wizard.m_blnPropTables.GetAt(t)->m_rows;
        for (int r = 0; r < rows.GetSize(); ++r)
        {
            const CValueArray& values = rows.GetAt(r)->m_values;
            for (int v = 0; v < values.GetSize(); ++v)
            {
                // The same property name turns up in many rows, so each name is looked up in the
                // list before it is added; sorting waits until the end.
                const CString name = values.GetAt(v)->m_name.GetText();
                if (!name.IsEmpty() && name.GetLength() <= 3 &&
                    std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<CString> BlendSpecPeriodEntries(const CQuorWizard& wizard)
{
    // Entry 0 stands for no period, which shifts the others by one: entry 1 is m_periods[0].
    std::vector<CString> entries = {"< Default >"};
    for (int i = 0; i < wizard.m_periods.GetSize(); ++i)
    {
        const CPeriod& period = *wizard.m_periods.GetAt(i);
        entries.push_back(period.m_code.GetText() + " " + period.m_text.GetText());
    }
    return entries;
}

CString MakeBlendSpecCode(const CQuorWizard& wizard, const CString& strBlendKey, int nType, const CString& strProperty,
                          int nPeriodEntry)
{
    if (strProperty.IsEmpty())
    {
        GetMessagePresenter().Beep(MB_OK);
        return CString();
    }
    const char* letter = nType == 0 ? "N" : nType == 1 ? "X" : "P";
    const BOOL bExtended = wizard.IsExtendedTagModel();
    CString code = CString(letter) + (bExtended ? ":" : "") + strProperty;
    // With type 1, property ABC and entry 2, whose period code is 2, the code becomes XABC2, or
    // X:ABC:2 with extended tags. Entry 0 or one out of range adds no period.
    if (nPeriodEntry > 0 && nPeriodEntry <= wizard.m_periods.GetSize())
    {
        const CString period = wizard.m_periods.GetAt(nPeriodEntry - 1)->m_code.GetText();
        code += bExtended ? ":" + period : period.Left(1);
    }
    for (int i = 0; i < wizard.m_blnSpecRows.GetSize(); ++i)
    {
        const CRowCol& row = *wizard.m_blnSpecRows.GetAt(i);
        // A row of this code that holds values for other blends alone is no duplicate; the new
        // value can join it.
        if (row.m_code.GetText() == code && row.m_values.FindName(strBlendKey) >= 0)
        {
            ShowWarningFormat1(IDS_BLEND_SPEC_DUPLICATE, code);
            return CString();
        }
    }
    return code;
}

CString SubmodelOfEntry(const CString& entry)
{
    return entry.Left(4);
}
