// The task wizard of the flowsheet: the inventory rows of PINV and the crude
// units of CRDCUTS (or CRDPOOLS when CRDCUTS names none), which tell the
// flowsheet which table a node's or tank's data lives in.
#pragma once

#include "ui/wizard/QuorWizard.h"

class CViewFlowsheetTableWizard : public CQuorWizard
{
public:
    // Reads the tables at once; m_bFailed tells that one could not be read
    // (the reader said why). pProgramOptions may be null.
    CViewFlowsheetTableWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                              CWizardOptions* pOptions, BOOL bReadOnly);

    BOOL CheckTables() override;

    BOOL m_bReadOnlyDocument;
};
