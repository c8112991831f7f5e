// The modes, markets and depots of a global model, and the local models that
// MODELS keeps out of the reports.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "app/core/ExtendedTagLookup.h"
#include "app/core/Services.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace collector
{

namespace {

CString Alias(const CCollectorContext& c, TagKind kind, const CString& name)
{
    if (!c.ExtendedTags())
        return name;
    BOOL found = FALSE;
    return Services::Get().tags().FindExtendedTag(kind, name, found);
}

template <class T>
void ReadNamedEntities(CCollectorContext& c, const char* pszTable, bool bReport, TagKind kind,
                       std::vector<std::unique_ptr<T>>& list)
{
    CTableFilTable t;
    if (!c.ReadTable(pszTable, t, bReport))
        return;
    const bool texts = t.m_arrRowTexts.GetSize() == t.GetRowCount();
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        auto e = std::make_unique<T>(&c.m_export);
        e->m_nId = r + 1;
        e->m_strName = t.m_arrRowNames[r];
        e->m_strTag = Alias(c, kind, e->m_strName);
        if (texts)
            e->m_strDescription = RowText(t, r, 50);
        list.push_back(std::move(e));
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
}

}  // namespace

BOOL CDbDepot::Write(const CRecordKeys& keys, const CString& strTable) const
{
    if (!keys.bFirstCase)
        return TRUE;
    return CResultRow(keys, strTable)
        .Long("SolutionID", keys.nSolutionId)
        .Long("DepotID", m_nId)
        .Text("Tag", m_strTag)
        .Text("Description", m_strDescription, 20)
        .Store();
}

bool BuildModesMarketsAndDepots(CCollectorContext& c)
{
    CDbCase& dbCase = c.Case();
    CTableFilTable models;
    if (c.ReadTable("MODELS", models, true))
    {
        const int report = models.FindColumn("REPORT");
        for (int r = 0; report >= 0 && r < models.GetRowCount(); ++r)
        {
            if (!IsCellPresent(models, r, report) || CellValue(models, r, report) != 0)
                continue;
            const CDbNode* node = dbCase.FindNode(models.m_arrRowNames[r]);
            if (!node)
                continue;
            for (const auto& m : c.m_results.m_models)
                if (m->m_nId == node->m_nId && m->m_strName == models.m_arrRowNames[r])
                    m->m_nReportFlag = 0;
        }
    }
    ReadNamedEntities(c, "MODES", false, TagKind::Mode, dbCase.m_modes);
    ReadNamedEntities(c, "MARKETS", true, TagKind::Market, dbCase.m_markets);

    CTableFilTable depots;
    if (c.ReadTable("DEPOTS", depots, false))
    {
        const bool texts = depots.m_arrRowTexts.GetSize() == depots.GetRowCount();
        for (int r = 0; r < depots.GetRowCount(); ++r)
        {
            const CString name = depots.m_arrRowNames[r];
            auto node = std::make_unique<CDbNode>(&c.m_export);
            node->m_nId = static_cast<long>(dbCase.m_nodes.size());
            node->m_strName = node->m_strTag = name;
            node->m_nVWBasis = c.m_pNode ? c.m_pNode->m_nVWBasis : 1;
            auto depot = std::make_unique<CDbDepot>();
            depot->m_nId = node->m_nId;
            depot->m_strName = name;
            depot->m_strTag = c.StreamAlias(name);
            if (texts)
                depot->m_strDescription = RowText(depots, r, 50);
            dbCase.m_nodes.push_back(std::move(node));
            c.m_results.m_depots.push_back(std::move(depot));
        }
        std::stable_sort(dbCase.m_nodes.begin(), dbCase.m_nodes.end(),
                         [](const auto& a, const auto& b) { return a->m_strTag < b->m_strTag; });
    }
    BuildGlobalStreamLookups(c);
    return true;
}

}  // namespace collector
