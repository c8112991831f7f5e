// The grid widget over CWizGrid: a table view whose model reads the grid's
// cells, and in-place editors (edit box, drop-down list, editable list, the
// date and time part editors) whose keys become the grid's editor messages.
// Keys and characters typed into the table go to CWizGrid::OnKeyDown and
// OnChar, the clicks to its mouse handlers: every rule stays in the grid.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include <vector>

class CWizGrid;
class CDateEntry;
class CTimeEntry;
class QLineEdit;

// Roles beside Qt's own: the grid's flags of a cell.
enum WizGridRole
{
    WizMarkedRole = Qt::UserRole + 1, // bool: marked by validation or the owner
    WizReadOnlyRole,                  // bool
    WizTotalHighlightRole,            // bool, footer row: the total breaks its checks
};

class CWizGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CWizGridModel(CWizGrid& grid, QObject* parent = nullptr);

    CWizGrid& Grid() const { return m_grid; }
    // The footer row (totals) follows the page's rows when the grid shows a footer.
    bool HasFooterRow() const;
    bool IsFooterRow(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Everything may have changed (after a key, a click or an editor message).
    void Refresh();

private:
    CWizGrid& m_grid;
    int m_rows = 0;
    int m_columns = 0;
};

// The date or time part editor: three part boxes with the separators of the
// entry's settings between them, in display order.
class CDateTimeEditor : public QWidget
{
    Q_OBJECT

public:
    CDateTimeEditor(CDateEntry* date, CTimeEntry* time, QWidget* parent);

    QLineEdit* Part(int position) const { return m_parts[position]; }
    // Part texts and the focused part from the entry.
    void Load();
    void FocusPart(int position);

Q_SIGNALS:
    // A key the grid takes as an editor message (Enter, Tab, Esc, Up, Down).
    void EditorKey(int key, bool shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDateEntry* m_date;
    CTimeEntry* m_time;
    QLineEdit* m_parts[3] = {};
};

class CWizGridView : public QTableView
{
    Q_OBJECT

public:
    explicit CWizGridView(CWizGrid& grid, QWidget* parent = nullptr);

    CWizGrid& Grid() const { return m_model->Grid(); }
    CWizGridModel* GridModel() const { return m_model; }
    // The open in-place editor, null when none.
    QWidget* Editor() const { return m_editor; }

    // The grid's state shown again: cells, current cell, the editor opened
    // or closed as the grid says.
    void Sync();
    // Column widths from the columns' widths in characters.
    void SizeColumns();
    // Commits an open editor as Enter does.
    void CommitEditor();
    // Columns whose text is a key (a code): a typed character with no
    // Windows-1252 form is refused there and the editor stays open; in other
    // columns it is replaced and the user is warned.
    void SetKeyColumns(std::vector<int> columns) { m_keyColumns = std::move(columns); }

Q_SIGNALS:
    // An editor message reached the grid (the owner reads back what it committed).
    void EditorMessageDone(unsigned message);
    // A click reached the grid on the cell (the owner's marking follows it).
    void CellPressed(int row, int column, Qt::KeyboardModifiers modifiers);
    // The grid asked for an Enter key after a commit (m_bPostEnterAfterCommit).
    void EnterPosted();
    // A move tried to leave the page (the owner pages its records).
    void PastEdge();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab moves between cells (the grid's rule), not between widgets.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void OpenEditor();
    void CloseEditor();
    void PlaceEditor();
    // The editor's text or list choice into the grid's editor state; false
    // (after a warning) when a key column's text has no single-byte form.
    bool EditorToGrid();
    bool StoreEditorText(const QString& text);
    // Hands the editor's content to the grid and sends it the message.
    void EditorMessage(unsigned message);
    unsigned MessageForKey(int key, bool shift) const;

    CWizGridModel* m_model;
    QPointer<QWidget> m_editor;
    std::vector<int> m_keyColumns;
    bool m_syncing = false;
    bool m_signallingEdge = false;
};
