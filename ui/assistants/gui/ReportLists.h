// The report-style lists of the solution and stream assistants: a flat
// QTreeWidget with full-row selection named "id<id>", its columns aligned
// left or right, filled in one go and sized to header and contents; and the
// case and period boxes of the solution assistants.
#pragma once

#include "platform/afx/String.h"

#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class CQuorWizard;
class QComboBox;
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

// The period box (per period its code and text, then "All Periods", which is
// chosen; disabled without periods) and the case box ("%d %s"; the entry of
// case nStartCase chosen, the first when the run has no such case; its
// number in nCase). A choice sets nCase (the number before the first blank)
// or nPeriod (the period's index, -1 for all) and calls refill; a box without
// a choice beeps.
void ConnectRunSelectors(QComboBox* periods, QComboBox* cases, const CQuorWizard& wizard, int& nCase, int& nPeriod,
                         std::function<void()> refill, int nStartCase = -1);
