/*
 * Runs the queries of one table read and turns a database exception into a null recordset plus an
 * error text that callers can test.
 */
#include "model/database/ModelDbReadContext.h"

#include "app/core/RunLog.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"

CModelDbReadContext::CModelDbReadContext(CQuorModelFile& m, CDbConnection& d, const CString& t)
    : model(m), db(d), sql(d.GetDialect()), modelId(m.m_settings.m_DatabaseModelID.GetValue()), table(t)
{
}

std::unique_ptr<CDbRecordset> CModelDbReadContext::Run(const CModelDbQuery& query)
{
    try
    {
        auto rs = db.OpenRecordset(query.sql, query.params);
        // Announced only when there is at least one record, so an empty result leaves the
        // announcement for a later query.
        if (rs && !rs->IsEOF())
            Announce();
        return rs;
    }
    catch (CDbException* e)
    {
        error = "Error reading table " + table + " of model " + model.m_strModelName +
                " from its model database: " + e->m_strError;
        // The exception's text has been copied into error by now; e must not be used after Delete.
        e->Delete();
        WriteRunMessage(error, RUNMSG_ERROR);
        WriteRunMessage("SQL: " + query.sql, RUNMSG_ERROR);
        error += "\nSQL: " + query.sql;
        return nullptr;
    }
}

void CModelDbReadContext::Announce()
{
    if (announcement.IsEmpty())
        return;
    WriteRunMessage("Database Table: " + announcement, RUNMSG_INFO);
    // Emptied so that further queries of the same read do not repeat the message.
    announcement.Empty();
}

// Leaves the caller's text unchanged when the value is not text, so a default set beforehand
// survives.
bool TextOf(const CDbValue& value, CString& text)
{
    if (value.GetKind() != CDbValue::kindText)
        return false;
    text = value.AsText();
    return true;
}
