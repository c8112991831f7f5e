/*
 * Gives each wizard its own table options, backups off, and destroys m_pTable where CExcel5Tbl is
 * complete.
 */
#include "ui/wizard/BaseWizard.h"

#include "tables/Excel5Tbl.h"

CBaseWizard::CBaseWizard(CWizardOptions* pOptions) : m_pOptions(pOptions), m_pIOOptions(std::make_unique<CIOOptions>())
{
    m_pIOOptions->backupExtension = "BAK";
    m_pIOOptions->writeTimeStamp = 0;
    m_pIOOptions->createBackup = 0;
}

CBaseWizard::~CBaseWizard() = default;
