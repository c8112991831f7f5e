// The models' nonlinear lists saved beside the base problem and loaded back:
// what a case changed goes, and a damaged file changes nothing.
#include "nonlinear/solve/Qlav.h"

#include "model/Curve.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/Dorf.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/VenkEqn.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Takes one driver through a save, a good load and a failed load, each judged against the state
// the step before it left. The lists belong to the model, and the driver is given them only
// through m_pModel. The reference taken at the top stays in use after a load, so loading has to
// refill the same lists in place. The failed load must leave even an unsaved change standing,
// which shows that it neither clears nor partly fills the lists.
TEST(QlavBaseVars, TheListsComeBackAsSavedAndADamagedFileChangesNothing)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("basevars");
    CQuorModelFile model;
    CQLAV_Vars& lists = model.m_nonlinearVars;
    auto* curve = new CCurve(3);
    curve->m_strEquation = "Q003C";
    curve->GetOrAddPoint(1).m_dY = 2;
    lists.Items(CQLAV_Vars::ItemCurve).Add(curve);
    auto* equation = new CUsrEqn("E1");
    equation->m_strEquation = "E1";
    equation->m_ColumnNames.Add("X");
    lists.Items(CQLAV_Vars::ItemUsrEqn).Add(equation);
    lists.NonLinearityLabels().AddTail("NLEQ:1");
    CQlav driver;
    driver.m_pModel = &model;
    const CString path = CString((folder / "baseVenk.fil").c_str());
    CString error;
    ASSERT_TRUE(driver.SaveBaseVars(path, error)) << error.GetString();

    // A case changes the lists; loading gives the base back.
    lists.Items(CQLAV_Vars::ItemCurve).DeleteAll();
    // With the curve gone and a second label added, the load must both restore and remove: had it
    // only appended, the labels would number 3, not 1.
    lists.NonLinearityLabels().AddTail("GNR:2");
    ASSERT_TRUE(driver.LoadBaseVars(path, error)) << error.GetString();
    ASSERT_EQ(lists.Items(CQLAV_Vars::ItemCurve).GetSize(), 1);
    // Looked up afresh, since the object behind curve was taken out by DeleteAll.
    const auto* back = dynamic_cast<const CCurve*>(lists.Items(CQLAV_Vars::ItemCurve)[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nNumber, 3);
    EXPECT_EQ(back->m_strEquation, CString("Q003C"));
    ASSERT_EQ(back->m_points.size(), 1u);
    EXPECT_EQ(back->m_points[0]->m_dY, 2);
    EXPECT_EQ(lists.NonLinearityLabels().GetCount(), 1);
    ASSERT_EQ(lists.Items(CQLAV_Vars::ItemUsrEqn).GetSize(), 1);
    EXPECT_EQ(dynamic_cast<const CUsrEqn*>(lists.Items(CQLAV_Vars::ItemUsrEqn)[0])->m_ColumnNames[0], CString("X"));

    // A file cut short: nothing changes, the reason names the file.
    const auto size = std::filesystem::file_size(folder / "baseVenk.fil");
    // The bytes before the cut stay as they were, so a loader that filled the lists while reading
    // would have altered them before it met the missing end.
    std::filesystem::resize_file(folder / "baseVenk.fil", size - 7);
    // Makes the live count 2 against the saved 1, so an untouched list can be told from a reloaded
    // one.
    lists.NonLinearityLabels().AddTail("GNR:2");
    EXPECT_FALSE(driver.LoadBaseVars(path, error));
    EXPECT_NE(error.Find("baseVenk.fil"), -1) << error.GetString();
    EXPECT_EQ(lists.NonLinearityLabels().GetCount(), 2);
    EXPECT_EQ(lists.Items(CQLAV_Vars::ItemCurve).GetSize(), 1);
    // The model is a local object. Locals are destroyed in reverse order, so the driver's
    // destructor runs first and finds no model to act on.
    driver.m_pModel = nullptr;
}
