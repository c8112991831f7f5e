/*
 * Supplies the quality steps with lookups and small calculations for one model. The constructor
 * ties the collector to the model's primal node, table header facts and node-to-model lookup; the
 * free functions then take the collector or a period and search its lists, read the recursion
 * image, build row names and work out limit activities. Period handling rests on MultiPeriodFlag,
 * as RealPeriods and Divisor both follow it. Several finders rely on their lists being kept
 * sorted, so additions must keep that order.
 */
#include "results/collector/QualityCollector.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

CQualityCollector::CQualityCollector(CDbSolution& solution, CDbModel& model, CQuorModelFile& modelFile,
                                     CResultsContext& exp, bool bGlobal, bool bLocal)
    : m_solution(solution), m_pModel(&model), m_modelFile(modelFile), m_export(exp), m_bGlobal(bGlobal),
      m_bLocal(bLocal)
{
    m_pPrimal = solution.FindPrimalNode(model.m_strTag);
    ReadTableCacheFacts(exp.RunFolder().GetTableMapCache(&modelFile).m_TableMapSummary, m_header);
    // The lambda captures this, so a copy of the function must not be called after the collector
    // is gone. FindPlantModel goes through this member, so replacing it changes where plant models
    // come from.
    m_findNodeModel = [this](long nodeId) { return Case().FindNodeModel(nodeId); };
}

const CModelSettingValues& CQualityCollector::Settings() const
{
    return m_modelFile.m_settings;
}

const CModelSettingValues& CQualityCollector::MainSettings() const
{
    return m_export.m_pMainModel ? m_export.m_pMainModel->m_settings : m_modelFile.m_settings;
}

bool CQualityCollector::IsPeriodic() const
{
    return IsPeriodicModelType(Settings().m_ModelType.GetValue());
}

bool CQualityCollector::MainIsPeriodic() const
{
    return IsPeriodicModelType(MainSettings().m_ModelType.GetValue());
}

bool CQualityCollector::ExtendedTags() const
{
    return MainSettings().m_UseExtendedTagsOn.GetValue() != 0;
}

bool CQualityCollector::ReadTable(const CString& strTable, CTableFilTable& table, bool bReport) const
{
    // Reporting is left to the reader, which gets bReport as its last argument.
    return m_export.RunFolder().ReadFilTable(strTable, &m_modelFile, table, bReport ? TRUE : FALSE) != FALSE;
}

CString CQualityCollector::StreamAlias(const CString& strName) const
{
    if (!ExtendedTags())
        return strName;
    BOOL found = FALSE;
    return Services::Get().tags().FindExtendedTag(TagKind::Stream, strName, found);
}

void CQualityCollector::PostStatusText(const CString& strText) const
{
    m_export.ReportProgress(strText);
}

void CQualityCollector::Log(const CString& strLine) const
{
    m_export.LogExport(strLine);
}

void CQualityCollector::HostMessage(const CString& strText, int nSeverity) const
{
    WriteRunMessage(strText, nSeverity);
}

CDbCase& CQualityCollector::Case() const
{
    return m_solution.FirstCase();
}

int CQualityCollector::MultiPeriodFlag() const
{
    const CDbCase& dbCase = Case();
    // The id alone decides here; the period's name is not looked at.
    return !dbCase.m_periods.empty() && dbCase.m_periods.front()->m_nId == -999 ? 1 : 0;
}

double CQualityCollector::Divisor(const CDbPeriod& period) const
{
    // Days count in a multi-period case only, and zero days give 1 so that the divisor is not
    // zero.
    return MultiPeriodFlag() != 0 && period.m_dDays != 0 ? period.m_dDays : 1.0;
}

std::vector<CDbPeriod*> CQualityCollector::RealPeriods() const
{
    std::vector<CDbPeriod*> periods;
    const CDbCase& dbCase = Case();
    for (size_t i = static_cast<size_t>(MultiPeriodFlag()); i < dbCase.m_periods.size(); ++i)
        periods.push_back(dbCase.m_periods[i].get());
    return periods;
}

CDbPrimal* CQualityCollector::FindColumn(const CDbPrimalPeriod& period, const CString& strName)
{
    // The period's hashed index finds what a search of its sorted list finds.
    return period.FindColumn(strName);
}

CDbPrimal* CQualityCollector::FindRow(const CDbPrimalPeriod& period, const CString& strName)
{
    return period.FindRow(strName);
}

// ---------------------------------------------------------------------------
// Helpers

CString Mid(const CString& s, int a, int b)
{
    // A start outside the text or a length below 1 gives empty text: for "ABC" a start of 3 is
    // already outside.
    if (a < 0 || a >= s.GetLength() || b <= 0)
        return CString();
    return s.Mid(a, b);
}

bool StartsWith(const CString& s, const char* prefix)
{
    const int n = static_cast<int>(std::char_traits<char>::length(prefix));
    // An empty prefix matches any text; a null prefix is not allowed, as its length is measured
    // first.
    return s.GetLength() >= n && s.Left(n) == prefix;
}

CDbStreamQuality* FindStreamQuality(CDbPeriod& r, long stream, long node, long quality)
{
    return r.m_streamQualities.FindLinear(CDbStreamQuality(stream, node, quality));
}

CDbBlendQuality* FindBlendQuality(CDbPeriod& r, long blend, long node, long quality)
{
    return r.m_blendQualities.FindLinear(CDbBlendQuality(blend, node, quality));
}

CDbBlendQuality* InsertBlendQuality(CDbPeriod& r, std::unique_ptr<CDbBlendQuality> quality)
{
    CDbBlendQuality* p = r.m_blendQualities.InsertSorted(std::move(quality));
    // The order number is the list's size after the insertion, so it follows arrival and not sort
    // position: the third quality added gets 3 even if it sorts first. The list owns the object;
    // the returned pointer is for further filling.
    p->m_nReportOrder = r.m_blendQualities.GetSize();
    return p;
}

CDbBlendQuantity* FindBlendQuantity(CDbPeriod& r, long blend, long node)
{
    // Kept sorted by (NodeID, BlendID) as the recipes are made.
    return r.m_blendQuantities.Find(CDbBlendQuantity(blend, node));
}

CDbVTW* FindVtw(CDbPeriod& r, long stream, long node)
{
    // Kept sorted by (NodeID, StreamID).
    return r.m_vtws.Find(CDbVTW(stream, node));
}

CDbArray<CDbUnitOp>& OperationList(CDbPeriod& r, int kind)
{
    // A kind that is neither capacity nor utility lands in the material list, so a new kind needs
    // its own branch here.
    return kind == CDbUnitOp::KIND_CAPACITY  ? r.m_unitOpsCapacity
           : kind == CDbUnitOp::KIND_UTILITY ? r.m_unitOpsUtility
                                             : r.m_unitOpsMaterial;
}

CDbUnitOp* FindOperation(const CDbArray<CDbUnitOp>& list, long unit, long model, long item, int kind)
{
    // The kind is part of the search key, so the list should be the one OperationList gives for
    // the same kind.
    return list.Find(CDbUnitOp(unit, model, item, kind));
}

double RecursionValue(const CQualityCollector& c, int period, int item)
{
    const CRecursionFile& image = c.m_state.m_recursion;
    const std::size_t n = image.ItemCount();
    // Values lie period after period: with 5 items, period 2 and item 3 give index 13. A negative
    // period reads the first block, so item 3 gives index 3.
    const std::size_t index = period < 0 ? static_cast<std::size_t>(item)
                                         : static_cast<std::size_t>(period) * n + static_cast<std::size_t>(item);
    // The sign test is needed because a negative item wraps when made unsigned: item -1 in period
    // 1 of 5 items would land on index 4. The other test covers the combined index, so callers
    // keep item below the item count to stay in their period.
    if (item < 0 || index >= image.values.size())
        return kDbUnset;
    const double v = image.values[index];
    const bool wide = c.MainSettings().m_UseVenkMGOn.GetValue() != 0 || c.MainSettings().m_UseQlavOn.GetValue() != 0;
    // Unless one of the two settings is on, the value is cut to single precision, so 0.1 comes
    // back as about 0.1000000015. Comparisons with full doubles must allow for that.
    return wide ? v : static_cast<double>(static_cast<float>(v));
}

CDbPeriod* PeriodOfLetter(const CQualityCollector& c, char letter)
{
    // A blank or null letter means the first real period, and the result is null when the case has
    // none.
    if (letter == ' ' || letter == '\0')
    {
        const auto periods = c.RealPeriods();
        return periods.empty() ? nullptr : periods.front();
    }
    return c.Case().FindPeriod(CString(letter));
}

CDbPeriod* PeriodOfItem(const CQualityCollector& c, int column, int item)
{
    const CRecursionFile& image = c.m_state.m_recursion;
    // The column is checked first because RecursionValue would take a negative one as the first
    // block and return a value for it.
    if (column < 0 || static_cast<std::size_t>(column) >= image.columns.size() ||
        !CRecursionFile::HasValue(RecursionValue(c, column, item)))
        return nullptr;
    return PeriodOfLetter(c, image.columns[static_cast<std::size_t>(column)]);
}

void ApplyOverride(const CQualityCollector&, const CString&, const CString&, const CString&, double&, const char*)
{
    // The parametric overrides are looked up by the collection sequence's
    // override step; without it the values stand as the solution gives them.
}

bool IsWeightBasisQuality(const CQualityCollector& c, const CString& tag)
{
    const auto& list = c.m_solution.m_weightBasisQualities;
    // A filled list replaces the two defaults and does not add to them: if it lacks "SUL",
    // sulfur's tag no longer counts as weight basis.
    if (list.empty())
        return tag == "SUL" || tag == "BTU";
    return std::find(list.begin(), list.end(), tag) != list.end();
}

bool BlendsByVolume(const CQualityCollector& c, const CDbQuality& quality)
{
    return !IsWeightBasisQuality(c, quality.m_strTag);
}

CString ExpandRowName(const CQualityCollector& c, const CString& name)
{
    return c.ExtendedTags() ? Services::Get().tags().ExpandRowTag(c.MainSettings().m_ModelType.GetValue(), name) : name;
}

CString ExpandColumnName(const CQualityCollector& c, const CString& name)
{
    return c.ExtendedTags() ? Services::Get().tags().ExpandColumnTag(c.MainSettings().m_ModelType.GetValue(), name)
                            : name;
}

void CasePeriodNames(const CQualityCollector& c, CStringArray& names)
{
    // Cleared first, so a reused array does not keep the names of an earlier call.
    names.RemoveAll();
    for (CDbPeriod* p : c.RealPeriods())
        names.Add(p->m_strName);
}

CString SideFilePath(const CQualityCollector& c, const CString& name)
{
    // The run directory comes first, so a file there wins over one of the same name in the model
    // directory. The path is built from the name the search hands back, and is empty when neither
    // folder has the file.
    for (const CString& folder : {c.m_export.GetRunDirectory(), c.m_modelFile.GetModelDirectory()})
    {
        CString actual;
        if (!folder.IsEmpty() && FindFileInFolder(folder, name, actual))
            return JoinPath(folder, actual);
    }
    return CString();
}

void ForEachPeriod(CQualityCollector& c, CDbPrimalNode& node, bool bSkipDot,
                   const std::function<void(CDbPrimalPeriod&, CDbPeriod&)>& fn)
{
    const bool skip = bSkipDot && c.MainIsPeriodic();
    for (const auto& primal : node.m_periods)
    {
        if (skip && primal->m_strName == ".")
            continue;
        // Primal periods without a case period are passed over silently. The loop walks the node's
        // own list, so fn must not add or remove primal periods.
        if (CDbPeriod* period = c.Case().FindPeriod(primal->m_strName))
            fn(*primal, *period);
    }
}

CDbModel* FindPlantModel(CQualityCollector& c, const CString& node)
{
    const CDbNode* n = c.Case().FindNode(node);
    // Null when the node is unknown or no lookup function is set, so callers must test the result.
    return n && c.m_findNodeModel ? c.m_findNodeModel(n->m_nId) : nullptr;
}

CLimitNames ProcessLimitNames(const CDbDefinition& d)
{
    // The emptiness test also guards GetAt(0) below. Tag "ABC" gives "ZLIMABC" here; an ordinary
    // unit whose first quality is "SUL" gives "ZSULABC", and further qualities play no part.
    if (d.m_bSpecialUnit || d.m_unitQualities.IsEmpty())
        return {"ZLIM" + d.m_strTag, "GLIM" + d.m_strTag, "LLIM" + d.m_strTag, "uLIM" + d.m_strTag,
                "dLIM" + d.m_strTag};
    const CString q = d.m_unitQualities.GetAt(0)->m_strTag;
    return {"Z" + q + d.m_strTag, "G" + q + d.m_strTag, "L" + q + d.m_strTag, "u" + q + d.m_strTag,
            "d" + q + d.m_strTag};
}

bool LimitActivity(const CDbPrimal* G, const CDbPrimal* L, double minValue, double maxValue, double U, double D,
                   double t, double& activity)
{
    // The G row with a maximum goes first, unless the L row has status "UL"; then the minimum is
    // tried, and without one the result is false. The caller must pass a nonzero t.
    if (G && maxValue != kDbUnset && !(L && L->m_strStatus == "UL"))
    {
        // With maximum 100, G at 12, U 2 and t 2 the activity is 100 - 10 / 2 = 95; with G at 0 it
        // is 101.
        activity = G->m_values[0] != 0 ? maxValue - (G->m_values[0] - U) / t : maxValue + U / t;
        return true;
    }
    if (L && minValue != kDbUnset)
    {
        // With minimum 20, L at -6, D 2 and t 2 the activity is 20 - (-4) / 2 = 22; with L at 0 it
        // is 19.
        activity = L->m_values[0] != 0 ? minValue - (L->m_values[0] + D) / t : minValue - D / t;
        return true;
    }
    // The activity is left untouched here, so the caller's earlier value stands.
    return false;
}

std::size_t ProcessLimitBlock(CQualityCollector& c, CDbPeriod& r)
{
    // Earlier models' limits stand before this model's in the period's list,
    // one per process capacity, so this model's block starts at their count.
    const std::size_t start = static_cast<std::size_t>(r.m_processCapacityLimits.GetSize());
    const std::size_t end = start + static_cast<std::size_t>(c.m_pModel->m_processCapacities.GetSize());
    // Growing keeps values already stored and marks the new places unset. With 3 earlier limits
    // and 4 capacities the block is 3 to 6 and the size 7. Call this before adding the model's own
    // limits, or the start moves.
    if (r.m_processLimitMin.size() < end)
        r.m_processLimitMin.resize(end, kDbUnset);
    if (r.m_processLimitMax.size() < end)
        r.m_processLimitMax.resize(end, kDbUnset);
    return start;
}
