// One read and solve of an MPS file with our MPS reader and the neutral solver
// (dual simplex, presolve on, automatic scaling), as a program of its own so
// that the LP benchmark times it as a whole process like the clp program. The
// allocator is set at start-up as in every program of ours.
//
//   bench_lp_solve_once FILE.mps   -> prints the status, the objective and the
//                                     iterations; exit code 0 when optimal
#include "platform/lp/LpSolver.h"
#include "platform/lp/MpsReader.h"
#include "platform/os/MemoryTuning.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: bench_lp_solve_once FILE.mps\n");
        return 2;
    }
    TuneMemoryAllocator();
    lp::MpsModel model;
    std::string error;
    if (!lp::MpsReader().Read(argv[1], model, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    lp::LpSolver solver;
    lp::LpOptions o;
    o.presolve = true;
    o.scaling = 3; // automatic, as the clp program's "-scaling automatic"
    solver.SetOptions(o);
    if (!solver.Load(model.ToProblem()))
    {
        std::fprintf(stderr, "%s\n", solver.LastError().c_str());
        return 2;
    }
    const lp::LpStatus st = solver.SolveLp(lp::LpMethod::Dual);
    std::printf("%s %.12g %d iterations\n", lp::LpStatusText(st), solver.ObjValue(), solver.Iterations());
    return st == lp::LpStatus::Optimal ? 0 : 1;
}
