// The task wizard of the recursion assistant: BUY, the crude units, PCALC,
// BLNPROP, SUBMODS, the property guesses of PGUESS and the balance rows of
// every submodel table, gathered into the recursed streams (RBAL), the
// pooled streams (WBAL and VBAL, with every purchase) and the property rows
// of the pools.
#pragma once

#include "ui/wizard/QuorWizard.h"

class CRecursionWizard : public CQuorWizard
{
public:
    CRecursionWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                     BOOL bReadOnly);

    BOOL CheckTables() override;
    // The RBAL, WBAL/VBAL and property rows of the submodel tables (not those
    // of a crude unit); 15262 for a listed table that cannot be read.
    BOOL ReadSubmodelBalanceRows(BOOL bReferenceOnly);

    // The rows of a new pool in the named table strTable: the balances of
    // the feeds and the pool (when m_bCreateBalanceRows), the recursion
    // balance, a property row per property and, with bAverageRows, an
    // average row per property ("P" + property + "AV" + cSuffix).
    BOOL BuildPoolRows(const CStringArray& feeds, const CStringArray& feedTexts, const CStringArray& properties,
                       const CString& strTable, const CString& strPool, const CString& strPoolText, BOOL bAverageRows,
                       char cSuffix);

    int FindRBal(const CString& strCode) const;
    int FindWBalVBal(const CString& strCode) const;
    int FindBalProp(const CString& strCode, const CString& strSecondKey) const;

    CSortedBalArray m_rbals;
    CSortedBalArray m_wbalVbals;
    CSortedBalPropArray m_balProps;
    CStringArray m_submodelTables;
    CStringArray m_submodelFormats;
    int m_nVolumeBasis = 0;
    // The new pool form's choice: make the material balance rows.
    BOOL m_bCreateBalanceRows = TRUE;
    BOOL m_bReadOnlyDocument;
    CString m_poolLetters;
};

// -1, 0 or 1 by code (and then by second key), case-sensitive.
int CompareRecursionNames(const CBal* a, const CBal* b);
int CompareRecursionPairs(const CBalProp* a, const CBalProp* b);

// Delete every record of the list and empty it.
void DeleteSubmodelRowRecords(CSortedBalArray& list);
void DeleteSubmodelPairRecords(CSortedBalPropArray& list);
