/*
 * Supplies the write half of the scheduling product and the answers given when no product is
 * installed. A write gets a new connection from the installed factory, selects the process on it
 * and hands it to WriteSchedulingTable. The current product object is held by Services, to which
 * the two free functions at the end forward.
 */
#include "appcore/SchedulingProduct.h"

#include "appcore/NotAvailable.h"
#include "appcore/SchedulingTableWriter.h"
#include "appcore/Services.h"

SchedulingProductStep CUnavailableSchedulingProduct::ReadTable(const CString& /*processName*/, const CString& tableName,
                                                               SchedulingProductTable& /*table*/, CString& error)
{
    error = FormatNotAvailable("The scheduling product", CString("reading its table " + tableName).GetString());
    return SchedulingProductStep::Connection;
}

SchedulingProductStep ISchedulingProduct::WriteTable(const CString& processName, const CString& tableName,
                                                     const SchedulingProductTable& table, CString& error)
{
    // Cleared first, so that a text found here on return comes from one of the two steps before
    // the writer.
    error.Empty();
    std::unique_ptr<ISchedulingConnection> connection = CreateSchedulingConnection();
    if (!connection)
    {
        error = FormatNotAvailable("The scheduling product", CString("writing its table " + tableName).GetString());
        return SchedulingProductStep::Connection;
    }
    SchedulingCallError failure;
    if (!connection->SetProcessName(processName, failure))
    {
        error =
            "Unable to set TIBO process name " + processName + "\n\nPlease make sure that the process name is valid.";
        return SchedulingProductStep::ProcessName;
    }
    // The writer reports its own failures.
    return WriteSchedulingTable(*connection, tableName, table);
}

ISchedulingProduct& GetSchedulingProduct()
{
    return Services::Get().schedulingProduct();
}

void SetSchedulingProduct(std::unique_ptr<ISchedulingProduct> product)
{
    // A null product is passed on as it is; Services then installs CUnavailableSchedulingProduct.
    Services::Get().SetSchedulingProduct(std::move(product));
}
