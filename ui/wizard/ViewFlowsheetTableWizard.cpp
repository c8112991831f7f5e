/*
 * Sets the program options before Initialize runs, then checks the tables in order.
 */
#include "ui/wizard/ViewFlowsheetTableWizard.h"

CViewFlowsheetTableWizard::CViewFlowsheetTableWizard(CQuorModelFile* pModel,
                                                     const CQuorWinGlobalOptions* pProgramOptions,
                                                     CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

// Stops at the first failed reader; CRDCUTS precedes CRDPOOLS, which is needed only without cut
// units.
BOOL CViewFlowsheetTableWizard::CheckTables()
{
    return ReadPInvTable(TRUE) && ReadCrdCutsTable(TRUE) && ReadCrdPoolsUnlessCutUnits(TRUE);
}
