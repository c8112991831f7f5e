// The table grid's window: template 7's view (CTableGridHostView) in a
// child frame, a read-only grid over the table the matrix generator's grid
// shows (row names, their texts, one column per table column), with the
// found cell current. Its commands go to the application's grid operations:
// File > Print and Print Preview (on a QPrinter), Edit > Find (the Find
// dialog), Shift+Right and Shift+Left (the next and the previous table).
#pragma once

#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CWizGrid;
class CWizGridView;
class QLabel;
class QPrinter;
class QVBoxLayout;
struct CMatrixGeneratorTable;

class CTableGridHostView : public QWidget, public IView, public CCommandTarget
{
    Q_OBJECT

public:
    explicit CTableGridHostView(QWidget* parent = nullptr);
    ~CTableGridHostView() override;

    void OnUpdate(IView*, long) override { Load(); }
    ICommandTarget* CommandTarget() override { return this; }

    // The grid's table and found cell shown again.
    void Load();
    // The table shown (empty when none) and the grid over it.
    const QString& TableName() const { return m_table; }
    CWizGridView* GridView() const { return m_view; }
    CWizGrid* Grid() const { return m_grid.get(); }
    // Paints the table (title, headings, cells) on the printer's pages.
    void PrintTo(QPrinter& printer) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Fill(const CMatrixGeneratorTable& table, int foundRow, int foundColumn);

    QLabel* m_title;
    QVBoxLayout* m_layout;
    std::unique_ptr<CWizGrid> m_grid;
    CWizGridView* m_view = nullptr;
    QString m_table;
};

// The find dialog of the grid (resource 1820 "Find Dialog"): the history in
// combo box 1372, Match case 1525 (checked), OK 1, Cancel 2.
bool RunTableGridFindDialog(const std::vector<CString>& history, CString& text, BOOL& matchCase,
                            QWidget* parent = nullptr);

// Template 7's window factory, the grid host of the matrix generator's
// operations and the grid's find dialog (null frame: removed).
void InstallTableGridWindows(QWidget* frame);
// The view the grid was attached to last, when it is still open.
CTableGridHostView* OpenTableGridView();
