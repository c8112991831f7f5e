/*
 * Brings the nonlinear solver up for a run and takes it down again. StartSolver works in a fixed
 * order: control object, options, server, callbacks, problem, then the nonlinearity factory; it
 * stops at the first step that fails, with a code and a log text. The solver keeps raw pointers to
 * callbacks and factory objects that the driver owns, so Release lets go of the solver's side
 * before it destroys them. CollectModelFiles has to run before PrepareGenSim, which gathers its
 * labels from the collected models. While the LP steps run, their callbacks poll for a user stop
 * and feed the status bar.
 */
#include "nonlinear/solve/Qlav.h"
#include "lib/scd/CrudeDistMdl.h"

#include "nonlinear/gensim/GenSimNonLinearityFactory.h"
#include "nonlinear/solve/QlavGenSim.h"

#include "appcore/EventPump.h"
#include "appcore/StatusDisplay.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/QlavControlCallBack.h"
#include "lib/slp/QLAV_Control.h"
#include "util/ModelFolderFiles.h"

#include <algorithm>
#include <ostream>

namespace
{

// Process-wide and null until a program installs its maker; StartSolver reads it once per start,
// so a maker set later has no effect on a driver already started.
QlavFactoryMaker g_factoryMaker = nullptr;

// Paths in the model data's form ('\\' separators) as the file system has them.
std::string FsPath(const CString& path)
{
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool UserStopped()
{
    // Polling also pumps the waiting window messages. A non-zero answer means stop, which the
    // control callbacks turn round: their OnControl gives true as long as the user has not
    // stopped.
    return PumpMessages() != FALSE;
}

class QUOR_CPLEX_ControlCallBack : public IHNX_CplexControlCallBack
{
public:
    bool OnControl() override { return !UserStopped(); }
};

class QUOR_XPRESS_ControlCallBack : public IHNX_XpressControlCallBack
{
public:
    bool OnControl() override { return !UserStopped(); }
};

class QUOR_CPLEX_MessageCallBack : public IHNX_CplexControlMsgCallBack
{
public:
    bool OnMessage(const char* text, const char*, int level) override
    {
        // A negative level is answered with false and leaves the status bar as it was; a null text
        // at any other level clears it.
        if (level < 0)
            return false;
        SetStatusBarText(text ? text : "");
        return true;
    }
};

class QUOR_XPRESS_MessageCallBack : public IHNX_XpressControlMsgCallBack
{
public:
    bool OnMessage(const char* text, const char*, int level, bool parallel) override
    {
        if (level < 0)
            return false;
        // A parallel run shows this fixed line in place of the solver's own text, whatever that
        // text is.
        SetStatusBarText(parallel ? "Executing Parallel Branch-and-Bound Algorithm ..." : (text ? text : ""));
        return true;
    }
};

} // namespace

// The LP sub-solver callbacks of one started driver, registered
// process-wide while they live.
class CQlavLpCallBacks
{
public:
    explicit CQlavLpCallBacks(bool cplex) : m_bCplex(cplex) {}
    ~CQlavLpCallBacks()
    {
        // The registered pointers lead to members of this object, so they are withdrawn before the
        // members go. m_bCplex does not change after construction, which makes this the same
        // solver that Register addressed.
        if (m_bCplex)
        {
            HNXCplexRegisterClientCallBack(nullptr);
            HNXCplexRegisterClientMsgCallBack(nullptr);
        }
        else
        {
            HNXXpressRegisterClientCallBack(nullptr);
            HNXXpressRegisterClientMsgCallBack(nullptr);
        }
    }
    // The failure code of StartSolver, or 0.
    int Register(std::ostream& log)
    {
        // Only the chosen solver's pair is registered, though both pairs exist as members. The
        // control callback goes first; if it is refused, the message callback is not tried.
        const char* name = m_bCplex ? "CPLEX" : "XPRESS";
        if (!(m_bCplex ? HNXCplexRegisterClientCallBack(&m_cplexControl)
                       : HNXXpressRegisterClientCallBack(&m_xpressControl)))
        {
            log << "Failure Registering " << name << " CallBack object\n"
                << "Error Msg from server: "
                << "\n";
            return kQlavLpCallBackFailed;
        }
        if (!(m_bCplex ? HNXCplexRegisterClientMsgCallBack(&m_cplexMessage)
                       : HNXXpressRegisterClientMsgCallBack(&m_xpressMessage)))
        {
            log << "Failure Registering " << name << " Message CallBack object\n"
                << "Error Msg from server: "
                << "\n";
            return kQlavMessageCallBackFailed;
        }
        return 0;
    }

private:
    bool m_bCplex;
    QUOR_CPLEX_ControlCallBack m_cplexControl;
    QUOR_CPLEX_MessageCallBack m_cplexMessage;
    QUOR_XPRESS_ControlCallBack m_xpressControl;
    QUOR_XPRESS_MessageCallBack m_xpressMessage;
};

void SetQlavNonLinearityFactoryMaker(QlavFactoryMaker maker)
{
    g_factoryMaker = maker;
}

CQlav::CQlav()
{
    m_pPointMarks.assign(static_cast<std::size_t>(m_nPointCount), 0);
    m_pPointFractions.resize(static_cast<std::size_t>(m_nPointCount));
    m_PointNames.resize(static_cast<std::size_t>(m_nPointCount));
    // The names count from 1 and the fractions are hundredths: i = 0 gives "T01" with 0.01, i = 98
    // gives "T99" with 0.99. The three vectors share the same index.
    for (int i = 0; i < m_nPointCount; ++i)
    {
        CString name;
        name.Format("T%02d", i + 1);
        m_PointNames[static_cast<std::size_t>(i)] = name;
        m_pPointFractions[static_cast<std::size_t>(i)] = (i + 1) / 100.0;
    }
}

CQlav::~CQlav() = default;

void CQlav::PrepareGenSim()
{
    // The cast gives null both without a factory and with one of another kind; the simulation
    // steps are then skipped and EXTERNALNLS becomes "NO". The control object must exist in either
    // case, as the option is set on it unconditionally.
    auto* genSim = dynamic_cast<GenSimNonLinearityFactory*>(m_pNonLinearityFactory);
    if (genSim != nullptr && m_pModel != nullptr)
    {
        // The labels of all models of the solve go into one list, in model order, and are
        // registered in a single call.
        std::vector<std::string> labels;
        for (CQuorModelFile* model : m_ModelFiles)
        {
            CStringList& list = model->m_nonlinearVars.NonLinearityLabels();
            for (POSITION pos = list.GetHeadPosition(); pos;)
                labels.push_back(list.GetNext(pos).str());
        }
        genSim->RegisterGenSimNames(labels);
        if (m_genSim)
            m_genSim->Prepare(m_pModel->m_settings.m_QLAV_TraceLevel.GetValue() > 0);
        genSim->SizeCaches();
    }
    // The solver asks the host's evaluator only when the problem has host terms.
    m_pControl->SetOption("EXTERNALNLS", genSim != nullptr && genSim->m_bNoGeneralSimulation == 0 ? "YES" : "NO");
}

int CQlav::StartSolver(std::ostream& log)
{
    // A start empties the case file's name, so a caller that wants a case problem sets it after
    // this call.
    m_strProblemFile = "";
    m_control = std::make_unique<IQLAV_Control>();
    m_pControl = m_control.get();
    const CModelSettingValues* settings = m_pModel ? &m_pModel->m_settings : nullptr;
    // Without a model the settings come from a default-constructed set, so everything below can
    // read `s` without a null test.
    const CModelSettingValues defaults;
    const CModelSettingValues& s = settings ? *settings : defaults;

    static const char* const kTrace[] = {"NONE", "LOW", "MEDIUM", "HIGH"};
    const int trace = s.m_QLAV_TraceLevel.GetValue();
    // A trace level outside 0 to 3 falls back to "NONE": 2 gives "MEDIUM", 4 or -1 gives "NONE".
    m_pControl->SetOption("TRACELEVEL", trace >= 0 && trace <= 3 ? kTrace[trace] : "NONE");

    std::string text;
    const std::string folder = m_pModel ? FsPath(m_pModel->GetModelDirectory()) : std::string();
    std::string program = FsPath(GetProgramFilePath());
    // Cuts the program's file name off: "C:/app/run.exe" becomes "C:/app", and a path without a
    // slash becomes empty. This relies on FsPath having turned the backslashes round already.
    program = program.substr(0, program.find_last_of('/') == std::string::npos ? 0 : program.find_last_of('/'));
    if (m_pControl->InitializeServer(program, folder, 0) != 0)
    {
        m_pControl->GetErrorMessage(1, text);
        log << "\n Failure During QLAV Server Initialization\n"
            << "Error Msg from server: " << text << "\n";
        return kQlavServerFailed;
    }
    // The CONOPT road reports through its message callback only: no
    // iteration table. Its solves run on the SLP until it exists.
    if (s.m_VENK_Solver.GetValue() != 1)
    {
        // With the solver setting at 1 this block is passed over, so m_pHostCallBack and
        // m_pLpCallBacks stay null; code that uses them has to allow for that.
        m_hostCallBack = std::make_unique<QUOR_QLAV_ControlCallBack>(s);
        m_pHostCallBack = m_hostCallBack.get();
        if (m_pControl->RegisterCallBack(m_pHostCallBack) != 0)
        {
            m_pControl->GetErrorMessage(1, text);
            log << "Failure Registering Host Application (QLAV) CallBack object\n"
                << "Error Msg from server: " << text << "\n";
            return kQlavHostCallBackFailed;
        }
        // Stored in the member before Register is called: if the second registration fails, the
        // first one stays in force with a live object behind it until Release destroys the holder
        // and withdraws it.
        m_lpCallBacks = std::make_unique<CQlavLpCallBacks>(s.m_UseCplex.GetValue() != 0);
        m_pLpCallBacks = m_lpCallBacks.get();
        if (const int failed = m_pLpCallBacks->Register(log))
            return failed;
    }
    if (m_pControl->CreateProblem() != 0)
    {
        m_pControl->GetErrorMessage(1, text);
        log << "Failure Instantiating QVT Object\n"
            << "Error Msg from server: " << text << "\n";
        return kQlavMessageCallBackFailed;
    }
    // Success needs both a zero answer and a problem pointer, since the lines below use m_pProblem
    // unchecked.
    if (m_pControl->AttachToProblem(m_pProblem) != 0 || m_pProblem == nullptr)
    {
        log << " Cannot get QVT Object\n"
            << " Error from method AttachToProblem\n\n";
        return kQlavNoProblemObject;
    }
    if (m_pModel)
    {
        m_pProblem->SetModelName(m_pModel->m_strModelName.str());
        m_pProblem->SetModelDirectory(folder);
    }
    // The equation-oriented generator's road has no simulation terms.
    if (s.m_UseVenkMGOn.GetValue() == 0 && g_factoryMaker != nullptr && m_pModel != nullptr)
    {
        // The maker may return null; the solver then keeps its own factory and the start still
        // succeeds.
        m_factory = g_factoryMaker(*m_pModel);
        m_pNonLinearityFactory = m_factory.get();
        if (m_pNonLinearityFactory && m_pControl->SetNonLinearityFactory(m_pNonLinearityFactory) != 0)
        {
            m_pControl->GetErrorMessage(1, text);
            log << "Failure Overriding NonLinearity Factory\n"
                << "Error Msg from server: " << text << "\n";
            return kQlavFactoryRefused;
        }
        if (auto* genSim = dynamic_cast<GenSimNonLinearityFactory*>(m_pNonLinearityFactory))
        {
            // The context is made first because the manager receives a raw pointer to it.
            // Factories of another kind get no context, and m_genSim stays null.
            m_genSim = std::make_unique<CQlavGenSimContext>(*this);
            genSim->CreateManager(m_pControl, m_genSim.get());
        }
    }
    return kQlavStarted;
}

void CQlav::CollectModelFiles()
{
    // Cleared first, so repeated calls do not add up, and a driver without a model ends with an
    // empty list. The pointers are borrowed and not deleted here.
    m_ModelFiles.clear();
    if (m_pModel == nullptr)
        return;
    if (m_pModel->IsGlobal())
    {
        const CLocalModelLists& lists = GetLocalModelLists();
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            m_ModelFiles.push_back(lists.m_localModelFiles[i]);
    }
    else
        m_ModelFiles.push_back(m_pModel);
}

void CQlav::Release()
{
    // Each step tests its pointer, so this also serves after a start that failed halfway and does
    // nothing harmful when called twice. The problem is emptied while the control object that
    // handed it out still exists.
    if (m_pProblem)
        m_pProblem->ClearProblem();
    if (m_pControl)
    {
        m_pControl->ReleaseProblem();
        m_pControl->ReleaseServer();
    }
    // The server has been released by now, so the callbacks can go; destroying the LP holder also
    // withdraws its process-wide registrations.
    m_lpCallBacks.reset();
    m_hostCallBack.reset();
    if (m_genSim)
        m_genSim->CloseTraces();
    // The control object goes before the factory it was given, and the factory before the context
    // its manager points to. Changing this order would leave a living object with a dangling
    // pointer.
    m_control.reset();
    m_factory.reset();
    m_genSim.reset();
    m_nSolveState = 0;
    // The raw pointers are only views of what was just destroyed or of the application's model;
    // nulling them makes the tests above hold on a later call. The model has to be set again
    // before another start.
    m_pModel = nullptr;
    m_pControl = nullptr;
    m_pProblem = nullptr;
    m_pHostCallBack = nullptr;
    m_pLpCallBacks = nullptr;
    m_pNonLinearityFactory = nullptr;
    m_strDetailsPath = "";
}
