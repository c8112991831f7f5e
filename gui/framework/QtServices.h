// The Qt implementations of the event pump and the text metrics.
#pragma once

#include "appcore/EventPump.h"
#include "platform/uicore/TextMetrics.h"

#include <QFont>

// Dispatches the window's waiting events between the steps of a run, and
// keeps the console's outside stop request working.
class CQtEventPump : public IEventPump
{
public:
    void DispatchPendingEvents() override;
};

// Measures text with Qt's font metrics.
class CQtTextMetrics : public ITextMetrics
{
public:
    int TextWidth(const CString& text, const FontSpec& font) const override;
    int LineHeight(const FontSpec& font) const override;

    static QFont ToQFont(const FontSpec& font);
};
