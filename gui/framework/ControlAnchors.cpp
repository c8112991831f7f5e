/*
 * Keeps child controls in place relative to the edges of a window that changes size. AddWindow
 * records each control's rectangle against the window's at that moment, and an event filter on the
 * window calls OnSize after that to compute and set new rectangles. The first AddWindow also fixes
 * the size limits and makes the grip, so the window must have its starting size by then.
 */
#include "gui/framework/ControlAnchors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSizeGrip>
#include <QWidget>

namespace
{
AnchorRect ToAnchor(const QRect& r)
{
    // The right and bottom are one past the last pixel, unlike QRect::right(): x 10 with width 50
    // gives 10 and 60, not 59.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
} // namespace

CControlAnchorList::CControlAnchorList(QWidget* window) : QObject(window), m_window(window)
{
    if (window)
        window->installEventFilter(this);
}

void CControlAnchorList::Initialise()
{
    if (m_initialised || !m_window)
        return;
    // Done once only; a later call would take an already enlarged window as the smallest size.
    m_initialised = true;
    m_window->setMinimumSize(m_window->size());
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    m_window->setMaximumSize(screen ? screen->size() : QSize(20000, 20000));
}

void CControlAnchorList::AddWindow(QWidget* control, int edges, float left, float right, float top, float bottom)
{
    Initialise();
    if (!control || !m_window)
        return;
    Entry entry;
    entry.control = control;
    entry.anchor.edges = edges;
    entry.anchor.SetProportions(left, right, top, bottom);
    // The control's current geometry is the reference for later moves, so it must be placed before
    // it is added.
    entry.anchor.Measure(ToAnchor(control->geometry()), ToAnchor(m_window->rect()));
    m_anchors.push_back(entry);
    if (!m_grip)
    {
        m_grip = new QSizeGrip(m_window);
        m_grip->setObjectName(QStringLiteral("sizeGrip"));
        m_grip->resize(m_grip->sizeHint());
    }
    OnSize();
}

void CControlAnchorList::OnSize()
{
    if (!m_window || m_anchors.empty())
        return;
    const AnchorRect client = ToAnchor(m_window->rect());
    // isHidden() is false for children that merely wait for their window to be shown, so these are
    // placed too.
    for (Entry& entry : m_anchors)
    {
        // A hidden control is moved at the next size change after it shows.
        if (!entry.control || entry.control->isHidden())
            continue;
        const AnchorRect r = entry.anchor.Reposition(client, ToAnchor(entry.control->geometry()));
        entry.control->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
    if (m_grip)
        m_grip->move(m_window->width() - m_grip->width(), m_window->height() - m_grip->height());
    m_window->update();
}

bool CControlAnchorList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        OnSize();
    return QObject::eventFilter(watched, event);
}
