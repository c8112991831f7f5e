// The splash window of start-up: the product banner, the version and the
// years of the notice, shown while the program starts and closed when the
// main window is ready.
#pragma once

#include "appcore/SplashBanner.h"

#include <QSplashScreen>

class CSplashWindow : public QSplashScreen, public ISplashBanner
{
    Q_OBJECT

public:
    CSplashWindow();
    ~CSplashWindow() override;
    void ShowBanner(const CString& productName, const CString& secondText, const CString& version,
                    unsigned short firstYear, unsigned short lastYear, const CString& thirdText) override;
    // The banner's lines as shown.
    const QString& BannerText() const { return m_text; }

private:
    QString m_text;
};
