/*
 * Shows the stored results of one kind of analysis in a dialog and writes a report workbook for
 * the chosen one. Load reads the results into m_results and lists them in the combo box in the
 * same order, so the box's index is also the index into that vector; ShowChosen and CreateReports
 * both rely on this. ShowChosen collects the figures by column before it makes their cells,
 * because the number of decimals depends on the whole column. The install function at the end
 * registers a viewer for each of the four analyses that builds, loads and runs such a window.
 */
#include "analysis/gui/AnalysisResultsWindow.h"

#include "appcore/AppSession.h"
#include "analysis/basket/BasketReduction.h"
#include "analysis/goal/ParametricCommand.h"
#include "analysis/goal/RangingCommand.h"
#include "analysis/goal/AnalysisCommands.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

// Builds an empty window; nothing is read until Load is called. The model is held by reference, so
// it has to outlive the window.
CAnalysisResultsWindow::CAnalysisResultsWindow(CQuorModelFile& model, AnalysisKind kind, QWidget* parent)
    : QDialog(parent), m_model(model), m_kind(kind)
{
    setWindowTitle(kind == AnalysisKind::GoalProgramming ? QStringLiteral("Goal Programming Results")
                   : kind == AnalysisKind::Ranging       ? QStringLiteral("Ranging Analysis Results")
                   : kind == AnalysisKind::Parametric    ? QStringLiteral("Parametric Analysis Results")
                                                         : QStringLiteral("Feedstock Basket Reduction Results"));
    setObjectName(QStringLiteral("AnalysisResults"));
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("analysis"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("solves"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    auto* reports = new QPushButton(QStringLiteral("Create &Reports"), this);
    reports->setObjectName(QStringLiteral("reports"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // The signal also fires while Load clears and fills the box, so ShowChosen can run before Load
    // has finished.
    connect(m_choice, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ShowChosen(); });
    connect(reports, &QPushButton::clicked, this, [this] { CreateReports(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_choice, 1);
    buttons->addWidget(reports);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    resize(800, 400);
}

bool CAnalysisResultsWindow::Load()
{
    CString error;
    // m_results is filled before the box is touched, since the first addItem makes index 0 current
    // and ShowChosen then reads m_results[0].
    if (!ReadAnalysisResults(AppSession().ResultsDatabasePath(m_model.m_strModelName), m_kind, m_results, error))
    {
        ShowWarning(error);
        return false;
    }
    m_choice->clear();
    for (const AnalysisResults& r : m_results)
    {
        CString text;
        // The description follows the case number directly, so any separator between them has to
        // come with the description.
        text.Format("Solution %d, case %d%s", r.solutionId, r.caseId, r.description.GetString());
        m_choice->addItem(ToQString(text));
    }
    // Needed when there are no results: no item is added then, and this call leaves the table
    // without rows and columns.
    ShowChosen();
    return true;
}

namespace
{
// The figures of one column, each shown with the same number of decimals:
// as many as the column's figures need, at most four.
QStringList FormatColumn(const std::vector<std::optional<double>>& figures)
{
    constexpr int kMostDecimals = 4;
    // Shared by all figures and never lowered, so the most demanding figure decides. For 1.5, 2.25
    // and 3 it goes to 1, then 2, then stays, giving "1.50", "2.25" and "3.00".
    int decimals = 0;
    for (const std::optional<double>& f : figures)
        if (f)
            while (decimals < kMostDecimals)
            {
                const double scaled = *f * std::pow(10.0, decimals);
                // The tolerance absorbs binary rounding noise and grows with the figure: 0.000001
                // up to a scaled value of 1, and 0.5 at 500000. From there on every figure passes,
                // so 600000.5 asks for no decimals.
                if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, std::fabs(scaled)))
                    break;
                ++decimals;
            }
    QStringList texts;
    // An empty figure still adds an empty text, so that the texts keep the row numbers of the
    // figures.
    for (const std::optional<double>& f : figures)
        texts << (f ? QString::number(*f, 'f', decimals) : QString());
    return texts;
}

// The number a ranging solve reports: the value its variable reached (the
// solve is named by the variable, or by the variable and MAX or MIN); none
// for the base solve. The run itself stores no value for its solves.
std::optional<double> RangedValue(const AnalysisResults& r, const AnalysisSolve& s)
{
    // Variables and activities are matched by position, so the loop stops at the end of the
    // shorter list.
    for (std::size_t v = 0; v < r.variables.size() && v < s.activities.size(); ++v)
    {
        const CString& name = r.variables[v];
        if (s.name == name || s.name == name + "MAX" || s.name == name + "MIN")
            return s.activities[v];
    }
    return std::nullopt;
}
} // namespace

void CAnalysisResultsWindow::ShowChosen()
{
    // This drops the cells and headings but keeps the row and column counts, which is why the
    // branch for no choice sets both to zero.
    m_table->clear();
    const int chosen = m_choice->currentIndex();
    if (chosen < 0 || chosen >= static_cast<int>(m_results.size()))
    {
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        return;
    }
    const AnalysisResults& r = m_results[static_cast<std::size_t>(chosen)];
    // A basket reduction stores no value for its solves: no Value column.
    const bool valued = m_kind != AnalysisKind::BasketReduction;
    QStringList headings = {QStringLiteral("AnalysisID"), QStringLiteral("AnalysisName"), QStringLiteral("Text")};
    if (valued)
        headings << QStringLiteral("Value");
    headings << QStringLiteral("OBJFN");
    // Counted before the variables are added. It is 3 in both cases: five headings less two with a
    // Value column, four less one without.
    const int firstFigure = static_cast<int>(headings.size()) - (valued ? 2 : 1);
    for (const CString& v : r.variables)
        headings << ToQString(v);
    // Goal rows come after the solves with one blank row between: 4 solves and 2 goals take 7
    // rows, and row 4 stays blank.
    const int rows = static_cast<int>(r.solves.size() + (r.goals.empty() ? 0 : r.goals.size() + 1));
    m_table->setColumnCount(headings.size());
    // The column count has to be set first, because labels beyond the existing columns are
    // ignored.
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setRowCount(rows);
    auto put = [this](int row, int column, const QString& text, bool figure = false)
    {
        auto* item = new QTableWidgetItem(text);
        if (figure)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the item.
        m_table->setItem(row, column, item);
    };
    // The figures by column (Value, OBJFN, the variables), formatted a
    // column at a time.
    std::vector<std::vector<std::optional<double>>> figures(
        static_cast<std::size_t>(headings.size() - firstFigure),
        std::vector<std::optional<double>>(static_cast<std::size_t>(rows)));
    int row = 0;
    for (const AnalysisSolve& s : r.solves)
    {
        put(row, 0, QString::number(s.id));
        put(row, 1, ToQString(s.name));
        put(row, 2, ToQString(s.text));
        // Index into the figures, not the table: table column firstFigure is column 0 here. Value
        // comes first if there is one, then OBJFN, then the variables.
        std::size_t column = 0;
        if (valued)
            figures[column++][static_cast<std::size_t>(row)] =
                m_kind == AnalysisKind::Ranging ? RangedValue(r, s) : std::optional<double>(s.value);
        figures[column++][static_cast<std::size_t>(row)] = s.objective;
        // Activities beyond the headed variables are dropped, and a solve with fewer activities
        // leaves its last columns blank.
        for (std::size_t v = 0; v < s.activities.size() && column < figures.size(); ++v)
            figures[column++][static_cast<std::size_t>(row)] = s.activities[v];
        ++row;
    }
    // Leaves the blank row that was counted in rows.
    if (!r.goals.empty())
        ++row;
    // Goal rows fill no AnalysisID and no variable columns; their figures go into the Value and
    // OBJFN columns of the solves and so share their decimals.
    for (const AnalysisGoalRow& g : r.goals)
    {
        put(row, 1, ToQString(g.goalCase));
        put(row, 2, ToQString(g.variable));
        std::size_t column = 0;
        if (valued)
            figures[column++][static_cast<std::size_t>(row)] = g.value;
        figures[column][static_cast<std::size_t>(row)] = g.objective;
        ++row;
    }
    for (std::size_t c = 0; c < figures.size(); ++c)
    {
        const QStringList texts = FormatColumn(figures[c]);
        // Rows without a figure get no item at all, so an absent value shows as blank and not as
        // zero.
        for (int k = 0; k < rows; ++k)
            if (figures[c][static_cast<std::size_t>(k)])
                put(k, firstFigure + static_cast<int>(c), texts[k], true);
    }
    m_table->resizeColumnsToContents();
}

// With nothing chosen the path is also empty, but no warning is shown. The button ignores the
// returned path.
CString CAnalysisResultsWindow::CreateReports()
{
    const int chosen = m_choice->currentIndex();
    if (chosen < 0 || chosen >= static_cast<int>(m_results.size()))
        return CString();
    const CString path = AnalysisReportPath(m_model.GetModelDirectory(), m_kind, m_model.GetWorkbookExtension());
    CString error;
    if (!WriteAnalysisReport(m_results[static_cast<std::size_t>(chosen)], m_kind, path, error))
    {
        ShowWarning("The report " + path + " was not written: " + error);
        return CString();
    }
    return path;
}

void InstallAnalysisResultsWindows(QWidget* parent)
{
    // The viewers may outlive the parent widget. The pointer turns null when the widget is
    // destroyed, and the window then opens without a parent.
    QPointer<QWidget> owner(parent);
    auto show = [owner](AnalysisKind kind)
    {
        // Calling show opens nothing; it returns the viewer for one kind. Owner and kind are
        // captured by value because the viewer runs after this function has returned.
        return [owner, kind](CQuorModelFile& model, int)
        {
            // A new window for each call, so the results are read afresh every time. After a
            // failed Load the warning has been given and the window is not opened.
            CAnalysisResultsWindow window(model, kind, owner);
            if (window.Load())
                window.exec();
        };
    };
    CBasketReductions::Get().SetViewer(show(AnalysisKind::BasketReduction));
    CGoalProgramming::Get().SetViewer(show(AnalysisKind::GoalProgramming));
    CRangingAnalysis::Get().SetViewer(show(AnalysisKind::Ranging));
    CParametricCommand::Get().SetViewer(show(AnalysisKind::Parametric));
}
