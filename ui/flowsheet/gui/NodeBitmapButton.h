// A push button that paints a node picture instead of a caption: a built-in
// picture when its text holds "*" ("Tank*"), else the bitmap file the text
// names, stretched to 30 by 90 pixels. A file that cannot be read shows its
// warning once per text and the fallback picture in its place.
#pragma once

#include "platform/afx/String.h"

#include <QPushButton>

class CNodeBitmapButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CNodeBitmapButton(QWidget* parent = nullptr);

    void SetPictureText(const CString& text);
    const CString& PictureText() const { return m_text; }
    // The built-in picture shown when the named file is missing or not a BMP.
    void SetFallbackPicture(const CString& builtin) { m_fallback = builtin; }
    QSize sizeHint() const override { return {30, 90}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool PaintBuiltinBitmap(QPainter& painter, const CString& name);
    bool PaintBitmapFile(QPainter& painter);
    // Shows the message after painting, once for each text set.
    void WarnLater(const CString& text, bool error);

    CString m_text;
    CString m_fallback;
    bool m_warned = false;
};
