// The transferred stream qualities of a multi-plant run take the value that
// the supplying plant's own solution has for the stream and quality in the
// same period, once every plant has been collected.
#include "results/collector/CollectedSolution.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityCollector.h"

#include "results/objects/DbModel.h"

namespace collector
{

void FillTransferredQualities(CDbSolution& solution, CCollectedSolution& results)
{
    if (solution.m_cases.empty())
        return;
    CDbCase& dbCase = *solution.m_cases.front();
    for (const auto& period : dbCase.m_periods)
        for (::CDbStreamQuality* entry : period->m_transferredQualities)
        {
            if (!entry)
                continue;
            const CDbNode* node = nullptr;
            for (const auto& n : dbCase.m_nodes)
                if (n->m_strTag == entry->m_strSourcePlant)
                    node = n.get();
            auto model = node ? results.m_coreModels.find(node->m_nId) : results.m_coreModels.end();
            if (model == results.m_coreModels.end())
                continue;
            const ::CDbStream* stream = model->second->FindStream(entry->m_strSourceStream);
            const ::CDbQuality* quality = model->second->FindQuality(entry->m_strQualityTag);
            if (!stream || !quality)
                continue;
            const ::CDbStreamQuality* source =
                FindStreamQuality(*period, stream->m_nId, model->second->m_nId, quality->m_nId);
            if (!source)
                continue;
            entry->m_dValue = source->m_dValue;
            // The plant's own row of the transferred quality is the one written.
            if (::CDbStreamQuality* own =
                    FindStreamQuality(*period, entry->m_nId, entry->m_nOwnerId, entry->m_nQualityID))
                own->m_dValue = source->m_dValue;
        }
}

} // namespace collector
