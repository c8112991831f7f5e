// The task wizard of the recursion settings sheet: the column names of
// PGUESS (no rows) and the rows of SCALE, whose tolerances the sheet edits
// and writes back with WriteScaleTable.
#pragma once

#include "ui/wizard/QuorWizard.h"

class CTableRecurseWizard : public CQuorWizard
{
public:
    // Reads the tables at once; m_bFailed tells that one could not be read
    // (the reader said why). pProgramOptions may be null.
    CTableRecurseWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions, CWizardOptions* pOptions,
                        BOOL bReadOnly);

    BOOL CheckTables() override;

    // The SCALE rows to write and to delete, built from the records; TRUE when
    // there is something to write.
    BOOL HasScaleChanges();
    // Writes the changed SCALE rows and deletes the deleted ones; TRUE when
    // nothing changed or the write succeeded.
    BOOL WriteScaleTable() { return UpdateScaleTable(); }

    BOOL m_bReadOnlyDocument;
};
