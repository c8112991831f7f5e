// Table sources, simulation servers, model tables as variant arrays, the
// table entry lists of a case, and the protected open.
#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseTableReader.h"
#include "integration/automation/AutomationSupport.h"
#include "integration/automation/DocumentAutomation.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleSafeArray.h"
#include "platform/bridge/TextProtection.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

#include <memory>

using namespace automation;

namespace
{
// The source n (from 1) of the open model's table, else null.
CTableFile* SourceOf(CQuorModelFile* model, const CString& strTable, long n, CQuorModelFileTable** ppTable = nullptr)
{
    // Numbers below 1 stop here, because n - 1 would otherwise reach GetSource as a negative
    // index.
    if (!model || n <= 0)
        return nullptr;
    CQuorModelFileTable* table = model->FindTable(strTable);
    if (!table || table->GetSourceCount() < n)
        return nullptr;
    // The table is handed out only once the source is known to exist, so a caller's pointer stays
    // null on failure.
    if (ppTable)
        *ppTable = table;
    // Callers count sources from 1 and GetSource counts from 0: source 3 is index 2.
    return table->GetSource(static_cast<int>(n - 1));
}

// Why the model has no source n of the table; empty when it has.
CString SourceProblem(CQuorModelFile* model, const CString& strTable, long n)
{
    if (!model)
        return "no model is open";
    const CQuorModelFileTable* table = model->FindTable(strTable);
    if (!table)
        return "the model " + model->m_strModelName + " has no table \"" + strTable + "\"";
    // This range has to accept exactly the numbers SourceOf accepts, since SourceOrRefuse calls
    // SourceOf as soon as the reason is empty and reports nothing further.
    if (n >= 1 && n <= table->GetSourceCount())
        return CString();
    CString text;
    text.Format("the table %s has no source %ld (its sources are numbered from 1 to %d)", strTable.GetString(), n,
                table->GetSourceCount());
    // A table with no sources gets its own wording, which replaces the text above; that one would
    // read "numbered from 1 to 0".
    if (table->GetSourceCount() == 0)
        text.Format("the table %s has no source %ld (it has none)", strTable.GetString(), n);
    return text;
}

// The source, or null after the member's refusal naming why there is none.
CTableFile* SourceOrRefuse(const char* member, CQuorModelFile* model, const CString& strTable, long n,
                           CQuorModelFileTable** ppTable = nullptr)
{
    // A null model is allowed here: SourceProblem turns it into a reason, so callers can pass
    // CurrentModel() unchecked and may use the model once they get a source back.
    const CString why = SourceProblem(model, strTable, n);
    if (!why.IsEmpty())
    {
        RefuseAutomationCall(member, why);
        return nullptr;
    }
    return SourceOf(model, strTable, n, ppTable);
}

// Shared body of EnableTable and EnableTableEx; the member name is passed along so that a refusal
// names the method the client called.
BOOL EnableIn(const char* member, CQuorModelFile* model, const CString& strTable, long n, BOOL bEnable)
{
    CTableFile* source = SourceOrRefuse(member, model, strTable, n);
    if (!source)
        return FALSE;
    // The comparison maps any nonzero value to true, so a client that passes -1 for true enables
    // the source just as 1 does.
    source->m_bEnabled = bEnable != FALSE;
    model->m_bTablesChanged = true;
    return TRUE;
}
} // namespace

// Returns -1 without a model or table, and 0 for a table that exists but has no sources. Only the
// missing table is reported as a refusal; having no open model gives just the -1.
long CDocumentAutomation::GetNumberOfAssignedTables(const CString& strTable)
{
    CQuorModelFile* model = CurrentModel();
    const CQuorModelFileTable* table = model ? model->FindTable(strTable) : nullptr;
    if (model && !table)
        RefuseAutomationCall("GetNumberOfAssignedTables",
                             "the model " + model->m_strModelName + " has no table \"" + strTable + "\"");
    return table ? table->GetSourceCount() : -1;
}

// Has three answers: 1 for a usable source, 0 for one that is not, and -1 after a refusal. A
// client that tests only for nonzero would take the refusal for a yes.
long CDocumentAutomation::IsTableEnabled(const CString& strTable, long n)
{
    CQuorModelFileTable* table = nullptr;
    if (!SourceOrRefuse("IsTableEnabled", CurrentModel(), strTable, n, &table))
        return -1;
    // Both settings have to be nonzero to switch the argument below to FALSE. IntSetting gives 0
    // for an item the model lacks, so a missing setting leaves it TRUE.
    const BOOL shortcutExcluded = IntSetting("UseQlavOn") != 0 && IntSetting("VENK_ShortcutDistlOn") != 0;
    return table->IsSourceUsable(static_cast<int>(n - 1), shortcutExcluded ? FALSE : TRUE) ? 1 : 0;
}

CString CDocumentAutomation::GetTableFile(const CString& strTable, long n)
{
    CQuorModelFile* model = CurrentModel();
    const CTableFile* source = SourceOrRefuse("GetTableFile", model, strTable, n);
    // The model is used only when a source was found, which implies that the model is not null.
    return source ? source->GetFullPath(model->GetModelDirectory()) : CString();
}

// A refusal returns "!" rather than an empty string, so that it differs from the answer for a
// source with an empty bracket part.
CString CDocumentAutomation::GetTableSheet(const CString& strTable, long n)
{
    const CTableFile* source = SourceOrRefuse("GetTableSheet", CurrentModel(), strTable, n);
    return source ? source->GetBracketPart() : CString("!");
}

BOOL CDocumentAutomation::EnableTable(const CString& strTable, long n, BOOL bEnable)
{
    return EnableIn("EnableTable", CurrentModel(), strTable, n, bEnable);
}

BOOL CDocumentAutomation::EnableTableEx(const CString& strModel, const CString& strTable, long n, BOOL bEnable)
{
    CQuorModelFile* model = FindModelTrimmed(strModel);
    // There are two reasons for a null model here: nothing is open, or the name matches no model.
    // CurrentModel() decides which one the client is told.
    if (!model)
        return RefuseAutomationCall("EnableTableEx",
                                    CurrentModel() ? NoModelNamed(strModel) : CString("no model is open"));
    return EnableIn("EnableTableEx", model, strTable, n, bEnable);
}

// Changes an existing source in place, so its number and enabled state stay as they were;
// AddTableFile is the way to a new one. The arguments are checked before anything is written, and
// a refused call leaves the model unchanged.
BOOL CDocumentAutomation::SetTableFile(const CString& strTable, short n, const CString& strFile,
                                       const CString& strSheet)
{
    CQuorModelFile* model = CurrentModel();
    if (strFile.IsEmpty())
        return RefuseAutomationCall("SetTableFile", "no file was given");
    CTableFile* source = SourceOrRefuse("SetTableFile", model, strTable, n);
    if (!source)
        return FALSE;
    CString text;
    // The path is made relative to the model directory before it is joined with the sheet, and the
    // same text then goes into both source fields so that they agree.
    MakeSourceText(MakeRelativePath(model->GetModelDirectory(), strFile), strSheet, text);
    source->m_strSource = text;
    source->m_strGivenSource = text;
    model->m_bTablesChanged = true;
    return TRUE;
}

BOOL CDocumentAutomation::AddTableFile(const CString& strTable, const CString& strFile, const CString& strSheet)
{
    CQuorModelFile* model = CurrentModel();
    if (!model)
        return RefuseAutomationCall("AddTableFile", "no model is open");
    const CQuorModelFileTable* table = model->FindTable(strTable);
    if (!table)
        return RefuseAutomationCall("AddTableFile",
                                    "the model " + model->m_strModelName + " has no table \"" + strTable + "\"");
    if (strFile.IsEmpty())
        return RefuseAutomationCall("AddTableFile", "no file was given");
    // A source the table has already is not added twice.
    const CString path = MakeAbsolutePath(model->GetModelDirectory(), strFile);
    // File and sheet both have to match, ignoring case, for a source to count as present. Paths
    // are compared in absolute form, so a relative and a full spelling of one file are recognised
    // as the same, while another sheet of that file can still be added.
    for (int i = 0; i < table->GetSourceCount(); ++i)
    {
        const CTableFile* source = table->GetSource(i);
        if (source->GetFullPath(model->GetModelDirectory()).CompareNoCase(path) == 0 &&
            source->GetBracketPart().CompareNoCase(strSheet) == 0)
        {
            CString why;
            why.Format("the table %s has the source %s already (source %d); nothing was added", strTable.GetString(),
                       ShownPath(strFile + (strSheet.IsEmpty() ? CString() : "[" + strSheet + "]")).GetString(), i + 1);
            return RefuseAutomationCall("AddTableFile", why);
        }
    }
    if (!IntegrationModels().AddTableSource(strTable, strFile, strSheet, true))
        return RefuseAutomationCall("AddTableFile", "the source " + ShownPath(strFile) + " could not be added");
    return TRUE;
}

BOOL CDocumentAutomation::RemoveTableFile(const CString& strTable, long n)
{
    // Filled in by SourceOrRefuse together with the source, because the removal below is done by
    // the table that holds it.
    CQuorModelFileTable* table = nullptr;
    CTableFile* source = SourceOrRefuse("RemoveTableFile", CurrentModel(), strTable, n, &table);
    if (!source)
        return FALSE;
    // The source pointer is not used after this call. The changed mark is set only when the
    // removal succeeded.
    const BOOL removed = table->RemoveSource(source);
    if (!removed)
        return RefuseAutomationCall("RemoveTableFile", "the source could not be removed");
    CurrentModel()->m_bTablesChanged = true;
    return removed;
}

// Returns the names of the model's tables as a one-dimensional array of variants, in the order the
// model holds them. Without a model, or with no tables, the answer is FALSE and pOut keeps its
// content; no refusal is reported.
BOOL CDocumentAutomation::GetTableList(const CString& strModel, VARIANT* pOut)
{
    CQuorModelFile* model = FindModelTrimmed(strModel);
    if (!model)
        return FALSE;
    CStringArray names;
    for (int i = 0; i < model->m_tables.GetSize(); ++i)
        names.Add(model->m_tables[i]->m_strName);
    if (names.GetSize() == 0)
        return FALSE;
    COleSafeArray array;
    array.CreateOneDim(VT_VARIANT, static_cast<DWORD>(names.GetSize()));
    for (LONG i = 0; i < static_cast<LONG>(names.GetSize()); ++i)
    {
        COleVariant name(names[i]);
        array.PutElement(&i, &name);
    }
    // The output's earlier content is released before the array takes its place.
    VariantClear(pOut);
    *pOut = array.Detach();
    return TRUE;
}

void CDocumentAutomation::SuppressAllSpreadsheetTables()
{
    if (CQuorModelFile* model = CurrentModel())
        IntegrationModels().SuppressAllWorkbooks(*model, false);
}

void CDocumentAutomation::SuppressAllSpreadsheets()
{
    SuppressAllSpreadsheetTables();
}

BOOL CDocumentAutomation::SuppressSiServer(const CString& strServer, const CString& strModel, BOOL bSuppress)
{
    // Only an empty name means the open model here; any other name goes to the session lookup as
    // given, without the trimming that FindModelTrimmed does.
    CQuorModelFile* model = strModel.IsEmpty() ? CurrentModel() : AppSession().FindModel(strModel);
    if (!model)
        return FALSE;
    for (int i = 0; i < model->m_servers.GetSize(); ++i)
    {
        CServer* server = model->m_servers[i];
        // A server is addressed by the title of its spreadsheet file, ignoring case. The first
        // match is changed and ends the search, so a second server with the same title keeps its
        // state.
        if (GetPathFileTitle(server->m_strSpreadSheetFile).CompareNoCase(strServer) == 0)
        {
            // The flag is inverted: suppressing stores 0 and lifting the suppression stores 1.
            server->m_nEnabled = bSuppress ? 0 : 1;
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Model tables with the case applied ------------------------------------------

namespace
{
// The case table of the application's case number for the open model, with
// the case's modifications built; null when the case or the table is none.
CCaseTable* CurrentCaseTable(const CString& strTable)
{
    CQuorModelFile* model = CurrentModel();
    if (!model)
        return nullptr;
    // The steps below build on each other: raw cases are read, then assembled, then searched for
    // the current case, whose modifications are built before its table is looked up.
    CCaseState& state = AppSession().Cases();
    AppSession().RefreshCases(state);
    // The case tables are read afresh: a case the client changed since the
    // last read is applied as it stands now.
    if (ReadRawCases(state, *model, state.m_arrRawCases, state.m_arrLocalRawCases))
        AssembleCases(state, *model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
    // No assembled case is a normal outcome, not an error: ReadModelTable then returns the table
    // without case changes.
    if (state.m_arrAssembledCases.GetSize() == 0)
        return nullptr;
    CAssembledCase* assembled =
        FindAssembledCase(state.m_arrAssembledCases, AppSession().CurrentCaseNumber(), model->m_strModelName);
    if (!assembled)
        return nullptr;
    // The modifications have to be built before the lookup, which searches the table list of this
    // assembled case. The result points into the session's case state, so the caller must not
    // delete it or keep it past the next refresh.
    BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *assembled);
    return FindCaseTable(assembled->m_arrTables, strTable);
}

// Writes the case's values over cells the table already has. Rows and columns are never added: a
// value whose row or column is not found is skipped.
void ApplyCaseTable(const CCaseTable& caseTable, CQuorIoTable& table)
{
    const int rowNames = table.FindColumn("ROWNAMES");
    for (int i = 0; i < caseTable.m_arrValues.GetSize(); ++i)
    {
        const CCaseValue& v = *caseTable.m_arrValues[i];
        if (v.m_strColumn == "DUMMY")
            continue;
        const int column = table.FindColumn(v.m_strColumn);
        int row = -1;
        if (rowNames >= 0)
        {
            // With a ROWNAMES column, rows are identified by its text, compared case-sensitively,
            // and the first matching row wins. Tables without that column use their own row name
            // lookup.
            for (int r = 0; r < table.GetRowCount() && row < 0; ++r)
            {
                CString name;
                table.GetText(name, r, rowNames);
                if (name == v.m_strRow)
                    row = r;
            }
        }
        else
            row = table.FindRowName(v.m_strRow);
        if (column < 0 || row < 0)
            continue;
        // The number 1e30 stands for an emptied cell. A case value of 1e30 leaves the cell null,
        // while a value of 5 stores 5 and clears the null flag, so a case can also fill a cell the
        // source left empty.
        table.SetDouble(row, column, v.m_dValue);
        table.SetNull(row, column, v.m_dValue == 1e30 ? TRUE : FALSE);
    }
}

// Reads the model's table as a run would (every source, all rows and
// columns) with the current case's changes; null on a read error.
std::unique_ptr<CQuorIoTable> ReadModelTable(CQuorModelFile& model, const CString& strTable, bool& special)
{
    CCaseTable* caseTable = CurrentCaseTable(strTable);
    const CTableSourceListOf<CQuorModelFile> sources(model);
    const CString key = GetTableKeyColumnName(strTable);
    special = IsSpecialTableName(strTable) != FALSE;
    std::unique_ptr<CQuorIoTable> table;
    // Special tables are opened through their key column, so one without a key column name cannot
    // be read and gives null.
    if (special)
    {
        if (key.IsEmpty())
            return nullptr;
        table = std::make_unique<CQuorIoTable>(strTable, "*", "*", &sources, nullptr, key, FALSE);
    }
    else
        table = std::make_unique<CQuorIoTable>(strTable, &sources, nullptr);
    // The status has to be checked before case values are applied, since they may only go into a
    // table that was read successfully.
    if (table->GetReadStatus() != 0)
        return nullptr;
    if (caseTable)
        ApplyCaseTable(*caseTable, *table);
    return table;
}

COleVariant CellVariant(const CQuorIoTable& table, int row, int column)
{
    if (table.IsNull(row, column))
        return COleVariant();
    // Type 1 is passed on as text and types 9 to 11 as dates. Every other type ends in the default
    // and goes out as a double.
    switch (table.GetColumnType(column))
    {
    case 1:
    {
        CString text;
        table.GetText(text, row, column);
        return COleVariant(text);
    }
    case 9:
    case 10:
    case 11:
    {
        COleDateTime date;
        table.GetDateTime(date, row, column);
        return COleVariant(date.m_dt, VT_DATE);
    }
    default: return COleVariant(table.GetDouble(row, column));
    }
}
} // namespace

COleVariant CDocumentAutomation::GetStandardTable(const CString&, const CString&)
{
    RefuseAutomationCall("GetStandardTable", "the member answers nothing: GetRawStandardTable answers the table");
    return COleVariant();
}

BOOL CDocumentAutomation::GetStandardTableEx(const CString& strTable, const CString& strModel, VARIANT* pOut)
{
    return GetRawStandardTable(strTable, strModel, pOut);
}

BOOL CDocumentAutomation::GetRawStandardTable(const CString& strTable, const CString& strModel, VARIANT* pOut)
{
    if (strTable.IsEmpty())
        return FALSE;
    CQuorModelFile* model = FindModelTrimmed(strModel);
    if (!model)
        return FALSE;
    bool special = false;
    std::unique_ptr<CQuorIoTable> table = ReadModelTable(*model, strTable, special);
    if (!table)
        return FALSE;
    const int rows = table->GetRowCount();
    const int columns = table->GetColumnCount();
    // Row 0 holds the column names. For 3 rows and 4 columns an ordinary table gives a 5 by 6
    // array, whose last row and last two columns stay unfilled; a special table gives exactly 4 by
    // 4.
    DWORD bounds[2] = {static_cast<DWORD>(special ? rows + 1 : rows + 2),
                       static_cast<DWORD>(special ? columns : columns + 2)};
    COleSafeArray array;
    array.Create(VT_VARIANT, 2, bounds);
    for (int c = 0; c < columns; ++c)
    {
        LONG index[2] = {0, c};
        COleVariant name(table->GetColumnNameText(c));
        array.PutElement(index, &name);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            // Null cells are not written, so their elements stay as the array was created.
            if (table->IsNull(r, c))
                continue;
            LONG index[2] = {r + 1, c};
            COleVariant cell = CellVariant(*table, r, c);
            array.PutElement(index, &cell);
        }
    // The caller's variant is released only now that the array is complete, so each earlier FALSE
    // leaves its content untouched.
    VariantClear(pOut);
    *pOut = array.Detach();
    return TRUE;
}

// ---- Table entry lists ---------------------------------------------------------------

CString CDocumentAutomation::ListEntries(const char* member, long nCase, const CString& strTable)
{
    CQuorModelFile* model = CurrentModel();
    if (!model)
        return CString();
    // The entries of a case the model has, never the base case's for another.
    if (const CString why = OpenModelCaseProblem(nCase); !why.IsEmpty())
    {
        RefuseAutomationCall(member, why);
        return CString();
    }
    // CurrentCaseTable picks the case by this session number, so it has to be set before the table
    // is read. It is not restored: the chosen case stays current after the call. A negative number
    // becomes 0.
    AppSession().SetCurrentCaseNumber(nCase < 0 ? 0 : static_cast<int>(nCase));
    RawTableRows raw;
    bool special = false;
    // A table that cannot be read leaves the rows empty, without even a header, and the listing
    // below still runs on them.
    if (std::unique_ptr<CQuorIoTable> table = ReadModelTable(*model, strTable, special))
    {
        std::vector<CString> header;
        for (int c = 0; c < table->GetColumnCount(); ++c)
            header.push_back(table->GetColumnNameText(c));
        raw.push_back(header);
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            std::vector<CString> cells;
            for (int c = 0; c < table->GetColumnCount(); ++c)
            {
                CString text;
                // A null cell becomes an empty text instead of being left out, so that each row
                // keeps as many cells as the header and the columns stay aligned.
                if (!table->IsNull(r, c))
                    table->GetText(text, r, c);
                cells.push_back(text);
            }
            raw.push_back(cells);
        }
    }
    CString entries;
    CQUOR32Doc::ListTableEntries(static_cast<int>(nCase), strTable, raw, AppSession().Cases(), entries);
    return entries;
}

// A global model has two supply tables, and the result is the GSUPPLY entries, a comma and the
// SUPPLY entries. The comma is there even when one of the lists is empty. Other models list BUY
// alone.
CString CDocumentAutomation::GetPurchases(long nCase)
{
    if (CurrentModel() && CurrentModel()->IsGlobal())
    {
        const CString global = ListEntries("GetPurchases", nCase, "GSUPPLY");
        // The first ListEntries has already refused a bad case. Without this check the second call
        // would refuse it again, and the client would get a lone comma instead of an empty string.
        if (!OpenModelCaseProblem(nCase).IsEmpty())
            return CString(); // refused, naming the case
        return global + "," + ListEntries("GetPurchases", nCase, "SUPPLY");
    }
    return ListEntries("GetPurchases", nCase, "BUY");
}

CString CDocumentAutomation::GetSales(long nCase)
{
    return ListEntries("GetSales", nCase, CurrentModel() && CurrentModel()->IsGlobal() ? "DEMAND" : "SELL");
}

CString CDocumentAutomation::GetCapacities(long nCase)
{
    // Besides being open, the model has to be found by its name in the session; otherwise the
    // answer is empty and no refusal is reported.
    if (!CurrentModel() || !AppSession().FindModel(CurrentModel()->m_strModelName))
        return CString();
    return ListEntries("GetCapacities", nCase, "CAPS");
}

CString CDocumentAutomation::GetProcessLimits(long nCase)
{
    if (!CurrentModel() || !AppSession().FindModel(CurrentModel()->m_strModelName))
        return CString();
    return ListEntries("GetProcessLimits", nCase, "PROCLIM");
}

BOOL CDocumentAutomation::OpenModelEx(const CString& strProtectedDirectory)
{
    CString plain;
    CString error;
    // The directory is turned back into plain text before anything is opened, so a text that fails
    // here leaves the open model as it is.
    if (!UnprotectText(strProtectedDirectory, plain, error))
    {
        RefuseAutomationCall("OpenModelEx", "the model directory does not unprotect: " + error);
        return FALSE;
    }
    return OpenModel(plain);
}
