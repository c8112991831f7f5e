// The recordset mode: the queued records of a table merged into it in one
// transaction. A record whose row-key values stand in the table changes that
// row's other columns; every other record becomes a new row.
#include "results/sqlstore/DbSqlSvr.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/os/Clock.h"
#include "util/ILogging.h"

#include <map>

namespace
{

// Doubles each quote inside the name before wrapping it, so a"b becomes "a""b" and the identifier
// cannot end early.
CString QuoteId(const CString& s)
{
    CString v = s;
    v.Replace("\"", "\"\"");
    return "\"" + v + "\"";
}

// The field's value as its type holds it; a text cut to the column's size.
CDbValue BoundValue(const SqlRecord& r, int i, const std::map<CString, long>& sizes)
{
    const CString& type = r.m_typeNames[i];
    if (type == SqlValueType::Double)
        return CDbValue(r.RawDouble(i));
    if (type == SqlValueType::LongInteger)
        return CDbValue(static_cast<long long>(r.RawLong(i)));
    if (type == SqlValueType::ShortInteger)
        return CDbValue(static_cast<long long>(r.RawShort(i)));
    // A DateTime is shifted by 2.0 before conversion and a Date is not. CurrentRecordExists
    // applies the same shift; the two must agree, or a stored DateTime would not be found again.
    if (type == SqlValueType::DateTime)
        return CDbValue::FromDate(r.RawDouble(i) + 2.0);
    if (type == SqlValueType::Date)
        return CDbValue::FromDate(r.RawDouble(i));
    CString text = r.m_valueTexts[i];
    CString upper = r.m_fieldNames[i];
    upper.MakeUpper();
    // A column missing from the map, or listed with size 0, leaves the text whole. With size 5,
    // ABCDEFG is bound as ABCDE.
    auto it = sizes.find(upper);
    if (it != sizes.end() && it->second > 0 && text.GetLength() > it->second)
        text = text.Left(it->second);
    return CDbValue(text);
}

bool IsKnownType(const CString& type)
{
    for (const char* t : {SqlValueType::Double, SqlValueType::LongInteger, SqlValueType::ShortInteger,
                          SqlValueType::Date, SqlValueType::DateTime, SqlValueType::Text, SqlValueType::Memo})
        if (type == t)
            return true;
    return false;
}

} // namespace

void DbSqlSvr::FlushQueueToRecordset()
{
    // Cleared first, so that an early return or a failure leaves CommitRecordsetBatch nothing to
    // report.
    m_nMergedRows = 0;
    if (m_strCurrentTable.IsEmpty() || m_queuedRecords.empty())
        return;
    CDbConnection* c = GetConnection();
    if (!c)
        throw new CDbException(CDbException::errorNotOpen, m_strLastError);
    const CString table = m_strCurrentTable;
    std::map<CString, long> sizes;
    for (const CDbColumnInfo& col : c->ListColumns(table))
    {
        CString upper = col.m_strName;
        upper.MakeUpper();
        sizes[upper] = col.m_lSize;
    }
    // Null when the table is not in the row-key catalogue or BuildRowKeyCatalogue has not run;
    // every non-empty record then takes the INSERT path.
    const SqlTableDescriptor* rowKey = FindRowKeyDescriptor(table);
    auto isKey = [&](const CString& name)
    {
        if (rowKey)
            for (const SqlColumnDescriptor& k : rowKey->keyColumns)
                if (k.columnName.CompareNoCase(name) == 0)
                    return true;
        return false;
    };
    const long start = static_cast<long>(GetTickCount());
    c->BeginTrans();
    try
    {
        while (!m_queuedRecords.empty())
        {
            // Records go front to back inside one transaction, so when two of them share a row
            // key, the second updates the row the first inserted.
            std::unique_ptr<SqlRecord> rec = std::move(m_queuedRecords.front());
            m_queuedRecords.pop_front();
            if (rec->IsEmpty())
                continue;
            // BuildRecordWhereClause finds the row key through the record's own table name, so the
            // name must be set before that call.
            rec->m_strTableName = table;
            bool matched = false;
            std::vector<int> keyFields;
            const CString where = rowKey ? BuildRecordWhereClause(*rec, &keyFields) : CString();
            // A record without any row-key column is a new row: an empty
            // condition would match every row.
            if (!where.IsEmpty())
            {
                CString set;
                // Markers are filled by position: SET values first, then the keys in the order of
                // keyFields. For PrCase with SolutionID 7, CaseID 2 and a further column X of 5,
                // the text is SET "X"=? WHERE "SolutionID"=? AND "CaseID"=? and the values are 5,
                // 7, 2.
                std::vector<CDbValue> params;
                for (int i = 0; i < rec->m_nCount; ++i)
                    if (!isKey(rec->m_fieldNames[i]) && IsKnownType(rec->m_typeNames[i]))
                    {
                        set += (set.IsEmpty() ? "" : ", ") + QuoteId(rec->m_fieldNames[i]) + "=?";
                        params.push_back(BoundValue(*rec, i, sizes));
                    }
                for (int i : keyFields)
                    params.push_back(BoundValue(*rec, i, sizes));
                if (!set.IsEmpty())
                    matched = c->Execute("UPDATE " + QuoteId(table) + " SET " + set + " WHERE " + where, params) > 0;
                else
                {
                    // With no column to set there is no valid UPDATE, so a count decides whether
                    // the row exists; a row found this way is left as it is.
                    std::vector<CDbValue> keys(params.end() - keyFields.size(), params.end());
                    matched =
                        c->QueryValue("SELECT COUNT(*) FROM " + QuoteId(table) + " WHERE " + where, keys).AsInt() > 0;
                }
            }
            if (!matched)
            {
                CString columns, marks;
                std::vector<CDbValue> params;
                for (int i = 0; i < rec->m_nCount; ++i)
                    if (IsKnownType(rec->m_typeNames[i]))
                    {
                        columns += (columns.IsEmpty() ? "" : ", ") + QuoteId(rec->m_fieldNames[i]);
                        marks += marks.IsEmpty() ? "?" : ", ?";
                        params.push_back(BoundValue(*rec, i, sizes));
                    }
                if (!columns.IsEmpty())
                    c->Execute("INSERT INTO " + QuoteId(table) + " (" + columns + ") VALUES (" + marks + ")", params);
            }
            ++m_nMergedRows;
            m_currentRecord.Reset();
        }
        c->CommitTrans();
    }
    catch (...)
    {
        // Nothing of the table's batch stays half-written.
        c->Rollback();
        m_nMergedRows = 0;
        ClearQueuedRecords();
        throw;
    }
    // The clocks are stored only once the commit has succeeded.
    m_nBatchStartClock = start;
    m_nBatchEndClock = static_cast<long>(GetTickCount());
    ClearQueuedRecords();
}

long DbSqlSvr::CommitRecordsetBatch()
{
    // The data is already committed by FlushQueueToRecordset; this only logs the batch, once. It
    // returns 1 when there is nothing to report and 0 after logging.
    if (m_nMergedRows <= 0)
        return 1;
    CString line;
    // The unsigned subtraction survives a wrap of the tick counter: with a 32-bit long, a start of
    // 0xFFFFFFF0 and an end of 0x10 give 32.
    line.Format("%s_ADO, RecordCount: %ld, Time: %ld\n", m_strCurrentTable.GetString(), m_nMergedRows,
                static_cast<long>(static_cast<unsigned long>(m_nBatchEndClock) -
                                  static_cast<unsigned long>(m_nBatchStartClock)));
    Log(line);
    m_nMergedRows = 0;
    return 0;
}
