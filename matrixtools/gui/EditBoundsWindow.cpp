/*
 * Shows the bounds list in a document window: a scrollable view with fixed control positions, the
 * child frame around it, and the functions that tie both to a document template. User actions read
 * the grid back into the list, run a list command and refill the grid, with m_filling holding off
 * signals the refill itself causes. OK and Cancel settle the save question in the list and then
 * close the frame with that answer, while closing the frame directly asks the view first.
 * RegisterEditBoundsWindow must have set the template's factories before OpenEditBoundsWindow can
 * produce this window.
 */
#include "matrixtools/gui/EditBoundsWindow.h"

#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "matrixtools/gui/EditBoundsGrid.h"
#include "util/ModelFolderFiles.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace
{
constexpr int kControlHeight = 22;

// Without a primary screen a width of 1024 is assumed, and the result is at least 1, so the grid
// is not set up with zero lines.
int LinesForScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return std::max(1, CEditBoundsList::WindowLinesForScreen(screen ? screen->geometry().width() : 1024));
}

QPushButton* Button(QWidget* parent, int id, const char* caption, int x, int y, bool enabled = true)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    button->setAutoDefault(false);
    button->setGeometry(x, y, 100, kControlHeight);
    button->setEnabled(enabled);
    return button;
}
} // namespace

// A line count of zero or less means that the screen width decides. The list may settle on its own
// count, so the code below asks VisibleLines instead of using the parameter.
CEditBoundsView::CEditBoundsView(CDocument& document, const CString& modelDirectory, int lines, QWidget* parent,
                                 CEditBoundsList::Sources sources)
    : QScrollArea(parent), m_document(document),
      m_list(EditBoundsVariant::Window, modelDirectory, lines > 0 ? lines : LinesForScreen(), std::move(sources))
{
    setObjectName(QStringLiteral("CEditBoundsView"));
    setWindowTitle(QStringLiteral("Edit Bounds"));
    // The canvas has no parent until setWidget hands it to the scroll area, which then owns it and
    // the controls on it.
    auto* canvas = new QWidget;
    canvas->setBackgroundRole(QPalette::Button);
    canvas->setAutoFillBackground(true);

    // Unlike the dialog's grid, this one posts Enter after each committed edit:
    // the view reads the edits back on it.
    InitEditBoundsGrid(m_grid, m_list.VisibleLines());
    m_grid.m_bPostEnterAfterCommit = TRUE;
    m_view = new CWizGridView(m_grid, canvas);
    m_view->setObjectName(QStringLiteral("grid"));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * m_view->frameWidth();
    const int gridWidth = m_view->horizontalHeader()->length() + frame;
    // The height is the header plus one default section per visible line, so every line fits
    // without the view's own scroll bars. Moving through the list is left to the separate bar
    // beside the grid.
    const int gridHeight = m_view->horizontalHeader()->sizeHint().height() +
                           m_list.VisibleLines() * m_view->verticalHeader()->defaultSectionSize() + frame;
    m_view->setGeometry(10, 10, gridWidth, gridHeight);
    m_scroll = new QScrollBar(Qt::Vertical, canvas);
    m_scroll->setObjectName(QStringLiteral("gridScroll"));
    m_scroll->setPageStep(m_list.VisibleLines());
    const int scrollWidth = m_scroll->sizeHint().width();
    m_scroll->setGeometry(10 + gridWidth, 10, scrollWidth, gridHeight);

    // The controls around the grid's rectangle.
    const int L = 10, T = 10, R = 10 + gridWidth + scrollWidth, B = 10 + gridHeight;
    m_find = new QLineEdit(canvas);
    m_find->setObjectName(QStringLiteral("id131"));
    m_find->setMaxLength(m_list.FindBoxLimit());
    m_find->setGeometry(L, B + 22, 100, kControlHeight);
    auto* find = Button(canvas, 122, "Find", L + 105, B + 22);
    auto* add = Button(canvas, 123, "Add", L + 210, B + 22);
    auto* remove = Button(canvas, 129, "Delete", L + 315, B + 22);
    auto* ok = Button(canvas, 130, "OK", R + 10, T);
    auto* cancel = Button(canvas, 128, "Cancel", R + 10, T + 27);
    Button(canvas, 57670, "Help", R + 10, T + 54, false);
    auto* clearMarks = Button(canvas, 134, "Clear Marks", R + 10, T + 81);
    auto* defaultValues = Button(canvas, 120, "Default Values", R + 10, T + 108);
    auto* defaultList = Button(canvas, 121, "Default List", R + 10, T + 135);
    auto* sort = Button(canvas, 133, "Sort", R + 10, T + 162);
    // The canvas ends 10 pixels past the button column (R + 10 + 100) and past the find row (B +
    // 22 + 22). In the example above that makes it 746 by 464.
    canvas->resize(R + 110 + 10, B + 44 + 10);
    setWidget(canvas);

    connect(find, &QPushButton::clicked, this, [this]() { RunWithFindBox(&CEditBoundsList::Find); });
    connect(add, &QPushButton::clicked, this, [this]() { RunWithFindBox(&CEditBoundsList::Add); });
    connect(remove, &QPushButton::clicked, this,
            [this]()
            {
                ReadBackGrid();
                CString text = FromQString(m_find->text());
                // The grid's current row goes along with the text, which the dialog's Delete call
                // does not do. The text may come back changed and is shown whatever the result.
                if (m_list.Delete(text, m_grid.GetCurrentRow()))
                    FillGrid();
                m_find->setText(ToQString(text));
            });
    // The handler copies the view pointer and the command, because it runs long after this
    // constructor and its local helper have ended.
    auto simple = [this](auto command)
    {
        return [this, command]()
        {
            ReadBackGrid();
            command();
            FillGrid();
        };
    };
    connect(defaultValues, &QPushButton::clicked, this, simple([this]() { m_list.DefaultValues(); }));
    connect(defaultList, &QPushButton::clicked, this, simple([this]() { m_list.DefaultList(); }));
    connect(sort, &QPushButton::clicked, this, simple([this]() { m_list.Sort(); }));
    connect(clearMarks, &QPushButton::clicked, this, simple([this]() { m_list.ClearMarks(); }));
    connect(ok, &QPushButton::clicked, this,
            [this]()
            {
                ReadBackGrid();
                // Ok has already dealt with saving when it answers Close, so CloseWindow must not
                // ask again. Nothing touches the view after that call.
                if (m_list.Ok() == EditBoundsClose::Close)
                    CloseWindow();
                else
                    FillGrid();
            });
    connect(cancel, &QPushButton::clicked, this,
            [this]()
            {
                ReadBackGrid();
                if (m_list.Cancel() == EditBoundsClose::Close)
                    CloseWindow();
                else
                    FillGrid();
            });

    // Editor messages (also on read-only cells) read the edits back; a move
    // past the grid's first or last line scrolls one line.
    connect(m_view, &CWizGridView::EditorMessageDone, this,
            [this](unsigned)
            {
                // Committing the editor inside ReadBackGrid can raise this signal again; the flag
                // stops the nested call.
                if (m_filling)
                    return;
                ReadBackGrid();
                FillGrid();
            });
    connect(m_view, &CWizGridView::PastEdge, this,
            [this]()
            {
                // The edge is checked before anything else, because the choice below would take
                // "neither edge" for a move up.
                if (m_filling || !(m_grid.IsPastLastRow() || m_grid.IsPastFirstRow()))
                    return;
                ReadBackGrid();
                m_list.ScrollOneLine(m_grid.IsPastLastRow() ? +1 : -1);
                FillGrid();
            });
    connect(m_view, &CWizGridView::EnterPosted, this,
            [this]()
            {
                if (m_filling)
                    return;
                ReadBackGrid();
                FillGrid();
            });
    // A click reads back and redraws; there is no marking by mouse.
    connect(m_view, &CWizGridView::CellPressed, this,
            [this](int, int, Qt::KeyboardModifiers)
            {
                if (m_filling)
                    return;
                ReadBackGrid();
                FillGrid();
            });
    connect(m_scroll, &QScrollBar::valueChanged, this,
            [this](int value)
            {
                // The refill sets the bar's range and value, which Qt reports as value changes;
                // only a change from outside the refill may scroll the list.
                if (m_filling)
                    return;
                ReadBackGrid();
                m_list.Scroll(EditBoundsScroll::Thumb, value);
                FillGrid();
            });

    // Copy, Cut and Paste act on the grid's edit box while it has the focus.
    const auto whileEditing = [this](CCmdUI& ui) { ui.Enable(FocusedCellEdit() != nullptr); };
    // Each handler looks up the focused editor again and does nothing without one, so it does not
    // depend on the enabled state being up to date.
    m_target.AddCommand(
        ID_EDIT_COPY,
        [this](UINT)
        {
            if (QLineEdit* edit = FocusedCellEdit())
                edit->copy();
        },
        whileEditing);
    m_target.AddCommand(
        ID_EDIT_CUT,
        [this](UINT)
        {
            if (QLineEdit* edit = FocusedCellEdit())
                edit->cut();
        },
        whileEditing);
    m_target.AddCommand(
        ID_EDIT_PASTE,
        [this](UINT)
        {
            if (QLineEdit* edit = FocusedCellEdit())
                edit->paste();
        },
        whileEditing);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list.Load();
    QApplication::restoreOverrideCursor();
    FillGrid();
}

CEditBoundsView::~CEditBoundsView() = default;

// Gives null when no editor is open, when the editor is not a line edit, or when the focus is
// elsewhere, for instance in the find box. The cast accepts a null editor.
QLineEdit* CEditBoundsView::FocusedCellEdit() const
{
    auto* edit = qobject_cast<QLineEdit*>(m_view->Editor());
    return edit && edit->hasFocus() ? edit : nullptr;
}

CEditBoundsWidgets CEditBoundsView::Widgets()
{
    return {m_list, m_grid, m_view, m_scroll, m_find, m_filling};
}

void CEditBoundsView::FillGrid()
{
    FillEditBoundsWidgets(Widgets());
}

void CEditBoundsView::ReadBackGrid()
{
    ReadBackEditBoundsWidgets(Widgets());
}

void CEditBoundsView::RunWithFindBox(bool (CEditBoundsList::*command)(CString&))
{
    RunEditBoundsFindCommand(Widgets(), command);
}

// Answers true at once when OK or Cancel has already settled the matter. Otherwise typed values
// are read back first, so that the save question covers them, and a refusal refills the grid
// because the window stays.
bool CEditBoundsView::QueryClose()
{
    if (m_closing)
        return true;
    ReadBackGrid();
    const bool close = m_list.QuerySave(false) == EditBoundsClose::Close;
    if (!close)
        FillGrid();
    return close;
}

// Closes the window after the list has agreed. m_closing is set before the frame is told, so a
// QueryClose reached during the close does not put the save question a second time.
void CEditBoundsView::CloseWindow()
{
    m_closing = true;
    // The frame need not be the direct parent, so the walk goes up until it meets one and stops
    // there.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CEditBoundsFrame*>(w))
        {
            frame->CloseAnswered();
            return;
        }
}

CEditBoundsFrame::CEditBoundsFrame(CDocument& document, CEditBoundsView* view)
    : CChildFrame(document, view, view, view->CommandTarget()), m_view(view)
{
    setObjectName(QStringLiteral("CEditBoundsFrame"));
}

// The flag must be set before close(), which sends the close event handled below; set later, the
// view would be asked after all.
void CEditBoundsFrame::CloseAnswered()
{
    m_answered = true;
    close();
}

// Ignoring the event is what keeps a Qt window open. The base class sees the event only once
// closing is agreed, so its own close handling does not start for a window that stays.
void CEditBoundsFrame::closeEvent(QCloseEvent* event)
{
    if (!m_answered && m_view && !m_view->QueryClose())
    {
        event->ignore();
        return;
    }
    CChildFrame::closeEvent(event);
}

namespace
{
// Looks the template up by name at each call and may return null, which all three callers check.
CDocTemplate* EditBoundsTemplate()
{
    return CDocTemplateRegistry::Get().ByMember("m_pEditBoundsTemplate");
}
} // namespace

// Does nothing when the template is not in the registry yet, so the templates have to be
// registered before this runs.
void RegisterEditBoundsWindow()
{
    CDocTemplate* tmpl = EditBoundsTemplate();
    if (!tmpl)
        return;
    tmpl->SetDocumentFactory([]() { return std::make_unique<CEditBoundsDoc>(); });
    tmpl->SetWindowFactory(
        [](CDocument& document) -> BOOL
        {
            // The model directory is read when a window opens, not at registration, so a window
            // opened after a change of model works in the new folder.
            auto* view = new CEditBoundsView(document, GetCurrentModelDirectory());
            auto* frame = AddChildFrame(std::make_unique<CEditBoundsFrame>(document, view));
            if (!frame)
                return FALSE;
            frame->showMaximized();
            // Focus goes to the grid so that typing reaches the cells without a click first.
            view->GridView()->setFocus();
            return TRUE;
        });
}

// False when the template is missing or when it yields no document.
bool OpenEditBoundsWindow()
{
    CDocTemplate* tmpl = EditBoundsTemplate();
    return tmpl && tmpl->OpenDocumentFile(CString()) != nullptr;
}

// Judged by the template's documents, not by looking for a frame; a missing template counts as not
// open.
bool IsEditBoundsWindowOpen()
{
    const CDocTemplate* tmpl = EditBoundsTemplate();
    return tmpl && !tmpl->Documents().empty();
}
