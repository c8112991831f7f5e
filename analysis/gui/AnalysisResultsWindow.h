// The results view of the solution analyses: the stored basket reductions
// or goal programming runs of the model's results database, one chosen at a
// time, shown as a table of its solves (name, text, value, objective and
// every variable's activity) and, for goal programming, its goal rows; and
// "Create Reports", the report workbook of the chosen one.
#pragma once

#include "analysis/base/AnalysisResults.h"

#include <QDialog>

class QComboBox;
class QTableWidget;
class CQuorModelFile;

class CAnalysisResultsWindow : public QDialog
{
    Q_OBJECT

public:
    CAnalysisResultsWindow(CQuorModelFile& model, AnalysisKind kind, QWidget* parent = nullptr);
    // FALSE when the results could not be read (said in a warning).
    bool Load();
    const std::vector<AnalysisResults>& Results() const { return m_results; }
    QTableWidget* Table() const { return m_table; }
    // The report of the chosen analysis; its path, empty after a warning.
    CString CreateReports();

private:
    void ShowChosen();
    CQuorModelFile& m_model;
    AnalysisKind m_kind;
    std::vector<AnalysisResults> m_results;
    QComboBox* m_choice;
    QTableWidget* m_table;
};

void InstallAnalysisResultsWindows(QWidget* parent);
