// The collection sequence: makes the node, model, units of measure, streams,
// utilities and process units of one model, then runs the builders in their
// fixed order, each announced by its line in the export's run log.
#include "results/collector/SolutionCollector.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "platform/afx/Exception.h"
#include "results/ResultsContext.h"
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/manager/DbManager.h"

#include <algorithm>
#include <exception>

namespace collector
{

namespace
{

ReportWriterObjectsBuilder& RwBuilder()
{
    static ReportWriterObjectsBuilder builder;
    return builder;
}

// Progress texts of the collection.
CString CollectingModelText(const CString& strModelName)
{
    return "Collecting the results of " + strModelName;
}
const char* const kCapacitiesCollectedText = "Collecting the results: capacities done";
const char* const kModelCollectedText = "Collecting the results: model done";

void MakeNodeAndModel(CCollectorContext& c)
{
    CDbCase& dbCase = c.Case();
    const long id = static_cast<long>(dbCase.m_nodes.size());
    const CModelSettingValues& s = c.Settings();

    c.Step("create node object");
    auto node = std::make_unique<CDbNode>(&c.m_export);
    node->m_nId = id;
    node->m_strName = c.m_strName;
    node->m_strTag = c.m_strName.IsEmpty() ? CString(".") : c.m_strName;
    node->m_bDummy = 0;
    c.m_pNode = node.get();
    dbCase.m_nodes.push_back(std::move(node));
    std::stable_sort(dbCase.m_nodes.begin(), dbCase.m_nodes.end(),
                     [](const std::unique_ptr<CDbNode>& a, const std::unique_ptr<CDbNode>& b)
                     { return a->m_strName < b->m_strName; });

    c.Step("create model object");
    auto& core = c.m_results.m_coreModels[id];
    core = std::make_unique<::CDbModel>(id, &c.m_export);
    auto model = std::make_unique<CCollectedModel>(*core);
    model->m_nId = id;
    model->m_strName = c.m_strName;
    const long type = s.m_ModelType.GetValue();
    model->m_nModelType = IsKnownModelType(type) ? static_cast<int>(type) : MODELTYPE_STANDARD;
    // The core model's tag and type name it in the balances' messages.
    core->m_strTag = c.m_strName;
    core->m_nModelTypeID = model->m_nModelType;
    c.m_pModel = model.get();
    c.m_results.m_models.push_back(std::move(model));
    // The run's own model (not a local model) is the one PrSolution names:
    // its ModelID is the one of its PrModel row.
    if (c.m_strName.IsEmpty())
        c.m_solution.m_nModelId = id;

    // The real periods' link ends start empty for every model; their
    // collected periods are made here, in period order (the order they write in).
    for (CDbPeriod* period : c.RealPeriods())
    {
        c.Results(*period);
        for (CDbArray<::CDbLink>* ends :
             {&period->m_inflows, &period->m_outflows, &period->m_utilityInflows, &period->m_utilityOutflows})
            ends->Clear();
    }

    CCollectedModel& m = *c.m_pModel;
    m.m_strTag = !c.m_strName.IsEmpty() && c.ExtendedTags() ? c.m_strShortName : c.m_strName;
    m.m_strModelName = c.m_modelFile.m_strModelName.Left(254);
    m.m_strHomeDirectory = c.m_export.m_strBaseDirectory.Left(254);
    m.m_strTitles[0] = s.m_TITLE1.GetValue();
    m.m_strTitles[1] = s.m_TITLE2.GetValue();
    m.m_strTitles[2] = s.m_TITLE3.GetValue();
    m.m_nRecInvSp = static_cast<int>(s.m_RECINVSP.GetValue());

    c.Step("create uom objects");
    const CString names[3] = {s.m_WGT.GetValue(), s.m_VOL.GetValue(), s.m_GVOL.GetValue()};
    m.m_strGasUnit = names[2];
    for (int i = 0; i < 3; ++i)
    {
        m.m_uoms.Add(std::make_unique<::CDbUOM>(names[i], &c.m_export))->m_nId = i;
    }
}

void MakeStreams(CCollectorContext& c)
{
    c.Step("create stream objects");
    CCollectedModel& m = *c.m_pModel;
    const CModelSettingValues& s = c.Settings();
    const bool universal = c.MainSettings().m_UniversalIdsOn.GetValue() != 0;

    auto dummy = c.NewStream(0, "...");
    dummy->m_strReportTag = "...";
    dummy->m_strDescription = "Dummy Stream";
    dummy->m_bDummy = 1;
    dummy->m_nReportOrder = 0;
    m.m_streams.Add(std::move(dummy));

    CCollectedPeriod* first = nullptr;
    const std::vector<CDbPeriod*> periods = c.RealPeriods();
    if (!c.IsPeriodic() && !periods.empty())
        first = &c.Results(*periods.front());

    const auto& streams = c.m_header.streams;
    for (size_t k = 1; k <= streams.size(); ++k)
    {
        const TableCacheStream& h = streams[k - 1];
        CString tag = h.tag;
        tag.TrimRight();
        auto st = c.NewStream(universal ? PackTagCode(tag) : static_cast<long>(k), tag);
        st->m_nReportOrder = static_cast<int>(k);
        st->m_nVolumeFlag = h.volumeFlag;
        st->m_nGroupFlags = h.groupFlags;
        st->m_strReportTag = c.StreamAlias(tag);
        if (c.m_bGlobal)
            st->m_nGlobalReportOrder = static_cast<int>(k);

        double vtw = static_cast<float>(h.vtw) == CTableFilTable::kMissing ? s.m_VTW.GetValue() : h.vtw;
        if (vtw == 0.0)
            vtw = 1.0;
        if (c.IsPeriodic())
        {
            auto v = std::make_unique<::CDbVTW>(st->m_nId, m.m_nId, &c.m_export);
            v->m_dValue = vtw;
            m.m_modelVtw.push_back(std::move(v));
        }
        else if (first)
            first->SetVtw(st->m_nId, m.m_nId, vtw);
        m.m_streams.Add(std::move(st));
    }
}

// The dummy streams of the recursed pools (RBAL, RVBL rows of the first
// period) and of the PCALC pools (pool first in a row name) that the header
// does not name.
void AddRecursedPoolStreams(CCollectorContext& c)
{
    if (c.m_pPrimal)
        c.m_pModel->m_core.AddRecursedPoolStreams(*c.m_pPrimal, c.Case());
}

void ReadPcalcPools(CCollectorContext& c)
{
    ::CDbModel& core = c.m_pModel->m_core;
    core.m_bPcalc = core.ReadPooledPropertyCalculations(&c.m_modelFile, true) ? 1 : 0;
    if (!core.m_bPcalc)
        return;
    core.AddPcalcPoolStreams();
    core.m_streams.Sort();
}

void MakeUtilities(CCollectorContext& c)
{
    c.Step("create utility objects for nonglobal models");
    CCollectedModel& m = *c.m_pModel;
    int j = 0;
    for (const CString& slot : c.m_header.utilities)
    {
        CString name = slot;
        name.TrimRight();
        auto u = std::make_unique<CDbDefinition>(static_cast<long>(++j), &c.m_export);
        u->m_strTag = name;
        u->m_nReportOrder = j;
        u->m_strReportTag = c.StreamAlias(name);
        m.m_utilities.Add(std::move(u));
    }
    m.m_utilities.Sort();
    BuildAlternateStreams(c);
    BuildBalances(c);
    c.Log("...done creating utility objects for nonglobal models\n");
}

void MakeUnits(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    int j = 0;
    for (const TableCacheProcessUnit& pu : c.m_header.processUnits)
    {
        CString name = pu.name;
        name.TrimRight();
        auto u = std::make_unique<CDbDefinition>(static_cast<long>(++j), &c.m_export);
        u->m_strTag = name;
        u->m_strReportTag = name;
        if (c.ExtendedTags())
        {
            // The alias of the unit code (its last three characters), also
            // tried in upper case; the code itself when neither is known.
            const CString code = name.Right(3);
            BOOL found = FALSE;
            CString alias = Services::Get().tags().FindExtendedTag(TagKind::Unit, code, found);
            if (!found || alias == code)
            {
                CString upper = code;
                upper.MakeUpper();
                BOOL foundUpper = FALSE;
                const CString aliasUpper = Services::Get().tags().FindExtendedTag(TagKind::Unit, upper, foundUpper);
                alias = foundUpper && aliasUpper != upper ? aliasUpper : code;
            }
            u->m_strReportTag = alias;
        }
        m.m_units.Add(std::move(u));
    }
    m.m_units.Sort();
}

void BuildRwObjects(CCollectorContext& c)
{
    c.Step("BuildRwObjects");
    if (RwBuilder())
        RwBuilder()(c);
    else
        c.Log("...report-writer objects are not made: no builder is installed\n");
}

// The sequence proper; exceptions go to the caller.
BOOL RunSequence(CCollectorContext& c)
{
    const CModelSettingValues& s = c.Settings();
    const CModelSettingValues& ms = c.MainSettings();
    c.Log("...CDbSolution::FillSolution start\n");
    c.PostStatusText(c.m_strName.IsEmpty() ? CString(" ") : CollectingModelText(c.m_modelFile.m_strModelName));

    MakeNodeAndModel(c);

    c.Step("read tables.map and fil");
    if (ms.m_UseVenkMGOn.GetValue() == 0 && !c.m_export.RunFolder().ReadTableMap(&c.m_modelFile, TRUE, TRUE))
    {
        c.m_export.SetLastError("The table map of the model " + c.m_modelFile.m_strModelName +
                                " could not be read: " + c.m_export.GetLastError());
        return FALSE;
    }
    ReadTableCacheFacts(c.m_export.RunFolder().GetTableMapCache(&c.m_modelFile).m_TableMapSummary, c.m_header);

    c.Step("get misc data");
    c.m_pNode->m_nVWBasis = static_cast<short>(c.m_header.volumeWeightBasis);
    if (!c.m_results.m_bParametricOverrides && ms.m_UseQlavOn.GetValue() != 0 && ms.m_WriteDatabase.GetValue() != 0)
        ReadParametricOverrides(c);

    MakeStreams(c);

    c.m_pPrimal = c.FindPrimalNode(c.m_strName);
    if (!c.m_pPrimal)
    {
        c.m_export.SetLastError("The solution holds no results of the model " +
                                (c.m_strName.IsEmpty() ? c.m_modelFile.m_strModelName : c.m_strName) + ".");
        return FALSE;
    }
    BuildReportRows(c);
    AddRecursedPoolStreams(c);

    c.Step("create vtw objects");
    BuildVTW(c);
    ConvertWeightBalanceMarginals(c);

    if (!c.m_bGlobal)
        MakeUtilities(c);
    ReadPcalcPools(c);

    c.Step("create group objects");
    BuildGroups(c);
    if (c.m_bGlobal)
    {
        if (!BuildModesMarketsAndDepots(c))
        {
            if (c.m_export.GetLastError().IsEmpty())
                c.m_export.SetLastError("The modes, markets and depots of the global model could not be made.");
            return FALSE;
        }
    }
    else
        MakeUnits(c);

    ReadWeightBasisQualities(c);
    CreateEcoSums(c);

    if (c.m_bGlobal)
    {
        c.Step("create global objects");
        CreateGlobalObjects(c);
        c.Step("BuildGlobalPurchase");
        BuildGlobalPurchase(c);
        c.Step("BuildGlobalSale");
        BuildGlobalSale(c);
        c.Step("BuildTransfer");
        BuildTransfer(c);
        c.Step("SetStreamQualityValuesForTransfers");
        SetStreamQualityValuesForTransfers(c);
        c.Step("ReProcessPRowsForTransfers");
        ReProcessPRowsForTransfers(c);
        c.Step("SetStreamDescriptionsForDepots");
        SetStreamDescriptionsForDepots(c);
        c.Step("AddReportGroupsLocalCosts");
        AddReportGroupsLocalCosts(c);
        if (s.m_ZeroPSSectionOn.GetValue() != 0)
            for (const auto& local : c.m_results.m_models)
                if (local.get() != c.m_pModel && !local->m_strName.IsEmpty())
                    BuildAltCrudeTransactions(c, *local);
        c.Step("BuildGlobalGroupQualities");
        BuildGlobalGroupQualities(c);
        c.Step("BuildBlendQualities");
        if (ms.m_UseQlavOn.GetValue() != 0)
            BuildBlendQualities(c);
        c.Log("...done creating global objects\n");
    }
    else
    {
        c.Step("create local objects");
        BuildLocalDefinitions(c);
        BuildBlendDefinitions(c);
        if (ms.m_UseQlavOn.GetValue() != 0)
        {
            const long mainType = ms.m_ModelType.GetValue();
            if (!((mainType == 1 || mainType == 3) && c.m_pModel->m_nRecInvSp >= 2))
                BuildQualityBalanceVTW(c);
            CopyAlternateStreamVTW(c);
        }
        c.Step("BuildLocalPurchase");
        BuildLocalPurchase(c);
        c.Step("BuildLocalSale");
        BuildLocalSale(c);
        if (c.m_results.m_bLocalResults && s.m_ZeroPSSectionOn.GetValue() != 0)
            BuildAltCrudeTransactions(c, *c.m_pModel);
        c.Step("BuildUtilities");
        BuildUtilities(c);
        c.Step("BuildRecipes");
        BuildRecipes(c);
        c.Step("BuildBlendTargets");
        BuildBlendTargets(c);
        c.Step("Build qualities");
        ReadRecursionFile(c);
        c.Step("BuildStreamQualities");
        BuildStreamQualities(c);
        c.Step("BuildBlendQualities");
        BuildBlendQualities(c);
        c.Step("BuildGroupQualities");
        BuildGroupQualities(c);
        c.Step("Build special submodels");
        BuildCrudeUnits(c);
        c.Step("BuildUnitOps");
        BuildUnitOps(c);
        c.Step("BuildGroupUnitOps");
        BuildGroupUnitOps(c);
        BuildOutOfTolerance(c);
        if (!c.IsPeriodic())
            BuildLinks(c);
        c.Step("BuildCrdBlends");
        BuildCrdBlends(c);
        c.Log("...done creating local objects\n");
    }

    if (c.IsPeriodic())
    {
        c.Step("create periodic objects");
        if (c.m_bGlobal)
            BuildNodeInventories(c);
        else
            BuildInventories(c);
        SortPeriodInventories(c);
        BuildGroupInventoryQuantities(c);
        if (!c.m_bGlobal)
            BuildLinks(c);
        c.Log("...done creating periodic objects\n");
    }

    c.Step("ProcessGlobalPROCLIM");
    if (c.m_bGlobal && s.m_UseVenkMGOn.GetValue() == 0)
        ProcessGlobalPROCLIM(c);
    c.Step("SetProcLimMinMax");
    SetProcLimMinMax(c);
    c.Step("BuildCapacityLimits");
    BuildCapacityLimits(c);
    c.PostStatusText(kCapacitiesCollectedText);
    c.Step("BuildFixedCosts");
    BuildFixedCosts(c);
    c.Step("BuildBound");
    BuildBound(c);
    c.Step("BuildPenalty");
    BuildPenalty(c);
    if (c.m_bGlobal)
        TotalDepotPenalties(c);
    c.Step("BuildEcoSum");
    BuildEcoSum(c);
    if (BuildKpis(c))
        BuildKpiValues(c);

    ReadUnitsTable(c);
    ReadHydrogenBalance(c);
    BuildGasStreams(c);
    ReadReceiptsAndShipments(c);

    BuildRwObjects(c);
    c.Step("reset report order for streams, blends, etc");
    if (ms.m_SortStreamsAlphabeticallyOn.GetValue() != 0)
        c.m_pModel->m_core.NumberStreamsInOrder();
    ResetBlendReportOrder(c);
    SetUserDefinedReportOrder(c);
    CopyAlternateStreamVTW(c);
    c.PostStatusText(kModelCollectedText);
    c.Log("...CDbSolution::FillSolution end\n");
    return TRUE;
}

CString ExceptionText(CException* e)
{
    CString text = e->GetErrorText();
    e->Delete();
    return text;
}

} // namespace

BOOL FillSolution(CDbSolution& solution, CCollectedSolution& results, CQuorModelFile& model, bool bGlobal, bool bLocal,
                  const CString& strShortName, const CString& strName)
{
    CResultsContext& e = *solution.m_pExport;
    CCollectorContext c(solution, e, results, model, bGlobal, bLocal, strShortName, strName);
    // A failure inside a step (a position outside a list, for one) ends the
    // collection of the case and is reported with the step it happened in.
    CString why;
    try
    {
        return RunSequence(c);
    }
    catch (CException* ex)
    {
        why = ExceptionText(ex);
    }
    catch (const std::exception& ex)
    {
        why = ex.what();
    }
    const CString step = c.CurrentStep().IsEmpty() ? CString("FillSolution") : c.CurrentStep();
    e.SetLastError("The results of the model could not be collected in the step " + step + ": " + why);
    e.LogExport("..." + e.GetLastError() + "\n");
    return FALSE;
}

BOOL CollectSolution(CDbSolution& solution, CQuorModelFile& model)
{
    if (!solution.m_pExport)
        return FALSE;
    auto owned = std::make_unique<CCollectedSolution>();
    CCollectedSolution& results = *owned;
    solution.m_pCollected = std::move(owned);
    CResultsContext& e = *solution.m_pExport;

    // The submodel calculator's export reads no receipts or shipments.
    results.m_bReceiptsSkip = e.m_nExportKind == CResultsContext::EXPORT_SMC ? 1 : 0;

    const long type = model.m_settings.m_ModelType.GetValue();
    if (!IsGlobalModelType(type))
        return FillSolution(solution, results, model, false, false, CString(), CString());

    results.m_bLocalResults = 0;
    if (e.m_pLocalModels)
        for (int i = 0; i < e.m_pLocalModels->GetSize(); ++i)
        {
            CQuorModelFile* local = e.m_pLocalModels->GetAt(i);
            if (!local)
                continue;
            // A local model's results are those of its plant code (the
            // MODELS row), which ends the names of its rows and columns.
            const CString shortName = e.m_pLocalModelNames && i < e.m_pLocalModelNames->GetSize()
                                          ? e.m_pLocalModelNames->GetAt(i)
                                          : local->m_strModelName;
            CString name = shortName;
            if (model.m_settings.m_UseExtendedTagsOn.GetValue() != 0)
            {
                BOOL found = FALSE;
                name = Services::Get().tags().FindExtendedTag(TagKind::Plant, shortName, found);
            }
            if (!FillSolution(solution, results, *local, false, true, shortName, name))
                return FALSE;
        }
    if (!FillSolution(solution, results, model, true, false, CString(), CString()))
        return FALSE;
    const CModelSettingValues& s = model.m_settings;
    if (s.m_UseQlavOn.GetValue() != 0 && s.m_UseVenkMGOn.GetValue() == 0)
        FillTransferredQualities(solution, results);
    return TRUE;
}

void InstallSolutionCollector()
{
    CDbManager::SetSolutionCollector(&CollectSolution);
}

void SetReportWriterObjectsBuilder(ReportWriterObjectsBuilder builder)
{
    RwBuilder() = std::move(builder);
}

} // namespace collector
