/*
 * Small input widgets that report through signals. The line edit filters keystrokes by its parse
 * flags and, like the drop-down list, turns Tab, Enter and Escape into editor commands before Qt
 * can move the focus or pass the key to the dialog. The editable combo box takes file paths from
 * drops and from the clipboard. The tree tells a press on a check box from one elsewhere on the
 * item, and the list remembers the last row that was current.
 */
#include "gui/framework/SmallControls.h"

#include "gui/framework/QtText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace
{
constexpr int kMaxPath = 259;

// The first local file among the urls, at most 259 characters; empty when none.
QString FirstFilePath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile().left(kMaxPath);
    return QString();
}
} // namespace

CParsedEdit::CParsedEdit(int parseFlags, QWidget* parent) : QLineEdit(parent), m_flags(parseFlags) {}

void CParsedEdit::OnBadInput()
{
    // A listener silences the beep by setting this flag through the pointer. It is a local, so
    // that works only over a direct connection, whose slot runs before the emit returns.
    bool suppress = false;
    Q_EMIT BadInput(&suppress);
    if (!suppress)
        QApplication::beep();
}

// The base class handles Tab as a focus change before keyPressEvent would see it, so the key has
// to be caught here.
bool CParsedEdit::event(QEvent* event)
{
    // Tab reaches the edit instead of moving the focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
    {
        Q_EMIT EditorCommand(EDITOR_TAB);
        return true;
    }
    return QLineEdit::event(event);
}

void CParsedEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The command goes out before the focus leaves the edit. Returning without the base class
        // leaves the event accepted, so Enter does not travel on to a dialog's default button.
        Q_EMIT EditorCommand(EDITOR_ENTER);
        if (parentWidget())
            parentWidget()->setFocus();
        return;
    case Qt::Key_Escape:
        Q_EMIT EditorCommand(EDITOR_ESCAPE);
        setFocus();
        return;
    case Qt::Key_Up: Q_EMIT EditorCommand(EDITOR_UP); return;
    case Qt::Key_Down: Q_EMIT EditorCommand(EDITOR_DOWN); return;
    default: break;
    }
    const QString text = event->text();
    // Arrow keys carry no text and Ctrl shortcuts are let through, so neither is filtered;
    // Backspace does carry text and is checked like a letter.
    if (!text.isEmpty() && !(event->modifiers() & Qt::ControlModifier))
    {
        bool ok = true;
        const CString single = FromQString(text, &ok);
        // One refused character drops the whole keystroke, and a character without a single-byte
        // form is refused too. The cast keeps codes above 127 positive: 0xE9 is passed as 233, not
        // -23.
        for (int i = 0; i < single.GetLength(); ++i)
            if (!ok || !ParsedEditAccepts(m_flags, static_cast<unsigned char>(single[i])))
            {
                OnBadInput();
                return;
            }
    }
    QLineEdit::keyPressEvent(event);
}

void CParsedEdit::Spin(int step)
{
    setFocus();
    int value = 0;
    // Text that cannot be stepped stays as it is and is reported like a bad key; in both cases it
    // ends up selected, so typing replaces it.
    if (SpinParsedValue(FromQString(text()), step, value))
        setText(QString::number(value));
    else
        OnBadInput();
    selectAll();
}

CDropDownListComboBox::CDropDownListComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // The open list is a separate widget that receives the keys itself, so it needs a filter to
    // share the key handling.
    view()->installEventFilter(this);
}

void CDropDownListComboBox::FillFromArray(const QStringList& texts, bool add)
{
    clear();
    if (add)
    {
        // Added: a sorting box sorts them.
        addItems(texts);
        // Sorting depends on the dynamic property "sorted"; the insert path below keeps the order
        // of the array regardless.
        if (property("sorted").toBool())
            model()->sort(0);
    }
    else
        for (const QString& text : texts)
            insertItem(count(), text);
}

// Shared by the closed box and its open list. Returns true when the key was a command and must go
// no further; the list is closed before the signal is sent.
bool CDropDownListComboBox::HandleKey(int key)
{
    UINT command = 0;
    if (key == Qt::Key_Tab)
        command = EDITOR_TAB;
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        command = EDITOR_ENTER;
    else if (key == Qt::Key_Escape)
        command = EDITOR_ESCAPE;
    if (!command)
        return false;
    hidePopup();
    Q_EMIT EditorCommand(command);
    if (parentWidget())
        parentWidget()->setFocus();
    return true;
}

bool CDropDownListComboBox::event(QEvent* event)
{
    // A key handled here never reaches keyPressEvent, so its command is not sent twice.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QComboBox::event(event);
}

void CDropDownListComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event->key()))
        QComboBox::keyPressEvent(event);
}

bool CDropDownListComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // The open list: its Tab, Enter and Escape close it and never reach the dialog.
    if (watched == view() && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QComboBox::eventFilter(watched, event);
}

CDropComboBox::CDropComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setAcceptDrops(true);
}

void CDropComboBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only to a widget that has accepted the drag.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CDropComboBox::TakeDroppedFiles(const QMimeData* data)
{
    if (!data)
        return;
    // Every local file overwrites the text, so after dropping a and b the box shows b; pasting
    // takes the first one instead.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            setEditText(url.toLocalFile().left(kMaxPath));
}

void CDropComboBox::PasteCopiedFile()
{
    // Without a copied local file the path is empty and the current text stays.
    const QString path = FirstFilePath(QApplication::clipboard()->mimeData());
    if (!path.isEmpty())
        setEditText(path);
}

void CDropComboBox::dropEvent(QDropEvent* event)
{
    TakeDroppedFiles(event->mimeData());
    event->acceptProposedAction();
}

void CDropComboBox::keyPressEvent(QKeyEvent* event)
{
    // The standard paste sequence can include other keys, such as Shift+Insert on Windows; they
    // are handled the same way.
    if (event->matches(QKeySequence::Paste) ||
        (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)))
    {
        PasteCopiedFile();
        // Ctrl+V takes only copied files; plain text is left to the context menu.
        return;
    }
    QComboBox::keyPressEvent(event);
}

CCheckedItemTreeCtrl::CCheckedItemTreeCtrl(QWidget* parent) : QTreeWidget(parent) {}

void CCheckedItemTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    bool onCheck = false;
    if (item)
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualItemRect(item);
        // Without this feature the style lays out no check box, and the rectangle asked for next
        // would not match one.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect check = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
        onCheck = (item->flags() & Qt::ItemIsUserCheckable) && check.contains(event->position().toPoint());
    }
    // The tree's own handling (toggling the box) still happens.
    QTreeWidget::mousePressEvent(event);
    // A press on empty space sends neither signal, and an item the user cannot check always counts
    // as a label.
    if (item)
        onCheck ? Q_EMIT CheckClicked(item) : Q_EMIT LabelClicked(item);
}

CDetailedListCtrl::CDetailedListCtrl(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                // The row is -1 when nothing is current, for example after the list is cleared;
                // the last real row is then kept and no signal is sent.
                if (row < 0)
                    return;
                m_lastFocused = row;
                Q_EMIT ItemFocused(row);
            });
}
