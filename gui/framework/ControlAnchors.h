// Anchored controls of a resizable window: the controls follow the window's
// edges by their proportions when it is resized, the window keeps between its
// smallest and largest size, and a size grip sits in its bottom-right corner.
#pragma once

#include "platform/uicore/ControlAnchoring.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QSizeGrip;
class QWidget;

class CControlAnchorList : public QObject
{
    Q_OBJECT

public:
    // The window's size when first used is its smallest; the screen's its largest.
    explicit CControlAnchorList(QWidget* window);

    // Anchors a child control by the edges (ANCHOR_* flags) and proportions.
    void AddWindow(QWidget* control, int edges, float left = 0, float right = 0, float top = 0, float bottom = 0);
    // Moves every visible control for the window's current size.
    void OnSize();
    int Count() const { return static_cast<int>(m_anchors.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Initialise();

    struct Entry
    {
        QPointer<QWidget> control;
        ControlAnchor anchor;
    };
    QPointer<QWidget> m_window;
    std::vector<Entry> m_anchors;
    QSizeGrip* m_grip = nullptr;
    bool m_initialised = false;
};
