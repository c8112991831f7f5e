// The node view in the window with rates on: each stream label's text, in
// the font it is painted in, is as high as the room above its line allows and
// shows its whole rate.
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "run/FileOpening.h"
#include "gui/framework/DisplayListPainter.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/flowsheet/FlowsheetOptions.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/NodeView.h"
#include "ui/flowsheet/gui/QuorflowView.h"

#include <QFontMetrics>
#include <QTest>

#include <algorithm>

using NodeViewLabels = RefineryGuiTest;

// The crude unit's node view with rates on, at the window's size: the tag
// over the node is the vertical unit (a twentieth of the height) plus 4
// pixels high, the description's letters down the node the unit less 1
// (they were drawn at the whole flowsheet's zoom, 5 pixels high), and each
// stream label keeps its tag and rate within its room.
TEST_F(NodeViewLabels, TheNodesTextsFollowTheViewsSizeAndTheLabelsKeepTheirRates)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->resize(1200, 760);
    frame->show();
    const std::filesystem::path flo = Folder() / "Result.flo";
    std::filesystem::copy_file(testsupport::TestDataFile("flowsheet/refinery.flo"), flo,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(OpenFileByType(CString(flo.c_str())));
    auto* view = frame->findChild<CQuorflowView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    CQuorflowDoc& doc = view->Document();
    const int crude = doc.FindNodeById(doc.FindNodeByTag("SCDU"));
    doc.m_nSelectedNode = crude;
    doc.Options()->m_bShowPathRates = TRUE;
    ASSERT_TRUE(OpenNodeView(doc));
    QTest::qWait(100);
    auto* nodeView = frame->findChild<CNodeView*>();
    ASSERT_NE(nodeView, nullptr);
    nodeView->OnUpdate(nullptr, 0);
    auto* canvas = static_cast<CDisplayListWidget*>(nodeView->Canvas());
    const int u = std::max(canvas->height(), 200) / 20;
    ASSERT_GT(u, 20);
    const CString description = doc.m_arrNodes[crude]->GetDescription();
    ASSERT_FALSE(description.IsEmpty());
    const std::vector<CString>& labels = nodeView->Model().Labels();
    ASSERT_EQ(labels.size(), 2u);
    int letters = 0, tags = 0, streams = 0;
    for (const DlItem& item : canvas->DisplayList().Items())
    {
        const auto* text = std::get_if<DlText>(&item);
        if (!text)
            continue;
        const QFontMetrics metrics(CQtTextMetrics::ToQFont(text->font));
        const std::string shown = text->text.GetString();
        if (text->text == "SCDU")
        {
            ++tags;
            EXPECT_GE(metrics.height(), u + 4 - 1) << shown;
        }
        else if (text->text.GetLength() == 1 && text->text != " " && description.Find(text->text) >= 0)
        {
            ++letters;
            EXPECT_GE(metrics.height(), u - 1 - 1) << shown;
        }
        else if (text->text == labels[0] || text->text == labels[1])
        {
            ++streams;
            EXPECT_LE(metrics.horizontalAdvance(ToQString(text->text)), text->rect.right - text->rect.left) << shown;
            EXPECT_GE(metrics.height(), text->rect.bottom - text->rect.top) << shown;
        }
    }
    EXPECT_GT(tags, 0);
    EXPECT_GE(letters, description.GetLength() - 1);
    EXPECT_EQ(streams, 2);
    EXPECT_EQ(labels[0].Left(3), "ANS");
    EXPECT_NE(labels[0].Find("100"), -1) << labels[0].GetString();
    EXPECT_EQ(labels[1].Left(3), "LSR");
    EXPECT_NE(labels[1].Find("50"), -1) << labels[1].GetString();
    frame.reset();
    ShutDownWindow();
}
