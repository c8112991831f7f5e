/*
 * Fills the lists of each data assistant by running its table readers in a fixed order, since
 * later steps use what earlier ones loaded. A required reader that returns FALSE ends the chain.
 * The assistants that show a solution pass their steps to one shared runner, which opens the
 * results database, stops at the first failing step and closes the connection. The global
 * assistant also opens each local model in turn and gathers its purchase and sale rows into common
 * lists, where the model's code at the end of a row's code tells the plants apart.
 */
#include "ui/wizard/TaskWizards.h"

#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "resources/StringIds.h"
#include "tables/IoTable.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "ui/wizard/TableReadHelpers.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

using namespace wizardread;

namespace
{
// Asks whether a missing blending table may be made; only Yes goes on
// (message boxes off answer No).
BOOL AskCreate(UINT nID)
{
    return AskYesNo(LoadResourceString(nID), LoadResourceString(IDS_WIZ_CAPTION)) == IDYES;
}
} // namespace

// ---- blending --------------------------------------------------------------------

CBlendingWizard::CBlendingWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                 CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    // This runs in the constructor body of the derived class because a virtual call made from the
    // base constructor would not reach this class's CheckTables. The program options are set first
    // so that they are in place for the reading.
    Initialize();
}

BOOL CBlendingWizard::CheckTables()
{
    if (!ReadPeriodsTable() || !ReadSellTable(FALSE) || !ReadBlendsTable(FALSE))
        return FALSE;
    // A table that is missing opens empty when the planner agrees; it is
    // made when the assistant first writes it.
    if (!m_bBlendsFound && !AskCreate(IDS_WIZ_CREATE_BLENDS))
        return m_bFailed = TRUE, FALSE;
    // Each table is asked about before the next one is read, so a planner who declines BLENDS gets
    // no question about BLNMIX or BLNSPEC. Declining is no reader failure, which is why m_bFailed
    // is set by hand in the comma expression.
    if (!ReadBlnMixTable(FALSE))
        return FALSE;
    if (!m_bBlnMixFound && !AskCreate(IDS_WIZ_CREATE_BLNMIX))
        return m_bFailed = TRUE, FALSE;
    if (!ReadBlnSpecTable(FALSE))
        return FALSE;
    if (!m_bBlnSpecFound && !AskCreate(IDS_WIZ_CREATE_BLNSPEC))
        return m_bFailed = TRUE, FALSE;
    // A missing BLNTARG or BLNPROP raises no question here; only the result of the reader counts.
    return ReadBlnTargTable(FALSE) && ReadBlnPropTable(FALSE);
}

// ---- crudes ----------------------------------------------------------------------

CCrudeWizard::CCrudeWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                           CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

BOOL CCrudeWizard::CheckTables()
{
    // Both settings are copied before the first reader runs, so they are filled even when a table
    // fails.
    m_poolLetters = m_pModel->m_settings.m_POOLCHAR.GetValue();
    m_nVolumeBasis = m_pModel->m_settings.m_VOLBASIS.GetValue();
    // The chain stops at the first FALSE, and the tables after it stay unread.
    return ReadPeriodsTable() && ReadBuyTable(FALSE) && ReadCrdCutsTable(TRUE) && ReadCrdPoolsUnlessCutUnits(TRUE) &&
           ReadSubModsTable(FALSE) && ReadCrdDistlTable(FALSE) && ReadAssayLibTable(TRUE) && ReadAssayTables(TRUE);
}

// ---- submodels -------------------------------------------------------------------

CSubModsWizard::CSubModsWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                               CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

BOOL CSubModsWizard::CheckTables()
{
    return ReadSubModsTable(FALSE);
}

// ---- global supply and demand ----------------------------------------------------

CGlobalSDWizard::CGlobalSDWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                 CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

BOOL CGlobalSDWizard::CheckTables()
{
    if (!ReadMarketsTable(TRUE))
        return FALSE;
    // The reader can return TRUE although the table was not found, so a required table needs this
    // second test and its own failure flag.
    if (!m_bMarketsFound)
    {
        m_bFailed = TRUE;
        return ShowTableWarning(IDS_WIZ_REQUIRED_TABLE, "MARKETS", CString());
    }
    if (!ReadModelsTable(TRUE))
        return FALSE;
    if (!m_bModelsFound)
    {
        m_bFailed = TRUE;
        return ShowTableWarning(IDS_WIZ_REQUIRED_TABLE, "MODELS", CString());
    }
    if (!ReadGroupsTable(TRUE) || !ReadLocalGroupsTables(TRUE) || !ReadPeriodsTable() || !ReadLocTagsTable(TRUE))
        return FALSE;
    if (!ReadSupplyTable(FALSE) || !ReadGSupplyTable(FALSE) || !ReadDemandTable(FALSE) || !ReadDemAllocTable(FALSE))
        return FALSE;
    // The local tables come after MODELS and PERIODS because their reader walks m_models and
    // matches column names against the codes in m_periods.
    if (!ReadLocalBuyTables() || !ReadLocalSellTables())
        return FALSE;
    // The run's transfers, from the older run tables; without them the
    // assistant opens without a solution.
    if (!OpenResultsDatabase())
        return TRUE;
    // The run id has to be known first, as the transfer activities are selected by m_strRunId. A
    // failure in this chain only leaves the solution out: the connection is closed and the
    // assistant still opens.
    if (ReadRunId() && ReadRunCases())
        ReadTransferActivities();
    CloseResultsConnection();
    return TRUE;
}

// Opens each local model, reads its BUY or SELL table and appends the rows to one list. A plant
// without the table is passed over, while a table that cannot be read ends the whole reading.
BOOL CGlobalSDWizard::ReadLocalTables(BOOL bBuy)
{
    const char* pszTable = bBuy ? "BUY" : "SELL";
    CSupplyDemandArray& list = bBuy ? m_localBuyRows : m_localSellRows;
    list.DeleteAll();
    // The two tables differ only in their money column: COST for purchases, PRICE for sales, both
    // as a plain column and as a per-period prefix.
    const SupplyDemandColumn money = bBuy ? SD_COST : SD_PRICE;
    const SupplyDemandPeriodColumn periodMoney = bBuy ? SDP_COST : SDP_PRICE;
    for (int i = 0; i < m_models.GetSize(); ++i)
    {
        const CCodeText& entry = *m_models.GetAt(i);
        // The model lives for one pass of the loop. The source list and the table are declared
        // after it and so are destroyed before it.
        CQuorModelFile local;
        if (!LoadLocalModel(entry, local))
            return FALSE;
        // Any nonzero setting becomes 1.0, so the value can serve directly as the default of the
        // VOL column.
        const double volDefault = local.m_settings.m_VOLBASIS.GetValue() != 0 ? 1.0 : 0.0;
        // Added before the table is opened, so a plant without a BUY table still contributes its
        // value.
        if (bBuy)
            m_volumeBasis.Add(new CNamedValue("VOLBASIS", volDefault));
        CTableSourceListOf<CQuorModelFile> sources(local);
        CQuorIoTable table(pszTable, "*", "*", &sources, nullptr, "ROWNAMES", TRUE);
        // A continue inside this switch belongs to the enclosing for loop and moves on to the next
        // local model.
        switch (table.readStatus)
        {
        case 1:
            // A plant whose model lists no such table buys (sells) nothing
            // of its own; a listed table that cannot be opened fails.
            if (table.sourceName.IsEmpty())
                continue;
            return ShowTableWarning(bBuy ? IDS_WIZ_LOCAL_BUY_MISSING : IDS_WIZ_LOCAL_SELL_MISSING, table.sourceName,
                                    table.sheetName);
        case 2: return ShowTableWarning(IDS_EXISTING_TABLE_UNREADABLE, table.sourceName, table.sheetName);
        case 4: return ShowWarningId(IDS_DATA_ASSISTANT_ERROR);
        case 21: return ShowTableWarning(IDS_MIXED_ROWNAMES, table.sourceName, table.sheetName);
        default: break;
        }
        const int rowNames = ColumnIndex(table, "ROWNAMES");
        const int text = ColumnIndex(table, "TEXT");
        // TEXT is the only column demanded here. For the others an index of -1 makes the load
        // helpers leave the field as it is.
        if (text < 0)
            return ShowColumnMissing("TEXT", table.sourceName, table.sheetName);
        const int scalars[] = {ColumnIndex(table, SupplyDemandColumnName(money)), ColumnIndex(table, "MIN"),
                               ColumnIndex(table, "MAX"), ColumnIndex(table, "FIX")};
        // Runs parallel to scalars: entry s names the field that takes the column found at entry
        // s. The loading loop below counts to 4, so all three must change together.
        const SupplyDemandColumn fields[] = {money, SD_MIN, SD_MAX, SD_FIX};
        const int vol = ColumnIndex(table, "VOL");
        const SupplyDemandPeriodColumn prefixes[] = {SDP_MIN, SDP_MAX, SDP_FIX, periodMoney};
        // The per-period columns: (column, prefix, period) for each match.
        struct Slot
        {
            int column, prefix, period;
        };
        std::vector<Slot> slots;
        // A row has 36 slots per prefix. With 40 periods in the list, the columns of the last four
        // are not looked for.
        const int periods = std::min(m_periods.GetSize(), kMaxWizardPeriods);
        for (int c = 0; c < table.GetColumnCount(); ++c)
        {
            const CString name = table.GetColumnName(c);
            for (int k = 0; k < periods; ++k)
            {
                for (SupplyDemandPeriodColumn p : prefixes)
                {
                    // With a first period coded "1", the column "MIN1" gives the slot (c, SDP_MIN,
                    // 0). The matches are collected once per table, so the row loop need not
                    // compare names again.
                    if (name == CString(SupplyDemandPeriodPrefix(p)) + m_periods.GetAt(k)->m_code.GetText())
                        slots.push_back({c, p, k});
                }
            }
        }
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            CSupplyDemandRow* row = InitSupplyDemandRow();
            CString key;
            table.GetKeyText(key, r, 0);
            // The key "ABC" read from the local model coded "N" becomes "ABCN". This keeps equal
            // keys of different plants apart and puts the plant at the fourth character, where
            // SortGlobalSupplyRecordsByPlant looks for it.
            LoadNullable(row->m_code, key + entry.m_code.GetText(), rowNames >= 0 && table.IsFormula(r, rowNames));
            // The loaded code includes the plant suffix, so it is not the bare key of the local
            // table.
            row->m_loadedCode = row->m_code.GetText();
            LoadText(row->m_text, table, r, text);
            for (int s = 0; s < 4; ++s)
                LoadDouble(row->Value(fields[s]), table, r, scalars[s]);
            // The default goes in first and is replaced only when the row has a VOL cell that is
            // not empty. In the reverse order it would overwrite the table's value.
            LoadNullable(row->Value(SD_VOL), volDefault, FALSE);
            LoadDouble(row->Value(SD_VOL), table, r, vol);
            for (const Slot& slot : slots)
                LoadDouble(row->m_periodValues[slot.prefix][slot.period], table, r, slot.column);
            list.Add(row);
        }
    }
    return TRUE;
}

BOOL CGlobalSDWizard::ReadTransferActivities()
{
    m_purchaseActivities.DeleteAll();
    m_saleActivities.DeleteAll();
    // The cells below are addressed by position in this column list: 0 is CASE, 1 PERIOD, 2 NAME
    // and 3 ACTIVITY. Reordering the list shifts those indices.
    auto table = OpenResultsTable(m_database.get(), "QRPRIMLC", "RUNID", m_strRunId,
                                  "CASE,PERIOD,NAME,ACTIVITY,LOBND,HIBND,MARVALUE");
    if (!table)
        return FALSE;
    // An empty cell reads as empty text, so a record without a name matches neither prefix and is
    // skipped.
    auto text = [&](int r, int c)
    {
        CString value;
        if (!table->IsNull(r, c))
            table->GetText(value, r, c);
        return value;
    };
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const CString name = text(r, 2);
        // "PURCABC" goes to the purchases and "SELLABC" to the sales; every other column of the
        // run is dropped before a record is created.
        CPrimalArray* list =
            name.Left(4) == "PURC" ? &m_purchaseActivities : (name.Left(3) == "SEL" ? &m_saleActivities : nullptr);
        if (!list)
            continue;
        auto* record = new CPrimal;
        record->m_nCase = table->IsNull(r, 0) ? 0 : static_cast<int>(table->GetDouble(r, 0));
        record->m_period = text(r, 1);
        record->m_name = name;
        record->m_dActivity = table->IsNull(r, 3) ? 0.0 : table->GetDouble(r, 3);
        list->Add(record);
    }
    return TRUE;
}

// ---- solution assistants ---------------------------------------------------------

BOOL CQuorWizard::ReadSolutionSequence(const std::vector<ResultsStepDef>& steps)
{
    // Without a database no step runs, and the warning names the configured output format.
    if (!OpenResultsDatabase())
    {
        CString text;
        AfxFormatString1(text, IDS_WIZ_OUTPUT_DATABASE_FORMAT, m_programOptions.DatabaseOutputFormat);
        return ShowWarning(text);
    }
    BOOL ok = TRUE;
    for (const ResultsStepDef& step : steps)
    {
        if (step.read())
            continue;
        // A step without a table name gets no message from here; CheckRunLogLength, for example,
        // shows its own warning.
        if (step.pszTable)
        {
            CString text;
            AfxFormatString1(text, IDS_WIZ_RESULTS_TABLE_MISSING, step.pszTable);
            ShowWarning(text);
        }
        // Leaves the loop instead of the method, so that the connection is closed after a failure
        // too.
        ok = FALSE;
        break;
    }
    CloseResultsConnection();
    return ok;
}

BOOL CQuorWizard::CheckRunLogLength()
{
    // Compares lists that earlier steps must have filled, so it belongs after the case and log
    // steps. Three cases against two case results lead to the warning with the run id.
    if (m_cases.GetSize() == m_caseResults.GetSize())
        return TRUE;
    CString text;
    AfxFormatString1(text, IDS_WIZ_RUN_LOG_DISCREPANCY, m_strRunId);
    return ShowWarning(text);
}

CInfeasibilityWizard::CInfeasibilityWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                           CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

BOOL CInfeasibilityWizard::CheckTables()
{
    // The older format keeps its results in the QR tables and takes the periods from the model's
    // PERIODS table. The lambdas capture this and are run before the call returns.
    if (m_pModel->m_settings.m_UseOldOutputDatabaseFormatOn.GetValue() != 0)
        return ReadSolutionSequence({
            {"QRRUNID", [this] { return ReadRunId(); }},
            {"QRCASE", [this] { return ReadRunCases(); }},
            {"QRLOG11", [this] { return ReadRunLog(); }},
            {nullptr, [this] { return CheckRunLogLength(); }},
            {"QRPRIMLC", [this] { return ReadRunInfeasibleColumns(); }},
            {"QRPRIMLR", [this] { return ReadRunInfeasibleRows(); }},
            {nullptr, [this] { return ReadPeriodsTable(); }},
        });
    // The newer format reads its periods from the results as well, and there is no comparison of
    // log and case counts.
    return ReadSolutionSequence({
        {"PrSolution", [this] { return ReadSolutionId(); }},
        {"PrPeriod", [this] { return ReadSolutionPeriods(); }},
        {"PrSolutionStatus", [this] { return ReadSolutionStatuses(); }},
        {"PrCase", [this] { return ReadSolutionCases(); }},
        {"PrQuorMsg", [this] { return ReadSolutionMessages(); }},
        {"PrPrimalRow", [this] { return ReadSolutionInfeasibleRows(); }},
        {"PrPrimalColumn", [this] { return ReadSolutionInfeasibleColumns(); }},
    });
}

CSolutionStatusWizard::CSolutionStatusWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                             CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

BOOL CSolutionStatusWizard::CheckTables()
{
    const CModelSettingValues& settings = m_pModel->m_settings;
    // The newer tables are also used when m_UseQlavOn is set, whatever the format setting says.
    // With both settings at 1 this assistant reads PrSolution, while CInfeasibilityWizard, which
    // tests the format alone, reads QRRUNID.
    if (settings.m_UseOldOutputDatabaseFormatOn.GetValue() == 0 || settings.m_UseQlavOn.GetValue() != 0)
        return ReadSolutionSequence({
            {"PrSolution", [this] { return ReadSolutionId(); }},
            {"PrPeriod", [this] { return ReadSolutionPeriods(); }},
            {"PrSolutionStatus", [this] { return ReadSolutionStatuses(); }},
            {"PrCase", [this] { return ReadSolutionCases(); }},
            {"PrQuorMsg", [this] { return ReadSolutionMessages(); }},
            {"PrPrimalRow", [this] { return ReadSolutionRows(); }},
            {"PrPrimalColumn", [this] { return ReadSolutionColumns(); }},
        });
    // The message step discards its reader's result through the comma expression, so it cannot
    // stop the sequence.
    return ReadSolutionSequence({
        {"QRRUNID", [this] { return ReadRunId(); }},
        {"QRCASE", [this] { return ReadRunCases(); }},
        {"QRLOG11", [this] { return ReadRunLog(); }},
        {nullptr, [this] { return CheckRunLogLength(); }},
        {"QRPRIMLC", [this] { return ReadRunColumns(); }},
        {"QRPRIMLR", [this] { return ReadRunRows(); }},
        // A run without QUORMSG shows no messages.
        {nullptr, [this] { return ReadRunMessages(), TRUE; }},
        {nullptr, [this] { return ReadPeriodsTable(); }},
    });
}
