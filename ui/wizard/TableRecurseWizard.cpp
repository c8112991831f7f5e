/*
 * Loads the PGUESS and SCALE tables for the recursion settings and tells whether SCALE rows wait
 * to be written or deleted.
 */
#include "ui/wizard/TableRecurseWizard.h"

CTableRecurseWizard::CTableRecurseWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                         CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

BOOL CTableRecurseWizard::CheckTables()
{
    return ReadPGuessTable(TRUE, FALSE) && ReadScaleTable(FALSE);
}

BOOL CTableRecurseWizard::HasScaleChanges()
{
    // Both lists are rebuilt from the records first, so the answer reflects the current edits.
    BuildScaleRemovedRows();
    BuildScaleRows();
    return m_rowsToUpdate.GetSize() > 0 || m_rowsToDelete.GetSize() > 0;
}
