// Each solve of an analysis stored as a case of its own in the run's results
// (the setting WriteDatabase, "Write Each Solve to the Database"): the
// solves take the numbers from 1000 x the analysed case (500 for case 0) up,
// one more for each solve stored, all under the run's one solution id; the
// analysed case itself is stored by the run as usual.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

class IQLAV_Control;

class CAnalysisSolveCases
{
public:
    // The number of the first solve stored for the analysed case.
    static int FirstNumber(int analysedCase);

    // Before the analysis: whether its solves are stored, from which number,
    // and the run folder that holds the case's solution files.
    void Begin(bool enabled, int analysedCase, const CString& folder);
    bool Enabled() const { return m_bEnabled; }

    // Stores the solution `control` holds as the next case, titled `title`
    // with `objective`: its solution files are written into the run folder,
    // the run stores the case, and the analysed case's own files
    // are put back. A solve that is not stored is said on the run log; the
    // analysis goes on (FALSE then). Nothing when not enabled.
    BOOL Store(const IQLAV_Control& control, const CString& title, double objective);

    // When the solves are stored: the analysed case, which stores the
    // analysis's final solve, is titled "CASE <n>: Final Economic Solve".
    void TitleAnalysedCase(int analysedCase);

    // The case numbers stored, in order.
    const std::vector<int>& Stored() const { return m_stored; }
    int NextNumber() const { return m_nNext; }

private:
    bool m_bEnabled = false;
    bool m_bNoStoreSaid = false;
    int m_nNext = 0;
    CString m_strFolder;
    std::vector<int> m_stored;
};
