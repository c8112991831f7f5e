// The end point of a nonlinear run with crude units in shortcut form, checked
// apart from the run: the run folder's exported problem (nexf.mps) with the
// crude model's rows of the run's first configuration, solved by our SLP
// under the run's options; then IPOPT's oracle over the same problem judges
// that point (row limits and bounds, KKT with our duals).
//
//   scd_run_oracle RUN_FOLDER WORK_FOLDER
//
// Prints "OBJECTIVE value", one "COLUMN name value" line per column,
// "VIOLATION value where" and "KKT value where"; exit status 0 when the
// solve converged, else 1 (the reason printed).
#include "lib/scd/CrudeDistMdl.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/IpoptOracle.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The run's first configuration of the crude model (one per case).
std::string InitialConfiguration(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("SCDConfigPlanInitial", 0) == 0 && entry.path().extension() == ".scd")
            return entry.path().string();
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: scd_run_oracle RUN_FOLDER WORK_FOLDER\n");
        return 2;
    }
    const std::filesystem::path run = argv[1];
    const std::string work = argv[2];
    const std::string configuration = InitialConfiguration(run);
    if (configuration.empty())
    {
        std::printf("FAIL no SCDConfigPlanInitial file in %s\n", run.string().c_str());
        return 1;
    }
    std::string error;
    std::unique_ptr<CCrudeDistMdl> model = CCrudeDistMdl::CreateSCDControlInstance(configuration, error);
    if (!model)
    {
        std::printf("FAIL %s: %s\n", configuration.c_str(), error.c_str());
        return 1;
    }
    IQLAV_Control control;
    control.InitializeServer("", work, 0);
    control.CreateProblem();
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    if (!store->LoadNexf((run / "nexf.mps").string(), error))
    {
        std::printf("FAIL nexf.mps: %s\n", error.c_str());
        return 1;
    }
    if (model->GenerateMatrix(*store) != 0)
    {
        std::printf("FAIL GenerateMatrix: %s\n", model->GetErrorText().c_str());
        return 1;
    }
    // The run's options: the settings' file, the user's over it, and no
    // feasibility reduction with a crude model (as the driver sets them).
    for (const char* file : {"QLAV_Options.dat", "QLAV_Options_STD.dat"})
        if (std::filesystem::exists(run / file))
            control.ReadOptionsFile((run / file).string());
    control.SetOption("FEASREDUCTION", "NO");
    const int status = control.RunStep(kQlavStepSolve);
    if (status != kSlpConverged)
    {
        std::printf("FAIL the solve ended with %s\n", SlpStatusText(status));
        return 1;
    }
    std::vector<double> x, duals;
    std::vector<std::string> names;
    double objective = 0;
    control.GetColumnValues(x);
    control.GetColumnNames(names);
    control.GetRowDuals(duals);
    control.GetObjectiveValue(objective);
    std::printf("OBJECTIVE %.17g\n", objective);
    for (std::size_t j = 0; j < names.size() && j < x.size(); ++j)
        std::printf("COLUMN %s %.17g\n", names[j].c_str(), x[j]);
    std::string direction;
    control.GetOption("OPTDIRECTION", direction);
    const CNlpOracle oracle(*store, direction.rfind("MIN", 0) != 0);
    std::string where;
    const double violation = oracle.MaxViolation(x, &where);
    std::printf("VIOLATION %.3g %s\n", violation, where.empty() ? "-" : where.c_str());
    where.clear();
    const double kkt = oracle.KktResidual(x, duals, &where);
    std::printf("KKT %.3g %s\n", kkt, where.empty() ? "-" : where.c_str());
    return 0;
}
