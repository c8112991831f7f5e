// The Blending assistant's document: the blending wizard's records, the
// working lists its four windows share (the selected blend's specifications
// and stocks, the stock lists of the stock window, the properties of the
// property window) and the selection the blend window hands to the others.
// Also the checks of its item dialogs (New Blend, New Blend Specification,
// Select Submodel) and the rules of blend and stock codes.
#pragma once

#include "resources/StringIds.h"
#include "ui/assistants/AssistantDocuments.h"
#include "ui/wizard/CodeTextRecords.h"
#include "ui/wizard/TaskWizards.h"
#include "util/grid/WizGrid.h"

#include <vector>

// An emptied field: no value, and changed when it had one.
void ClearEditedValue(CNullableValue& value);

// A changed grid cell stored into its field: an empty cell clears it.
void StoreGridCell(CNullableText& field, const CWizGrid& grid, int row, int col);
void StoreGridCell(CNullableDouble& field, const CWizGrid& grid, int row, int col);
// The first nColumns cells of the row read-only (-1: every column).
void SetRowReadOnly(CWizGrid& grid, int row, int nColumns = -1);
// A number column of the blending windows (three decimals, totals as asked).
CWizGridCol BlendNumberColumn(const std::vector<CString>& header, int nWidth, int nType = WIZ_COL_NUMBER,
                              BOOL bTotal = FALSE);

// The key a blend's cells are stored under: its loaded code, else its code.
CString BlendKey(const CBlend& blend);
BOOL IsSpecificationBlend(const CBlend& blend);

class CBlendDoc : public CAssistantDoc
{
public:
    CBlendDoc();
    CBlendingWizard& BlendingWizard() const { return static_cast<CBlendingWizard&>(*m_pWizard); }
    // The selected blend, or null.
    CBlend* SelectedBlend() const;
    CString SelectedBlendKey() const;

    CBlnTargEditArray m_currentStocks;
    CCodeTextValueArray m_availableStocks;
    CCodeTextValueArray m_blendSpecs;
    CCodeTextValueArray m_blendStocks;
    CCodeTextValueArray m_stockProperties;
    int m_nSelBlend = -1;
    int m_nSelSpec = -1;
    int m_nSelStock = -1;

protected:
    std::unique_ptr<CQuorWizard> CreateWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                              BOOL bReadOnly) override;
};

// Without extended tags blend and stock codes have three characters: FALSE
// (the rule said, naming the kind and the code) for another length.
BOOL CheckStandardCode(const CQuorWizard& wizard, const CString& strCode, const char* pszKind);

// The New Blend dialog's OK: 15058 for an empty code, 15057 for a code equal
// to an existing one (case counts), the length rule without extended tags;
// FALSE (said) keeps the dialog open.
BOOL CheckNewBlendCode(const CQuorWizard& wizard, const CString& strCode, const std::vector<CString>& existing);

// The New Blend Specification dialog: the properties offered (every value
// name of three characters or fewer in the BLNPROP rows, once each, sorted),
// the period entries ("< Default >", then code, a blank and text), and the
// code made on OK: "N", "X" or "P" (nType 0, 1, 2), the property and, for a
// period, its code. Empty when no property is chosen (a beep); 15052 (said)
// when a BLNSPEC row of that code holds a value of the blend.
std::vector<CString> BlendSpecProperties(const CQuorWizard& wizard);
std::vector<CString> BlendSpecPeriodEntries(const CQuorWizard& wizard);
CString MakeBlendSpecCode(const CQuorWizard& wizard, const CString& strBlendKey, int nType, const CString& strProperty,
                          int nPeriodEntry);

// The Select Submodel dialog's answer: the first four characters of the line.
CString SubmodelOfEntry(const CString& entry);
