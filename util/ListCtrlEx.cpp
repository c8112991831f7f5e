#include "util/ListCtrlEx.h"

BOOL CListCtrlEx::FindColoredRow(int item, int& index) const
{
    for (std::size_t i = 0; i < m_RowColors.size(); ++i)
        if (m_RowColors[i].item == item)
        {
            index = static_cast<int>(i);
            return TRUE;
        }
    index = -1;
    return FALSE;
}

void CListCtrlEx::SetRowColor(int item, COLORREF text, COLORREF background)
{
    int index = -1;
    if (FindColoredRow(item, index))
    {
        m_RowColors[static_cast<std::size_t>(index)].text = text;
        m_RowColors[static_cast<std::size_t>(index)].background = background;
    }
    else
        m_RowColors.push_back({item, text, background});
    Redraw();
}

void CListCtrlEx::ClearRowColor(int item)
{
    int index = -1;
    if (FindColoredRow(item, index))
        m_RowColors.erase(m_RowColors.begin() + index);
    Redraw();
}

void CListCtrlEx::ClearAllRowColors()
{
    m_RowColors.clear();
    Redraw();
}

void CListCtrlEx::ItemColors(int item, COLORREF& text, COLORREF& background) const
{
    text = 0;
    background = RGB(255, 255, 255);
    for (const ColoredRow& row : m_RowColors)
        if (row.item == item)
        {
            text = row.text;
            background = row.background;
        }
}

void CListCtrlEx::Redraw() const
{
    if (m_redraw)
        m_redraw();
}
