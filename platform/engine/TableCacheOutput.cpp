/*
 * Converts a generated model into the table cache's own structures and hands them to the shared
 * writer. WriteTableCache first makes a cache table of each input table it keeps, then gathers the
 * model's facts and has the map summary built from them. The files are written only when that
 * summary succeeds, and a failure of either step comes back as text in `error`.
 */
#include "platform/engine/TableCacheOutput.h"

#include "formats/TableCacheFile.h"

#include <memory>

namespace qengine {
namespace {

std::unique_ptr<CTableFilTable> ToCacheTable(const InputTable& t, const std::string& name)
{
    auto out = std::make_unique<CTableFilTable>();
    out->Reset(CString(name.c_str()));
    bool anyText = false;
    for (int r = 0; r < t.RowCount(); ++r)
    {
        out->m_arrRowNames.Add(CString(t.Row(r).c_str()));
        anyText = anyText || !t.Text(r).empty();
    }
    // Row texts are stored for every row or for none: one non-empty text among ten rows still adds
    // ten entries, so a text and its row name share an index.
    if (anyText)
        for (int r = 0; r < t.RowCount(); ++r)
            out->m_arrRowTexts.Add(CString(t.Text(r).c_str()));
    for (int c = 0; c < t.ColumnCount(); ++c)
        out->m_arrColumnNames.Add(CString(t.Column(c).c_str()));
    out->m_arrValues.SetSize(static_cast<INT_PTR>(t.Values().size()));
    for (std::size_t i = 0; i < t.Values().size(); ++i)
        out->m_arrValues[static_cast<INT_PTR>(i)] = t.Values()[i];
    return out;
}

}  // namespace

bool WriteTableCache(const std::string& mapPath, const std::string& filPath, const GeneratedModel& model,
                     int capacity, int modelType, bool recursionFileExists, std::string& error)
{
    std::vector<std::unique_ptr<CTableFilTable>> owned;
    for (const InputTable& t : model.tables)
    {
        // The merged estimates and their continuation tables go under one name.
        if (t.Name().rfind("PGUESS", 0) == 0 && t.Name() != "PGUESS")
            continue;
        owned.push_back(ToCacheTable(t, t.Name()));
    }
    if (const InputTable* blnall = model.FindTable("BLNALL"))
        owned.push_back(ToCacheTable(*blnall, "BLNXXX"));

    TableCacheFacts facts;
    for (const std::string& s : model.streams)
    {
        TableCacheStream stream;
        stream.tag = CString(s.c_str());
        const auto it = model.vtw.find(s);
        // A stream without a factor gets 0.0; the lookup uses find because operator[] cannot be
        // used on a const map.
        stream.vtw = it != model.vtw.end() ? it->second : 0.0;
        stream.volumeFlag = 1;
        facts.streams.push_back(stream);
    }
    for (const std::string& u : model.utilities)
        facts.utilities.push_back(CString(u.c_str()));
    for (const std::string& unit : model.units)
        facts.processUnits.push_back({CString(unit.c_str()), 0});
    facts.volumeWeightBasis = model.volumeBasis ? 1 : 0;
    facts.recursionFileExists = recursionFileExists;

    CTableMapSummary summary;
    CString err;
    if (!BuildTableMapSummary(facts, summary, err))
    {
        error = err.str();
        return false;
    }
    // The writer takes plain pointers, so `owned` has to outlive the call below.
    std::vector<const CTableFilTable*> tables;
    for (const auto& t : owned)
        tables.push_back(t.get());
    // A capacity of 0 or less is passed on as 1.
    if (!formats::WriteClassicTableCache(CString(mapPath.c_str()), CString(filPath.c_str()), tables,
                                         std::max<int>(capacity, 1), modelType, summary, err))
    {
        error = err.str();
        return false;
    }
    return true;
}

}  // namespace qengine
