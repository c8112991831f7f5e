// The queries of the generic reader: per table name, the first-stage query
// (rows, texts and named data columns), its periodic column list and marks,
// and the matrix-part query (cells of the shape CASEID, ROWNAMES, COLNAMES,
// VALUE and for some tables PERIOD). Each is built for the connection's
// dialect with the model's MODELID bound.
#pragma once

#include "modeldb/ModelDbSql.h"

#include <vector>

class CQuorModelFile;

struct CGenericTableSpec
{
    bool served = false;   // the generic reader knows the table
    bool hasQuery = false; // false: delivered empty (CRDPOOLS)
    CModelDbQuery query;
    std::vector<CString> periodic; // data columns that take per-period cells
    bool matrixPart = false;
    bool periodInKey = false;
    CString caseTableName;        // the case table of its case records
    bool rfgSpecs = false;        // BLNSPEC of a model that is not global
    bool inventoryLimits = false; // PINV
    bool virtualPools = false;    // VPOOL: pool names and exclusions
};

// A four-character name beginning with "S" other than SELL: a submodel table.
bool IsSubmodelTableName(const CString& tableName);

// The queries that add the fixed-field cells of BLNSPEC (the RFG blend
// specifications), PINV (the inventory limits) and the three exclusion
// queries of VPOOL (sales, blends, submodels).
CModelDbQuery BuildRfgBlendSpecQuery(const CQuorModelFile& model, const CModelDbSql& sql);
CModelDbQuery BuildInventoryLimitQuery(const CQuorModelFile& model, const CModelDbSql& sql);
std::vector<CModelDbQuery> BuildVirtualPoolExclusionQueries(const CQuorModelFile& model, const CModelDbSql& sql);

// The first stage of a table; served is false for a name without a query.
CGenericTableSpec BuildGenericTableSpec(const CString& tableName, const CQuorModelFile& model, const CModelDbSql& sql);

// The matrix-part query of a table; false when the table has none.
bool BuildMatrixPartQuery(const CString& tableName, const CQuorModelFile& model, const CModelDbSql& sql,
                          CModelDbQuery& query);

// Every table name the generic reader serves with a query of its own.
std::vector<CString> GenericTableNames();

// The four queries of an assay table of the crude unit of that SUBMODELID:
// crude yields, cut qualities, crude-tower utilities, then the crude unit's
// submodel rows; each of the shape ROWNAMES, COLNAMES, VALUE.
std::vector<CModelDbQuery> BuildAssayQueries(const CQuorModelFile& model, const CModelDbSql& sql, long submodelId);
