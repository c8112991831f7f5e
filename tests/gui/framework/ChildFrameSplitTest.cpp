// Window > New Window and Window > Split: more views of one document, each
// told of changes; the focused pane's view leads the command chain.
#include "gui/framework/ChildFrame.h"
#include "platform/uicore/CommandRouter.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>

#include <gtest/gtest.h>

namespace
{
// Shows the last hint it was sent as its own text, so a test can read from the widget whether an
// update reached it.
class HintView : public QLabel, public IView
{
public:
    HintView() { setFocusPolicy(Qt::StrongFocus); }
    void OnUpdate(IView*, long hint) override { setText(QString::number(hint)); }
};

// Writes its name to the shared list when command 57634 reaches it, which tells the test whose
// target ran. The list is held by reference and must outlive the target; the name is copied into
// the handler.
class NamedTarget : public CCommandTarget
{
public:
    NamedTarget(std::vector<std::string>& calls, std::string name)
    {
        AddCommand(
            57634, [&calls, name](UINT) { calls.push_back(name); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    }
};
} // namespace

TEST(ChildFrameSplit, NewWindowAndSplitShowTheSameDocument)
{
    QMdiArea area;
    area.show();
    SetDocumentArea(&area);
    std::vector<std::string> calls;
    // Owns the targets, as frames and panes get plain pointers. Holding them through unique_ptr
    // keeps those pointers valid when the vector grows.
    std::vector<std::unique_ptr<NamedTarget>> targets;
    std::vector<HintView*> panesMade;
    CDocTemplate tmpl(158, "CQuorTxtDoc", "CChildFrame", "CQuorTxtView",
                      []() { return std::make_unique<CDocument>(); });
    tmpl.SetWindowFactory(
        [&](CDocument& document) -> BOOL
        {
            auto* view = new HintView;
            targets.push_back(std::make_unique<NamedTarget>(calls, "frame view"));
            auto* frame = new CChildFrame(document, view, view, targets.back().get());
            frame->SetPaneFactory(
                [&](CDocument&)
                {
                    auto* pane = new HintView;
                    panesMade.push_back(pane);
                    // The size is read before the new target is added. With two frame targets
                    // already in the list, the three panes become "pane 2", "pane 3" and "pane 4".
                    targets.push_back(std::make_unique<NamedTarget>(calls, "pane " + std::to_string(targets.size())));
                    return CChildFrame::Pane{pane, pane, targets.back().get()};
                });
            return AddChildFrame(frame) ? TRUE : FALSE;
        });
    CDocument* document = tmpl.OpenDocumentFile("", TRUE);
    ASSERT_NE(document, nullptr);
    CCommandRouter router;
    router.SetChainProvider([]() { return ActiveChildChain(); });

    EXPECT_EQ(router.Execute(ID_WINDOW_NEW), RouteResult::Executed);
    EXPECT_EQ(area.subWindowList().size(), 2);
    EXPECT_EQ(document->GetViews().size(), 2u);

    EXPECT_EQ(router.Execute(ID_WINDOW_SPLIT), RouteResult::Executed);
    CChildFrame* frame = ActiveChildFrame();
    ASSERT_TRUE(frame->IsSplit());
    // The frame's own view is one of the four panes, so the pane factory runs three times. The
    // document then has the 2 views from before and 3 new ones, 5 in all.
    EXPECT_EQ(frame->PaneCount(), 4);
    EXPECT_EQ(document->GetViews().size(), 5u);
    CCmdUI split(ID_WINDOW_SPLIT);
    router.Update(split);
    EXPECT_EQ(split.m_nCheck, 1);
    document->UpdateAllViews(nullptr, 7);
    for (HintView* view : frame->findChildren<HintView*>())
        EXPECT_EQ(view->text(), QStringLiteral("7"));

    // The focused pane's view takes the command.
    QList<HintView*> views = frame->findChildren<HintView*>();
    ASSERT_EQ(views.size(), 4);
    ASSERT_EQ(panesMade.size(), 3u);
    // Focus moves only inside an active window, so events are run and the focus widget is asserted
    // before the command is sent.
    panesMade.back()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), panesMade.back());
    router.Execute(57634);
    ASSERT_FALSE(calls.empty());
    // The other targets are named "frame view", which does not contain "pane". A match shows that
    // a pane's target took the command, though not which of the three.
    EXPECT_NE(calls.back().find("pane"), std::string::npos) << calls.back();

    // Split again: one view left, the panes' views gone from the document.
    EXPECT_EQ(router.Execute(ID_WINDOW_SPLIT), RouteResult::Executed);
    EXPECT_FALSE(frame->IsSplit());
    EXPECT_EQ(document->GetViews().size(), 2u);
    // The document's view count is checked before this call, the widgets only after it, so that
    // pending events can remove the panes first.
    QApplication::processEvents();
    EXPECT_EQ(frame->findChildren<HintView*>().size(), 1);

    area.closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_TRUE(tmpl.Documents().empty());
    // The area is a local of this test, so the registered pointer is cleared before it goes out of
    // scope.
    SetDocumentArea(nullptr);
}
