/*
 * Builds and fills the flat lists of the report windows and wires up their case and period boxes.
 * MakeReportList keeps each column's alignment flag in the header item, where FillReportList finds
 * it again, so a list needs no other record of its columns. The ReportLines overloads turn names,
 * pairs and five-field records into the one line format that FillReportList takes.
 * ConnectRunSelectors writes choices straight into the caller's variables and then calls the
 * caller's refill.
 */
#include "ui/assistants/gui/ReportLists.h"

#include "gui/framework/QtText.h"
#include "ui/assistants/SDBinding.h"
#include "util/MessagePresenter.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>

QTreeWidget* MakeReportList(QWidget* parent, int id, const std::vector<ReportColumn>& columns, const QRect& place)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("id%1").arg(id));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(false);
    QStringList headers;
    for (const ReportColumn& column : columns)
        headers << column.header;
    list->setHeaderLabels(headers);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    {
        const Qt::Alignment align = (columns[c].bRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        list->headerItem()->setTextAlignment(c, align);
        // FillReportList reads this flag back to align the cells. A list made without it gets
        // left-aligned cells.
        list->headerItem()->setData(c, Qt::UserRole, columns[c].bRight);
    }
    list->setGeometry(place);
    FitReportColumns(list);
    return list;
}

// Lines and columns need not match: surplus texts are dropped and missing ones leave blank cells.
// In a two-column list a line of three texts shows its first two. The items are collected first
// and added in one call, and the list owns them from then on.
void FillReportList(QTreeWidget* list, const std::vector<std::vector<CString>>& lines)
{
    list->clear();
    const int count = list->columnCount();
    QList<QTreeWidgetItem*> made;
    made.reserve(static_cast<int>(lines.size()));
    for (const std::vector<CString>& line : lines)
    {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < count && c < static_cast<int>(line.size()); ++c)
        {
            item->setText(c, ToQString(line[c]));
            if (list->headerItem()->data(c, Qt::UserRole).toBool())
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        made << item;
    }
    list->addTopLevelItems(made);
    FitReportColumns(list);
}

void FitReportColumns(QTreeWidget* list)
{
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
}

std::vector<std::vector<CString>> ReportLines(const std::vector<CString>& names)
{
    std::vector<std::vector<CString>> lines;
    lines.reserve(names.size());
    for (const CString& name : names)
        lines.push_back({name});
    return lines;
}

std::vector<std::vector<CString>> ReportLines(const std::vector<std::pair<CString, CString>>& pairs)
{
    std::vector<std::vector<CString>> lines;
    lines.reserve(pairs.size());
    for (const auto& [first, second] : pairs)
        lines.push_back({first, second});
    return lines;
}

std::vector<std::vector<CString>> ReportLines(const std::vector<std::array<CString, 5>>& records)
{
    std::vector<std::vector<CString>> lines;
    lines.reserve(records.size());
    // Copies the five fields of the record, in order, into a new line.
    for (const auto& record : records)
        lines.emplace_back(record.begin(), record.end());
    return lines;
}

// The handlers keep references to nCase and nPeriod, so both variables must live as long as the
// boxes. Setup calls no refill and leaves nPeriod alone: the caller makes the first fill itself
// and must start nPeriod at -1 to agree with the chosen "All Periods". Without cases nCase also
// keeps the caller's value.
void ConnectRunSelectors(QComboBox* periods, QComboBox* cases, const CQuorWizard& wizard, int& nCase, int& nPeriod,
                         std::function<void()> refill, int nStartCase)
{
    const int nPeriods = wizard.m_periods.GetSize();
    if (nPeriods > 0)
    {
        for (int i = 0; i < nPeriods; ++i)
        {
            const CPeriod& period = *wizard.m_periods.GetAt(i);
            periods->addItem(ToQString(period.m_code.GetText() + " " + period.m_text.GetText()));
        }
        periods->addItem(QStringLiteral("All Periods"));
        periods->setCurrentIndex(periods->count() - 1);
    }
    else
        periods->setEnabled(false);
    for (const CString& entry : SDCaseEntries(wizard))
        cases->addItem(ToQString(entry));
    if (cases->count() > 0)
    {
        // Entry 0 stands unless an entry's number equals nStartCase; the first match wins.
        int start = 0;
        for (int i = 0; i < cases->count(); ++i)
            if (SDCaseOfEntry(FromQString(cases->itemText(i))) == nStartCase)
            {
                start = i;
                break;
            }
        cases->setCurrentIndex(start);
        nCase = SDCaseOfEntry(FromQString(cases->currentText()));
    }
    const auto beep = []() { GetMessagePresenter().Beep(MB_OK); };
    // The activated signal comes from a choice by the user, not from setCurrentIndex, so the
    // selections made above do not reach these handlers.
    QObject::connect(cases, &QComboBox::activated, cases,
                     [cases, &nCase, refill, beep](int index)
                     {
                         if (index < 0)
                             return beep();
                         nCase = SDCaseOfEntry(FromQString(cases->itemText(index)));
                         refill();
                     });
    QObject::connect(periods, &QComboBox::activated, periods,
                     [nPeriods, &nPeriod, refill, beep](int index)
                     {
                         if (index < 0)
                             return beep();
                         // "All Periods" sits just behind the periods. With three periods, indexes
                         // 0 to 2 are taken as they are and index 3 becomes -1. The count is
                         // captured by value, so the box must be rebuilt if the periods change.
                         nPeriod = index < nPeriods ? index : -1;
                         refill();
                     });
}
