// The dated receipts and shipments of a periodic model (its RECEIVE and SHIP
// tables, or the receipts and shipments of a model kept in the model
// database), from which the host generates the BUY, CRDMIX and SELL workbooks.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

struct ReceiptTankAllocation
{
    CString tank;
    double amount = 1e30; // 1e30: none
};

struct ReceiptCrudeShare
{
    CString crude;
    double percent = 1e30; // 1e30: none
};

struct RawReceipt
{
    double start = 0.0; // OLE date
    CString material;
    double amount = 0.0;
    double ratePerHour = 0.0;
    double cost = 1e30;
    bool crudeMix = false;
    CString crudeMode;
    // One entry per tank column of the source, in the same order for every receipt.
    std::vector<ReceiptTankAllocation> tanks;
    std::vector<ReceiptCrudeShare> crudes;
};

struct RawShipment
{
    double start = 0.0; // OLE date
    CString material;
    double amount = 0.0;
    double ratePerHour = 0.0;
    double price = 1e30;
    CString line; // the Line of a SHIP row; empty from the model database
};

class IReceiptsAndShipments
{
public:
    virtual ~IReceiptsAndShipments() = default;
    // The model's receipts or shipments in source order; FALSE with the
    // reason in error (possibly empty) when they cannot be read.
    virtual BOOL ReadReceipts(const CString& modelName, std::vector<RawReceipt>& receipts, CString& error) = 0;
    virtual BOOL ReadShipments(const CString& modelName, std::vector<RawShipment>& shipments, CString& error) = 0;
};

// Until the readers are installed: every read fails with the "not available" text.
class CUnavailableReceiptsAndShipments : public IReceiptsAndShipments
{
public:
    BOOL ReadReceipts(const CString& modelName, std::vector<RawReceipt>& receipts, CString& error) override;
    BOOL ReadShipments(const CString& modelName, std::vector<RawShipment>& shipments, CString& error) override;
};

// The installed readers (null installs the unavailable ones again). Install
// on the user-interface thread before a run.
IReceiptsAndShipments& GetReceiptsAndShipments();
void SetReceiptsAndShipments(std::unique_ptr<IReceiptsAndShipments> readers);
