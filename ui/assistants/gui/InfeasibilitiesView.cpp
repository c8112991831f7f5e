/*
 * Shows the infeasibilities of a run in a fixed form that is laid out once and refilled on demand.
 * The constructor creates the lists under their control ids, and FillLists finds them again by
 * those ids. A new case or period and the sort button all lead to FillLists, which has
 * BuildInfeasibilities compute the content afresh from the wizard, m_nCase, m_nPeriod and
 * m_bSortByMarginal.
 */
#include "ui/assistants/gui/InfeasibilitiesView.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "ui/assistants/AnalysisDocuments.h"
#include "ui/assistants/InfeasibilitiesContent.h"
#include "ui/assistants/SDBinding.h"
#include "ui/assistants/gui/ReportLists.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace
{
// The captions name the order that the next click brings, not the one on show.
const char* const kSortMarginalOrder = "&Sort Dj/Pi Order";
const char* const kSortNormalOrder = "&Sort Normal Order";

} // namespace

CInfeasibilitiesView::CInfeasibilitiesView(CInfeasibilitiesDoc& document, QWidget* parent)
    : CAssistantView(document, parent), m_doc(document)
{
    setObjectName(QStringLiteral("CInfeasibilitiesFormView"));
    const CQuorWizard& wizard = document.InfeasibilityWizard();
    // Dialog units of the form at about 1.5 pixels each.
    auto px = [](int du) { return du * 3 / 2; };
    // Integer arithmetic rounds down, so the sort button at 5, 3 with size 80 by 14 lands at 7, 4
    // with 120 by 21 pixels.
    auto rect = [&px](int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); };
    m_sort = new QPushButton(QString::fromLatin1(kSortMarginalOrder), m_canvas);
    m_sort->setObjectName(QStringLiteral("id16163"));
    m_sort->setGeometry(rect(5, 3, 80, 14));
    connect(m_sort, &QPushButton::clicked, this, [this]() { OnSortOrder(); });
    m_periods = new QComboBox(m_canvas);
    m_periods->setObjectName(QStringLiteral("id16123"));
    m_periods->setGeometry(rect(99, 4, 157, 14));
    m_cases = new QComboBox(m_canvas);
    m_cases->setObjectName(QStringLiteral("id15138"));
    m_cases->setGeometry(rect(5, 23, 252, 14));
    (new QGroupBox(m_canvas))->setGeometry(rect(307, 0, 202, 36));
    // An id of 0 means a fixed caption, which gets no object name; the labels that FillLists
    // writes to carry their control id and are kept in members.
    auto label = [this, &rect](const char* text, int x, int y, int w, int id = 0)
    {
        auto* l = new QLabel(QString::fromLatin1(text), m_canvas);
        if (id)
            l->setObjectName(QStringLiteral("id%1").arg(id));
        l->setGeometry(rect(x, y, w, 9));
        return l;
    };
    label("Period", 263, 6, 35);
    label("Case", 263, 24, 35);
    label("Status:", 312, 9, 30);
    m_status = label("Set by Program", 343, 9, 161, 16119);
    label("OBJFN:", 312, 22, 30);
    m_objective = label("Set by Program", 343, 22, 63, 16120);
    label("Recursion Passes:", 408, 22, 64)->setAlignment(Qt::AlignRight);
    m_passes = label("# by Prog", 474, 22, 24, 16128);

    const auto right = [](const char* text) { return ReportColumn{QString::fromLatin1(text), true}; };
    const auto left = [](const char* text) { return ReportColumn{QString::fromLatin1(text), false}; };
    // The ids given to these lists must match the ones in FillLists, since nothing but the object
    // name connects the two.
    MakeReportList(m_canvas, 16117,
                   {right("Infeasible Rows"), right("Activity"), right("Lo RHS"), right("Hi RHS"), right("Pi")},
                   rect(6, 41, 292, 150));
    MakeReportList(m_canvas, 16116,
                   {right("Infeasible Columns"), right("Activity"), right("Min"), right("Max"), right("Dj")},
                   rect(6, 198, 292, 150));
    MakeReportList(m_canvas, 16121, {left("Infeasible Streams")}, rect(305, 41, 120, 150));
    MakeReportList(m_canvas, 16122, {left("Infeasible Properties")}, rect(305, 198, 120, 150));
    MakeReportList(m_canvas, 16125, {left("Streams out of Balance"), right("Value")}, rect(433, 41, 140, 150));
    MakeReportList(m_canvas, 16124, {left("Infeasible Capacities")}, rect(433, 198, 140, 150));
    // AddButton takes pixels, so these form units are converted one by one, without rect.
    AddButton(1, QStringLiteral("OK"), px(521), px(4), px(50), [this]() { PostClose(); });
    ConnectHelpButton(AddButton(9, QStringLiteral("&Help"), px(521), px(21), px(50), []() {}));

    // Comes after the lists and labels, because the callback fills them. The direct FillLists call
    // then shows the first content.
    ConnectRunSelectors(m_periods, m_cases, wizard, m_nCase, m_nPeriod, [this]() { FillLists(); });
    FillLists();
    FitCanvas(10, 10);
}

// Gives null when the canvas has no tree widget of that name.
QTreeWidget* CInfeasibilitiesView::List(int id) const
{
    return m_canvas->findChild<QTreeWidget*>(QStringLiteral("id%1").arg(id));
}

void CInfeasibilitiesView::FillLists()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CInfeasibilityWizard& wizard = m_doc.InfeasibilityWizard();
    // A negative period index stands for no single period and passes an empty code on; index 0
    // takes the code of the first period.
    const CString period = m_nPeriod >= 0 ? wizard.m_periods.GetAt(m_nPeriod)->m_code.GetText() : CString();
    const CInfeasibilitiesContent content =
        BuildInfeasibilities(wizard, m_nCase, period, m_bSortByMarginal, wizard.IsExtendedTagModel() != FALSE);
    FillReportList(List(16117), ReportLines(content.rows));
    FillReportList(List(16116), ReportLines(content.columns));
    FillReportList(List(16121), ReportLines(content.streams));
    FillReportList(List(16122), ReportLines(content.properties));
    FillReportList(List(16124), ReportLines(content.capacities));
    FillReportList(List(16125), ReportLines(content.unbalanced));
    if (content.bHasResult)
    {
        m_status->setText(ToQString(content.status));
        m_objective->setText(ToQString(content.objective));
        m_passes->setText(ToQString(content.passes));
    }
    QApplication::restoreOverrideCursor();
}

// The flag is flipped first because both the caption and the refill read it. It starts as false:
// the first click sorts by marginal value and changes the caption to "Sort Normal Order", and the
// second click undoes both.
void CInfeasibilitiesView::OnSortOrder()
{
    m_bSortByMarginal = !m_bSortByMarginal;
    m_sort->setText(QString::fromLatin1(m_bSortByMarginal ? kSortNormalOrder : kSortMarginalOrder));
    FillLists();
}
