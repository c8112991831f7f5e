// LOCTAGS: which local stream stands for which stream of the multi-plant
// model, the local models' location maps and the global streams' look-ups.
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

namespace
{

// A LOCTAGS row: local tag, model code (4th character of the row name) and global tag.
struct LocTagRow
{
    CString local;
    CString code;
    CString global;
};

// Row "ABC1" with text "XYZ" gives local ABC, code 1 and global XYZ. A row name of three
// characters or fewer gets an empty code, and a row without a text an empty global tag, so the
// callers' comparisons and look-ups have to cope with both. A missing table gives an empty list,
// not an error.
std::vector<LocTagRow> ReadLocTags(CResultsContext* e, CQuorModelFile* pModel)
{
    std::vector<LocTagRow> rows;
    CTableFilTable t;
    if (!e || !e->RunFolder().ReadFilTable("LOCTAGS", pModel, t, FALSE))
        return rows;
    for (int i = 0; i < t.GetRowCount(); ++i)
    {
        const CString name = t.m_arrRowNames[i];
        const CString text = i < t.m_arrRowTexts.GetSize() ? t.m_arrRowTexts[i] : CString();
        rows.push_back({name.Left(3), name.GetLength() > 3 ? name.Mid(3, 1) : CString(), text.Left(3)});
    }
    return rows;
}

// The global stream owns the look-up, which points at the local stream without owning it. The
// report order is copied as it stands now, so the global streams must have their order numbers
// before this runs; a later renumbering does not reach the copy.
void AddLookup(CDbStream& global, long nModelId, CDbStream& local, CResultsContext* e)
{
    global.m_globalLookups.Add(std::make_unique<CDbStreamLookup>(nModelId, &local, e));
    local.m_nGlobalReportOrder = global.m_nReportOrder;
}

} // namespace

// Keeps the rows whose code equals this model's tag, both as a map from local to global tag and as
// a list of name pairs. When a local tag occurs twice, the map holds the later row while the list
// holds both.
void CDbModel::ReadLocalTags()
{
    m_localTags.clear();
    if (!m_pExport)
        return;
    const auto rows =
        ReadLocTags(m_pExport, m_pExport->m_pCurrentModel ? m_pExport->m_pCurrentModel : m_pExport->m_pMainModel);
    for (const LocTagRow& r : rows)
    {
        if (r.code != m_strTag)
            continue;
        auto primal = std::make_unique<CDbPrimal>();
        primal->m_strBaseName = r.global;
        primal->m_strReportedName = r.local;
        m_locationPrimals.push_back(std::move(primal));
        m_localTags[r.local] = r.global;
    }
    // A stable sort keeps rows with the same global tag in table order.
    std::stable_sort(m_locationPrimals.begin(), m_locationPrimals.end(),
                     [](const auto& a, const auto& b) { return a->m_strBaseName < b->m_strBaseName; });
}

// Uses the models that the nodes themselves hold; the other overload lets the caller supply them.
void CDbModel::BuildGlobalStreamLookups(CQuorModelFile* pModel, CDbCase& dbCase)
{
    BuildGlobalStreamLookups(pModel, dbCase,
                             [](const CDbNode& node)
                             {
                                 std::vector<CDbModel*> models;
                                 for (CDbModel* m : node.m_models)
                                     models.push_back(m);
                                 return models;
                             });
}

// Works in two passes: first the pairs that LOCTAGS names, then streams that simply share a tag.
// Run on the multi-plant model, whose streams are the global side.
void CDbModel::BuildGlobalStreamLookups(CQuorModelFile* pModel, CDbCase& dbCase, const NodeModels& modelsOf)
{
    const auto rows = ReadLocTags(m_pExport, pModel);
    for (const LocTagRow& r : rows)
    {
        // An unknown global tag, node, model or local stream drops the row without a message. The
        // first model with the matching tag is taken.
        CDbStream* global = FindStream(r.global);
        CDbNode* node = global ? dbCase.FindNode(r.code) : nullptr;
        CDbModel* local = nullptr;
        if (node)
            for (CDbModel* m : modelsOf(*node))
                if (!local && m && m->m_strTag == r.code)
                    local = m;
        CDbStream* q = local ? local->FindStream(r.local) : nullptr;
        if (q)
            AddLookup(*global, local->m_nId, *q, m_pExport);
    }
    for (CDbStream* h : m_streams)
    {
        if (!h || h->m_bDummy)
            continue;
        for (const auto& n : dbCase.m_nodes)
        {
            if (n->m_bDummy || n->m_nId == m_nId)
                continue;
            // Pairing by equal tags is limited to nodes with exactly one model, since with more
            // there would be no telling which one is meant.
            const std::vector<CDbModel*> models = modelsOf(*n);
            if (models.size() != 1 || !models[0])
                continue;
            CDbModel& m = *models[0];
            CDbStream* p = m.FindStream(h->m_strTag);
            if (!p)
                continue;
            // A local stream that LOCTAGS lists is not paired by its tag as well: if ABC of model
            // 1 is listed as XYZ, it gets no look-up under the global ABC. The listing counts even
            // when its global tag was not found above.
            bool listed = false;
            for (const LocTagRow& r : rows)
                listed = listed || (r.code == m.m_strTag && r.local == p->m_strTag);
            if (!listed)
                AddLookup(*h, m.m_nId, *p, m_pExport);
        }
        // A global stream also looks up itself, under this model's id. The sort follows once both
        // passes have added their entries.
        AddLookup(*h, m_nId, *h, m_pExport);
        h->m_globalLookups.Sort();
    }
}
