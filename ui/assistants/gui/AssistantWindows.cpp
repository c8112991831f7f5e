/*
 * Ties each assistant's template, found by the class name of its view, to a factory for its
 * document and a factory that puts a new view of that document in a frame. Registration has to run
 * before a command is opened, because the opening road goes through the same templates and only
 * asks them to open a document. The model for a new document is not passed as an argument: it is
 * set with SetAssistantModel just before each open and cleared after the last one. Window
 * factories check the document's type first and report FALSE for one they cannot show.
 */
#include "ui/assistants/gui/AssistantWindows.h"

#include "appcore/AppSession.h"
#include "formats/ModelType.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "platform/uicore/DocTemplate.h"
#include "ui/assistants/AnalysisDocuments.h"
#include "ui/assistants/AssistantDocuments.h"
#include "ui/assistants/BlendDoc.h"
#include "ui/assistants/gui/BlendView.h"
#include "ui/assistants/gui/CrudeView.h"
#include "ui/assistants/gui/GlobalSDView.h"
#include "ui/assistants/gui/InfeasibilitiesView.h"
#include "ui/assistants/gui/PeriodsView.h"
#include "ui/assistants/gui/RecursionNewFormView.h"
#include "ui/assistants/gui/RecursionView.h"
#include "ui/assistants/gui/SDView.h"
#include "ui/assistants/gui/SolutionStatusView.h"
#include "ui/assistants/gui/StreamsView.h"
#include "ui/assistants/gui/SubModsView.h"

#include <QApplication>
#include <QMdiArea>

namespace
{
// The result is null when no template is registered under the name; callers test it, so a program
// without one of the templates simply leaves that assistant out.
CDocTemplate* TemplateOf(const char* pszView)
{
    return CDocTemplateRegistry::Get().ByViewClass(pszView);
}

// Cascade works only while the document area does not show tabs.
void CascadeWindows()
{
    if (QMdiArea* area = DocumentArea(); area && area->viewMode() == QMdiArea::SubWindowView)
        area->cascadeSubWindows();
}

// Doc needs a default constructor, and each call of the factory makes a fresh document.
// CGlobalSDDoc takes a command and therefore sets its factory by hand further down.
template <class Doc>
void SetDocumentFactory(CDocTemplate* tmpl)
{
    tmpl->SetDocumentFactory([]() { return std::make_unique<Doc>(); });
}

// One document type serves both the purchases and sales window and the utility window; bUtilities
// picks which one the view shows. The view is created only after the cast succeeded, so a document
// of another type leaks no widget.
BOOL ShowSDView(CDocument& document, bool bUtilities)
{
    auto* doc = dynamic_cast<CSDDoc*>(&document);
    return doc && ShowAssistantFrame(*doc, new CSDView(*doc, bUtilities));
}
// The blend window and the three it opens on its document.
template <class View>
void SetBlendWindowFactory(const char* pszView)
{
    if (CDocTemplate* tmpl = TemplateOf(pszView))
        tmpl->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                // The factory receives an existing document. The windows opened from the blend
                // window are therefore views of the same CBlendDoc and see each other's data.
                auto* doc = dynamic_cast<CBlendDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new View(*doc));
            });
}

void RegisterBlendWindows()
{
    // Only the blend window's template can make a document. The other three get a window factory
    // alone, because CBlendView opens them with CreateWindowFor on the document it already has.
    if (CDocTemplate* blend = TemplateOf("CBlendView"))
        SetDocumentFactory<CBlendDoc>(blend);
    SetBlendWindowFactory<CBlendView>("CBlendView");
    SetBlendWindowFactory<CBlendSpecView>("CBlendSpecView");
    SetBlendWindowFactory<CBlendStockView>("CBlendStockView");
    SetBlendWindowFactory<CBlendPropView>("CBlendPropView");
}
} // namespace

void RegisterDataAssistantWindows()
{
    if (CDocTemplate* periods = TemplateOf("CPeriodsView"))
    {
        SetDocumentFactory<CPeriodsDoc>(periods);
        periods->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CPeriodsDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CPeriodsView(*doc));
            });
    }
    RegisterBlendWindows();
    if (CDocTemplate* recursion = TemplateOf("CRecursionView"))
    {
        SetDocumentFactory<CRecursionDoc>(recursion);
        recursion->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CRecursionDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CRecursionView(*doc));
            });
    }
    // No document factory here: this window is a further view of a CRecursionDoc made through the
    // recursion template.
    if (CDocTemplate* form = TemplateOf("CRecursionNewFormView"))
        form->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CRecursionDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CRecursionNewFormView(*doc));
            });
    if (CDocTemplate* status = TemplateOf("CSolutionStatusFormView"))
    {
        SetDocumentFactory<CSolutionStatusDoc>(status);
        status->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CSolutionStatusDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CSolutionStatusView(*doc));
            });
    }
    if (CDocTemplate* infeasibilities = TemplateOf("CInfeasibilitiesFormView"))
    {
        SetDocumentFactory<CInfeasibilitiesDoc>(infeasibilities);
        infeasibilities->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CInfeasibilitiesDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CInfeasibilitiesView(*doc));
            });
    }
    if (CDocTemplate* streams = TemplateOf("CStreamsFormView"))
    {
        SetDocumentFactory<CStreamsDoc>(streams);
        streams->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CStreamsDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CStreamsView(*doc));
            });
    }
    if (CDocTemplate* crudes = TemplateOf("CCrudeView"))
    {
        SetDocumentFactory<CCrudeDoc>(crudes);
        crudes->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CCrudeDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CCrudeView(*doc));
            });
    }
    // Global Supply and Global Demand: a document of its own each.
    for (const bool bDemand : {false, true})
        if (CDocTemplate* global = TemplateOf(bDemand ? "CGlobalDemandView" : "CGlobalSupplyView"))
        {
            // The command and bDemand are captured by value because the factories run long after
            // the loop has ended. With bDemand true, the CGlobalDemandView template gets documents
            // made for ID_DATA_ASSISTANT_GLOBAL_DEMAND and views built with true.
            const UINT command = bDemand ? ID_DATA_ASSISTANT_GLOBAL_DEMAND : ID_DATA_ASSISTANT_GLOBAL_SUPPLY;
            global->SetDocumentFactory([command]() { return std::make_unique<CGlobalSDDoc>(command); });
            global->SetWindowFactory(
                [bDemand](CDocument& document) -> BOOL
                {
                    auto* doc = dynamic_cast<CGlobalSDDoc*>(&document);
                    return doc && ShowAssistantFrame(*doc, new CGlobalSDView(*doc, bDemand));
                });
        }
    if (CDocTemplate* subMods = TemplateOf("CSubModsView"))
    {
        SetDocumentFactory<CSubModsDoc>(subMods);
        subMods->SetWindowFactory(
            [](CDocument& document) -> BOOL
            {
                auto* doc = dynamic_cast<CSubModsDoc*>(&document);
                return doc && ShowAssistantFrame(*doc, new CSubModsView(*doc));
            });
    }
    CDocTemplate* buySell = TemplateOf("CSDBuySellView");
    CDocTemplate* utilities = TemplateOf("CSDUtilBuyUtilSelView");
    // The two are registered together or not at all, since the utility window's factory uses the
    // other template. That captured pointer is used at every opening, so the template has to
    // outlive the factory.
    if (buySell && utilities)
    {
        SetDocumentFactory<CSDDoc>(buySell);
        SetDocumentFactory<CSDDoc>(utilities);
        buySell->SetWindowFactory([](CDocument& document) { return ShowSDView(document, false); });
        // The utility window opens the purchases and sales window beside it.
        utilities->SetWindowFactory(
            [buySell](CDocument& document) -> BOOL
            {
                // When the utility window cannot be shown, the second window is not tried and the
                // opening counts as failed.
                if (!ShowSDView(document, true))
                    return FALSE;
                // Both windows share the one document. The result is not looked at, so TRUE tells
                // only that the utility window was shown.
                buySell->CreateWindowFor(document);
                CascadeWindows();
                return TRUE;
            });
    }
}

BOOL HasDataAssistantWindow(UINT nCommand)
{
    // FALSE covers three cases: an unknown command, a view class without a template, and a
    // template that was given no window factory.
    const CDataAssistantInfo* info = FindDataAssistant(nCommand);
    const CDocTemplate* tmpl = info ? TemplateOf(info->pszView) : nullptr;
    return tmpl && tmpl->HasWindowFactory();
}

BOOL OpenDataAssistant(UINT nCommand)
{
    const CDataAssistantInfo* info = FindDataAssistant(nCommand);
    CDocTemplate* tmpl = info ? TemplateOf(info->pszView) : nullptr;
    CQuorModelFile* model = AppSession().Model();
    // This return comes before the wait cursor is set; from there on there is a single way out,
    // which restores it.
    if (!tmpl || !model)
        return FALSE;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CQuorWinGlobalOptions* options = &GetProgramOptions();
    BOOL opened = FALSE;
    if (nCommand == ID_DATA_ASSISTANT_PERIODS)
    {
        // Both conditions are needed: the model must be a global one and the session must already
        // hold local models. Otherwise Periods opens just the window of the model itself.
        if (IsGlobalModelType(model->m_settings.m_ModelType.GetValue()) && AppSession().LocalModels())
        {
            CLocalModelLists& lists = AppSession().EnsureLocalModels();
            for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
                if (CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
                {
                    SetAssistantModel(local, options);
                    // The open call stands before the || on purpose: with `opened` in front, the
                    // first success would short-circuit the rest and no further window would open.
                    // With lists of three entries, one of them null, two local windows are tried
                    // and then the global one.
                    opened = tmpl->OpenDocumentFile(CString()) != nullptr || opened;
                }
        }
        // The model's own window comes after those of the local models, and the cascade waits
        // until all of them exist.
        SetAssistantModel(model, options);
        opened = tmpl->OpenDocumentFile(CString()) != nullptr || opened;
        CascadeWindows();
    }
    else
    {
        SetAssistantModel(model, options);
        opened = tmpl->OpenDocumentFile(CString()) != nullptr;
    }
    // Clears the model and options set for the opening, whether or not a window came up.
    SetAssistantModel(nullptr, nullptr);
    QApplication::restoreOverrideCursor();
    return opened;
}
