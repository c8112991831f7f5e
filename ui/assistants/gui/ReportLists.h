// The report-style lists of the solution and stream assistants: a flat
// QTreeWidget with full-row selection named "id<id>", its columns aligned
// left or right, filled in one go and sized to header and contents.
#pragma once

#include "platform/afx/String.h"

#include <QRect>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class QTreeWidget;
class QWidget;

struct ReportColumn
{
    QString header;
    bool bRight = false;
};

QTreeWidget* MakeReportList(QWidget* parent, int id, const std::vector<ReportColumn>& columns, const QRect& place);
// Replaces the lines of the list; each line gives one text per column.
void FillReportList(QTreeWidget* list, const std::vector<std::vector<CString>>& lines);
// Every column as wide as the larger of its header and its widest entry.
void FitReportColumns(QTreeWidget* list);

// Lines of one, two or five columns.
std::vector<std::vector<CString>> ReportLines(const std::vector<CString>& names);
std::vector<std::vector<CString>> ReportLines(const std::vector<std::pair<CString, CString>>& pairs);
std::vector<std::vector<CString>> ReportLines(const std::vector<std::array<CString, 5>>& records);
