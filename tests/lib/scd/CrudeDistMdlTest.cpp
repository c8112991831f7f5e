// Our crude distillation model: its configuration file, its refusals, and
// its terms in a problem store solved by the SLP solver.
#include "lib/scd/CrudeDistMdl.h"
#include "lib/scd/ScdNetwork.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/scd/ScdFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
    EXPECT_EQ(back->ConfigurationText(kScdConfigVersion), model.ConfigurationText(kScdConfigVersion));
    EXPECT_EQ(back->EvaluateAtEstimates(), model.EvaluateAtEstimates());

    // A file cut short, or not a configuration, reads as nothing.
    const std::string text = model.ConfigurationText(kScdConfigVersion);
    {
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

namespace
{
// A configuration text from its records, one a line, fields separated by tabs.
std::string ScdText(std::initializer_list<const char*> records)
{
    std::string text;
    for (const char* r : records)
        (text += r) += "\n";
    return text;
}

std::unique_ptr<CCrudeDistMdl> ReadScd(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    error.clear();
    return CCrudeDistMdl::CreateSCDControlInstance(path, error);
}
} // namespace

// A hand-edited file may give its records in any order: each is placed where
// it belongs (a cut before its column, a parameter before its cut, micro-cuts
// around the slate and after the assay, the bottom feed before the split that
// gives it), and the file written back reads to the same values. A mix's
// bound on one side only is kept.
TEST(CrudeDistMdl, ConfigurationRecordsInAnyOrderReadAndWriteBackToTheSameValues)
{
    testsupport::TempFolder folder("scdconfig-order");
    const std::string text = ScdText({
        "SCDCONFIG\t2007.1",
        "MICROCUT\tM1\t100\t150",
        "BOTTOM\tC1\tSPLITPROD\t3",
        "PARAM\tC1H\tSITOP\t2.5\t0.001\t9\t0",
        "CUT\tC1\tC1L\t\t1e+30\t1e+30\t1e+30\t1e+30",
        "MIXSOURCE\tX1\tC1L\t1",
        "MIX\tX1\t5\t1e+30",
        "MIX\tX2\t1e+30\t7",
        "CUT\tC1\tC1H\tC1ECP\t300\t250\t350\t20",
        "SPLIT\tS1\tF1\t2\t0.25\t0\t1\tSPLITPROD",
        "PURECUT\tC1\tM3\tC1M3",
        "COLUMN\tC1\t1",
        "FEED\tF1\tA\t42",
        "ASSAY\tA\tVBAL\t0.2\t0.3\t0.5",
        "CRUDE\tA\t",
        "MICROCUT\tM2\t200\t250",
        "SLATE\tS",
        "MICROCUT\tM3\t300\t350",
        "PROPERTY\tVBAL\t2\t1e+30\t1e+30\t1e+30",
        "OPTION\tFLOWBASIS\tWEIGHT",
        "END",
    });
    std::string error;
    const std::unique_ptr<CCrudeDistMdl> model = ReadScd(folder / "odd.scd", text, error);
    ASSERT_NE(model, nullptr) << error;
    EXPECT_FALSE(model->IsVolumeBasis());
    ASSERT_EQ(model->MicroCuts().size(), 3u);
    ASSERT_NE(model->FindAssay("A", "VBAL"), nullptr);
    EXPECT_EQ(*model->FindAssay("A", "VBAL"), (std::vector<double>{0.2, 0.3, 0.5}));
    EXPECT_EQ(model->FeedEstimates().at("F1"), 42);
    ASSERT_EQ(model->Columns().size(), 1u);
    const CScdColumn& column = model->Columns()[0];
    ASSERT_EQ(column.m_Cuts.size(), 3u);
    EXPECT_EQ(column.m_Cuts[0].m_strStream, "C1L");
    EXPECT_EQ(column.m_Cuts[1].m_strStream, "C1H");
    EXPECT_EQ(column.m_Cuts[2].m_strStream, "C1M3");
    EXPECT_EQ(column.m_Bottom.m_strName, "SPLITPROD");
    EXPECT_EQ(column.m_Cuts[1].m_dEcpEstimate, 300);
    EXPECT_EQ(column.m_Cuts[1].m_SiTop.m_dValue, 2.5);
    EXPECT_EQ(column.m_Cuts[1].m_SiTop.m_dUpper, 9);
    ASSERT_EQ(model->Mixes().size(), 2u);
    EXPECT_EQ(model->Mixes()[0].m_dLower, 5);
    EXPECT_EQ(model->Mixes()[1].m_dUpper, 7);
    ASSERT_EQ(model->Mixes()[0].m_Sources.size(), 1u);
    ASSERT_EQ(model->Splits().size(), 1u);
    EXPECT_EQ(model->Splits()[0].m_dFraction, 0.25);

    const std::string written = model->ConfigurationText(kScdConfigVersion);
    const std::unique_ptr<CCrudeDistMdl> again = ReadScd(folder / "again.scd", written, error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_EQ(again->ConfigurationText(kScdConfigVersion), written);
}

// What the reader cannot hold is refused, naming the record and its line,
// never read with a value left out.
TEST(CrudeDistMdl, ConfigurationRecordsThatWouldLoseAValueAreRefusedByLine)
{
    testsupport::TempFolder folder("scdconfig-refused");
    const struct
    {
        std::string text;
        std::string error; // what the reason says
    } cases[] = {
        // A second slate would drop the micro-cuts of the first.
        {ScdText({"SCDCONFIG\t2007.1", "SLATE\tS", "MICROCUT\tM1\t100\t150", "CRUDE\tA", "ASSAY\tA\tVBAL\t1",
                  "SLATE\tT", "END"}),
         "line 6: a second SLATE record (the slate is named on line 2)"},
        // An assay longer than the slate would lose its last values.
        {ScdText({"SCDCONFIG\t2007.1", "SLATE\tS", "MICROCUT\tM1\t100\t150", "CRUDE\tA", "ASSAY\tA\tVBAL\t0.5\t0.5",
                  "END"}),
         "line 5: the ASSAY of VBAL for A holds 2 values for a slate of 1 micro-cuts"},
        // One shorter than the slate, wherever the micro-cuts stand.
        {ScdText({"SCDCONFIG\t2007.1", "SLATE\tS", "MICROCUT\tM1\t100\t150", "CRUDE\tA", "ASSAY\tA\tVBAL\t1",
                  "MICROCUT\tM2\t200\t250", "END"}),
         "line 5: The assay of VBAL for A is shorter than the slate"},
        {ScdText({"SCDCONFIG\t2007.1", "PARAM\tNOCUT\tSITOP\t1\t0\t1\t0", "END"}), "line 2: no cut NOCUT"},
        // The writer keeps no parameters of a pure-component cut.
        {ScdText({"SCDCONFIG\t2007.1", "SLATE\tS", "MICROCUT\tM1\t100\t150", "COLUMN\tC1\t1", "PURECUT\tC1\tM1\tC1M1",
                  "PARAM\tC1M1\tSITOP\t1\t0\t1\t0", "END"}),
         "line 6: PARAM for the pure-component cut C1M1"},
        {ScdText({"SCDCONFIG\t2007.1", "CUT\tC1\tC1L", "END"}), "line 2: unknown or short record CUT"},
        // A field beyond those the record takes; an empty one loses nothing.
        {ScdText({"SCDCONFIG\t2007.1", "CRUDE\tA\t\tB", "END"}),
         "line 2: the record CRUDE holds more fields than it takes (\"B\" in field 4)"},
        // A carriage return ends a field when the line is read again.
        {ScdText({"SCDCONFIG\t2007.1", "OPTION\tK\tV\r\t", "END"}),
         "line 2: a carriage return inside the record OPTION"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_EQ(ReadScd(folder / "refused.scd", c.text, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Links planted at the configuration's name and at its old fixed temporary
// name, pointing outside the folder: the file replaces the first link, and
// neither target is written.
TEST(CrudeDistMdl, ConfigurationIsNeverWrittenThroughAPlantedLink)
{
    testsupport::TempFolder folder("scdconfig-links");
    testsupport::TempFolder outside("scdconfig-outside");
    CCrudeDistMdl model;
    scdtest::BuildModel(model, true, 12);
    const std::string path = folder / "SCDConfigPlanFinal.scd";
    for (const char* name : {"SCDConfigPlanFinal.scd", "SCDConfigPlanFinal.scd.tmp"})
    {
        std::ofstream(outside / name) << "keep me";
        std::filesystem::create_symlink(outside / name, folder / name);
    }
    ASSERT_EQ(model.WriteConfiguration(path, kScdConfigVersion), 0) << model.GetErrorText();
    for (const char* name : {"SCDConfigPlanFinal.scd", "SCDConfigPlanFinal.scd.tmp"})
    {
        std::ifstream in(outside / name);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me") << name;
    }
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    std::string error;
    EXPECT_NE(CCrudeDistMdl::CreateSCDControlInstance(path, error), nullptr) << error;
}

TEST(CrudeDistMdl, RefusesWhatItCannotModel)
{
    CCrudeDistMdl m;
    EXPECT_NE(m.SetOption("NOSUCHOPTION", "1"), 0);
    EXPECT_NE(m.SetOption("FLOWBASIS", "LITRES"), 0);
    EXPECT_NE(m.SetOption("BNDPRODFLOWPARAM", "abc"), 0);
    EXPECT_NE(m.SetOption("GENTAGSUFFIX", "a\tb"), 0); // one field of the configuration file
    EXPECT_EQ(m.SetOption("BNDPRODFLOWPARAM", "0.05"), 0);
    EXPECT_NE(m.SetOption("GENTAGSUFFIX", ""), 0);
    EXPECT_NE(m.AddPropertyTypeDefinition("SUL", 7, 0), 0);
    EXPECT_EQ(m.AddPropertyTypeDefinition("ECP", PROP_BLENDRULE_VOL, 0), 0);
    EXPECT_EQ(m.AddPropertyTypeDefinition("ECP", PROP_BLENDRULE_VOL, 0), 0); // again: kept once
    EXPECT_NE(m.AddPropertyTypeDefinition("ECP", PROP_BLENDRULE_WT, 0), 0);
    EXPECT_NE(m.AddMicroCutDefToSlate("BaseMicroCutSlate", "M01", 10, 10, 0), 0); // no slate yet
    ASSERT_EQ(m.SetMicroCutSlate("BaseMicroCutSlate", 0), 0);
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
    EXPECT_NE(m.SetPropertyCutECPBounds("SAT1HN1", 200, 100, 10), 0);
    EXPECT_NE(m.AddProductCutProperty("SNONE", "SUL", "QSULNON", 1e30, 1e30), 0);
    // A cut with an ECP but no separation indices, a crude without VBAL, a
    // column without a feed: the model is not usable.
    EXPECT_NE(m.CheckModel(), 0);
    m.AddCrudeAssayProperty("AAA", "VBAL", {1.0});
    m.AddCrudeFeedDefinition("SAT1AAA", "AAA");
    m.AddColumnBottomFeedSource("SAT1", "SAT1AAA", kScdCrudeFeed);
    EXPECT_NE(m.CheckModel(), 0);
    EXPECT_NE(m.GetErrorText().find("SAT1HN1"), std::string::npos) << m.GetErrorText();
    m.SetPropertyCutSeparationFactors("SAT1HN1", 150, 300, 10, 10);
    EXPECT_EQ(m.CheckModel(), 0) << m.GetErrorText();
}

// The records a model finds by name (cuts across its columns, properties,
// mixes, splits and their products, product-cut variables) are found where
// they were added, in the model and in its copy, and one named twice is
// refused wherever the first stands.
TEST(CrudeDistMdl, NamedRecordsAreFoundWhereTheyWereAddedAndInACopy)
{
    CCrudeDistMdl m;
    ASSERT_EQ(m.SetMicroCutSlate("S", 0), 0);
    ASSERT_EQ(m.AddMicroCutDefToSlate("S", "M1", 100, 150, 0), 0);
    ASSERT_EQ(m.AddCrudeDefinition("AAA", 0), 0);
    ASSERT_EQ(m.AddCrudeFeedDefinition("F", "AAA"), 0);
    for (const char* column : {"A", "B"})
    {
        ASSERT_EQ(m.AddColumnDefinition(column, column, 1), 0);
        for (int k = 1; k <= 3; ++k)
            ASSERT_EQ(m.AddColumnProductCut(column, column + std::to_string(k), ""), 0);
    }
    EXPECT_NE(m.AddColumnProductCut("B", "A2", ""), 0);     // a stream of the other column
    EXPECT_NE(m.AddColumnPureCompCut("A", "M1", "B3"), 0);  // the same for a pure-component cut
    ASSERT_EQ(m.AddColumnPureCompCut("B", "M1", "BM1"), 0); // a micro-cut of the slate
    ASSERT_EQ(m.Columns()[1].m_Cuts.size(), 4u);
    EXPECT_EQ(m.FindCut("B2"), &m.Columns()[1].m_Cuts[1]);
    EXPECT_EQ(m.FindCut("A3"), &m.Columns()[0].m_Cuts[2]);
    EXPECT_EQ(m.FindCut("BM1"), &m.Columns()[1].m_Cuts[3]);
    EXPECT_EQ(m.FindColumn("B"), &m.Columns()[1]);

    // A property defined again by its rule keeps its first bounds.
    ASSERT_EQ(m.AddPropertyTypeDefinition("SUL", PROP_BLENDRULE_WT, 0.0, 5.0), 0);
    ASSERT_EQ(m.AddPropertyTypeDefinition("DEN", PROP_BLENDRULE_VOL, 0), 0);
    EXPECT_EQ(m.AddPropertyTypeDefinition("SUL", PROP_BLENDRULE_WT, 1.0, 9.0), 0);
    EXPECT_NE(m.AddPropertyTypeDefinition("DEN", PROP_BLENDRULE_WT, 0), 0);
    ASSERT_EQ(m.Properties().size(), 2u);
    ASSERT_NE(m.FindProperty("SUL"), nullptr);
    EXPECT_EQ(m.FindProperty("SUL")->m_dUpper, 5);

    ASSERT_EQ(m.AddCrudeMixDefinition("X1", 0), 0);
    ASSERT_EQ(m.AddCrudeMixDefinition("X2", 0), 0);
    EXPECT_NE(m.AddCrudeMixDefinition("X1", 0), 0);
    ASSERT_EQ(m.AddCrudeMixSource("X2", "B1", kScdCutStream), 0);
    EXPECT_TRUE(m.Mixes()[0].m_Sources.empty());
    ASSERT_EQ(m.Mixes()[1].m_Sources.size(), 1u);

    // Splits and the products they give: a product named away from a split
    // feeds nothing unless another split still gives it.
    ASSERT_EQ(m.AddStreamSplit("T1", 1, "F", kScdCrudeFeed, 0), 0);
    ASSERT_EQ(m.AddStreamSplit("T2", 1, "A1", kScdCutStream, 0), 0);
    EXPECT_NE(m.AddStreamSplit("T1", 1, "F", kScdCrudeFeed, 0), 0);
    ASSERT_EQ(m.SetStreamSplitProdName("T1", 1, "P", "P"), 0);
    ASSERT_EQ(m.SetStreamSplitProdName("T2", 1, "Q", "Q"), 0);
    ASSERT_EQ(m.SetStreamSplitProdName("T1", 1, "Q", "Q"), 0);
    EXPECT_NE(m.AddColumnBottomFeedSource("A", "P", kScdSplitProduct), 0);
    ASSERT_EQ(m.SetStreamSplitProdName("T2", 1, "R", "R"), 0);
    EXPECT_EQ(m.AddColumnBottomFeedSource("A", "Q", kScdSplitProduct), 0); // T1 gives it still
    EXPECT_EQ(m.AddColumnBottomFeedSource("B", "R", kScdSplitProduct), 0);

    ASSERT_EQ(m.AddProductCutProperty("A2", "SUL", "QSULA2", 0, 1), 0);
    EXPECT_NE(m.AddProductCutProperty("B2", "SUL", "QSULA2", 0, 1), 0);

    // The copy finds its own records, and a change made through it stays there.
    const std::unique_ptr<CCrudeDistMdl> copy = m.Clone();
    ASSERT_EQ(copy->FindCut("B2"), &copy->Columns()[1].m_Cuts[1]);
    ASSERT_EQ(copy->SetPropertyCutSeparationFactors("B2", 250, 300, 4, 5), 0);
    EXPECT_EQ(copy->FindCut("B2")->m_dEcpEstimate, 250);
    EXPECT_NE(m.FindCut("B2")->m_dEcpEstimate, 250);
    EXPECT_EQ(copy->FindProperty("SUL"), &copy->Properties()[0]);
    EXPECT_EQ(copy->FindColumn("A"), &copy->Columns()[0]);
    EXPECT_NE(copy->AddColumnProductCut("A", "B3", ""), 0);
    EXPECT_NE(copy->AddCrudeMixDefinition("X2", 0), 0);
    EXPECT_EQ(copy->AddCrudeMixSource("X1", "A3", kScdCutStream), 0);
    EXPECT_EQ(copy->Mixes()[0].m_Sources.size(), 1u);
    EXPECT_NE(copy->AddStreamSplit("T2", 1, "F", kScdCrudeFeed, 0), 0);
    EXPECT_NE(copy->AddProductCutProperty("A1", "SUL", "QSULA2", 0, 1), 0);
}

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
    EXPECT_NEAR(atm, charge, 1e-9 * charge);
    EXPECT_NEAR(v.at("SVC1RS1"), 0.7 * v.at("SAT1RS1"), 1e-12);
    EXPECT_NEAR(v.at("SVC1LV1") + v.at("SVC1HV1") + v.at("SVC1VR1"), v.at("SVC1RS1"), 1e-9);
    // The pure cut takes the first micro-cut whole.
    std::vector<double> fractions;
    ASSERT_EQ(model.GetCutDistribution("SAT1M01", fractions), 0);
    EXPECT_EQ(fractions[0], 1.0);
    ASSERT_EQ(model.GetCutDistribution("SAT1LN1", fractions), 0);
    EXPECT_EQ(fractions[0], 0.0);
    EXPECT_NE(model.GetCutDistribution("SNONE", fractions), 0);
    // The kerosene's TBP curve rises, its 50 % point between its cut points.
    std::vector<double> temperatures;
    ASSERT_EQ(model.GetCutTemperatures("SAT1KE1", {0.05, 0.5, 0.95}, temperatures), 0);
    EXPECT_LT(temperatures[0], temperatures[1]);
    EXPECT_LT(temperatures[1], temperatures[2]);
    EXPECT_NEAR(temperatures[1], v.at("QT50KE1"), 1e-9);
    EXPECT_GT(temperatures[1], 250);
    EXPECT_LT(temperatures[1], 350);
}

namespace
{

// The fixture's model with distillation specifications: the diesel's 95 %
// point and the kerosene's 5 % point, with the given limits.
void BuildWithSpecs(CCrudeDistMdl& m, double t95Upper, double t05Lower)
{
    scdtest::BuildModel(m);
    m.AddProductCutProperty("SAT1DS1", "T95", "QT95DS1", 1e30, t95Upper);
    m.AddProductCutProperty("SAT1KE1", "T05", "QT05KE1", t05Lower, 1e30);
}

double Value(const IQVTMgr& store, const std::string& name)
{
    const int j = store.FindColumn(name);
    return j < 0 ? std::nan("") : store.Columns()[static_cast<std::size_t>(j)].m_dValue;
}

} // namespace

TEST(CrudeDistMdl, InitialCutPointsMoveToMeetTheDistillationSpecifications)
{
    CCrudeDistMdl free;
    BuildWithSpecs(free, 1e30, 1e30);
    const auto start = free.EvaluateAtEstimates();
    const double t95 = start.at("QT95DS1"), t05 = start.at("QT05KE1");
    struct Case
    {
        const char* what;
        double t95Upper, t05Lower;
        const char* moved; // the cut point that has to move; "" none
        double expected;   // the limited TBP point's value after the move (NaN: the bound)
    };
    const Case cases[] = {
        {"the diesel's heavy end down", t95 - 10, 1e30, "QECPRS1", t95 - 10},
        {"the kerosene's light end up", 1e30, t05 + 5, "QECPKE1", t05 + 5},
        {"both met at the start", t95 + 1, t05 - 1, "", std::nan("")},
        {"out of reach: the cut point stops at its bound", 100, 1e30, "QECPRS1", std::nan("")},
    };
    for (const Case& c : cases)
    {
        CCrudeDistMdl model;
        BuildWithSpecs(model, c.t95Upper, c.t05Lower);
        IQVTMgr store;
        store.AddRow("OBJFN", 'N');
        ASSERT_EQ(model.GenerateMatrix(store), 0) << model.GetErrorText();
        std::ostringstream log;
        ASSERT_EQ(model.AdjustInitialCutPoints(log, 0), 0) << c.what;
        for (const char* ecp : {"QECPHN1", "QECPKE1", "QECPDS1", "QECPRS1", "QECPHV1", "QECPVR1"})
        {
            if (std::string(ecp) != c.moved)
            {
                EXPECT_EQ(Value(store, ecp), start.at(ecp)) << c.what << " " << ecp;
            }
        }
        const std::string spec = c.t95Upper < 1e29 && c.t95Upper != t95 + 1 ? "QT95DS1" : "QT05KE1";
        if (std::string(c.moved).empty())
        {
            EXPECT_EQ(log.str(), "") << c.what;
        }
        else if (std::isnan(c.expected))
        {
            // The cut point at its lower bound (430 - 60), the limit still broken.
            EXPECT_EQ(Value(store, c.moved), 370) << c.what;
            EXPECT_NE(log.str().find("cannot be met"), std::string::npos) << log.str();
        }
        else
        {
            EXPECT_NE(Value(store, c.moved), start.at(c.moved)) << c.what;
            EXPECT_NEAR(Value(store, spec), c.expected, 1e-6) << c.what;
            EXPECT_NE(log.str().find(c.moved), std::string::npos) << log.str();
        }
        // Every output's start is the model's value at the moved cut points,
        // and the configuration takes them as its estimates.
        ASSERT_EQ(model.Update(), 0);
        for (const auto& [name, v] : model.EvaluateAtEstimates())
        {
            EXPECT_NEAR(Value(store, name), v, 1e-9 * std::max(1.0, std::fabs(v))) << c.what << " " << name;
        }
    }
    CCrudeDistMdl none;
    std::ostringstream log;
    EXPECT_NE(none.AdjustInitialCutPoints(log, 0), 0);
}

TEST(CrudeDistMdl, SoftDistillationSpecificationsTradeTheirBreakAgainstThePenalty)
{
    // The diesel's 95 % point held well below its start; the diesel is worth
    // more than the residue, so the plan would take it past the limit.
    CCrudeDistMdl free;
    BuildWithSpecs(free, 1e30, 1e30);
    const double limit = free.EvaluateAtEstimates().at("QT95DS1") - 15;
    auto solve = [&](double penalty, bool soft, std::map<std::string, double>& x)
    {
        CCrudeDistMdl model;
        BuildWithSpecs(model, limit, 1e30);
        testsupport::TempFolder folder("scdsoft");
        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        IQVTMgr* store = nullptr;
        control.CreateProblem();
        control.AttachToProblem(store);
        const int objective = store->AddRow("OBJFN", 'N');
        EXPECT_EQ(model.GenerateMatrix(*store), 0) << model.GetErrorText();
        const std::pair<const char*, double> prices[] = {{"SAT1KE1", 1.6}, {"SAT1DS1", 1.5}, {"SAT1RS1", 0.6}};
        for (const auto& [stream, price] : prices)
            store->GetModelData().SetCoefficient(objective, store->FindColumn(stream), price);
        for (const char* feed : {"SAT1AAA", "SAT1BBB", "SAT1CCC"})
        {
            CQVTColumn& c = store->Columns()[static_cast<std::size_t>(store->FindColumn(feed))];
            c.m_dLower = c.m_dUpper = c.m_dValue;
        }
        std::ostringstream log;
        if (soft)
        {
            EXPECT_EQ(model.ApplySoftBounds(penalty, log, 0), 0) << model.GetErrorText();
            EXPECT_NE(log.str().find("QT95DS1 <= "), std::string::npos) << log.str();
        }
        const int status = control.RunStep(kQlavStepSolve);
        std::vector<double> values;
        std::vector<std::string> names;
        control.GetColumnValues(values);
        control.GetColumnNames(names);
        for (std::size_t j = 0; j < names.size(); ++j)
            x[names[j]] = values[j];
        return status;
    };
    std::map<std::string, double> hard, cheap, dear;
    ASSERT_EQ(solve(0, false, hard), kSlpConverged);
    EXPECT_LE(hard.at("QT95DS1"), limit + 1e-6);
    // A cheap break is taken, paid for by its slack; a dear one is not.
    ASSERT_EQ(solve(1e-4, true, cheap), kSlpConverged);
    EXPECT_GT(cheap.at("QT95DS1"), limit + 1);
    EXPECT_NEAR(cheap.at("SBU_QT95DS1"), cheap.at("QT95DS1") - limit, 1e-6);
    ASSERT_EQ(solve(1e4, true, dear), kSlpConverged);
    EXPECT_LE(dear.at("QT95DS1"), limit + 1e-6);
    EXPECT_NEAR(dear.at("SBU_QT95DS1"), 0, 1e-6);
    EXPECT_NEAR(dear.at("QECPRS1"), hard.at("QECPRS1"), 1e-4);
    // Refusals: nothing generated, a penalty that is no number.
    CCrudeDistMdl none;
    std::ostringstream log;
    EXPECT_NE(none.ApplySoftBounds(10, log, 0), 0);
    CCrudeDistMdl model;
    BuildWithSpecs(model, limit, 1e30);
    IQVTMgr store;
    store.AddRow("OBJFN", 'N');
    ASSERT_EQ(model.GenerateMatrix(store), 0);
    EXPECT_NE(model.ApplySoftBounds(std::nan(""), log, 0), 0);
    EXPECT_NE(model.ApplySoftBounds(-1, log, 0), 0);
}

TEST(CrudeDistMdl, AValuesOnlyEvaluationLeavesTheGradientsToTheNext)
{
    CCrudeDistMdl model;
    scdtest::BuildModel(model);
    CScdNetwork network(model, "", false), fresh(model, "", false);
    const std::vector<double> x = network.StartArgs();
    network.EvaluateValues(x);
    fresh.Evaluate(x);
    for (std::size_t o = 0; o < network.Outputs().size(); ++o)
    {
        EXPECT_EQ(network.Value(static_cast<int>(o)), fresh.Value(static_cast<int>(o))) << o;
    }
    // The same point again, now with gradients: computed, not the cache.
    network.Evaluate(x);
    for (std::size_t o = 0; o < network.Outputs().size(); ++o)
    {
        EXPECT_EQ(network.Gradient(static_cast<int>(o)), fresh.Gradient(static_cast<int>(o))) << o;
    }
}
