/*
 * Holds the installed analyses object and the current solve store, each in a function-local
 * static, and runs the Perform commands on that object. Until another object is installed,
 * requests get a "not available" message. CAnalysisSolveStoreScope swaps a store in and later puts
 * the former one back, so nested scopes must end in reverse order.
 */
#include "appcore/SolutionAnalyses.h"

#include "appcore/AppSession.h"
#include "appcore/NotAvailable.h"
#include "platform/afx/Exception.h"
#include "resources/CommandIds.h"

#include <exception>

namespace
{
const char kService[] = "The solution analyses";

std::unique_ptr<ISolutionAnalyses>& Installed()
{
    // Starts with the unavailable object, and SetSolutionAnalyses replaces null by a new one, so
    // SolutionAnalyses can dereference it unchecked.
    static std::unique_ptr<ISolutionAnalyses> analyses = std::make_unique<CUnavailableSolutionAnalyses>();
    return analyses;
}

const char* AnalysisName(UINT commandId)
{
    switch (commandId)
    {
    case ID_PARAMETRIC_PERFORM:
    case ID_PARAMETRIC_VIEW: return "Parametric Analysis";
    case ID_RANGING_PERFORM:
    case ID_RANGING_VIEW: return "Ranging Analysis";
    case ID_BASKET_REDUCTION_PERFORM:
    case ID_BASKET_REDUCTION_VIEW: return "Feedstock Basket Reduction";
    case ID_GOAL_PROGRAMMING_PERFORM:
    case ID_GOAL_PROGRAMMING_VIEW: return "Goal Programming";
    default: return "the analysis";
    }
}
AnalysisSolveStore& SolveStore()
{
    static AnalysisSolveStore store;
    return store;
}
} // namespace

const AnalysisSolveStore& CurrentAnalysisSolveStore()
{
    return SolveStore();
}

// m_previous takes the current store before the body assigns the new one. With A current, a scope
// for B keeps A in m_previous, and the destructor moves A back.
CAnalysisSolveStoreScope::CAnalysisSolveStoreScope(AnalysisSolveStore store) : m_previous(std::move(SolveStore()))
{
    SolveStore() = std::move(store);
}

CAnalysisSolveStoreScope::~CAnalysisSolveStoreScope()
{
    SolveStore() = std::move(m_previous);
}

ISolutionAnalyses& SolutionAnalyses()
{
    return *Installed();
}

void SetSolutionAnalyses(std::unique_ptr<ISolutionAnalyses> impl)
{
    Installed() = impl ? std::move(impl) : std::make_unique<CUnavailableSolutionAnalyses>();
}

BOOL CUnavailableSolutionAnalyses::Perform(UINT commandId)
{
    ReportNotAvailable(kService, AnalysisName(commandId));
    return FALSE;
}

void CUnavailableSolutionAnalyses::View(UINT commandId)
{
    ReportNotAvailable(kService, AnalysisName(commandId));
}

BOOL CUnavailableSolutionAnalyses::ShowFeedstockBasketDialog(FeedstockBasketSelection&)
{
    ReportNotAvailable(kService, "the feedstock basket reduction dialog");
    return FALSE;
}

BOOL CUnavailableSolutionAnalyses::PrepareFeedstockBasketModel(const BasketReductionRequest&)
{
    ReportNotAvailable(kService, "the feedstock basket reduction");
    return FALSE;
}

BOOL CUnavailableSolutionAnalyses::AfterNonlinearCaseSolve(CQuorModelFile&, int, NonlinearStatus)
{
    NoteNotAvailable(kService, "the analysis of the solved case (the case is stored as it was solved)");
    // TRUE, unlike this class's other BOOL answers: a solved case counts as good although no
    // analysis ran on it.
    return TRUE;
}

BOOL OnAnalysisPerform(UINT commandId)
{
    // Declared outside the try block, so the mode returns to kAnalysisNone when the function
    // returns, whether the analysis finished or one of the handlers below took its exception.
    struct ModeBack
    {
        ISessionAnalysis& analysis;
        ~ModeBack() { analysis.SetAnalysisMode(kAnalysisNone); }
    } modeBack{AppSession()};
    try
    {
        switch (commandId)
        {
        case ID_PARAMETRIC_PERFORM:
        case ID_RANGING_PERFORM:
        case ID_BASKET_REDUCTION_PERFORM:
        case ID_GOAL_PROGRAMMING_PERFORM: SolutionAnalyses().Perform(commandId); break;
        default: break;
        }
    }
    catch (CException* e)
    {
        // The body has said why it stopped (a user exception says nothing more).
        e->Delete();
    }
    catch (const std::exception&)
    {
    }
    return TRUE;
}
