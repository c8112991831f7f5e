// Compiled into the test programs that run the integration commands: the
// integration's services over the application object, installed as the
// programs install them at start-up, before the first test.
#include "appcore/QUOR32App.h"
#include "integration/assay/IntegrationAppAdapter.h"

#include <gtest/gtest.h>

namespace
{
class IntegrationAppEnvironment : public testing::Environment
{
public:
    void SetUp() override { InstallIntegrationAppState(theApp); }
    void TearDown() override { SetIntegrationAppState(nullptr); }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new IntegrationAppEnvironment);
} // namespace
