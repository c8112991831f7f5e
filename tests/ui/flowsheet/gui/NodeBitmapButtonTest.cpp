// The node bitmap button: built-in pictures, bitmap files of both depths, and
// the warnings of names it cannot paint, each shown once per name.
#include "gui/framework/QtText.h"
#include "tests/support/TempFolder.h"
#include "ui/flowsheet/gui/NodeBitmapButton.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <fstream>

namespace
{

struct Painted
{
    QImage image;
    std::vector<CString> messages;
};

// Paints the button twice (a repaint must not repeat a message) and lets the
// messages come up.
Painted Paint(const CString& text, const CString& fallback = CString())
{
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink({});
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CNodeBitmapButton button;
    button.resize(30, 90);
    button.SetFallbackPicture(fallback);
    button.SetPictureText(text);
    Painted painted;
    painted.image = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    button.grab();
    QCoreApplication::processEvents();
    for (const MessageBoxRequest& message : presenter.GetMessages())
        painted.messages.push_back(message.text);
    SetMessagePresenter(previous);
    return painted;
}

} // namespace

TEST(NodeBitmapButton, PaintsPicturesAndWarnsOncePerName)
{
    testsupport::TempFolder folder;
    const CString indexed = folder.File("red.bmp").c_str();
    const CString truecolour = folder.File("blue.bmp").c_str();
    QImage red(4, 4, QImage::Format_Indexed8);
    red.setColorTable({qRgb(255, 0, 0)});
    red.fill(0);
    ASSERT_TRUE(red.save(ToQString(indexed), "BMP"));
    QImage blue(4, 4, QImage::Format_RGB888);
    blue.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(blue.save(ToQString(truecolour), "BMP"));
    const CString text = folder.File("notes.bmp").c_str();
    std::ofstream(text.str()) << "not a bitmap\n";
    const CString missing = folder.File("missing.bmp").c_str();

    // A built-in name not in the table (names are compared case-sensitively) paints nothing.
    const Painted blank = Paint("tank*");
    EXPECT_EQ(blank.messages, std::vector<CString>{"Internal Error: LoadBitmap failed"});
    const Painted tank = Paint("Tank*");
    EXPECT_TRUE(tank.messages.empty());
    EXPECT_NE(tank.image, blank.image) << "the stock tank is painted";

    // Bitmap files stretch over the whole button, with or without a colour table.
    const Painted fromIndexed = Paint(indexed);
    const Painted fromTruecolour = Paint(truecolour);
    EXPECT_TRUE(fromIndexed.messages.empty() && fromTruecolour.messages.empty());
    for (const QPoint at : {QPoint(0, 0), QPoint(15, 45), QPoint(29, 89)})
    {
        EXPECT_EQ(fromIndexed.image.pixel(at), qRgb(255, 0, 0));
        EXPECT_EQ(fromTruecolour.image.pixel(at), qRgb(0, 0, 255));
    }

    // Files that cannot be painted: one warning naming the file, and the fallback picture.
    const struct
    {
        CString path;
        CString message;
    } unreadable[] = {{missing, "Unable to open bitmap file [" + missing + "]"},
                      {text, "Error reading bitmap file [" + text + "]"}};
    for (const auto& c : unreadable)
    {
        const Painted withFallback = Paint(c.path, "Tank*");
        EXPECT_EQ(withFallback.messages, std::vector<CString>{c.message});
        EXPECT_EQ(withFallback.image, tank.image) << c.path.str();
        const Painted without = Paint(c.path);
        EXPECT_EQ(without.image, blank.image) << c.path.str();
    }
}
