/*
 * Acts on the application's shared engine messages in place, and the injected openers and output
 * closer do the work that leaves the list. ShowErrorAssistant builds one assistant over that list
 * and passes it to the installed runner; Initialize must pad and sort before rows are built.
 * FillRows trims the messages, and both FindRow and the export then see the trimmed text. A single
 * column numbering ties the sort, the row cells and the headings together. The help and popup
 * commands act on a current record that points into the list.
 */
#include "analysis/diagnostics/ErrorAssistant.h"

#include "appcore/AnalysisAppState.h"
#include "appcore/AppSession.h"
#include "appcore/ResultTableWriter.h"
#include "appcore/RunLog.h"
#include "run/FileOpening.h"
#include "model/AppRunServices.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "results/ResultsSchema.h"
#include "results/runrecords/RunRecords.h"
#include "tables/excel/SharedExcel.h"
#include "tables/worksheet/WksFile.h"
#include "util/HelpTopics.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <iterator>
#include <mutex>
#include <string>

namespace
{

// The %1 of the table warning takes the table name that OpenTableSource passes.
const StringTableEntry kStrings[] = {
    {IDS_HEADING_ROW, "Row"},
    {IDS_HEADING_COLUMN, "Column"},
    {IDS_HEADING_MESSAGE, "Message"},
    {IDS_HEADING_TABLE, "Table"},
    {IDS_HEADING_CODE, "Code"},
    {IDS_TABLE_NOT_IN_MODEL, "Unable to find table %1 in model"},
    {IDS_HEADING_MODEL, "Model"},
    {IDS_ERRORLOG_EXPORT_FAILED, "Export to ErrorLog table failed."},
    {IDS_ERRORLOG_EXPORTED, "Table ErrorLog was successfully exported in your specifed database format."},
};

void InstallStrings()
{
    // The static GetColumnHeading can run before any assistant exists, so it installs the strings
    // as well as the constructor; the flag keeps the entries from being added twice.
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kStrings, std::size(kStrings)); });
}

ErrorAssistantDialogRunner& Runner()
{
    static ErrorAssistantDialogRunner runner;
    return runner;
}

// U+3002 as its three UTF-8 bytes; CutMessageLeadIn steps over it with + 3, so the two must agree.
const char kIdeographicFullStop[] = "\xE3\x80\x82";

// The field a column shows; the table columns give their table name.
const CString& Field(const CErrorMessage& m, int column)
{
    // The function returns a reference, so the empty value has to outlive the call.
    static const CString empty;
    switch (column)
    {
    case 0: return m.m_strCode;
    case 1: return m.m_strMessage;
    case 2: return m.m_strRow;
    case 3: return m.m_strColumn;
    case kErrorAssistantModelColumn: return m.m_strModel;
    default: break;
    }
    // Columns 4 to 7 are tables 0 to 3: column 5 gives table 1. The model column, 8, is caught by
    // its case above and so is not taken for a fifth table. A negative column or a missing table
    // falls through to the empty string.
    const int table = column - 4;
    if (table >= 0 && table < m.m_aTables.GetSize())
        return m.m_aTables[table];
    return empty;
}

bool IsWorkbookExtension(const CString& path)
{
    // Case is ignored, and the extension is compared without its dot. Any other extension goes to
    // the general file opener.
    const CString ext = GetPathExtension(path);
    return ext.CompareNoCase("Xls") == 0 || ext.CompareNoCase("Xlw") == 0 || ext.CompareNoCase("Xlsx") == 0;
}
} // namespace

CString CutMessageLeadIn(const CString& text)
{
    const std::string s = text.str();
    if (s.rfind("*** ", 0) != 0)
        return text;
    const std::size_t dot = s.find('.');
    const std::size_t wide = s.find(kIdeographicFullStop);
    std::size_t end = std::string::npos;
    // The earlier of the two stops wins. In "*** 12. Bad row" the dot is at 6, so end is 7 and "
    // Bad row" remains with its leading space. Because of that space a second pass over the same
    // message cuts nothing more.
    if (dot != std::string::npos && (wide == std::string::npos || dot < wide))
        end = dot + 1;
    else if (wide != std::string::npos)
        end = wide + 3;
    if (end == std::string::npos)
        return text;
    return CString(s.substr(end).c_str());
}

CErrorAssistant::CErrorAssistant(CEngineMessageList& messages) : m_messages(messages)
{
    InstallStrings();
    const CQuorModelFile* model = AppSession().Model();
    // Fixed for the life of the assistant: it decides between 8 and 9 columns and whether the
    // export has a model field. The export asks the session for the model again.
    m_global = model != nullptr && model->IsGlobal();
    m_openFile = [](const CString& path) { return OpenFileByType(path); };
    m_openWorkbook = [](const CString& path, const CString& sheet, const CString& row, const CString& column)
    { return OpenTableInExcel(path, sheet, row, column); };
    m_closeOutput = []() -> BOOL { return AppSession().CloseOutputFiles() ? TRUE : FALSE; };
}

void CErrorAssistant::Initialize()
{
    for (int i = 0; i < m_messages.GetSize(); ++i)
    {
        CErrorMessage& m = m_messages.ElementAt(i);
        // Padding only adds names. A record that already has more than four keeps them, and
        // ExportErrorLog stops at such a record.
        while (m.m_aTables.GetSize() < kErrorAssistantTableColumns)
            m.m_aTables.Add(CString());
    }
    SortByColumn(0);
}

CString CErrorAssistant::GetColumnHeading(int column)
{
    InstallStrings();
    // Indexed by the same column numbers as Field, so a change to one order must be made in both.
    // The four table columns share one heading.
    static const UINT ids[] = {IDS_HEADING_CODE,   IDS_HEADING_MESSAGE, IDS_HEADING_ROW,
                               IDS_HEADING_COLUMN, IDS_HEADING_TABLE,   IDS_HEADING_TABLE,
                               IDS_HEADING_TABLE,  IDS_HEADING_TABLE,   IDS_HEADING_MODEL};
    return column >= 0 && column < static_cast<int>(std::size(ids)) ? LoadResourceString(ids[column]) : CString();
}

void CErrorAssistant::SortByColumn(int column)
{
    // Every field compares as text, codes included, so "10" comes before "9".
    m_messages.Sort([column](const CErrorMessage& a, const CErrorMessage& b)
                    { return Field(a, column).str() < Field(b, column).str(); });
}

std::vector<ErrorAssistantRow> CErrorAssistant::FillRows()
{
    std::vector<ErrorAssistantRow> rows;
    rows.reserve(static_cast<std::size_t>(m_messages.GetSize()));
    for (int i = 0; i < m_messages.GetSize(); ++i)
    {
        CErrorMessage& m = m_messages.ElementAt(i);
        // Trimmed in the record before the cells are copied, so that the cell and the record hold
        // the same text.
        m.m_strMessage = CutMessageLeadIn(m.m_strMessage);
        ErrorAssistantRow row;
        // The row points at the list's own element while its cells are copies, so rows must be
        // built again after a sort or any change to the list.
        row.record = &m;
        for (int c = 0; c < GetColumnCount(); ++c)
            row.cells.push_back(Field(m, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

int CErrorAssistant::FindRow(const std::vector<ErrorAssistantRow>& rows, const CString& messageText)
{
    // Without this an empty text would select the first record whose message is empty.
    if (messageText.IsEmpty())
        return -1;
    // The first of several equal messages wins. The cells hold trimmed messages, so a text that
    // still has its "*** " lead-in finds nothing.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].cells.size() > 1 && rows[i].cells[1].str() == messageText.str())
            return static_cast<int>(i);
    return -1;
}

BOOL CErrorAssistant::ShowHelp(CErrorMessage* selected)
{
    if (selected == nullptr)
        return FALSE;
    m_current = selected;
    return ShowHtmlHelpTopic(selected->m_strCode);
}

std::vector<ErrorAssistantPopupItem> CErrorAssistant::PopupItems(const CErrorMessage& record)
{
    std::vector<ErrorAssistantPopupItem> items;
    items.push_back({ID_ERROR_ASSISTANT_CONTEXT_HELP, "Context Sensitive &Help\tShift-F1"});
    const auto name = [&](int i) { return i < record.m_aTables.GetSize() ? record.m_aTables[i] : CString(); };
    int last = kErrorAssistantTableColumns - 1;
    while (last >= 0 && name(last).IsEmpty())
        --last;
    if (last < 0)
        return items;
    items.push_back({0, CString()});
    // Once a gap is met, no later name is shown. With the names "A", "", "C", "" last is 2, and
    // the items read "&1 Open A", "&2 Open" and "&3 Open". The number stays right for each table,
    // since the command id is counted from i and not from the filled names.
    bool named = true;
    for (int i = 0; i <= last; ++i)
    {
        CString text;
        text.Format("&%d Open", i + 1);
        named = named && !name(i).IsEmpty();
        if (named)
            text += " " + name(i);
        items.push_back({ID_ERROR_ASSISTANT_OPEN1 + static_cast<UINT>(i), text});
    }
    return items;
}

BOOL CErrorAssistant::OpenTableSource(int index)
{
    // The current record must have been set first, by ShowHelp or SetCurrentRecord.
    if (m_current == nullptr || index < 0 || index >= kErrorAssistantTableColumns)
        return FALSE;
    const CString table = index < m_current->m_aTables.GetSize() ? m_current->m_aTables[index] : CString();
    // A message of a model that is not global names no model: it is the current one's.
    CQuorModelFile* model =
        m_current->m_strModel.IsEmpty() ? AppSession().Model() : AppSession().FindModel(m_current->m_strModel);
    ReleaseWksFileCache(TRUE);
    CStringArray paths, parts;
    if (model == nullptr || table.IsEmpty() || !model->GetTableSources(table, paths, parts) || paths.GetSize() == 0)
        return ShowWarningFormat1(IDS_TABLE_NOT_IN_MODEL, table);
    // A workbook that opens ends the search, while other files are opened one after another. For a
    // text file, a workbook and a second text file, the first two open and the third does not. A
    // workbook that fails goes to the general opener and the loop goes on.
    for (int i = 0; i < paths.GetSize(); ++i)
    {
        const CString part = i < parts.GetSize() ? parts[i] : CString();
        if (IsWorkbookExtension(paths[i]) && m_openWorkbook &&
            m_openWorkbook(paths[i], part, m_current->m_strRow, m_current->m_strColumn))
            return TRUE;
        if (m_openFile)
            m_openFile(paths[i]);
    }
    // TRUE means that the table had a source; the results of the general opener are not looked at.
    return TRUE;
}

BOOL CErrorAssistant::ExportErrorLog()
{
    CQuorModelFile* model = AppSession().Model();
    IResultTableWriter& writer = GetResultTableWriter();
    struct FieldDef
    {
        CString name;
        int size;
    };
    // This list and the values built for each record run in parallel by index, so a field added
    // here needs its value at the same place below. The headings double as field names, which is
    // why the table fields carry a number.
    std::vector<FieldDef> fields = {{LoadResourceString(IDS_HEADING_CODE), 4},
                                    {LoadResourceString(IDS_HEADING_MESSAGE), 80},
                                    {LoadResourceString(IDS_HEADING_ROW), 8},
                                    {LoadResourceString(IDS_HEADING_COLUMN), 8}};
    for (int i = 1; i <= kErrorAssistantTableColumns; ++i)
        fields.push_back({LoadResourceString(IDS_HEADING_TABLE) + CString(std::to_string(i).c_str()), 60});
    if (m_global)
        fields.push_back({LoadResourceString(IDS_HEADING_MODEL), 254});

    // A lambda, so that each early return still reaches the warning and the closing of the output
    // files below.
    const auto run = [&]() -> bool
    {
        if (model == nullptr)
            return false;
        const ResultTableHandle table = writer.OpenTable("ErrorLog", model->m_strModelName, 0);
        if (table == 0)
            return false;
        // The fields are defined only when the settings call for declared tables; otherwise
        // records are written straight away.
        if (ResultsFileTablesDeclared(model->m_settings))
        {
            for (const FieldDef& f : fields)
                if (!writer.DefineField(table, f.name, ResultFieldKind::Text, f.size, FALSE))
                    return false;
            if (!writer.EndDefineFields(table, TRUE))
                return false;
        }
        for (int r = 0; r < m_messages.GetSize(); ++r)
        {
            const CErrorMessage& m = m_messages.GetAt(r);
            // There is no field for a fifth table name.
            if (m.m_aTables.GetSize() > kErrorAssistantTableColumns)
                return false;
            if (!writer.AddNewRecord(table))
                return false;
            std::vector<CString> values = {m.m_strCode, m.m_strMessage, m.m_strRow, m.m_strColumn};
            for (int t = 0; t < kErrorAssistantTableColumns; ++t)
                values.push_back(t < m.m_aTables.GetSize() ? m.m_aTables[t] : CString());
            if (m_global)
                values.push_back(m.m_strModel);
            for (std::size_t f = 0; f < fields.size(); ++f)
            {
                // An empty value is left out; a longer one is cut to its field's width.
                if (!values[f].IsEmpty() && !writer.SetText(table, fields[f].name, values[f].Left(fields[f].size)))
                    return false;
            }
            if (!writer.UpdateRecord(table))
                return false;
        }
        return true;
    };
    const bool completed = run();
    if (!completed)
        ShowWarningId(IDS_ERRORLOG_EXPORT_FAILED);
    // The files are closed after a failed run too. The success message needs both the run and the
    // closing to succeed.
    const BOOL closed = m_closeOutput ? m_closeOutput() : TRUE;
    if (closed && completed)
        ShowInformationId(IDS_ERRORLOG_EXPORTED);
    return completed && closed;
}

void SetErrorAssistantDialog(ErrorAssistantDialogRunner runner)
{
    // An empty runner takes the dialog away again, and HasErrorAssistantDialog then returns false.
    Runner() = std::move(runner);
}

bool HasErrorAssistantDialog()
{
    return static_cast<bool>(Runner());
}

bool CanShowErrorAssistant(bool idle)
{
    return !GetProgramOptions().Model.IsEmpty() && idle && GetEngineMessages().GetSize() > 0;
}

void ShowErrorAssistant(const CString& preselect)
{
    if (!Runner())
    {
        WriteRunMessage("The Error Assistant needs the program's window; it was not opened.", RUNMSG_WARNING);
        return;
    }
    // The assistant lives only for this call, so the runner must not keep the reference after it
    // returns. Initialize is not called here; that is left to the runner.
    CErrorAssistant assistant(GetEngineMessages());
    Runner()(assistant, preselect);
}
