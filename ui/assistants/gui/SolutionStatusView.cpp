/*
 * Shows the result of one case, for one period or for all, and refreshes everything through
 * FillLists. The case and period boxes write m_nCase and m_nPeriod and then call FillLists; the
 * sort button sets a request flag and does the same. FillLists first carries out any requested
 * sort on the wizard's own arrays, then has BuildSolutionStatus gather the texts and puts them
 * into the lists and labels. The sort flags are requests for one sort, not a record of the current
 * order.
 */
#include "ui/assistants/gui/SolutionStatusView.h"

#include "appcore/AppSession.h"
#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "ui/assistants/AssistantDocuments.h"
#include "ui/assistants/SDBinding.h"
#include "ui/assistants/SolutionStatusContent.h"
#include "ui/assistants/gui/ReportLists.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace
{
// The caption names the order that the next click will bring, not the one now shown. The window
// opens in value order, so the button starts with the name caption.
const char* const kSortNameOrder = "&Sort Name Order";
const char* const kSortValueOrder = "&Sort Dj/Pi Order";

} // namespace

// Creates the widgets first and fills them last, since FillLists writes to the three lists and the
// three value labels. The "?" texts stand in those labels until then.
CSolutionStatusView::CSolutionStatusView(CSolutionStatusDoc& document, QWidget* parent)
    : CAssistantView(document, parent), m_doc(document)
{
    setObjectName(QStringLiteral("CSolutionStatusFormView"));
    CQuorWizard& wizard = document.StatusWizard();
    // Dialog units of the form at about 1.5 pixels each.
    auto px = [](int du) { return du * 3 / 2; };
    m_sort = new QPushButton(QString::fromLatin1(kSortNameOrder), m_canvas);
    m_sort->setObjectName(QStringLiteral("id16163"));
    m_sort->setGeometry(px(5), px(3), px(80), px(14));
    connect(m_sort, &QPushButton::clicked, this, [this]() { OnSortButton(); });
    m_periods = new QComboBox(m_canvas);
    m_periods->setObjectName(QStringLiteral("id16123"));
    m_periods->setGeometry(px(99), px(4), px(103), px(14));
    m_cases = new QComboBox(m_canvas);
    m_cases->setObjectName(QStringLiteral("id15138"));
    m_cases->setGeometry(px(5), px(23), px(198), px(14));
    auto label = [this, &px](const char* text, int x, int y, int w, int id = 0, bool right = false)
    {
        auto* l = new QLabel(QString::fromLatin1(text), m_canvas);
        if (id)
            l->setObjectName(QStringLiteral("id%1").arg(id));
        if (right)
            l->setAlignment(Qt::AlignRight);
        // The form's sizes are those of a smaller font: a label is never
        // made smaller than its text (a right-aligned one grows to its left).
        const QSize shown = l->sizeHint();
        // A right-aligned label keeps its right edge when widened. "Recursion Passes:" ends at
        // px(411) = 616 and is at least px(64) = 96 wide, so it starts at 520; a text 110 wide
        // would start at 506.
        const int width = std::max(px(w), shown.width());
        l->setGeometry(right ? px(x + w) - width : px(x), px(y), width, std::max(px(10), shown.height()));
        return l;
    };
    label("Period", 208, 6, 35);
    label("Case", 208, 24, 35);
    label("Status:", 250, 9, 30);
    m_status = label("?", 281, 9, 108, 16119);
    label("OBJFN:", 250, 22, 30);
    m_objective = label("?", 281, 22, 63, 16120);
    label("Recursion Passes:", 347, 22, 64, 0, true);
    m_passes = label("?", 412, 22, 19, 16128);
    m_columns = MakeReportList(m_canvas, 16275, {{QStringLiteral("Columns")}, {QStringLiteral("Dj Value"), true}},
                               QRect(px(5), px(41), px(235), px(160)));
    m_rows = MakeReportList(m_canvas, 16276, {{QStringLiteral("Rows")}, {QStringLiteral("Pi Value"), true}},
                            QRect(px(253), px(42), px(235), px(160)));
    m_messages = MakeReportList(m_canvas, 16118, {{QStringLiteral("Pass")}, {QStringLiteral("Message"), true}},
                                QRect(px(7), px(209), px(478), px(91)));
    AddButton(1, QStringLiteral("OK"), px(440), px(4), px(50), [this]() { PostClose(); });
    ConnectHelpButton(AddButton(9, QStringLiteral("&Help"), px(440), px(21), px(50), []() {}));

    // The window opens on the program's current case (the one last run).
    ConnectRunSelectors(
        m_periods, m_cases, wizard, m_nCase, m_nPeriod, [this]() { FillLists(); }, AppSession().CurrentCaseNumber());
    // ConnectRunSelectors has chosen the case but calls no refill, so the first fill is made here.
    // m_nPeriod is still -1, which agrees with the "All Periods" entry.
    FillLists();
    FitCanvas(10, 10);
}

// Sorting changes the wizard's arrays in place, so the order outlasts later changes of case or
// period and the flags can be cleared at once. m_bSortByValue starts as true, which gives the
// first fill its value order. The sorts must come before BuildSolutionStatus, which reads the
// wizard.
void CSolutionStatusView::FillLists()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CQuorWizard& wizard = m_doc.StatusWizard();
    if (m_bSortByValue)
    {
        wizard.m_primalColumns.SortByMarginal();
        wizard.m_primalRows.SortByMarginal();
        m_bSortByValue = false;
    }
    if (m_bSortByName)
    {
        wizard.m_primalColumns.SortByName();
        wizard.m_primalRows.SortByName();
        m_bSortByName = false;
    }
    // An index of -1 means all periods and is passed on as an empty code; any other index points
    // into the wizard's period list, the list the box was filled from.
    const CString period = m_nPeriod >= 0 ? wizard.m_periods.GetAt(m_nPeriod)->m_code.GetText() : CString();
    const CSolutionStatusContent content = BuildSolutionStatus(wizard, m_nCase, period);
    FillReportList(m_columns, ReportLines(content.columns));
    FillReportList(m_rows, ReportLines(content.rows));
    FillReportList(m_messages, ReportLines(content.messages));
    m_status->setText(ToQString(content.status));
    m_objective->setText(ToQString(content.objective));
    m_passes->setText(ToQString(content.passes));
    QApplication::restoreOverrideCursor();
}

// The caption is the only record of which order comes next. It is compared with its ampersand,
// since text() returns the caption as it was set. The first click finds the name caption, requests
// the name sort and offers value order; the second reverses this.
void CSolutionStatusView::OnSortButton()
{
    if (m_sort->text() != QString::fromLatin1(kSortValueOrder))
    {
        m_sort->setText(QString::fromLatin1(kSortValueOrder));
        m_bSortByName = true;
    }
    else
    {
        m_sort->setText(QString::fromLatin1(kSortNameOrder));
        m_bSortByValue = true;
    }
    FillLists();
}
