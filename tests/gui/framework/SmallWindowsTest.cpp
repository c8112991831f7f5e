// Anchored controls of a resized window, the help popup of a control, the
// archive status box and a bitmap drawn with a painter.
#include "gui/framework/ControlAnchors.h"
#include "gui/framework/DibPainter.h"
#include "gui/framework/HelpPopup.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

TEST(SmallWindows, AnchoredControlsFollowTheWindow)
{
    QWidget window;
    window.resize(200, 100);
    auto* left = new QPushButton(&window);
    left->setGeometry(10, 10, 85, 20);
    auto* right = new QPushButton(&window);
    right->setGeometry(105, 10, 85, 20);
    auto* bottom = new QPushButton(&window);
    bottom->setGeometry(10, 60, 80, 20);
    auto* hidden = new QPushButton(&window);
    hidden->setGeometry(10, 40, 80, 10);
    hidden->hide();
    window.show();
    // The list is made once the window has its starting size, as that size becomes the minimum and
    // the base for later moves.
    CControlAnchorList anchors(&window);
    anchors.AddWindow(left, ANCHOR_LEFT | ANCHOR_RIGHT, 0, 0.5f);
    anchors.AddWindow(right, ANCHOR_LEFT | ANCHOR_RIGHT, 0.5f, 0);
    anchors.AddWindow(bottom, ANCHOR_BOTTOM);
    anchors.AddWindow(hidden, ANCHOR_LEFT | ANCHOR_RIGHT);
    EXPECT_EQ(window.minimumSize(), QSize(200, 100)) << "the size at first use is the smallest";

    window.resize(300, 150);
    // The window is 100 wider. The two buttons share that: the left one's right edge moves by 50,
    // the right one's left edge by 50 and its right edge by 100. Each gains 50 in width and the
    // gap of 10 between them stays.
    EXPECT_EQ(left->geometry(), QRect(10, 10, 135, 20));
    EXPECT_EQ(right->geometry(), QRect(155, 10, 135, 20));
    EXPECT_EQ(bottom->geometry(), QRect(10, 110, 80, 20));
    EXPECT_EQ(hidden->geometry(), QRect(10, 40, 80, 10)) << "a hidden control is not moved";
    hidden->show();
    window.resize(310, 150);
    // The move is worked out from the first size and not from the last step: 310 - 200 = 110, and
    // 80 + 110 = 190. The resize missed while hidden is made up for in this way.
    EXPECT_EQ(hidden->geometry(), QRect(10, 40, 190, 10)) << "moved at the next size change";
    auto* grip = window.findChild<QWidget*>(QStringLiteral("sizeGrip"));
    ASSERT_NE(grip, nullptr);
    // QRect counts its last pixel as inside, so the corner of a 310 x 150 window is (309, 149).
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(309, 149));
}

TEST(SmallWindows, HelpPopupShowsTheControlsTextOnceAndClosesOnAKey)
{
    static const StringTableEntry kHelp[] = {{61990, "The folder the listings go to."}};
    AddStringTableEntries(kHelp, 1);
    QWidget window;
    auto* label = new QLabel(QStringLiteral("&Folder:"), &window);
    auto* edit = new QLineEdit(&window);
    // The object name carries the id under which the help text was added. The label has no such
    // name and is served through its buddy.
    edit->setObjectName(QStringLiteral("id61990"));
    label->setBuddy(edit);
    auto* other = new QLineEdit(&window);
    other->setObjectName(QStringLiteral("id61991"));
    window.show();

    // A label speaks for the control it names; a control without text shows nothing.
    EXPECT_FALSE(ShowControlHelpPopup(other, QPoint(50, 50)));
    ASSERT_TRUE(ShowControlHelpPopup(label, QPoint(50, 50)));
    CPopupHelpWnd* popup = CurrentHelpPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Text(), QStringLiteral("The folder the listings go to."));
    EXPECT_GE(popup->y(), 74) << "24 pixels below the point";
    // The second call returns null while the first popup is still up.
    EXPECT_EQ(ShowHelpPopup("second", QPoint(10, 10), &window), nullptr) << "one popup at a time";
    QTest::keyClick(popup, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(CurrentHelpPopup(), nullptr);
    // An empty text still opens a popup, which then shows some text of its own.
    CPopupHelpWnd* empty = ShowHelpPopup("", QPoint(10, 10), &window);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->Text().isEmpty());
    // Leaves no popup behind that would block the next one.
    CloseHelpPopup();
}

TEST(SmallWindows, ArchiveStatusBarRunsWithinTheStage)
{
    CArchiveStatusDlg box;
    EXPECT_EQ(box.OnStage("Packing", 20), 0);
    EXPECT_EQ(box.OnStage("Writing", 40), 0);
    // A stage is given by the percentage at which it ends, so the second one starts at 20, where
    // the first ended.
    EXPECT_EQ(box.Position(), 20);
    EXPECT_EQ(box.OnDetail("QuorModel.qorx", 50), 0);
    // Half of the stage from 20 to 40: 20 + 50% of 20 = 30.
    EXPECT_EQ(box.Position(), 30);
}

TEST(SmallWindows, BitmapDrawnDirectlyAndStretched)
{
    // 2 x 1 pixels, 24 bits: blue then red (bottom-up rows of 8 bytes).
    const uint8_t bits[] = {255, 0, 0, 0, 0, 255, 0, 0};
    // A 40-byte BITMAPINFOHEADER followed by the pixels. The block starts zeroed, and the values
    // set are below 256, so writing the low byte of each little-endian member is enough: width at
    // 4, height at 8, planes at 12, bits per pixel at 14.
    DibBlock dib(40 + sizeof bits, 0);
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    std::copy(std::begin(bits), std::end(bits), dib.begin() + 40);
    QImage canvas(4, 2, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels of the canvas are read.
        QPainter painter(&canvas);
        ASSERT_TRUE(DrawDib(painter, QRect(0, 0, 2, 1), dib, QRect(0, 0, 2, 1)));
        ASSERT_TRUE(DrawDib(painter, QRect(0, 1, 4, 1), dib, QRect(0, 0, 2, 1)));
        // An empty block is refused with false instead of being read.
        EXPECT_FALSE(DrawDib(painter, QRect(0, 0, 1, 1), DibBlock(), QRect(0, 0, 1, 1)));
    }
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::blue)) << "stretched to twice the width";
    EXPECT_EQ(canvas.pixelColor(2, 1), QColor(Qt::red));
}
