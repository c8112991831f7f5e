// The task wizards of the data assistants: each reads, when it is made,
// exactly the tables its assistant shows, in a fixed order, and (for the
// assistants that show a solution) the last run's results. m_bFailed tells
// the owner that a table could not be read or a required one is missing
// (the wizard said why); the owner then shows no window.
//
// Every constructor takes the model, the program options (may be null), the
// wizard options and the read-only flag of the owner.
#pragma once

#include "ui/wizard/QuorWizard.h"

// The blending assistant: PERIODS, SELL, BLENDS, BLNMIX, BLNSPEC, BLNTARG,
// BLNPROP. A missing BLENDS, BLNMIX or BLNSPEC is offered to be created
// (when the assistant first writes it); any answer but Yes fails.
class CBlendingWizard : public CQuorWizard
{
public:
    CBlendingWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                    BOOL bReadOnly);
    BOOL CheckTables() override;

    int BuildBlendsRemovedRows();
    BOOL UpdateBlendsTable();
    int BuildBlnMixRemovedRows();
    int BuildBlnTargRemovedRows();
    BOOL UpdateBlnMixTable();
    BOOL UpdateBlnTargTable();
    // BLENDS, SELL, BLNSPEC, BLNMIX, BLNTARG, BLNPROP in that order.
    BOOL SaveBlendingTables();
    // "NEW" followed by the next number: the key of a blend made in the view.
    CString MakeNewBlendName();
    // Removes the blend with its cells and SELL row (noted for the save);
    // FALSE for an index outside the list.
    BOOL DeleteBlend(int nIndex);

    BOOL m_bReadOnlyDocument;
    // The loaded codes of rows deleted from BLNMIX, BLNSPEC, BLNTARG and of
    // the deleted blends.
    CStringArray m_deletedMixRows, m_deletedSpecRows, m_deletedTargRows, m_deletedBlends;
    int m_nNewBlendCount = 0;
};

// The crudes assistant: PERIODS, BUY, the crude units (CRDCUTS or CRDPOOLS),
// SUBMODS, CRDDISTL, ASSAYLIB and the assay tables.
class CCrudeWizard : public CQuorWizard
{
public:
    CCrudeWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                 BOOL bReadOnly);
    BOOL CheckTables() override;

    BOOL m_bReadOnlyDocument;
    int m_nVolumeBasis = 0;
    CString m_poolLetters;
};

// The submodels assistant: SUBMODS.
class CSubModsWizard : public CQuorWizard
{
public:
    CSubModsWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                   BOOL bReadOnly);
    BOOL CheckTables() override;

    BOOL m_bReadOnlyDocument;
};

// The global supply and demand assistant: MARKETS and MODELS (both
// required), GROUPS with the local models' GROUPS, PERIODS, LOCTAGS, the
// global supply and demand tables, the BUY and SELL rows of every local model
// and the transfer activities of the last run (older run tables only).
class CGlobalSDWizard : public CQuorWizard
{
public:
    CGlobalSDWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                    BOOL bReadOnly);
    BOOL CheckTables() override;

    // The BUY (SELL) rows of every local model, each code followed by the
    // local model's code; BUY adds one VOLBASIS value per local model.
    BOOL ReadLocalBuyTables() { return ReadLocalTables(TRUE); }
    BOOL ReadLocalSellTables() { return ReadLocalTables(FALSE); }
    // The purchase (PURC...) and sale (SEL...) columns of the run.
    BOOL ReadTransferActivities();

    BOOL m_bReadOnlyDocument;
    CValueArray m_volumeBasis;
    CPrimalArray m_purchaseActivities, m_saleActivities;
    CSupplyDemandArray m_localBuyRows, m_localSellRows;

private:
    BOOL ReadLocalTables(BOOL bBuy);
};

// The infeasibilities assistant: the rows and columns of the last solution
// outside their bounds, and the balance rows out of balance.
class CInfeasibilityWizard : public CQuorWizard
{
public:
    CInfeasibilityWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                         BOOL bReadOnly);
    BOOL CheckTables() override;

    BOOL m_bReadOnlyDocument;
};

// The solution status assistant: every row and column of the last solution,
// the case results and the run messages.
class CSolutionStatusWizard : public CQuorWizard
{
public:
    CSolutionStatusWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                          CWizardOptions* pOptions, BOOL bReadOnly);
    BOOL CheckTables() override;

    BOOL m_bReadOnlyDocument;
};
