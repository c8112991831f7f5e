#include "ui/wizard/SDWizard.h"

CSDWizard::CSDWizard(CQuorModelFile* pModel, CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    Initialize();
}

BOOL CSDWizard::CheckTables()
{
    return ReadPeriodsTable() && ReadBuyTable(FALSE) && ReadSellTable(FALSE) && ReadUtilBuyTable(FALSE) &&
           ReadUtilSelTable(FALSE) && ReadAltTagsTable(FALSE);
}
