/*
 * Extends the text view for log and listing windows. Scroll requests, wheel steps and navigation
 * keys go through ScrollPartners, and each partner then moves by its own DoVScroll, DoHScroll or
 * DoKeyDown, so a request is not passed round again. A right click or a double click first stores
 * the line's message in m_strErrorText, which the error assistant command reads afterwards. The
 * view count, the command router and the assistant opener are shared by all the views, and
 * RegisterTextWindows sets the router and ties the views to the document templates.
 */
#include "gui/views/QuorTxtView.h"

#include "appcore/AppSession.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/CommandRouter.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "resources/MenuResources.h"
#include "util/InputCodes.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/text/QuorTxtDoc.h"
#include "util/text/ShortTagPairs.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace
{
// Function-local statics hold the state the views share, so each is built on first use. Router()
// returns a reference to the pointer, which lets SetCommandRouter assign through it; the router is
// not owned here.
int& Count()
{
    static int count = 0;
    return count;
}

CCommandRouter*& Router()
{
    static CCommandRouter* router = nullptr;
    return router;
}

std::function<void(const CString&)>& ErrorAssistant()
{
    static std::function<void(const CString&)> open;
    return open;
}

// The colours the run log gives error and warning lines (red and orange).
constexpr int kErrorColour = 0x0000FF;
// Low byte red, as in a COLORREF: red 255, green 128, blue 0. ErrorTextAt compares these values
// exactly, so they must match the colours stored with the lines.
constexpr int kWarningColour = 0x0080FF;

// Builds the menu recursively, one level of popups per call. Each command gets the object name
// "cmd" plus its id, by which BuildContextMenu finds it again, so the two must keep the same
// pattern.
void FillMenu(QMenu* menu, const std::vector<MenuItemResource>& items, CQuorTxtView* view)
{
    for (const MenuItemResource& item : items)
    {
        if (item.separator)
        {
            menu->addSeparator();
            continue;
        }
        if (item.popup)
        {
            FillMenu(menu->addMenu(ToQString(item.text)), item.items, view);
            continue;
        }
        QString text = ToQString(item.Label());
        if (!item.KeyText().IsEmpty())
            text += QLatin1Char('\t') + ToQString(item.KeyText());
        QAction* action = menu->addAction(text);
        action->setObjectName(QStringLiteral("cmd%1").arg(item.id));
        const UINT id = item.id;
        // The view's own table first, then the rest of the main window's chain.
        CCmdUI ui(id);
        // The enabled state is worked out once, while the menu is built. An entry without an
        // update rule falls through to the router.
        if (const CommandEntry* entry = view->FindCommandEntry(id); entry && entry->update)
            entry->update(ui);
        else if (Router())
            Router()->Update(ui);
        action->setEnabled(ui.m_bEnabled);
        // The handler is looked up again when the item is chosen, and the id is captured by value.
        // With the view as context object, Qt drops the connection when the view goes.
        QObject::connect(action, &QAction::triggered, view,
                         [view, id]()
                         {
                             if (const CommandEntry* entry = view->FindCommandEntry(id); entry && entry->handler)
                             {
                                 entry->handler(id);
                                 return;
                             }
                             if (Router())
                                 Router()->Execute(id);
                         });
    }
}
} // namespace

CQuorTxtFindDlg::CQuorTxtFindDlg(CQuorTxtView* view) : CFindDlg(view), m_view(view)
{
    setModal(false);
    // Closing deletes the dialog, which clears the view's guarded pointer and so lets OnEditFind
    // open a new one.
    setAttribute(Qt::WA_DeleteOnClose);
}

void CQuorTxtFindDlg::AfterSave()
{
    SaveFindSettings();
    // The text just searched stays in the box, now first in the list.
    const QString text = m_combo->currentText();
    LoadFromProfile(QString());
    m_combo->setEditText(text);
    m_combo->setFocus();
}

void CQuorTxtFindDlg::OnFindNext()
{
    AfterSave();
    if (m_view)
        m_view->FindNext();
}

void CQuorTxtFindDlg::OnFindPrevious()
{
    AfterSave();
    if (m_view)
        m_view->FindPrevious();
}

CQuorTxtView::CQuorTxtView(CTxtDoc& document, QWidget* parent) : CTxtView(document, parent)
{
    setObjectName(QStringLiteral("CQuorTxtView"));
    // The flag goes on with the second view; the destructor takes it off again when the count
    // falls from two to one.
    if (++Count() > 1)
        AppSession().SetSeveralTextWindows(true);
    AddCommand(
        ID_ERROR_ASSISTANT,
        [this](UINT)
        {
            if (ErrorAssistant())
                ErrorAssistant()(m_strErrorText);
            else
                ShowWarning("Error Assistant: there is no window to show the engine messages in.");
        },
        [this](CCmdUI& ui) { ui.Enable(!m_strErrorText.IsEmpty()); });
    AddCommand(
        ID_SHORTTAG_TO_EXTENDEDTAG, [this](UINT) { ShowShortTagPairs(); },
        [](CCmdUI& ui) { ui.Enable(CQuorTxtDoc::HasTagAliases()); });
    // While a run is active the view's dialogs are not offered.
    for (UINT id : {ID_EDIT_FIND, ID_EDIT_FIND_NEXT, ID_EDIT_FIND_PREVIOUS, ID_EDIT_GOTO})
    {
        // The base class registered these rules in its constructor. The rule is copied before
        // AddUpdateRule is called for the same id and runs first, so the run check can only switch
        // a command off, not on.
        const CommandEntry* base = FindCommandEntry(id);
        UpdateRule baseRule = base ? base->update : UpdateRule();
        AddUpdateRule(id,
                      [baseRule](CCmdUI& ui)
                      {
                          if (baseRule)
                              baseRule(ui);
                          if (!AppSession().Idle())
                              ui.Enable(FALSE);
                      });
    }
}

CQuorTxtView::~CQuorTxtView()
{
    // The find dialog is the view's child: it goes while the view is whole
    // (the guarded pointer is null when it went first).
    const std::unique_ptr<CQuorTxtFindDlg> findDialog(m_findDlg.data());
    // The dialog is still alive here: the unique_ptr deletes it at the end of this body, before
    // the view's members and base class are destroyed.
    if (--Count() < 2)
        AppSession().SetSeveralTextWindows(false);
}

int CQuorTxtView::LiveCount()
{
    return Count();
}

void CQuorTxtView::SetCommandRouter(CCommandRouter* router)
{
    Router() = router;
}

void CQuorTxtView::SetErrorAssistant(std::function<void(const CString&)> open)
{
    ErrorAssistant() = std::move(open);
}

BOOL CQuorTxtView::CanPrint() const
{
    // Printing waits while a run writes into the listings.
    return AppSession().Idle() ? TRUE : FALSE;
}

void CQuorTxtView::OnEditFind()
{
    // While a Find dialog exists, a second request does nothing, so a view has at most one.
    if (AppSession().UserInterfaceSuppressed() || m_findDlg)
        return;
    m_findDlg = new CQuorTxtFindDlg(this);
    m_findDlg->show();
    m_findDlg->Combo()->setFocus();
}

void CQuorTxtView::OnGoTo()
{
    if (AppSession().UserInterfaceSuppressed())
        return;
    CTxtView::OnGoTo();
    // The base method moves only this view. The partners are then set to its top line, even when
    // the dialog was cancelled.
    AlignPartners();
}

void CQuorTxtView::AlignPartners()
{
    if (!AppSession().SyncScrollTextWindows())
        return;
    for (CTxtView* view : ScrollPartners())
        if (view != this)
        {
            view->State().SetTopLine(State().GetTopLine());
            view->SyncScrollBars();
        }
}

std::vector<CTxtView*> CQuorTxtView::ScrollPartners()
{
    std::vector<CTxtView*> views;
    if (AppSession().SyncScrollTextWindows())
        if (CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate"))
            for (const auto& document : tmpl->Documents())
                for (IView* view : document->GetViews())
                    if (auto* text = dynamic_cast<CTxtView*>(view))
                        views.push_back(text);
    // A view whose document is not under the text template is not found above, but it must still
    // scroll itself, so the result is never empty.
    if (std::find(views.begin(), views.end(), this) == views.end())
        views.push_back(this);
    return views;
}

void CQuorTxtView::OnVScroll(int code, int thumb)
{
    // DoVScroll moves one view only. Calling OnVScroll on the partners instead would make each of
    // them call all the others again without end.
    for (CTxtView* view : ScrollPartners())
        view->DoVScroll(code, thumb);
}

void CQuorTxtView::OnHScroll(int code, int thumb)
{
    for (CTxtView* view : ScrollPartners())
        view->DoHScroll(code, thumb);
}

bool CQuorTxtView::OnKeyDown(unsigned key, bool shift, bool ctrl)
{
    // The Windows key codes from VK_PRIOR to VK_DOWN are contiguous: page up, page down, end, home
    // and the four arrows. Other keys concern this view alone.
    if (key < VK_PRIOR || key > VK_DOWN)
        return DoKeyDown(key, shift, ctrl);
    bool handled = false;
    // The call stands left of the || on purpose: the other way round, the first view that handles
    // the key would keep the rest from moving.
    for (CTxtView* view : ScrollPartners())
        handled = view->DoKeyDown(key, shift, ctrl) || handled;
    return handled;
}

void CQuorTxtView::OnWheel(bool up)
{
    for (int i = 0; i < 3; ++i)
        OnVScroll(up ? SB_LINEUP : SB_LINEDOWN, 0);
    OnVScroll(SB_ENDSCROLL, 0);
}

// Finds the message by the line's stored colour, then cuts a fixed-length prefix from its text.
// With a skip of 15, a line of 40 characters yields at most 25, less any trailing blanks; a line
// of 15 or fewer yields an empty text.
CString CQuorTxtView::ErrorTextAt(const QPoint& point)
{
    const int line = LineFromPoint(point.y());
    if (line < 0 || line >= Document().GetLineCount())
        return CString();
    CString text;
    BOOL pageBreak = FALSE;
    int colour = -1;
    Document().GetLineText(line, text, pageBreak, colour);
    if (colour != kErrorColour && colour != kWarningColour)
        return CString();
    const int skip = AppSession().NonlinearMode() == 2 ? 18 : 15;
    if (text.GetLength() <= skip)
        return CString();
    CString message = text.Mid(skip);
    message.TrimRight();
    return message;
}

QMenu* CQuorTxtView::BuildContextMenu(const QPoint& point)
{
    // This must come before FillMenu, whose update rule for the error assistant looks at whether
    // the text is empty. The caller gets the menu to show and delete.
    m_strErrorText = ErrorTextAt(point);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu201"));
    if (const MenuResource* resource = FindMenuResource(201); resource && !resource->popups.empty())
        FillMenu(menu, resource->popups.front().items, this);
    // The router may have enabled some of these commands, so during a run they are switched off
    // here whatever their rules said.
    if (!AppSession().Idle())
        for (QAction* action : menu->actions())
            for (UINT id : {ID_REPORT_SETTINGS, ID_EDIT_FIND, ID_EDIT_FIND_NEXT, ID_EDIT_FIND_PREVIOUS, ID_EDIT_GOTO})
                if (action->objectName() == QStringLiteral("cmd%1").arg(id))
                    action->setEnabled(false);
    for (QAction* action : menu->actions())
        if (action->objectName() == QStringLiteral("cmd%1").arg(ID_ERROR_ASSISTANT))
            menu->setDefaultAction(action);
    return menu;
}

void CQuorTxtView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(BuildContextMenu(viewport()->mapFrom(this, event->pos())));
    menu->exec(event->globalPos());
}

void CQuorTxtView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The text is stored before the handler runs, because the handler passes m_strErrorText on. A
    // line without a message, or an active run, only gives a beep.
    m_strErrorText = ErrorTextAt(event->position().toPoint());
    if (!m_strErrorText.IsEmpty() && AppSession().Idle())
    {
        if (const CommandEntry* entry = FindCommandEntry(ID_ERROR_ASSISTANT))
            entry->handler(ID_ERROR_ASSISTANT);
        return;
    }
    GetMessagePresenter().Beep(MB_OK);
}

void CQuorTxtView::ShowShortTagPairs()
{
    CString chosen;
    const std::vector<TagPair> pairs =
        CollectTagPairs(CQuorTxtDoc::GetTagDictionaries(), GetFirstSelectedLineText(State()), chosen);
    RunShowTagsDialog(this, pairs, chosen);
}

int RunShowTagsDialog(QWidget* parent, const std::vector<TagPair>& pairs, const CString& selectTag)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog17901"));
    dialog.setWindowTitle(QStringLiteral("Show Tags"));
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("id1563"));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels({QStringLiteral("Short Tags"), QStringLiteral("Extended Tags")});
    list->header()->setSectionsClickable(false);
    list->setColumnWidth(0, 150);
    list->setColumnWidth(1, 272);
    for (const TagPair& pair : pairs)
        new QTreeWidgetItem(list, {ToQString(pair.shortTag), ToQString(pair.extendedTag)});
    // The items were added in the order of the pairs and the list is not sorted, so a row in pairs
    // is also the index of the top-level item.
    const int row = FindTagPairRow(pairs, selectTag);
    if (row >= 0)
    {
        // The highlighted pair stands at the top of the list.
        QTreeWidgetItem* item = list->topLevelItem(row);
        list->setCurrentItem(item);
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(480, 400);
    // Blocks until the dialog is closed; row was fixed before and does not follow what the user
    // selects.
    dialog.exec();
    return row;
}

void RegisterTextWindows(CCommandRouter* router)
{
    CQuorTxtView::SetCommandRouter(router);
    CDocTemplateRegistry& registry = CDocTemplateRegistry::Get();
    // One window factory serves both templates, since it needs no more than a CTxtDoc; any other
    // document is refused with FALSE. The frame wraps the new view and is handed over to
    // AddChildFrame.
    const auto window = [](CDocument& document) -> BOOL
    {
        auto* text = dynamic_cast<CTxtDoc*>(&document);
        if (!text)
            return FALSE;
        auto* view = new CQuorTxtView(*text);
        auto* frame = AddChildFrame(std::make_unique<CChildFrame>(document, view, view, view));
        if (!frame)
            return FALSE;
        view->setFocus();
        return TRUE;
    };
    // A template that is not registered is skipped, so the templates must exist before this
    // function is called.
    if (CDocTemplate* tmpl = registry.ByMember("m_pTextDocTemplate"))
    {
        tmpl->SetDocumentFactory([]() { return std::make_unique<CQuorTxtDoc>(); });
        tmpl->SetWindowFactory(window);
    }
    if (CDocTemplate* tmpl = registry.ByMember("m_pValidationTextDocTemplate"))
    {
        tmpl->SetDocumentFactory([]() { return std::make_unique<CQuorGDataValidationTxtDoc>(); });
        tmpl->SetWindowFactory(window);
    }
}
