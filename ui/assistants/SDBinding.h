// The Supply & Demand windows without their widgets. Each grid (BUY, SELL,
// UTILBUY or UTILSEL) shows seven records of its list from a first row on;
// a binding fills it from the records (defaults or one period's values, the
// activity of the chosen case, the alternate tag), stores the changed cells
// back, pages, and adds, removes and copies records. The records are the
// truth: every operation that changes what the grid shows commits first.
#pragma once

#include "ui/wizard/SDWizard.h"
#include "util/grid/WizGrid.h"

constexpr int kSDGridRows = 7;

enum SDGridColumn
{
    SDC_CODE,
    SDC_TEXT,
    SDC_VALUE, // cost or price
    SDC_MIN,
    SDC_MAX,
    SDC_FIX,
    SDC_ACTIVITY,
    SDC_GROUP,
    SDC_ALTTAG,
    SDC_API,
};

// The scroll bar's requests.
enum SDScrollCode
{
    SDS_LINE_UP,
    SDS_LINE_DOWN,
    SDS_PAGE_UP,
    SDS_PAGE_DOWN,
    SDS_THUMB_POSITION,
    SDS_THUMB_TRACK,
    SDS_TOP,
    SDS_BOTTOM,
};

// The first record a scroll-bar request gives a list of nRecords shown nVisible
// at a time from nPosition (line, page, top, bottom, thumb), clamped to the
// list; the position itself when the records fit.
int ScrolledPosition(SDScrollCode code, int nPosition, int nThumb, int nRecords, int nVisible);

// The case and period both grids of a window show.
struct CSDSelection
{
    int nCase = 0;
    int nPeriod = -1; // -1: the defaults
};

class CSDWizGrid : public CWizGrid
{
public:
    explicit CSDWizGrid(SupplyDemandTable table) : m_table(table) {}
    void DefineColumns() override;
    BOOL Setup() { return InitGrid(kSDGridRows); }
    SupplyDemandTable m_table;
};

class CSDGridBinding
{
public:
    CSDGridBinding(CSDWizard& wizard, CSDWizGrid& grid, CSDSelection& selection);

    void Fill();
    // Commits an open editor and stores the changed cells into the records.
    void Commit();
    // TRUE when the first row moved (the grid was committed and filled).
    BOOL Scroll(SDScrollCode code, int nThumb = 0);
    // The selected grid row (of the grid's current cell).
    void Add();
    BOOL Remove();
    BOOL Copy();

    // The activity of a record's loaded code for the selection, or null.
    const CActivity* FindActivity(const CSupplyDemandRow& row) const;
    CSupplyDemandArray& Rows() const { return m_wizard.SupplyDemandRows(m_grid.m_table); }
    int RecordCount() const { return Rows().GetSize(); }
    int m_nFirstRow = 0;
    // The scroll bar's position; the owner shows it.
    int m_nScrollPos = 0;

private:
    CNullableDouble& Field(CSupplyDemandRow& row, int col) const;
    const CActivityArray& Activities() const;
    void ScrollToBottom();
    void Beep() const;

    CSDWizard& m_wizard;
    CSDWizGrid& m_grid;
    CSDSelection& m_selection;
};

// The case box's entries ("%d %s") and the period box's ("< Default >" and
// per period its code, a blank and its text).
std::vector<CString> SDCaseEntries(const CQuorWizard& wizard);
std::vector<CString> SDPeriodEntries(const CQuorWizard& wizard);
// The case number at the start of a case entry.
int SDCaseOfEntry(const CString& entry);
