// The common base of every task wizard: what the next table write needs (the
// key and data column definitions, the rows to update, the rows to delete and
// the columns to rename), the read/write options of the table library, and
// the three flags that decide whether the wizard may save (a table read-only
// or combined, a workbook open in another program, a failed set-up).
#pragma once

#include "platform/afx/Object.h"
#include "tables/ColumnArray.h"
#include "tables/IOOptions.h"
#include "tables/IoRowArray.h"
#include "ui/wizard/WizardOptions.h"

#include <iosfwd>
#include <memory>

class CExcel5Tbl;

class CBaseWizard : public CObject
{
public:
    explicit CBaseWizard(CWizardOptions* pOptions);
    ~CBaseWizard() override;
    CBaseWizard(const CBaseWizard&) = delete;
    CBaseWizard& operator=(const CBaseWizard&) = delete;

    virtual CString GetBackupExtension() const = 0;
    virtual CString GetModelName() const = 0;
    virtual CString GetSpreadSheetExt() const = 0;
    virtual CString GetModelDirectory() const = 0;
    // Each task wizard reads its tables here; FALSE refuses (after a message).
    virtual BOOL CheckTables() = 0;

    CWizardOptions* m_pOptions;
    CIoRowArray m_rowsToUpdate;
    CIoRowArray m_rowsToDelete;
    // Each row: the old column name as key cell, the new name as data cell.
    CIoRowArray m_columnRenames;
    std::ostream* m_pLog = nullptr;
    std::unique_ptr<CExcel5Tbl> m_pTable;
    CColumnArray m_keyColumns;
    CColumnArray m_dataColumns;
    std::unique_ptr<CIOOptions> m_pIOOptions;
    BOOL m_bFormulas = FALSE;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bWritable = TRUE;
    BOOL m_bFailed = FALSE;
    BOOL m_bExcelAttached = FALSE;
    BOOL m_bExcelStarted = FALSE;
    BOOL m_bExcelWasRunning = FALSE;
};
