// The flowsheet window in the main window: opened from a file, zoomed,
// a node moved by the mouse, printed over pages and written as SVG.
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "engine/run/FileOpening.h"
#include "platform/gui/DisplayListPainter.h"
#include "platform/uicore/DocTemplate.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/QuorflowView.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>

namespace
{

class FlowsheetWindowTest : public GuiTest
{
protected:
    CString CopyFixture()
    {
        const std::filesystem::path to = m_folder.path() / "Result.flo";
        std::filesystem::copy_file(testsupport::TestDataFile("flowsheet/refinery.flo"), to,
                                   std::filesystem::copy_options::overwrite_existing);
        return CString(to.c_str());
    }
    testsupport::TempFolder m_folder{"flowsheet-window"};
};

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace

TEST_F(FlowsheetWindowTest, OpensZoomsMovesPrintsAndWritesSvg)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({}));
    ASSERT_TRUE(frame);
    frame->show();
    ASSERT_TRUE(OpenFileByType(CopyFixture()));
    auto* view = frame->findChild<CQuorflowView*>();
    ASSERT_NE(view, nullptr);
    CQuorflowDoc& doc = view->Document();
    EXPECT_EQ(doc.GetTitle(), "Flowsheet: Refinery");
    EXPECT_FALSE(view->DisplayList().Items().empty());

    // "+" and "-" change the zoom by one.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Plus);
    EXPECT_EQ(doc.m_dZoom, 4.0);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(doc.m_dZoom, 3.0);

    // A node dragged to a free cell moves there after the question.
    const CNodeObject& scdu = *doc.m_arrNodes[doc.FindNodeById(doc.FindNodeByTag("SCDU"))];
    const QPoint from(scdu.m_nX + 1, scdu.m_nY + 1);
    int column = -1, row = -1;
    const DlPoint free = doc.m_cellOrigins[scdu.m_nPlacedColumn][doc.m_nMaxRow + 1];
    const QPoint to(free.x + doc.m_nMarginX + 2, free.y + doc.m_nMarginY + 2);
    ASSERT_TRUE(doc.HitTestCell(to.x() - doc.m_nMarginX, to.y() - doc.m_nMarginY, column, row));
    ExecutionDialogAnswerer answerer;
    QWidget* canvas = view->widget();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    EXPECT_EQ(answerer.questions.size(), 1);
    const CNodeObject& moved = *doc.m_arrAllNodes[doc.FindNodeByTag("SCDU")];
    EXPECT_EQ(moved.m_nGridColumn, column);
    EXPECT_EQ(moved.m_nGridRow, row);

    // Printed over 2 x 2 pages.
    const QString pdf = QString::fromStdString(m_folder.File("flowsheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view->Print(printer, 2, 2));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is missing (package poppler-utils)";
    const QString info = RunTool(pdfinfo, {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4")))) << info.toStdString();

    // The drawing as SVG: well-formed, every displayed tag in it as text.
    const QString svg = QString::fromStdString(m_folder.File("flowsheet.svg"));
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
    frame.reset();
    ShutDownWindow();
}
