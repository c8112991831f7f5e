/*
 * Puts the matrix generator's current table on screen, prints it and asks for search texts.
 * InstallTableGridWindows registers a grid host, a find dialog and the factories of the document
 * template. The generator's operations then call the host, which opens the template, and its
 * window factory makes a CTableGridHostView. The view's commands go back to those same operations
 * instead of acting on the view directly. Host and view meet through LastView, which the view's
 * constructor sets.
 */
#include "app/gui/TableGridView.h"

#include "appcore/MatrixGenerator.h"
#include "appcore/NonlinearAppState.h"
#include "nonlinear/matrixgen/MatrixGeneratorApp.h"
#include "nonlinear/matrixgen/QvtMatrixGenerator.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "util/grid/WizGrid.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace
{

// The registry number of the table grid's template; opening and installing both look it up by this
// number.
constexpr UINT kTableGridTemplate = 7;
constexpr UINT kNextTable = 33339;     // Shift+Right
constexpr UINT kPreviousTable = 33341; // Shift+Left

// Null when there is no generator or when it is of another class, so callers must test the result.
const CQvtMatrixGenerator* GridComponent()
{
    return dynamic_cast<const CQvtMatrixGenerator*>(MatrixGeneratorHold().m_pMatrixGenerator.get());
}

// Turns a value into cell text with at most ten significant digits: 0.25 gives "0.25" and
// 12345678901 gives "1.23456789e+10". Values from 1e30 up become blank cells, but large negative
// ones are printed.
CString CellText(double value)
{
    if (value >= 1e30)
        return CString();
    CString text;
    text.Format("%.10g", value);
    return text;
}

// The view made last. The QPointer turns null by itself when that view is destroyed, so the host
// can test it at any time.
QPointer<CTableGridHostView>& LastView()
{
    static QPointer<CTableGridHostView> view;
    return view;
}

// The host the matrix generator's operations open, refresh, print and
// close the grid's window through.
class CTableGridWindows final : public CMatrixGeneratorApp::GridHost
{
public:
    std::intptr_t OpenGridView() override
    {
        CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByNumber(kTableGridTemplate);
        if (tmpl == nullptr || tmpl->OpenDocumentFile(CString(), TRUE) == nullptr)
            return 0;
        // Opening the document ran the window factory, and the view's constructor has stored
        // itself in LastView by now. The view's address serves as the handle, and 0 means that
        // nothing was opened.
        return reinterpret_cast<std::intptr_t>(LastView().data());
    }
    void CloseGridView() override
    {
        if (!LastView())
            return;
        // The view sits inside an MDI child, so the search climbs the parents to the sub-window
        // and closes that; closing the view alone would leave an empty frame.
        for (QWidget* w = LastView()->parentWidget(); w != nullptr; w = w->parentWidget())
            if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            {
                frame->close();
                return;
            }
    }
    void Refresh() override
    {
        if (LastView())
        {
            // The table is read again before the frame is brought up, so the window shows the
            // current contents and found cell.
            LastView()->Load();
            for (QWidget* w = LastView()->parentWidget(); w != nullptr; w = w->parentWidget())
                if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
                {
                    frame->showMaximized();
                    break;
                }
        }
    }
    void Print(bool preview) override
    {
        if (!LastView())
            return;
        // A copy of the pointer, because LastView may change while a dialog runs its own event
        // loop. It is tested again before painting for the same reason.
        QPointer<CTableGridHostView> view = LastView();
        if (preview)
        {
            QPrintPreviewDialog dialog(&Printer(), view);
            // The preview asks for the pages through this signal, possibly several times, for
            // example after a change of page layout. PrintTo therefore has to draw the whole table
            // on each call.
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, view,
                             [view](QPrinter* printer)
                             {
                                 if (view)
                                     view->PrintTo(*printer);
                             });
            dialog.exec();
            return;
        }
        QPrintDialog dialog(&Printer(), view);
        if (dialog.exec() == QDialog::Accepted && view)
            view->PrintTo(Printer());
    }
    void PrintSetup() override
    {
        // The result is not needed: on acceptance the dialog stores the settings in the shared
        // printer, and later prints and previews use them.
        QPrintDialog dialog(&Printer(), LastView().data());
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.exec();
    }

private:
    // Made at the first print and kept for the next: a printer loads the
    // platform's print support (CUPS and the libraries it stands on) and asks
    // it for the default printer, which a window that never prints should not
    // pay for at its start.
    QPrinter& Printer()
    {
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>();
        return *m_printer;
    }

    std::unique_ptr<QPrinter> m_printer;
};

// Owns the host. SetGridHost gets a bare pointer to it, so the host must be withdrawn there before
// this is reset.
std::unique_ptr<CTableGridWindows>& Windows()
{
    static std::unique_ptr<CTableGridWindows> windows;
    return windows;
}

} // namespace

CTableGridHostView::CTableGridHostView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CTableGridHostView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tableTitle"));
    m_layout->addWidget(m_title);
    AddCommand(ID_FILE_PRINT, [](UINT) { MatrixGeneratorOperations().PrintTableGrid(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [](UINT) { MatrixGeneratorOperations().PreviewTableGrid(); });
    AddCommand(ID_FILE_PRINT_SETUP, [](UINT) { MatrixGeneratorOperations().PrintSetupTableGrid(); });
    AddCommand(ID_EDIT_FIND, [](UINT) { MatrixGeneratorOperations().FindInTableGrid(); });
    // The option value gives the direction: 1 goes to the next table, 0 to the previous one.
    AddCommand(kNextTable, [](UINT) { MatrixGeneratorOperations().SetTableGridOption(1); });
    AddCommand(kPreviousTable, [](UINT) { MatrixGeneratorOperations().SetTableGridOption(0); });
    // Registration comes after the layout and title are made and before the first Load, which
    // writes to both of them.
    LastView() = this;
    MatrixGeneratorHold().m_pTableGridView = this;
    Load();
}

CTableGridHostView::~CTableGridHostView()
{
    // The grid is gone: the next grid command makes it again.
    if (MatrixGeneratorHold().m_pTableGridView == this)
    {
        MatrixGeneratorHold().m_pTableGridView = nullptr;
        NonlinearApp().SetTableGridLoaded(false);
        NonlinearApp().SetTableGridConnected(false);
    }
}

void CTableGridHostView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}

void CTableGridHostView::Load()
{
    const CQvtMatrixGenerator* component = GridComponent();
    const CMatrixGeneratorTable* table =
        component != nullptr && component->GridLoaded() ? component->FindTable(component->GridTable()) : nullptr;
    if (table == nullptr)
    {
        m_table.clear();
        m_title->setText(QStringLiteral("No table is loaded."));
        // An empty table still gives a grid with its two fixed columns and no rows, so m_view and
        // m_grid are set after every Load.
        Fill(CMatrixGeneratorTable(), -1, -1);
        return;
    }
    m_table = ToQString(table->name);
    // The grid shows the tables as the matrix generator read them; they are
    // changed in their sources, and the title says so.
    m_title->setText(ToQString(table->name + (table->description.IsEmpty() ? CString() : " -- " + table->description) +
                               "  (read-only: change the table in its source, then View > Reload Table Grid)"));
    Fill(*table, component->FoundRow(), component->FoundColumn());
}

// Builds a new grid and view from the table and swaps them for the old pair. Grid column 0 holds
// the row name, column 1 the row's text, and table column c goes to grid column c + 2. All cells
// are locked.
void CTableGridHostView::Fill(const CMatrixGeneratorTable& table, int foundRow, int foundColumn)
{
    // A table has its own columns: a new grid each time.
    auto grid = std::make_unique<CWizGrid>();
    grid->AddColumn(CWizGridCol("", WIZ_COL_TEXT, 10));
    grid->AddColumn(CWizGridCol("TEXT", WIZ_COL_TEXT, 24));
    // The width follows the heading with two characters to spare, but is at least 10: a heading of
    // 5 characters gets 10, one of 12 gets 14.
    for (const CString& column : table.columns)
        grid->AddColumn(CWizGridCol(column, WIZ_COL_TEXT, std::max(10, column.GetLength() + 2)));
    grid->InitGrid(static_cast<int>(table.rows.size()));
    const std::size_t columns = table.columns.size();
    for (std::size_t r = 0; r < table.rows.size(); ++r)
    {
        const int row = static_cast<int>(r);
        grid->SetCellTextAndLock(row, 0, table.rows[r], TRUE);
        grid->SetCellTextAndLock(row, 1, r < table.texts.size() ? table.texts[r] : CString(), TRUE);
        for (std::size_t c = 0; c < columns; ++c)
        {
            // The values lie row by row in one vector. With 4 columns, row 2 and column 1 are at 2
            // * 4 + 1 = 9, shown in grid column 3. Missing values and texts become blank cells.
            const std::size_t at = r * columns + c;
            grid->SetCellTextAndLock(row, static_cast<int>(c) + 2,
                                     at < table.values.size() ? CellText(table.values[at]) : CString(), TRUE);
        }
    }
    // A found row wins and its name cell is selected. Otherwise a found column selects its cell in
    // the first row: table column 3 is grid column 5. Passing -1 for both selects nothing here.
    if (foundRow >= 0 && foundRow < grid->GetRowCount())
        grid->SelectCell(foundRow, 0);
    else if (foundColumn >= 0 && grid->GetRowCount() > 0)
        grid->SelectCell(0, foundColumn + 2);
    auto* view = new CWizGridView(*grid, this);
    view->setObjectName(QStringLiteral("tableGrid"));
    if (m_view != nullptr)
    {
        m_layout->replaceWidget(m_view, view);
        // Deletes the old view at the end of this block, before m_grid is replaced below, so that
        // the old view never refers to a destroyed grid.
        const std::unique_ptr<CWizGridView> replaced(m_view);
    }
    else
        m_layout->addWidget(view, 1);
    m_view = view;
    // Moving the pointer leaves the CWizGrid at its address, so the reference given to the new
    // view stays valid.
    m_grid = std::move(grid);
    m_view->SizeColumns();
    m_view->Sync();
}

// Prints in bands of eight columns, and every row of one band comes before the next band starts.
// Row names and texts are grid columns 0 and 1, so they appear in the first band. With 20 columns
// and 100 rows at 47 rows a page, there are 3 bands of 3 pages, 9 in all.
void CTableGridHostView::PrintTo(QPrinter& printer) const
{
    QPainter painter;
    if (!painter.begin(&printer) || !m_grid)
        return;
    const QRect page = painter.viewport();
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height() + 2;
    const int columns = m_grid->GetColumnCount();
    // Fewer than eight columns share the full width; from eight on, each gets an eighth of it.
    const int width = columns > 0 ? std::max(1, page.width() / std::min(columns, 8)) : page.width();
    // Eight columns a page across; rows as many as fit a page down.
    const int rowsPerPage = std::max(1, page.height() / line - 3);
    bool first = true;
    // The lower bound of 1 in both loops makes a table without rows print one page per band, with
    // its title and headings.
    for (int fromColumn = 0; fromColumn < std::max(columns, 1); fromColumn += 8)
        for (int fromRow = 0; fromRow < std::max(m_grid->GetRowCount(), 1); fromRow += rowsPerPage)
        {
            // The page break comes before each page but the first, so no blank page follows the
            // last.
            if (!first)
                printer.newPage();
            first = false;
            int y = line;
            painter.drawText(0, y, m_title->text());
            y += 2 * line;
            for (int c = fromColumn; c < std::min(columns, fromColumn + 8); ++c)
                painter.drawText((c - fromColumn) * width, y,
                                 ToQString(m_grid->GetColumn(c).m_headerLines.empty()
                                               ? CString()
                                               : m_grid->GetColumn(c).m_headerLines.front()));
            for (int r = fromRow; r < std::min(m_grid->GetRowCount(), fromRow + rowsPerPage); ++r)
            {
                y += line;
                for (int c = fromColumn; c < std::min(columns, fromColumn + 8); ++c)
                    painter.drawText((c - fromColumn) * width, y, ToQString(m_grid->GetCellText(r, c)));
            }
        }
    painter.end();
}

// Asks for the search text and case option. Both outputs are written after OK only, so Cancel
// leaves the caller's values as they were. The text is passed on untrimmed, and the case box
// starts checked whatever matchCase holds.
bool RunTableGridFindDialog(const std::vector<CString>& history, CString& text, BOOL& matchCase, QWidget* parent)
{
    QDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("id1820"));
    dialog.setWindowTitle(QStringLiteral("Find Dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("id1372"));
    // Typed texts are searched too: the history only offers the earlier ones.
    combo->setEditable(true);
    for (const CString& entry : history)
        combo->addItem(ToQString(entry));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
    auto* match = new QCheckBox(QStringLiteral("Match case"), &dialog);
    match->setObjectName(QStringLiteral("id1525"));
    match->setChecked(true);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("id1"));
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(new QLabel(QStringLiteral("Find what:"), &dialog));
    layout->addWidget(combo);
    layout->addWidget(match);
    layout->addWidget(buttons);
    combo->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = FromQString(combo->currentText());
    matchCase = match->isChecked() ? TRUE : FALSE;
    return true;
}

void InstallTableGridWindows(QWidget* frame)
{
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByNumber(kTableGridTemplate);
    if (frame == nullptr)
    {
        // The host is withdrawn from the generator before it is destroyed, since the generator
        // keeps a bare pointer.
        CMatrixGeneratorApp::SetGridHost(nullptr);
        Windows().reset();
        SetTableGridFindDialog(nullptr);
        if (tmpl != nullptr)
            tmpl->SetWindowFactory(nullptr);
        return;
    }
    Windows() = std::make_unique<CTableGridWindows>();
    CMatrixGeneratorApp::SetGridHost(Windows().get());
    // The find dialog's callback can outlive the frame. The QPointer then gives null, and the
    // dialog falls back to the active window as its parent.
    QPointer<QWidget> owner(frame);
    SetTableGridFindDialog(
        [owner](const std::vector<CString>& history, CString& text, BOOL& matchCase)
        {
            // Local values, so that matchCase changes only when the dialog was accepted and the
            // history rule took the text.
            CString typed;
            BOOL match = TRUE;
            if (!RunTableGridFindDialog(history, typed, match, owner.data()))
                return false;
            // The typed text through the history's rule; a blank text closes
            // the dialog without a search.
            std::vector<CString>& kept = MatrixGeneratorHold().m_strFindHistory;
            if (!AcceptTableGridFind(kept, typed, text))
                return false;
            matchCase = match;
            return true;
        });
    // Without the template the host and the find dialog stay installed, but OpenGridView finds no
    // template either and returns 0.
    if (tmpl == nullptr)
        return;
    tmpl->SetDocumentFactory([]() { return std::make_unique<CDocument>(); });
    tmpl->SetWindowFactory(
        [](CDocument& document) -> BOOL
        {
            auto* view = new CTableGridHostView;
            // One object fills three arguments, since the view's class is a QWidget, an IView and
            // a command target at once.
            auto made = std::make_unique<CChildFrame>(document, view, view, view);
            made->setWindowTitle(QStringLiteral("Table Grid"));
            auto* child = AddChildFrame(std::move(made));
            if (!child)
                return FALSE;
            child->showMaximized();
            return TRUE;
        });
}

CTableGridHostView* OpenTableGridView()
{
    return LastView().data();
}
