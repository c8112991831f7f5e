// Document windows: the active child frame's view, document and frame lead
// the command chain; closing the last view closes the document, and a
// modified document may refuse.
#include "gui/framework/ChildFrame.h"
#include "platform/uicore/CommandRouter.h"
#include "platform/uicore/DocTemplate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

namespace
{
// Serves as both the widget and the view, which is why the tests pass the same pointer twice to
// CChildFrame.
class LabelView : public QLabel, public IView
{
public:
    void OnUpdate(IView*, long hint) override { setText(QString::number(hint)); }
};

class ViewTarget : public CCommandTarget
{
public:
    explicit ViewTarget(std::vector<std::string>& calls)
    {
        AddCommand(
            57634, [&calls](UINT) { calls.push_back("view"); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    }
};

// The reply Answer() gives to the save question. The callback is a plain function without
// captures, so the test steers it from here: 2 refuses the close, 7 discards the changes and lets
// it go on.
int g_answer = 2;
int Answer(const CDocument&)
{
    return g_answer;
}
} // namespace

TEST(ChildFrame, ChainAndClosing)
{
    QMdiArea area;
    SetDocumentArea(&area);
    CDocTemplate tmpl(158, "CQuorTxtDoc", "CChildFrame", "CQuorTxtView",
                      []() { return std::make_unique<CDocument>(); });
    std::vector<std::string> calls;
    // Lives on the test's stack and is passed to the frame by address, so it has to outlast the
    // window.
    ViewTarget viewTarget(calls);
    LabelView* shown = nullptr;
    tmpl.SetWindowFactory(
        [&](CDocument& document) -> BOOL
        {
            shown = new LabelView;
            return AddChildFrame(new CChildFrame(document, shown, shown, &viewTarget)) ? TRUE : FALSE;
        });
    CDocument* document = tmpl.OpenDocumentFile("", TRUE);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(ActiveChildFrame(), nullptr);
    EXPECT_EQ(document->GetViews().size(), 1u);
    document->UpdateAllViews(nullptr, 42);
    EXPECT_EQ(shown->text(), QStringLiteral("42"));

    CCommandTarget app;
    app.AddCommand(
        57634, [&](UINT) { calls.push_back("app"); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    CCommandRouter router;
    // Appends the program's own target behind the window's chain. With a document open the view
    // answers first; once the last window is closed the same provider leaves app to take the
    // command.
    router.SetChainProvider(
        [&]()
        {
            auto chain = ActiveChildChain();
            chain.push_back(&app);
            return chain;
        });
    // View, document and frame make three. The app target is added in the router's provider above,
    // so it is not counted here.
    EXPECT_EQ(ActiveChildChain().size(), 3u);
    router.Execute(57634);
    // Both view and app handle 57634, but the command stops at the first target that takes it.
    EXPECT_EQ(calls, std::vector<std::string>{"view"});

    // A modified document whose user cancels keeps its window.
    CDocument::SetSaveModifiedQuestion(Answer);
    document->SetModifiedFlag();
    EXPECT_FALSE(ActiveChildFrame()->close());
    EXPECT_EQ(tmpl.Documents().size(), 1u);
    g_answer = 7; // discard
    EXPECT_TRUE(ActiveChildFrame()->close());
    // Deferred deletions normally wait for an event loop, and none runs here. They are delivered
    // by hand so that the frame is gone before the document list and the active frame are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tmpl.Documents().empty());
    EXPECT_EQ(ActiveChildFrame(), nullptr);
    router.Execute(57634);
    EXPECT_EQ(calls, (std::vector<std::string>{"view", "app"}));
    // The question is a static setting shared by all documents, so it is reset or later tests
    // would still get Answer().
    CDocument::SetSaveModifiedQuestion(nullptr);
    SetDocumentArea(nullptr);
}

// A document shown before is brought to the front again by the program's
// window activator; a document without a window is not.
TEST(ChildFrame, AnOpenDocumentsWindowIsActivatedAgain)
{
    QMdiArea area;
    SetDocumentArea(&area);
    CDocTemplate tmpl(158, "CQuorTxtDoc", "CChildFrame", "CQuorTxtView",
                      []() { return std::make_unique<CDocument>(); });
    tmpl.SetWindowFactory(
        [&](CDocument& document) -> BOOL
        {
            auto* label = new LabelView;
            return AddChildFrame(new CChildFrame(document, label, label, nullptr)) ? TRUE : FALSE;
        });
    CDocument* first = tmpl.OpenDocumentFile("", TRUE);
    CDocument* second = tmpl.OpenDocumentFile("", TRUE);
    CDocument* hidden = tmpl.OpenDocumentFile("", FALSE);
    ASSERT_TRUE(first && second && hidden);
    ASSERT_EQ(ActiveChildFrame()->Document(), second);
    // The list is in creation order by default, so front() is the first document's window.
    // Minimizing it makes the test cover restoring as well as activating.
    area.subWindowList().front()->showMinimized();
    EXPECT_TRUE(CDocTemplate::ActivateWindowOf(*first));
    EXPECT_EQ(ActiveChildFrame()->Document(), first);
    EXPECT_FALSE(ActiveChildFrame()->isMinimized());
    EXPECT_FALSE(CDocTemplate::ActivateWindowOf(*hidden));
    // A failed activation must leave the active window as it was.
    EXPECT_EQ(ActiveChildFrame()->Document(), first);
    area.closeAllSubWindows();
    SetDocumentArea(nullptr);
    // This document comes from no template and has no window, and by now no area is registered
    // either.
    CDocument other;
    EXPECT_FALSE(CDocTemplate::ActivateWindowOf(other));
}

// A frame handed over whole is the document area's once added; without an
// area it goes at once, and its view with it.
TEST(ChildFrame, AFrameHandedOverIsTheAreasOrGoes)
{
    CDocTemplate tmpl(158, "CQuorTxtDoc", "CChildFrame", "CQuorTxtView",
                      []() { return std::make_unique<CDocument>(); });
    // Becomes null by itself when the label is destroyed, so the test can ask whether the view
    // still lives without touching a dead object.
    QPointer<LabelView> view;
    CChildFrame* added = nullptr;
    tmpl.SetWindowFactory(
        [&](CDocument& document) -> BOOL
        {
            view = new LabelView;
            // The unique_ptr gives up the frame in the call, whatever the outcome. The returned
            // plain pointer is for looking at only and is null if the frame was not added.
            added = AddChildFrame(std::make_unique<CChildFrame>(document, view.data(), view.data(), nullptr));
            return added ? TRUE : FALSE;
        });
    SetDocumentArea(nullptr);
    // The window factory returns FALSE without an area, and the template then returns no document.
    EXPECT_EQ(tmpl.OpenDocumentFile("", TRUE), nullptr);
    EXPECT_EQ(added, nullptr);
    // No events are run before this check, so the view must have been deleted during the call and
    // not queued for later.
    EXPECT_TRUE(view.isNull());

    QMdiArea area;
    SetDocumentArea(&area);
    ASSERT_NE(tmpl.OpenDocumentFile("", TRUE), nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ActiveChildFrame(), added);
    EXPECT_FALSE(view.isNull());
    area.closeAllSubWindows();
    SetDocumentArea(nullptr);
}
