/*
 * Places grids, record scroll bars and buttons on a canvas in a scroll area, and holds the view in
 * an MDI frame that asks about unsaved changes before it closes. An edit in a grid reaches
 * NoteGridEdits through the editor's signal, a watched key or a button click, and from there the
 * document's modified flag. A successful save clears that flag before it posts the close, so the
 * frame has nothing to ask. When a main frame closes, it settles the question once for its
 * document and takes the document's other frames with it.
 */
#include "ui/assistants/gui/AssistantView.h"

#include "appcore/AppSession.h"
#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtFonts.h"
#include "gui/framework/QtText.h"
#include "resources/CommandIds.h"
#include "ui/assistants/AssistantDocuments.h"
#include "ui/assistants/SDBinding.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <memory>

namespace
{
constexpr int kButtonHeight = 22;

// Calls its function after each key press has been handled.
class KeyWatcher : public QObject
{
public:
    KeyWatcher(QObject* parent, std::function<void()> after) : QObject(parent), m_after(std::move(after)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter sees the key before the widget does. The queued call runs once the event loop
        // is reached again, when the widget has changed its cell, and returning false lets the key
        // go on to it.
        if (event->type() == QEvent::KeyPress)
            QMetaObject::invokeMethod(
                this, [this]() { m_after(); }, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> m_after;
};

// A font of the options; an unreadable or empty text keeps Qt's default.
bool OptionFont(const CString& text, QFont& font)
{
    LOGFONT lf{};
    // The font is written only on success, so a caller can pass the same object for several
    // options and use it only when the result is true.
    if (text.IsEmpty() || !ParseLogFont(lf, text.GetString()) || lf.lfFaceName[0] == '\0')
        return false;
    font = FontFromLogFont(lf);
    return true;
}
} // namespace

CAssistantView::CAssistantView(CAssistantDoc& document, QWidget* parent)
    : QScrollArea(parent), m_canvas(new QWidget), m_document(document)
{
    m_canvas->setBackgroundRole(QPalette::Button);
    m_canvas->setAutoFillBackground(true);
    // The scroll area takes ownership of the canvas, which was created without a parent.
    setWidget(m_canvas);
    // The canvas keeps the size FitCanvas gives it, and a smaller window scrolls instead of
    // squeezing the controls, which have fixed positions.
    setWidgetResizable(false);
    SetHelpTopic(this, QString::fromLatin1(document.Info().pszHelpTopic));

    m_target.AddCommand(
        ID_FILE_SAVE,
        [this](UINT)
        {
            // The commit comes first, so that CanSave and Save see the text still in an open
            // editor.
            CommitGrids();
            if (CanSave() && Save())
                CloseSaved();
        },
        [this](CCmdUI& ui) { ui.Enable(CanSave()); });
    m_target.AddCommand(
        ID_FILE_CLOSE, [this](UINT) { PostClose(); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    m_target.AddCommand(
        ID_HELP, [this](UINT) { ShowHelpFor(this); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    // The clipboard serves the cell editor only.
    const auto editorRule = [this](CCmdUI& ui) { ui.Enable(FocusedCellEditor() != nullptr); };
    m_target.AddCommand(
        ID_EDIT_COPY,
        [this](UINT)
        {
            // The editor is looked up again when the command runs; without one in focus, nothing
            // happens.
            if (QLineEdit* edit = FocusedCellEditor())
                edit->copy();
        },
        editorRule);
    m_target.AddCommand(
        ID_EDIT_CUT,
        [this](UINT)
        {
            if (QLineEdit* edit = FocusedCellEditor())
                edit->cut();
        },
        editorRule);
    m_target.AddCommand(
        ID_EDIT_PASTE,
        [this](UINT)
        {
            if (QLineEdit* edit = FocusedCellEditor())
                edit->paste();
        },
        editorRule);
}

CAssistantView::~CAssistantView() = default;

QLineEdit* CAssistantView::FocusedCellEditor() const
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit)
        return nullptr;
    // The grid's editor may be the line edit itself or a widget that contains it. A line edit
    // outside the grids does not count, so the clipboard commands stay disabled for it.
    for (CWizGridView* view : m_gridViews)
        if (view->Editor() && (view->Editor() == edit || view->Editor()->isAncestorOf(edit)))
            return edit;
    return nullptr;
}

CWizGridView* CAssistantView::AddGridView(CWizGrid& grid, int x, int y, const QString& name)
{
    auto* view = new CWizGridView(grid, m_canvas);
    view->setObjectName(name);
    QFont font;
    if (OptionFont(m_document.m_options.CellFont, font))
        view->setFont(font);
    if (OptionFont(m_document.m_options.ColumnNameFont, font))
        view->horizontalHeader()->setFont(font);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sized after the fonts are set, because the widths and heights follow from them.
    view->SizeColumns();
    view->resizeRowsToContents();
    // The view has no scroll bars of its own, so it is made large enough for all its columns and
    // rows. A row header of 30, columns of 400 and a frame of 1 on each side give a width of 432.
    const int frame = 2 * view->frameWidth();
    const int width = view->verticalHeader()->sizeHint().width() + view->horizontalHeader()->length() + frame;
    const int height = view->horizontalHeader()->sizeHint().height() + view->verticalHeader()->length() + frame;
    view->setGeometry(x, y, width, height);
    // The order of the calls matters: ShowAssistantFrame gives the focus to the first grid added.
    m_gridViews.push_back(view);
    connect(view, &CWizGridView::EditorMessageDone, this, [this](unsigned) { NoteGridEdits(); });
    // A key that clears a cell changes it without an editor.
    FollowKeys(view, [this]() { NoteGridEdits(); });
    return view;
}

QScrollBar* CAssistantView::AddRecordScrollBar(CWizGridView* view, int pageRows, const QString& name,
                                               std::function<BOOL(int code, int thumb)> scroll,
                                               std::function<void()> show)
{
    // The bar takes its place and height from the grid, so the view must have its final geometry
    // before this call.
    const QRect rect = view->geometry();
    auto* bar = new QScrollBar(Qt::Vertical, m_canvas);
    bar->setObjectName(name);
    bar->setPageStep(pageRows);
    bar->setGeometry(rect.right() + 1, rect.top(), bar->sizeHint().width(), rect.height());
    // The signal also comes when code sets the value. A scroll function that returns FALSE for an
    // unchanged position keeps show from running again for nothing.
    connect(bar, &QScrollBar::valueChanged, this,
            [scroll, show](int value)
            {
                if (scroll(SDS_THUMB_POSITION, value))
                    show();
            });
    connect(view, &CWizGridView::PastEdge, this,
            [view, scroll, show]()
            {
                CWizGrid& grid = view->Grid();
                // Both flags are read before they are cleared. Clearing them makes each move past
                // the edge scroll by one line only, and down wins if both are set.
                const bool down = grid.IsPastLastRow() != FALSE;
                const bool up = grid.IsPastFirstRow() != FALSE;
                grid.ClearEdgeFlags();
                if ((down || up) && scroll(down ? SDS_LINE_DOWN : SDS_LINE_UP, 0))
                    show();
            });
    return bar;
}

QPushButton* CAssistantView::AddButton(int id, const QString& text, int x, int y, int width,
                                       std::function<void()> action)
{
    auto* button = new QPushButton(text, m_canvas);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    button->setAutoDefault(false);
    button->setGeometry(x, y, width, kButtonHeight);
    QFont font;
    if (OptionFont(m_document.m_options.ButtonFont, font))
        button->setFont(font);
    connect(button, &QPushButton::clicked, this,
            [this, action]()
            {
                // An open editor is committed in every grid and the edits are noted before the
                // action runs, so each button works on what the user sees, with the modified flag
                // up to date.
                for (CWizGridView* view : m_gridViews)
                    view->CommitEditor();
                NoteGridEdits();
                action();
            });
    return button;
}

// The three buttons stand below each other, one button height plus the gap apart: with y 10 and
// gap 6 they are at 10, 38 and 66.
void CAssistantView::AddCommonButtons(int x, int y, int gap)
{
    AddButton(15111, QStringLiteral("Save..."), x, y, 70,
              [this]()
              {
                  CommitGrids();
                  if (Save())
                      CloseSaved();
              });
    AddButton(2, QStringLiteral("Cancel"), x, y + kButtonHeight + gap, 70, [this]() { PostClose(); });
    auto* help = AddButton(57670, QStringLiteral("Help"), x, y + 2 * (kButtonHeight + gap), 70, []() {});
    ConnectHelpButton(help);
}

void CAssistantView::NoteChange()
{
    m_changed = true;
    // A view that closes alone keeps the change to itself in m_changed and does not mark the
    // shared document.
    if (!ClosesAlone())
        m_document.SetModifiedFlag(TRUE);
}

void CAssistantView::NoteGridEdits()
{
    for (CWizGridView* view : m_gridViews)
    {
        const CWizGrid& grid = view->Grid();
        for (int r = 0; r < grid.GetRowCount(); ++r)
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                if (grid.IsCellModified(r, c))
                {
                    NoteChange();
                    // One modified cell is enough, so the scan stops there and notes the change at
                    // most once per call.
                    return;
                }
    }
}

void CAssistantView::FollowKeys(QWidget* widget, std::function<void()> after)
{
    // The watcher belongs to this view, not to the widget, so it lives as long as the view its
    // function usually refers to.
    widget->installEventFilter(new KeyWatcher(this, std::move(after)));
}

// Call this after the controls are placed, as the canvas is sized to reach just past the rightmost
// and lowest of them.
void CAssistantView::FitCanvas(int rightMargin, int bottomMargin)
{
    QRect all;
    // The test is isHidden, not isVisible: before the window is shown no child is visible yet, but
    // only those hidden on purpose are hidden.
    for (QObject* child : m_canvas->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden())
            all = all.united(w->geometry());
    m_canvas->resize(all.right() + rightMargin, all.bottom() + bottomMargin);
}

void CAssistantView::Beep() const
{
    GetMessagePresenter().Beep(MB_OK);
}

void CAssistantView::Print(QPrinter& printer)
{
    printer.setFromTo(1, 1);
    QPainter painter(&printer);
    // The painter is inactive when the printer could not be started.
    if (!painter.isActive())
        return;
    const QRect page = painter.viewport();
    // One factor for both directions keeps the proportions, and the limit of 1 prevents enlarging.
    // A canvas of 1000 by 500 on a page of 800 by 1000 gives the smallest of 0.8, 2 and 1, so 0.8.
    // The lower bound of 1 avoids a division by zero for an empty canvas.
    const double scale = std::min({1.0 * page.width() / std::max(1, m_canvas->width()),
                                   1.0 * page.height() / std::max(1, m_canvas->height()), 1.0});
    painter.scale(scale, scale);
    m_canvas->render(&painter);
}

void CAssistantView::PostClose()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CAssistantFrame*>(w))
        {
            // The close is queued because the call usually comes from a button or command of the
            // very window that goes away; its handler has to return first. A view outside such a
            // frame does nothing.
            QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
            return;
        }
}

void CAssistantView::CloseSaved()
{
    // Cleared before the close is posted, or the frame would ask about changes just saved.
    m_document.SetModifiedFlag(FALSE);
    PostClose();
}

CAssistantFrame::CAssistantFrame(CAssistantDoc& document, CAssistantView* view)
    : CChildFrame(document, view, view, view->CommandTarget()), m_view(view)
{
    setObjectName(QString::fromLatin1(document.Info().pszView));
}

void CAssistantFrame::closeEvent(QCloseEvent* event)
{
    // A frame closed already (with another window of its document) has
    // nothing left to close.
    if (m_closed)
    {
        event->accept();
        return;
    }
    // A frame that is closing has had its question answered, and a view that closes alone never
    // asks.
    if (m_closing || m_view->ClosesAlone())
    {
        m_closed = true;
        CChildFrame::closeEvent(event);
        return;
    }
    // An ignored event keeps the window open and makes close return false, which stops
    // CloseAssistantFrames.
    if (!SettleUnsavedChange())
    {
        event->ignore();
        return;
    }
    // Set before the loop, because each frame closed there runs this same method and would
    // otherwise close this one in turn. Those frames do not ask again: SettleUnsavedChange has
    // cleared the modified flag of the document they share.
    m_closing = true;
    // The other windows of the document go first; this one, the last view,
    // then closes the document.
    if (QMdiArea* area = mdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* other = qobject_cast<CAssistantFrame*>(sub);
                other && other != this && other->Document() == Document() && !other->m_closing)
                other->close();
    m_closed = true;
    CChildFrame::closeEvent(event);
}

// True means the close may go on, and a document that was modified has had its flag cleared. False
// leaves the flag set and the window open.
bool CAssistantFrame::SettleUnsavedChange()
{
    CDocument* document = Document();
    if (!document || !document->IsModified())
        return true;
    // A read-only assistant can save nothing: its title said so, and there
    // is nothing to ask.
    if (m_view->Document().IsReadOnlyDocument())
    {
        document->SetModifiedFlag(FALSE);
        return true;
    }
    // An automation client or an unattended session has nobody to ask: the
    // change is dropped, as a save nobody asked for is not made.
    IAppSession& session = AppSession();
    if (session.Automated() || session.Unattended() || session.UserInterfaceSuppressed())
    {
        document->SetModifiedFlag(FALSE);
        return true;
    }
    ThreeButtonRequest question;
    question.caption = document->GetTitle();
    question.text = "The " + document->GetTitle() +
                    " holds changes that are not saved in its tables.\n\nSave them before the window is closed?";
    question.yesText = "Save";
    question.noText = "Don't Save";
    question.cancelText = "Cancel";
    question.unattendedResult = IDNO;
    const int answer = GetMessagePresenter().AskThreeButtons(question);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
    {
        m_view->CommitGrids();
        // If nothing can be saved or the save fails, the window stays open and the edits are not
        // lost.
        if (!m_view->CanSave() || !m_view->Save())
            return false;
    }
    // Reached after a successful save and after "Don't Save" alike.
    document->SetModifiedFlag(FALSE);
    return true;
}

bool CloseAssistantFrames()
{
    QMdiArea* area = DocumentArea();
    if (!area)
        return true;
    // A main window closes the other windows of its document with it, so
    // the list is held by guarded pointers; the windows that close alone go
    // last, when their main window has not taken them along.
    QList<QPointer<CAssistantFrame>> frames;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* frame = qobject_cast<CAssistantFrame*>(sub))
            frames << frame;
    // The first pass takes the main windows, the second those that close alone. A pointer is null
    // once its frame is gone, and frames no longer visible are skipped. The first refusal ends
    // both passes, but windows closed before it stay closed.
    for (bool alone : {false, true})
        for (const QPointer<CAssistantFrame>& frame : frames)
            if (frame && frame->isVisible() && frame->View()->ClosesAlone() == alone && !frame->close())
                return false;
    return true;
}

BOOL ShowAssistantFrame(CAssistantDoc& document, CAssistantView* view)
{
    auto* frame = AddChildFrame(std::make_unique<CAssistantFrame>(document, view));
    // Without a frame there is nothing to show, and the caller learns it from FALSE.
    if (!frame)
        return FALSE;
    frame->showMaximized();
    if (!view->GridViews().empty())
        view->GridViews().front()->setFocus();
    return TRUE;
}
