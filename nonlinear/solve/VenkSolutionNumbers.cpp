/*
 * Picks the solution number a case loads from or saves to, putting the case's own setting ahead of
 * the run's number.
 */
#include "nonlinear/solve/VenkSolutionNumbers.h"

#include "cases/AssembledCase.h"
#include "platform/os/Path.h"

CString VenkSolutionFileName(int number)
{
    CString name;
    name.Format("VENK_Solution.%03d", number);
    return name;
}

int GetStartSolutionNumber(const CAssembledCase* current, int basisIn, const CString& folder, bool* fromCase)
{
    CString actual;
    if (current != nullptr && current->m_nLoadSol >= 0 &&
        FindFileInFolder(folder, VenkSolutionFileName(current->m_nLoadSol), actual))
    {
        if (fromCase != nullptr)
            *fromCase = true;
        return current->m_nLoadSol;
    }
    // Only the case's own number is checked against the folder; basisIn goes back unchecked, even
    // when negative.
    return basisIn;
}

int GetSaveSolutionNumber(const CAssembledCase* current, int basisOut)
{
    return current != nullptr && current->m_nSaveSol >= 0 ? current->m_nSaveSol : basisOut;
}
