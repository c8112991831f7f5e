// The Periods window without its widgets: the PERIODS grid (36 rows, one per
// period) bound to the wizard's period records. It fills the grid from the
// records, keeps the computed start dates, checks the grid and turns it into
// the rows that the PERIODS writer receives, keyed by position.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "ui/assistants/PeriodsWizard.h"
#include "util/grid/WizGrid.h"

constexpr int kPeriodsGridRows = kMaxPeriods;

enum PeriodsGridColumn
{
    PGC_SUM,
    PGC_IDENTIFIER,
    PGC_DESCRIPTION,
    PGC_LENGTH,
    PGC_PVF,
    PGC_RECURSE,
    PGC_MIP,
    PGC_START,
    PGC_COUNT
};

class CPeriodsWizGrid : public CWizGrid
{
public:
    void DefineColumns() override;
    BOOL InitPeriodsGrid() { return InitGrid(kPeriodsGridRows); }
};

class CPeriodsBinding
{
public:
    CPeriodsBinding(CPeriodsWizard& wizard, CPeriodsWizGrid& grid);

    // Cells from the records; formula cells locked unless OverwriteFormulas.
    void FillGrid();
    // 15088 for a cell in error, else the first row fault ("Row n" and
    // 15113, 15114 or 15115); FALSE after the message.
    BOOL ValidateGrid();
    // The rows to delete and update. FALSE after 15112 when a period whose
    // table row holds formulas would be removed, moved or re-identified:
    // nothing must be written then.
    BOOL BuildPeriodsRows();
    // Follows a change of the first start date; TRUE when the column was
    // computed again.
    BOOL RecalcStartDates();
    // Each editable description of a dated row becomes its start date.
    void OnUpdateDateText();
    // Remove, Move Up and Move Down: off while a cell is read-only and
    // formulas may not be overwritten.
    BOOL AreRowButtonsEnabled() const;
    // The save road: validate, rows, the question, the writer. TRUE when the
    // table was written (the window may close).
    BOOL Save();

    COleDateTime m_dFirstStart;

private:
    BOOL OverwriteFormulas() const;
    CString RowMessage(int nRow, UINT nTextId) const;

    CPeriodsWizard& m_wizard;
    CPeriodsWizGrid& m_grid;
};
