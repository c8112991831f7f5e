/*
 * Keeps one function pointer and forwards the matrix generation call to it; with none installed
 * the call logs an error and returns false.
 */
#include "appcore/ModelExecution.h"

#include "appcore/NotAvailable.h"

namespace
{
MatrixGenerationOnlyRoutine g_routine = nullptr;
} // namespace

void SetMatrixGenerationOnlyRoutine(MatrixGenerationOnlyRoutine routine)
{
    g_routine = routine;
}

bool RunMatrixGenerationOfCurrentModel()
{
    if (g_routine == nullptr)
    {
        ReportNotAvailable("The model execution", "the matrix generation alone");
        return false;
    }
    return g_routine();
}
