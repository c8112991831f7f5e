#include "appcore/IntegrationAppState.h"
#include "appcore/QUOR32App.h"
#include "integration/assay/IntegrationAppAdapter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{

// A command that runs before the program installed the application's state
// fails loudly, naming the service, rather than working on a state of its own.
TEST(IntegrationAppStateTest, AServiceUsedBeforeItIsInstalledSaysWhichOne)
{
    SetIntegrationAppState(nullptr);
    SetAutomationState(nullptr);
    const auto message = [](auto service)
    {
        try
        {
            service();
        }
        catch (const std::logic_error& e)
        {
            return std::string(e.what());
        }
        return std::string("nothing thrown");
    };
    EXPECT_NE(message([] { IntegrationModels(); }).find("open-model service"), std::string::npos);
    EXPECT_NE(message([] { IntegrationSession(); }).find("session service"), std::string::npos);
    EXPECT_NE(message([] { AutomationState(); }).find("automation state service"), std::string::npos);

    InstallIntegrationAppState(theApp);
    const int basis = theApp.m_nAssayBasis;
    IntegrationSession().SetAssayBasis(1);
    EXPECT_EQ(theApp.m_nAssayBasis, 1);
    theApp.m_nAssayBasis = basis;
}

} // namespace
