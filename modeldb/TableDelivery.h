// Delivery of a gathered table into the engine's table request: names
// converted as the engine expects them (without extended tags every ':' is
// removed; with them each name goes through the extended-tag look-up with
// the model's PreserveOrigTagsOn), fixed-width blank-padded entries cut to
// the request's widths, cells narrowed to single precision (a cell without
// a value stays 1e30). Every capacity is checked before anything of its part
// is written.
#pragma once

#include "modeldb/GatheredTable.h"

class CQuorModelFile;

// 0 delivered; 13 more columns, 12 more rows, 14 more cells than the request
// holds; 16 a row key repeated after conversion (the key in the error-key
// field).
int DeliverModelDatabaseTable(const CQuorModelFile& model, const CString& tableName, CGatheredTable& table,
                              const EngineTableRequest& req);

// The model database tag of a name as the engine uses it: without extended
// tags the text without its colons.
CString RemoveColons(const CString& text);
