// The entry of nonlinear model generation and its local driver: the steps of
// CNLPExport in their fixed order over one matrix, with status texts, timing
// entries, a stop check between steps and the conversion log.
#include "nonlinear/generation/GenerateNexf.h"

#include "appcore/BlendCorrelations.h"
#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/SimulationServers.h"
#include "appcore/StatusDisplay.h"
#include "formats/MpsFileIo.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "nonlinear/generation/GlobalNexf.h"
#include "nonlinear/generation/NLPExport.h"
#include "resources/StringIds.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"
#include "util/ProfileLog.h"
#include "util/TimingTrace.h"
#include "platform/os/NoFollowFile.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace
{

// The period names of a run of this model type: the application's period
// list for a periodic model, else one period with an empty name.
std::vector<std::string> RunPeriodNames(const CQUOR32App& app, int modelType)
{
    std::vector<std::string> names;
    if (IsPeriodicModelType(modelType) && app.m_periods)
        for (int i = 0; i < app.m_periods->m_periods.GetSize(); ++i)
            if (const CQuorPeriod* p = app.m_periods->m_periods[i])
                names.push_back(p->name.str());
    if (names.empty())
        names.emplace_back();
    return names;
}

bool ServerInUse(const CQuorModelFile& model)
{
    for (int i = 0; i < model.m_servers.GetSize(); ++i)
        if (model.m_servers[i]->m_nEnabled != 0)
            return true;
    return false;
}

// Content whose service is missing: a model holding it is refused with its
// name rather than written without it, and the service says why it cannot
// serve (simulation servers, blend correlations, the external-model engine).
// Empty when there is none.
CString UnsupportedContent(const CQuorModelFile& model, ISimulationServers& servers, IBlendCorrelations& correlations)
{
    if (servers.IsAvailable() == FALSE)
        for (int i = 0; i < model.m_servers.GetSize(); ++i)
            if (model.m_servers[i]->m_nEnabled != 0)
                return "the simulation-interface server " + model.m_servers[i]->m_strSpreadSheetFile + " is in use; " +
                       servers.UnavailableReason();
    CString dorf;
    if (model.m_settings.m_UseVenkMGOn.GetValue() == 0 && correlations.IsAvailable() == FALSE &&
        FindFileInFolder(model.GetModelDirectory(), "DORFControl.dat", dorf))
        return "the blend-correlation control file " + JoinPath(model.GetModelDirectory(), dorf) + " is present; " +
               correlations.UnavailableReason();
    // Without an engine the blocks stay in the model file as read: their
    // equations cannot be had.
    if (!model.m_externalModelsXml.empty() && !Services::Get().externalModels().HasLiveSimulation())
        return "the model has external-model blocks; " + ExternalModelEngineNotAvailableText();
    return CString();
}

// The DEFAULT row's MIN and MAX of the model's GOBOUNDS table (1e30 when
// empty); FALSE when the model has no such table.
bool ReadGoBoundsTable(CQuorModelFile& model, double& lower, double& upper)
{
    lower = upper = 1e30;
    ReleaseWksFileCache(TRUE);
    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable table("GOBOUNDS", &sources, nullptr);
    if (table.GetReadStatus() != 0 || table.GetColumnCount() == 0)
        return false;
    const int min = table.FindColumn("MIN"), max = table.FindColumn("MAX");
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString key;
        table.GetKeyText(key, r, 0);
        key.TrimRight();
        if (key != "DEFAULT")
            continue;
        if (min >= 0 && !table.IsNull(r, min))
            lower = table.GetDouble(r, min);
        if (max >= 0 && !table.IsNull(r, max))
            upper = table.GetDouble(r, max);
    }
    return true;
}

// The GOBOUNDS tables replace the models' default bounds of global
// optimisation, each replacement with a warning.
void ReadGoBoundsTables(CQuorModelFile& model)
{
    auto apply = [](CQuorModelFile& target, UINT lowerId, UINT upperId, const CString& name)
    {
        const double oldLower = target.m_settings.m_VENK_GO_LowerBound.GetValue();
        const double oldUpper = target.m_settings.m_VENK_GO_UpperBound.GetValue();
        double lower = 0, upper = 0;
        if (!ReadGoBoundsTable(target, lower, upper))
            return;
        auto warn = [&](UINT id, double value)
        {
            char text[400];
            std::snprintf(text, sizeof text, LoadResourceString(id).GetString(), value, name.GetString());
            WriteRunMessage(CString(text), RUNMSG_INFO);
        };
        if (lower != oldLower)
        {
            warn(lowerId, lower);
            target.m_settings.m_VENK_GO_LowerBound.SetValue(lower);
        }
        if (upper != oldUpper)
        {
            warn(upperId, upper);
            target.m_settings.m_VENK_GO_UpperBound.SetValue(upper);
        }
    };
    if (model.IsGlobal())
    {
        CLocalModelLists& locals = GetLocalModelLists();
        for (int i = 0; i < locals.m_localModelFiles.GetSize(); ++i)
            apply(*locals.m_localModelFiles[i], 61967, 61968, locals.m_localModelFiles[i]->m_strModelName);
        apply(model, 61969, 61971, model.m_strModelName);
    }
    else
        apply(model, 61970, 61972, model.m_strModelName);
    ReleaseWksFileCache(TRUE);
}

// The transfers of the global model being generated, for its local models'
// generation (null outside a global generation).
const CTrxList* g_transfers = nullptr;
const CProcessLimits* g_processLimits = nullptr;
const CPlantSpecs* g_plantSpecs = nullptr;

// A file name of the model folder (a rooted name stays as it is).
CString InFolder(const CString& folder, const CString& name)
{
    return !name.IsEmpty() && name.GetAt(0) == '/' ? name : JoinPath(folder, name);
}

void Refuse(const CString& logPath, const CString& reason)
{
    if (std::FILE* log = OpenFileNoFollow(PathToUtf8(logPath).c_str(), true))
    {
        std::fprintf(log, "  ! Error. %s\n", reason.GetString());
        std::fclose(log);
    }
    WriteRunMessage("Nonlinear model generation: " + reason, RUNMSG_ERROR);
}

// The NEXF-to-MPS copy and the global-optimality flag after a generation.
void FinishNexfGeneration(CQUOR32App& app, CQuorModelFile* model, bool nonlinearContent);

// Every local model's NEXF file, then the global one assembled from them.
BOOL GenerateGlobalNexf(CQUOR32App& app, CQuorModelFile* model, const CString& mpsFile, const CString& nexfFile,
                        const CString& suffix, int modelType)
{
    const CString folder = model->GetModelDirectory();
    if (model->m_userEquations.GetSize() > 0)
        WriteRunMessage(LoadResourceString(IDS_GLOBAL_EQUATIONS_UNUSED), RUNMSG_WARNING);
    // The transfers between the plants; a damaged TRANS.DAT gives none.
    CTrxList byReceivingPool, byRowPool;
    CString error;
    if (!GetTransfers(folder, byReceivingPool, byRowPool, error))
        WriteRunMessage("Nonlinear model generation: " + error + "; no transfer is applied", RUNMSG_ERROR);
    CLocalModelLists& locals = GetLocalModelLists(app);
    // The process limits of PROCLIM for the local models' rows.
    CProcessLimits limits;
    {
        CTableCacheAccess reader(model);
        CTableFilTable proclim;
        if (reader.ReadTable("PROCLIM", proclim, FALSE))
            limits = ReadProcessLimits(proclim);
    }
    // The plants' blend specifications of the global BLNSPEC table.
    CPlantSpecs specs;
    {
        CTableCacheAccess reader(model);
        CTableFilTable blnspec;
        if (reader.ReadTable("BLNSPEC", blnspec, FALSE))
            specs = ReadGlobalBlendSpecs(blnspec);
    }
    struct GlobalDataInUse
    {
        GlobalDataInUse(const CTrxList& list, const CProcessLimits& l, const CPlantSpecs& p)
        {
            g_transfers = &list;
            g_processLimits = &l;
            g_plantSpecs = &p;
        }
        ~GlobalDataInUse()
        {
            g_transfers = nullptr;
            g_processLimits = nullptr;
            g_plantSpecs = nullptr;
        }
    } inUse(byReceivingPool, limits, specs);
    const bool aliases = model->m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    std::vector<CString> localPaths;
    CString firstCode;
    bool nonlinearContent = false;
    for (int i = 0; i < locals.m_localModelFiles.GetSize(); ++i)
    {
        CQuorModelFile* local = locals.m_localModelFiles[i];
        CString code = i < locals.m_localModelCodes.GetSize() ? locals.m_localModelCodes[i] : CString();
        if (aliases)
            if (const CString alias = GetTagProcessor(app).LookupAlias(code); !alias.IsEmpty())
                code = alias;
        if (i == 0)
            firstCode = code;
        local->m_nonlinearVars.RemoveAll();
        local->m_nonlinearVars.Periods = static_cast<int>(RunPeriodNames(app, modelType).size());
        const CString localFolder = local->GetModelDirectory();
        const CString mpsPath = InFolder(localFolder, mpsFile);
        CString nexfPath = InFolder(localFolder, nexfFile);
        const CString logPath = nexfPath + "-log" + ".txt";
        nexfPath += suffix;
        const int labels = model->m_nonlinearVars.NonLinearityLabels().GetCount();
        if (!app.GenerateLocalNexf(local, mpsPath, nexfPath, logPath, i, modelType, code))
        {
            ShowWarningFormat2(IDS_NLP_FAILED, nexfPath, mpsPath);
            return FALSE;
        }
        nonlinearContent = nonlinearContent || model->m_nonlinearVars.NonLinearityLabels().GetCount() > labels ||
                           !local->m_nonlinearVars.NonLinearityLabels().IsEmpty();
        localPaths.push_back(nexfPath);
    }
    CTimingTrace timing("Generate global NEXF");
    const CString mpsPath = InFolder(folder, mpsFile);
    const CString nexfPath = InFolder(folder, nexfFile) + suffix;
    CGlobalNexfWriter writer(*model);
    writer.m_periodTexts = RunPeriodNames(app, modelType);
    writer.m_rowPoolTransfers = &byRowPool;
    writer.m_bDiscrete = app.m_bMipModel != 0;
    const char* fast = std::getenv("VENK_FAST_CASE");
    if (!writer.Write(mpsPath, localPaths, byReceivingPool, nexfPath, firstCode,
                      fast != nullptr && std::string(fast) == "0", error))
    {
        WriteRunMessage("Nonlinear model generation: " + error, RUNMSG_ERROR);
        ShowWarningFormat2(IDS_NLP_FAILED, nexfPath, mpsPath);
        return FALSE;
    }
    app.m_strNexfPath = nexfPath;
    FinishNexfGeneration(app, model, nonlinearContent);
    return TRUE;
}

void FinishNexfGeneration(CQUOR32App& app, CQuorModelFile* model, bool nonlinearContent)
{
    const CString folder = model->GetModelDirectory();
    if (model->m_settings.m_VENK_NexfToMpsOn.GetValue() != 0)
    {
        CTimingTrace converting("Converting Nexf to Mps file");
        SetStatusBarTextFromResource(IDS_CONVERTING_NEXF);
        CMpsFile matrix;
        CString error;
        if (ReadNexfFile(app.m_strNexfPath, matrix, CString(), error))
            WriteNexfAsMps(JoinPath(folder, "NexfToMps.mps"), matrix, error);
    }
    // Pooling alone can be proved globally optimal; user equations, curves
    // and other nonlinear content cannot (the run then uses a multistart).
    model->m_bCanProveGlobalOptimality = TRUE;
    if (model->m_settings.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
        model->m_settings.m_VENK_MS_On.GetValue() == 0 && nonlinearContent)
        model->m_bCanProveGlobalOptimality = FALSE;
}

} // namespace

BOOL CQUOR32App::GenerateNexfModel(CQuorModelFile* model, const CString& mpsFile, const CString& nexfFile,
                                   const CString& suffix)
{
    if (model == nullptr)
        return FALSE;
    // The profile log, kept only when asked for.
    CProfileLog profile;
    const char* wanted = std::getenv("QUOR_PROFILE");
    const CString profilePath = JoinPath(model->GetModelDirectory(), "QuorProfile.log");
    RemovePath(profilePath); // the log of an earlier generation goes in any case
    if (wanted != nullptr && std::string(wanted) == "GENERATE_NEXF")
    {
        profile.Open(PathFromUtf8(PathToUtf8(profilePath)), 99); // the log opens a file-system path
    }
    CTimingTrace timing("Generate NEXF");
    if (model->m_settings.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() != 0)
        ReadGoBoundsTables(*model);
    m_bReportSolutionFile = true;
    model->m_nonlinearVars.RemoveAll();
    const CString folder = model->GetModelDirectory();
    const int modelType = model->m_settings.m_ModelType.GetValue();
    model->m_nonlinearVars.Periods = static_cast<int>(RunPeriodNames(*this, modelType).size());
    if (model->IsGlobal())
        return GenerateGlobalNexf(*this, model, mpsFile, nexfFile, suffix, modelType);
    // The matrix path as asked for: its name tells the LP solution file; the
    // file itself is found ignoring case when it is read.
    const CString mpsPath = InFolder(folder, mpsFile);
    CString nexfPath = InFolder(folder, nexfFile);
    const CString logPath = nexfPath + "-log" + ".txt";
    nexfPath += suffix;
    if (!GenerateLocalNexf(model, mpsPath, nexfPath, logPath, 0, modelType, CString()))
    {
        ShowWarningFormat2(IDS_NLP_FAILED, nexfPath, mpsPath);
        return FALSE;
    }
    m_strNexfPath = nexfPath;
    FinishNexfGeneration(*this, model, model->m_nonlinearVars.NonLinearityLabels().IsEmpty() == FALSE);
    return TRUE;
}

BOOL CQUOR32App::GenerateLocalNexf(CQuorModelFile* model, const CString& mpsPath, const CString& nexfPath,
                                   const CString& logPath, int modelIndex, int modelType, const CString& localModel)
{
    CTimingTrace timing("Generate Local NEXF");
    const char* fast = std::getenv("VENK_FAST_CASE");
    const bool fastCase = fast != nullptr && std::string(fast) == "0";
    CNLPFile file;
    CNLPExport converter(model);
    // Inside a global model only the first local model takes the engine's equations.
    IExternalModels& engine = Services::Get().externalModels();
    converter.m_pExternalModels = engine.HasInstance() ? &engine : nullptr;
    converter.m_bExternalModels =
        converter.m_pExternalModels != nullptr && (modelIndex == 0 || model->m_bOwnsExternalModelEngine);
    converter.m_strMpsFile = mpsPath;
    converter.m_strNexfFile = nexfPath;
    converter.m_strLogFile = logPath;
    converter.m_strLocalModel = localModel;
    const CModelSettingValues& settings = model->m_settings;
    converter.m_dVtw = settings.m_VTW.GetValue();
    converter.m_volumeBasis = settings.m_VOLBASIS.GetValue() != 0;
    converter.m_bAutoVolumeWeight = settings.m_AutoVolumeWeightOn.GetValue() != 0;
    converter.m_nModelType = modelType;
    converter.m_bInitialize = !(m_nStartSolutionCase != 0 || CanUsePreviousVenkSolution(*model));
    converter.m_bDiscrete = m_bMipModel != 0;
    converter.m_periodNames = RunPeriodNames(*this, modelType);
    converter.m_periodCount = static_cast<int>(converter.m_periodNames.size());
    converter.m_bFastCase = fastCase;
    converter.m_pTransfers = g_transfers;
    converter.m_pProcessLimits = g_processLimits;
    converter.m_pPlantSpecs = g_plantSpecs;
    return converter.Generate(file, [] { return PumpMessages() != FALSE; });
}

BOOL CNLPExport::Generate(CNLPFile& file, const std::function<bool()>& stop)
{
    const CModelSettingValues& settings = Settings();
    RemoveDeferredItems(nullptr);
    m_bModifyRead = false;
    m_bHasXbounds = ReadXBounds();
    if (m_bAutoVolumeWeight)
    {
        m_bHasBlnxxx = ReadBlnXxxTables();
        m_bHasCrdDistl = ReadCrdDistlTables();
    }
    m_bHasScale = ReadScaleTables();
    if (!LoadMessageTags(FALSE))
        return FALSE;
    {
        CTimingTrace reading("Read MPS");
        SetStatusBarTextFromResource(IDS_READING_MPS);
        CString error, actual;
        const CString path = ResolvePathNoCase(m_strMpsFile, actual) ? actual : m_strMpsFile;
        if (!ReadMpsFile(path, file, error) || file.m_Rows.GetSize() == 0 || file.m_Cols.GetSize() == 0)
        {
            WriteRunMessage(error.IsEmpty() ? m_strMpsFile + ": the matrix has no rows or no columns" : error,
                            RUNMSG_ERROR);
            return FALSE;
        }
        // A plant of a global model leaves its integer columns' bounds to the global file.
        PrepareNexfBounds(file, m_bDiscrete, m_strLocalModel.IsEmpty());
    }
    m_interaction = LoadInteractionPools();
    m_additive = LoadAdditivePools();
    const BOOL additiveRows = AddAdditiveBlendRows(file);
    m_bHasBlends = ReadSpecBlends(file) != FALSE;
    if (std::FILE* log = OpenFileNoFollow(PathToUtf8(m_strLogFile).c_str(), false))
    {
        // The matrix path as the file system names it (a model folder may
        // be written with backslashes, and the program's own join adds one).
        std::fprintf(log, "$ Conversion Log File for MPS File Name:  %s\n",
                     PathFromUtf8(PathToUtf8(m_strMpsFile)).GetString());
        std::fprintf(log, "$   %s\n\n", CProfileLog::FormatNow().GetString());
        if (!additiveRows)
            std::fprintf(log, "$   -> Problem with adding Additive Blends to rows section\n\n");
        std::fclose(log);
    }
    if (m_pCorrelations == nullptr)
        m_pCorrelations = &Services::Get().blendCorrelations();
    if (m_pServers == nullptr)
        m_pServers = &Services::Get().simulationServers();
    if (m_model != nullptr)
        if (const CString reason = UnsupportedContent(*m_model, *m_pServers, *m_pCorrelations); !reason.IsEmpty())
        {
            Refuse(m_strLogFile, reason);
            return FALSE;
        }
    m_bRecursed = ValidatePguess(file, m_strLogFile) != FALSE;
    if (!m_bRecursed)
    {
        Log log(m_strLogFile);
        log("$   -> This local model has no recursed variables\n\n");
    }
    if (stop())
        return FALSE;
    m_nDorf = ReadDorfControl();
    if (m_nDorf == DORFCONTROL_FAILED)
    {
        // Generating without the correlations would give another model.
        Refuse(m_strLogFile, "the blend-correlation control file cannot be read");
        return FALSE;
    }
    if (m_nDorf != 0)
        AddDorfQualityVariables(file);
    if (m_bRecursed && !m_volumeBasis && m_bAutoVolumeWeight)
        AddSpvQualities();
    m_bHasMicrocut = BuildShortcutDistillation(file);
    BuildLinearRowsAndColumns(file);
    if (stop())
        return FALSE;
    SetStatusBarTextFromResource(IDS_GETTING_PCALC);
    m_bHasPcalc = m_bRecursed && ReadPcalcTables();
    if (stop())
        return FALSE;
    {
        CTimingTrace building("Build Columns");
        SetStatusBarTextFromResource(IDS_BUILDING_COLUMNS);
        BuildColumns(file);
    }
    if (stop())
        return FALSE;
    if (m_bRecursed)
    {
        BoundRecursedQualities(file);
        AugmentRecursedQualities(file);
    }
    if (stop())
        return FALSE;
    if (!m_strLocalModel.IsEmpty() && m_pTransfers != nullptr)
        AddTransferredPoolQualities(file, *m_pTransfers);
    {
        CTimingTrace building("Build Rows");
        SetStatusBarTextFromResource(IDS_BUILDING_ROWS);
        BuildRows(file);
        BuildBlendRecursion(file);
    }
    if (stop())
        return FALSE;
    {
        CTimingTrace building("Build DORF");
        SetStatusBarTextFromResource(IDS_BUILDING_DORF);
        if (!BuildDorf(file))
            return FALSE;
    }
    if (stop())
        return FALSE;
    if (m_model != nullptr && ServerInUse(*m_model))
    {
        CTimingTrace building("Build SI");
        SetStatusBarTextFromResource(IDS_BUILDING_SI);
        // A table error leaves the blocks unknown: no model without them.
        if (m_pServers->ReadSiServerTables(*m_model) == SISERVER_TABLE_ERROR)
        {
            Refuse(m_strLogFile, "the simulation-interface servers' tables cannot be read");
            return FALSE;
        }
        BuildSiStructures(file);
    }
    if (stop())
        return FALSE;
    {
        CTimingTrace building("Build Nonlinear Eqns");
        SetStatusBarTextFromResource(IDS_BUILDING_EQUATIONS);
        if (!BuildUserEquations(file))
            return FALSE;
    }
    if (stop())
        return FALSE;
    if (m_bExternalModels)
    {
        CTimingTrace building("Build External Models");
        SetStatusBarTextFromResource(IDS_BUILDING_EXTERNAL_MODELS);
        if (!BuildExternalModelEquations(file))
            return FALSE;
        if (stop())
            return FALSE;
    }
    BuildCurveNonlinearities(file);
    if (stop())
        return FALSE;
    // Rows whose quality a fixed range settles leave the model.
    if (m_SiRows.GetSize() > 0)
    {
        std::unordered_set<const CNLPRow*> removed;
        std::unordered_set<std::string> removedNames;
        for (int i = 0; i < m_SiRows.GetSize(); ++i)
        {
            removed.insert(m_SiRows[i]);
            removedNames.insert((m_SiRows[i]->m_strName + m_strLocalModel).str());
        }
        // Their row scales go with them.
        CQlavOwningArray<CSiInputValue>& scales = LocalLists().RowScaleValues();
        for (int k = scales.GetSize() - 1; k >= 0; --k)
            if (removedNames.count(scales[k]->m_strName.str()) != 0)
                scales.DeleteAt(k);
        for (int k = file.m_NlpRows.GetSize() - 1; k >= 0; --k)
            if (removed.count(file.m_NlpRows[k]) != 0)
                file.m_NlpRows.DeleteAt(k);
        m_SiRows.RemoveAll();
    }
    if (m_bInitialize)
    {
        if (settings.m_VENK_UseLinearInitialization.GetValue() != 0)
        {
            CTimingTrace initializing("Initialize Linear Variables");
            SetStatusBarTextFromResource(IDS_INITIAL_LINEAR);
            InitializeLinearVariables(file);
        }
        InitializeBlendRecursion(file);
    }
    else
    {
        CTimingTrace initializing("Initialize NEXF");
        SetStatusBarTextFromResource(IDS_INITIALIZING_NEXF);
        InitializeNexf(file);
    }
    if (stop())
        return FALSE;
    ReadSosSets(file);
    if (m_bRecursed)
        FinishPoolColumns(file);
    if (m_bFastCase)
        ApplyModifyFile(file);
    RemoveDeferredItems(&file);
    {
        CTimingTrace writing("Write NEXF");
        SetStatusBarTextFromResource(IDS_WRITING_NEXF);
        if (!WriteNexf(file))
            return FALSE;
    }
    SetStatusBarTextFromResource(IDS_NLP_DONE);
    return TRUE;
}

BOOL CanUsePreviousVenkSolution(const CQuorModelFile& model)
{
    CString path;
    return NonlinearApp().UsePreviousSolution() && model.m_settings.m_UseVenkMGOn.GetValue() == 0 &&
           FindFileInFolder(model.GetModelDirectory(), "VENK_Solution.dat", path);
}

BOOL ExportNlpModel(CQuorModelFile& model, const CString& matrixFile, CString& nexfPath)
{
    CString report = model.m_settings.m_RecursionValidationReport.GetValue();
    if (report.IsEmpty())
        report = "RecursionValidation";
    AppSession().SetIdle(false); // busy while the export runs, as the tree's command makes it
    // The NEXF generation is the application object's own member (defined above).
    const BOOL ok = theApp.GenerateNexfModel(&model, matrixFile, report, ".txt");
    AppSession().SetIdle(true);
    if (!ok)
        return FALSE;
    nexfPath = NonlinearApp().NexfPath();
    return TRUE;
}

BOOL GenerateCaseNexf(CQuorModelFile& model)
{
    // The NEXF generation is the application object's own member (defined above).
    // layout-allow: run-file the lower-case name gives the LP solution file of the generation its name
    return theApp.GenerateNexfModel(&model, "mpsprob.mps", "nexf", ".mps");
}
