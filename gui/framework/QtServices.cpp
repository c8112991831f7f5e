/*
 * Lets a long run handle waiting events, and measures text with a QFont that ToQFont builds anew
 * for each measurement.
 */
#include "gui/framework/QtServices.h"

#include "gui/framework/QtText.h"

#include <QCoreApplication>
#include <QFontMetrics>

void CQtEventPump::DispatchPendingEvents()
{
    // The 50 millisecond limit keeps a steady stream of events from holding up the run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    CHeadlessEventPump().DispatchPendingEvents();
}

QFont CQtTextMetrics::ToQFont(const FontSpec& font)
{
    // A point size of 0 or less falls back to 9.
    QFont f(ToQString(font.face), font.pointSize > 0 ? font.pointSize : 9);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setFixedPitch(font.fixedPitch);
    if (font.fixedPitch)
        f.setStyleHint(QFont::Monospace);
    return f;
}

int CQtTextMetrics::TextWidth(const CString& text, const FontSpec& font) const
{
    return QFontMetrics(ToQFont(font)).horizontalAdvance(ToQString(text));
}

int CQtTextMetrics::LineHeight(const FontSpec& font) const
{
    return QFontMetrics(ToQFont(font)).height();
}
