// A report list (QTableWidget) whose rows take their colours from a
// CListCtrlEx: the coloured rows in theirs, every other row black on white,
// repainted whenever the coloured rows change.
#pragma once

#include "util/ListCtrlEx.h"

#include <QTableWidget>

class CListCtrlExView : public QTableWidget
{
public:
    explicit CListCtrlExView(QWidget* parent = nullptr);
    CListCtrlEx& Colors() { return m_colors; }
    // Paints every row as the coloured rows say (also after rows were added).
    void ApplyRowColors();

private:
    CListCtrlEx m_colors;
};
