/*
 * Paints a node picture in place of a button's usual face. The text set on the button decides the
 * path: a name with "*" draws a built-in icon, and other text is loaded as a bitmap file, with the
 * fallback icon when that fails. Both paths build a display list for the same rectangle. Failures
 * are reported through WarnLater, outside the paint.
 */
#include "ui/flowsheet/gui/NodeBitmapButton.h"

#include "gui/framework/DisplayListPainter.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/DibBitmap.h"
#include "platform/uicore/DisplayList.h"
#include "ui/flowsheet/FlowsheetDrawing.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

#include <memory>

namespace
{
// Fixed to the same 30 by 90 as the minimum size and the size hint; a larger button does not
// enlarge the picture.
constexpr DlRect kPictureRect{0, 0, 30, 90};
} // namespace

CNodeBitmapButton::CNodeBitmapButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setMinimumSize(30, 90);
}

void CNodeBitmapButton::SetPictureText(const CString& text)
{
    // Clearing m_warned lets the new text report its own failure, even when the same text is set
    // again.
    m_text = text;
    m_warned = false;
    update();
}

void CNodeBitmapButton::paintEvent(QPaintEvent*)
{
    // Only the picture: no frame, no caption, no focus mark.
    QPainter painter(this);
    // The fallback is looked up before it is painted, so an empty or unknown one leaves the button
    // blank and raises no internal error.
    if (m_text.Find('*') >= 0)
        PaintBuiltinBitmap(painter, m_text);
    else if (!PaintBitmapFile(painter) && BuiltinPictureIcon(m_fallback))
        PaintBuiltinBitmap(painter, m_fallback);
}

bool CNodeBitmapButton::PaintBuiltinBitmap(QPainter& painter, const CString& name)
{
    const char* icon = BuiltinPictureIcon(name);
    if (!icon)
    {
        WarnLater("Internal Error: LoadBitmap failed", true);
        return false;
    }
    CDisplayList list;
    list.Image(kPictureRect, icon);
    PaintDisplayList(painter, list);
    return true;
}

bool CNodeBitmapButton::PaintBitmapFile(QPainter& painter)
{
    // This open only tells a missing file from a damaged one, which get different warnings;
    // LoadDibFile then reads by name.
    QFile file(ToQString(m_text));
    if (m_text.IsEmpty() || !file.open(QIODevice::ReadOnly))
    {
        WarnLater("Unable to open bitmap file [" + m_text + "]", false);
        return false;
    }
    file.close();
    auto dib = std::make_shared<DibBlock>();
    CString error;
    if (!LoadDibFile(m_text, *dib, error))
    {
        WarnLater("Error reading bitmap file [" + m_text + "]", false);
        return false;
    }
    CDisplayList list;
    list.Bitmap(kPictureRect, std::move(dib));
    PaintDisplayList(painter, list);
    return true;
}

void CNodeBitmapButton::WarnLater(const CString& text, bool error)
{
    // A message box inside a paint would paint again beneath it: the
    // message waits for the event loop, and repaints do not repeat it.
    if (m_warned)
        return;
    // Set before the message is queued, so a repaint that comes before the event loop runs it
    // cannot queue a second one.
    m_warned = true;
    // With this as context, Qt drops the call if the button is destroyed first. The text is
    // captured by value because m_text may change meanwhile.
    QTimer::singleShot(0, this,
                       [text, error]()
                       {
                           if (error)
                               GetMessagePresenter().ShowMessageBox(MessageBoxRequest{text});
                           else
                               ShowWarning(text);
                       });
}
