// One matrix generation by the engine library as a program of its own, so
// that the generation benchmark can time it as a whole process beside
// glpsol's translation and the solve (bench_lp_solve_once): the program's
// start, the engine library's load and the process's first generation (its
// page faults and first allocations) all count, as they do in a run. The
// model folder is one of the generated models of bench/common, written
// into HOME when it is not there yet (run once with --prepare first, so
// that the timed runs find it). With --model the model folder HOME/NAME is
// one written before by another benchmark (the crude models of
// bench_engine_crude_generation, kept with QUOR_BENCH_CRUDE_HOME), standard
// or periodic over PERIODS periods.
//
//   bench_engine_generate_once HOME UNITS [--prepare]
//   bench_engine_generate_once HOME --model NAME [PERIODS]
//     -> prints the generation's own seconds; exit code 0 when generated
#include "appcore/Services.h"
#include "appcore/QUOR32App.h"
#include "bench/common/GeneratedModel.h"
#include "bench/engine/GenerationHost.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/MemoryTuning.h"
#include "tables/WksTbl.h"
#include "util/MessageBoxes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: bench_engine_generate_once HOME UNITS [--prepare]\n"
                             "       bench_engine_generate_once HOME --model NAME [PERIODS]\n");
        return 2;
    }
    TuneMemoryAllocator(); // as the programs do at start-up
    FixLocalTimeZone();
    benchmodels::GeneratedModelFolder m;
    if (std::strcmp(argv[2], "--model") == 0)
    {
        if (argc < 4)
        {
            std::fprintf(stderr, "--model needs the model folder's name\n");
            return 2;
        }
        m.home = argv[1];
        m.name = argv[3];
        m.periods = argc > 4 ? std::atoi(argv[4]) : 0;
    }
    else
    {
        benchmodels::GeneratedModelOptions options;
        options.units = std::atoi(argv[2]);
        options.reuse = true;
        m = benchmodels::WriteGeneratedModel(argv[1], options);
        if (argc > 3 && std::strcmp(argv[3], "--prepare") == 0)
            return 0;
    }
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    std::string error;
    if (!benchmodels::OpenForGeneration(m, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const int result = benchmodels::GenerateMatrix(m);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f\n", seconds);
    return result == 0 ? 0 : 1;
}
