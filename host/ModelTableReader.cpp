#include "host/ModelTableReader.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/InputImage.h"
#include "appcore/ModelDatabase.h"
#include "appcore/ResultsTable.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseTable.h"
#include "formats/ModelType.h"
#include "host/HostRunControl.h"
#include "host/KeptTableCells.h"
#include "host/PseudoTables.h"
#include "host/RunSourceStamps.h"
#include "host/TableBufferFill.h"
#include "host/TableReadCache.h"
#include "host/TableRequestStrings.h"
#include "model/KeptModelTables.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorPeriod.h"
#include "model/TableFile.h"
#include "model/settings/SettingItem.h"
#include "platform/os/MessagePath.h"
#include "platform/os/Path.h"
#include "tables/worksheet/WksFile.h"
#include "util/FileUtils.h"
#include "util/PathUtils.h"
#include "util/MessageBoxes.h"
#include "util/ProfileLog.h"
#include "util/TimingTrace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

BOOL UsesExtendedTags(const CQuorModelFile& model)
{
    return model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
}

// The path with its extension replaced by the other workbook format's: "xls"
// for an "Xlsx" model, "xlsx" for an "Xls" one; empty without a dot.
CString OtherFormatPath(const CString& path, const CString& workbookFormat)
{
    const int dot = path.ReverseFind('.');
    if (dot < 0)
        return CString();
    return path.Left(dot + 1) + (workbookFormat == "Xlsx" ? "xls" : "xlsx");
}

// Removes every source of the entry whose full path is the path (ignoring
// case), from the last to the first.
void RemoveSourcesWithPath(CQuorModelFile& model, CQuorModelFileTable& entry, const CString& path, BOOL releaseCache)
{
    if (path.IsEmpty())
        return;
    for (int i = entry.GetSourceCount() - 1; i >= 0; --i)
    {
        CTableFile* source = entry.GetSource(i);
        if (source && IsSamePath(source->GetFullPath(model.GetModelDirectory()), path))
        {
            entry.RemoveSource(source);
            if (releaseCache)
                ReleaseWksFileCache(TRUE);
        }
    }
}

// Brings the source list of one generated table up to date: the same
// workbook in the other format goes, the new one is added when it was
// written, a stale one goes when it was not. `scopes` are the three
// timing-trace labels (other format Xlsx, other format Xls, failed path).
void UpdateGeneratedSource(CQuorModelFile& model, const char* tableName, BOOL written, BOOL add, const CString& path,
                           double timeStamp, const char* const scopes[3])
{
    CQuorModelFileTable* entry = model.FindTable(tableName);
    if (entry == nullptr)
        return;
    const CString format = model.GetWorkbookExtension();
    {
        CTimingTrace trace(format == "Xlsx" ? scopes[0] : scopes[1]);
        RemoveSourcesWithPath(model, *entry, OtherFormatPath(path, format), TRUE);
    }
    if (written)
    {
        if (add && !path.IsEmpty())
        {
            const int count = entry->GetSourceCount();
            entry->AddSource(path, CString(), model.GetModelDirectory(), true, COleDateTime(timeStamp));
            // A source the planner listed stays theirs; a new one is the run's.
            if (entry->GetSourceCount() > count)
                entry->GetSource(entry->GetSourceCount() - 1)->m_bAddedByRun = true;
        }
    }
    else
    {
        CTimingTrace trace(scopes[2]);
        RemoveSourcesWithPath(model, *entry, path, FALSE);
    }
}

// The stamps SourceStamp took in the current engine call, by path as given.
struct StampsOfCall
{
    std::unordered_map<std::string, WksFileStamp> stamps;
    std::uint64_t call = 0;
};

StampsOfCall& CallStamps()
{
    static StampsOfCall kept;
    return kept;
}

// Every source path a request has stamped, in the order first stamped: the
// files whose stamps TableAnswersRevision takes. A model names a few dozen;
// past kMostSources the revision vouches for nothing.
struct StampedSources
{
    std::vector<CString> paths;
    std::unordered_set<std::string> known;
    static constexpr std::size_t kMostSources = 4096;
};

StampedSources& Stamped()
{
    static StampedSources stamped;
    return stamped;
}

void NoteStampedSource(const CString& path)
{
    StampedSources& s = Stamped();
    if (s.known.size() <= StampedSources::kMostSources && s.known.insert(path.str()).second)
        s.paths.push_back(path);
}

void MaintainGeneratedWorkbooks(CQuorModelFile& model, const CString& tableName)
{
    // The workbooks written here are sources the call may have stamped.
    ForgetSourceStampsOfCall();
    static const char* const kBuy[3] = {"Loop> Removing Table Files1", "Loop> Removing Table Files2",
                                        "Loop> Removing Table Files3"};
    static const char* const kCrdmix[3] = {"Loop> Removing Table Files4", "Loop> Removing Table Files5",
                                           "Loop> Removing Table Files6"};
    static const char* const kSell[3] = {"Loop> Removing Table Files7", "Loop> Removing Table Files8",
                                         "Loop> Removing Table Files9"};
    if (tableName == "BUY")
    {
        const GeneratedTableWorkbook buy = BuildBuyFromReceiptsPseudoTable(model);
        UpdateGeneratedSource(model, "BUY", buy.success, TRUE, buy.path, buy.timeStamp, kBuy);
        UpdateGeneratedSource(model, "CRDMIX", buy.success, buy.hasCrdmix, buy.crdmixPath, buy.timeStamp, kCrdmix);
    }
    else
    {
        const GeneratedTableWorkbook sell = BuildSellFromShipmentsPseudoTable(model);
        UpdateGeneratedSource(model, "SELL", sell.success, TRUE, sell.path, sell.timeStamp, kSell);
    }
}

// Records the finished table in the input image when an image is being made
// (the input-image service is installed, or the tables are being exported);
// TRUE when no image is asked for or the table was written.
BOOL WriteTableToInputImage(CQuorModelFile& model, const CString& tableName, const EngineTableRequest& req)
{
    IInputImage& image = Services::Get().inputImage();
    if (!image.IsAvailable() && !AppSession().InputImageExportRunning())
        return TRUE;
    // Without the model's setting (or an export) no image is asked for: the
    // table is not copied for nothing on every read.
    if (model.m_settings.m_SaveInputToSpreadsheetsOn.GetValue() == 0 && !AppSession().InputImageExportRunning())
        return TRUE;
    CResultsTable table;
    table.m_strName = tableName;
    table.m_columns.push_back({"ROWNAMES", ColumnType::Text, req.rowKeyWidth});
    const BOOL hasText = *req.textColumns > 0 && req.textWidth > 0;
    if (hasText)
        table.m_columns.push_back({"TEXT", ColumnType::Text, req.textWidth});
    for (int c = 0; c < *req.columns; ++c)
        table.m_columns.push_back(
            {engtext::FromField(req.columnKeys + static_cast<std::ptrdiff_t>(c) * req.columnKeyWidth,
                                req.columnKeyWidth),
             ColumnType::Double, 0});
    for (int r = 0; r < *req.rows; ++r)
    {
        std::vector<CResultsValue>& row = table.AddRow();
        std::size_t k = 0;
        row[k++] = engtext::FromField(req.rowKeys + static_cast<std::ptrdiff_t>(r) * req.rowKeyWidth, req.rowKeyWidth);
        if (hasText)
            row[k++] = engtext::FromField(req.texts + static_cast<std::ptrdiff_t>(r) * req.textWidth, req.textWidth);
        for (int c = 0; c < *req.columns; ++c, ++k)
        {
            const float v = req.values[static_cast<long long>(r) * *req.columns + c];
            if (v != kQuorMissingValue)
                row[k] = static_cast<double>(v);
        }
    }
    CCaseState& state = AppSession().Cases();
    const int caseNumber = state.m_pCurrentCase ? state.m_pCurrentCase->m_nCase : 0;
    return image.WriteTable(model.m_strModelName, model.GetModelDirectory(), caseNumber, table);
}

BOOL SourceFileExists(const CString& path)
{
    if (FileExists(path))
        return TRUE;
    CString resolved;
    return ResolvePathNoCase(path, resolved) && FileExists(resolved);
}

// The run log's line naming a source of the table.
void LogSourceName(const CString& tableName, const CString& path, const CString& sheet)
{
    CString line = tableName;
    while (line.GetLength() < 8)
        line += ' ';
    line += ": " + path;
    if (!sheet.IsEmpty())
        line += "[" + sheet + "]";
    WriteRunMessage(line, RUNMSG_INFO);
}

// Reads the table's sources in order into the buffers.
// `stamps`, when given, holds each source's stamp just taken (SourceStamp):
// the workbook held open is checked against it rather than stamped again.
int ReadSources(const CStringArray& paths, const CStringArray& sheets, const EngineTableRequest& req,
                TableFillContext& ctx, const std::vector<WksFileStamp>* stamps = nullptr)
{
    CTimingTrace trace("Loop> Opening File & Getting Data");
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
    {
        const CString& path = paths[i];
        const CString sheet = i < sheets.GetSize() ? sheets[i] : CString();
        // A workbook held open from the table before is there: only a file not
        // yet open needs the (case-insensitive, hence costly) existence check.
        const WksFileStamp* known = stamps != nullptr && static_cast<std::size_t>(i) < stamps->size()
                                        ? &(*stamps)[static_cast<std::size_t>(i)]
                                        : nullptr;
        WksFile* wks = WksFindCachedFile(path, sheet, known);
        if (!wks && !SourceFileExists(path))
        {
            CString message;
            AfxFormatString1(message, IDS_UNABLE_TO_OPEN_FILE, PathForMessage(path).GetString());
            WriteRunMessage(message, RUNMSG_ERROR);
            return TABLE_FILE_ERROR;
        }
        if (options.PrintFileNamesToLog)
            LogSourceName(ctx.tableName, path, sheet);

        std::unique_ptr<WksFile> owned;
        if (wks)
        {
            wks->WksSelectSheet(sheet);
            if (wks->error)
            {
                WriteRunMessage(wks->GetErrorText(), RUNMSG_ERROR);
                ReleaseWksFileCache(TRUE);
                return TABLE_FILE_ERROR;
            }
        }
        else
        {
            owned = OpenWksFile(path, sheet, options.WorkbookIoMode);
            if (owned->error)
            {
                CString reason = owned->GetErrorText();
                if (reason.IsEmpty())
                    reason = "The table file " + path + " could not be opened.";
                WriteRunMessage(reason, RUNMSG_ERROR);
                return TABLE_FILE_ERROR;
            }
        }
        WksFile& front = wks ? *wks : *owned;
        if (front.WksGetRowCount() == 0 && front.WksGetColumnCount() == 0)
        {
            if (wks)
                ReleaseWksFileCache(TRUE);
            return TABLE_EMPTY_SHEET;
        }
        if (owned)
        {
            // The cache takes the file, or hands it back when it keeps none of this kind.
            if (WksFile* cached = WksCacheFile(owned, path, sheet))
                wks = cached;
        }
        WksFile& file = wks ? *wks : *owned;
        ctx.severalSources = paths.GetSize() > 1;
        const int result = FillTableFromSheet(file, req, ctx);
        if (result != TABLE_OK)
            return result;
        // A file the cache did not keep is closed here (owned goes out of scope).
        ctx.merge = TRUE;
    }
    return TABLE_OK;
}

// The stamp of a source as the reader would open it (the path resolved
// ignoring case when it names no file as written); unset when missing.
// Model data often spells a workbook in another case than the disk does,
// and resolving scans folders: a resolution is kept while no file of the
// exact spelling exists and the folder that holds the file has the same
// stamp (no entry added, removed or renamed since).
WksFileStamp TakeSourceStamp(const CString& path, const std::string& asGiven, std::uint64_t call, bool inCall)
{
    struct Resolution
    {
        CString file;
        CString folder;
        WksFileStamp folderStamp;
        std::uint64_t checkedInCall = 0; // EngineCallSerial() of the call that last checked the folder
    };
    static std::unordered_map<std::string, Resolution> resolutions;
    if (const auto it = resolutions.find(asGiven); it != resolutions.end())
    {
        // The folder unchanged, the exact spelling still names no file (it
        // named none when the resolution was kept): not looked up again.
        if ((inCall && it->second.checkedInCall == call) ||
            GetWksFolderStamp(it->second.folder) == it->second.folderStamp)
        {
            it->second.checkedInCall = inCall ? call : 0;
            const WksFileStamp kept = GetWksFileStamp(it->second.file);
            if (kept.IsSet())
                return kept;
        }
        resolutions.erase(it);
    }
    WksFileStamp stamp = GetWksFileStamp(path);
    if (stamp.IsSet())
        return stamp;
    // The folder's stamp is taken before it is searched: a change during the
    // search shows as another stamp on the next request.
    CString resolved;
    const int cut = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const CString folder = cut > 0 ? path.Left(cut) : CString();
    const WksFileStamp folderStamp = folder.IsEmpty() ? WksFileStamp() : GetWksFolderStamp(folder);
    if (!ResolvePathNoCase(path, resolved))
        return stamp;
    stamp = GetWksFileStamp(resolved);
    const int slash = resolved.ReverseFind('/');
    // Only a file named differently in its last part is kept: the folder's
    // own spelling resolved as it stands.
    if (stamp.IsSet() && folderStamp.IsSet() && slash > 0 && GetWksFolderStamp(resolved.Left(slash)) == folderStamp)
    {
        if (resolutions.size() > 4096)
            resolutions.clear();
        resolutions[asGiven] = {resolved, folder, folderStamp, inCall ? call : 0};
    }
    return stamp;
}

// TakeSourceStamp once per source within one engine call (a generation asks
// for hundreds of tables of one workbook): the call reads its tables from
// the sources as they were at its first request of each, and a source
// written during the call, or a file of the exact spelling made then,
// counts from the next call on. Outside a call every request stamps.
WksFileStamp SourceStamp(const CString& path)
{
    auto& [stampsOfCall, stampedInCall] = CallStamps();
    const std::uint64_t call = EngineCallSerial();
    const bool inCall = call % 2 == 1;
    if (!inCall || stampedInCall != call)
    {
        stampsOfCall.clear();
        stampedInCall = inCall ? call : 0;
    }
    const std::string& asGiven = path.str();
    if (inCall)
        if (const auto it = stampsOfCall.find(asGiven); it != stampsOfCall.end())
            return it->second;
    const WksFileStamp stamp = TakeSourceStamp(path, asGiven, call, inCall);
    if (inCall && stamp.IsSet())
        stampsOfCall.emplace(asGiven, stamp);
    return stamp;
}

// A table's sources as its model lists them (GetTableSources) and the cache
// key of the last request for them, kept per model and table: every request
// of a run asks for the same tables, and spelling the full paths and the key
// costs more than restoring the table. Both are made again as soon as
// anything they are made of differs: the model folder, the shortcut
// setting, the entry's kind and each source's texts and switch (for the
// paths); the paths, sheets, the request's shape and the open mode (for the
// key).
class CTableSourcesMemo
{
public:
    struct Entry;
    static CTableSourcesMemo& Get()
    {
        static CTableSourcesMemo memo;
        return memo;
    }

    // GetTableSources of the model for the table, from the memo while its
    // inputs hold: the table's entry, whose paths and sheets are the
    // sources (valid until the next call), for Key.
    Entry& Sources(const CQuorModelFile& model, const CString& tableName)
    {
        Entry& e = Find(model, tableName);
        const CQuorModelFileTable* table = model.FindTable(tableName);
        const BOOL shortcut =
            model.m_settings.m_UseQlavOn.GetValue() != 0 && model.m_settings.m_VENK_ShortcutDistlOn.GetValue() != 0;
        if (!e.sourced || !Holds(e, model, table, shortcut))
        {
            e.keyed = false;
            e.sourced = true;
            e.modelDir = model.GetModelDirectory();
            e.shortcut = shortcut;
            e.found = table != nullptr;
            e.kind = table != nullptr ? table->m_nKind : 0;
            e.inputs.clear();
            for (int i = 0; table != nullptr && i < table->GetSourceCount(); ++i)
            {
                const CTableFile* source = table->GetSource(i);
                e.inputs.push_back(source != nullptr
                                       ? Inputs{source->m_strSource, source->m_strGivenSource, source->m_bEnabled, true}
                                       : Inputs{});
            }
            model.GetTableSources(tableName, e.paths, e.sheets);
        }
        return e;
    }

    // CTableReadCache::KeyOf for the table of the entry, from the memo while
    // the sources and the shape are those of the key kept. The entry is
    // valid until the next call of Sources.
    static const std::string& Key(Entry& e, const CString& tableName, const CStringArray& paths,
                                  const CStringArray& sheets, const EngineTableRequest& req, int openMode)
    {
        const std::array<int, 7> shape{req.maxRows,        req.maxColumns, req.valueCapacity, req.rowKeyWidth,
                                       req.columnKeyWidth, req.textWidth,  openMode};
        if (!e.keyed || e.shape != shape || !SameStrings(paths, e.keyPaths) || !SameStrings(sheets, e.keySheets))
        {
            e.key = CTableReadCache::KeyOf(tableName, paths, sheets, req, openMode);
            e.keyPaths.Copy(paths);
            e.keySheets.Copy(sheets);
            e.shape = shape;
            e.keyed = true;
        }
        return e.key;
    }

    struct Inputs
    {
        CString source, given;
        bool enabled = false;
        bool present = false;
    };
    struct Entry
    {
        bool sourced = false;
        CString modelDir;
        BOOL shortcut = FALSE;
        bool found = false;
        int kind = 0;
        std::vector<Inputs> inputs;
        CStringArray paths, sheets;
        bool keyed = false;
        std::array<int, 7> shape{};
        CStringArray keyPaths, keySheets;
        std::string key;
    };

private:
    Entry& Find(const CQuorModelFile& model, const CString& tableName)
    {
        // Each model (a comparison holds two) has its own; an entry left by a
        // model whose memory a later one took is checked like any other.
        if (m_entries.size() > kMostEntries)
            m_entries.clear();
        const CQuorModelFile* const address = &model;
        m_probeKey.assign(reinterpret_cast<const char*>(&address), sizeof address);
        m_probeKey.append(tableName.GetString(), static_cast<std::size_t>(tableName.GetLength()));
        return m_entries[m_probeKey];
    }

    static bool Holds(const Entry& e, const CQuorModelFile& model, const CQuorModelFileTable* table, BOOL shortcut)
    {
        if (e.shortcut != shortcut || e.found != (table != nullptr) || e.modelDir != model.GetModelDirectory())
            return false;
        if (table == nullptr)
            return true;
        if (e.kind != table->m_nKind || e.inputs.size() != static_cast<std::size_t>(table->GetSourceCount()))
            return false;
        for (std::size_t i = 0; i < e.inputs.size(); ++i)
        {
            const CTableFile* source = table->GetSource(static_cast<int>(i));
            const Inputs& in = e.inputs[i];
            if ((source != nullptr) != in.present)
                return false;
            if (source != nullptr && (source->m_bEnabled != in.enabled || source->m_strSource != in.source ||
                                      source->m_strGivenSource != in.given))
                return false;
        }
        return true;
    }

    static bool SameStrings(const CStringArray& a, const CStringArray& b)
    {
        if (a.GetSize() != b.GetSize())
            return false;
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    static constexpr std::size_t kMostEntries = 4096;
    std::unordered_map<std::string, Entry> m_entries;
    std::string m_probeKey;
};

// ReadSources through the cache of tables as read (CTableReadCache): a table
// of unchanged workbooks is given back without opening them. `cacheable`:
// the buffers start empty and the sources alone decide what they get.
int ReadSourcesKept(const CStringArray& paths, const CStringArray& sheets, const EngineTableRequest& req,
                    TableFillContext& ctx, BOOL cacheable, CTableSourcesMemo::Entry& memo,
                    const CAssembledCase* current)
{
    // Every source is stamped: a source written again between two cases of a
    // run is named in the run log.
    std::vector<WksFileStamp> stamps;
    bool stamped = true;
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
    {
        NoteStampedSource(paths[i]);
        stamps.push_back(SourceStamp(paths[i]));
        CRunSourceStamps::Get().Note(ctx.tableName, paths[i], stamps.back(), current ? current->m_nCase : 0);
        stamped = stamped && stamps.back().IsSet();
    }
    if (!cacheable || !stamped)
        return ReadSources(paths, sheets, req, ctx);
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    CTableReadCache& cache = CTableReadCache::Get();
    // The tables an earlier process read for this model, kept in its folder.
    const CString folder = ctx.model != nullptr ? ctx.model->GetModelDirectory() : CString();
    CKeptTableCells& kept = CKeptTableCells::Get();
    kept.LoadOnce(folder, cache);
    const std::string& key = CTableSourcesMemo::Key(memo, ctx.tableName, paths, sheets, req, options.WorkbookIoMode);
    int restored = TABLE_OK;
    if (cache.Restore(key, stamps, req, ctx.valueOutOfRange, &restored))
    {
        if (options.PrintFileNamesToLog)
            for (INT_PTR i = 0; i < paths.GetSize(); ++i)
                LogSourceName(ctx.tableName, paths[i], i < sheets.GetSize() ? sheets[i] : CString());
        if (restored != TABLE_OK)
            return restored; // the buffers were too small for it: asked again with larger ones
        ctx.severalSources = paths.GetSize() > 1;
        ctx.merge = TRUE;
        return TABLE_OK;
    }
    const std::int64_t started = WksWallClockNs();
    const int result = ReadSources(paths, sheets, req, ctx, &stamps);
    if (!CTableReadCache::IsKeptResult(result))
        return result;
    // The table is kept under the stamps taken before the read; the sources
    // are not stamped again. A source written while it was read has another
    // stamp from then on (its modification time moves to the write, after
    // `started`, while the store keeps only stamps modified well before
    // `started`), so such an entry is never given back: the next request
    // finds the stamps differ, drops it and reads the sources again.
    if (cache.Store(key, stamps, started, req, ctx.valueOutOfRange, result))
        kept.Note(folder, key, paths);
    return result;
}

int ReadTable(const char* tableNameField, const char* modelName256, const EngineTableRequest& req, int inputImage)
{
    IAppSession& session = AppSession();
    // The case state is brought up to date with the program's once a request.
    CCaseState& cases = session.Cases();
    const BOOL comparing = session.CompareModel(1) != nullptr && session.CompareModel(2) != nullptr;
    CString tableName = engtext::FromField(tableNameField, comparing ? req.rowKeyWidth : 8);
    CString modelName = engtext::FromField(modelName256, kModelNameWidth);
    if (modelName.IsEmpty() && session.Model())
        modelName = session.Model()->m_strModelName;

    // The model.
    CQuorModelFile* model = nullptr;
    BOOL mainModel = FALSE;
    if (comparing)
    {
        if (session.CompareModelSelector() == 1 &&
            modelName.CompareNoCase(session.CompareModel(1)->m_strModelName) == 0)
            model = session.CompareModel(1);
        else if (session.CompareModelSelector() == 2 &&
                 modelName.CompareNoCase(session.CompareModel(2)->m_strModelName) == 0)
            model = session.CompareModel(2);
    }
    else
    {
        mainModel = session.Model() && modelName.CompareNoCase(session.Model()->m_strModelName) == 0;
        model = cases.FindModelByName(modelName);
    }
    if (model == nullptr)
    {
        WriteRunMessage("Table " + tableName + ": there is no model named " + modelName + ".", RUNMSG_ERROR);
        return TABLE_NOT_FOUND;
    }

    // Pseudo-tables built from the settings. Each writes every cell of the
    // rows and columns it declares (SHUTDOWN blanks its buffer itself), so
    // the value buffer is not blanked here first.
    {
        CTimingTrace trace("BuildPseudo.Table");
        if (tableName == "SETUP")
            return BuildSetupPseudoTable(model->m_settings, modelName, req);
        if (tableName == "RECURSE")
            return BuildRecursePseudoTable(model->m_settings, modelName, req, TRUE);
        if (tableName == "BLNPROP")
            return BuildBlnallPseudoTable(modelName, req);
        if (tableName == "SHUTDOWN")
            return BuildShutdownPseudoTable(*model, req);
        if (tableName == "RFORMAT")
            return BuildRformatPseudoTable(*model, req);
    }

    // The model database.
    const BOOL fromDatabase = TableComesFromDatabase(*model, tableName);
    if (fromDatabase)
    {
        SetAllValuesMissing(req);
        const int result = Services::Get().modelDb().ReadTableIntoRequest(model->m_strModelName, tableName, req);
        if (result != TABLE_OK)
            return result;
    }

    TableFillContext ctx;
    ctx.modelName = modelName;
    ctx.model = model;
    ctx.merge = *req.rows > 0;
    ctx.inList = UsesExtendedTags(*model) ? (session.TableInSettingsList(tableName, *model) ? TRUE : FALSE) : FALSE;
    ctx.expandNames =
        session.Model() && UsesExtendedTags(*session.Model()) && !session.InputImageExportRunning() && !comparing;

    if (session.Model() && UsesExtendedTags(*session.Model()))
        tableName = Services::Get().tags().ExpandSellTag(tableName);
    if (session.Model() && session.Model()->IsPeriodic() && (tableName == "BUY" || tableName == "SELL"))
        MaintainGeneratedWorkbooks(*model, tableName);
    if (tableName == "BLNALL")
        tableName = "BLNPROP";
    ctx.tableName = tableName;

    // The sources: the memo's, or a copy of them that a scheduling
    // product's tables add their workbooks to.
    CTableSourcesMemo::Entry& memo = CTableSourcesMemo::Get().Sources(*model, tableName);
    const CStringArray* sourcePaths = &memo.paths;
    const CStringArray* sourceSheets = &memo.sheets;
    CStringArray productPaths, productSheets;
    if (model->m_tiboTables.GetSize() > 0)
    {
        productPaths.Copy(memo.paths);
        productSheets.Copy(memo.sheets);
        if (!ReadSchedulingProductTable(*model, tableName, productPaths, productSheets))
            return TABLE_NOT_FOUND;
        sourcePaths = &productPaths;
        sourceSheets = &productSheets;
    }
    const CStringArray& paths = *sourcePaths;
    const CStringArray& sheets = *sourceSheets;

    CAssembledCase* current = cases.m_pCurrentCase;
    if (paths.GetSize() == 0 && !ctx.merge)
    {
        // Only a table that the current case changes is delivered without a source.
        if (current == nullptr)
            return TABLE_NOT_FOUND;
        CString label = "Loop> Searching for " + tableName;
        CTimingTrace trace(label.GetString());
        if (FindCaseTable(current->m_arrTables, tableName) == nullptr)
            return TABLE_NOT_FOUND;
    }
    else
    {
        const BOOL cacheable = !comparing && !fromDatabase && !ctx.expandNames && *req.rows == 0 && *req.columns == 0 &&
                               *req.textColumns == 0;
        const int result = ReadSourcesKept(paths, sheets, req, ctx, cacheable, memo, current);
        if (result != TABLE_OK)
            return result;
    }

    const int merged = MergeCaseValues(mainModel ? current : FindCaseForTable(modelName, mainModel), req, ctx);
    if (merged != TABLE_OK)
        return merged;

    if (tableName == "VPOOL")
        Services::Get().tags().AddVpoolAliases(model->m_settings.m_PreserveOrigTagsOn.GetValue() != 0);

    if (inputImage != 0 && !WriteTableToInputImage(*model, tableName, req))
        return TABLE_FILE_ERROR;

    return ctx.valueOutOfRange ? TABLE_VALUE_OUT_OF_RANGE : TABLE_OK;
}

} // namespace

// The rows of the tables that opening a model reads (its submodel list),
// kept in the table cache and the model folder's kept cells like the
// engine's tables: a warm open does not touch the workbook. An entry's key
// starts with a byte that no table name has, so that it never answers an
// engine request; its row names and texts are kept each ended by a NUL.
namespace
{

class CHostKeptModelTables final : public IKeptModelTables
{
public:
    CHostKeptModelTables() { SetKeptModelTables(this); }
    ~CHostKeptModelTables() override
    {
        if (GetKeptModelTables() == this)
            SetKeptModelTables(nullptr);
    }

    std::vector<WksFileStamp> Stamp(const CStringArray& paths) override
    {
        std::vector<WksFileStamp> stamps;
        for (INT_PTR i = 0; i < paths.GetSize(); ++i)
            stamps.push_back(SourceStamp(paths[i]));
        return stamps;
    }

    bool Find(const CQuorModelFile& model, const CString& table, const CStringArray& paths, const CStringArray& sheets,
              const std::vector<WksFileStamp>& stamps, std::vector<KeptRowText>& rows) override
    {
        if (!Stamped(stamps))
            return false;
        CTableReadCache& cache = CTableReadCache::Get();
        CKeptTableCells::Get().LoadOnce(model.GetModelDirectory(), cache);
        const CTableReadCache::Entry* e = cache.Find(Key(table, paths, sheets));
        if (e == nullptr || e->stamps != stamps || e->rows < 0)
            return false;
        std::vector<KeptRowText> found;
        std::size_t name = 0, text = 0;
        for (int r = 0; r < e->rows; ++r)
        {
            const std::size_t nameEnd = e->rowKeys.find('\0', name);
            const std::size_t textEnd = e->texts.find('\0', text);
            if (nameEnd == std::string::npos || textEnd == std::string::npos)
                return false;
            found.push_back({CString(e->rowKeys.substr(name, nameEnd - name).c_str()),
                             CString(e->texts.substr(text, textEnd - text).c_str())});
            name = nameEnd + 1;
            text = textEnd + 1;
        }
        rows = std::move(found);
        return true;
    }

    void Keep(const CQuorModelFile& model, const CString& table, const CStringArray& paths, const CStringArray& sheets,
              const std::vector<WksFileStamp>& stamps, std::int64_t startedNs,
              const std::vector<KeptRowText>& rows) override
    {
        CTableReadCache& cache = CTableReadCache::Get();
        if (!Stamped(stamps))
            return;
        // As with the engine's tables, a source written just before the
        // read could be written again within one tick of its clock.
        for (const WksFileStamp& s : stamps)
            if (!IsWksFileStampSettled(s, startedNs, cache.SettleMarginNs()))
                return;
        CTableReadCache::Entry e;
        e.key = Key(table, paths, sheets);
        e.stamps = stamps;
        e.rows = static_cast<int>(rows.size());
        e.textColumns = 1;
        e.result = TABLE_OK;
        for (const KeptRowText& row : rows)
        {
            e.rowKeys.append(row.name.GetString(), static_cast<std::size_t>(row.name.GetLength()));
            e.rowKeys.push_back('\0');
            e.texts.append(row.text.GetString(), static_cast<std::size_t>(row.text.GetLength()));
            e.texts.push_back('\0');
        }
        const std::string key = e.key;
        cache.Erase(key);
        cache.Insert(std::move(e));
        if (cache.Find(key) != nullptr)
            CKeptTableCells::Get().Note(model.GetModelDirectory(), key, paths);
    }

private:
    static bool Stamped(const std::vector<WksFileStamp>& stamps)
    {
        for (const WksFileStamp& s : stamps)
            if (!s.IsSet())
                return false;
        return !stamps.empty();
    }
    static std::string Key(const CString& table, const CStringArray& paths, const CStringArray& sheets)
    {
        return CTableReadCache::KeyOf(CString("\x01") + table, paths, sheets, EngineTableRequest{},
                                      GetProgramOptions().WorkbookIoMode);
    }
};

const CHostKeptModelTables g_keptModelTables;

} // namespace

// The model file lists a sales table under its extended name when the model
// uses extended tags.
BOOL TableComesFromDatabase(const CQuorModelFile& model, const CString& tableName)
{
    if (!model.m_dbConnection.IsModelDatabase())
        return FALSE;
    CString listed = tableName == "BLNALL" ? CString("BLNPROP") : tableName;
    if (UsesExtendedTags(model))
        listed = Services::Get().tags().ExpandSellTag(listed);
    const CQuorModelFileTable* entry = model.FindTable(listed);
    if (entry == nullptr)
        return TRUE;
    for (int i = 0; i < entry->GetSourceCount(); ++i)
    {
        CString file = entry->GetSourceFilePart(i);
        file.MakeUpper();
        if (file.Left(11) == "RECEIVE_BUY" || file.Left(14) == "RECEIVE_CRDMIX")
            continue;
        if (entry->IsSourceEnabled(i))
            return FALSE;
    }
    return TRUE;
}

namespace
{
int ReadModelTableRequest(const char* tableName, const char* modelName256, EngineTableRequest req, int inputImage)
{
    const CString name = tableName ? engtext::FromField(tableName, 8) : CString();
    // The trace's label is spelled only while a profile log takes it.
    const CProfileLog* log = CProfileLog::GetActive();
    const CString label = log != nullptr && log->IsEnabled() ? "Read Table-> " + name : CString();
    CTimingTrace trace(label.GetString());

    CString reason;
    if (tableName == nullptr)
        reason = "the table name is missing";
    else
        IsTableRequestUsable(req, reason);
    if (!reason.IsEmpty())
    {
        // Nothing is written into a request that cannot be filled safely.
        WriteRunMessage("The request for table " + name + " was refused: " + reason + ".", RUNMSG_ERROR);
        return TABLE_BAD_REQUEST;
    }

    // The values are set missing only where the answer can be read (the
    // rows and columns it reports): the sheets' fill blanks each row it adds,
    // the builders that fill by position get the whole buffer blank first.
    *req.rows = 0;
    *req.columns = 0;
    *req.textColumns = 0;
    return ReadTable(tableName, modelName256, req, inputImage);
}
} // namespace

extern "C" int ReadModelTable(const char* tableName, const char* modelName256, int maxRows, int maxColumns,
                              int valueCapacity, int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows,
                              int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts,
                              float* values, char* errorKey8, char* errorColumn8, int inputImage)
{
    return ReadModelTableRequest(tableName, modelName256,
                                 MakeTableRequest(maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth,
                                                  textWidth, rows, columns, textColumns, rowKeys, columnKeys, texts,
                                                  values, errorKey8, errorColumn8),
                                 inputImage);
}

int ReadModelTableForEngine(const char* tableName, const char* modelName256, int maxRows, int maxColumns,
                            int valueCapacity, int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows,
                            int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts, float* values,
                            char* errorKey8, char* errorColumn8, int inputImage)
{
    bool said = false;
    EngineTableRequest req =
        MakeTableRequest(maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth, textWidth, rows, columns,
                         textColumns, rowKeys, columnKeys, texts, values, errorKey8, errorColumn8);
    req.refusalSaid = &said;
    const int result = ReadModelTableRequest(tableName, modelName256, req, inputImage);
    return said && !IsTableDelivered(result) ? result | kTableRefusalSaid : result;
}

int ReadModelTableWithExactValues(const char* tableName, const char* modelName256, int maxRows, int maxColumns,
                                  int valueCapacity, int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows,
                                  int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts,
                                  float* values, double* exactValues, bool* sheetNotWhole, char* errorKey8,
                                  char* errorColumn8)
{
    EngineTableRequest req =
        MakeTableRequest(maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth, textWidth, rows, columns,
                         textColumns, rowKeys, columnKeys, texts, values, errorKey8, errorColumn8);
    req.exactValues = exactValues;
    req.sheetNotWhole = sheetNotWhole;
    return ReadModelTableRequest(tableName, modelName256, req, 0);
}

void ForgetSourceStampsOfCall()
{
    CallStamps().stamps.clear();
}

namespace
{

// The inputs of the table answers laid out as bytes and compared, as they
// are laid out, with those of the last revision given: while they are the
// same nothing is copied.
class CAnswerInputs
{
public:
    explicit CAnswerInputs(const std::string& last) : m_last(last) {}

    template <class T>
    void Add(const T& value)
    {
        Put(&value, sizeof value);
    }
    void Add(const CString& text)
    {
        const std::string& bytes = text.str();
        Add(bytes.size());
        Put(bytes.data(), bytes.size());
    }
    void Add(const CStringArray& texts)
    {
        Add(texts.GetSize());
        for (INT_PTR i = 0; i < texts.GetSize(); ++i)
            Add(texts[i]);
    }
    // Whether the inputs are those of the last revision.
    bool Same() const { return m_same && m_position == m_last.size(); }
    // Whether everything laid out so far is what the last revision laid
    // out at the same place: the same inputs, each judged then as now.
    bool SameSoFar() const { return m_same; }
    // The inputs laid out (those of the last revision cut where they
    // ended, when they are all of them).
    std::string& Bytes()
    {
        if (m_same)
            m_bytes.assign(m_last, 0, m_position);
        m_same = false;
        return m_bytes;
    }

private:
    // Inlined, so that a value of a fixed size is compared without a call:
    // most of the inputs are the last revision's.
    __attribute__((always_inline)) void Put(const void* data, std::size_t size)
    {
        if (m_same && m_position + size <= m_last.size() && std::memcmp(m_last.data() + m_position, data, size) == 0)
        {
            m_position += size;
            return;
        }
        PutDifferent(data, size);
    }
    __attribute__((noinline)) void PutDifferent(const void* data, std::size_t size)
    {
        if (m_same)
        {
            m_same = false;
            m_bytes.reserve(m_last.size() + 256);
            m_bytes.assign(m_last, 0, m_position);
        }
        m_bytes.append(static_cast<const char*>(data), size);
        m_position += size;
    }

    const std::string& m_last;
    std::string m_bytes;
    std::size_t m_position = 0;
    bool m_same = true;
};

// Whether a source names a workbook the run writes from receipts or
// shipments (RECEIVE_..., SHIP_...), or might name one.
bool NamesReceiptOrShipmentWorkbook(const CString& source)
{
    const std::string& text = source.str();
    const auto endsAt = [&](std::size_t end, const char* word)
    {
        const std::size_t n = std::strlen(word);
        return end >= n && ::strncasecmp(text.data() + end - n, word, n) == 0;
    };
    for (std::size_t i = text.find('_'); i != std::string::npos; i = text.find('_', i + 1))
        if (endsAt(i, "RECEIVE") || endsAt(i, "SHIP"))
            return true;
    return false;
}

// Tables whose requests do more than answer once they have a source or a
// case changes them: the receipt and shipment workbooks written (RECEIVE,
// SHIP), the aliases added (VPOOL), sources read past their stamps
// (SHUTDOWN).
bool DoesMoreThanAnswer(const CString& table)
{
    const std::string& name = table.str();
    switch (name.size())
    {
    case 4: return name == "SHIP";
    case 5: return name == "VPOOL";
    case 7: return name == "RECEIVE";
    case 8: return name == "SHUTDOWN";
    default: return false;
    }
}

// Adds the model's entries; false for a model whose answers the revision
// does not vouch for.
bool AddModel(CAnswerInputs& in, const CQuorModelFile& model)
{
    if (model.m_dbConnection.IsModelDatabase() || UsesExtendedTags(model) || IsPeriodicScheduleModel(model) ||
        model.m_tiboTables.GetSize() != 0)
        return false;
    in.Add(&model);
    in.Add(model.m_strModelName);
    in.Add(model.GetModelDirectory());
    // Only the entries with sources: an entry without one answers nothing
    // but what the case gives, under any name and kind.
    in.Add(model.m_tables.GetSize());
    for (int t = 0; t < model.m_tables.GetSize(); ++t)
    {
        const CQuorModelFileTable* table = model.m_tables[t];
        if (table == nullptr || table->GetSourceCount() == 0)
            continue;
        if (DoesMoreThanAnswer(table->m_strName))
            return false;
        // Laid out without padding, so that every byte compared is set.
        const struct
        {
            const CQuorModelFileTable* table;
            int place, kind, sources, unused;
        } entry{table, t, table->m_nKind, table->GetSourceCount(), 0};
        in.Add(entry);
        in.Add(table->m_strName);
        for (int i = 0; i < table->GetSourceCount(); ++i)
        {
            const CTableFile* source = table->GetSource(i);
            // A workbook the run writes from receipts or shipments, or one
            // that might be named so.
            if (source == nullptr || source->m_bAddedByRun)
                return false;
            const struct
            {
                const CTableFile* source;
                std::uint64_t enabled;
            } file{source, source->m_bEnabled ? 1u : 0u};
            in.Add(file);
            in.Add(source->m_strSource);
            // A name the last revision laid out here was looked at then.
            if (!in.SameSoFar() && NamesReceiptOrShipmentWorkbook(source->m_strSource))
                return false;
            in.Add(source->m_strGivenSource);
        }
    }
    return true;
}

// Adds the periods and the stamps of the sources the requests of this call
// would take; false when there are more sources than the revision lays out.
bool AddPeriodsAndSourceStamps(CAnswerInputs& in, IAppSession& session)
{
    const CQuorPeriodList& periods = session.Periods();
    in.Add(periods.m_nPeriodCount);
    in.Add(periods.m_periods.GetSize());
    for (int k = 0; k < periods.m_periods.GetSize(); ++k)
        if (const CQuorPeriod* period = periods.m_periods[k])
        {
            in.Add(period->name);
            in.Add(period->length);
        }
    const StampedSources& stamped = Stamped();
    if (stamped.known.size() > StampedSources::kMostSources)
        return false;
    in.Add(stamped.paths.size());
    for (const CString& path : stamped.paths)
    {
        in.Add(path);
        in.Add(SourceStamp(path));
    }
    return true;
}

// Adds the case's changes; false for a case whose answers the revision does
// not vouch for.
bool AddCase(CAnswerInputs& in, const CAssembledCase* c)
{
    in.Add(c);
    if (c == nullptr)
        return true;
    in.Add(c->m_nCase);
    in.Add(c->m_strModel);
    in.Add(c->m_bFlagB);
    in.Add(c->m_bExpert);
    in.Add(c->m_chPeriod);
    in.Add(c->m_arrTables.GetSize());
    for (INT_PTR i = 0; i < c->m_arrTables.GetSize(); ++i)
    {
        const CCaseTable* table = c->m_arrTables[i];
        in.Add(table);
        if (table == nullptr)
            continue;
        if (DoesMoreThanAnswer(table->m_strName))
            return false;
        in.Add(table->m_strName);
        in.Add(table->m_nOrder);
        in.Add(table->m_bFlag);
        in.Add(table->m_bReplace);
        in.Add(table->m_bReplaceAll);
        in.Add(table->m_arrColumns);
        in.Add(table->m_arrValues.GetSize());
        for (INT_PTR v = 0; v < table->m_arrValues.GetSize(); ++v)
        {
            const CCaseValue* value = table->m_arrValues[v];
            in.Add(value);
            if (value == nullptr)
                continue;
            const struct
            {
                double value;
                const CTableFile* owner;
                int order, period;
            } cell{value->m_dValue, value->m_pOwner, value->m_nOrder, value->m_chPeriod};
            in.Add(cell);
            in.Add(value->m_strRow);
            in.Add(value->m_strColumn);
        }
        in.Add(table->m_arrTexts.GetSize());
        for (INT_PTR v = 0; v < table->m_arrTexts.GetSize(); ++v)
        {
            const CCaseText* text = table->m_arrTexts[v];
            in.Add(text);
            if (text == nullptr)
                continue;
            in.Add(text->m_strRow);
            in.Add(text->m_strText);
            in.Add(text->m_nOrder);
        }
    }
    return true;
}

// The inputs now; false when the revision vouches for nothing.
bool GatherAnswerInputs(CAnswerInputs& in)
{
    IAppSession& session = AppSession();
    const CQuorModelFile* main = session.Model();
    if (main == nullptr || session.CompareModel(1) != nullptr || session.CompareModel(2) != nullptr)
        return false;
    if (const CProfileLog* log = CProfileLog::GetActive(); log != nullptr && log->IsEnabled())
        return false; // each request's traces go to the profile
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.PrintFileNamesToLog)
        return false; // each request names its sources in the run log
    // A request that makes the input image writes its table there.
    if (session.InputImageExportRunning() ||
        (Services::Get().inputImage().IsAvailable() && main->m_settings.m_SaveInputToSpreadsheetsOn.GetValue() != 0))
        return false;
    // A global model's own requests read its own entries and case as any
    // model's do (its plants' requests have revisions of their own); a
    // global periodic model's requests of BUY and SELL write workbooks.
    const bool global = main->GetModelType() == MODELTYPE_GLOBAL;
    if (IsGlobalModelType(main->GetModelType()) && !global)
        return false;
    if (const CLocalModelLists* local = session.LocalModels();
        !global && local != nullptr && local->m_localModelFiles.GetSize() != 0)
        return false;
    // The case state as a request brings it up to date.
    CCaseState& cases = session.Cases();
    if ((!global && !cases.m_arrLocalModelFiles.empty()) || (cases.m_pModel != nullptr && cases.m_pModel != main))
        return false;
    in.Add(CSettingItem::ValueChanges());
    in.Add(options.WorkbookIoMode);
    in.Add(session.ModelTitle());
    if (!AddModel(in, *main))
        return false;
    const CAssembledCase* current = cases.m_pCurrentCase;
    // A case of the EXPERT rules: the engine's first request of each call
    // judges them, reading their table.
    if (current != nullptr && IsExpertCase(cases, *current))
        return false;
    if (!AddCase(in, current))
        return false;
    // The entries of the tables the case changes, with or without sources:
    // their kind decides how the case's values are merged.
    for (INT_PTR i = 0; current != nullptr && i < current->m_arrTables.GetSize(); ++i)
        if (const CCaseTable* table = current->m_arrTables[i])
        {
            const CQuorModelFileTable* entry = main->FindTable(table->m_strName);
            in.Add(entry);
            in.Add(entry != nullptr ? entry->m_nKind : -1);
        }
    if (main->m_databaseSubmodels.GetSize() != 0)
        return false; // submodels a model database listed
    // The cases a request of another model of the current case would merge,
    // and where the current one stands among them (the table list takes it
    // only while it is one of them).
    in.Add(cases.m_arrAssembledCases.GetSize());
    for (INT_PTR i = 0; current != nullptr && i < cases.m_arrAssembledCases.GetSize(); ++i)
    {
        const CAssembledCase* c = cases.m_arrAssembledCases[i];
        if (c == current)
            in.Add(i);
        else if (c != nullptr && c->m_nCase == current->m_nCase && !AddCase(in, c))
            return false;
    }
    return AddPeriodsAndSourceStamps(in, session);
}

// The inputs of a plant's answers in a global run, the plant named as its
// requests name it; false when the revision vouches for nothing. A plant's
// request reads its own model's entries and sources, the case of the plant
// that has the current (global) case's number, for the case values merged
// into its answer, and the current case's tables, which a table without a
// source is accepted by and the plant's table list takes in.
bool GatherPlantAnswerInputs(CAnswerInputs& in, const CString& plantName)
{
    IAppSession& session = AppSession();
    const CQuorModelFile* main = session.Model();
    if (main == nullptr || session.CompareModel(1) != nullptr || session.CompareModel(2) != nullptr)
        return false;
    // Only a global model's plants; a global periodic model's requests of
    // BUY and SELL write their receipt and shipment workbooks.
    if (main->GetModelType() != MODELTYPE_GLOBAL || UsesExtendedTags(*main) ||
        main->m_strModelName.CompareNoCase(plantName) == 0)
        return false;
    if (const CProfileLog* log = CProfileLog::GetActive(); log != nullptr && log->IsEnabled())
        return false;
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.PrintFileNamesToLog)
        return false;
    if (session.InputImageExportRunning())
        return false;
    CCaseState& cases = session.Cases();
    if (cases.m_pModel != main)
        return false;
    const CQuorModelFile* plant = cases.FindModelByName(plantName);
    if (plant == nullptr || plant == main || plant->m_databaseSubmodels.GetSize() != 0)
        return false;
    // A request that makes the input image writes the plant's table there.
    if (Services::Get().inputImage().IsAvailable() && plant->m_settings.m_SaveInputToSpreadsheetsOn.GetValue() != 0)
        return false;
    in.Add(CSettingItem::ValueChanges());
    in.Add(options.WorkbookIoMode);
    in.Add(session.ModelTitle());
    in.Add(plantName);
    if (!AddModel(in, *plant))
        return false;
    // Without a current case the plant's own case is found (and assembled)
    // by the plants' case list: not vouched for.
    const CAssembledCase* current = cases.m_pCurrentCase;
    if (current == nullptr || IsExpertCase(cases, *current) || !AddCase(in, current))
        return false;
    // The cases of the current one's number, among which the plant's is
    // found, with their places.
    in.Add(cases.m_arrAssembledCases.GetSize());
    for (INT_PTR i = 0; i < cases.m_arrAssembledCases.GetSize(); ++i)
    {
        const CAssembledCase* c = cases.m_arrAssembledCases[i];
        if (c == current)
            in.Add(i);
        else if (c != nullptr && c->m_nCase == current->m_nCase)
        {
            in.Add(i);
            if (c->m_bExpert || !AddCase(in, c))
                return false;
        }
    }
    // The plant's entries of the tables either case changes: their kind
    // decides how the values are merged.
    const CAssembledCase* own = FindCaseForTable(plantName, FALSE);
    in.Add(own);
    for (const CAssembledCase* c : {current, own})
        for (INT_PTR i = 0; c != nullptr && i < c->m_arrTables.GetSize(); ++i)
            if (const CCaseTable* table = c->m_arrTables[i])
            {
                const CQuorModelFileTable* entry = plant->FindTable(table->m_strName);
                in.Add(entry);
                in.Add(entry != nullptr ? entry->m_nKind : -1);
            }
    return AddPeriodsAndSourceStamps(in, session);
}

// Revisions are counted for every model together, so that two models'
// revisions are never equal.
std::uint64_t g_lastRevision = 0;

// The revision of the inputs `gathered` lays out against `last`, the
// layout of the model's last revision `revision`.
template <class Gather>
std::uint64_t Revise(std::string& last, std::uint64_t& revision, Gather gathered)
{
    CAnswerInputs in(last);
    if (!gathered(in))
    {
        last.clear();
        revision = 0; // what follows is compared with nothing before it
        return 0;
    }
    if (revision == 0 || !in.Same())
    {
        revision = ++g_lastRevision;
        last.swap(in.Bytes());
    }
    return revision;
}

} // namespace

std::uint64_t TableAnswersRevision()
{
    static std::string last;
    static std::uint64_t revision = 0;
    return Revise(last, revision, [](CAnswerInputs& in) { return GatherAnswerInputs(in); });
}

std::uint64_t PlantTableAnswersRevision(const char* modelName256)
{
    if (modelName256 == nullptr)
        return 0;
    struct Last
    {
        std::string bytes;
        std::uint64_t revision = 0;
    };
    // By plant: the plants' checks take turns within one call.
    static std::map<std::string, Last> lastOf;
    const CString plant = engtext::FromField(modelName256, kModelNameWidth);
    if (lastOf.size() > 64 && lastOf.count(plant.str()) == 0)
        lastOf.clear();
    Last& last = lastOf[plant.str()];
    return Revise(last.bytes, last.revision, [&](CAnswerInputs& in) { return GatherPlantAnswerInputs(in, plant); });
}

void RepeatPlantTableRequest(const char* modelName256, const char* tableName8)
{
    if (modelName256 == nullptr || tableName8 == nullptr)
        return;
    CString name = engtext::FromField(tableName8, 8);
    if (name == "SETUP" || name == "RECURSE" || name == "BLNPROP" || name == "SHUTDOWN" || name == "RFORMAT")
        return;
    if (name == "BLNALL")
        name = "BLNPROP";
    // The plant's own case, whose values its request merges.
    if (AppSession().Cases().m_pCurrentCase == nullptr)
        return;
    const CAssembledCase* own = FindCaseForTable(engtext::FromField(modelName256, kModelNameWidth), FALSE);
    if (own == nullptr)
        return;
    const CCaseTable* table = FindCaseTable(own->m_arrTables, name);
    if (table != nullptr && table->m_arrValues.GetSize() > 0)
        SayCaseValuesMerged(name);
}

void RepeatTableRequest(const char* tableName8)
{
    if (tableName8 == nullptr)
        return;
    CString name = engtext::FromField(tableName8, 8);
    // The pseudo-tables merge no case (ReadTable answers them first).
    if (name == "SETUP" || name == "RECURSE" || name == "BLNPROP" || name == "SHUTDOWN" || name == "RFORMAT")
        return;
    if (name == "BLNALL")
        name = "BLNPROP";
    const CAssembledCase* current = AppSession().Cases().m_pCurrentCase;
    if (current == nullptr)
        return;
    const CCaseTable* table = FindCaseTable(current->m_arrTables, name);
    if (table != nullptr && table->m_arrValues.GetSize() > 0)
        SayCaseValuesMerged(name);
}
