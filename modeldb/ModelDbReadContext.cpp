/*
 * Runs the queries of one table read, taking rows from the run's kept results when there are any
 * and from the database otherwise. Run announces the table at the first rows and turns a database
 * exception into a null answer with its text in error, so callers test the pointer and need no
 * catch.
 */
#include "modeldb/ModelDbReadContext.h"

#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "modeldb/ModelDbKeptResults.h"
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
        std::unique_ptr<CDbRecordset> rs = kept != nullptr ? kept->Find(model.m_strModelName, db, query) : nullptr;
        if (rs == nullptr)
        {
            rs = db.OpenRecordset(query.sql, query.params);
            if (rs && kept != nullptr)
                kept->Keep(model.m_strModelName, query, *rs);
        }
        if (rs && !rs->IsEOF())
            Announce();
        return rs;
    }
    catch (CDbException* e)
    {
        // The text is built before Delete, which ends the exception's life.
        error = "Error reading table " + table + " of model " + model.m_strModelName +
                " from its model database: " + e->m_strError;
        // The SQL is part of the key, so two different queries failing with the same message are
        // both written.
        e->Delete();
        // A run that reads the table again says the failure once.
        if (saidRefusals == nullptr || saidRefusals->insert((error + "\n" + query.sql).str()).second)
        {
            WriteRunMessage(error, RUNMSG_ERROR);
            WriteRunMessage("SQL: " + query.sql, RUNMSG_ERROR);
        }
        // Appended only now, so the run output gets message and SQL separately while the caller
        // gets both in one text.
        error += "\nSQL: " + query.sql;
        return nullptr;
    }
}

void CModelDbReadContext::SayRefusal(const CString& text)
{
    if (saidRefusals == nullptr || saidRefusals->insert(text.str()).second)
        WriteRunMessage(text, RUNMSG_ERROR);
}

void CModelDbReadContext::Announce()
{
    // While a run keeps its reads, each table is named once in it.
    if (announcement.IsEmpty() || (kept != nullptr && !kept->FirstAnnouncement(announcement)))
        return;
    WriteRunMessage("Database Table: " + announcement, RUNMSG_INFO);
    announcement.Empty();
}

// When it answers false, text keeps what it held before.
bool TextOf(const CDbValue& value, CString& text)
{
    if (value.GetKind() != CDbValue::kindText)
        return false;
    text = value.AsText();
    return true;
}
