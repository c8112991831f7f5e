// The host of the solution evaluation component (appcore/SolutionEvaluation.h):
// the document that creates, configures, starts and shuts the component
// down, the view its window lives in, the sink of its events, and command
// 33111 "Solution Evaluation".
//
// Windows are named by 32-bit handles that the window host hands out (the
// component sees nothing else); without a window host, every window call
// does nothing and names no window.
#pragma once

#include "appcore/SolutionEvaluation.h"
#include "platform/uicore/Document.h"

#include <cstdint>
#include <memory>

class ISessionModels;
class CDocTemplate;
class CQuorDoctorView;

// What the sink and the document ask of the windows around them.
class ISolutionEvaluationWindows
{
public:
    virtual ~ISolutionEvaluationWindows() = default;
    // The handle of the view's own window, and of the frame around it; 0 when none.
    virtual std::uint32_t ViewWindow(CQuorDoctorView& view) = 0;
    virtual std::uint32_t FrameOfView(IView& view) = 0;
    // Whether the handle names a document frame that is still open.
    virtual bool IsDocumentFrame(std::uint32_t frame) = 0;
    // Restores a minimised frame, else activates it; gives it the focus.
    virtual void ActivateFrame(std::uint32_t frame) = 0;
    virtual void ShowView(CQuorDoctorView& view, bool show) = 0;
    // Asks the frame whether it may close; then closes it once the event
    // loop runs again.
    virtual bool QueryCloseFrame(std::uint32_t frame) = 0;
    virtual void CloseFrameLater(std::uint32_t frame) = 0;
    // The status bar's text from a string id (0xE001: the idle text), posted.
    virtual void PostStatusMessage(UINT id) = 0;
    // Tells the embedded window that the view changed size.
    virtual void NotifyResized(std::uint32_t window) = 0;
    // Waits, handling the window's events.
    virtual void Wait(int milliseconds) = 0;
};
void SetSolutionEvaluationWindows(std::unique_ptr<ISolutionEvaluationWindows> windows);
ISolutionEvaluationWindows& GetSolutionEvaluationWindows();

// The view of the evaluation window: the component's window embedded in it.
class CQuorDoctorView : public IView
{
public:
    void OnUpdate(IView*, long) override {}
    // Tells the embedded window of the new size.
    void OnSize();
    std::uint32_t m_embeddedWindow = 0;
};

class CQuorDoctorDoc : public CDocument
{
public:
    ~CQuorDoctorDoc() override;
    // Creates and configures the component; FALSE after warning 920 when it
    // cannot be created. A document whose template shows no window starts
    // the component at once, without a view.
    BOOL OnOpenDocument(const CString& path) override;
    void OnCloseDocument() override;
    // The program option DatabaseOutputFile as title gives "Solution Evaluation".
    void SetTitle(const CString& title) override;
    // Starts the component inside the view (its window's handle handed to a
    // worker thread), or without one; an exception releases the component.
    void StartComponent(CQuorDoctorView* view);
    // Stops the sink, calls the shutdown method and releases the component.
    void Disconnect();
    const std::shared_ptr<ISolutionEvaluationComponent>& Component() const { return m_component; }

private:
    std::shared_ptr<ISolutionEvaluationComponent> m_component;
};

// The sink of the component's events; one lives for the whole program.
class CQuorDoctorSink : public ISolutionEvaluationEvents
{
public:
    void OpenSolutionStatusWindow(std::uint32_t frameIn, std::uint32_t& frameOut) override;
    void OpenInfeasibilityWindow(std::uint32_t frameIn, std::uint32_t& frameOut) override;
    void GetPDIST(CString& text) override;
    void SetWindowHandle(std::uint32_t window) override;
    void SetTitle(const CString& title) override;
    void SetCurrentCase(std::uint32_t&) override {}
    void CloseMe() override;
    void UIReady() override;

    std::uint32_t m_cookie = 0;
};
CQuorDoctorSink& GetQuorDoctorSink();

// The evaluation template (template 8); its last document and that one's last view.
CDocTemplate* GetEvaluationTemplate();
CQuorDoctorDoc* FindEvaluationDocument();
CQuorDoctorView* FindEvaluationView();
// Opens a new document of the template or brings the frame forward.
void OpenAssistantWindow(CDocTemplate* pTemplate, std::uint32_t frameIn, std::uint32_t& frameOut);

// The models text of GetPDIST: the current model, then a global model's
// local models, each with a PDIST table entry.
CString BuildPdistModelsText();
// The connection string handed to the component.
CString EvaluationConnectionString();

// Command 33111: activates a running evaluation, or opens its window.
void OnLaunchSolutionEvaluation(ISessionModels& models);
bool CanLaunchSolutionEvaluation(const ISessionModels& models);
// Gives template 8 its documents; the window registers its view separately.
void InstallSolutionEvaluation();
