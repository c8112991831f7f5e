// The task wizard of the supply and demand assistant: PERIODS, the purchase
// and sale tables and ALTTAGS, read when it is made. m_bFailed tells its
// owner that a table could not be read (the reader said why).
#pragma once

#include "ui/wizard/QuorWizard.h"

class CSDWizard : public CQuorWizard
{
public:
    // The program options name the results folders (null: the model's own).
    CSDWizard(CQuorModelFile* pModel, CWizardOptions* pOptions, BOOL bReadOnly,
              const CQuorWinGlobalOptions* pProgramOptions = nullptr);

    BOOL CheckTables() override;

    BOOL m_bReadOnlyDocument;
};
