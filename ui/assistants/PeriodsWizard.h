// The task wizard of the Periods assistant: PERIODS, read when it is made
// (a missing table may be created at the first save), and its writer.
#pragma once

#include "ui/wizard/QuorWizard.h"

// The periods one window shows and edits.
constexpr int kMaxPeriods = 36;

class CPeriodsWizard : public CQuorWizard
{
public:
    CPeriodsWizard(CQuorModelFile* pModel, CWizardOptions* pOptions, BOOL bReadOnly,
                   const CQuorWinGlobalOptions* pProgramOptions = nullptr);

    BOOL CheckTables() override;
    // TRUE when the writer wrote the rows to update and delete.
    BOOL WritePeriodsTable();
    // The read-only request, the read-only or combined table, a workbook
    // open elsewhere, or the read-only update method.
    BOOL IsReadOnlyDocument() const;

    BOOL m_bReadOnlyDocument;
    CString m_strModelName;
    // Days of one unit of a period's length.
    double m_dDaysPerUnit = 1.0;
};
