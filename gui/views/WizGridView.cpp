#include "gui/views/WizGridView.h"

#include "gui/framework/QtText.h"
#include "util/InputCodes.h"
#include "util/MessageBoxes.h"
#include "util/grid/WizGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>

#include <algorithm>

namespace
{
QColor FromColorRef(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Qt::Alignment Alignment(int align)
{
    switch (align)
    {
    case WIZ_ALIGN_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case WIZ_ALIGN_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

unsigned GridKey(int key)
{
    switch (key)
    {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_F2: return VK_F2;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: return 0;
    }
}
} // namespace

// ---- model ----

CWizGridModel::CWizGridModel(CWizGrid& grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid)
{
    m_rows = rowCount();
    m_columns = columnCount();
}

bool CWizGridModel::HasFooterRow() const
{
    return m_grid.m_bShowFooter != FALSE;
}

bool CWizGridModel::IsFooterRow(int row) const
{
    return HasFooterRow() && row == m_grid.GetRowCount();
}

int CWizGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.GetRowCount() + (HasFooterRow() ? 1 : 0);
}

int CWizGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.GetColumnCount();
}

QVariant CWizGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row(), col = index.column();
    const CWizGridCol& column = m_grid.GetColumn(col);
    const QPalette palette;
    if (IsFooterRow(row))
    {
        const bool total = m_grid.HasColumnTotal(col);
        const bool highlight = total && m_grid.IsColumnTotalHighlighted(col);
        switch (role)
        {
        case Qt::DisplayRole:
            if (column.m_nType == WIZ_COL_ROW_NUMBER)
            {
                QStringList lines;
                for (const CString& line : column.m_headerLines)
                    lines << ToQString(line);
                return lines.join(QLatin1Char('\n'));
            }
            return total ? ToQString(m_grid.GetColumnTotalText(col)) : QString();
        case Qt::TextAlignmentRole: return QVariant::fromValue(Alignment(column.m_nCellAlign));
        case WizTotalHighlightRole: return highlight;
        case Qt::ForegroundRole:
            return highlight ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
        case Qt::BackgroundRole:
            if (column.m_nType == WIZ_COL_ROW_NUMBER)
                return palette.color(QPalette::Button);
            return highlight ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
        default: return {};
        }
    }
    if (column.m_nType == WIZ_COL_ROW_NUMBER)
    {
        switch (role)
        {
        case Qt::DisplayRole: return row + 1;
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        case Qt::BackgroundRole: return palette.color(QPalette::Button);
        case Qt::ForegroundRole: return palette.color(QPalette::ButtonText);
        default: return {};
        }
    }
    const CWizGridCell& cell = m_grid.GetCell(row, col);
    const bool highlighted = !cell.readOnly && (cell.marked || (column.m_bHighlightEmpty && cell.text.IsEmpty()));
    switch (role)
    {
    case Qt::DisplayRole:
    {
        QString text = ToQString(cell.text);
        // A highlighted empty cell shows a band as wide as the column.
        if (highlighted && text.isEmpty())
            text = QString(column.m_nWidthChars, QLatin1Char(' '));
        return text;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(Alignment(column.m_nCellAlign));
    case WizMarkedRole: return cell.marked != FALSE;
    case WizReadOnlyRole: return cell.readOnly != FALSE;
    case Qt::ForegroundRole:
        if (cell.hasTextColor)
            return FromColorRef(cell.textColor);
        if (cell.readOnly)
            return palette.color(QPalette::Disabled, QPalette::Text);
        return highlighted ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    case Qt::BackgroundRole:
        if (cell.hasBackColor)
            return FromColorRef(cell.backColor);
        return highlighted ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    default: return {};
    }
}

QVariant CWizGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_grid.GetColumnCount())
        return {};
    const CWizGridCol& column = m_grid.GetColumn(section);
    if (role == Qt::DisplayRole)
    {
        if (column.m_nType == WIZ_COL_ROW_NUMBER)
            return QString();
        QStringList lines;
        for (const CString& line : column.m_headerLines)
            lines << ToQString(line);
        return lines.join(QLatin1Char('\n'));
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Alignment(column.m_nHeaderAlign));
    return {};
}

Qt::ItemFlags CWizGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (IsFooterRow(index.row()) || m_grid.GetColumn(index.column()).m_nType == WIZ_COL_ROW_NUMBER)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void CWizGridModel::Refresh()
{
    const int rows = rowCount(), columns = columnCount();
    if (rows != m_rows || columns != m_columns)
    {
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
        return;
    }
    if (rows > 0 && columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

// ---- date and time part editor ----

CDateTimeEditor::CDateTimeEditor(CDateEntry* date, CTimeEntry* time, QWidget* parent)
    : QWidget(parent), m_date(date), m_time(time)
{
    setObjectName(date ? QStringLiteral("DateEdit") : QStringLiteral("TimeEdit"));
    setAutoFillBackground(true);
    const QString separator = ToQString(date ? date->GetSettings().separator : CString(":"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    const QFontMetrics metrics(font());
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            layout->addWidget(new QLabel(separator, this));
        auto* part = new QLineEdit(this);
        part->setObjectName(QStringLiteral("part%1").arg(i));
        part->setFrame(false);
        // Each part holds "00" (a four-digit year "0000").
        const bool fourDigits =
            date && date->GetSettings().fourDigitYear &&
            ((date->GetSettings().order == 2 && i == 0) || (date->GetSettings().order != 2 && i == 2));
        part->setMaxLength(fourDigits ? 4 : 2);
        part->setFixedWidth(metrics.horizontalAdvance(fourDigits ? QStringLiteral("00000") : QStringLiteral("000")) +
                            4);
        part->installEventFilter(this);
        connect(part, &QLineEdit::textEdited, this,
                [this, i](const QString& text)
                {
                    if (m_date)
                        m_date->SetPartText(i, FromQString(text));
                    else
                        m_time->SetPartText(i, FromQString(text));
                });
        layout->addWidget(part);
        m_parts[i] = part;
    }
    layout->addStretch();
    Load();
}

void CDateTimeEditor::Load()
{
    for (int i = 0; i < 3; ++i)
        m_parts[i]->setText(ToQString(m_date ? m_date->GetPartText(i) : m_time->GetPartText(i)));
    FocusPart(m_date ? m_date->GetFocusedPart() : m_time->GetFocusedPart());
}

void CDateTimeEditor::FocusPart(int position)
{
    QLineEdit* part = m_parts[std::clamp(position, 0, 2)];
    part->setFocus();
    // A part typed into by the grid keeps its caret after the character; another is selected whole.
    if (part->text().size() == 1 && part->isModified())
        part->setCursorPosition(1);
    else
        part->selectAll();
}

bool CDateTimeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key())
        {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down: Q_EMIT EditorKey(key->key(), key->modifiers() & Qt::ShiftModifier); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- view ----

CWizGridView::CWizGridView(CWizGrid& grid, QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("CWizGrid"));
    m_model = new CWizGridModel(grid, this);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(grid.m_bWholeRowSelection ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setVisible(grid.m_bShowHeaders != FALSE);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    SizeColumns();
    Sync();
}

void CWizGridView::SizeColumns()
{
    const QFontMetrics metrics(font());
    const QFontMetrics headingMetrics(horizontalHeader()->font());
    const int headingMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    for (int c = 0; c < Grid().GetColumnCount(); ++c)
    {
        const CWizGridCol& column = Grid().GetColumn(c);
        const bool numeric = column.m_nType == WIZ_COL_NUMBER || column.m_nType == WIZ_COL_CURRENCY;
        int width = metrics.horizontalAdvance(numeric ? QLatin1Char('0') : QLatin1Char('W')) * column.m_nWidthChars + 8;
        if (column.m_nType == WIZ_COL_YES_NO)
            width += 15;
        for (const CString& line : column.m_headerLines)
            width = std::max(width, metrics.horizontalAdvance(ToQString(line)) + 8);
        // The header paints each heading line in its own font inside the
        // style's margin on either side; the size hint rounds the text's
        // extent its own way and can fall a pixel short, so the column is
        // sized from the painter's measure too.
        if (Grid().m_bShowHeaders)
        {
            width = std::max(width, horizontalHeader()->sectionSizeHint(c));
            for (const CString& line : column.m_headerLines)
                width = std::max(width, headingMetrics.horizontalAdvance(ToQString(line)) + 2 * headingMargin);
        }
        // A column sized for a character or two still shows its whole texts:
        // a date (the widest day and month of its format) and every cell's text.
        if (column.m_nType == WIZ_COL_DATE)
            width = std::max(width, metrics.horizontalAdvance(ToQString(
                                        Grid().GetDateEntry().FormatValue(COleDateTime(2000, 12, 28, 0, 0, 0)))) +
                                        12);
        for (int r = 0; r < Grid().GetRowCount(); ++r)
            width = std::max(width, metrics.horizontalAdvance(ToQString(Grid().GetCellText(r, c))) + 12);
        setColumnWidth(c, width);
    }
}

void CWizGridView::Sync()
{
    m_syncing = true;
    m_model->Refresh();
    const int row = Grid().GetCurrentRow(), col = Grid().GetCurrentColumn();
    if (row >= 0 && col >= 0)
        setCurrentIndex(m_model->index(row, col));
    m_syncing = false;
    if (Grid().IsEditorActive() && !m_editor)
        OpenEditor();
    else if (!Grid().IsEditorActive() && m_editor)
        CloseEditor();
    // The owner hears of a move past the edge once: later syncs (a click, a
    // refill from the owner's handler) do not repeat it.
    if (!m_signallingEdge &&
        (Grid().IsPastFirstRow() || Grid().IsPastLastRow() || Grid().IsPastFirstColumn() || Grid().IsPastLastColumn()))
    {
        m_signallingEdge = true;
        Q_EMIT PastEdge();
        m_signallingEdge = false;
        Grid().ClearEdgeFlags();
    }
    if (Grid().TakePostEnter())
        Q_EMIT EnterPosted();
}

void CWizGridView::keyPressEvent(QKeyEvent* event)
{
    const unsigned key = GridKey(event->key());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (key)
    {
        Grid().OnKeyDown(key, shift || event->key() == Qt::Key_Backtab);
        Sync();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    {
        bool ok = true;
        const CString ch = FromQString(text, &ok);
        if (ok && ch.GetLength() == 1)
        {
            Grid().OnChar(static_cast<unsigned char>(ch[0]));
            Sync();
            // The character that opened an edit box is already in it.
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void CWizGridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !m_model->IsFooterRow(index.row()))
    {
        // An open editor's content is stored first (or refused, keeping the editor).
        if (!EditorToGrid())
            return;
        Grid().OnLButtonDown(index.row(), index.column());
        Sync();
        Q_EMIT CellPressed(index.row(), index.column(), event->modifiers());
    }
    setFocus();
}

void CWizGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !m_model->IsFooterRow(index.row()))
    {
        if (!EditorToGrid())
            return;
        Grid().OnLButtonDblClk(index.row(), index.column());
        Sync();
    }
}

void CWizGridView::PlaceEditor()
{
    if (!m_editor)
        return;
    QRect rect = visualRect(m_model->index(Grid().GetCurrentRow(), Grid().GetCurrentColumn())).adjusted(-1, -1, 1, 1);
    if (qobject_cast<QComboBox*>(m_editor.data()) == nullptr && qobject_cast<CDateTimeEditor*>(m_editor.data()))
        rect.setWidth(std::max(rect.width(), m_editor->sizeHint().width()));
    m_editor->setGeometry(rect);
}

void CWizGridView::OpenEditor()
{
    CWizGrid& grid = Grid();
    switch (grid.GetEditorKind())
    {
    case WizEditorKind::EditBox:
    {
        auto* edit = new QLineEdit(viewport());
        edit->setObjectName(QStringLiteral("GridEdit"));
        if (grid.GetEditorTextLimit() > 0)
            edit->setMaxLength(grid.GetEditorTextLimit());
        edit->setText(ToQString(grid.GetEditorText()));
        edit->setCursorPosition(edit->text().size());
        edit->installEventFilter(this);
        m_editor = edit;
        break;
    }
    case WizEditorKind::DropList:
    case WizEditorKind::Combo:
    {
        auto* combo = new QComboBox(viewport());
        combo->setObjectName(QStringLiteral("GridCombo"));
        const bool editable = grid.GetEditorKind() == WizEditorKind::Combo;
        combo->setEditable(editable);
        if (editable)
            combo->setInsertPolicy(QComboBox::NoInsert);
        for (const CString& entry : grid.GetEditorList())
            combo->addItem(ToQString(entry));
        combo->setCurrentIndex(grid.GetEditorListSelection());
        if (editable && !grid.GetEditorText().IsEmpty())
            combo->setEditText(ToQString(grid.GetEditorText()));
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
        m_editor = combo;
        break;
    }
    case WizEditorKind::Date:
    case WizEditorKind::Time:
    {
        const bool date = grid.GetEditorKind() == WizEditorKind::Date;
        auto* editor = new CDateTimeEditor(date ? &grid.GetDateEntry() : nullptr, date ? nullptr : &grid.GetTimeEntry(),
                                           viewport());
        // A digit typed on the cell went into the first part.
        if (!editor->Part(0)->text().isEmpty() && editor->Part(0)->text().size() == 1)
            editor->Part(0)->setModified(true);
        connect(editor, &CDateTimeEditor::EditorKey, this,
                [this](int key, bool shift) { EditorMessage(MessageForKey(key, shift)); });
        m_editor = editor;
        break;
    }
    default: return;
    }
    PlaceEditor();
    m_editor->show();
    if (auto* editor = qobject_cast<CDateTimeEditor*>(m_editor.data()))
        editor->Load();
    else
        m_editor->setFocus();
}

void CWizGridView::CloseEditor()
{
    if (!m_editor)
        return;
    QWidget* editor = m_editor;
    m_editor = nullptr;
    editor->hide();
    editor->deleteLater();
    setFocus();
}

bool CWizGridView::StoreEditorText(const QString& text)
{
    bool ok = true;
    const CString converted = FromQString(text, &ok);
    if (!ok)
    {
        const int column = Grid().GetCurrentColumn();
        if (std::find(m_keyColumns.begin(), m_keyColumns.end(), column) != m_keyColumns.end())
        {
            ShowWarning("The code \"" + FromQString(text) +
                        "\" holds a character that has no Windows-1252 form; codes may hold only those.");
            return false;
        }
        ShowWarning("Characters without a Windows-1252 form were replaced by \"?\" in \"" + converted + "\".");
    }
    Grid().SetEditorText(converted);
    return true;
}

bool CWizGridView::EditorToGrid()
{
    if (!m_editor)
        return true;
    if (auto* edit = qobject_cast<QLineEdit*>(m_editor.data()))
        return StoreEditorText(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(m_editor.data()))
    {
        if (combo->isEditable())
            return StoreEditorText(combo->currentText());
        Grid().SetEditorListSelection(combo->currentIndex());
    }
    return true;
}

unsigned CWizGridView::MessageForKey(int key, bool shift) const
{
    switch (key)
    {
    case Qt::Key_Escape: return WIZ_EDIT_CANCEL;
    case Qt::Key_Return:
    case Qt::Key_Enter: return WIZ_EDIT_COMMIT;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return shift ? WIZ_EDIT_COMMIT : WIZ_EDIT_COMMIT_TAB;
    case Qt::Key_Down: return WIZ_EDIT_COMMIT_DOWN;
    case Qt::Key_Up: return WIZ_EDIT_COMMIT_UP;
    default: return 0;
    }
}

void CWizGridView::EditorMessage(unsigned message)
{
    if (!message || !m_editor)
        return;
    CWizGrid& grid = Grid();
    if (message != WIZ_EDIT_CANCEL && !EditorToGrid())
    {
        if (m_editor)
            m_editor->setFocus();
        return;
    }
    grid.OnEditorMessage(message);
    if (grid.IsEditorActive())
    {
        // Refused content keeps its editor open; a date or time editor may move to its next part.
        if (auto* editor = qobject_cast<CDateTimeEditor*>(m_editor.data()))
            editor->FocusPart(grid.GetEditorKind() == WizEditorKind::Date ? grid.GetDateEntry().GetFocusedPart()
                                                                          : grid.GetTimeEntry().GetFocusedPart());
        m_model->Refresh();
        Q_EMIT EditorMessageDone(message);
        return;
    }
    Sync();
    Q_EMIT EditorMessageDone(message);
}

void CWizGridView::CommitEditor()
{
    EditorMessage(WIZ_EDIT_COMMIT);
}

bool CWizGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_editor)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool list = qobject_cast<QComboBox*>(m_editor.data()) != nullptr;
        // Up and Down choose in a list; in an edit box they commit and move.
        if (list && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
            return false;
        if (const unsigned message = MessageForKey(key->key(), key->modifiers() & Qt::ShiftModifier))
        {
            EditorMessage(message);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}
