/*
 * Keeps copies of query results and serves them again as recordsets. Keep copies the columns and
 * rows under a text key, and Find builds a fresh recordset from them through Over, so each reader
 * has its own cursor.
 */
#include "modeldb/ModelDbKeptResults.h"

#include "platform/db/DbRecordset.h"

std::string CModelDbKeptResults::KeyOf(const CString& modelName, const CModelDbQuery& query)
{
    // The model (whose database the query reads), the statement and each
    // bound value with its kind.
    CString model = modelName;
    model.MakeUpper();
    std::string key = model.str();
    key += '\n';
    key += query.sql.str();
    for (const CDbValue& v : query.params)
    {
        key += '\n';
        // The kind keeps apart values that read alike: the number 5 and the text "5" have the same
        // text but must not share rows.
        key += std::to_string(static_cast<int>(v.GetKind()));
        key += ':';
        key += v.AsText().str();
    }
    return key;
}

std::unique_ptr<CDbRecordset> CModelDbKeptResults::Over(CDbConnection& db, const CModelDbQuery& query, const Rows& rows)
{
    auto rs = std::make_unique<CDbRecordset>(db, CDbRecordset::modeSnapshot, CString(), query.sql);
    rs->SetColumns(rows.columns, 0);
    for (const std::vector<CDbValue>& row : rows.rows)
        rs->AppendRow(row);
    return rs;
}

std::unique_ptr<CDbRecordset> CModelDbKeptResults::Find(const CString& modelName, CDbConnection& db,
                                                        const CModelDbQuery& query) const
{
    const auto it = m_results.find(KeyOf(modelName, query));
    return it == m_results.end() ? nullptr : Over(db, query, it->second);
}

void CModelDbKeptResults::Keep(const CString& modelName, const CModelDbQuery& query, const CDbRecordset& opened)
{
    Rows rows;
    const int fields = opened.GetFieldCount();
    for (int f = 0; f < fields; ++f)
        rows.columns.push_back(opened.GetFieldInfo(f));
    const long count = opened.GetRecordCount();
    rows.rows.reserve(static_cast<std::size_t>(count));
    // Cells are fetched by row and field number, so the caller's current row does not move.
    for (long r = 0; r < count; ++r)
    {
        std::vector<CDbValue>& row = rows.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(fields));
        for (int f = 0; f < fields; ++f)
            row.push_back(opened.GetValueAt(r, f));
    }
    // Keeping the same query again replaces its earlier rows; an empty result is kept too, and
    // Find then returns a recordset without rows, not null.
    m_results[KeyOf(modelName, query)] = std::move(rows);
}
