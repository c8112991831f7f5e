/*
 * Shows a blend document in one main window of four linked grids and in three sub-windows for
 * specifications, stocks and stock properties. The views hold little data: a binding fills,
 * scrolls, stores and changes the records, and the view then sets its scroll bars and redraws from
 * it. The row chosen in the blends grid decides what the other grids show, so a move there
 * refreshes everything. A sub-window works on the same document; its OK marks the document as
 * modified if needed, notifies the other views and closes, and the main window refills the grids
 * concerned according to which kind of window sent the update.
 */
#include "ui/assistants/gui/BlendView.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "ui/assistants/gui/BlendDialogs.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace
{
constexpr int kButtonHeight = 22;
} // namespace

CBlendView::CBlendView(CBlendDoc& document, QWidget* parent) : CAssistantView(document, parent), m_binding(document)
{
    setObjectName(QStringLiteral("CBlendView"));
    m_binding.FillAll();
    // Indexed by BlendGridKind, so the order has to follow that enumeration. The names also become
    // the object names of the widgets, with "Scroll" added for the bars.
    const char* names[] = {"blends", "sales", "specs", "stocks"};
    auto build = [this, &names](BlendGridKind kind, int x, int y)
    {
        CWizGridView* view = AddGridView(m_binding.Grid(kind), x, y, QString::fromLatin1(names[kind]));
        view->SetKeyColumns({0});
        m_views[kind] = view;
        // Scrolling the blends can bring another blend into play, so all four grids are shown
        // again; scrolling one of the others touches that grid alone.
        m_scrolls[kind] = AddRecordScrollBar(
            view, kBlendGridRows, QStringLiteral("%1Scroll").arg(QString::fromLatin1(names[kind])),
            [this, kind](int code, int thumb)
            { return m_binding.Scroll(kind, static_cast<SDScrollCode>(code), thumb); },
            [this, kind]() { kind == BLEND_GRID_BLENDS ? ShowAll() : Show(kind); });
        return view->geometry();
    };
    // Each grid's place follows from the real size of the one before it. The 49 pixels below a
    // grid hold the row of buttons, which starts 9 pixels under its bottom edge.
    const QRect blends = build(BLEND_GRID_BLENDS, 10, 10);
    build(BLEND_GRID_SALES, 10, blends.bottom() + 49);
    // The right column starts beside the wider of the two left grids, so neither scroll bar is
    // covered.
    const int right =
        std::max(m_scrolls[BLEND_GRID_BLENDS]->geometry().right(), m_scrolls[BLEND_GRID_SALES]->geometry().right());
    const QRect specs = build(BLEND_GRID_SPECS, right + 15, 10);
    const QRect stocks = build(BLEND_GRID_STOCKS, specs.left(), specs.bottom() + 49);

    int y = blends.bottom() + 9;
    AddButton(15114, QStringLiteral("Add..."), blends.left(), y, 70, [this]() { OnAddBlend(); });
    AddButton(15113, QStringLiteral("Remove"), blends.left() + 75, y, 75,
              [this]()
              {
                  // The binding reports whether something was removed; when it was not, the
                  // document must not be marked as changed.
                  if (m_binding.RemoveBlend())
                  {
                      NoteChange();
                      ShowAll();
                  }
              });
    AddButton(15115, QStringLiteral("Copy..."), blends.left() + 155, y, 75, [this]() { OnCopyBlend(); });
    y = specs.bottom() + 9;
    AddButton(15131, QStringLiteral("Modify..."), specs.left(), y, 80,
              [this]()
              {
                  // The order of the tests matters: the preparation must not run while another
                  // sub-window is open, because that window works on the same document.
                  if (!CBlendViewBinding::RefuseWhileOpen(OpenSubView()) && m_binding.PrepareSpecView())
                      OpenSubWindow("CBlendSpecView");
              });
    AddButton(15117, QStringLiteral("Add..."), specs.left() + 85, y, 75, [this]() { OnAddSpec(); });
    AddButton(15118, QStringLiteral("Remove"), specs.left() + 165, y, 75,
              [this]()
              {
                  if (m_binding.RemoveSpec())
                  {
                      NoteChange();
                      Show(BLEND_GRID_SPECS);
                  }
              });
    y = stocks.bottom() + 9;
    AddButton(15120, QStringLiteral("Modify..."), stocks.left(), y, 80,
              [this]()
              {
                  if (!CBlendViewBinding::RefuseWhileOpen(OpenSubView()) && m_binding.PrepareStockView())
                  {
                      ShowAll();
                      OpenSubWindow("CBlendStockView");
                  }
              });
    AddButton(15122, QStringLiteral("Properties..."), stocks.left() + 85, y, 95,
              [this]()
              {
                  if (!CBlendViewBinding::RefuseWhileOpen(OpenSubView()) && m_binding.PreparePropertyView())
                  {
                      ShowAll();
                      OpenSubWindow("CBlendPropView");
                  }
              });
    AddCommonButtons(m_scrolls[BLEND_GRID_SPECS]->geometry().right() + 10, specs.top(), 5);

    CWizGridView* blendsView = m_views[BLEND_GRID_BLENDS];
    // The current row can move by a mouse press, by a message from the cell editor or by a key.
    // All three end in FollowBlend, which does nothing visible when the binding sees no need to
    // follow.
    connect(blendsView, &CWizGridView::CellPressed, this, [this](int, int, Qt::KeyboardModifiers) { FollowBlend(); });
    connect(blendsView, &CWizGridView::EditorMessageDone, this, [this](unsigned) { FollowBlend(); });
    FollowKeys(blendsView, [this]() { FollowBlend(); });
    ShowAll();
    FitCanvas(85, 36);
}

void CBlendView::Show(BlendGridKind kind)
{
    QScrollBar* bar = m_scrolls[kind];
    // Setting the range and value would otherwise send the bar's signals, and a refresh would be
    // taken for a scroll by the user.
    const QSignalBlocker block(bar);
    // The value is the first record shown, so the last useful one is the count less the rows of
    // the grid. If a grid had 8 rows, 12 records would give 0 to 4, and 5 records give 0 to 0. The
    // range is set before the value because a scroll bar clamps its value to the current range.
    bar->setRange(0, std::max(0, m_binding.RecordCount(kind) - kBlendGridRows));
    bar->setValue(m_binding.Offset(kind));
    m_views[kind]->Sync();
}

void CBlendView::ShowAll()
{
    for (int k = 0; k < BLEND_GRID_COUNT; ++k)
        Show(static_cast<BlendGridKind>(k));
}

void CBlendView::FollowBlend()
{
    if (m_binding.FollowBlendsRow())
        ShowAll();
}

void CBlendView::CommitGrids()
{
    m_binding.StoreAll();
}

bool CBlendView::Save()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL saved = m_binding.Save();
    QApplication::restoreOverrideCursor();
    // The grids are shown again after a failed save too, so they match what the binding holds by
    // then.
    ShowAll();
    return saved != FALSE;
}

// The sender's type tells which part has changed. A null sender or any other view matches no cast
// and leaves the grids as they are.
void CBlendView::OnUpdate(IView* pSender, long)
{
    if (dynamic_cast<CBlendStockView*>(pSender))
    {
        m_binding.FillStocks();
        Show(BLEND_GRID_STOCKS);
    }
    else if (dynamic_cast<CBlendSpecView*>(pSender) || dynamic_cast<CBlendPropView*>(pSender))
    {
        // The specifications may be different ones after OK, so the grid goes back to its first
        // record before it is filled.
        m_binding.Offset(BLEND_GRID_SPECS) = 0;
        m_binding.FillSpecs();
        Show(BLEND_GRID_SPECS);
    }
}

// Looks through the document's views and returns the first sub-window found. The callers hand the
// result to RefuseWhileOpen before they prepare another one.
BlendSubView CBlendView::OpenSubView() const
{
    for (IView* view : Document().GetViews())
    {
        if (dynamic_cast<CBlendSpecView*>(view))
            return BLEND_SUB_SPEC;
        if (dynamic_cast<CBlendStockView*>(view))
            return BLEND_SUB_STOCK;
        if (dynamic_cast<CBlendPropView*>(view))
            return BLEND_SUB_PROPERTY;
    }
    return BLEND_SUB_NONE;
}

void CBlendView::OpenSubWindow(const char* pszViewClass)
{
    if (CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByViewClass(pszViewClass))
        tmpl->CreateWindowFor(Document());
}

void CBlendView::OnAddBlend()
{
    // Stores the grid before the dialog is built, so that the existing codes are collected after
    // the planner's latest cell edits.
    m_binding.Store(BLEND_GRID_BLENDS);
    CBlendDoc& doc = static_cast<CBlendDoc&>(Document());
    CNewBlendDlg dialog(doc.BlendingWizard(), m_binding.BlendCodes(), CString(), CString(), -1, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_binding.AddBlend(dialog.m_strCode, dialog.m_strName, dialog.m_strType);
    NoteChange();
    ShowAll();
}

void CBlendView::OnCopyBlend()
{
    m_binding.Store(BLEND_GRID_BLENDS);
    // This check has to come first: the selected blend is fetched by index and dereferenced right
    // below.
    if (!m_binding.CanCopyBlend())
        return;
    CBlendDoc& doc = static_cast<CBlendDoc&>(Document());
    const CBlend& blend = *doc.BlendingWizard().m_blends.GetAt(m_binding.m_nSelBlend);
    // The dialog starts with the source's code and name and a locked type, which is why CopyBlend
    // needs only the new code and name.
    CNewBlendDlg dialog(doc.BlendingWizard(), m_binding.BlendCodes(), blend.m_code.GetText(), blend.m_text.GetText(),
                        IsSpecificationBlend(blend) ? 1 : 0, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_binding.CopyBlend(dialog.m_strCode, dialog.m_strName);
    NoteChange();
    ShowAll();
}

void CBlendView::OnAddSpec()
{
    if (!m_binding.CanAddSpec())
        return;
    CBlendDoc& doc = static_cast<CBlendDoc&>(Document());
    // SelectedBlendKey() is asked of the document, so the binding's selection has to be copied
    // there first; without it the dialog could work on the key of another blend.
    doc.m_nSelBlend = m_binding.m_nSelBlend;
    CNewBlendSpecDlg dialog(doc.BlendingWizard(), doc.SelectedBlendKey(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_binding.AddSpec(dialog.m_strSpecCode);
    NoteChange();
    Show(BLEND_GRID_SPECS);
}

// ---- the sub-windows ----------------------------------------------------------

CBlendSubView::CBlendSubView(CBlendDoc& document, QWidget* parent) : CAssistantView(document, parent) {}

// The cast holds because the constructor accepts nothing but a CBlendDoc.
CBlendDoc& CBlendSubView::BlendDocument() const
{
    return static_cast<CBlendDoc&>(Document());
}

// Stacks the buttons 27 pixels apart: with y at 10, OK is at 10, Cancel at 37 and Help at 64. The
// `ok` action stores the window's work and returns FALSE to keep the window open; then neither the
// modified flag nor the other views are touched.
void CBlendSubView::AddOkCancelHelp(int x, int y, std::function<BOOL()> ok)
{
    AddButton(1, QStringLiteral("OK"), x, y, 70,
              [this, ok]()
              {
                  if (!ok())
                      return;
                  // The window's edits are the blend window's now.
                  if (HasChange())
                      Document().SetModifiedFlag(TRUE);
                  // The window passes itself as the sender, since CBlendView::OnUpdate picks the
                  // grids to refill by the sender's class. It must still exist at this point, so
                  // closing comes last, and only as a posted request because this code runs inside
                  // the click of one of its own buttons.
                  Document().UpdateAllViews(this);
                  PostClose();
              });
    // Runs neither the `ok` action nor an update, so the modified flag stays as it was.
    AddButton(2, QStringLiteral("Cancel"), x, y + kButtonHeight + 5, 70, [this]() { PostClose(); });
    // The click action is empty because ConnectHelpButton attaches the behaviour.
    ConnectHelpButton(AddButton(57670, QStringLiteral("Help"), x, y + 2 * (kButtonHeight + 5), 70, []() {}));
}

CBlendSpecView::CBlendSpecView(CBlendDoc& document, QWidget* parent)
    : CBlendSubView(document, parent), m_binding(document)
{
    setObjectName(QStringLiteral("CBlendSpecView"));
    auto label = [this](const char* text, int x, int y, int width)
    {
        auto* l = new QLabel(QString::fromLatin1(text), m_canvas);
        l->setGeometry(x, y, width, 22);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    };
    label("Property", 10, 10, 80);
    m_property = new QLineEdit(ToQString(m_binding.m_strInitialProperty), m_canvas);
    m_property->setObjectName(QStringLiteral("id15123"));
    m_property->setMaxLength(20);
    m_property->setGeometry(90, 10, 130, 22);
    label("Blend", 10, 42, 80);
    auto* blend = new QLineEdit(ToQString(m_binding.BlendLine()), m_canvas);
    blend->setObjectName(QStringLiteral("id15124"));
    blend->setGeometry(90, 42, 290, 22);
    // Only shows which blend the specification belongs to; it cannot be edited.
    blend->setEnabled(false);
    m_binding.Fill();
    m_view = AddGridView(m_binding.Grid(), 10, 84, QStringLiteral("grid"));
    AddOkCancelHelp(m_view->geometry().right() + 10, 10,
                    [this]()
                    {
                        // A cell still being edited is committed first, or its text would be
                        // missing from what Ok reads. The property is taken from its field only
                        // now and is not followed while the planner types.
                        m_view->CommitEditor();
                        return m_binding.Ok(FromQString(m_property->text()));
                    });
    FitCanvas(85, 42);
}

// Ends an open cell edit and stores nothing further, unlike the other views here.
void CBlendSpecView::CommitGrids()
{
    if (m_binding.Grid().IsEditorActive())
        m_binding.Grid().OnEditorMessage(WIZ_EDIT_COMMIT);
}

CBlendStockView::CBlendStockView(CBlendDoc& document, QWidget* parent)
    : CBlendSubView(document, parent), m_binding(document)
{
    setObjectName(QStringLiteral("CBlendStockView"));
    m_binding.FillAvailable();
    m_binding.FillCurrent();
    // Index 0 is the grid of available stocks and index 1 that of the current ones; Show() relies
    // on the same order. The binding's Scroll tells them apart by its first argument, FALSE for
    // available and TRUE for current.
    m_views[0] = AddGridView(m_binding.Available(), 10, 10, QStringLiteral("available"));
    m_scrolls[0] = AddRecordScrollBar(
        m_views[0], kBlendStockGridRows, QStringLiteral("availableScroll"),
        [this](int code, int thumb) { return m_binding.Scroll(FALSE, static_cast<SDScrollCode>(code), thumb); },
        [this]() { Show(); });
    const QRect available = m_views[0]->geometry();
    // The strip between the two grids is 50 pixels wide and takes the two 40 pixel move buttons,
    // which leaves 10 pixels before the second grid.
    const int between = m_scrolls[0]->geometry().right() + 10;
    m_views[1] = AddGridView(m_binding.Current(), between + 50, 10, QStringLiteral("current"));
    m_scrolls[1] = AddRecordScrollBar(
        m_views[1], kBlendStockGridRows, QStringLiteral("currentScroll"),
        [this](int code, int thumb) { return m_binding.Scroll(TRUE, static_cast<SDScrollCode>(code), thumb); },
        [this]() { Show(); });
    for (CWizGridView* view : m_views)
        view->SetKeyColumns({0});
    const int y = available.bottom() + 9;
    // Wraps an action so that the grids are refreshed only when it reports TRUE.
    auto then = [this](std::function<BOOL()> action)
    {
        return [this, action]()
        {
            if (action())
                Show();
        };
    };
    // The comma expression drops whatever Add gives back and yields TRUE, so this button refreshes
    // the grids every time.
    AddButton(15107, QStringLiteral("Add"), available.left(), y, 70, then([this]() { return m_binding.Add(), TRUE; }));
    AddButton(15108, QStringLiteral("Remove"), available.left() + 75, y, 75,
              then([this]() { return m_binding.Remove(); }));
    AddButton(15128, QStringLiteral("Copy"), available.left() + 155, y, 75,
              then([this]() { return m_binding.Copy(); }));
    AddButton(15127, QStringLiteral(">>"), between, 110, 40, then([this]() { return m_binding.MoveIn(); }));
    AddButton(15126, QStringLiteral("<<"), between, 137, 40, then([this]() { return m_binding.MoveOut(); }));
    AddOkCancelHelp(m_scrolls[1]->geometry().right() + 10, 10, [this]() { return m_binding.Ok(); });
    Show();
    FitCanvas(85, 36);
}

void CBlendStockView::Show()
{
    const CBlendDoc& doc = BlendDocument();
    // Counts and offsets are listed in the order of m_views, available first, so one loop can
    // serve both grids. The block on the signals lasts for one pass and covers just that pass's
    // bar.
    const int counts[] = {doc.m_availableStocks.GetSize(), doc.m_currentStocks.GetSize()};
    const int offsets[] = {m_binding.m_nAvailableOffset, m_binding.m_nCurrentOffset};
    for (int which = 0; which < 2; ++which)
    {
        const QSignalBlocker block(m_scrolls[which]);
        m_scrolls[which]->setRange(0, std::max(0, counts[which] - kBlendStockGridRows));
        m_scrolls[which]->setValue(offsets[which]);
        m_views[which]->Sync();
    }
}

// Both grids are stored, since either can hold edits.
void CBlendStockView::CommitGrids()
{
    m_binding.StoreAvailable();
    m_binding.StoreCurrent();
}

CBlendPropView::CBlendPropView(CBlendDoc& document, QWidget* parent)
    : CBlendSubView(document, parent), m_binding(document)
{
    setObjectName(QStringLiteral("CBlendPropView"));
    auto line = [this](const char* label, const CString& text, int y)
    {
        auto* l = new QLabel(QString::fromLatin1(label), m_canvas);
        l->setGeometry(10, y, 125, 17);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        auto* t = new QLabel(ToQString(text), m_canvas);
        t->setGeometry(135, y + 2, 225, 15);
    };
    line("Blend Stock", m_binding.StockLine(), 10);
    line("Blend", m_binding.BlendLine(), 35);
    m_binding.Fill();
    m_view = AddGridView(m_binding.Grid(), 10, 67, QStringLiteral("grid"));
    m_view->SetKeyColumns({0});
    m_scroll = AddRecordScrollBar(
        m_view, kBlendPropGridRows, QStringLiteral("gridScroll"),
        [this](int code, int thumb) { return m_binding.Scroll(static_cast<SDScrollCode>(code), thumb); },
        [this]() { Show(); });
    const QRect grid = m_view->geometry();
    const int y = grid.bottom() + 15;
    AddButton(15107, QStringLiteral("Add"), grid.left(), y, 70,
              [this]()
              {
                  m_binding.Add();
                  Show();
              });
    AddButton(15108, QStringLiteral("Remove"), grid.left() + 75, y, 75,
              [this]()
              {
                  if (m_binding.Remove())
                      Show();
              });
    AddButton(15128, QStringLiteral("Copy"), grid.left() + 155, y, 75,
              [this]()
              {
                  if (m_binding.Copy())
                      Show();
              });
    // The two text lines at the top reach to x = 135 + 225 = 360, so the buttons never start left
    // of that. A scroll bar ending at 300 would give 310, and 360 is used; one ending at 400 gives
    // 410.
    AddOkCancelHelp(std::max(360, m_scroll->geometry().right() + 10), 10,
                    [this]()
                    {
                        const BOOL ok = m_binding.Ok();
                        // Runs before the result is returned, so the grid is up to date also when
                        // Ok refused and the window stays open.
                        Show();
                        return ok;
                    });
    Show();
    FitCanvas(5, 42);
}

void CBlendPropView::Show()
{
    // Keeps the bar from reporting this refresh as a move, which would call the binding's Scroll
    // again.
    const QSignalBlocker block(m_scroll);
    m_scroll->setRange(0, std::max(0, BlendDocument().m_stockProperties.GetSize() - kBlendPropGridRows));
    m_scroll->setValue(m_binding.m_nOffset);
    m_view->Sync();
}

void CBlendPropView::CommitGrids()
{
    // Hands the grid's rows to the binding; the main window learns of them only through OK.
    m_binding.Store();
}
