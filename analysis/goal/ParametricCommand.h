// The Perform and View commands of parametric analysis: the case chosen by
// the dialog (or, automated, by the stored settings), the PARAOBJ table
// checked before anything is solved, the case solved by the model's own
// nonlinear run, then on the solved problem the parametric study of the
// table's parameters with the DISPLAY items; the results go to the
// parametric tables in one transaction, the run to "ParametricAnalysis.lst".
#pragma once

#include "analysis/base/AnalysisCommand.h"
#include "analysis/parametric/ParametricAnalysis.h"
#include "formats/NonlinearStatus.h"

#include <functional>
#include <memory>

class CQuorModelFile;

struct ParametricChoice
{
    CString caseTitle;
    CString comment;
};

class CParametricCommand : public CAnalysisCommand<CParametricCommand, ParametricChoice>
{
public:
    void ShowResults(CQuorModelFile& model, int mode);

    BOOL Perform();
    BOOL AfterCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status);

    // Each step the study exports (tests look at its files then).
    std::function<void(int, const CString&)> m_onStep;

private:
    BOOL Analyse(CQuorModelFile& model, const ParametricChoice& choice);
    std::unique_ptr<CParametricAnalysis> m_pending;
    ParaObjInput m_input;
};

// The title of the model's case of that number; empty when there is none.
CString AssembledCaseTitle(const CQuorModelFile& model, int caseNumber);
