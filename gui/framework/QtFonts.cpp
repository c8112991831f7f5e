/*
 * Converts font descriptions to QFont and back; the way back starts from a copy of a base
 * description, so fields that QFont does not carry are kept.
 */
#include "gui/framework/QtFonts.h"

#include <QFontInfo>

#include <cstdlib>
#include <cstring>

namespace
{
constexpr BYTE kFixedPitch = 1;
}

QFont FontFromLogFont(const LOGFONT& lf)
{
    QFont font(QString::fromLatin1(lf.lfFaceName));
    if (lf.lfPitchAndFamily & kFixedPitch)
    {
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
    }
    // A negative height is the character height, a positive one the cell
    // height; Qt's pixel size is the nearer of the two.
    if (lf.lfHeight != 0)
        font.setPixelSize(static_cast<int>(std::labs(lf.lfHeight)));
    // A weight of 0 leaves QFont's default in place; anything above 1000 is cut to 1000.
    if (lf.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(lf.lfWeight < 1 ? 1 : lf.lfWeight > 1000 ? 1000 : lf.lfWeight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

LOGFONT LogFontFromFont(const QFont& font, const LOGFONT& base)
{
    LOGFONT lf = base;
    int pixels = font.pixelSize();
    // A font sized in points reports pixelSize() as -1, so the size is worked out at 96 dots per
    // inch: 9 points give 12.5 after rounding is added, cut to 12 and stored as -12.
    if (pixels <= 0 && font.pointSizeF() > 0)
        pixels = static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    lf.lfHeight = pixels > 0 ? -pixels : 0;
    lf.lfWidth = 0;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    // QFontInfo describes the font the system really matched, not the one requested.
    if (QFontInfo(font).fixedPitch())
        lf.lfPitchAndFamily = static_cast<BYTE>(lf.lfPitchAndFamily | kFixedPitch);
    const QByteArray face = font.family().toLatin1();
    // Clearing the array and copying one byte less than its size keeps a long name terminated.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, face.constData(), LF_FACESIZE - 1);
    return lf;
}
