// The tree's property formulas saved into the open model's SQLite model
// database: EE_PROPERTYFORMULAS holds the edit, and a read of the database
// gives the formula back.
#include "appcore/QUOR32App.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "tests/modeldb/ModelDbFixture.h"
#include "ui/tree/QuorTreeViewBase.h"

#include <gtest/gtest.h>

namespace
{
class FormulasToModelDatabaseTest : public modeldbtest::ModelDbFixture
{
};
} // namespace

TEST_F(FormulasToModelDatabaseTest, AnEditedFormulaIsSavedAndReadBack)
{
    theApp.m_bModelFileSavingEnabled = false; // the fixture's model has no file
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    ASSERT_NO_FATAL_FAILURE(ReadSettingsOf(1));
    ASSERT_EQ(Model().m_formulas.GetSize(), 1);
    CPropertyCalculation* formula = Model().m_formulas.GetAt(0);
    ASSERT_EQ(formula->m_strPropertyName, "RVP");
    formula->SetExpression("RVI*3");
    formula->m_strComment = "winter grade";

    EXPECT_TRUE(CQuorTreeViewBase::SaveFormulasToModelDatabase(Model()));
    theApp.m_bModelFileSavingEnabled = true;
    EXPECT_FALSE(Db().IsModelDatabaseOpen("TBLMODEL"));
    EXPECT_EQ(Sqlite(db, "SELECT FORMULAVAL FROM EE_PROPERTYFORMULAS WHERE MODELID=1 AND SEQUENCEORDER IN (1, 4)"
                         " ORDER BY SEQUENCEORDER;"),
              "RVI*3\nwinter grade\n");

    Model().m_formulas.DeleteAll();
    ASSERT_NO_FATAL_FAILURE(ReadSettingsOf(1));
    ASSERT_EQ(Model().m_formulas.GetSize(), 1);
    EXPECT_EQ(Model().m_formulas.GetAt(0)->m_strPropertyName, "RVP");
    EXPECT_EQ(Model().m_formulas.GetAt(0)->m_strComment, "winter grade");
    EXPECT_TRUE(Model().m_formulas.GetAt(0)->m_bDecreasing);
}
