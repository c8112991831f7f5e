// The two LAPACK calls of COIN-OR's factorization, bound at their first
// call, for a program that links COIN-OR from its static archives. LAPACK
// stands on the BLAS and the Fortran run-time: four libraries a program
// would load and relocate at every start, and a solve calls them only when a
// factorization turns dense. The library loaded is the one the engine
// library loads for its dense solve, so a process holds one LAPACK whichever
// calls first.
//
// The definitions are hidden: COIN-OR's archives bind to them inside the
// program, and LAPACK's own calls between its routines never do.
#include "platform/os/LateBoundLibrary.h"

#include <cstddef>

extern "C"
{
    __attribute__((visibility("hidden"))) void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                                                       int* info);
    __attribute__((visibility("hidden"))) void dgetrs_(const char* trans, const int* n, const int* nrhs,
                                                       const double* a, const int* lda, const int* ipiv, double* b,
                                                       const int* ldb, int* info, int transLength);
}

namespace
{

CLateBoundLibrary& Lapack()
{
    static CLateBoundLibrary library(QUOR_LAPACK_SONAME, "LAPACK library");
    return library;
}

// LAPACK's routines as gfortran compiles them: a character argument's
// length follows the other arguments as a size_t.
using Dgetrf = void (*)(const int*, const int*, double*, const int*, int*, int*);
using Dgetrs = void (*)(const char*, const int*, const int*, const double*, const int*, const int*, double*, const int*,
                        int*, std::size_t);

} // namespace

extern "C"
{
    void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info)
    {
        static const auto f = Lapack().Function<Dgetrf>("dgetrf_");
        f(m, n, a, lda, ipiv, info);
    }

    // COIN-OR passes the length of `trans` as an int, whose upper half of the
    // register is not defined: the routine is given the one character's length
    // itself.
    void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
                 double* b, const int* ldb, int* info, int /*transLength*/)
    {
        static const auto f = Lapack().Function<Dgetrs>("dgetrs_");
        f(trans, n, nrhs, a, lda, ipiv, b, ldb, info, 1);
    }
}
