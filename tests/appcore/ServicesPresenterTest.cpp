#include "appcore/Services.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

// A presenter installed through util before the services are first used stays
// installed; the services do not replace it with their own.
TEST(ServicesPresenter, EarlierPresenterIsKept)
{
    CHeadlessMessagePresenter mine;
    SetMessagePresenter(&mine);
    EXPECT_EQ(&Services::Get().messages(), &mine);
    Services::Get().ResetToHeadless();
    EXPECT_NE(&Services::Get().messages(), &mine);
}
