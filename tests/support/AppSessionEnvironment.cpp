// Compiled into the test programs that reach the application's subsystems
// (cmake/Quor.cmake adds it): the application session, with the nonlinear
// subsystems' and the analyses' services, over the application object,
// installed as the programs install them at start-up, before the first test.
#include "appcore/QUOR32App.h"
#include "run/AppSessionAdapter.h"

#include <gtest/gtest.h>

namespace
{
class AppSessionEnvironment : public testing::Environment
{
public:
    void SetUp() override { InstallAppSession(theApp); }
    void TearDown() override { SetAppSession(nullptr); }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new AppSessionEnvironment);
} // namespace
