// The crude model's terms in a problem that the SLP solver solves: cut
// prices move the cut points; the end point is feasible and a KKT point for
// IPOPT's oracle with our duals, its flows are the numpy script's at its cut
// points, and a higher kerosene price moves the kerosene's top cut point
// the way the script's scan of the profit says.
#include "lib/scd/CrudeDistMdl.h"
#include "lib/scd/ScdNetwork.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/scd/ScdFixture.h"
#include "tests/lib/slp/IpoptOracle.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{

std::map<std::string, double> Prices(double kerosene)
{
    return {{"SAT1M01", 0.5}, {"SAT1LN1", 1.0},  {"SAT1HN1", 2.0}, {"SAT1KE1", kerosene}, {"SAT1DS1", 1.3},
            {"SAT1RS1", 0.6}, {"SVC1RS1", -0.6}, {"SVC1LV1", 1.4}, {"SVC1HV1", 1.3},      {"SVC1VR1", 0.4}};
}

struct EndPoint
{
    int status = -1;
    std::map<std::string, double> values;
    double profit = 0;
};

EndPoint Solve(const std::string& folder, double kerosene)
{
    EndPoint out;
    CCrudeDistMdl model;
    scdtest::BuildModel(model);
    IQLAV_Control control;
    control.InitializeServer("", folder, 0);
    IQVTMgr* store = nullptr;
    control.CreateProblem();
    control.AttachToProblem(store);
    const int objective = store->AddRow("OBJFN", 'N');
    EXPECT_EQ(model.GenerateMatrix(*store), 0) << model.GetErrorText();
    for (const auto& [stream, price] : Prices(kerosene))
        store->GetModelData().SetCoefficient(objective, store->FindColumn(stream), price);
    // The kerosene's 50 % point is held to a limit; the crude rates are given.
    store->Columns()[static_cast<std::size_t>(store->FindColumn("QT50KE1"))].m_dUpper = 290;
    for (const char* feed : {"SAT1AAA", "SAT1BBB", "SAT1CCC"})
    {
        CQVTColumn& c = store->Columns()[static_cast<std::size_t>(store->FindColumn(feed))];
        c.m_dLower = c.m_dUpper = c.m_dValue;
    }
    out.status = control.RunStep(kQlavStepSolve);
    std::vector<double> x, duals;
    std::vector<std::string> names;
    control.GetColumnValues(x);
    control.GetColumnNames(names);
    control.GetRowDuals(duals);
    control.GetObjectiveValue(out.profit);
    for (std::size_t j = 0; j < names.size(); ++j)
        out.values[names[j]] = x[j];
    if (out.status != kSlpConverged)
        return out;
    const CNlpOracle oracle(*store, true);
    std::string where;
    EXPECT_LE(oracle.MaxViolation(x, &where), 1e-6) << where;
    EXPECT_LE(oracle.KktResidual(x, duals, &where), 1e-6) << where;
    std::vector<double> end;
    double endProfit = 0;
    if (oracle.SolveFrom(x, end, endProfit))
    {
        EXPECT_NEAR(endProfit, out.profit, 1e-6 * std::max(1.0, std::fabs(out.profit)));
    }
    return out;
}

// The script's outputs at the end point's arguments.
std::map<std::string, double> ScriptAt(const std::string& folder, const EndPoint& p, const char* extra = "")
{
    CCrudeDistMdl model;
    scdtest::BuildModel(model);
    model.WriteConfiguration(folder + "/model.scd", kScdConfigVersion);
    CScdNetwork network(model, "", false);
    {
        std::ofstream args(folder + "/args.txt");
        for (const CScdNetwork::Arg& a : network.Args())
        {
            char line[200];
            std::snprintf(line, sizeof line, "%s %.17g\n", a.name.c_str(), p.values.at(a.name));
            args << line;
        }
    }
    const std::string command = std::string(QUOR_NUMPY_PYTHON) + " " + QUOR_SCD_ORACLE + " " + folder + "/model.scd " +
                                folder + "/args.txt " + folder + "/out.txt" + extra;
    std::map<std::string, double> values;
    if (std::system(command.c_str()) != 0)
        return values;
    std::ifstream in(folder + "/out.txt");
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        std::string name;
        double v = 0;
        if (fields >> name >> v && name != "CENTRAL")
            values[name] = v;
    }
    return values;
}

} // namespace

TEST(ScdSolve, PricesSetTheCutPointsAtAKktPoint)
{
    testsupport::TempFolder temp("scdsolve");
    const std::string folder = temp.str();
    const EndPoint base = Solve(folder, 1.5);
    ASSERT_EQ(base.status, kSlpConverged);
    // Flows and qualities at the end point's cut points are the script's.
    const auto script = ScriptAt(folder, base);
    ASSERT_FALSE(script.empty());
    for (const auto& [name, v] : script)
    {
        EXPECT_NEAR(base.values.at(name), v, 1e-6 * std::max(1.0, std::fabs(v))) << name;
    }

    // The script's scan of the kerosene's top cut point at the higher price,
    // the rest held: the profit rises to one side of the end point.
    const double ecp = base.values.at("QECPKE1");
    std::string scan = " --scan QECPKE1 " + std::to_string(ecp - 5) + " " + std::to_string(ecp + 5) + " 3";
    ScriptAt(folder, base, scan.c_str());
    std::ifstream in(folder + "/out.txt");
    std::vector<double> profits;
    const std::map<std::string, double> raisedPrices = Prices(2.5);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream fields(line);
        double t = 0;
        fields >> t;
        double profit = 0;
        for (std::string item; fields >> item;)
        {
            const auto eq = item.find('=');
            const auto price = raisedPrices.find(item.substr(0, eq));
            if (price != raisedPrices.end())
                profit += price->second * std::stod(item.substr(eq + 1));
        }
        profits.push_back(profit);
    }
    ASSERT_EQ(profits.size(), 3u);
    const double direction = profits[2] > profits[0] ? 1 : -1;
    const EndPoint raised = Solve(folder, 2.5);
    ASSERT_EQ(raised.status, kSlpConverged);
    EXPECT_GT((raised.values.at("QECPKE1") - ecp) * direction, 1.0);
    EXPECT_GT(raised.values.at("SAT1KE1"), base.values.at("SAT1KE1"));
}
