/*
 * Turns the rows of the table DISPLAY into a flat list of items and carries that list through an
 * analysis. ModelPeriodTags gives the tags with which ReadDisplayItems expands periodic names,
 * KnownDisplayItems then drops what the problem cannot answer, and RecordDisplayValues reads a
 * value for each item after a solve. The solves of one analysis need the same list in the same
 * order, because an item's display number is its place in it.
 */
#include "analysis/base/DisplayItems.h"

#include "appcore/AppSession.h"
#include "analysis/records/AnalysisRecords.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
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
        // Only a 7-character name takes a period tag: with the tags 1 and 2, ABCDEFG becomes two
        // items that share name and text. In a model without tags it falls through and is listed
        // once as it stands.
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
    const CQuorPeriodList& periods = AppSession().Periods();
    for (int p = 0; p < periods.m_periods.GetSize(); ++p)
        if (const CQuorPeriod* period = periods.m_periods[p])
            tags.push_back(period->name);
    return tags;
}

std::vector<DisplayItem> KnownDisplayItems(const std::vector<DisplayItem>& items, const IQVTMgr& problem,
                                           std::vector<CString>& unknown)
{
    std::vector<DisplayItem> known;
    for (const DisplayItem& item : items)
    {
        // The problem is searched by name and tag joined, so an item with an empty period is
        // tested by its name alone.
        const std::string name = (item.name + item.period).str();
        if (name == "OBJFN")
            continue;
        if (problem.FindColumn(name) < 0 && problem.FindRow(name) < 0)
            unknown.push_back(item.name + item.period);
        else
            known.push_back(item);
    }
    return known;
}

CString UnknownDisplayItemLine(const CString& name)
{
    return "The display item " + name + " is no row or column of the problem; it is left out";
}

std::vector<double> RecordDisplayValues(CAnalysisInfo& info, const std::vector<DisplayItem>& items,
                                        const IQLAV_Control& control)
{
    std::vector<double> values;
    for (std::size_t k = 0; k < items.size(); ++k)
    {
        const std::string name = (items[k].name + items[k].period).str();
        double value = 0;
        // A nonzero return from the column lookup sends the name on to the rows. The number k + 1
        // below starts the items at 1.
        if (control.GetColumnValue(name, value) != 0)
            control.GetRowActivity(name, value);
        info.AddDisplay(name.c_str(), static_cast<int>(k) + 1, value).m_strDescription = items[k].description;
        values.push_back(value);
    }
    return values;
}
