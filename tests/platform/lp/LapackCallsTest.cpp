// COIN-OR's two LAPACK calls, as a program that links COIN-OR from its
// archives makes them: through the library loaded at the first call.
#include <gtest/gtest.h>

#include <algorithm>

extern "C"
{
    void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
    void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
                 double* b, const int* ldb, int* info, int transLength);
}

namespace
{

// A = [[2, 1, 0], [1, 3, 1], [0, 1, 4]] + a non-symmetric corner, column-major;
// each right-hand side is A x (or A' x) for x = (1, -2, 3), so the solve must
// give x back, and a transposed solve differs from a plain one.
TEST(LapackCalls, factorAndSolvePlainAndTransposed)
{
    const double a[9] = {2, 1, 0, 1, 3, 1, 5, 1, 4};
    const double x[3] = {1, -2, 3};
    for (const char trans : {'N', 'T'})
    {
        double lu[9];
        std::copy(a, a + 9, lu);
        double b[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                b[i] += (trans == 'N' ? a[i + 3 * j] : a[j + 3 * i]) * x[j];
        const int n = 3, nrhs = 1;
        int ipiv[3] = {0, 0, 0};
        int info = -1;
        dgetrf_(&n, &n, lu, &n, ipiv, &info);
        ASSERT_EQ(info, 0);
        info = -1;
        dgetrs_(&trans, &n, &nrhs, lu, &n, ipiv, b, &n, &info, 1);
        ASSERT_EQ(info, 0) << trans;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b[i], x[i], 1e-12) << trans << " x" << i;
    }
}

} // namespace
