#include "appcore/AnalysisAppState.h"

#include <stdexcept>

namespace
{
std::unique_ptr<IAnalysisApp>& Installed()
{
    static std::unique_ptr<IAnalysisApp> installed;
    return installed;
}
} // namespace

IAnalysisApp& AnalysisApp()
{
    if (!Installed())
        throw std::logic_error("The analysis application services are used before the program installed them");
    return *Installed();
}

void SetAnalysisApp(std::unique_ptr<IAnalysisApp> app)
{
    Installed() = std::move(app);
}
