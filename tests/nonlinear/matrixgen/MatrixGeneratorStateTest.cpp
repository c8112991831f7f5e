// The matrix generator's operations keep what they learn of the component
// in the installed application state: a state over another application
// object is the one read and changed, the program's own stays as it was, and
// installing the program's own again puts it back.
#include "appcore/NonlinearAppAdapter.h"
#include "appcore/QUOR32App.h"
#include "nonlinear/matrixgen/MatrixGeneratorApp.h"

#include <gtest/gtest.h>

namespace
{

class MatrixGeneratorState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ownMaterials.AddTail(&theApp.m_materialNames);
        theApp.m_materialNames.RemoveAll();
        m_ownGridLoaded = theApp.m_bTableGridLoaded;
        m_ownGridConnected = theApp.m_bTableGridConnected;
    }
    void TearDown() override
    {
        SetNonlinearApp(std::make_unique<CNonlinearAppAdapter>(theApp));
        theApp.m_materialNames.RemoveAll();
        theApp.m_materialNames.AddTail(&m_ownMaterials);
        theApp.m_bTableGridLoaded = m_ownGridLoaded;
        theApp.m_bTableGridConnected = m_ownGridConnected;
    }

    CStringList m_ownMaterials;
    bool m_ownGridLoaded = false;
    bool m_ownGridConnected = false;
};

TEST_F(MatrixGeneratorState, TheInstalledStateIsTheOneReadAndChanged)
{
    CQUOR32App other;
    other.m_materialNames.AddTail("NAP");
    other.m_bTableGridLoaded = true;
    other.m_bTableGridConnected = true;
    theApp.m_materialNames.AddTail("GAS");
    theApp.m_bTableGridLoaded = true;
    theApp.m_bTableGridConnected = true;
    SetNonlinearApp(std::make_unique<CNonlinearAppAdapter>(other));

    // Without a component the names come from the lists already read.
    CMatrixGeneratorApp operations;
    EXPECT_TRUE(operations.IsMaterial("NAP"));
    EXPECT_FALSE(operations.IsMaterial("GAS"));
    operations.CloseTableGridView();
    EXPECT_FALSE(other.m_bTableGridLoaded);
    EXPECT_FALSE(other.m_bTableGridConnected);
    EXPECT_TRUE(theApp.m_bTableGridLoaded);
    EXPECT_TRUE(theApp.m_bTableGridConnected);

    SetNonlinearApp(std::make_unique<CNonlinearAppAdapter>(theApp));
    EXPECT_TRUE(operations.IsMaterial("GAS"));
    EXPECT_FALSE(operations.IsMaterial("NAP"));
    operations.CloseTableGridView();
    EXPECT_FALSE(theApp.m_bTableGridLoaded);
}

} // namespace
