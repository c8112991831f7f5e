/*
 * Finds the help topic for a widget by climbing its parents until one carries the topic property,
 * and opens that topic. The F1 filter and the Help buttons both end in ShowHelpFor, so they share
 * this one lookup.
 */
#include "gui/framework/HelpRoute.h"

#include "gui/framework/QtText.h"
#include "util/HelpTopics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace
{
const char* const kTopicProperty = "quorHelpTopic";

// Takes F1 before any widget does: one route for every window.
class CHelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt delivers a key press to the QWindow before the widget; the widget test lets that
        // first delivery pass, so F1 is handled once, and it makes the cast below valid.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
            return false;
        ShowHelpFor(static_cast<QWidget*>(watched));
        return true;
    }
};

QPointer<CHelpKeyFilter>& Filter()
{
    static QPointer<CHelpKeyFilter> filter;
    return filter;
}
} // namespace

void SetHelpTopic(QWidget* widget, const QString& topic)
{
    widget->setProperty(kTopicProperty, topic);
}

QString HelpTopicFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
    {
        const QString topic = w->property(kTopicProperty).toString();
        if (!topic.isEmpty())
            return topic;
    }
    return QStringLiteral("Help_Contents");
}

bool ShowHelpFor(const QWidget* widget)
{
    // With neither a focus widget nor an active window the widget stays null and the topic is
    // Help_Contents.
    if (!widget)
        widget = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    return ShowHtmlHelpTopic(FromQString(HelpTopicFor(widget))) != FALSE;
}

void ConnectHelpButton(QAbstractButton* button)
{
    button->setEnabled(true);
    QObject::connect(button, &QAbstractButton::clicked, button, [button]() { ShowHelpFor(button); });
}

void InstallHelpKey()
{
    if (Filter() || !qApp)
        return;
    // Owned by the application; the QPointer makes a second call do nothing.
    Filter() = new CHelpKeyFilter(qApp);
    qApp->installEventFilter(Filter());
}
