// The host's table requests and table lists, counted on their way to the
// host: a test puts these in the callback table in place of the host's own,
// which they pass every call on to.
#pragma once

#include "formats/engine/EngineContract.h"

namespace countedrequests
{
inline int g_tableRequests = 0;
inline QuorReadModelTableFn g_hostTableRequest = nullptr;
inline QuorGetModelTableListFn g_hostTableList = nullptr;

inline int CountedTableList(const char* modelName256, char* names8, int capacity)
{
    ++g_tableRequests;
    return g_hostTableList(modelName256, names8, capacity);
}

inline int CountedTableRequest(const char* tableName, const char* modelName256, int maxRows, int maxColumns,
                               int valueCapacity, int rowKeyWidth, int columnKeyWidth, int textWidth, int* rows,
                               int* columns, int* textColumns, char* rowKeys, char* columnKeys, char* texts,
                               float* values, char* errorKey8, char* errorColumn8, int inputImage)
{
    ++g_tableRequests;
    return g_hostTableRequest(tableName, modelName256, maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth,
                              textWidth, rows, columns, textColumns, rowKeys, columnKeys, texts, values, errorKey8,
                              errorColumn8, inputImage);
}
} // namespace countedrequests
