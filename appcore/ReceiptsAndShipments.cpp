/*
 * Passes the installed receipt and shipment readers to and from the services registry, and
 * supplies fallback readers that fail each read with a text in error naming the table and the
 * model.
 */
#include "appcore/ReceiptsAndShipments.h"

#include "appcore/NotAvailable.h"
#include "appcore/Services.h"

namespace
{

const char kService[] = "Reading receipts and shipments";

} // namespace

// The receipts vector is left as the caller passed it, so only the FALSE result tells that nothing
// was read.
BOOL CUnavailableReceiptsAndShipments::ReadReceipts(const CString& modelName, std::vector<RawReceipt>&, CString& error)
{
    error = FormatNotAvailable(kService, CString("the BUY table from the receipts of model " + modelName).GetString());
    return FALSE;
}

BOOL CUnavailableReceiptsAndShipments::ReadShipments(const CString& modelName, std::vector<RawShipment>&,
                                                     CString& error)
{
    error =
        FormatNotAvailable(kService, CString("the SELL table from the shipments of model " + modelName).GetString());
    return FALSE;
}

IReceiptsAndShipments& GetReceiptsAndShipments()
{
    return Services::Get().receiptsAndShipments();
}

void SetReceiptsAndShipments(std::unique_ptr<IReceiptsAndShipments> readers)
{
    Services::Get().SetReceiptsAndShipments(std::move(readers));
}
