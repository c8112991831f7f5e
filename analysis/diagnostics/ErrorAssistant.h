// The Error and Warning Message Assistant (dialog 198) without its window:
// the engine messages of the last run padded to four table names, sorted by
// a column, trimmed of their "*** code." lead-in, the popup of a message's
// tables, opening a table's sources, the help topic of a code and the export
// of every message to the results table "ErrorLog". The window
// (analysis/diagnostics/gui) shows the rows and routes its commands here.
//
// The records are the application's engine messages (GetEngineMessages):
// padding, trimming and sorting change that list itself and last after the
// dialog closes.
#pragma once

#include "host/EngineMessages.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

// Control and command ids of the dialog and its popup menu (199).
constexpr UINT IDD_ERROR_ASSISTANT = 198;
constexpr UINT IDR_ERROR_ASSISTANT_POPUP = 199;
constexpr UINT IDC_ERROR_ASSISTANT_LIST = 1170;
constexpr UINT IDC_ERROR_ASSISTANT_EXPORT = 1180;
constexpr UINT IDC_ERROR_ASSISTANT_ANCHOR = 1161;
constexpr UINT ID_ERROR_ASSISTANT_CONTEXT_HELP = 57669;
constexpr UINT ID_ERROR_ASSISTANT_HELP = 57670;
constexpr UINT ID_ERROR_ASSISTANT_OPEN1 = 32921; // to 32924 for tables 1 to 4

// The list's columns: code, message, row, column, four tables, and the model
// for a global model only.
constexpr int kErrorAssistantTableColumns = 4;
constexpr int kErrorAssistantModelColumn = 8;

struct ErrorAssistantPopupItem
{
    UINT command = 0; // 0 for the separator
    CString text;
};

struct ErrorAssistantRow
{
    CErrorMessage* record = nullptr;
    std::vector<CString> cells; // one per column of the list
};

class CErrorAssistant
{
public:
    // Opens a table source that is not a workbook, or a workbook the
    // workbook route could not open (the run's file opening by type).
    using FileOpener = std::function<BOOL(const CString& path)>;
    // Opens a workbook at a sheet, positioned at a row and column.
    using WorkbookOpener =
        std::function<BOOL(const CString& path, const CString& sheet, const CString& row, const CString& column)>;

    explicit CErrorAssistant(CEngineMessageList& messages);

    // Pads every record to four table names and sorts the list by code.
    void Initialize();
    bool IsGlobalModel() const { return m_global; }
    int GetColumnCount() const { return m_global ? 9 : 8; }
    static CString GetColumnHeading(int column);
    static int GetColumnStartWidth(int /*column*/) { return 50; }

    // Sorts the list ascending by the column's field (bytes, case-sensitive).
    void SortByColumn(int column);
    // One row per record in list order, cutting each message's "*** " lead-in
    // up to and including its first full stop ("." or U+3002) in the record.
    std::vector<ErrorAssistantRow> FillRows();
    // The row whose message text equals the text exactly; -1 when none.
    static int FindRow(const std::vector<ErrorAssistantRow>& rows, const CString& messageText);

    // The record of the last popup or help request; null at start.
    CErrorMessage* GetCurrentRecord() const { return m_current; }
    void SetCurrentRecord(CErrorMessage* record) { m_current = record; }

    // Help: the topic named after the code. Nothing without a record.
    BOOL ShowHelp(CErrorMessage* selected);
    // The popup's items for the record: the help item, the separator unless
    // all four table names are empty, then "&n Open" for table n up to the
    // last non-empty name, " " and the name appended while names are filled.
    static std::vector<ErrorAssistantPopupItem> PopupItems(const CErrorMessage& record);

    // Opens the current record's table (index 0 to 3) from its sources in
    // order; warning 137 with the name when no loaded model knows the table
    // or the table has no source.
    BOOL OpenTableSource(int index);

    // Every record into "ErrorLog" of the current model's results database;
    // warning 160 on a failure (records stored before it stay), information
    // 161 when the export completed and the output files closed.
    BOOL ExportErrorLog();

    void SetFileOpener(FileOpener opener) { m_openFile = std::move(opener); }
    void SetWorkbookOpener(WorkbookOpener opener) { m_openWorkbook = std::move(opener); }
    void SetOutputCloser(std::function<BOOL()> closer) { m_closeOutput = std::move(closer); }

private:
    CEngineMessageList& m_messages;
    bool m_global = false;
    CErrorMessage* m_current = nullptr;
    FileOpener m_openFile;
    WorkbookOpener m_openWorkbook;
    std::function<BOOL()> m_closeOutput;
};

// The message text without its "*** code." lead-in: the text after the
// first full stop when the text starts with "*** " and has one; otherwise
// the text unchanged.
CString CutMessageLeadIn(const CString& text);

// The window of the dialog, installed by the program with a window; the
// preselect text names the message to select at start (empty: none).
using ErrorAssistantDialogRunner = std::function<void(CErrorAssistant& assistant, const CString& preselect)>;
void SetErrorAssistantDialog(ErrorAssistantDialogRunner runner);
bool HasErrorAssistantDialog();

// Command 32920 and the listing's double click: the dialog over the
// application's engine messages; the run log says so when there is no window.
void ShowErrorAssistant(const CString& preselect = CString());
// Command 32920's rule: a model named, the program idle, a message listed.
bool CanShowErrorAssistant(bool idle);
