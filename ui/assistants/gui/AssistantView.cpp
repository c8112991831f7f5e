#include "ui/assistants/gui/AssistantView.h"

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
    setWidget(m_canvas);
    setWidgetResizable(false);
    SetHelpTopic(this, QString::fromLatin1(document.Info().pszHelpTopic));

    m_target.AddCommand(
        ID_FILE_SAVE,
        [this](UINT)
        {
            CommitGrids();
            if (CanSave() && Save())
                PostClose();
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
    view->SizeColumns();
    view->resizeRowsToContents();
    const int frame = 2 * view->frameWidth();
    const int width = view->verticalHeader()->sizeHint().width() + view->horizontalHeader()->length() + frame;
    const int height = view->horizontalHeader()->sizeHint().height() + view->verticalHeader()->length() + frame;
    view->setGeometry(x, y, width, height);
    m_gridViews.push_back(view);
    return view;
}

QScrollBar* CAssistantView::AddRecordScrollBar(CWizGridView* view, int pageRows, const QString& name,
                                               std::function<BOOL(int code, int thumb)> scroll,
                                               std::function<void()> show)
{
    const QRect rect = view->geometry();
    auto* bar = new QScrollBar(Qt::Vertical, m_canvas);
    bar->setObjectName(name);
    bar->setPageStep(pageRows);
    bar->setGeometry(rect.right() + 1, rect.top(), bar->sizeHint().width(), rect.height());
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
                for (CWizGridView* view : m_gridViews)
                    view->CommitEditor();
                action();
            });
    return button;
}

void CAssistantView::AddCommonButtons(int x, int y, int gap)
{
    AddButton(15111, QStringLiteral("Save..."), x, y, 70,
              [this]()
              {
                  CommitGrids();
                  if (Save())
                      PostClose();
              });
    AddButton(2, QStringLiteral("Cancel"), x, y + kButtonHeight + gap, 70, [this]() { PostClose(); });
    auto* help = AddButton(57670, QStringLiteral("Help"), x, y + 2 * (kButtonHeight + gap), 70, []() {});
    ConnectHelpButton(help);
}

void CAssistantView::FollowKeys(QWidget* widget, std::function<void()> after)
{
    widget->installEventFilter(new KeyWatcher(this, std::move(after)));
}

void CAssistantView::FitCanvas(int rightMargin, int bottomMargin)
{
    QRect all;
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
    if (!painter.isActive())
        return;
    const QRect page = painter.viewport();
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
            QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
            return;
        }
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
    if (m_closing || m_view->ClosesAlone())
    {
        m_closed = true;
        CChildFrame::closeEvent(event);
        return;
    }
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

BOOL ShowAssistantFrame(CAssistantDoc& document, CAssistantView* view)
{
    auto* frame = AddChildFrame(std::make_unique<CAssistantFrame>(document, view));
    if (!frame)
        return FALSE;
    frame->showMaximized();
    if (!view->GridViews().empty())
        view->GridViews().front()->setFocus();
    return TRUE;
}
