// Local models of a global model, periods and submodel texts: what the model
// trees rebuild every time they are filled.
#include "appcore/ExtendedTagLookup.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "appcore/ModelDatabase.h"
#include "model/ApplicationModel.h"
#include "model/CrudeReferenceTables.h"
#include "model/KeptModelTables.h"
#include "model/ModelDatabaseReads.h"
#include "model/ModelOpenLists.h"
#include "model/OpenModelSupport.h"
#include "model/PeriodCaseChanges.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/TableText.h"
#include "tables/worksheet/WksFile.h"
#include "tables/worksheet/WksFileStamp.h"
#include "appcore/RunLog.h"
#include "resources/StringIds.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"
#include "platform/os/Path.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// PERIODS as its workbooks held it: a run reads the table again for each
// case, to apply the case's changes to it, and the workbooks stay as they
// were. The rows are kept with the stamps of the table's workbooks, each
// settled (see WksFileStamp.h); a workbook written since, or one written
// too recently to tell, is read again.
struct KeptPeriodRow
{
    CString name;
    bool hasText = false, hasLength = false, hasPvf = false, hasDate = false;
    CString text;
    double length = 0, pvf = 0;
    BYTE recurse = 0, mip = 0;
    COleDateTime startDate;
};

// One such table lives for the whole run (see KeptPeriods), so reading PERIODS for another model
// replaces the rows of the one before.
struct KeptPeriodsTable
{
    // Empty means nothing reusable is kept, whatever the other fields still hold. ReadPeriodsTable
    // clears it before a read and sets it again only after a successful read from settled
    // workbooks.
    std::string key;
    std::vector<WksFileStamp> stamps;
    // Whether the table had the column at all. A missing column lets the defaults in
    // ReadPeriodsTable apply, while an empty cell in a column that exists counts as 0.
    bool recurseColumn = false, mipColumn = false;
    std::vector<KeptPeriodRow> rows;
};

// Two seconds, in nanoseconds.
constexpr std::int64_t kPeriodsSettledMarginNs = 2'000'000'000;

// Counts attempts, a failed read included. Periods filled from the kept rows do not raise it.
long g_periodsTableReads = 0;

KeptPeriodsTable& KeptPeriods()
{
    static KeptPeriodsTable kept;
    return kept;
}

// The key and stamps of PERIODS's sources now; false when one is not a
// settled file (the table is then read every time and nothing is kept).
bool PeriodsSourcesNow(const CQuorModelFile& model, std::string& key, std::vector<WksFileStamp>& stamps)
{
    CTableSourceListOf<CQuorModelFile> list(model);
    CStringArray paths, sheets;
    if (!list.GetTableSources("PERIODS", paths, sheets) || paths.GetSize() == 0)
        return false;
    // The key joins the model file's path with each source and its sheet on lines of their own,
    // for instance the path, then "periods.xlsx[Sheet1]". Another model, another order of sources
    // or another sheet therefore gives another key. A source without a sheet entry ends in "[]".
    key = model.GetModelFileFullPath().str();
    const std::int64_t now = WksWallClockNs();
    for (int i = 0; i < paths.GetSize(); ++i)
    {
        stamps.push_back(GetWksFileStamp(ResolveExistingPath(paths[i])));
        // Returning here leaves key and stamps partly filled, so the caller may use them only when
        // the result is true.
        if (!stamps.back().IsSet() || !IsWksFileStampSettled(stamps.back(), now, kPeriodsSettledMarginNs))
            return false;
        key +=
            '\n' + std::string(paths[i].GetString()) + '[' + (i < sheets.GetSize() ? sheets[i].GetString() : "") + ']';
    }
    return true;
}

// The rows of PERIODS read from its workbooks; false when the table was not
// read (its status in `status`).
bool ReadPeriodRows(const CQuorModelFile& model, KeptPeriodsTable& out, int& status)
{
    ++g_periodsTableReads;
    std::unique_ptr<CQuorIoTable> table = ReadModelInputTable("PERIODS", model);
    status = table->GetReadStatus();
    if (status != 0)
        return false;
    const int textColumn = table->FindColumn("TEXT");
    const int lenColumn = table->FindColumn("LEN");
    const int pvfColumn = table->FindColumn("PVF");
    const int recurseColumn = table->FindColumn("RECURSE");
    const int mipColumn = table->FindColumn("MIP");
    const int dateColumn = table->FindColumn("StartDate");
    out.recurseColumn = recurseColumn >= 0;
    out.mipColumn = mipColumn >= 0;
    // A read that failed has returned before this point, so `out` can still hold rows of an
    // earlier read. The caller must go by the return value, not by whether there are rows.
    out.rows.clear();
    const int rows = table->GetRowCount();
    for (int i = 0; i < rows; ++i)
    {
        KeptPeriodRow row;
        table->GetRowName(row.name, i);
        // Trailing blanks go first, so that "JAN  " is kept as "JAN" and a name of blanks only is
        // skipped like an empty one.
        row.name.TrimRight(' ');
        if (row.name.IsEmpty())
            continue;
        // The assignment takes the result of the whole && expression. The column test comes first,
        // so a missing column (a negative index) is never used to look up a cell, and the value is
        // read only when the flag comes out true.
        if ((row.hasText = textColumn >= 0 && !table->IsNull(i, textColumn)))
            table->GetText(row.text, i, textColumn);
        if ((row.hasLength = lenColumn >= 0 && !table->IsNull(i, lenColumn)))
            row.length = table->GetDouble(i, lenColumn);
        if ((row.hasPvf = pvfColumn >= 0 && !table->IsNull(i, pvfColumn)))
            row.pvf = table->GetDouble(i, pvfColumn);
        // Here an empty cell is stored as 0 rather than flagged as absent, unlike the text,
        // length, PVF and date cells. Any other non-zero number becomes 1.
        if (recurseColumn >= 0)
            row.recurse = table->IsNull(i, recurseColumn) ? 0 : (table->GetDouble(i, recurseColumn) != 0.0);
        if (mipColumn >= 0)
            row.mip = table->IsNull(i, mipColumn) ? 0 : (table->GetDouble(i, mipColumn) != 0.0);
        if ((row.hasDate = dateColumn >= 0 && !table->IsNull(i, dateColumn)))
            table->GetDateTime(row.startDate, i, dateColumn);
        out.rows.push_back(std::move(row));
    }
    return true;
}

// The provider whose changes ReadPeriodsTable applies over the periods it has read.
PeriodCaseChangesProvider& Provider()
{
    static PeriodCaseChangesProvider provider;
    return provider;
}

// Held apart from Provider(): setting one leaves the other as it was, and ReadPeriodsTable does
// not ask this one.
PeriodCaseChangesProvider& PerCaseProvider()
{
    static PeriodCaseChangesProvider provider;
    return provider;
}

// Tells the user which source of the model's SUBMODS table could not be read,
// and why: with the reader's own reason (the cell that stopped it) when it
// gave one.
void ReportUnreadSubmodelsTable(const CQuorModelFile& model, const CString& readError)
{
    // Without a SUBMODS entry in the model file the loop does not run and no message is given.
    const CQuorModelFileTable* listed = model.FindTable("SUBMODS");
    for (int i = 0; listed && i < listed->GetSourceCount(); ++i)
    {
        const CTableFile* source = listed->GetSource(i);
        // Disabled sources are passed over, and the first enabled one ends the search: one message
        // is shown per model, however many sources are listed.
        if (!source->m_bEnabled)
            continue;
        const CString path = source->GetFullPath(model.GetModelDirectory());
        CString reason;
        if (IsDirectoryPath(path))
            reason = "it is a folder, not a workbook";
        else if (!FileExists(path, TRUE))
            reason = "the file does not exist";
        else
        {
            // The workbook is opened again only to get its error text. If it opens without error
            // the reason stays empty, and the table reader's own text is used next, then a general
            // sentence.
            std::unique_ptr<WksFile> file = OpenWksFile(path, source->GetBracketPart());
            reason = file->error != 0 ? file->GetErrorText() : CString();
            ReleaseWksFileCache();
        }
        if (reason.IsEmpty())
            reason = readError;
        if (reason.IsEmpty())
            reason = "the table could not be read from it";
        CString text;
        text.Format("The submodels of %s were not read: the table SUBMODS in %s could not be read: %s",
                    model.m_strModelName.GetString(), path.GetString(), reason.GetString());
        WriteRunMessage(text, RUNMSG_ERROR);
        ShowWarning(text);
        return;
    }
}

// The submodel rows of one model's SUBMODS table appended to the list.
void AppendSubmodelTexts(const CQuorModelFile& model, CLocalModelLists& lists)
{
    // Used for both kept and newly read rows, so the two paths give the same entries. Each carries
    // its model's name, because the rows of all models share one list and HasSubmodel tells them
    // apart by it.
    const auto add = [&](const CString& tag, const CString& text)
    {
        auto* entry = new CSubmodelText;
        entry->model = model.m_strModelName;
        entry->tag = tag;
        entry->text = text;
        lists.m_submodelTexts.Add(entry);
    };
    // The list as kept from an earlier read while its workbooks are unchanged.
    IKeptModelTables* keeper = GetKeptModelTables();
    CStringArray paths, sheets;
    // Stays empty when there is no keeper or the model has no SUBMODS source. The test at the end
    // relies on this to skip keeping, and so never calls a null keeper.
    std::vector<WksFileStamp> stamps;
    std::int64_t started = 0;
    if (keeper != nullptr && model.GetTableSources("SUBMODS", paths, sheets) && paths.GetSize() > 0)
    {
        // Stamped before the read, not after it: if a workbook is written while it is being read,
        // the rows are then kept under the older stamp and do not pass for the newer contents.
        stamps = keeper->Stamp(paths);
        started = WksWallClockNs();
        std::vector<KeptRowText> rows;
        if (keeper->Find(model, "SUBMODS", paths, sheets, stamps, rows))
        {
            for (const KeptRowText& row : rows)
                add(row.name, row.text);
            return;
        }
    }
    ReleaseWksFileCache();
    std::unique_ptr<CQuorIoTable> table = ReadModelInputTable("SUBMODS", model);
    if (table->GetReadStatus() != 0)
    {
        // Nothing is added or kept for this model, and the caller goes on with the next one.
        ReportUnreadSubmodelsTable(model, table->GetReadErrorText());
        return;
    }
    std::vector<KeptRowText> rows;
    for (int i = 0; i < table->GetRowCount(); ++i)
    {
        KeptRowText row;
        table->GetRowName(row.name, i);
        row.text = table->GetRowText(i);
        add(row.name, row.text);
        rows.push_back(std::move(row));
    }
    // The stamps and start time from before the read go with the rows, so that a later Find can
    // compare them with the workbooks as they are then.
    if (!stamps.empty())
        keeper->Keep(model, "SUBMODS", paths, sheets, stamps, started, rows);
}

} // namespace

long PeriodsTableReads()
{
    return g_periodsTableReads;
}

// Replaces the provider before it. An empty one makes ReadPeriodsTable leave out the step of case
// changes. A new provider has no effect on periods already filled until ReadPeriodsTable runs
// again.
void SetPeriodCaseChangesProvider(PeriodCaseChangesProvider provider)
{
    Provider() = std::move(provider);
}

const PeriodCaseChangesProvider& GetPeriodCaseChangesProvider()
{
    return Provider();
}

void SetPerCaseChangesProvider(PeriodCaseChangesProvider provider)
{
    PerCaseProvider() = std::move(provider);
}

const PeriodCaseChangesProvider& GetPerCaseChangesProvider()
{
    return PerCaseProvider();
}

void CQUOR32App::InitRecursionMode()
{
    const CModelSettingValues& settings = CreateApplicationModel(*this).m_settings;
    // Off only when MANUAL is 1 and UseQlavOn is 0. MANUAL 1 with UseQlavOn 1 gives TRUE, and so
    // does MANUAL 0 with either value.
    m_bRecursionAutomatic = (settings.m_MANUAL.GetValue() != 1 || settings.m_UseQlavOn.GetValue() != 0) ? TRUE : FALSE;
}

// Fills the lists in an order the later steps depend on: the list of local models, then their
// files, then periods and per-case rows, and last the submodel texts, which are read through those
// files. The files already in m_localModelFiles are not cleared here; LoadLocalModelFiles looks
// them up by name and uses them again.
void CQUOR32App::LoadLocalModels()
{
    InstallModelTableReaders();
    CQuorModelFile& model = CreateApplicationModel(*this);
    CLocalModelLists& lists = GetLocalModelLists(*this);

    InitRecursionMode();
    lists.m_perCaseRows.DeleteAll();
    lists.m_localModelCodes.RemoveAll();
    lists.m_localModelNames.RemoveAll();
    lists.m_reportedLocalModelNames.RemoveAll();
    // The GUID of the previous model never outlives a fill that stops early.
    lists.m_strModelGuid.Empty();
    ReleaseWksFileCache();

    if (model.IsGlobal())
    {
        ReadLocalModelList(model);
        for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
        {
            const CLocalModel* entry = lists.m_localModelList.GetAt(i);
            // Codes and names are filled side by side, so one index fits both. The reported names
            // are a subset, and their indexes do not match the other two.
            lists.m_localModelCodes.Add(entry->CodeString);
            lists.m_localModelNames.Add(entry->TextString);
            if (entry->ReportFlag)
                lists.m_reportedLocalModelNames.Add(entry->TextString);
        }
        // A failure ends the whole fill: the GUID, periods, per-case rows and submodel texts are
        // not read, and the GUID stays empty.
        if (!LoadLocalModelFiles())
        {
            ReleaseWksFileCache();
            return;
        }
    }
    ReadModelGuidFromModelDatabase(*this, model);
    ReadPeriodsTable();
    const int modelType = model.m_settings.m_ModelType.GetValue();
    // For other model types the per-case rows stay empty, as they were cleared above.
    if (modelType == MODELTYPE_STANDARD || modelType == MODELTYPE_GLOBAL)
        ReadPerCaseTables(model, nullptr, lists.m_perCaseRows);
    // Must follow LoadLocalModelFiles, since it walks the files which that call listed.
    ReadSubmodelTexts();
    ReleaseWksFileCache();
}

// Builds the list from the model database first and then lays the MODELS table over it, matching
// rows by code. For a model that is not global the list is just emptied, which counts as success.
BOOL CQUOR32App::ReadLocalModelList(CQuorModelFile& mainModel)
{
    CLocalModelLists& lists = GetLocalModelLists(*this);
    lists.m_localModelList.DeleteAll();
    if (!mainModel.IsGlobal())
        return TRUE;
    if (!ReadLocalModelsFromModelDatabase(mainModel, lists))
        return FALSE;

    std::unique_ptr<CQuorIoTable> table = ReadModelInputTable("MODELS", mainModel);
    // Without the MODELS table the rows from the database are enough; the call fails only when
    // there are none of those either.
    if (table->GetReadStatus() != 0)
        return lists.m_localModelList.GetSize() > 0;

    const int reportColumn = table->FindColumn("REPORT");
    for (int i = 0; i < table->GetRowCount(); ++i)
    {
        CString key;
        table->GetRowName(key, i);
        // An entry found by its code is updated in place, so what the database gave it beyond
        // these fields, such as LocalModelID, is kept. When a code comes twice in the table, the
        // later row's text and flag win.
        CLocalModel* entry = lists.FindByCode(key);
        if (!entry)
        {
            entry = new CLocalModel;
            lists.m_localModelList.Add(entry);
        }
        entry->CodeString = key;
        entry->TextString = table->GetRowText(i);
        if (reportColumn >= 0)
        {
            const double value = table->IsNull(i, reportColumn) ? 0.0 : table->GetDouble(i, reportColumn);
            // With a REPORT column, an empty cell, 0 and 1e30 all give 0, and 1 gives 1. Without
            // the column every row of the table is reported.
            entry->ReportFlag = (!table->IsNull(i, reportColumn) && value != 1e30 && value != 0.0) ? 1 : 0;
        }
        else
            entry->ReportFlag = 1;
    }
    return TRUE;
}

// Makes sure each listed local model has a file object, loaded or converted, and brings its
// settings, type and connection in line with the main model. It returns FALSE as soon as one
// model's settings cannot be read from the model database; models handled before that stay listed.
BOOL CQUOR32App::LoadLocalModelFiles()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    CQuorModelFile& mainModel = CreateApplicationModel(*this);
    CLocalModelLists& lists = GetLocalModelLists(*this);
    const CString extension = GetTableLibraryExtension();

    for (int i = 0; i < lists.m_localModelNames.GetSize(); ++i)
    {
        const CString name = lists.m_localModelNames.GetAt(i);
        bool converted = false;
        bool conversionFailed = false;
        bool loadFailed = false;
        CQuorModelFile* file = lists.FindFile(name, true);
        // Remembered because a file already listed is neither loaded nor converted again, and must
        // not be removed if the settings read fails below.
        const bool created = file == nullptr;
        if (created)
        {
            // Listed at once, so that the model database finds the local
            // model by its name when it reads its settings.
            file = new CQuorModelFile;
            lists.m_localModelFiles.Add(file);
            file->m_bOwnsExternalModelEngine = false;
            file->m_bConversionAccepted = mainModel.m_bConversionAccepted;
            file->m_bArchiveBeforeConversion = mainModel.m_bArchiveBeforeConversion;
            const CString modelFile = JoinPath(JoinPath(GetHomeDirectory(), name), CQuorModelFile::kModelFileName);
            // Asked before Load, so that a missing model file can be told from one that exists but
            // cannot be read. A missing file leads to conversion even if Load succeeds; only an
            // existing one is noted as unreadable.
            const BOOL existed = FileExists(modelFile, TRUE);
            // The plant's folder is looked up in as the model folder is:
            // its listing first.
            if (existed)
                KeepFolderListing(JoinPath(GetHomeDirectory(), name));
            const BOOL loaded = file->Load(name, GetHomeDirectory(), extension, 0, 0);
            loadFailed = !loaded;
            if (!loaded || !existed)
            {
                // No model file, or one that cannot be read: the local model
                // of the older layout is converted.
                if (!loaded)
                {
                    WriteRunMessage(file->GetLastError(), RUNMSG_ERROR);
                    if (existed)
                        lists.m_unreadableModelFiles.emplace_back(name, file->GetLastError());
                }
                // The conversion also runs after a failed load, so the model may still be filled
                // in memory, but the block after it then forbids saving whatever the conversion
                // returned.
                if (ConvertLegacyModel(name, *file, options))
                    converted = true;
                else
                {
                    conversionFailed = true;
                    file->m_bSaveAllowed = false;
                }
                if (!loaded)
                {
                    // The model file exists but was not read: never overwrite it.
                    file->m_bSaveAllowed = false;
                    conversionFailed = true;
                }
            }
        }
        // The first list entry whose text equals the name exactly, case included. It stays null
        // when there is none, and the id in the model file is then used.
        const CLocalModel* listed = nullptr;
        for (int k = 0; k < lists.m_localModelList.GetSize() && !listed; ++k)
            if (lists.m_localModelList.GetAt(k)->TextString.Compare(name) == 0)
                listed = lists.m_localModelList.GetAt(k);
        if (mainModel.m_dbConnection.GetKind() != DBSOURCE_NOT && !loadFailed)
        {
            // The id the model database gave the local model names its
            // settings; the one its model file holds is used without it.
            const long modelId = (listed && listed->LocalModelID != -1) ? listed->LocalModelID
                                                                        : file->m_settings.m_DatabaseModelID.GetValue();
            // The id was chosen before m_DatabaseModelID is overwritten further down; moving that
            // assignment up would lose the file's own id as the fallback.
            if (!ReadLocalModelSettingsFromModelDatabase(mainModel, *file, modelId))
            {
                // A local model made here without its settings is not kept.
                if (created)
                    lists.m_localModelFiles.DeleteAt(static_cast<int>(lists.m_localModelFiles.GetSize()) - 1);
                return FALSE;
            }
        }
        // Read after the database settings, which may have changed it. The test for an empty text
        // must come before pas[0].
        const CString pas = file->m_settings.m_PAS.GetValue();
        if (!pas.IsEmpty() && pas[0] == '?' && ImportReportFormatTable(*file, TRUE))
            converted = true;
        // Saved only after a conversion or format import, with no failure and with saving allowed
        // both for the program and for this file. The type, id and connection are set after this
        // point, so this save does not include them.
        if (converted && !conversionFailed && m_bModelFileSavingEnabled && file->m_bSaveAllowed)
            file->Save(m_strVersion, LoadResourceString(IDS_FILE_MAINTAINED_BY_QUOR), 0);
        if (created || !lists.FindFile(name, false))
        {
            // Starts from standard and becomes periodic only if the main model is of a periodic
            // type. The main model's own type value is not copied.
            file->SetModelType(MODELTYPE_STANDARD);
            if (IsPeriodicModelType(mainModel.m_settings.m_ModelType.GetValue()))
                file->SetModelType(MODELTYPE_PERIODIC);
        }
        if (listed)
            file->m_settings.m_DatabaseModelID.SetValue(listed->LocalModelID);
        file->m_dbConnection.CopyFrom(mainModel.m_dbConnection);
        // For an Access source only the file name of the main model's data source is kept, and
        // GetModelFilePath gives the path to it.
        if (file->m_dbConnection.GetKind() == DBSOURCE_ACCESS)
            file->m_dbConnection.SetDbSourceName(
                GetModelFilePath(GetPathFileName(file->m_dbConnection.GetDataSource())));
        // A plant kept in the model database has its own lists there, as
        // the main model does: its crude pools (which bring its crude units
        // and assays in line) and its submodel list, which its submodel
        // tables are found by.
        if (file->m_dbConnection.GetKind() != DBSOURCE_NOT && !loadFailed && file->m_dbConnection.m_bConnectionUsable)
        {
            // Needed only as arguments and dropped afterwards; the call is made for what it does
            // to the file's model.
            CCrdCutList cuts;
            CStringArray columnTags, crudes;
            ReadCrudePoolsFromModelDatabase(*file, cuts, columnTags, crudes);
            IModelDatabase& db = Services::Get().modelDb();
            CString error;
            // A failure here is only a warning, and the load goes on with the next local model.
            if (db.IsAvailable() && !db.ReadSubmods(name, error))
                WriteRunMessage("The submodels of model " + name + " could not be read from its model database.\n" +
                                    error,
                                RUNMSG_WARNING);
        }
    }
    // Waits until every file has its final settings. An early FALSE above skips it and leaves the
    // main model's RECURSE as it was.
    UpdateGlobalRecurseSetting();
    return TRUE;
}

// Sets the main model's RECURSE to 1 if at least one local model has it on, otherwise to 0: values
// 0, 0 and 1 give 1. The main model's former value does not count, and no local files give 0.
void CQUOR32App::UpdateGlobalRecurseSetting()
{
    CQuorModelFile& mainModel = CreateApplicationModel(*this);
    if (!mainModel.IsGlobal())
        return;
    CLocalModelLists& lists = GetLocalModelLists(*this);
    int recurse = 0;
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (lists.m_localModelFiles.GetAt(i)->m_settings.m_RECURSE.GetValue() != 0)
            recurse = 1;
    mainModel.m_settings.m_RECURSE.SetValue(recurse);
}

void CQUOR32App::CheckLocalModelCapsRowNames()
{
    CQuorModelFile& mainModel = CreateApplicationModel(*this);
    if (!mainModel.IsGlobal())
        return;
    CLocalModelLists& lists = GetLocalModelLists(*this);
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
    {
        const CQuorModelFile* file = lists.m_localModelFiles.GetAt(i);
        if (!file->HasEnabledTable("CAPS"))
            continue;
        std::unique_ptr<CQuorIoTable> table = ReadModelInputTable("CAPS", *file);
        if (table->GetReadStatus() != 0)
            continue;
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            CString name;
            table->GetRowName(name, r);
            // A name of 20 characters passes; one of 21 gives the warning.
            if (name.GetLength() > 20)
            {
                // One message per local model, then the next local model is
                // checked in full.
                ShowWarningId(IDS_LOCAL_CAPS_ROWNAMES);
                break;
            }
        }
    }
}

// ---- Periods and submodel texts ---------------------------------------------

BOOL CQUOR32App::ReadPeriodsTable()
{
    // Each source is laid over the one before: the model database, then the PERIODS table, then
    // the changes of the current case, and last the defaults for flags that neither the table nor
    // the case gave.
    CQuorModelFile& model = CreateApplicationModel(*this);
    CQuorPeriodList& periods = GetPeriodList(*this);
    periods.m_periods.DeleteAll();
    if (!IsPeriodicModelType(model.m_settings.m_ModelType.GetValue()))
    {
        periods.m_nPeriodCount = 0;
        return TRUE;
    }

    if (!ReadPeriodsFromModelDatabase(*this, model))
    {
        // The count is brought in line even on failure, so that it agrees with the periods the
        // list holds.
        periods.m_nPeriodCount = static_cast<int>(periods.m_periods.GetSize());
        return FALSE;
    }
    // The table's rows as last read while its workbooks are as they were,
    // else read again (and kept when its workbooks are settled files). The
    // workbook cache is let go either way, as a read of the table lets it go.
    ReleaseWksFileCache();
    std::string key;
    std::vector<WksFileStamp> stamps;
    const bool keepable = PeriodsSourcesNow(model, key, stamps);
    KeptPeriodsTable& kept = KeptPeriods();
    bool read = keepable && !kept.key.empty() && kept.key == key && kept.stamps == stamps;
    if (!read)
    {
        int status = 0;
        // ReadPeriodRows writes straight into the kept table. With the key cleared first, a failed
        // read, or one from unsettled workbooks, cannot be taken for reusable rows at the next
        // call, though this call may still use rows just read.
        kept.key.clear();
        read = ReadPeriodRows(model, kept, status);
        if (read && keepable)
        {
            kept.key = key;
            kept.stamps = std::move(stamps);
        }
    }
    // Periods from the database are enough to go on without the table.
    if (!read && periods.m_periods.GetSize() == 0)
    {
        periods.m_nPeriodCount = 0;
        return FALSE;
    }

    // Stands in for the kept rows when the read failed, since those may be left from an earlier
    // read.
    static const std::vector<KeptPeriodRow> kNoRows;
    for (const KeptPeriodRow& row : read ? kept.rows : kNoRows)
    {
        // A row naming a period already listed changes that period. Rows with new names are added
        // at the end, so periods from the database keep their places.
        CQuorPeriod* period = periods.Find(row.name);
        if (!period)
        {
            period = new CQuorPeriod(row.name);
            periods.m_periods.Add(period);
        }
        // Cut to eight characters: "September" becomes "Septembe". An empty cell leaves the text
        // the period already has.
        if (row.hasText)
            period->text = row.text.GetLength() > 8 ? row.text.Left(8) : row.text;
        if (row.hasLength)
            period->length = row.length;
        if (row.hasPvf)
            period->pvf = row.pvf;
        // Decided by the column, not the cell: with a RECURSE column, an empty cell sets 0 over a
        // value from the database, whereas an empty length or PVF cell leaves the earlier value.
        if (kept.recurseColumn)
            period->recurse = row.recurse;
        if (kept.mipColumn)
            period->mip = row.mip;
        if (row.hasDate)
            period->startDate = row.startDate;
        else
            period->startDate.SetStatus(COleDateTime::invalid);
    }

    // The kept column flags count only with a successful read, as they too may be left from an
    // earlier one.
    bool recurseSeen = read && kept.recurseColumn;
    bool mipSeen = read && kept.mipColumn;

    // The case being applied.
    PeriodCaseChanges changes;
    if (Provider() && Provider()(changes))
    {
        for (const PeriodCaseValue& value : changes.values)
        {
            // A changed value for an unknown period adds that period. Texts, applied afterwards,
            // never add one, but they can reach a period added here.
            CQuorPeriod* period = periods.Find(value.row);
            if (!period)
            {
                period = new CQuorPeriod(value.row);
                periods.m_periods.Add(period);
            }
            const BYTE flag = (value.number != 0.0 && value.number != 1e30) ? 1 : 0;
            // Length and PVF take the number as it is. StartDate takes it as a COleDateTime day
            // number, so 45292 is 1 January 2024. A column not named in this chain changes no
            // value.
            if (value.column == "LEN")
                period->length = value.number;
            else if (value.column == "PVF")
                period->pvf = value.number;
            else if (value.column == "RECURSE")
            {
                period->recurse = flag;
                // One such change marks the flag as given for the whole list, so the model's
                // default no longer overwrites it in any period.
                recurseSeen = true;
            }
            else if (value.column == "MIP")
            {
                period->mip = flag;
                mipSeen = true;
            }
            else if (value.column == "StartDate")
                period->startDate = COleDateTime(value.number);
        }
        for (const PeriodCaseText& text : changes.texts)
            if (CQuorPeriod* period = periods.Find(text.row))
                period->text = text.text;
    }

    // For a global model this setting was worked out by UpdateGlobalRecurseSetting, one reason why
    // LoadLocalModels loads the files before the periods.
    const BYTE recurseDefault = model.m_settings.m_RECURSE.GetValue() != 0 ? 1 : 0;
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
    {
        // Applies to all periods or to none: without a MIP column or case change, each period gets
        // 1, also over a value from the database.
        if (!mipSeen)
            periods.m_periods.GetAt(i)->mip = 1;
        if (!recurseSeen)
            periods.m_periods.GetAt(i)->recurse = recurseDefault;
    }
    // Counted last, because both the table and the case can have added periods.
    periods.m_nPeriodCount = static_cast<int>(periods.m_periods.GetSize());
    // A start date the model file left unset (filled with the load's date)
    // becomes the first period's StartDate: the schedule's time 0 and the
    // period windows count from the plan's own calendar.
    if (model.m_bCommonStartDateFilled && periods.m_periods.GetSize() > 0 &&
        periods.m_periods.GetAt(0)->startDate.GetStatus() == COleDateTime::valid &&
        periods.m_periods.GetAt(0)->startDate.m_dt != 0.0)
    {
        // The setting's text has to be taken before the change, so that NoteFilledSettings is
        // handed the former value.
        const auto before = model.SettingTexts({"CommonStartDate"});
        model.m_settings.m_CommonStartDate.SetValue(periods.m_periods.GetAt(0)->startDate);
        model.NoteFilledSettings(before);
    }
    return TRUE;
}

// Gives the position counted from 1, so the first period is 1, and -1 for an unknown name. It
// never returns 0; use GetPeriodIndex to index the list.
int CQUOR32App::FindPeriod(const CString& strName)
{
    const int nIndex = GetPeriodIndex(strName);
    return nIndex < 0 ? -1 : nIndex + 1;
}

int CQUOR32App::GetPeriodIndex(const CString& strName)
{
    return GetPeriodList(*this).IndexOf(strName);
}

CString CQUOR32App::GetPeriodNameList()
{
    // With extended tags each name is given as its period code (the name
    // itself when it has none).
    const bool extended = m_model && m_model->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    // Joined with colons in list order, as in "JAN:FEB". No periods give an empty text.
    CString list;
    const CQuorPeriodList& periods = GetPeriodList(*this);
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
    {
        if (i > 0)
            list += ":";
        CString name = periods.m_periods.GetAt(i)->name;
        if (extended)
        {
            BOOL found = FALSE;
            name = Services::Get().tags().FindShortTag(TagKind::Period, name, found);
        }
        list += name;
    }
    return list;
}

// Rebuilds the list from nothing, the main model's rows first and then those of each local file. A
// model whose table cannot be read adds no rows and does not stop the others.
void CQUOR32App::ReadSubmodelTexts()
{
    CLocalModelLists& lists = GetLocalModelLists(*this);
    lists.m_submodelTexts.DeleteAll();
    AppendSubmodelTexts(CreateApplicationModel(*this), lists);
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        AppendSubmodelTexts(*lists.m_localModelFiles.GetAt(i), lists);
}

// Searches the list as ReadSubmodelTexts last filled it, without reading a table. Model and tag
// must both match exactly, case included.
BOOL CQUOR32App::HasSubmodel(const CString& strModel, const CString& strTag)
{
    const CLocalModelLists& lists = GetLocalModelLists(*this);
    for (int i = 0; i < lists.m_submodelTexts.GetSize(); ++i)
    {
        const CSubmodelText* entry = lists.m_submodelTexts.GetAt(i);
        if (entry->model.Compare(strModel) == 0 && entry->tag.Compare(strTag) == 0)
            return TRUE;
    }
    return FALSE;
}
