/*
 * Hosts the solution evaluation component in a document of the application. The launch command
 * opens that document or activates the one already there; opening it creates the component, gives
 * it its settings, connects the sink and only then starts it, on a detached thread when there is a
 * view. The component calls back through one shared sink, which looks up the document and view
 * afresh on each call and so copes with their being closed. Window work goes through a replaceable
 * interface whose default does nothing but set status texts.
 */
#include "analysis/diagnostics/SolutionEvaluation.h"

#include "appcore/AppSession.h"
#include "appcore/NotAvailable.h"
#include "appcore/StatusDisplay.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/os/Path.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <iterator>
#include <mutex>
#include <thread>

namespace
{

const StringTableEntry kStrings[] = {
    {IDS_EVALUATION_NOT_LAUNCHED, "Unable to launch solution evaluation component"},
    {IDS_LAUNCHING_EVALUATION, "Launching Solution Evaluation ..."},
    {IDS_EVALUATION_TITLE, "Solution Evaluation"},
};

void InstallStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kStrings, std::size(kStrings)); });
}

// Posted by UIReady to take the launching text off the status bar; the windowless class below
// answers it with an empty text.
constexpr UINT kIdleMessage = 0xE001;

// No windows: nothing is shown and no window is named.
class CNoEvaluationWindows : public ISolutionEvaluationWindows
{
public:
    // 0 stands for "no window" in this interface, and callers test for it before they activate or
    // close a frame.
    std::uint32_t ViewWindow(CQuorDoctorView&) override { return 0; }
    std::uint32_t FrameOfView(IView&) override { return 0; }
    bool IsDocumentFrame(std::uint32_t) override { return false; }
    void ActivateFrame(std::uint32_t) override {}
    void ShowView(CQuorDoctorView&, bool) override {}
    bool QueryCloseFrame(std::uint32_t) override { return false; }
    void CloseFrameLater(std::uint32_t) override {}
    void PostStatusMessage(UINT id) override
    {
        if (id == kIdleMessage)
            SetStatusBarText(CString());
        else
            SetStatusBarTextFromResource(id);
    }
    void NotifyResized(std::uint32_t) override {}
    void Wait(int) override {}
};

std::unique_ptr<ISolutionEvaluationWindows>& Windows()
{
    // Never null: it starts with the windowless class, and SetSolutionEvaluationWindows puts that
    // class back when given null. GetSolutionEvaluationWindows can therefore dereference it
    // unchecked.
    static std::unique_ptr<ISolutionEvaluationWindows> windows = std::make_unique<CNoEvaluationWindows>();
    return windows;
}

// Hands the component to the start thread.
std::mutex g_sharedMutex;
// Read and written only under the mutex. StartComponent fills it before the thread starts, and the
// thread clears it when its start call is over.
std::shared_ptr<ISolutionEvaluationComponent> g_sharedComponent;

CDocTemplate* TemplateByView(const char* viewClass)
{
    return CDocTemplateRegistry::Get().ByViewClass(viewClass);
}
} // namespace

void SetSolutionEvaluationWindows(std::unique_ptr<ISolutionEvaluationWindows> windows)
{
    // The former object is destroyed here, so a reference from GetSolutionEvaluationWindows must
    // not be kept across this call.
    Windows() = windows ? std::move(windows) : std::make_unique<CNoEvaluationWindows>();
}

ISolutionEvaluationWindows& GetSolutionEvaluationWindows()
{
    return *Windows();
}

void CQuorDoctorView::OnSize()
{
    // Until the component has reported its window through SetWindowHandle there is nothing to
    // resize.
    if (m_embeddedWindow != 0)
        GetSolutionEvaluationWindows().NotifyResized(m_embeddedWindow);
}

CString EvaluationConnectionString()
{
    CQuorModelFile* model = AppSession().Model();
    if (model == nullptr)
        return CString();
    if (model->m_settings.IsSqlServerOutput())
    {
        CString text = model->m_settings.m_DatabaseOutputConnection.GetValue();
        // Turns the versioned provider name into the version-independent one:
        // "Provider=SQLOLEDB.1;" becomes "Provider=SQLOLEDB;". Only the local copy changes, not
        // the model's setting.
        text.Replace("SQLOLEDB.1", "SQLOLEDB");
        return text;
    }
    if (model->m_settings.IsAccessOutput())
        return "Provider=Microsoft.Jet.OleDb.4.0;Data Source=" + AppSession().ResultsDatabasePath(CString());
    // Any other kind of output gives an empty connection string, as does having no model.
    return CString();
}

CString BuildPdistModelsText()
{
    const CQuorModelFile* main = AppSession().Model();
    CString text = "<Models>\n";
    // Adds one line for a model that has a PDIST table, "true" when the table has an enabled
    // source and "false" when it has none. A model without the table gets no line at all, which is
    // different from "false".
    const auto line = [&](const CQuorModelFile* model)
    {
        if (model == nullptr)
            return;
        const CQuorModelFileTable* table = model->FindTable("PDIST");
        if (table == nullptr)
            return;
        CString entry;
        entry.Format("\t<Model Name=\"%s\" PDIST=\"%s\"/>\n", model->m_strModelName.GetString(),
                     table->HasEnabledSource() ? "true" : "false");
        text += entry;
    };
    line(main);
    const CLocalModelLists* lists = AppSession().LocalModels();
    // Local models are listed only under a global main model. With no model loaded the text is
    // just the opening and closing Models tags.
    if (main != nullptr && main->IsGlobal() && lists != nullptr)
        for (int i = 0; i < lists->m_localModelFiles.GetSize(); ++i)
            line(lists->m_localModelFiles[i]);
    text += "</Models>\n";
    return text;
}

CQuorDoctorDoc::~CQuorDoctorDoc()
{
    // Covers a document destroyed without being closed; after OnCloseDocument the component is
    // gone and this does nothing.
    Disconnect();
}

BOOL CQuorDoctorDoc::OnOpenDocument(const CString& path)
{
    InstallStrings();
    CQuorModelFile* model = AppSession().Model();
    if (model == nullptr)
        return FALSE;
    CModelSettingValues& s = model->m_settings;
    // The framework's own opening of an Access database: the file must be there.
    if (s.IsAccessOutput() && !IsFilePath(path))
        return ShowWarningFormat1(IDS_CANNOT_OPEN_FILE, path);
    SetStatusBarTextFromResource(IDS_LAUNCHING_EVALUATION);
    // A document opened again lets its former component go first. This has to come before Advise
    // below, which overwrites the cookie that Unadvise needs.
    Disconnect();

    const CString folder = GetCurrentModelDirectory();
    // The listings and the log are passed as bare names beside the model folder: an iteration log
    // named "RUN1" gives "RUN1.lst".
    const CString listing = s.m_IterationLog.GetValue() + ".lst";
    const CString controlLog = "QLAV_Control.log";
    const CString warnings = CString("WARN") + ".lst";
    const bool qlav = s.m_UseQlavOn.GetValue() != 0;

    m_component = CreateSolutionEvaluationComponent();
    if (!m_component)
    {
        ReportNotAvailable("The solution evaluation component", "Solution Evaluation");
        ShowWarningId(IDS_EVALUATION_NOT_LAUNCHED);
        return FALSE;
    }
    try
    {
        m_component->PutText(ISolutionEvaluationComponent::ConnectionString, EvaluationConnectionString());
        m_component->PutText(ISolutionEvaluationComponent::ModelFolder, folder);
        m_component->PutText(ISolutionEvaluationComponent::IterationListing, listing);
        m_component->PutText(ISolutionEvaluationComponent::WarningsListing, warnings);
        m_component->PutText(ISolutionEvaluationComponent::ControlLog, controlLog);
        m_component->PutFlag(ISolutionEvaluationComponent::UseQlav, qlav ? 1 : 0);
        // The solver flag needs QLAV on and the VENK solver setting at 0. With QLAV on and that
        // setting at 1 the two flags are 1 and 0; with QLAV off both are 0.
        m_component->PutFlag(ISolutionEvaluationComponent::UseQlavSolver,
                             qlav && s.m_VENK_Solver.GetValue() == 0 ? 1 : 0);
    }
    catch (...)
    {
        // A component that cannot take its settings is not kept half set.
        m_component.reset();
        ShowWarningId(IDS_EVALUATION_NOT_LAUNCHED);
        return FALSE;
    }
    CQuorDoctorSink& sink = GetQuorDoctorSink();
    // A failed connection does not stop the opening. The component still starts, and the cookie is
    // set to 0 so that no earlier value remains.
    if (!m_component->Advise(&sink, sink.m_cookie))
        sink.m_cookie = 0;
    // Without a window the component starts at once; a window's view starts
    // it from inside once it exists.
    CDocTemplate* pTemplate = GetDocTemplate();
    if (pTemplate == nullptr || !pTemplate->HasWindowFactory())
        StartComponent(nullptr);
    return TRUE;
}

void CQuorDoctorDoc::StartComponent(CQuorDoctorView* view)
{
    if (!m_component)
        return;
    ISolutionEvaluationWindows& windows = GetSolutionEvaluationWindows();
    try
    {
        if (view != nullptr)
        {
            // The view stays hidden while the component starts; UIReady shows it.
            windows.ShowView(*view, false);
            {
                // The lock is held only for the hand-over and released before the thread is
                // created, as the thread takes the same lock first.
                std::lock_guard<std::mutex> lock(g_sharedMutex);
                g_sharedComponent = m_component;
            }
            // Fetched on this thread and captured by value, so the worker never touches the view,
            // which may close while the start is still running.
            const std::uint32_t window = windows.ViewWindow(*view);
            std::thread worker(
                [window]
                {
                    // The worker's own share keeps the component alive during the start call, even
                    // if the document disconnects and drops its share meanwhile.
                    std::shared_ptr<ISolutionEvaluationComponent> component;
                    {
                        std::lock_guard<std::mutex> lock(g_sharedMutex);
                        component = g_sharedComponent;
                    }
                    try
                    {
                        if (component)
                            component->CallStartInWindow(window);
                    }
                    catch (...)
                    {
                        // The component's window stays empty.
                    }
                    std::lock_guard<std::mutex> lock(g_sharedMutex);
                    // A later start may have put another component here by now; only the worker's
                    // own one is cleared.
                    if (g_sharedComponent == component)
                        g_sharedComponent.reset();
                });
            // Nothing joins the thread, so its exceptions are caught inside it and never reach the
            // handler below.
            worker.detach();
            windows.Wait(2000);
        }
        else
        {
            m_component->CallStart();
        }
    }
    catch (...)
    {
        // A failed start leaves the document open without a component, and a later launch command
        // then finds nothing to activate.
        m_component.reset();
    }
    windows.PostStatusMessage(IDS_LAUNCHING_EVALUATION);
}

// Called on reopening, closing and destruction; once the component is gone, further calls return
// at once.
void CQuorDoctorDoc::Disconnect()
{
    if (!m_component)
        return;
    CQuorDoctorSink& sink = GetQuorDoctorSink();
    // The sink is disconnected before the shutdown, so that the component does not call back into
    // a document that is closing.
    m_component->Unadvise(sink.m_cookie);
    try
    {
        m_component->CallShutdown();
    }
    catch (...)
    {
        // Errors of the shutdown are of no consequence here.
    }
    m_component.reset();
}

void CQuorDoctorDoc::OnCloseDocument()
{
    // The component is let go before the base class closes the document, while this object is
    // certainly still whole.
    Disconnect();
    CDocument::OnCloseDocument();
}

void CQuorDoctorDoc::SetTitle(const CString& title)
{
    InstallStrings();
    // A title equal to the results database's name is replaced by the fixed one. Titles sent by
    // the component come through here as well, and any other text is kept.
    if (title == GetProgramOptions().DatabaseOutputFile)
        CDocument::SetTitle(LoadResourceString(IDS_EVALUATION_TITLE));
    else
        CDocument::SetTitle(title);
}

CDocTemplate* GetEvaluationTemplate()
{
    return CDocTemplateRegistry::Get().ByMember("m_pDoctorDocTemplate");
}

CQuorDoctorDoc* FindEvaluationDocument()
{
    CDocTemplate* pTemplate = GetEvaluationTemplate();
    if (pTemplate == nullptr || pTemplate->Documents().empty())
        return nullptr;
    // Null when the template's last document is of another class, as it can be if
    // InstallSolutionEvaluation has not set the factory.
    return dynamic_cast<CQuorDoctorDoc*>(pTemplate->Documents().back().get());
}

CQuorDoctorView* FindEvaluationView()
{
    CQuorDoctorDoc* doc = FindEvaluationDocument();
    if (doc == nullptr || doc->GetViews().empty())
        return nullptr;
    return dynamic_cast<CQuorDoctorView*>(doc->GetViews().back());
}

void OpenAssistantWindow(CDocTemplate* pTemplate, std::uint32_t frameIn, std::uint32_t& frameOut)
{
    ISolutionEvaluationWindows& windows = GetSolutionEvaluationWindows();
    // A frame the component already knows is only brought forward, and frameOut is left untouched.
    // It is also unchanged when nothing opens, so the caller should set it beforehand.
    if (frameIn != 0 && windows.IsDocumentFrame(frameIn))
    {
        windows.ActivateFrame(frameIn);
        return;
    }
    if (pTemplate == nullptr)
        return;
    CDocument* doc = pTemplate->OpenDocumentFile(CString(), TRUE);
    if (doc != nullptr && !doc->GetViews().empty())
        frameOut = windows.FrameOfView(*doc->GetViews().back());
}

void CQuorDoctorSink::OpenSolutionStatusWindow(std::uint32_t frameIn, std::uint32_t& frameOut)
{
    OpenAssistantWindow(TemplateByView("CSolutionStatusFormView"), frameIn, frameOut);
}

void CQuorDoctorSink::OpenInfeasibilityWindow(std::uint32_t frameIn, std::uint32_t& frameOut)
{
    OpenAssistantWindow(TemplateByView("CInfeasibilitiesFormView"), frameIn, frameOut);
}

void CQuorDoctorSink::GetPDIST(CString& text)
{
    text = BuildPdistModelsText();
}

void CQuorDoctorSink::SetWindowHandle(std::uint32_t window)
{
    if (CQuorDoctorView* view = FindEvaluationView())
        view->m_embeddedWindow = window;
}

void CQuorDoctorSink::SetTitle(const CString& title)
{
    if (CQuorDoctorDoc* doc = FindEvaluationDocument())
        doc->SetTitle(title);
}

void CQuorDoctorSink::CloseMe()
{
    CQuorDoctorView* view = FindEvaluationView();
    if (view == nullptr)
        return;
    ISolutionEvaluationWindows& windows = GetSolutionEvaluationWindows();
    const std::uint32_t frame = windows.FrameOfView(*view);
    // The component is still inside its own call here. Closing at once would run Disconnect and
    // shut it down beneath that call, so the frame is asked first and closed later.
    if (frame != 0 && windows.QueryCloseFrame(frame))
        windows.CloseFrameLater(frame);
}

void CQuorDoctorSink::UIReady()
{
    ISolutionEvaluationWindows& windows = GetSolutionEvaluationWindows();
    if (CQuorDoctorView* view = FindEvaluationView())
    {
        windows.ShowView(*view, true);
        if (const std::uint32_t frame = windows.FrameOfView(*view))
            windows.ActivateFrame(frame);
    }
    // Posted even when no view was found, so the launching text does not stay behind.
    windows.PostStatusMessage(kIdleMessage);
}

CQuorDoctorSink& GetQuorDoctorSink()
{
    // The one sink holds the one cookie, so it can serve only a single connection at a time.
    static CQuorDoctorSink sink;
    return sink;
}

bool CanLaunchSolutionEvaluation(const ISessionModels& models)
{
    if (GetProgramOptions().Model.IsEmpty())
        return false;
    const CQuorModelFile* model = models.Model();
    // A model that is named but not loaded still allows the command; OnLaunchSolutionEvaluation
    // then returns without doing anything.
    return model == nullptr || model->m_settings.m_UseVenkMGOn.GetValue() == 0;
}

void OnLaunchSolutionEvaluation(ISessionModels& models)
{
    if (models.Model() == nullptr)
        return;
    const CString path = models.ResultsDatabasePath(CString());
    // At most one evaluation document is opened by this command: an existing one is activated, and
    // errors of the activation are ignored.
    if (CQuorDoctorDoc* doc = FindEvaluationDocument())
    {
        if (doc->Component())
        {
            try
            {
                doc->Component()->CallActivate();
            }
            catch (...)
            {
            }
        }
        return;
    }
    CDocTemplate* pTemplate = GetEvaluationTemplate();
    if (pTemplate == nullptr)
    {
        ReportNotAvailable("The solution evaluation component", "Solution Evaluation");
        return;
    }
    try
    {
        // The same window factory test decides in OnOpenDocument whether the component starts at
        // once, so the two must stay in step.
        pTemplate->OpenDocumentFile(path, pTemplate->HasWindowFactory());
    }
    catch (...)
    {
        // The opening reports its own failures.
    }
}

void InstallSolutionEvaluation()
{
    InstallStrings();
    // With this factory the template creates the document class that FindEvaluationDocument looks
    // for. Without a template nothing is installed, and the launch command reports the component
    // as not available.
    if (CDocTemplate* pTemplate = GetEvaluationTemplate())
        pTemplate->SetDocumentFactory([] { return std::make_unique<CQuorDoctorDoc>(); });
}
