// The hover button over a flowsheet of extended names: it covers the node
// under the mouse with the node's whole tag as its tooltip and selects it;
// Ctrl held or a point off the nodes leaves it empty.
#include "tests/support/TempFolder.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/QuorflowView.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QCoreApplication>
#include <QMouseEvent>

#include <fstream>
#include <string>

TEST(FlowsheetHover, CoversTheNodeOfAnExtendedNameFile)
{
    // Each tag is padded with spaces to 20 characters, the width of the name columns in the file
    // below: CRUDEDISTILLATION1 has 18 letters and digits plus 2 spaces.
    const std::string crude = "CRUDEDISTILLATION1  ", buy = "BUY" + std::string(17, ' '),
                      sell = "SELL" + std::string(16, ' '), stream = "ALASKANORTHSLOPE    ";
    testsupport::TempFolder folder;
    const std::string path = folder.File("Result.flo");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the document opens it.
    std::ofstream(path) << "VERSION 6.210\nCOMPANY  Tarvo\nMODEL  Refinery\nTITLE  Case 1\nTYPE   R\n"
                           "UNITS  BBLS MTONS\nDATE  18-Dec-2026\nSUBMODS\n"
                        << buy << "     Purchases\n"
                        << sell << "     Sales\n"
                        << crude << "   1 Crude unit\nSTREAMS\n"
                        << stream << " Alaska crude         BBLS     V\nLINKS\n"
                        << buy << "  " << crude << "    " << stream << "         100.00          100.00\n"
                        << crude << "  " << sell << "    " << stream << "         100.00          100.00\nENDATA\n";
    CQuorflowDoc doc(std::make_unique<CQuorflowReadQuorDataExt>());
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    CQuorflowView view(doc);
    view.resize(800, 600);
    // FindNodeByTag gives an index into all nodes, which FindNodeById turns into one into
    // m_arrNodes; a negative result must stop the test before it is used as an index.
    const int node = doc.FindNodeById(doc.FindNodeByTag(crude.c_str()));
    ASSERT_GE(node, 0);
    const CNodeObject& unit = *doc.m_arrNodes[static_cast<size_t>(node)];
    const QPoint inside(unit.m_rcHit.left + 2, unit.m_rcHit.top + 2);

    // Starting from no selection lets the Ctrl move prove it selects nothing and the plain move
    // prove it does.
    doc.m_nSelectedNode = -1;
    // sendEvent delivers before it returns, so the checks need no event loop, and the modifier
    // travels in the event itself.
    QMouseEvent withCtrl(QEvent::MouseMove, inside, view.widget()->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                         Qt::ControlModifier);
    QCoreApplication::sendEvent(view.widget(), &withCtrl);
    EXPECT_TRUE(view.HoverButton()->geometry().isEmpty()) << "Ctrl held";
    EXPECT_EQ(doc.m_nSelectedNode, -1);

    QMouseEvent move(QEvent::MouseMove, inside, view.widget()->mapToGlobal(inside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view.widget(), &move);
    // QRect built from two points includes both corners, while the hit rectangle's right and
    // bottom lie one past it: left 10 and right 16 give pixels 10 to 15.
    EXPECT_EQ(view.HoverButton()->geometry(), QRect(QPoint(unit.m_rcHit.left, unit.m_rcHit.top),
                                                    QPoint(unit.m_rcHit.right - 1, unit.m_rcHit.bottom - 1)));
    EXPECT_EQ(view.HoverButton()->toolTip().trimmed(), QString::fromStdString(crude).trimmed());
    EXPECT_EQ(doc.m_nSelectedNode, node);

    // Sent last, while the button still covers the node, so an empty geometry here means it was
    // taken away again.
    QMouseEvent away(QEvent::MouseMove, QPoint(1, 1), view.widget()->mapToGlobal(QPoint(1, 1)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.widget(), &away);
    EXPECT_TRUE(view.HoverButton()->geometry().isEmpty());
}
