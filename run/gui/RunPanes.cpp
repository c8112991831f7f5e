/*
 * Each reporting call on the status widget takes one path: it changes the headless model, then
 * Refresh copies the whole model into the table, status line, log button and overall bar. Refresh
 * also leaves each row's code and progress in the cells under two item roles, and the Progress
 * column's delegate reads them back when it paints, so cell painting never touches the model. The
 * chart widget keeps no such copy and builds its display list from its model at each paint. After
 * a change made directly through Model(), the status widget needs Refresh and the chart needs
 * update().
 */
#include "run/gui/RunPanes.h"

#include "host/CaseBarChartDrawing.h"
#include "host/ProgressBarDrawing.h"
#include "gui/framework/DisplayListPainter.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
constexpr int kProgressColumn = 1;
constexpr int kStatusColumn = 2;
// Refresh writes both roles and the delegate reads them; starting above Qt::UserRole keeps them
// clear of the roles Qt uses itself.
constexpr int kCodeRole = Qt::UserRole + 1;
constexpr int kFractionRole = Qt::UserRole + 2;

// A COLORREF holds red in its low byte, the reverse of Qt's packed colours, so the channels are
// taken out one by one: 0x000000FF becomes pure red.
QColor FromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The Progress column: the row's bar in its style, inset 3 pixels (5 at the bottom).
class ProgressDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class is not called, so any text in a Progress cell stays undrawn and the bar is
    // all that shows.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A cell of 200 by 30 pixels leaves a bar of 194 by 22. A cell at most 6 wide or 8 high
        // leaves nothing, and the next test skips it.
        const QRect r = option.rect.adjusted(3, 3, -3, -5);
        if (r.width() <= 0 || r.height() <= 0)
            return;
        CDisplayList list(r.width(), r.height());
        AddProgressBar(list, {0, 0, r.width(), r.height()}, GetCaseStatusStyle(index.data(kCodeRole).toInt()),
                       index.data(kFractionRole).toDouble());
        painter->save();
        // The display list starts at 0,0, so the painter is moved to the cell's inset corner. The
        // view uses one painter for its cells, hence the save and restore around the move.
        painter->translate(r.topLeft());
        PaintDisplayList(*painter, list);
        painter->restore();
    }
};
} // namespace

CCaseStatusPaneWidget::CCaseStatusPaneWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CaseStatusControl"));
    auto* title = new QLabel(QStringLiteral("Optimization Overall Progress:"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_overall = new CDisplayListWidget(this);
    m_overall->setObjectName(QStringLiteral("overallProgress"));
    m_overall->setMinimumHeight(18);
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_list = new QTableWidget(0, 4, this);
    m_list->setObjectName(QStringLiteral("id2181"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Case No"), QStringLiteral("Progress"), QStringLiteral("Status"),
                                       QStringLiteral("Obj. Function")});
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(kProgressColumn, 200);
    m_list->setColumnWidth(kStatusColumn, 140);
    m_list->setColumnWidth(3, 80);
    m_list->horizontalHeader()->setSectionResizeMode(kProgressColumn, QHeaderView::Stretch);
    // The view does not take ownership of a column delegate; the table is passed as its parent so
    // that it is deleted with the table.
    m_list->setItemDelegateForColumn(kProgressColumn, new ProgressDelegate(m_list));
    m_logButton = new QPushButton(QStringLiteral("View Execution Log"), this);
    m_logButton->setObjectName(QStringLiteral("id1868"));
    m_logButton->setEnabled(false);
    connect(m_logButton, &QPushButton::clicked, this,
            [this]()
            {
                // The handler is looked up at click time, so it can be set or replaced after
                // construction; with none set a click does nothing.
                if (m_viewLog)
                    m_viewLog();
            });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_overall);
    layout->addWidget(m_statusLine);
    layout->addWidget(m_list, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_logButton);
    layout->addLayout(buttonRow);
    // This comes last because Refresh dereferences the table, the status line, the button and the
    // overall bar, and those pointers have no value before they are created above.
    Refresh();
}

const CDisplayList& CCaseStatusPaneWidget::OverallBar() const
{
    return m_overall->DisplayList();
}

void CCaseStatusPaneWidget::Reset(bool showSolutionProgressChart)
{
    m_model.Reset(showSolutionProgressChart);
    Refresh();
}

void CCaseStatusPaneWidget::AddCaseRow(int caseNumber, int styleCode, const CString& word)
{
    m_model.AddCaseRow(caseNumber, styleCode, word);
    Refresh();
}

void CCaseStatusPaneWidget::SetCaseProgress(int caseNumber, float percent)
{
    m_model.SetCaseProgress(caseNumber, percent);
    Refresh();
}

void CCaseStatusPaneWidget::SetCaseStatus(int caseNumber, unsigned code)
{
    m_model.SetCaseStatus(caseNumber, code);
    Refresh();
}

void CCaseStatusPaneWidget::SetCaseObjective(int caseNumber, double objective)
{
    // The objective text is measured in the table's own font, so the width the model works out is
    // in the pixels the column will need. The column is resized only when the model's call returns
    // true.
    const QFontMetrics metrics(m_list->font());
    if (m_model.SetCaseObjective(caseNumber, objective,
                                 [&](const CString& text) { return metrics.horizontalAdvance(ToQString(text)); }))
        m_list->setColumnWidth(3, m_model.GetObjectiveColumnWidth());
    Refresh();
}

void CCaseStatusPaneWidget::CompleteOverallProgress()
{
    m_model.CompleteOverallProgress();
    Refresh();
}

void CCaseStatusPaneWidget::Refresh()
{
    const std::vector<CStatusItem>& rows = m_model.GetRows();
    // Shrinking deletes the surplus rows with their items. Rows added by growing have no items
    // yet, which is why the loop creates a cell where item() gives null.
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        const CStatusItem& item = rows[static_cast<size_t>(r)];
        for (int c = 0; c < 4; ++c)
        {
            QTableWidgetItem* cell = m_list->item(r, c);
            if (!cell)
            {
                cell = new QTableWidgetItem;
                m_list->setItem(r, c, cell);
            }
            cell->setText(ToQString(m_model.GetItemText(item, c)));
            cell->setData(kCodeRole, item.code);
            cell->setData(kFractionRole, static_cast<double>(item.progress));
        }
        m_list->item(r, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_list->item(r, kStatusColumn)->setTextAlignment(Qt::AlignCenter);
        m_list->item(r, kStatusColumn)->setForeground(FromColorRef(GetCaseStatusStyle(item.code).TextColour()));
        m_list->item(r, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_statusLine->setText(ToQString(m_model.GetStatusLine()));
    m_logButton->setEnabled(m_model.IsLogButtonEnabled());
    // A widget without a usable width gets a list for 200 by 18 pixels instead of an empty one.
    const QSize size = m_overall->size().isValid() && m_overall->width() > 0 ? m_overall->size() : QSize(200, 18);
    m_overall->SetDisplayList(DrawProgressControl(size.width(), size.height(), 0, 1000, m_model.GetOverallPosition()));
    m_list->viewport()->update();
}

CCaseBarChartWidget::CCaseBarChartWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CBarChartControl"));
    setMinimumSize(120, 120);
}

CDisplayList CCaseBarChartWidget::DisplayList()
{
    CQtTextMetrics metrics;
    return DrawCaseBarChart(m_model, width(), height(), metrics, m_scroll);
}

void CCaseBarChartWidget::SetScrollOffset(int offset)
{
    // A negative offset counts as 0, so -15 shows the chart from its start; there is no upper
    // limit here.
    m_scroll = std::max(offset, 0);
    update();
}

void CCaseBarChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintDisplayList(painter, DisplayList());
}
