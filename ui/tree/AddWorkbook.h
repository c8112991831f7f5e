// Adding a whole workbook to a model: each worksheet is matched with the
// model table it feeds (a table of its name, a submodel table listed in the
// workbook's SUBMODS sheet, an assay table listed in its ASSAYLIB sheet, a
// blend property sheet of BLNPROP) and marked as added, already present or
// ignored. The user may drop rows or send a sheet to another table; Apply
// appends one source per chosen sheet, creating the submodel and assay
// tables that do not exist yet. Nothing is saved here.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"

#include <functional>
#include <utility>
#include <vector>

class CQuorModelFile;

enum WorkbookSheetStatus
{
    SHEET_IGNORED = -1,
    SHEET_ADD = 0,
    SHEET_ADD_VIA_SUBMODS = 1,
    SHEET_ADD_VIA_ASSAYLIB = 2,
    SHEET_PRESENT = 3,
};

struct CWorkbookSheet
{
    CString m_strSheet;
    CString m_strTable = "Unknown Type";
    int m_nStatus = SHEET_IGNORED;

    CString GetStatusText() const;
};

// How the workbook is read: its sheet names, and the row names of one of its
// sheets read as a table. Tests replace them.
struct WorkbookReaders
{
    std::function<BOOL(const CString& path, CStringList& names)> listSheets;
    std::function<BOOL(const CString& path, const CString& sheet, CStringArray& rows)> readRowNames;

    static WorkbookReaders Default();
};

class CAddWorkbookModel
{
public:
    enum class Outcome
    {
        Done,
        NoRow,     // nothing selected: a beep
        Dependent, // a row added through SUBMODS or ASSAYLIB: refused with a warning
    };

    CAddWorkbookModel(const CString& workbook, CQuorModelFile& model,
                      WorkbookReaders readers = WorkbookReaders::Default());

    // Lists and classifies the sheets; FALSE (warning 93 shown) when the
    // workbook's sheets cannot be listed.
    BOOL Classify();

    const CString& Workbook() const { return m_workbook; }
    CQuorModelFile& Model() const { return m_model; }
    // The sheets in their current order (the workbook's, sorted by name after a removal).
    const std::vector<CWorkbookSheet>& Sheets() const { return m_sheets; }
    // The sheet indexes in the order the dialog's list shows them (by name, ignoring case).
    std::vector<int> DisplayOrder() const;
    // The texts (file name and sheet in brackets) of already present sheets the user removed.
    const std::vector<CString>& RemovedSources() const { return m_removed; }
    // The same sheets as pairs of table and sheet name.
    const std::vector<std::pair<CString, CString>>& RemovedSheets() const { return m_removedSheets; }

    // Drops the sheet (index into Sheets(); -1: none selected); dropping the
    // SUBMODS or ASSAYLIB sheet drops the rows that came with it.
    Outcome Remove(int sheet);
    // Whether the type of that sheet may be changed (warning 149 when not).
    Outcome CanChangeType(int sheet) const;
    // The sheet now feeds the table (a name of the model's table list); its
    // status follows. FALSE when the name is the one it had.
    BOOL SetType(int sheet, const CString& table);
    // The model's table names, for the type dialog.
    std::vector<CString> TableNames() const;

    // OK: appends the chosen sheets as sources; FALSE when the list is empty.
    BOOL Apply();

private:
    bool ReadsWorkbook(const CString& table) const;
    int StatusFor(const CString& table) const;

    CString m_workbook;
    CQuorModelFile& m_model;
    WorkbookReaders m_readers;
    std::vector<CWorkbookSheet> m_sheets;
    std::vector<CString> m_removed;
    std::vector<std::pair<CString, CString>> m_removedSheets;
};
