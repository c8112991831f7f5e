// The flowsheet window in the main window, acting as a user: opened with
// Open Flowsheet, zoomed, a node moved, a group made, streams hidden, a node
// found, the node view walked, a stream's colour changed, the program-wide setup sheet, printed
// over 2 x 2 pages and written as SVG.
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/DisplayListPainter.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "gui/framework/QtText.h"
#include "ui/flowsheet/FlowsheetDialogModels.h"
#include "ui/flowsheet/FlowsheetSettings.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/FlowsheetDialogs.h"
#include "ui/flowsheet/gui/NodeBitmapButton.h"
#include "ui/flowsheet/gui/NodeView.h"
#include "gui/framework/ProgramPrinter.h"
#include "ui/flowsheet/gui/QuorflowView.h"
#include "ui/wizard/QuorWizard.h"
#include "util/RegistryHelpers.h"

#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <map>

namespace
{

// Plays a user's part in the dialogs that come up: the step named after a
// dialog's object name runs once when it shows; message boxes are answered
// with OK or Yes and their texts kept.
class DialogScript
{
public:
    DialogScript()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]()
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (auto* box = qobject_cast<QMessageBox*>(modal))
                             {
                                 boxes << box->text();
                                 QAbstractButton* yes = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)
                                                                                     : box->button(QMessageBox::Yes);
                                 if (yes)
                                     yes->click();
                                 return;
                             }
                             auto* dialog = qobject_cast<QDialog*>(modal);
                             if (!dialog || dialog == m_last)
                                 return;
                             const auto step = m_steps.find(dialog->objectName());
                             if (step == m_steps.end())
                                 return;
                             m_last = dialog;
                             auto run = std::move(step->second);
                             m_steps.erase(step);
                             run(*dialog);
                         });
        m_timer.start();
    }
    void On(const QString& dialog, std::function<void(QDialog&)> step)
    {
        m_last = nullptr;
        m_steps[dialog] = std::move(step);
    }
    bool Done() const { return m_steps.empty(); }
    QStringList boxes;

private:
    std::map<QString, std::function<void(QDialog&)>> m_steps;
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

template <class T = QAbstractButton>
T* Control(QDialog& dialog, const char* name)
{
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

void Click(QDialog& dialog, const char* name)
{
    if (QAbstractButton* button = Control(dialog, name))
        button->click();
}

void Type(QDialog& dialog, const char* name, const char* text)
{
    if (QLineEdit* edit = Control<QLineEdit>(dialog, name))
        edit->setText(QString::fromLatin1(text));
}

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class FlowsheetWindowTest : public RefineryGuiTest
{
protected:
    CQuorflowView* OpenFlowsheet(CMainFrame& frame)
    {
        const std::filesystem::path to = Folder() / "Result.flo";
        std::filesystem::copy_file(testsupport::TestDataFile("flowsheet/refinery.flo"), to,
                                   std::filesystem::copy_options::overwrite_existing);
        const QString path = QString::fromStdString(to.string());
        QTimer::singleShot(0,
                           [path]()
                           {
                               auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(dialog, nullptr);
                               dialog->selectFile(path);
                               QMetaObject::invokeMethod(dialog, "accept");
                           });
        EXPECT_EQ(frame.Actions().Execute(ID_OPEN_FLOWSHEET), RouteResult::Executed);
        return frame.findChild<CQuorflowView*>();
    }
    int Displayed(const CQuorflowDoc& doc, const char* tag) { return doc.FindNodeById(doc.FindNodeByTag(tag)); }
};

} // namespace

TEST_F(FlowsheetWindowTest, ThePlannersWalkThroughAFlowsheet)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    frame->show();
    CQuorflowView* view = OpenFlowsheet(*frame);
    ASSERT_NE(view, nullptr);
    CQuorflowDoc& doc = view->Document();
    EXPECT_EQ(doc.GetTitle(), "Flowsheet: Refinery");
    EXPECT_FALSE(view->DisplayList().Items().empty());
    EXPECT_NE(frame->findChild<QMenuBar*>(QStringLiteral("menu15197")), nullptr) << "the flowsheet's own menu";

    // "+" and "-" change the zoom by one.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_EQ(doc.m_dZoom, 4.0);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(doc.m_dZoom, 3.0);

    // Short names: hovering over a node neither moves the hover button nor selects.
    {
        const CNodeObject& scdu = *doc.m_arrNodes[Displayed(doc, "SCDU")];
        const int selected = doc.m_nSelectedNode;
        QTest::mouseMove(view->widget(), QPoint(scdu.m_rcHit.left + 1, scdu.m_rcHit.top + 1));
        EXPECT_TRUE(view->HoverButton()->geometry().isEmpty());
        EXPECT_EQ(doc.m_nSelectedNode, selected);
    }

    // A node dragged to a free cell moves there after the question.
    DialogScript script;
    {
        const CNodeObject& scdu = *doc.m_arrNodes[Displayed(doc, "SCDU")];
        const QPoint from(scdu.m_nX + 1, scdu.m_nY + 1);
        int column = -1, row = -1;
        const DlPoint free = doc.m_cellOrigins[scdu.m_nPlacedColumn][doc.m_nMaxRow + 1];
        const QPoint to(free.x + doc.m_nMarginX + 2, free.y + doc.m_nMarginY + 2);
        ASSERT_TRUE(doc.HitTestCell(to.x() - doc.m_nMarginX, to.y() - doc.m_nMarginY, column, row));
        QTest::mousePress(view->widget(), Qt::LeftButton, {}, from);
        QTest::mouseRelease(view->widget(), Qt::LeftButton, {}, to);
        EXPECT_EQ(script.boxes.size(), 1);
        const CNodeObject& moved = *doc.m_arrAllNodes[doc.FindNodeByTag("SCDU")];
        EXPECT_EQ(moved.m_nGridColumn, column);
        EXPECT_EQ(moved.m_nGridRow, row);
    }

    // The blenders' own group deleted, then made again as "MIX" of type
    // blending, its members picked by a wildcard.
    script.On("CNodeGroupingDlg",
              [](QDialog& d)
              {
                  Click(d, "id16037");
                  Click(d, "id1");
              });
    view->RunCommand(ID_FLOWSHEET_GROUP_NODES);
    EXPECT_EQ(Displayed(doc, "BLN1"), doc.FindNodeById(doc.FindNodeByTag("BLN1")));
    EXPECT_FALSE(doc.m_arrAllNodes[doc.FindNodeByTag("BLN1")]->m_bInGroup);
    script.On("CNodeGroupingDlg", [](QDialog& d) { Click(d, "id16035"); });
    script.On("CModifyNodeGroupsDlg",
              [](QDialog& d)
              {
                  Click(d, "id16041");
                  Type(d, "id16049", "BLN*");
                  Click(d, "id16046");
                  Click(d, "id16031");
                  Type(d, "id16047", "MIX");
                  Type(d, "id16048", "Blenders");
                  Click(d, "id1");
              });
    view->RunCommand(ID_FLOWSHEET_GROUP_NODES);
    ASSERT_TRUE(script.Done());
    const int mix = FindObjectByTrimmedTag(ObjectsOf(doc.m_arrNodes), "MIX");
    ASSERT_GE(mix, 0);
    EXPECT_EQ(doc.m_arrNodes[mix]->GetMemberCount(), 2);
    EXPECT_EQ(doc.m_arrNodes[mix]->GetDescription(), "Blenders");

    // A stream hidden through the visibility dialog leaves the drawing.
    script.On("CStreamVisibilityDlg",
              [](QDialog& d)
              {
                  Type(d, "id16034", "GSL");
                  Click(d, "id16032");
                  Click(d, "id16031");
                  Click(d, "id1");
              });
    view->RunCommand(ID_FLOWSHEET_HIDE_STREAMS);
    const int gsl = doc.FindPathByTag("GSL");
    EXPECT_TRUE(doc.m_arrAllPaths[gsl]->IsHidden());

    // Goto Nodes: the tank found by its tag becomes the selection.
    script.On("CGotoNodeDlg",
              [](QDialog& d)
              {
                  Type(d, "id16205", "T?");
                  Click(d, "id16032");
                  Click(d, "id16052");
              });
    view->RunCommand(ID_FLOWSHEET_GOTO_NODES);
    EXPECT_EQ(doc.m_nSelectedNode, Displayed(doc, "T1"));

    // The node view of the crude unit, opened with Enter on the selection,
    // walked along its crude to the purchases and back, and the colour of
    // its naphtha chosen in the stream's information.
    doc.m_nSelectedNode = Displayed(doc, "SCDU");
    QTest::keyClick(view, Qt::Key_Return);
    auto* nodeView = frame->findChild<CNodeView*>();
    ASSERT_NE(nodeView, nullptr);
    nodeView->resize(800, 600);
    QApplication::processEvents();
    CNodeViewModel& walk = nodeView->Model();
    EXPECT_EQ(walk.CurrentNode(), Displayed(doc, "SCDU"));
    const int ans = doc.FindPathById(doc.FindPathByTag("ANS"));
    const QPoint square = nodeView->StreamPoint(0, ans, true);
    ASSERT_GE(square.x(), 0) << "the crude's square on the feed side";
    QTest::mouseClick(nodeView->Canvas(), Qt::LeftButton, {}, square);
    EXPECT_EQ(walk.CurrentNode(), Displayed(doc, "BUY")) << "one node at the other end: a jump";
    EXPECT_EQ(nodeView->findChild<QPushButton*>(QStringLiteral("id15102"))->toolTip(), QStringLiteral("Goto SCDU"));
    QTest::mouseClick(nodeView->findChild<QPushButton*>(QStringLiteral("id15102")), Qt::LeftButton);
    EXPECT_EQ(walk.CurrentNode(), Displayed(doc, "SCDU")) << "<-Back";
    const int lsr = doc.FindPathById(doc.FindPathByTag("LSR"));
    const QPoint band = nodeView->StreamPoint(1, lsr, false);
    ASSERT_GE(band.x(), 0) << "the naphtha's line on the product side";
    QTest::mouseClick(nodeView->Canvas(), Qt::LeftButton, {}, band);
    EXPECT_EQ(walk.Selected(), (CNodeViewModel::Selection{1, lsr})) << "a click on a line selects the stream";
    script.On("CStreamInfoDlg",
              [](QDialog& d)
              {
                  Click(d, "id16062");
                  Click(d, "id1");
              });
    QTest::mouseDClick(nodeView->Canvas(), Qt::LeftButton, {}, band);
    EXPECT_TRUE(script.Done()) << "the stream information came up";
    EXPECT_EQ(doc.m_arrPaths[lsr]->GetColorIndex(), 4) << "button 5 is blue, index 4";

    // The node view's own zoom, a whole factor, and its print of the
    // current node alone with "Selection".
    script.On("CZoomDlg",
              [](QDialog& d)
              {
                  Type(d, "id16001", "3");
                  Click(d, "id1");
              });
    // Zoom from the node view's own menu bar, where the flowsheet view's
    // commands it lacks are disabled.
    auto* nodeMenu = nodeView->findChild<QMenuBar*>(QStringLiteral("menu15197"));
    ASSERT_NE(nodeMenu, nullptr) << "the node view's own menu";
    for (QMenu* popup : nodeMenu->findChildren<QMenu*>())
        Q_EMIT popup->aboutToShow();
    QAction* zoomItem = nodeMenu->findChild<QAction*>(QStringLiteral("cmd45772"));
    QAction* saveItem = nodeMenu->findChild<QAction*>(QStringLiteral("cmd57603"));
    ASSERT_TRUE(zoomItem && saveItem);
    EXPECT_FALSE(saveItem->isEnabled());
    ASSERT_TRUE(zoomItem->isEnabled());
    zoomItem->trigger();
    EXPECT_EQ(nodeView->ZoomFactor(), 3);
    {
        const QString nodePdf = QString::fromStdString(m_home.File("node.pdf"));
        QPrinter nodePrinter(QPrinter::ScreenResolution);
        nodePrinter.setOutputFormat(QPrinter::PdfFormat);
        nodePrinter.setOutputFileName(nodePdf);
        nodePrinter.setPrintRange(QPrinter::Selection);
        ASSERT_TRUE(nodeView->Print(nodePrinter));
        const QString info = RunTool(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {nodePdf});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
        EXPECT_EQ(walk.CurrentNode(), Displayed(doc, "SCDU")) << "printing leaves the node shown";
    }

    // Tables on the crude unit: the example's crude tables name no crude
    // units, so the unit's own submodel table is shown with the desktop's handler.
    std::vector<CString> opened;
    SetWizardDocumentOpener(
        [&opened](const CString& path, CString*)
        {
            opened.push_back(path);
            return TRUE;
        });
    doc.m_nSelectedNode = Displayed(doc, "SCDU");
    view->RunCommand(ID_FLOWSHEET_TABLES);
    SetWizardDocumentOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u) << script.boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(opened[0].Right(14).MakeLower(), "submodels.xlsx") << opened[0].str();

    // The program-wide setup sheet from the main menu writes the store.
    script.On("CSetupSheet",
              [](QDialog& d)
              {
                  Click(d, "id16012");
                  Click(d, "id1");
              });
    EXPECT_EQ(frame->Actions().Execute(ID_FLOWSHEET_PROGRAM_OPTIONS), RouteResult::Executed);
    DWORD confirm = 1;
    EXPECT_TRUE(ReadUserRegistryDword(confirm, kFlowsheetSettingsProduct, kFlowsheetSettingsKey, "ConfirmNodeMove", 1));
    EXPECT_EQ(confirm, 0u);

    // Printer Setup inside the page setup: the page is read again from the
    // program's printer, so the counts follow the orientation chosen there.
    bool landscape = false;
    script.On("CPageSetupDlg",
              [&](QDialog& d)
              {
                  QTimer::singleShot(0,
                                     []()
                                     {
                                         QWidget* setup = QApplication::activeModalWidget();
                                         if (!setup || setup->objectName() != QStringLiteral("printSetupDialog"))
                                             return;
                                         ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
                                         static_cast<QDialog*>(setup)->reject();
                                     });
                  Click(d, "id57606");
                  landscape = !doc.PrintingOptions()->m_bPortrait;
                  Click(d, "id2");
              });
    view->RunCommand(ID_FLOWSHEET_PAGE_SETUP);
    EXPECT_TRUE(landscape);
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);

    // Printed with a page setup of 2 x 2 pages.
    const QString pdf = QString::fromStdString(m_home.File("flowsheet.pdf"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    CPrintingOptions& page = *doc.PrintingOptions();
    ASSERT_TRUE(doc.ReadPrinterPage()) << "a PDF page without a printer";
    // Tall nodes make the wide drawing high enough for a second page row.
    doc.Options()->m_bSameNodeHeight = TRUE;
    doc.Options()->m_nSameNodeHeight = 120;
    bool found = false;
    for (double zoom = 1; zoom < 100 && !found; zoom += 0.1)
    {
        doc.ComputePrintPages(zoom);
        found = page.m_nPagesAcross == 2 && page.m_nPagesDown == 2;
        page.m_dPrintZoom = zoom;
    }
    ASSERT_TRUE(found) << "no print zoom gives 2 x 2 pages";
    ASSERT_TRUE(view->Print(printer));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is missing (package poppler-utils)";
    const QString info = RunTool(pdfinfo, {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4")))) << info.toStdString();

    // The printed title block carries its picture right of the title.
    {
        CDisplayList legend;
        legend.SetSize(1600, 200);
        doc.PrintLegend(legend, 20, 20, 1.0);
        QImage block(1600, 200, QImage::Format_RGB32);
        block.fill(Qt::white);
        QPainter painter(&block);
        PaintDisplayList(painter, legend);
        painter.end();
        int inked = 0;
        for (int y = 30; y < 170; ++y)
            for (int x = 470; x < 560; ++x)
                inked += block.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(inked, 500) << "the picture's area at (x + 450, y + 10)";
    }

    // Print Preview shows the same pages on the same kind of printer, from
    // the flowsheet's window brought back in front of the node view.
    QWidget* sub = view;
    while (sub && !qobject_cast<QMdiSubWindow*>(sub))
        sub = sub->parentWidget();
    ASSERT_NE(sub, nullptr);
    static_cast<QMdiSubWindow*>(sub)->mdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(sub));
    int previewPages = -1;
    script.On(QStringLiteral("CPrintPreview"),
              [&](QDialog& d)
              {
                  if (auto* pages = d.findChild<QPrintPreviewWidget*>())
                      previewPages = pages->pageCount();
                  d.reject();
              });
    EXPECT_EQ(frame->Actions().Execute(ID_FILE_PRINT_PREVIEW), RouteResult::Executed);
    EXPECT_EQ(previewPages, 4);

    // Custom bitmaps: the first node's pictures shown on the two buttons, Sphere chosen.
    CString firstTag, shownCurrent, shownChosen;
    script.On(QStringLiteral("CSelectCustomBitmapsDlg"),
              [&](QDialog& d)
              {
                  auto* nodes = Control<QListWidget>(d, "id16070");
                  auto* pictures = Control<QListWidget>(d, "id16043");
                  if (!nodes || !pictures || !nodes->currentItem())
                      return;
                  firstTag = FromQString(nodes->currentItem()->text()).Left(8);
                  firstTag.TrimRight();
                  pictures->setCurrentItem(pictures->findItems(QStringLiteral("Sphere*"), Qt::MatchExactly).value(0));
                  if (auto* current = Control<CNodeBitmapButton>(d, "id16044"))
                      shownCurrent = current->PictureText();
                  if (auto* chosen = Control<CNodeBitmapButton>(d, "id16035"))
                      shownChosen = chosen->PictureText();
                  Click(d, "id1");
              });
    ASSERT_TRUE(RunSelectCustomBitmapsDialog(doc.m_arrNodes, view));
    const int firstIndex = Displayed(doc, firstTag);
    ASSERT_GE(firstIndex, 0) << firstTag.str();
    const CNodeObject* first = doc.m_arrNodes[static_cast<size_t>(firstIndex)];
    EXPECT_EQ(shownChosen, "Sphere*");
    EXPECT_EQ(shownCurrent, DefaultBitmapName(*first));
    EXPECT_EQ(first->GetBitmapName(), "Sphere*");

    // The drawing as SVG: well-formed, every displayed tag in it as text.
    const QString svg = QString::fromStdString(m_home.File("flowsheet.svg"));
    ASSERT_TRUE(WriteDisplayListSvg(view->DisplayList(), svg));
    int status = -1;
    const QString lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg}, &status);
    EXPECT_EQ(status, 0) << lint.toStdString();
    const QString texts = RunTool(QStringLiteral("xmllint"),
                                  {QStringLiteral("--xpath"), QStringLiteral("//*[local-name()='text']/text()"), svg});
    for (const CNodeObject* node : doc.m_arrNodes)
    {
        if (!node->m_bDisplayed)
            continue;
        CString tag = node->GetTag();
        tag.TrimRight();
        EXPECT_TRUE(texts.contains(QString::fromLatin1(tag.Left(4).GetString()))) << tag.str();
    }

    // Data Assistants on the purchases node: the main window's supply and
    // demand assistant opens its windows on the model.
    const auto windows = frame->MdiArea()->subWindowList().size();
    doc.m_nSelectedNode = Displayed(doc, "BUY");
    view->RunCommand(ID_FLOWSHEET_TABLE_WIZARDS);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return frame->MdiArea()->subWindowList().size() > windows; }, 5000))
        << script.boxes.join(QStringLiteral(" | ")).toStdString();
    frame.reset();
    ShutDownWindow();
}
