/*
 * Replays a display list on any QPainter, so that a widget, a PDF file and an SVG file share one
 * set of drawing rules. PaintDisplayList visits the items in order, and ItemPainter has one
 * overload for each kind of item. The two writers and the widget only set up a painter for their
 * target and then call it.
 */
#include "gui/framework/DisplayListPainter.h"

#include "gui/framework/CommandIcons.h"
#include "gui/framework/DibPainter.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"

#include <QFile>
#include <QIcon>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygon>
#include <QSvgGenerator>

#include <cstdlib>

namespace
{
QColor ToQColor(const DlColour& c)
{
    return QColor(c.r, c.g, c.b, c.a);
}

QRect ToQRect(const DlRect& r)
{
    // The list's right and bottom are exclusive while QRect's corner points are inclusive: 0 to 10
    // becomes the pixels 0 to 9, width 10.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

Qt::PenStyle ToQPenStyle(DlPenStyle style)
{
    switch (style)
    {
    case DlPenStyle::Dash: return Qt::DashLine;
    case DlPenStyle::Dot: return Qt::DotLine;
    case DlPenStyle::DashDot: return Qt::DashDotLine;
    case DlPenStyle::DashDotDot: return Qt::DashDotDotLine;
    // Leaves the switch for the common return, which also serves a value outside the enumeration.
    case DlPenStyle::Solid: break;
    }
    return Qt::SolidLine;
}

QPen ToQPen(const DlColour& colour, int width, DlPenStyle style)
{
    return QPen(QBrush(ToQColor(colour)), width, ToQPenStyle(style));
}

// Hatching is drawn as lines 8 pixels apart clipped to the shape, so that it
// looks the same on a widget, in a PDF and in an SVG file (the SVG writer has
// no pattern brushes).
void Hatch(QPainter& p, const QPainterPath& shape, const DlColour& colour, DlHatch hatch)
{
    constexpr int kStep = 8;
    const QRect box = shape.boundingRect().toAlignedRect();
    // Clip and pen are put back at the end, so callers can set their own pen and brush before
    // hatching and still draw the outline with them.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(QPen(ToQColor(colour), 1));
    const bool horizontal = hatch == DlHatch::Horizontal || hatch == DlHatch::Cross;
    const bool vertical = hatch == DlHatch::Vertical || hatch == DlHatch::Cross;
    const bool forward = hatch == DlHatch::ForwardDiagonal || hatch == DlHatch::DiagonalCross;
    const bool backward = hatch == DlHatch::BackwardDiagonal || hatch == DlHatch::DiagonalCross;
    // Rounded to a multiple of 8 and one step further out, so horizontal and vertical lines of
    // neighbouring shapes fall on one grid: a left edge of 21 gives 21 - 5 - 8 = 8.
    const int left = box.left() - box.left() % kStep - kStep, top = box.top() - box.top() % kStep - kStep;
    // Diagonals run at 45 degrees, as far across as down, so this length takes them past the
    // bottom of the box. The clip cuts off the rest.
    const int span = box.width() + box.height() + 2 * kStep;
    if (horizontal)
        for (int y = top; y <= box.bottom() + kStep; y += kStep)
            p.drawLine(box.left(), y, box.right(), y);
    if (vertical)
        for (int x = left; x <= box.right() + kStep; x += kStep)
            p.drawLine(x, box.top(), x, box.bottom());
    // These lines fall to the right, so they must start up to a box height left of the box to fill
    // its lower left corner. The backward ones fall to the left and start beyond the right side
    // instead.
    if (forward)
        for (int d = -box.height() - kStep; d <= box.width() + kStep; d += kStep)
            p.drawLine(left + d, top, left + d + span, top + span);
    if (backward)
        for (int d = 0; d <= span + box.width(); d += kStep)
            p.drawLine(left + d, top, left + d - span, top + span);
    p.restore();
}

// The painter is shared by all items, and pen and brush carry over from one to the next. Each
// overload therefore sets what it uses or restores what it changed. A new kind of item needs an
// overload here, or std::visit does not compile.
struct ItemPainter
{
    QPainter& p;

    void operator()(const DlLine& l) const
    {
        p.setPen(ToQPen(l.colour, l.width, l.style));
        p.drawLine(l.from.x, l.from.y, l.to.x, l.to.y);
    }
    void operator()(const DlPolygon& g) const
    {
        QPolygon polygon;
        for (const DlPoint& pt : g.points)
            polygon << QPoint(pt.x, pt.y);
        const bool solid = g.filled && g.hatch == DlHatch::None;
        p.setPen(ToQPen(g.pen, g.width, g.style));
        // With a hatch the brush stays empty: the hatch lines go down first and drawPolygon then
        // adds only the outline over them.
        p.setBrush(solid ? QBrush(ToQColor(g.fill)) : Qt::NoBrush);
        if (g.filled && !solid)
        {
            QPainterPath shape;
            shape.addPolygon(polygon);
            shape.closeSubpath();
            Hatch(p, shape, g.fill, g.hatch);
        }
        p.drawPolygon(polygon);
    }
    void operator()(const DlRectangle& r) const
    {
        const bool solid = r.filled && r.hatch == DlHatch::None;
        // Without an outline the pen must be switched off, or the previous item's pen would draw
        // one.
        p.setPen(r.outlined ? ToQPen(r.pen, r.width, r.style) : QPen(Qt::NoPen));
        p.setBrush(solid ? QBrush(ToQColor(r.fill)) : Qt::NoBrush);
        if (r.filled && !solid)
        {
            QPainterPath shape;
            shape.addRect(ToQRect(r.rect));
            Hatch(p, shape, r.fill, r.hatch);
        }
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
        p.save();
        p.setFont(CQtTextMetrics::ToQFont(t.font));
        p.setPen(ToQColor(t.colour));
        int flags = 0;
        // Right wins over centre when both bits are set, and left is what remains when neither is;
        // bottom, centre and top follow the same pattern.
        flags |= (t.align & DL_RIGHT) ? Qt::AlignRight : (t.align & DL_HCENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
        flags |= (t.align & DL_BOTTOM) ? Qt::AlignBottom : (t.align & DL_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
        QRect area = ToQRect(t.rect);
        // Angles are in tenths of a degree, so 3600 is a full turn and needs no transform.
        if (t.angle % 3600 != 0)
        {
            // Turned about the area's centre; a quarter turn swaps its sides.
            const QPointF centre = QRectF(area).center();
            // True for 900 and 2700 and their negatives. An area 20 wide and 100 high then lays
            // its text out in 100 by 20, which covers the original area once turned.
            const bool quarter = std::abs(t.angle % 1800) == 900;
            const int w = quarter ? area.height() : area.width(), h = quarter ? area.width() : area.height();
            p.translate(centre);
            // Qt turns clockwise for positive values, so the minus makes a positive angle turn the
            // text counter-clockwise. The area is then set around the origin, which translate()
            // has moved to the centre.
            p.rotate(-t.angle / 10.0);
            area = QRect(-w / 2, -h / 2, w, h);
        }
        // Set after the rotation, so the clip turns with the text.
        if (t.clip)
            p.setClipRect(area);
        p.drawText(area, flags, ToQString(t.text));
        p.restore();
    }
    void operator()(const DlImage& i) const
    {
        const QString name = ToQString(i.name);
        // A name that starts with a colon is used as a full resource path; "cmd100" becomes
        // ":/icons/cmd100.svg". If no such file exists, nothing is drawn.
        const QString path = name.startsWith(QLatin1Char(':')) ? name : QStringLiteral(":/icons/%1.svg").arg(name);
        CommandIcon(0); // registers the icon resources
        if (QFile::exists(path))
            QIcon(path).paint(&p, ToQRect(i.rect));
    }
    void operator()(const DlBitmap& b) const
    {
        // The source is the whole bitmap. A DIB stored top-down has a negative height, hence the
        // absolute value.
        if (b.dib)
            DrawDib(p, QRect(b.rect.left, b.rect.top, b.rect.Width(), b.rect.Height()), *b.dib,
                    QRect(0, 0, GetDibWidth(*b.dib), std::abs(GetDibHeight(*b.dib))));
    }
};
} // namespace

void PaintDisplayList(QPainter& painter, const CDisplayList& list)
{
    // Later items paint over earlier ones, so the list's order is its stacking order.
    const ItemPainter paint{painter};
    for (const DlItem& item : list.Items())
        std::visit(paint, item);
}

bool WriteDisplayListPdf(const CDisplayList& list, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(96);
    // An empty list may have a width or height of 0; at least 1 keeps the page size valid.
    writer.setPageSize(QPageSize(QSize(std::max(list.Width(), 1), std::max(list.Height(), 1)), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    PaintDisplayList(painter, list);
    // end() finishes the document, so its result belongs to the success reported.
    return painter.end();
}

bool WriteDisplayListSvg(const CDisplayList& list, const QString& path)
{
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(QSize(list.Width(), list.Height()));
    // The view box equals the size, so one list unit is one SVG unit.
    generator.setViewBox(QRect(0, 0, list.Width(), list.Height()));
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    PaintDisplayList(painter, list);
    // The file must also be there afterwards, not just the painter have ended well.
    return painter.end() && QFile::exists(path);
}

void CDisplayListWidget::SetDisplayList(CDisplayList list)
{
    m_list = std::move(list);
    // Only asks for a repaint; the drawing happens later in paintEvent, from the stored list.
    update();
}

void CDisplayListWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDisplayList(painter, m_list);
}
