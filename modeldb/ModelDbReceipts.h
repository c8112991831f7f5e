// The receipts and shipments of a model, as the BUY, CRDMIX and SELL
// pseudo-tables take them: for a model kept in the model database its
// records (EE_RECEIPTS with their tank allocations and crude compositions,
// EE_SHIPMENTS; the database opened for the read when it is not open and
// closed again), then for every model the rows of its RECEIVE and SHIP
// workbook sources.
#pragma once

#include "appcore/ReceiptsAndShipments.h"

class CModelDbReceiptsAndShipments : public IReceiptsAndShipments
{
public:
    // Database receipts in (material, start) order, each with a column for every
    // allocated tank and every composition crude of the model (1e30 where
    // the receipt has none).
    BOOL ReadReceipts(const CString& modelName, std::vector<RawReceipt>& receipts, CString& error) override;
    // Database shipments in the database's order, then the SHIP rows.
    BOOL ReadShipments(const CString& modelName, std::vector<RawShipment>& shipments, CString& error) override;

private:
    BOOL ReadDatabaseReceipts(const CString& modelName, std::vector<RawReceipt>& receipts, CString& error);
    BOOL ReadDatabaseShipments(const CString& modelName, std::vector<RawShipment>& shipments, CString& error);
};

void InstallModelDbReceiptsAndShipments();
