#include "modeldb/TableDelivery.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "modeldb/SpecialTableReaders.h"
#include "util/TableNumbers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace
{

void PutPadded(char* dest, const CString& text, int width)
{
    const std::string& s = text.str();
    const std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(width));
    std::memcpy(dest, s.data(), n);
    std::memset(dest + n, ' ', static_cast<std::size_t>(width) - n);
}

} // namespace

CString RemoveColons(const CString& text)
{
    CString out = text;
    out.Remove(':');
    return out;
}

int DeliverModelDatabaseTable(const CQuorModelFile& model, const CString& tableName, CGatheredTable& table,
                              const EngineTableRequest& req)
{
    const int columnCount = static_cast<int>(table.m_columnKeys.size());
    const int rowCount = static_cast<int>(table.m_rowKeys.size());
    if (columnCount > req.maxColumns)
        return 13;
    if (rowCount > req.maxRows)
        return 12;
    if (static_cast<long long>(rowCount) * columnCount > req.valueCapacity)
        return 14;

    const bool extended = model.m_settings.m_UseExtendedTagsOn.GetValue() != 0;
    const BOOL preserve = model.m_settings.m_PreserveOrigTagsOn.GetValue() != 0;
    const int modelType = model.m_settings.m_ModelType.GetValue();
    // A crude unit's assay table holds the unit's submodel rows (VBAL:cut,
    // I:quality:cut, UBAL:utility, E/L/G, P ...): with extended tags they take
    // the rules of a submodel table's rows, not those of rows by prefix, which
    // would leave a utility row as written.
    const bool assayTable = extended && IsAssayTableName(tableName);
    const BOOL submodelTable = model.IsSubmodelTable(tableName) || assayTable ? TRUE : FALSE;
    IExtendedTagLookup& tags = Services::Get().tags();

    for (int c = 0; c < columnCount; ++c)
    {
        CString& key = table.m_columnKeys[static_cast<std::size_t>(c)];
        key = extended ? tags.ExpandBoundsTableEntry(key, tableName, submodelTable, modelType, preserve, TRUE)
                       : RemoveColons(key);
        PutPadded(req.columnKeys + static_cast<std::size_t>(c) * req.columnKeyWidth, key, req.columnKeyWidth);
    }
    *req.columns = columnCount;
    *req.textColumns = 1;

    const BOOL inList = extended && !assayTable ? AppSession().TableInSettingsList(tableName, model) : FALSE;
    const bool expandTexts = extended && (tableName == "ALTTAGS" || tableName == "LOCTAGS" || tableName == "RFG");
    std::unordered_set<std::string> seen;
    seen.reserve(static_cast<std::size_t>(rowCount));
    std::string padded(static_cast<std::size_t>(req.rowKeyWidth), ' ');
    for (int r = 0; r < rowCount; ++r)
    {
        CString& key = table.m_rowKeys[static_cast<std::size_t>(r)];
        if (!extended)
            key = RemoveColons(key);
        else if (tableName != "RFG")
            key = tags.ExpandTableEntry(key, tableName, submodelTable, modelType, preserve, TRUE, inList);
        PutPadded(padded.data(), key, req.rowKeyWidth);
        if (!seen.insert(padded).second)
        {
            CString eight = CString(padded.c_str());
            if (req.errorKey8)
                PutPadded(req.errorKey8, eight, 8);
            return 16;
        }
        std::memcpy(req.rowKeys + static_cast<std::size_t>(r) * req.rowKeyWidth, padded.data(), padded.size());
        CString text = table.m_rowTexts[static_cast<std::size_t>(r)];
        if (expandTexts)
            text = tags.ExpandTableEntry(text, tableName, submodelTable, modelType, preserve, TRUE, FALSE);
        if (req.textWidth > 0)
            PutPadded(req.texts + static_cast<std::size_t>(r) * req.textWidth, text, req.textWidth);
    }
    *req.rows = rowCount;

    const std::size_t cells = static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columnCount);
    std::fill(req.values, req.values + cells, 1e30f);
    for (const CDatabaseValue& v : table.m_values)
    {
        if (v.value != 1e30 && !IsTableNumber(v.value))
        {
            // A field holding NaN, an infinity or a number no table cell can
            // hold: refused with its row and column, as a worksheet cell is.
            if (req.errorKey8)
                std::memcpy(req.errorKey8, req.rowKeys + static_cast<std::size_t>(v.row) * req.rowKeyWidth,
                            static_cast<std::size_t>(std::min(8, req.rowKeyWidth)));
            if (req.errorColumn8)
                std::memcpy(req.errorColumn8, req.columnKeys + static_cast<std::size_t>(v.column) * req.columnKeyWidth,
                            static_cast<std::size_t>(std::min(8, req.columnKeyWidth)));
            return 23;
        }
        req.values[static_cast<std::size_t>(v.row) * columnCount + v.column] = static_cast<float>(v.value);
    }
    return 0;
}
