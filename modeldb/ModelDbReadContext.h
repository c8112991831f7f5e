// What one read of a model's database works with: the model, its open
// connection, the SQL builder of the connection's dialect and the pending
// announcement of the table being read. Failures of the database are caught
// here and turned into one message naming the model, the table and the SQL
// (a connection's password never reaches it).
#pragma once

#include "modeldb/ModelDbSql.h"

#include <memory>
#include <set>
#include <string>

class CDbConnection;
class CDbRecordset;
class CModelDbKeptResults;
class CQuorModelFile;

struct CModelDbReadContext
{
    CModelDbReadContext(CQuorModelFile& model, CDbConnection& db, const CString& table);

    CQuorModelFile& model;
    CDbConnection& db;
    CModelDbSql sql;
    long modelId;
    CString table;        // the table in messages
    CString announcement; // written at the first query with rows, then emptied
    // The rows kept while a run lasts, when one does: a query kept there is
    // answered from them, not run again, and a table is announced once.
    CModelDbKeptResults* kept = nullptr;

    // Runs the query; on a database error writes the message and the SQL to
    // the run output (severity 2), keeps the text in error and answers null.
    std::unique_ptr<CDbRecordset> Run(const CModelDbQuery& query);
    void Announce();

    CString error;
    // A table a reader refused for what the database holds, not for a
    // database error: the reason, already in the run output.
    CString refusal;
    // While a run lasts: the refusals and database errors said so far, each
    // said once however often the run reads the table.
    std::set<std::string>* saidRefusals = nullptr;
    // Writes a refusal's text to the run output (severity 2), unless the run
    // has said it already.
    void SayRefusal(const CString& text);
};

// A text field of the record: TRUE when the value is a text.
class CDbValue;
bool TextOf(const CDbValue& value, CString& text);
