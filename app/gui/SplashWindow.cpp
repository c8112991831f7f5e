/*
 * Shows the start-up banner as centred white text on a plain coloured splash screen.
 */
#include "app/gui/SplashWindow.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

namespace
{
QPixmap BannerPixmap()
{
    QPixmap pixmap(420, 180);
    pixmap.fill(QColor(32, 64, 96));
    return pixmap;
}
} // namespace

CSplashWindow::CSplashWindow() : QSplashScreen(BannerPixmap())
{
    setObjectName(QStringLiteral("splash"));
}

CSplashWindow::~CSplashWindow()
{
    // Another banner may have been registered since, so the registration is cleared only when it
    // still points here.
    if (GetSplashBanner() == this)
        SetSplashBanner(nullptr);
}

void CSplashWindow::ShowBanner(const CString& productName, const CString& secondText, const CString& version,
                               unsigned short firstYear, unsigned short lastYear, const CString& thirdText)
{
    QStringList lines;
    lines << ToQString(productName);
    if (!secondText.IsEmpty())
        lines << ToQString(secondText);
    lines << ToQString(version);
    lines << QStringLiteral("Copyright %1-%2").arg(firstYear).arg(lastYear);
    if (!thirdText.IsEmpty())
        lines << ToQString(thirdText);
    m_text = lines.join(QLatin1Char('\n'));
    show();
    showMessage(m_text, Qt::AlignCenter, Qt::white);
    // Pending paint events are handled here so that the banner appears even before the main event
    // loop runs; user input stays queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
