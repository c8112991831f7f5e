// Our crude distillation model: its configuration file, its refusals, and
// its terms in a problem store solved by the SLP solver.
#include "platform/scd/CrudeDistMdl.h"
#include "platform/scd/ScdNetwork.h"
#include "platform/slp/QLAV_Control.h"
#include "tests/platform/scd/ScdFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

// One path is reused throughout: WriteConfiguration fills it first, then broken contents replace
// them. A good read gives a model, and each bad one below must give a null pointer.
TEST(CrudeDistMdl, ConfigurationFileReadsBackToTheSameModel)
{
    testsupport::TempFolder folder("scdconfig");
    CCrudeDistMdl model;
    scdtest::BuildModel(model, true, 12);
    ASSERT_EQ(model.CheckModel(), 0) << model.GetErrorText();
    const std::string path = (folder / "SCDConfigPlanFinal.scd");
    ASSERT_EQ(model.WriteConfiguration(path, kScdConfigVersion), 0);
    std::string error;
    auto back = CCrudeDistMdl::CreateSCDControlInstance(path, error);
    ASSERT_NE(back, nullptr) << error;
    // Both comparisons are exact, so a number rounded on its way through the file, enough to
    // change the text or a result, fails here.
    EXPECT_EQ(back->ConfigurationText(kScdConfigVersion), model.ConfigurationText(kScdConfigVersion));
    EXPECT_EQ(back->EvaluateAtEstimates(), model.EvaluateAtEstimates());

    // A file cut short, or not a configuration, reads as nothing.
    const std::string text = model.ConfigurationText(kScdConfigVersion);
    {
        // The unnamed stream is destroyed at the end of the statement, so the shortened text is
        // flushed and closed before the next read opens the file.
        std::ofstream(path, std::ios::trunc) << text.substr(0, text.size() / 2);
    }
    EXPECT_EQ(CCrudeDistMdl::CreateSCDControlInstance(path, error), nullptr);
    EXPECT_FALSE(error.empty());
    {
        std::ofstream(path, std::ios::trunc) << "hello\n";
    }
    EXPECT_EQ(CCrudeDistMdl::CreateSCDControlInstance(path, error), nullptr);
    EXPECT_EQ(CCrudeDistMdl::CreateSCDControlInstance((folder / "none.scd"), error), nullptr);
}

// Zero means a call was accepted, nonzero that it was refused. All calls go to one model, so order
// matters: later checks rely on what earlier calls added, and the refused ones must not keep the
// last CheckModel from passing.
TEST(CrudeDistMdl, RefusesWhatItCannotModel)
{
    CCrudeDistMdl m;
    EXPECT_NE(m.SetOption("NOSUCHOPTION", "1"), 0);
    EXPECT_NE(m.SetOption("FLOWBASIS", "LITRES"), 0);
    EXPECT_NE(m.SetOption("BNDPRODFLOWPARAM", "abc"), 0);
    EXPECT_EQ(m.SetOption("BNDPRODFLOWPARAM", "0.05"), 0);
    EXPECT_NE(m.SetOption("GENTAGSUFFIX", ""), 0);
    EXPECT_NE(m.AddPropertyTypeDefinition("SUL", 7, 0), 0);
    EXPECT_EQ(m.AddPropertyTypeDefinition("ECP", PROP_BLENDRULE_VOL, 0), 0);
    EXPECT_EQ(m.AddPropertyTypeDefinition("ECP", PROP_BLENDRULE_VOL, 0), 0); // again: kept once
    EXPECT_NE(m.AddPropertyTypeDefinition("ECP", PROP_BLENDRULE_WT, 0), 0);
    EXPECT_NE(m.AddMicroCutDefToSlate("BaseMicroCutSlate", "M01", 10, 10, 0), 0); // no slate yet
    ASSERT_EQ(m.SetMicroCutSlate("BaseMicroCutSlate", 0), 0);
    // Equal ends are accepted. M02 at 90 is then refused for lying below 100, and the second M01
    // for its name, since 120 to 140 would be in order.
    EXPECT_EQ(m.AddMicroCutDefToSlate("BaseMicroCutSlate", "M01", 100, 100, 0), 0);
    EXPECT_NE(m.AddMicroCutDefToSlate("BaseMicroCutSlate", "M02", 90, 90, 0), 0); // out of order
    EXPECT_NE(m.AddMicroCutDefToSlate("BaseMicroCutSlate", "M01", 120, 140, 0), 0);
    EXPECT_EQ(m.AddCrudeDefinition("AAA", 0), 0);
    EXPECT_NE(m.AddCrudeDefinition("AAA", 0), 0);
    EXPECT_NE(m.AddCrudeAssayProperty("ZZZ", "VBAL", {1.0}), 0);
    EXPECT_NE(m.AddCrudeAssayProperty("AAA", "VBAL", {}), 0);
    EXPECT_NE(m.AddCrudeAssayProperty("AAA", "VBAL", {std::nan("")}), 0);
    EXPECT_NE(m.AddCrudeFeedDefinition("SAT1ZZZ", "ZZZ"), 0);
    ASSERT_EQ(m.AddColumnDefinition("SAT1", "SAT1", 1), 0);
    EXPECT_NE(m.AddColumnDefinition("SAT1", "SAT1", 1), 0);
    EXPECT_NE(m.AddColumnBottomFeedSource("SAT1", "NOFEED", kScdCrudeFeed), 0);
    EXPECT_NE(m.AddColumnPureCompCut("SAT1", "M99", "SAT1M99"), 0);
    EXPECT_EQ(m.AddColumnProductCut("SAT1", "SAT1LN1", ""), 0);
    EXPECT_NE(m.AddColumnProductCut("SAT1", "SAT1LN1", ""), 0);
    EXPECT_EQ(m.AddColumnProductCut("SAT1", "SAT1HN1", "QECPHN1"), 0);
    // Refused because the first bound, 200, lies above the second, 100.
    EXPECT_NE(m.SetPropertyCutECPBounds("SAT1HN1", 200, 100, 10), 0);
    EXPECT_NE(m.AddProductCutProperty("SNONE", "SUL", "QSULNON", 1e30, 1e30), 0);
    // A cut with an ECP but no separation indices, a crude without VBAL, a
    // column without a feed: the model is not usable.
    EXPECT_NE(m.CheckModel(), 0);
    // One value is enough, as M01 is the only micro-cut the slate took. These three calls leave
    // just the separation factors of SAT1HN1 unset, so the error text must name that cut.
    m.AddCrudeAssayProperty("AAA", "VBAL", {1.0});
    m.AddCrudeFeedDefinition("SAT1AAA", "AAA");
    m.AddColumnBottomFeedSource("SAT1", "SAT1AAA", kScdCrudeFeed);
    EXPECT_NE(m.CheckModel(), 0);
    EXPECT_NE(m.GetErrorText().find("SAT1HN1"), std::string::npos) << m.GetErrorText();
    m.SetPropertyCutSeparationFactors("SAT1HN1", 150, 300, 10, 10);
    EXPECT_EQ(m.CheckModel(), 0) << m.GetErrorText();
}

// Evaluates the model at its estimates, with no solver, and checks balances: the cuts of a column
// must add up to its feed.
TEST(CrudeDistMdl, CutsShareOutEveryMicroCutOfTheFeed)
{
    CCrudeDistMdl model;
    scdtest::BuildModel(model);
    const auto v = model.EvaluateAtEstimates();
    // The atmospheric cuts take the whole charge, the vacuum cuts the split.
    const double charge = v.at("SAT1AAA") + v.at("SAT1BBB") + v.at("SAT1CCC");
    double atm = 0;
    for (const char* s : {"SAT1M01", "SAT1LN1", "SAT1HN1", "SAT1KE1", "SAT1DS1", "SAT1RS1"})
    {
        EXPECT_GT(v.at(s), 0) << s;
        atm += v.at(s);
    }
    // The tolerance scales with the charge: a charge of 1000 allows a difference of 1e-6.
    EXPECT_NEAR(atm, charge, 1e-9 * charge);
    // SVC1RS1 is what the vacuum cuts share, not one of them: a SAT1RS1 of 100 would give 70 to
    // divide among the three.
    EXPECT_NEAR(v.at("SVC1RS1"), 0.7 * v.at("SAT1RS1"), 1e-12);
    EXPECT_NEAR(v.at("SVC1LV1") + v.at("SVC1HV1") + v.at("SVC1VR1"), v.at("SVC1RS1"), 1e-9);
    // The pure cut takes the first micro-cut whole.
    std::vector<double> fractions;
    ASSERT_EQ(model.GetCutDistribution("SAT1M01", fractions), 0);
    // Compared without tolerance: the pure cut holds all of the first micro-cut, so a share in
    // SAT1LN1 would count the same material twice.
    EXPECT_EQ(fractions[0], 1.0);
    ASSERT_EQ(model.GetCutDistribution("SAT1LN1", fractions), 0);
    EXPECT_EQ(fractions[0], 0.0);
    EXPECT_NE(model.GetCutDistribution("SNONE", fractions), 0);
    // The kerosene's TBP curve rises, its 50 % point between its cut points.
    std::vector<double> temperatures;
    ASSERT_EQ(model.GetCutTemperatures("SAT1KE1", {0.05, 0.5, 0.95}, temperatures), 0);
    EXPECT_LT(temperatures[0], temperatures[1]);
    EXPECT_LT(temperatures[1], temperatures[2]);
    // GetCutTemperatures and EvaluateAtEstimates must agree on the 50 % point.
    EXPECT_NEAR(temperatures[1], v.at("QT50KE1"), 1e-9);
    EXPECT_GT(temperatures[1], 250);
    EXPECT_LT(temperatures[1], 350);
}
