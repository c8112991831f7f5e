// The main of the benchmark programs whose work reaches the application's
// facts (table requests, server passes, engine calls): the application
// session is installed before the first benchmark, as the program installs
// it at start-up.
#include "appcore/QUOR32App.h"
#include "run/AppSessionAdapter.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InstallAppSession(theApp);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
