// The Table SUBMODS window without its widgets: the grid of fourteen
// submodel records from a first record on, stored back before every
// command, record scrolling, Remove and the entries added from the sheets
// found in the model's workbooks; the New Table SUBMODS Entry dialog's
// rules; and the registration of the added sheets as their tables' sources.
#pragma once

#include "platform/afx/StringArray.h"
#include "ui/assistants/SDBinding.h"
#include "ui/wizard/QuorWizard.h"
#include "util/grid/WizGrid.h"

#include <vector>

class CQuorModelFile;

constexpr int kSubModsGridRows = 14;

enum SubModsGridColumn
{
    SMC_CODE,
    SMC_DESCRIPTION,
    SMC_REPORT,
    SMC_COMBINE,
};

class CSubModsWizGrid : public CWizGrid
{
public:
    void DefineColumns() override;
    BOOL Setup() { return InitGrid(kSubModsGridRows); }
};

class CSubModsBinding
{
public:
    CSubModsBinding(CQuorWizard& wizard, CSubModsWizGrid& grid);

    void Fill();
    // Commits an open editor and stores the changed cells into the records.
    void Store();
    // Record scrolling; TRUE when the first record moved (stored and filled).
    BOOL Scroll(SDScrollCode code, int nThumb = 0);
    // The record of the grid's current row; FALSE (a beep) past the records.
    BOOL Remove();
    // A new record from the entry dialog (nCombine -1: none), shown as the
    // last visible row; its code is kept for the registration at Save.
    void AddRecord(const CString& strCode, BOOL bReport, int nCombine);
    int RecordCount() const { return m_wizard.m_subMods.GetSize(); }

    int m_nFirstRecord = 0;
    int m_nScrollPos = 0;
    CStringArray m_addedSubmodels;

private:
    CQuorWizard& m_wizard;
    CSubModsWizGrid& m_grid;
};

// The workbooks (".xls", ".xlw", ".xlsx" in any case) of the folder and of
// its direct subfolders, each path once (ignoring case).
std::vector<CString> FindModelWorkbooks(const CString& strFolder);
// Every sheet of each workbook that opens, in order, with its workbook.
struct CListedSheet
{
    CString name;
    CString workbook;
};
std::vector<CListedSheet> ListWorkbookSheets(const std::vector<CString>& workbooks);
// The sheets that may be submodel tables: four characters, starting with
// "S", not SELL in any case, not a code of the list already.
std::vector<CString> SubmodelCandidates(const std::vector<CListedSheet>& sheets, const CSubModArray& subMods);
// The distinct combine groups of the records, as "%d", in first-seen order.
std::vector<CString> CombineGroups(const CSubModArray& subMods);

// The New Table SUBMODS Entry dialog's OK: 15335 for an empty code, 15336
// for a code not of four characters starting with "S" or "s" (the message
// shown, FALSE); else the code, the report flag (the "Yes" entry chosen) and
// the group (-1 for an empty text, else the whole number at its start).
struct CNewSubModEntry
{
    CString strCode;
    BOOL bReport = TRUE;
    int nCombine = -1;
};
BOOL CheckNewSubModEntry(const CString& strCode, const CString& strCombine, const CString& strReport,
                         CNewSubModEntry& entry);

// After SUBMODS was written: each added code whose table the model file has
// gets its sheet (the first listed sheet of that name) as a source; the model
// file is saved when a source was added. FALSE when the file could not be
// saved (said).
BOOL RegisterAddedSubmodelSheets(CQuorModelFile& model, const CStringArray& added,
                                 const std::vector<CListedSheet>& sheets);
