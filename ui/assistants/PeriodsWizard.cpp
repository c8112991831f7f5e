/*
 * Loads the PERIODS table, settles with the user what happens when it is missing, and writes the
 * rows that CPeriodsBinding has put into the update and delete lists.
 */
#include "ui/assistants/PeriodsWizard.h"

#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "ui/assistants/AssistantCatalogue.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

// pModel must not be null, since the model name is taken from its directory.
CPeriodsWizard::CPeriodsWizard(CQuorModelFile* pModel, CWizardOptions* pOptions, BOOL bReadOnly,
                               const CQuorWinGlobalOptions* pProgramOptions)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    m_strModelName = AssistantModelName(pModel->GetModelDirectory());
    Initialize();
}

// Agreeing to create the table only lets the wizard go on; nothing is written here. A refusal sets
// m_bFailed.
BOOL CPeriodsWizard::CheckTables()
{
    if (!ReadPeriodsTable())
        return FALSE;
    if (!m_bPeriodsFound &&
        AskYesNo(LoadResourceString(IDS_ASSIST_CREATE_PERIODS), LoadResourceString(IDS_WIZ_CAPTION)) != IDYES)
    {
        m_bFailed = TRUE;
        return FALSE;
    }
    return TRUE;
}

BOOL CPeriodsWizard::IsReadOnlyDocument() const
{
    return m_bReadOnlyDocument || m_bReadOnly || !m_bWritable || m_pOptions->UpdateMethod == WIZ_UPDATE_READ_ONLY;
}

BOOL CPeriodsWizard::WritePeriodsTable()
{
    m_columnRenames.RemoveAll();
    m_keyColumns.RemoveAll();
    m_dataColumns.RemoveAll();
    // ROWNAMES is both key and data: the key finds the row, the data column can give it a new
    // identifier.
    AddKeyColumn("ROWNAMES", 8);
    AddTextColumn("ROWNAMES", 8);
    AddTextColumn("TEXT", 20);
    for (const char* pszColumn : {"LEN", "PVF", "RECURSE", "MIP"})
        AddDoubleColumn(pszColumn, 8);
    return UpdateTable("PERIODS", m_strPeriodsFormat, "*", "*", TRUE, TRUE, WIZ_GROUP_PERIODIC) == WIZ_UPDATE_OK;
}
