/*
 * Answers for a scheduling product that is not there: both table calls fill the error text, return
 * the Connection step and leave the table argument alone. The product in use is held by Services,
 * which the two free functions read and replace.
 */
#include "app/core/SchedulingProduct.h"

#include "app/core/NotAvailable.h"
#include "app/core/Services.h"

SchedulingProductStep CUnavailableSchedulingProduct::ReadTable(const CString& /*processName*/, const CString& tableName,
                                                               SchedulingProductTable& /*table*/, CString& error)
{
    error = FormatNotAvailable("The scheduling product", CString("reading its table " + tableName).GetString());
    return SchedulingProductStep::Connection;
}

// The interface's own answer, for an implementation that does not override writing.
SchedulingProductStep ISchedulingProduct::WriteTable(const CString& /*processName*/, const CString& tableName,
                                                     const SchedulingProductTable& /*table*/, CString& error)
{
    error = FormatNotAvailable("The scheduling product", CString("writing its table " + tableName).GetString());
    return SchedulingProductStep::Connection;
}

ISchedulingProduct& GetSchedulingProduct()
{
    return Services::Get().schedulingProduct();
}

void SetSchedulingProduct(std::unique_ptr<ISchedulingProduct> product)
{
    Services::Get().SetSchedulingProduct(std::move(product));
}
