/*
 * Reads a model's tables through the engine's table request, keeps them in memory, and serves the
 * name lists, the table grid and the stacking of cases from them. LoadModel names the model and
 * forgets earlier tables, LoadTables fills the tables and the list of bad cells, and the later
 * calls work from that state. The bad cells found at load are remembered by key, so that
 * validation can pass over the ones already told. Stacking runs through the hooks of a model run
 * and writes one problem file per case, then the case list. Progress goes through Say, whose
 * answer also carries a request to stop.
 */
#include "nonlinear/matrixgen/QvtMatrixGenerator.h"
#include "nonlinear/solve/QlavParallel.h"
#include "model/settings/SettingLimits.h"

#include "appcore/MatrixGenerator.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "host/ModelTableReader.h"
#include "host/TableBufferFill.h"
#include "run/DataValidationRun.h"
#include "formats/TableLoadLog.h"
#include "formats/CaseInfoFile.h"
#include "formats/FixedFields.h"
#include "formats/engine/EngineContract.h"
#include "formats/engine/TableRequest.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "nonlinear/solve/CaseProblem.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "util/LockedSafeArray.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace
{

// Characters reserved for each row in the text buffer; row r's text starts at r * 24, so the
// request and the copy loop must use the same width.
constexpr int kTextWidth = 24;
constexpr int kModelNameWidth = 256;
// LoadTables writes this log in the model folder, and LoadCases reads it back to add the duplicate
// entries.
constexpr const char* kTableLoadLog = "TableLoadLog.lst";

std::string Upper(const CString& text)
{
    std::string s = text.str();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The tables of one model read through the engine's table request, with
// buffers of the model's table capacities.
class CTableReads
{
public:
    // The capacities come from the model's settings and are fixed for the object's life, so one
    // set of buffers serves each table read. Names take 9 characters in a global periodic model
    // and 8 in others; with 500 rows and width 8 the row-name buffer holds 4000 characters.
    explicit CTableReads(const CQuorModelFile& model)
        : m_model(model.m_strModelName),
          m_rows(SizeSettingCapacity(model.m_settings.m_TableRows.GetValue(), "TableRows")),
          m_columns(SizeSettingCapacity(model.m_settings.m_TableColumns.GetValue(), "TableColumns")),
          m_values(SizeSettingCapacity(model.m_settings.m_TableRowColumns.GetValue(), "TableRowColumns")),
          m_width(model.m_settings.m_ModelType.GetValue() == MODELTYPE_GLOBAL_PERIODIC ? 9 : 8),
          m_rowNames(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_width), ' '),
          m_columnNames(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_width), ' '),
          m_texts(static_cast<std::size_t>(m_rows) * kTextWidth, ' '), m_valueBuffer(static_cast<std::size_t>(m_values))
    {
    }

    // 0 with the table, else the request's answer and where it failed.
    int Read(const CString& name, CMatrixGeneratorTable& table, CString& errorRow, CString& errorColumn)
    {
        // The caller's table is emptied first, so a failed read leaves it with its name and no
        // rows, columns or values.
        table = CMatrixGeneratorTable();
        table.name = name;
        // A fixed field of 8 characters filled up with blanks, with no room for a terminating
        // null; it must not be handed on as a C string.
        char tableField[8];
        formats::PutBlankPadded(tableField, sizeof tableField, name.str());
        std::vector<char> modelField(kModelNameWidth);
        formats::PutBlankPadded(modelField.data(), modelField.size(), m_model.str());
        char errorKey[9] = {}, errorCol[9] = {};
        int rows = 0, columns = 0, textColumns = 0;
        const int result =
            ReadModelTable(tableField, modelField.data(), m_rows, m_columns, m_values, m_width, m_width, kTextWidth,
                           &rows, &columns, &textColumns, m_rowNames.data(), m_columnNames.data(), m_texts.data(),
                           m_valueBuffer.data(), errorKey, errorCol, 0);
        errorRow = formats::FixedFieldText(errorKey, 8);
        errorColumn = formats::FixedFieldText(errorCol, 8);
        // An out-of-range value does not reject the table: what was read is kept and the caller
        // gets 0. Other nonzero answers leave through here, with the error row and column already
        // set.
        if (result != 0 && result != TABLE_VALUE_OUT_OF_RANGE)
            return result;
        // The counts are cut to the buffers' capacities, since the loops below index the buffers
        // by them.
        rows = std::clamp(rows, 0, m_rows);
        columns = std::clamp(columns, 0, m_columns);
        // Whole rows are dropped when the product exceeds the value buffer. With room for 1000
        // values, 50 rows of 30 columns become 1000 / 30 = 33 rows, that is 990 values. The
        // product is formed as long long so that it cannot overflow an int.
        if (static_cast<long long>(rows) * columns > m_values)
            rows = columns == 0 ? rows : m_values / columns;
        // One text is added for each row, an empty one when the table has no text column, so rows
        // and texts stay the same length; Find indexes both with one counter.
        for (int r = 0; r < rows; ++r)
        {
            table.rows.push_back(formats::FixedFieldText(&m_rowNames[static_cast<std::size_t>(r) * m_width], m_width));
            table.texts.push_back(textColumns > 0 ? formats::FixedFieldText(
                                                        &m_texts[static_cast<std::size_t>(r) * kTextWidth], kTextWidth)
                                                  : CString());
        }
        for (int c = 0; c < columns; ++c)
            table.columns.push_back(
                formats::FixedFieldText(&m_columnNames[static_cast<std::size_t>(c) * m_width], m_width));
        table.values.assign(m_valueBuffer.begin(), m_valueBuffer.begin() + static_cast<long>(rows) * columns);
        // The buffer holds floats, and 1e30 has no exact float form. Setting everything from 1e29
        // up to the double 1e30 lets later code compare with that value exactly.
        for (double& v : table.values)
            if (v >= 1e29)
                v = 1e30;
        return 0;
    }

private:
    CString m_model;
    // These must stay declared before the buffers: members are initialised in declaration order,
    // and the buffer sizes are computed from them.
    int m_rows, m_columns, m_values, m_width;
    std::vector<char> m_rowNames, m_columnNames, m_texts;
    std::vector<float> m_valueBuffer;
};

// Wording for the answers that concern a cell or a duplicated name; all other answers take the
// request's own text.
CString WhatOf(int result)
{
    switch (result)
    {
    case TABLE_VALUE_IS_TEXT: return "text where a number belongs";
    case TABLE_VALUE_IS_ERROR: return "an error value where a number belongs";
    case TABLE_VALUE_NOT_A_NUMBER: return "no usable number";
    case TABLE_DUPLICATE_ROW: return "a duplicate row";
    case TABLE_DUPLICATE_COLUMN: return "a duplicate column";
    default: return TableRequestResultText(result);
    }
}

// The one wording of an issue, shared by the log, the messages and the run's warnings. The
// offending value is added in quotes only when there is one, as in: ... row CRD, column COST (C7):
// no usable number ("n/a").
CString IssueLine(const CTableLoadIssue& issue)
{
    CString line;
    line.Format("Invalid data: workbook %s, sheet [%s], table %s, row %s, column %s: %s", issue.workbook.GetString(),
                issue.sheet.GetString(), issue.table.GetString(), issue.row.GetString(), issue.column.GetString(),
                issue.what.GetString());
    if (!issue.value.IsEmpty())
        line += " (\"" + issue.value + "\")";
    return line;
}

} // namespace

int IgnoredTableEntries(CString& first)
{
    first.Empty();
    // The cast gives null both when no component exists and when the component is of another
    // class, so either case answers 0 with an empty first line.
    const auto* component = dynamic_cast<const CQvtMatrixGenerator*>(MatrixGeneratorHold().m_pMatrixGenerator.get());
    if (component == nullptr || component->Issues().empty())
        return 0;
    first = IssueLine(component->Issues().front());
    // The count covers single cells and also tables that could not be read at all, each of which
    // is one issue.
    return static_cast<int>(component->Issues().size());
}

// Joins the three names in upper case, so that spelling differences in case do not hide a match:
// buy, Crd, Cost gives BUY|CRD|COST. The column is the bare name, without the cell address that
// the issue's own column text carries.
std::string TableLoadIssueKey(const CString& table, const CString& row, const CString& column)
{
    return Upper(table) + "|" + Upper(row) + "|" + Upper(column);
}

// Looks the model up in the session at each call instead of keeping a pointer. Null comes back
// when no model is open or when the open one has another name than the one given to LoadModel;
// before a name is given, whichever model is open will do. Callers must test the result.
CQuorModelFile* CQvtMatrixGenerator::Model() const
{
    CQuorModelFile* model = AppSession().Model();
    if (model == nullptr || (!m_modelName.IsEmpty() && model->m_strModelName.CompareNoCase(m_modelName) != 0))
        return nullptr;
    return model;
}

// Sends a message and answers true when the work should stop, either because the listener set its
// cancel flag or because the session was asked to stop. Without a listener the text is dropped,
// but a stop request is still noticed.
bool CQvtMatrixGenerator::Say(long code, const CString& text)
{
    if (m_events == nullptr)
        return AppSession().StopRequested();
    BOOL cancel = FALSE;
    m_events->NotifyMessage2(code, text.GetString(), &cancel);
    return cancel != FALSE || AppSession().StopRequested();
}

HRESULT CQvtMatrixGenerator::Initialize(BOOL automated)
{
    m_bAutomated = automated;
    return S_OK;
}

// The name is stored before Model() is asked, because Model() compares the open model with it.
// Earlier tables and issues are dropped even when the answer is E_FAIL, so nothing of another
// model can be served afterwards.
HRESULT CQvtMatrixGenerator::LoadModel(const CString& modelName, const CString& modelFolder, long)
{
    m_modelName = modelName;
    m_modelFolder = modelFolder;
    if (!m_modelFolder.IsEmpty() && (m_modelFolder.Right(1) == "\\" || m_modelFolder.Right(1) == "/"))
        m_modelFolder = m_modelFolder.Left(m_modelFolder.GetLength() - 1);
    m_tables.clear();
    m_issues.clear();
    m_issueKeys.clear();
    m_tablesLoaded = false;
    return Model() != nullptr ? S_OK : E_FAIL;
}

HRESULT CQvtMatrixGenerator::Terminate()
{
    m_tables.clear();
    m_issues.clear();
    m_issueKeys.clear();
    m_tablesLoaded = false;
    m_gridLoaded = false;
    return S_OK;
}

// Replaces the whole log file, so a caller that wants to add lines must pass the old ones too. A
// failed write is told to the listener and does not stop the load.
void CQvtMatrixGenerator::WriteTableLoadLog(const CString& folder, const std::vector<CString>& lines)
{
    std::vector<std::string> texts;
    for (const CString& line : lines)
        texts.push_back(line.str());
    const std::string text = formats::FormatTableLoadLog(texts);
    CString error;
    if (!formats::WriteWholeFile(MakeAbsolutePath(folder, kTableLoadLog), text, error) && m_events != nullptr)
        m_events->NotifyMessage(1, ("The table-load log could not be written: " + error).GetString());
}

HRESULT CQvtMatrixGenerator::LoadTables(std::vector<long>& errorNumbers, BOOL& invalidData, BOOL flag)
{
    // The list holds just the closing 0. Faults of the tables are told through invalidData and the
    // issue list, not through numbers.
    errorNumbers.assign(1, 0);
    invalidData = FALSE;
    CQuorModelFile* model = Model();
    if (model == nullptr)
        return E_FAIL;
    // Without the flag the tables loaded before are kept: only their faults
    // are told again.
    if (!flag && m_tablesLoaded)
    {
        invalidData = m_issues.empty() ? FALSE : TRUE;
        return S_OK;
    }
    m_tables.clear();
    m_issues.clear();
    m_issueKeys.clear();
    m_tablesLoaded = false;
    const CString folder = model->GetModelDirectory();
    std::vector<CString> log;
    log.push_back("Table load of model " + model->m_strModelName + ", " +
                  COleDateTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"));
    // A stop at this point returns S_OK with no tables and m_tablesLoaded still false, so the next
    // call loads from the start; the log file is not touched.
    if (Say(3, "Loading tables ..."))
        return S_OK;
    // Each cell that holds no number is named and read as empty.
    SetBadTableCellHandler(
        [this](const CBadTableCell& cell)
        {
            // The column text carries the cell address for the reader, for example COST (C7).
            CTableLoadIssue issue{
                cell.workbook, cell.sheet,         cell.table, cell.rowKey, cell.columnKey + " (" + cell.cell + ")",
                cell.value,    WhatOf(cell.result)};
            // The key takes the bare column name, because IsKnownIssue is later asked with the
            // bare name; with the address in it no cell would be recognised.
            m_issueKeys.insert(TableLoadIssueKey(cell.table, cell.rowKey, cell.columnKey));
            m_issues.push_back(issue);
            return true;
        });
    // Takes the handler away on every way out of the method. The handler captures this, so one
    // left installed could be called for a component that is gone.
    struct Handler
    {
        ~Handler() { SetBadTableCellHandler(nullptr); }
    } handler;
    CTableReads reads(*model);
    bool cancelled = false;
    for (int i = 0; i < model->m_tables.GetSize() && !cancelled; ++i)
    {
        const CQuorModelFileTable* entry = model->m_tables[i];
        // The CASE table belongs to the case load, and a table without an enabled source has
        // nothing to read.
        if (entry == nullptr || entry->m_strName.CompareNoCase("CASE") == 0 || !entry->HasEnabledSource())
            continue;
        // Reading can add issues through the handler. The count taken here lets the loop below
        // report just the ones that came with this table.
        const std::size_t before = m_issues.size();
        CMatrixGeneratorTable table;
        CString row, column;
        const int result = reads.Read(entry->m_strName, table, row, column);
        // A table that fails as a whole becomes one issue and is not added to m_tables, so
        // FindTable does not find it. Its issue gets no key, because it does not stand for a
        // single cell.
        if (result != 0)
        {
            CTableLoadIssue issue;
            issue.table = entry->m_strName;
            issue.row = row;
            issue.column = column;
            issue.workbook = entry->GetSourceCount() > 0 ? entry->GetSourceFullPath(folder, 0) : CString();
            issue.what = "the table could not be read: " + WhatOf(result);
            m_issues.push_back(issue);
        }
        else
            m_tables.push_back(std::move(table));
        for (std::size_t k = before; k < m_issues.size(); ++k)
        {
            const CString line = IssueLine(m_issues[k]);
            log.push_back(line);
            // Say stands before the or, so the remaining lines are still sent after a cancel; the
            // other order would skip the call.
            cancelled = Say(1, "*** " + line) || cancelled;
        }
        cancelled = Say(3, "Loaded table " + entry->m_strName) || cancelled;
    }
    if (m_issues.empty())
        log.push_back("No invalid data.");
    else
    {
        CString count;
        count.Format("%d cell(s) or table(s) with invalid data.", static_cast<int>(m_issues.size()));
        log.push_back(count);
    }
    WriteTableLoadLog(folder, log);
    invalidData = m_issues.empty() ? FALSE : TRUE;
    // After a cancel the tables read so far stay in memory, but the flag is false: Reload answers
    // E_FAIL and the next LoadTables reads everything again.
    m_tablesLoaded = !cancelled;
    return S_OK;
}

HRESULT CQvtMatrixGenerator::LoadCases(BOOL, BOOL markDuplicates, const CString&, const std::vector<CString>& workbooks,
                                       const std::vector<CString>&, std::vector<long>& errorNumbers, BOOL& invalidData)
{
    errorNumbers.clear();
    invalidData = FALSE;
    CQuorModelFile* model = Model();
    if (model == nullptr)
    {
        errorNumbers.push_back(0);
        return E_FAIL;
    }
    // A missing case workbook is reported and marks the data invalid, but the call still goes on
    // and returns S_OK. A path counts as present when it exists relative to the model folder or
    // when a file search in that folder finds it.
    for (const CString& path : workbooks)
    {
        if (path.IsEmpty())
            continue;
        std::error_code ec;
        CString actual;
        if (std::filesystem::exists(PathToUtf8(MakeAbsolutePath(model->GetModelDirectory(), path)), ec) ||
            FindFileInFolder(model->GetModelDirectory(), path, actual))
            continue;
        invalidData = TRUE;
        if (m_events != nullptr)
            m_events->NotifyMessage(2, ("*** The CASE workbook " + path + " is missing").GetString());
    }
    // A row or column a case's table names twice: invalid data of its case,
    // added to the table-load log, when asked for.
    if (markDuplicates)
    {
        std::vector<CString> lines;
        // Each duplicate gets its own log line, but its case number is listed once. Duplicates in
        // cases 3, 3 and 5 give three lines and the numbers 3, 5 and the closing 0.
        std::set<int> marked;
        for (const CCaseDuplicateEntry& d : GetCaseState().m_duplicateEntries)
        {
            if (d.model.CompareNoCase(model->m_strModelName) != 0)
                continue;
            CTableLoadIssue issue;
            issue.workbook = d.file;
            issue.sheet = d.sheet;
            issue.table.Format("CASE (case %d, table %s)", d.caseNumber, d.table.GetString());
            issue.row = d.row;
            issue.column = d.column;
            issue.what = "a duplicate row or column";
            const CString line = IssueLine(issue);
            lines.push_back(line);
            if (m_events != nullptr)
                m_events->NotifyMessage(1, ("*** " + line).GetString());
            if (marked.insert(d.caseNumber).second)
                errorNumbers.push_back(d.caseNumber);
        }
        if (!lines.empty())
        {
            invalidData = TRUE;
            const CString folder = model->GetModelDirectory();
            // The log the load wrote, read back (a damaged one as far as it reads).
            std::vector<CString> log;
            std::string bytes;
            CString unread;
            if (formats::ReadWholeFile(MakeAbsolutePath(folder, kTableLoadLog), bytes, unread))
                for (const std::string& text : formats::ParseTableLoadLog(bytes))
                    log.emplace_back(text.c_str());
            // The new lines go behind the old ones and the log is written as a whole, because
            // WriteTableLoadLog replaces the file. If the log cannot be read, it is written with
            // the new lines alone.
            log.insert(log.end(), lines.begin(), lines.end());
            WriteTableLoadLog(folder, log);
        }
    }
    errorNumbers.push_back(0);
    return S_OK;
}

// Gives the names and numbers of the assembled cases that belong to this model, in their assembled
// order. Element k of both arrays describes the same case.
HRESULT CQvtMatrixGenerator::GetCaseList(CString& text, CMatrixGeneratorListArrays& arrays)
{
    text = m_modelName;
    const CCaseState& state = GetCaseState();
    std::vector<const CAssembledCase*> cases;
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        if (const CAssembledCase* c = state.m_arrAssembledCases[i];
            c != nullptr && c->m_strModel.CompareNoCase(m_modelName) == 0)
            cases.push_back(c);
    const ULONG n = static_cast<ULONG>(cases.size());
    CLockedBstrSafeArray names(0, n);
    CLockedLongSafeArray numbers(0, n);
    for (ULONG k = 0; k < n; ++k)
    {
        const std::string name = cases[k]->m_strName.str();
        const std::u16string wide(name.begin(), name.end());
        names.GetData()[k] = SysAllocString(wide.c_str());
        numbers.GetData()[k] = cases[k]->m_nCase;
    }
    arrays.m_texts[0].Attach(nullptr);
    // The swaps hand the filled arrays to the caller without copying; the local wrappers must not
    // be used for them afterwards.
    std::swap(arrays.m_texts[0].m_psa, names.m_psa);
    std::swap(arrays.m_integers[0].m_psa, numbers.m_psa);
    return S_OK;
}

HRESULT CQvtMatrixGenerator::ValidateModel(BOOL, BOOL, const CString&, BOOL& failed, std::vector<CString>& texts)
{
    texts.assign(1, CString());
    // Failure is assumed until the engine has answered, so the early return also reports it.
    failed = TRUE;
    CQuorModelFile* model = Model();
    if (model == nullptr)
        return E_FAIL;
    // The engine's validation of the model's tables; the cells the table load
    // named are read as empty without a word, one found since is said once.
    std::set<std::string> said;
    SetBadTableCellHandler(
        [this, &said](const CBadTableCell& cell)
        {
            // A cell that LoadTables already named is passed over here, or the user would read the
            // same complaint twice.
            if (IsKnownIssue(cell.table, cell.rowKey, cell.columnKey))
                return true;
            if (said.insert(TableLoadIssueKey(cell.table, cell.rowKey, cell.columnKey)).second)
            {
                const CTableLoadIssue issue{
                    cell.workbook, cell.sheet,         cell.table, cell.rowKey, cell.columnKey + " (" + cell.cell + ")",
                    cell.value,    WhatOf(cell.result)};
                WriteRunMessage("*** Invalid data ignored: " + IssueLine(issue), RUNMSG_WARNING);
            }
            return true;
        });
    // Declared after the set of said cells, so it is destroyed first: the handler, which refers to
    // that set, is removed before the set goes.
    struct Handler
    {
        ~Handler() { SetBadTableCellHandler(nullptr); }
    } handler;
    Say(3, "Validating model " + model->m_strModelName + " ...");
    const CValidationChoices choices = ValidationChoicesFromSettings(model->m_settings);
    CString failure;
    const BOOL ok = RunEngineValidationEntry(
        *model, MakeAbsolutePath(model->GetModelDirectory(), choices.summaryFile + ".lst"), failure);
    if (!ok && m_events != nullptr && !failure.IsEmpty())
        m_events->NotifyMessage(2, ("*** " + failure).GetString());
    failed = ok ? FALSE : TRUE;
    return ok ? S_OK : E_FAIL;
}

// Stacks the given cases inside a running model run and writes the case list of those that
// succeeded. Most failures are told through the failed flag with S_OK; E_FAIL means there was no
// model or no run to stack in. The numbers of failed cases come back in caseNumbersOut, closed by
// a 0.
HRESULT CQvtMatrixGenerator::StackCases(const std::vector<long>& caseNumbers, const std::vector<CString>&, long, BOOL,
                                        BOOL generateOn, BOOL solveOn, BOOL applyPenalties, BOOL& failed,
                                        std::vector<CString>& texts, std::vector<long>& caseNumbersOut)
{
    failed = FALSE;
    texts.assign(1, CString());
    caseNumbersOut.clear();
    CQuorModelFile* model = Model();
    const CTableLoadRunHooks* hooks = CurrentTableLoadRunHooks();
    if (model == nullptr || hooks == nullptr || !hooks->stackCases)
    {
        failed = TRUE;
        if (m_events != nullptr)
            m_events->NotifyMessage(2, "*** The cases can be stacked only within a run of the model");
        caseNumbersOut.push_back(0);
        return E_FAIL;
    }
    const CString folder = model->GetModelDirectory();
    // The list of an earlier stacking goes first: a stacking that ends early
    // leaves none behind that reads as its own.
    RemovePath(MakeAbsolutePath(folder, kCaseInfoFile));
    RemoveKeptCaseRunFiles(folder);
    std::vector<int> cases;
    // Zeros only close the caller's list and are dropped, so 4, 7, 0 stacks cases 4 and 7.
    for (long number : caseNumbers)
        if (number != 0)
            cases.push_back(static_cast<int>(number));
    std::vector<CaseInfoLine> lines;
    CCaseProblemBuilder builder(*model);
    const char* fast = std::getenv("VENK_FAST_CASE");
    // Only the exact value 0 of the variable asks for each case to be built anew. Unset or set to
    // something else, the choice is left to the regenerated mark of each case.
    const bool everyCaseAnew = fast != nullptr && std::string(fast) == "0";
    // Set before the run starts, so that EndGeneration removes the base problem file even after a
    // stacking that ended early.
    m_generationStarted = true;
    const BOOL ran = hooks->stackCases(
        cases,
        [&](const MatrixGeneratorCaseEnd& end)
        {
            char name[32];
            // Case 12 gives MGCase000012.qvt. The six digits are a minimum, so a longer number is
            // written in full and still fits the buffer.
            std::snprintf(name, sizeof name, "MGCase%06d.qvt", end.caseNumber);
            // The order of these tests matters: dropping and early listing return before anything
            // is built, and neither adds to the list of stacked cases.
            if (end.dropListed)
                return DropWorkerCaseForSolvers(end.caseNumber);
            if (end.listOnly)
            {
                // The worker's problem file is linked under its name here (the
                // case's take later moves the same file onto itself); false:
                // nothing takes cases early.
                if (!SolversTakeStackedCases())
                    return false;
                const std::filesystem::path from(PathToUtf8(MakeAbsolutePath(end.workerFolder, name)));
                const std::filesystem::path to(PathToUtf8(MakeAbsolutePath(folder, name)));
                std::error_code ec;
                // A case the worker ended before it made its problem (its
                // tables hold errors) has nothing to list.
                if (!std::filesystem::exists(from, ec))
                    return true;
                // A hard link cannot be created over an existing file, so one left under this name
                // has to go first.
                std::filesystem::remove(to, ec);
                std::filesystem::create_hard_link(from, to, ec);
                if (ec)
                    return false;
                CaseInfoLine early;
                early.caseNumber = end.caseNumber;
                early.problemFile = name;
                ListWorkerCaseForSolvers(early);
                return true;
            }
            CString error;
            // Each case's problem gets the penalty columns of the classes
            // asked for, or of the rows and columns its own tables change.
            if (applyPenalties)
            {
                const InfeasibilityPenalties penalties = InfeasibilityPenaltiesFromSettings(model->m_settings);
                // The set stays empty when the penalties are not limited to a case's own changes,
                // and also when the case is not found among the assembled ones.
                std::set<std::string> changed;
                if (penalties.caseChangesOnly)
                    if (const CAssembledCase* assembled = FindAssembledCase(GetCaseState().m_arrAssembledCases,
                                                                            end.caseNumber, model->m_strModelName))
                        changed = CaseChangedNames(*assembled);
                builder.SetPenalties(penalties, std::move(changed));
            }
            // A prebuilt case skips the builder altogether. Otherwise the run files are kept only
            // after the problem was built, and with both generateOn and solveOn off no case counts
            // as built.
            const bool built =
                end.prebuilt || ((generateOn || solveOn) &&
                                 builder.BuildCase(end.firstCase, end.regenerated || everyCaseAnew, name, error) &&
                                 KeepCaseRunFiles(folder, end.caseNumber, error));
            if (!built)
            {
                CString line;
                line.Format("*** Case %d: its nonlinear problem was not generated: %s", end.caseNumber,
                            error.GetString());
                if (m_events != nullptr)
                    m_events->NotifyMessage(2, line.GetString());
                failed = TRUE;
                caseNumbersOut.push_back(end.caseNumber);
                // The problem file of a failed case is removed, so that a partly written one
                // cannot be taken for a finished problem.
                RemovePath(MakeAbsolutePath(folder, name));
                return false;
            }
            CaseInfoLine line;
            line.caseNumber = end.caseNumber;
            line.problemFile = name;
            // For a prebuilt case the sizes must come from the worker's answer, since the builder
            // here did not build it and its counts belong to another case.
            line.columns = end.prebuilt ? end.columns : builder.Columns();
            line.rows = end.prebuilt ? end.rows : builder.Rows();
            line.globalOptimalityProvable =
                end.prebuilt ? end.globalOptimalityProvable : model->m_bCanProveGlobalOptimality != FALSE;
            lines.push_back(line);
            // Solver processes started ahead solve it while later cases are stacked.
            ListStackedCaseForSolvers(line);
            CString said;
            said.Format("Case %d stacked: %d columns, %d rows", end.caseNumber, line.columns, line.rows);
            Say(3, said);
            return true;
        });
    // Closes the list of failed cases; with no failure it holds just this 0.
    caseNumbersOut.push_back(0);
    // A list the solver processes were given as it grew stands only as the
    // whole list written below.
    if (!ran || lines.empty())
        RemovePath(MakeAbsolutePath(folder, kCaseInfoFile));
    if (!ran)
    {
        failed = TRUE;
        return S_OK;
    }
    if (!lines.empty())
    {
        CString error;
        // Holds the cases that were stacked, even when others failed; the failed flag tells the
        // caller that the list is not complete.
        if (!WriteCaseInfoFile(MakeAbsolutePath(folder, kCaseInfoFile), lines, error))
        {
            failed = TRUE;
            if (m_events != nullptr)
                m_events->NotifyMessage(2, ("*** " + error).GetString());
        }
    }
    return S_OK;
}

// Answers from the tables of the last load, so it yields no names before LoadTables. The list is
// closed by an empty name, which is also all that an unknown category gets.
HRESULT CQvtMatrixGenerator::GetNames(const CString& category, std::vector<CString>& names)
{
    names.clear();
    // Adds a table's row names, skipping ones already listed: a material in both BUY and SELL
    // appears once, at its place in BUY. A table that was not loaded adds nothing.
    auto rowsOf = [this, &names](const char* table)
    {
        if (const CMatrixGeneratorTable* t = FindTable(table))
            for (const CString& row : t->rows)
                if (std::find(names.begin(), names.end(), row) == names.end())
                    names.push_back(row);
    };
    if (category == "Materials")
    {
        rowsOf("BUY");
        rowsOf("SELL");
    }
    else if (category == "Utilities")
    {
        rowsOf("UTILBUY");
        rowsOf("UTILSEL");
    }
    else if (category == "Capacities")
        rowsOf("CAPS");
    else if (category == "Qualities")
    {
        if (const CMatrixGeneratorTable* t = FindTable("BLNSPEC"))
            for (const CString& c : t->columns)
                names.push_back(c);
    }
    names.push_back(CString());
    return S_OK;
}

// Removes the base problem file only when a stacking was started since the last call. The flag is
// cleared even if the model is no longer open, so a second call does nothing.
HRESULT CQvtMatrixGenerator::EndGeneration()
{
    if (CQuorModelFile* model = Model(); model != nullptr && m_generationStarted)
        RemovePath(MakeAbsolutePath(model->GetModelDirectory(), CCaseProblemBuilder::BaseProblemFile()));
    m_generationStarted = false;
    return S_OK;
}

// Compares names without regard to case. The pointer leads into m_tables and is valid only until
// the tables are cleared or loaded again, so callers must not keep it.
const CMatrixGeneratorTable* CQvtMatrixGenerator::FindTable(const CString& name) const
{
    for (const CMatrixGeneratorTable& t : m_tables)
        if (t.name.CompareNoCase(name) == 0)
            return &t;
    return nullptr;
}

bool CQvtMatrixGenerator::IsKnownIssue(const CString& table, const CString& row, const CString& column) const
{
    return m_issueKeys.count(TableLoadIssueKey(table, row, column)) > 0;
}

// ---- The table grid ----

HRESULT CQvtMatrixGenerator::Reload()
{
    m_gridLoaded = m_tablesLoaded;
    // The first loaded table is chosen only when none was chosen before; an earlier choice
    // survives a reload.
    if (m_gridTable.IsEmpty() && !m_tables.empty())
        m_gridTable = m_tables.front().name;
    return m_tablesLoaded ? S_OK : E_FAIL;
}

HRESULT CQvtMatrixGenerator::Close()
{
    m_gridAttached = false;
    m_gridLoaded = false;
    return S_OK;
}

HRESULT CQvtMatrixGenerator::Attach(std::intptr_t host, std::intptr_t& grid)
{
    m_gridAttached = true;
    grid = host;
    return S_OK;
}

HRESULT CQvtMatrixGenerator::SelectModel(const CString& modelName)
{
    m_gridModel = modelName;
    return S_OK;
}

HRESULT CQvtMatrixGenerator::ShowTable(const CString& tableName)
{
    if (FindTable(tableName) == nullptr)
        return E_FAIL;
    // Takes the name as the table spells it, not as the caller typed it.
    m_gridTable = FindTable(tableName)->name;
    // A found cell belongs to the table shown before, so both marks are reset with each change of
    // table.
    m_foundRow = m_foundColumn = -1;
    return S_OK;
}

// Searches the row names with their texts first and then the column names, from the start at each
// call; the values are not searched. At most one of the found row and column is set, and the other
// stays -1. S_FALSE means no match, no table or an empty text.
HRESULT CQvtMatrixGenerator::Find(const CString& text, int matchCase)
{
    m_foundRow = m_foundColumn = -1;
    const CMatrixGeneratorTable* table = FindTable(m_gridTable);
    if (table == nullptr || text.IsEmpty())
        return S_FALSE;
    auto matches = [&](const CString& cell)
    { return matchCase ? cell.Find(text) >= 0 : Upper(cell).find(Upper(text)) != std::string::npos; };
    for (std::size_t r = 0; r < table->rows.size(); ++r)
    {
        if (matches(table->rows[r]) || matches(table->texts[r]))
        {
            m_foundRow = static_cast<int>(r);
            return S_OK;
        }
    }
    for (std::size_t c = 0; c < table->columns.size(); ++c)
        if (matches(table->columns[c]))
        {
            m_foundColumn = static_cast<int>(c);
            return S_OK;
        }
    return S_FALSE;
}

HRESULT CQvtMatrixGenerator::SetOption(int option)
{
    // Shift+Right (1) pages to the next loaded table, Shift+Left (0) to the
    // one before; the first and last table stay where they are.
    m_gridOption = option;
    const CMatrixGeneratorTable* shown = FindTable(m_gridTable);
    if (shown == nullptr)
        return S_FALSE;
    // The position comes from pointer subtraction, which holds because FindTable returns an
    // element of m_tables itself.
    const std::size_t at = static_cast<std::size_t>(shown - m_tables.data());
    // With three tables, 1 at position 2 gives min(3, 2) = 2, and 0 at position 0 gives 0; both
    // answer S_FALSE. The size is at least 1 here, because a table was found, so size() - 1 cannot
    // wrap.
    const std::size_t to = option != 0 ? std::min(at + 1, m_tables.size() - 1) : (at > 0 ? at - 1 : 0);
    if (to == at)
        return S_FALSE;
    m_gridTable = m_tables[to].name;
    m_foundRow = m_foundColumn = -1;
    return S_OK;
}
