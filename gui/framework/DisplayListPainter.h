// Replays a display list with QPainter: on a widget, a printer (PDF) or an
// SVG file.
#pragma once

#include "platform/uicore/DisplayList.h"

#include <QString>
#include <QWidget>

class QPainter;

void PaintDisplayList(QPainter& painter, const CDisplayList& list);
// Writes the list as a one-page PDF; FALSE when the file cannot be written.
bool WriteDisplayListPdf(const CDisplayList& list, const QString& path);
// Writes the list as an SVG file; FALSE when the file cannot be written.
bool WriteDisplayListSvg(const CDisplayList& list, const QString& path);

// A widget that shows a display list.
class CDisplayListWidget : public QWidget
{
public:
    explicit CDisplayListWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetDisplayList(CDisplayList list);
    const CDisplayList& DisplayList() const { return m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDisplayList m_list;
};
