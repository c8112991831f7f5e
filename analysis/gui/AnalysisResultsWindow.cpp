#include "analysis/gui/AnalysisResultsWindow.h"

#include "analysis/basket/BasketReduction.h"
#include "analysis/goal/ParametricCommand.h"
#include "analysis/goal/RangingCommand.h"
#include "analysis/goal/AnalysisCommands.h"
#include "appcore/QUOR32App.h"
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
    if (!ReadAnalysisResults(GetResultsDatabasePath(theApp, m_model.m_strModelName), m_kind, m_results, error))
    {
        ShowWarning(error);
        return false;
    }
    m_choice->clear();
    for (const AnalysisResults& r : m_results)
    {
        CString text;
        text.Format("Solution %d, case %d%s", r.solutionId, r.caseId, r.description.GetString());
        m_choice->addItem(ToQString(text));
    }
    ShowChosen();
    return true;
}

void CAnalysisResultsWindow::ShowChosen()
{
    m_table->clear();
    const int chosen = m_choice->currentIndex();
    if (chosen < 0 || chosen >= static_cast<int>(m_results.size()))
    {
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
        return;
    }
    const AnalysisResults& r = m_results[static_cast<std::size_t>(chosen)];
    QStringList headings = {QStringLiteral("AnalysisID"), QStringLiteral("AnalysisName"), QStringLiteral("Text"),
                            QStringLiteral("Value"), QStringLiteral("OBJFN")};
    for (const CString& v : r.variables)
        headings << ToQString(v);
    m_table->setColumnCount(headings.size());
    m_table->setHorizontalHeaderLabels(headings);
    m_table->setRowCount(static_cast<int>(r.solves.size() + (r.goals.empty() ? 0 : r.goals.size() + 1)));
    int row = 0;
    auto put = [this](int row, int column, const QString& text)
    { m_table->setItem(row, column, new QTableWidgetItem(text)); };
    for (const AnalysisSolve& s : r.solves)
    {
        put(row, 0, QString::number(s.id));
        put(row, 1, ToQString(s.name));
        put(row, 2, ToQString(s.text));
        put(row, 3, QString::number(s.value, 'g', 12));
        put(row, 4, QString::number(s.objective, 'g', 12));
        for (std::size_t v = 0; v < s.activities.size(); ++v)
            put(row, 5 + static_cast<int>(v), QString::number(s.activities[v], 'g', 12));
        ++row;
    }
    if (!r.goals.empty())
        ++row;
    for (const AnalysisGoalRow& g : r.goals)
    {
        put(row, 1, ToQString(g.goalCase));
        put(row, 2, ToQString(g.variable));
        put(row, 3, QString::number(g.value, 'g', 12));
        put(row, 4, QString::number(g.objective, 'g', 12));
        ++row;
    }
    m_table->resizeColumnsToContents();
}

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
    QPointer<QWidget> owner(parent);
    auto show = [owner](AnalysisKind kind)
    {
        return [owner, kind](CQuorModelFile& model, int)
        {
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
