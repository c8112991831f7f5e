#include "analysis/base/DisplayItems.h"

#include "app/core/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"

#include <memory>

std::vector<DisplayItem> ReadDisplayItems(CQuorModelFile& model, const std::vector<CString>& periodTags)
{
    std::vector<DisplayItem> items;
    CTableSourceListOf<CQuorModelFile> sources(model);
    const auto table = std::make_unique<CQuorIoTable>("DISPLAY", &sources, nullptr);
    if (table->GetReadStatus() != 0)
        return items;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString name;
        table->GetRowName(name, r);
        name.TrimRight();
        const CString text = table->GetRowText(r);
        if (name.GetLength() == 7 && !periodTags.empty())
        {
            for (const CString& tag : periodTags)
                items.push_back({name, tag, text});
            continue;
        }
        items.push_back({name == "ObjFn" ? CString("OBJFN") : name, CString(), text});
    }
    return items;
}

std::vector<CString> ModelPeriodTags(const CQuorModelFile& model)
{
    std::vector<CString> tags;
    if (!model.IsPeriodic())
        return tags;
    const CQuorPeriodList& periods = GetPeriodList(theApp);
    for (int p = 0; p < periods.m_periods.GetSize(); ++p)
        if (const CQuorPeriod* period = periods.m_periods[p])
            tags.push_back(period->name);
    return tags;
}
