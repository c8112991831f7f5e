// The receipts and shipments of a model kept in the model database
// (EE_RECEIPTS with their tank allocations and crude compositions,
// EE_SHIPMENTS), as the BUY, CRDMIX and SELL pseudo-tables take them. The
// database is opened for the read when it is not open and closed again.
// Other models, and models whose RECEIVE or SHIP table has workbook sources,
// get the "not available" answer.
#pragma once

#include "app/core/ReceiptsAndShipments.h"

class CModelDbReceiptsAndShipments : public IReceiptsAndShipments
{
public:
    // Receipts in (material, start) order, each with a column for every
    // allocated tank and every composition crude of the model (1e30 where
    // the receipt has none).
    BOOL ReadReceipts(const CString& modelName, std::vector<RawReceipt>& receipts, CString& error) override;
    // Shipments in the database's order.
    BOOL ReadShipments(const CString& modelName, std::vector<RawShipment>& shipments, CString& error) override;
};

void InstallModelDbReceiptsAndShipments();
