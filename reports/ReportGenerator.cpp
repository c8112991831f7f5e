/*
 * Holds one factory for the whole program and makes each generator by calling it.
 */
#include "reports/ReportGenerator.h"

namespace
{
ReportGeneratorFactory g_factory;
} // namespace

void SetReportGeneratorFactory(ReportGeneratorFactory factory)
{
    g_factory = std::move(factory);
}

std::unique_ptr<IReportGenerator> CreateReportGenerator()
{
    return g_factory ? g_factory() : nullptr;
}
