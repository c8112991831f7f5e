// The Global Supply and Global Demand windows without their widgets. Each
// window has two grids of seven rows over two of the global tables (GSUPPLY
// over SUPPLY, DEMALLOC over DEMAND); a binding fills a grid from its
// records (base or one period's values, the run's activity, the volume
// flag), stores the changed cells back, pages, removes and sorts. The
// operations of the windows (Build and Refresh from the plants' BUY and SELL
// tables, the rows Add offers and makes) work on the wizard's lists.
#pragma once

#include "ui/assistants/SDBinding.h"
#include "ui/wizard/TaskWizards.h"
#include "util/grid/WizGrid.h"

#include <unordered_map>
#include <vector>

enum GlobalGridColumn
{
    GDC_CODE,
    GDC_TEXT,
    GDC_VALUE, // cost or price
    GDC_MIN,
    GDC_MAX,
    GDC_FIX,
    GDC_ACTIVITY, // not in the DEMALLOC grid
    GDC_VOLUME,   // not in the DEMALLOC grid
};

class CGlobalSDWizGrid : public CWizGrid
{
public:
    explicit CGlobalSDWizGrid(SupplyDemandTable table) : m_table(table) {}
    void DefineColumns() override;
    BOOL Setup() { return InitGrid(kSDGridRows); }
    SupplyDemandTable m_table;
};

// The case and period both grids of a window show.
struct CGlobalSDSelection
{
    int nCase = 0;
    int nPeriod = -1; // -1: the base values
};

class CGlobalSDGridBinding
{
public:
    CGlobalSDGridBinding(CGlobalSDWizard& wizard, CGlobalSDWizGrid& grid, CGlobalSDSelection& selection);

    void Fill();
    // Commits an open editor and stores the changed cells into the records.
    void Commit();
    // TRUE when the first row moved (the grid was committed and filled).
    BOOL Scroll(SDScrollCode code, int nThumb = 0);
    // After a row was appended: the grid shows the last rows, the last current.
    void ShowLastRow();
    // Removes the record of the grid's current row (its loaded code noted for
    // the save); FALSE (a beep) past the end of the list.
    BOOL Remove();
    // By code, or by the fourth character (plant or market) then the code.
    void Sort(BOOL bByFourthCharacter);

    // The activity the Activity cell shows for a record; FALSE when none.
    BOOL FindActivity(const CSupplyDemandRow& row, double& dActivity) const;
    CSupplyDemandArray& Rows() const { return m_wizard.SupplyDemandRows(m_grid.m_table); }
    int RecordCount() const { return Rows().GetSize(); }
    CGlobalSDWizGrid& Grid() const { return m_grid; }

    int m_nFirstRow = 0;
    int m_nScrollPos = 0;

private:
    CNullableDouble& Field(CSupplyDemandRow& row, int col) const;
    CString PeriodText() const;

    CGlobalSDWizard& m_wizard;
    CGlobalSDWizGrid& m_grid;
    CGlobalSDSelection& m_selection;
};

// The Local Models list (code, text padded to 10, then " (Volume)" or
// " (Weight)") and the Markets list (code, a blank, text).
std::vector<CString> GlobalModelEntries(const CGlobalSDWizard& wizard);
std::vector<CString> GlobalMarketEntries(const CGlobalSDWizard& wizard);

// Lists of the global window's records looked up by code: the first record
// of each code, as a linear search finds it.
class CSupplyDemandIndex
{
public:
    explicit CSupplyDemandIndex(const CSupplyDemandArray& rows);
    const CSupplyDemandRow* Find(const CString& strCode) const;
    BOOL Contains(const CString& strCode) const { return Find(strCode) != nullptr; }

private:
    std::unordered_map<std::string, const CSupplyDemandRow*> m_first;
};

// Build: every SUPPLY code to the removed keys (once), then one SUPPLY row
// per local BUY row with its text, bounds, cost and VOL marked changed.
void BuildSupplyFromLocalBuy(CGlobalSDWizard& wizard);
// Refresh: the first SUPPLY row of each local BUY row's code takes the BUY
// row's present values (changed where they differ).
void RefreshSupplyFromLocalBuy(CGlobalSDWizard& wizard);
// The entries Add offers for a new GSUPPLY row, and the row made from one.
std::vector<CString> GlobalSupplyChoices(const CGlobalSDWizard& wizard);
void AddGlobalSupplyRow(CGlobalSDWizard& wizard, const CString& strEntry);
// The entries Add offers for a new SUPPLY row, and the row made from one.
std::vector<CString> LocalSupplyChoices(const CGlobalSDWizard& wizard);
void AddLocalSupplyRow(CGlobalSDWizard& wizard, const CString& strEntry);

// Build: the DEMAND rows of the plants' own markets (and short codes)
// removed, one DEMAND row per local SELL row, and a default allocation
// "..." followed by each plant's code twice unless there is one.
void BuildDemandFromLocalSell(CGlobalSDWizard& wizard);
void RefreshDemandFromLocalSell(CGlobalSDWizard& wizard);
// Appends a row of that code (and text) to the table's records.
void AddGlobalRow(CGlobalSDWizard& wizard, SupplyDemandTable table, const CString& strCode,
                  const CString& strText = CString());
