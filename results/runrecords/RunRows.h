// Reading back rows that the run wrote into a model's results database.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/db/DbValue.h"

#include <initializer_list>
#include <vector>

class CResultsContext;
class CQuorModelFile;

// The rows of the run (RUNID = the run identifier) of a table of the model's
// results database, with the columns asked for; FALSE when the database or
// the table cannot be read. A model without a results database file has none.
BOOL ReadRunRows(CResultsContext& e, CQuorModelFile* pModel, const CString& strRunId, const CString& strTable,
                 const std::vector<const char*>& columns, std::vector<std::vector<CDbValue>>& rows);
inline BOOL ReadRunRows(CResultsContext& e, CQuorModelFile* pModel, const CString& strRunId, const CString& strTable,
                        std::initializer_list<const char*> columns, std::vector<std::vector<CDbValue>>& rows)
{
    return ReadRunRows(e, pModel, strRunId, strTable, std::vector<const char*>(columns), rows);
}

// Every row of the table, whatever its run, in the table's order.
BOOL ReadAllRows(CResultsContext& e, CQuorModelFile* pModel, const CString& strTable,
                 const std::vector<const char*>& columns, std::vector<std::vector<CDbValue>>& rows);

inline CString TextOf(const CDbValue& v)
{
    return v.IsNull() ? CString() : v.AsText();
}
inline double DoubleOf(const CDbValue& v)
{
    return v.IsNull() ? 0.0 : v.AsDouble();
}
inline long LongOf(const CDbValue& v)
{
    return v.IsNull() ? 0 : static_cast<long>(v.AsInt());
}
