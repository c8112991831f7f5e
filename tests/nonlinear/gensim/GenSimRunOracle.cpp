// The end point of the pooling example's nonlinear run (tests/data/gensim/
// README.md), judged apart from the run: the run folder's exported problem
// (nexf.mps) with its host terms stated here from the model's own words (the
// user equation ULIM, BPOLGS2^2/100 + BMSCGS2, the curve of BMSCGS2 and the
// pool's correlated viscosity blending index), and the run's stored end point and row marginal values; IPOPT's
// oracle checks row limits and bounds, KKT with those duals, and that IPOPT
// started there stays at the same objective.
//
//   gensim_run_oracle RUN_FOLDER POINT_FILE
//
// POINT_FILE holds "COLUMN name activity" and "ROW name marginal" lines (the
// marginal values as the results store them: the duals with their sign
// reversed).
// Prints "VIOLATION value where", "KKT value where", "OBJECTIVE value" and
// "IPOPT value" (or "IPOPT failed"); exit status 0 when the problem could be
// judged, else 1 (the reason printed).
#include "nonlinear/gensim/GenSimNonLinearityFactory.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/IpoptOracle.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: gensim_run_oracle RUN_FOLDER POINT_FILE\n");
        return 2;
    }
    const std::filesystem::path run = argv[1];
    GenSimNonLinearityFactory factory;
    IQLAV_Control control;
    control.SetNonLinearityFactory(&factory);
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    store->SetNonLinearityFactory(&factory);
    std::string error;
    if (!store->LoadNexf((run / "nexf.mps").string(), error))
    {
        std::printf("FAIL nexf.mps: %s\n", error.c_str());
        return 1;
    }
    const IQVTMgr& problem = *store;
    std::vector<double> x(problem.Columns().size(), 0.0), duals(problem.Rows().size(), 0.0);
    std::vector<bool> seen(x.size(), false);
    std::ifstream in(argv[2]);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind, name;
        double value = 0;
        if (!(fields >> kind >> name >> value))
            continue;
        if (kind == "COLUMN" && problem.FindColumn(name) >= 0)
        {
            x[static_cast<std::size_t>(problem.FindColumn(name))] = value;
            seen[static_cast<std::size_t>(problem.FindColumn(name))] = true;
        }
        else if (kind == "ROW" && problem.FindRow(name) >= 0)
            // A stored marginal value is the solve's dual with its sign reversed.
            duals[static_cast<std::size_t>(problem.FindRow(name))] = -value;
    }
    for (std::size_t j = 0; j < x.size(); ++j)
        if (!seen[j])
        {
            std::printf("FAIL no stored activity for column %s\n", problem.Columns()[j].m_strName.c_str());
            return 1;
        }
    std::string direction;
    if (std::filesystem::exists(run / "QLAV_Options.dat"))
        control.ReadOptionsFile((run / "QLAV_Options.dat").string());
    control.GetOption("OPTDIRECTION", direction);
    CNlpOracle oracle(problem, direction.rfind("MIN", 0) != 0);
    oracle.DropObjectTerms();
    // The model's host terms, each stated from the model's own words.
    const std::vector<std::pair<double, double>> curve = {{0, -40}, {100, -50}, {200, -60}, {300, -70}};
    for (const CQVTNonLinearityTerm& t : problem.NonLinearities())
    {
        const std::string& row = problem.Rows()[static_cast<std::size_t>(t.m_nRow)].m_strName;
        if (row == "ULIM" && t.m_ArgColumns.size() == 2)
            oracle.AddFunctionTerm(t.m_nRow, t.m_nSign, {problem.FindColumn("BPOLGS2"), problem.FindColumn("BMSCGS2")},
                                   [](const std::vector<double>& a, std::vector<double>& g)
                                   {
                                       g = {a[0] / 50, 1.0};
                                       return a[0] * a[0] / 100 + a[1];
                                   });
        else if (row == "QVBIPOL" && t.m_strLabel == "WRAPEQ:DORF:2")
            // The pool's viscosity blending index from its viscosity (the
            // Refutas correlation): QVBIPOL - VBI(QVISPOL).
            oracle.AddFunctionTerm(t.m_nRow, t.m_nSign, {problem.FindColumn("QVBIPOL"), problem.FindColumn("QVISPOL")},
                                   [](const std::vector<double>& a, std::vector<double>& g)
                                   {
                                       const double l = std::log(a[1] + 0.8);
                                       g = {1.0, -14.534 / (l * (a[1] + 0.8))};
                                       return a[0] - (14.534 * std::log(l) + 10.975);
                                   });
        else if (row == "Q001BMSCGS2" && t.m_strLabel.rfind("GNR:", 0) == 0)
            oracle.AddCurveTerm(t.m_nRow, t.m_nSign, problem.FindColumn("BMSCGS2"), curve);
        else
        {
            std::printf("FAIL a host term the example does not have: %s in row %s\n", t.m_strLabel.c_str(),
                        row.c_str());
            return 1;
        }
    }
    std::string where;
    const double violation = oracle.MaxViolation(x, &where);
    std::printf("VIOLATION %.3g %s\n", violation, where.empty() ? "-" : where.c_str());
    where.clear();
    const double kkt = oracle.KktResidual(x, duals, &where);
    std::printf("KKT %.3g %s\n", kkt, where.empty() ? "-" : where.c_str());
    std::printf("OBJECTIVE %.17g\n", oracle.Objective(x));
    std::vector<double> end;
    double objective = 0;
    if (oracle.SolveFrom(x, end, objective))
        std::printf("IPOPT %.17g\n", objective);
    else
        std::printf("IPOPT failed\n");
    return 0;
}
