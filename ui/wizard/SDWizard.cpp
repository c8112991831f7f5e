#include "ui/wizard/SDWizard.h"

CSDWizard::CSDWizard(CQuorModelFile* pModel, CWizardOptions* pOptions, BOOL bReadOnly,
                     const CQuorWinGlobalOptions* pProgramOptions)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

BOOL CSDWizard::CheckTables()
{
    if (!ReadPeriodsTable() || !ReadBuyTable(FALSE) || !ReadSellTable(FALSE) || !ReadUtilBuyTable(FALSE) ||
        !ReadUtilSelTable(FALSE) || !ReadAltTagsTable(FALSE))
        return FALSE;
    // The last run's activities, from the older run tables, or from the
    // newer solution tables when a run wrote only those (the older tables
    // are written only with the older output format); without a results
    // database or a run the assistant opens without a solution.
    if (!OpenResultsDatabase())
        return TRUE;
    if (ReadRunId() && ReadRunCases())
    {
        ReadActivities("QRBUY", m_buyActivities);
        ReadActivities("QRSELL", m_sellActivities);
        ReadActivities("QRUTLBUY", m_utilBuyActivities);
        ReadActivities("QRUTLSEL", m_utilSellActivities);
    }
    else if (ReadSolutionId() && ReadSolutionCases())
    {
        ReadSolutionActivities("PrPurchase", m_buyActivities);
        ReadSolutionActivities("PrSale", m_sellActivities);
        ReadSolutionActivities("PrUtilityPurchase", m_utilBuyActivities);
        ReadSolutionActivities("PrUtilitySale", m_utilSellActivities);
    }
    CloseResultsConnection();
    return TRUE;
}
