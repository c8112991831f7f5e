// The rows of the RECEIVE and SHIP tables of a model's workbook sources, as
// receipts and shipments: the rows the model database's records are followed
// by, and all of them for a model kept in workbooks.
#pragma once

#include "appcore/ReceiptsAndShipments.h"

#include <vector>

class CQuorModelFile;

// Append the table's rows; TRUE also when the model has no such table, FALSE
// after a warning naming the table's source (unreadable table, missing
// required column, a text column where numbers belong, a tank or crude named
// twice).
BOOL AppendReceiveRows(const CQuorModelFile& model, std::vector<RawReceipt>& receipts);
BOOL AppendShipRows(const CQuorModelFile& model, std::vector<RawShipment>& shipments);

// The warning texts of the two tables.
void InstallReceiptWorkbookStrings();
