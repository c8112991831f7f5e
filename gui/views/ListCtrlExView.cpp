/*
 * Colours the cells of a table row by row as its CListCtrlEx says, at first on request and later
 * through the m_redraw callback.
 */
#include "gui/views/ListCtrlExView.h"

#include <QBrush>
#include <QColor>

namespace
{
QColor FromColorRef(COLORREF c)
{
    // The low byte is red: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}
} // namespace

CListCtrlExView::CListCtrlExView(QWidget* parent) : QTableWidget(parent)
{
    m_colors.m_redraw = [this] { ApplyRowColors(); };
}

void CListCtrlExView::ApplyRowColors()
{
    for (int r = 0; r < rowCount(); ++r)
    {
        COLORREF text = 0, background = 0;
        m_colors.ItemColors(r, text, background);
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* cell = item(r, c))
            {
                cell->setForeground(QBrush(FromColorRef(text)));
                cell->setBackground(QBrush(FromColorRef(background)));
            }
    }
    viewport()->update();
}
