// Tables the host builds on the spot instead of reading them from a source:
// the pseudo-tables from the settings (SETUP, RECURSE, RFORMAT, BLNPROP), the
// SHUTDOWN table, and the generated workbooks of receipts and shipments and of
// the scheduling product. Every builder fills the request as an ordinary table
// (names and texts blank-padded to their widths, no NUL, values as floats,
// 1e30 where nothing is written) and returns 0, or 12 when the rows do not fit
// (the rows written so far stay counted), 13 when the column names and 14 when
// the values do not fit. Every capacity is checked before a write: a width
// below 1 or a missing buffer counts as no room. SHUTDOWN answers 10 when it
// delivers nothing (no periods, an unreadable table, too many shutdown days).
#pragma once
#include "formats/engine/TableRequest.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

class CModelSettingValues;
class CQuorModelFile;

int BuildSetupPseudoTable(CModelSettingValues& settings, const CString& modelName, const EngineTableRequest& req);
int BuildRecursePseudoTable(CModelSettingValues& settings, const CString& modelName, const EngineTableRequest& req,
                            BOOL lastFlag = TRUE);
int BuildBlnallPseudoTable(const CString& modelName, const EngineTableRequest& req);
int BuildShutdownPseudoTable(CQuorModelFile& model, const EngineTableRequest& req);
int BuildRformatPseudoTable(CQuorModelFile& model, const EngineTableRequest& req);

// One-value-column rows: 12 when the row count already equals maxRows.
int AddPseudoTableTextRow(const CString& name, const CString& text, double value, const EngineTableRequest& req);
int AddPseudoTableRow(const CString& name, double value, const EngineTableRequest& req);

// The workbooks the reader generates for periodic models.
struct GeneratedTableWorkbook
{
    BOOL success = FALSE;
    CString path;         // the BUY or SELL workbook
    CString crdmixPath;   // BUY only: the CRDMIX workbook
    double timeStamp = 0; // an OLE date
    BOOL hasCrdmix = FALSE;
};
GeneratedTableWorkbook BuildBuyFromReceiptsPseudoTable(CQuorModelFile& model);
GeneratedTableWorkbook BuildSellFromShipmentsPseudoTable(CQuorModelFile& model);
// For a table the model links to the scheduling product: exports it into a
// workbook and appends that path (with an empty sheet part). FALSE when the
// export failed; TRUE (nothing appended) for any other table.
BOOL ReadSchedulingProductTable(CQuorModelFile& model, const CString& tableName, CStringArray& paths,
                                CStringArray& sheets);
