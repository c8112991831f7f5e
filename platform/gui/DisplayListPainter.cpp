/*
 * Draws a recorded display list through QPainter, so that the widget, the PDF and the SVG share
 * one drawing path. PaintDisplayList visits the items in list order, so a later item covers an
 * earlier one, and ItemPainter picks the drawing by the item's type. The two file writers begin a
 * painter on their device, paint the list and report whether the painter ended properly. The
 * widget keeps its own list and paints it anew at each paint event.
 */
#include "platform/gui/DisplayListPainter.h"

#include "platform/gui/CommandIcons.h"
#include "platform/gui/QtServices.h"
#include "platform/gui/QtText.h"

#include <QFile>
#include <QIcon>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygon>
#include <QSvgGenerator>

namespace
{
QColor ToQColor(const DlColour& c)
{
    return QColor(c.r, c.g, c.b, c.a);
}

// The right and bottom of a DlRect lie just outside it, while QRect's two corner points both
// belong to the rectangle: left 10 and right 20 become columns 10 to 19, a width of 10.
QRect ToQRect(const DlRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

struct ItemPainter
{
    QPainter& p;

    void operator()(const DlLine& l) const
    {
        p.setPen(QPen(ToQColor(l.colour), l.width));
        p.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
    }
    void operator()(const DlPolygon& g) const
    {
        QPolygon polygon;
        for (const DlPoint& pt : g.points)
            polygon << QPoint(pt.x, pt.y);
        p.setPen(ToQColor(g.pen));
        p.setBrush(g.filled ? QBrush(ToQColor(g.fill)) : Qt::NoBrush);
        p.drawPolygon(polygon);
    }
    void operator()(const DlRectangle& r) const
    {
        // Pen and brush are both set even when the item has no outline or fill, because the
        // painter would otherwise keep those of the item before.
        p.setPen(r.outlined ? QPen(ToQColor(r.pen)) : QPen(Qt::NoPen));
        p.setBrush(r.filled ? QBrush(ToQColor(r.fill)) : Qt::NoBrush);
        p.drawRect(ToQRect(r.rect));
    }
    void operator()(const DlGradient& g) const
    {
        const QRect rect = ToQRect(g.rect);
        QLinearGradient gradient(rect.topLeft(), g.vertical ? rect.bottomLeft() : rect.topRight());
        gradient.setColorAt(0, ToQColor(g.from));
        gradient.setColorAt(1, ToQColor(g.to));
        p.fillRect(rect, gradient);
    }
    void operator()(const DlText& t) const
    {
        // Saving and restoring confines the font, pen and clip to this item; a clip left in place
        // would cut off the items after it.
        p.save();
        p.setFont(CQtTextMetrics::ToQFont(t.font));
        p.setPen(ToQColor(t.colour));
        int flags = 0;
        // Right wins over centre when both bits are set, and neither bit means left; the vertical
        // flags work the same way with bottom, centre and top.
        flags |= (t.align & DL_RIGHT) ? Qt::AlignRight : (t.align & DL_HCENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
        flags |= (t.align & DL_BOTTOM) ? Qt::AlignBottom : (t.align & DL_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
        if (t.clip)
            p.setClipRect(ToQRect(t.rect));
        p.drawText(ToQRect(t.rect), flags, ToQString(t.text));
        p.restore();
    }
    void operator()(const DlImage& i) const
    {
        const QString name = ToQString(i.name);
        // A name that starts with a colon is already a resource path; any other is an icon's name,
        // so "open" becomes ":/icons/open.svg".
        const QString path = name.startsWith(QLatin1Char(':')) ? name : QStringLiteral(":/icons/%1.svg").arg(name);
        CommandIcon(0); // registers the icon resources
        if (QFile::exists(path))
            QIcon(path).paint(&p, ToQRect(i.rect));
    }
};
} // namespace

void PaintDisplayList(QPainter& painter, const CDisplayList& list)
{
    const ItemPainter paint{painter};
    for (const DlItem& item : list.Items())
        std::visit(paint, item);
}

bool WriteDisplayListPdf(const CDisplayList& list, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(96);
    writer.setPageSize(QPageSize(QSize(std::max(list.Width(), 1), std::max(list.Height(), 1)), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    PaintDisplayList(painter, list);
    return painter.end();
}

bool WriteDisplayListSvg(const CDisplayList& list, const QString& path)
{
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(QSize(list.Width(), list.Height()));
    generator.setViewBox(QRect(0, 0, list.Width(), list.Height()));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    PaintDisplayList(painter, list);
    return painter.end() && QFile::exists(path);
}

void CDisplayListWidget::SetDisplayList(CDisplayList list)
{
    m_list = std::move(list);
    update();
}

void CDisplayListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDisplayList(painter, m_list);
}
