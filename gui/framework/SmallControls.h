// Small controls the dialogs and grids share: an edit that takes only chosen
// classes of characters and reports navigation keys, a drop-down list that
// reports its keys, a combo box that takes file paths (dropped or copied),
// a tree that tells check-box clicks from label clicks, and a list that
// tells which item took the focus.
#pragma once

#include "platform/uicore/SmallControlRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

class QMimeData;

class CParsedEdit : public QLineEdit
{
    Q_OBJECT

public:
    CParsedEdit(int parseFlags, QWidget* parent = nullptr);
    int ParseFlags() const { return m_flags; }
    void SetParseFlags(int flags) { m_flags = flags; }
    // The spin button: the number in the text up (+1) or down (-1).
    void Spin(int step);

Q_SIGNALS:
    // EDITOR_ESCAPE ... EDITOR_UP.
    void EditorCommand(UINT command);
    // A refused character or spin step; a handler that sets *suppressBeep
    // keeps the program quiet.
    void BadInput(bool* suppressBeep);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void OnBadInput();
    int m_flags;
};

class CDropDownListComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CDropDownListComboBox(QWidget* parent = nullptr);
    // Empties the list and adds the texts in order (sorted when the box sorts and add is true).
    void FillFromArray(const QStringList& texts, bool add);

Q_SIGNALS:
    void EditorCommand(UINT command);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(int key);
};

class CDropComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CDropComboBox(QWidget* parent = nullptr);
    // Each file of the data in turn becomes the text (the last one stays).
    void TakeDroppedFiles(const QMimeData* data);
    // Ctrl+V: the first copied file's path becomes the text; plain text is left alone.
    void PasteCopiedFile();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class CCheckedItemTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CCheckedItemTreeCtrl(QWidget* parent = nullptr);

Q_SIGNALS:
    // A click on an item's check box, and on its icon or label.
    void CheckClicked(QTreeWidgetItem* item);
    void LabelClicked(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class CDetailedListCtrl : public QListWidget
{
    Q_OBJECT

public:
    explicit CDetailedListCtrl(QWidget* parent = nullptr);
    int LastFocusedItem() const { return m_lastFocused; }

Q_SIGNALS:
    void ItemFocused(int row);

private:
    int m_lastFocused = -1;
};
