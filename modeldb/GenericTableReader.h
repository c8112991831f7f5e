// The generic reader of the model database's standard input tables: the
// table's first-stage query read by the names of its result columns (row
// key, text, period, case, specification type, data columns), records of a
// case filed in the current case instead of the table, then the matrix part
// (cells of the shape ROWNAMES, COLNAMES, VALUE) merged into the same table,
// and the delivery into the engine's request.
#pragma once

#include "modeldb/GatheredTable.h"

struct CModelDbReadContext;

// 0 delivered (or nothing to deliver); 10 a database error (nothing
// delivered); 20 no ROWNAMES column; 12, 13, 14, 16 from the delivery.
int ReadModelTableFromDatabaseGeneric(CModelDbReadContext& ctx, const CString& tableName,
                                      const EngineTableRequest& req);

// The same table gathered without delivery (for ReadTable); answers as above.
int GatherModelTableFromDatabase(CModelDbReadContext& ctx, const CString& tableName, CGatheredTable& table);
