#include "app/core/SchedulingProduct.h"

#include "app/core/NotAvailable.h"

namespace {

std::unique_ptr<ISchedulingProduct>& Installed()
{
    static std::unique_ptr<ISchedulingProduct> product = std::make_unique<CUnavailableSchedulingProduct>();
    return product;
}

}  // namespace

SchedulingProductStep CUnavailableSchedulingProduct::ReadTable(const CString& /*processName*/,
                                                               const CString& tableName,
                                                               SchedulingProductTable& /*table*/, CString& error)
{
    error = FormatNotAvailable("The scheduling product", CString("reading its table " + tableName).GetString());
    return SchedulingProductStep::Connection;
}

ISchedulingProduct& GetSchedulingProduct()
{
    return *Installed();
}

void SetSchedulingProduct(std::unique_ptr<ISchedulingProduct> product)
{
    Installed() = product ? std::move(product) : std::make_unique<CUnavailableSchedulingProduct>();
}
