// The readers of the model database's tables whose shape is not the generic
// first stage and matrix part: quality indexes (INDEX), curves (CURVE), blend
// additives (ADDITIVE), column ratios (RATIO), gas plants (GASPLANT), the
// assay library (ASSAYLIB), the report settings (REPORT), blend targets
// (BLNTARG), process limits (PROCLIM), component property ranges (PROPRNG) and the assay tables of
// the crude units (ASSAYS, ASSAY2 ...). Each gathers its table;
// the caller delivers it.
#pragma once

#include "modeldb/GatheredTable.h"

struct CModelDbReadContext;

// An assay table of a crude unit: a name beginning with ASSAY other than
// ASSAYLIB (for a global model delivered empty).
bool IsAssayTableName(const CString& tableName);

// TRUE when the table has a reader here.
bool IsSpecialModelDbTable(const CString& tableName);

// 0 gathered; 10 a database error (reported with the SQL); 16 a key the
// table cannot hold twice (in table.m_refusedKey, reported).
int GatherSpecialModelDbTable(CModelDbReadContext& ctx, const CString& tableName, CGatheredTable& table);
