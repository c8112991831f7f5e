// The rows of the model database's queries kept while a run lasts: the
// engine asks for a table at its generation, at each case and at each
// recursion pass, and a run reads the database as it stood when the run
// first asked. Every request still walks the rows as the readers do, so the
// records of each case are filed under the case in hand.
#pragma once

#include "modeldb/ModelDbSql.h"
#include "platform/db/DbTypes.h"
#include "platform/db/DbValue.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDbConnection;
class CDbRecordset;

class CModelDbKeptResults
{
public:
    // A recordset (on the connection db) over the kept rows of the model's
    // query; null when none are kept.
    std::unique_ptr<CDbRecordset> Find(const CString& modelName, CDbConnection& db, const CModelDbQuery& query) const;
    // Keeps a copy of the rows of the recordset just opened for the model's
    // query; the recordset is left where it stands, for its caller to read.
    void Keep(const CString& modelName, const CModelDbQuery& query, const CDbRecordset& opened);
    // TRUE the first time a table's announcement is asked for.
    bool FirstAnnouncement(const CString& announcement) { return m_announced.insert(announcement.str()).second; }
    void Clear()
    {
        m_results.clear();
        m_announced.clear();
    }

private:
    struct Rows
    {
        std::vector<CDbColumnInfo> columns;
        std::vector<std::vector<CDbValue>> rows;
    };
    static std::string KeyOf(const CString& modelName, const CModelDbQuery& query);
    static std::unique_ptr<CDbRecordset> Over(CDbConnection& db, const CModelDbQuery& query, const Rows& rows);

    std::map<std::string, Rows> m_results;
    std::set<std::string> m_announced;
};
