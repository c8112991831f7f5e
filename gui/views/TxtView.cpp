/*
 * Draws a text document as a grid of equal cells beside a fold margin, and turns input into
 * requests to m_state, which keeps the scroll position, selection, folds and found place. Keys,
 * wheel and scroll bars pass through virtual On... methods, which a derived view can widen to
 * several views, to the Do... methods that change the state; SyncScrollBars then copies the state
 * back to the bars and asks for a repaint. OnInitialUpdate must run before text is painted or
 * updates are taken. Fonts and colour scheme are shared by all views, and printing lays the
 * document out on its own.
 */
#include "gui/views/TxtView.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "gui/framework/QtText.h"
#include "platform/os/AppProfile.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "util/InputCodes.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "gui/views/TxtViewDialogs.h"
#include "util/text/FindHistory.h"
#include "util/text/TxtDoc.h"
#include "util/text/TxtPrintLayout.h"
#include "util/RegistryHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace
{

struct TextViewSettings
{
    QFont screen = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont print = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    bool systemColours = true;
};

// Built on the first call rather than at program start, because QFontDatabase needs the
// application object to exist.
TextViewSettings& Settings()
{
    static TextViewSettings settings;
    return settings;
}

// The title font: the same font with its weight limited to the heaviest.
QFont TitleFont(QFont font)
{
    font.setBold(true);
    return font;
}

QColor FromColorRef(int colour)
{
    // The low byte is red: 0x0080FF becomes red 255, green 128, blue 0. Callers keep negative
    // values, which mean no colour, away from here.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Colours fills this by position, so a change in the member order must be repeated in both of its
// return lists.
struct ViewColours
{
    QColor text, background, selText, selBack, matchText, matchBack, foundText, foundBack;
};

ViewColours Colours(const QPalette& palette)
{
    if (Settings().systemColours)
    {
        const QColor window = palette.color(QPalette::Base);
        const QColor windowText = palette.color(QPalette::Text);
        // Selection and match simply swap the text and window colours, which keeps them readable
        // under any palette; the found line keeps the text colour on the button colour.
        return {windowText, window,     window,     windowText,
                window,     windowText, windowText, palette.color(QPalette::Button)};
    }
    return {QColor(255, 255, 255), QColor(0, 0, 255), QColor(0, 0, 255), QColor(192, 192, 192),
            QColor(0, 255, 255),   QColor(0, 0, 255), QColor(0, 0, 255), QColor(0, 192, 192)};
}

// Tabs every eight columns, as the text is drawn.
QString ExpandTabs(const CString& text)
{
    QString in = ToQString(text);
    if (!in.contains(QLatin1Char('\t')))
        return in;
    QString out;
    for (QChar c : in)
    {
        // The fill depends on the length of the expanded text, not of the input: after 3
        // characters a tab adds 5 blanks, after 8 it adds 8.
        if (c == QLatin1Char('\t'))
            out += QString(8 - out.size() % 8, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

// Gives 0 for a key the view has no use for, which keyPressEvent takes as a sign to leave the key
// to the base class.
unsigned VirtualKey(int key)
{
    switch (key)
    {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: return 0;
    }
}
} // namespace

void SetTextViewFont(const QFont& font)
{
    // Only the setting changes here: a view's cell size stays as MeasureFont last took it, and no
    // repaint is requested.
    Settings().screen = font;
}

void SetTextViewPrintFont(const QFont& font)
{
    Settings().print = font;
}

void SetTextViewColorScheme(bool useSystemColours)
{
    Settings().systemColours = useSystemColours;
}

QFont TextViewFont()
{
    return Settings().screen;
}

QFont TextViewPrintFont()
{
    return Settings().print;
}

CFindHistory TextViewFindHistory()
{
    // The profile is opened once, on the first call, and stays for the life of the program; each
    // call builds a new CFindHistory on it.
    static CAppProfile profile = ProgramProfile();
    return CFindHistory(profile);
}

CTxtView::CTxtView(CTxtDoc& document, QWidget* parent) : QAbstractScrollArea(parent), m_doc(document), m_state(document)
{
    setObjectName(QStringLiteral("CTxtView"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    MeasureFont();
    // The timer runs from the press of the left button to its release and steps the state every 20
    // ms, so a drag goes on while the mouse is held still.
    m_dragTimer.setInterval(20);
    connect(&m_dragTimer, &QTimer::timeout, this,
            [this]()
            {
                m_state.DragTimerStep();
                SyncScrollBars();
            });
    AddViewCommands();
}

CTxtView::~CTxtView() = default;

// The handlers call OnEditFind, OnGoTo and CanPrint when a command is used, not while the
// constructor runs, so the overrides of a derived view take effect. Both find directions share the
// CanFindNext rule.
void CTxtView::AddViewCommands()
{
    AddCommand(
        ID_EDIT_COPY, [this](UINT) { Copy(); }, [this](CCmdUI& ui) { ui.Enable(m_state.HasSelection()); });
    AddCommand(
        ID_EDIT_FIND, [this](UINT) { OnEditFind(); }, [this](CCmdUI& ui) { ui.Enable(m_state.CanFind()); });
    AddCommand(
        ID_EDIT_FIND_NEXT, [this](UINT) { FindNext(); },
        [this](CCmdUI& ui) { ui.Enable(m_state.CanFindNext(TextViewFindHistory())); });
    AddCommand(
        ID_EDIT_FIND_PREVIOUS, [this](UINT) { FindPrevious(); },
        [this](CCmdUI& ui) { ui.Enable(m_state.CanFindNext(TextViewFindHistory())); });
    AddCommand(
        ID_EDIT_GOTO, [this](UINT) { OnGoTo(); }, [this](CCmdUI& ui) { ui.Enable(m_state.CanFind()); });
    AddCommand(
        ID_FILE_PRINT, [this](UINT) { OnFilePrint(); }, [this](CCmdUI& ui) { ui.Enable(CanPrint()); });
    AddUpdateRule(ID_INDICATOR_LINE,
                  [this](CCmdUI& ui)
                  {
                      ui.SetText(m_state.GetStatusText());
                      ui.Enable(TRUE);
                  });
}

void CTxtView::MeasureFont()
{
    const QFontMetrics metrics(Settings().screen);
    // Both cell sizes are kept at 1 or more because other methods divide by them.
    m_cellWidth = std::max(metrics.averageCharWidth(), 1);
    m_cellHeight = std::max(metrics.height(), 1);
    setFont(Settings().screen);
}

int CTxtView::MarginWidth() const
{
    return std::max(m_cellHeight, m_cellWidth);
}

void CTxtView::UpdateViewSize()
{
    const QSize size = viewport()->size();
    // The extra 1 counts the row or column cut off at the edge: a height of 100 with cells of 16
    // gives 6 + 1 = 7 rows. The width is counted without the fold margin and does not go below 0
    // in a narrow window.
    m_state.SetViewSize(size.height() / m_cellHeight + 1, std::max(size.width() - MarginWidth(), 0) / m_cellWidth + 1);
}

void CTxtView::OnInitialUpdate()
{
    // The state must know the size of the view before it sets itself up.
    UpdateViewSize();
    m_state.OnInitialUpdate();
    m_initialised = true;
    SyncScrollBars();
}

void CTxtView::ResetView()
{
    m_state.ResetView();
    SyncScrollBars();
}

void CTxtView::OnUpdate(IView*, long lHint)
{
    // Nothing is lost by ignoring earlier changes: the first show runs OnInitialUpdate on the
    // document as it is then.
    if (!m_initialised)
        return;
    if (lHint == TXT_HINT_RELOADED)
    {
        // The whole text is new: folds and position start again.
        OnInitialUpdate();
        return;
    }
    // Hint 0 also comes from resizeEvent, where only the size of the view has changed; any other
    // hint reaches the state as true.
    m_state.OnUpdate(lHint != 0);
    SyncScrollBars();
}

void CTxtView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!m_initialised)
        OnInitialUpdate();
}

void CTxtView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    CheckDiskChange();
}

bool CTxtView::CheckDiskChange()
{
    return m_doc.CheckDiskChange() != FALSE;
}

void CTxtView::SyncScrollBars()
{
    // Setting a range or value makes Qt call scrollContentsBy at once. Without this flag,
    // half-updated bars would be taken for a user's scrolling and sent back to the state.
    m_syncingBars = true;
    // The range is set before the value, because a scroll bar clamps its value to the range it has
    // at that moment.
    verticalScrollBar()->setRange(0, m_state.GetVScrollMax());
    // One row less than is visible, but at least 1, so that a page step keeps a row in sight.
    verticalScrollBar()->setPageStep(std::max(m_state.GetVisibleRows() - 1, 1));
    verticalScrollBar()->setValue(m_state.GetVScrollPos());
    horizontalScrollBar()->setRange(0, m_doc.GetMaxLineWidth());
    horizontalScrollBar()->setPageStep(std::max(m_state.GetVisibleColumns() - 1, 1));
    horizontalScrollBar()->setValue(m_state.GetHorzOffset());
    m_syncingBars = false;
    viewport()->update();
}

void CTxtView::scrollContentsBy(int, int)
{
    if (m_syncingBars)
        return;
    // The user moved a scroll bar: its thumb position is the request.
    const int v = verticalScrollBar()->value();
    const int h = horizontalScrollBar()->value();
    // The call does not say reliably which bar was moved, so each bar is compared with the state
    // and only one that differs makes a request.
    if (v != m_state.GetVScrollPos())
        OnVScroll(SB_THUMBTRACK, v);
    if (h != m_state.GetHorzOffset())
        OnHScroll(SB_THUMBTRACK, h);
}

void CTxtView::DoVScroll(int code, int thumb)
{
    // Moves this view alone. OnVScroll is the method to override for moving others too, and such
    // an override has to end here for each view.
    m_state.VScroll(code, thumb);
    SyncScrollBars();
}

void CTxtView::DoHScroll(int code, int thumb)
{
    m_state.HScroll(code, thumb);
    SyncScrollBars();
}

bool CTxtView::DoKeyDown(unsigned key, bool shift, bool ctrl)
{
    const bool handled = m_state.OnKeyDown(key, shift, ctrl) != FALSE;
    // A key that was not handled leaves the bars and the picture as they are.
    if (handled)
        SyncScrollBars();
    return handled;
}

int CTxtView::LineFromPoint(int y)
{
    // Plain division would round -1 / 16 to row 0, so a point above the view would hit the first
    // row. With the shift, (-1 - 16) / 16 gives -1.
    const int row = y >= 0 ? y / m_cellHeight : (y - m_cellHeight) / m_cellHeight;
    return m_state.LineFromRow(row);
}

void CTxtView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The size is recorded even before the first show; the state is told to adapt only once it is
    // set up.
    UpdateViewSize();
    if (m_initialised)
        OnUpdate(nullptr, 0);
}

void CTxtView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const ViewColours colours = Colours(palette());
    painter.fillRect(viewport()->rect(), colours.background);
    if (!m_initialised)
        return;
    const QFont screen = Settings().screen;
    const QFont title = TitleFont(screen);
    const int cw = m_cellWidth;
    const int ch = m_cellHeight;
    const int margin = MarginWidth();
    // The left edge of column 0, which moves left as the view scrolls: a margin of 16, an offset
    // of 5 columns and cells of 8 pixels give 16 - 40 = -24.
    const int x0 = margin - m_state.GetHorzOffset() * cw;
    const int widest = m_doc.GetMaxLineWidth();
    const CString search = TextViewFindHistory().GetFindString(0);
    const QFontMetrics metrics(screen);

    // Keeps text scrolled to the left out of the fold margin.
    painter.setClipRect(QRect(margin, 0, viewport()->width() - margin, viewport()->height()));
    int y = 0;
    const std::vector<TxtPaintRow> rows = m_state.GetPaintRows();
    for (const TxtPaintRow& row : rows)
    {
        // A line without a colour of its own that says it is a warning or an
        // error (the run log's lines) is drawn in that level's colour.
        int colour = row.colour;
        if (colour < 0)
            if (const int level = RunLogLineSeverity(row.text.str()); level != RUNMSG_INFO)
                colour = static_cast<int>(level == RUNMSG_ERROR ? GetErrorTextColor() : GetWarningTextColor());
        QColor text = colour >= 0 ? FromColorRef(colour) : colours.text;
        QColor back = colours.background;
        // The found line wins over the selection, and both win over the line's own colour.
        if (row.foundLine)
        {
            text = colours.foundText;
            back = colours.foundBack;
        }
        else if (row.selected)
        {
            text = colours.selText;
            back = colours.selBack;
        }
        // An empty row gets 40 blanks in place of its missing text, so it is drawn like any other
        // row.
        const QString shown = row.text.IsEmpty() ? QString(40, QLatin1Char(' ')) : ExpandTabs(row.text);
        const int x = row.indent * cw + x0;
        painter.setFont(row.regionLine ? title : screen);
        // The fill runs a whole viewport width past the text, so the row's background reaches the
        // right edge for short lines too.
        painter.fillRect(QRect(x, y, std::max<int>(static_cast<int>(shown.size()), 1) * cw + viewport()->width(), ch),
                         back);
        painter.setPen(text);
        painter.drawText(QPoint(x, y + metrics.ascent()), shown);
        if (row.foundLine && !search.IsEmpty() && m_state.GetFoundColumn() >= 0)
        {
            // The match is painted again over the finished line. With found column 4, indent 2,
            // cells of 8 and x0 of 16 it starts at (4 + 2) * 8 + 16 = 64.
            const int mx = (m_state.GetFoundColumn() + row.indent) * cw + x0;
            const QString match = shown.mid(m_state.GetFoundColumn(), search.GetLength());
            painter.fillRect(QRect(mx, y, match.size() * cw, ch), colours.matchBack);
            painter.setPen(colours.matchText);
            painter.drawText(QPoint(mx, y + metrics.ascent()), match);
        }
        if (row.pageBreak)
        {
            // The page break is drawn along the top edge of the row, so it separates this row from
            // the one before.
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawLine(x0, y, (widest + row.indent) * cw, y);
        }
        y += ch;
    }

    // The fold margin: boxes on region starts, lines inside regions, corners on ends.
    painter.setClipping(false);
    painter.fillRect(QRect(0, 0, margin, viewport()->height()), palette().color(QPalette::Base));
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    y = 0;
    for (const TxtPaintRow& row : rows)
    {
        // The cell is a square as wide as the margin, and its top steps by the row height, which
        // keeps it level with the text drawn above.
        const QRect cell(0, y, margin, margin);
        const int midX = cell.center().x();
        const int midY = cell.center().y();
        if (row.foldWord & TXT_FOLD_START)
        {
            // A fifth of the cell is left free around the box and again around the mark: a cell of
            // 20 insets the box by 4 and the mark by 8. The minimum of 1 keeps them apart in tiny
            // fonts.
            const int dx = std::max(cell.width() / 5, 1);
            const int dy = std::max(cell.height() / 5, 1);
            const QRect box = cell.adjusted(dx, dy, -dx, -dy);
            const QRect mark = box.adjusted(dx, dy, -dx, -dy);
            painter.drawRect(box);
            painter.drawLine(mark.left(), midY, mark.right(), midY);
            // The horizontal bar alone makes a minus for an open region; this stroke turns it into
            // a plus for a collapsed one.
            if (row.foldWord & TXT_FOLD_COLLAPSED)
                painter.drawLine(midX, mark.top(), midX, mark.bottom());
        }
        else if (row.foldWord & TXT_FOLD_END)
        {
            // An end that still lies inside an outer region carries its line on to the bottom of
            // the cell; otherwise the line stops at the corner.
            painter.drawLine(midX, cell.top(), midX, (row.foldWord & TXT_FOLD_INSIDE) ? cell.bottom() : midY);
            painter.drawLine(midX, midY, cell.right(), midY);
        }
        else if (row.foldWord & TXT_FOLD_INSIDE)
            painter.drawLine(midX, cell.top(), midX, cell.bottom());
        y += ch;
    }
}

void CTxtView::keyPressEvent(QKeyEvent* event)
{
    const unsigned key = VirtualKey(event->key());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Escape is dealt with before OnKeyDown, so it clears the selection of this view only, even
    // when views scroll together.
    if (key == VK_ESCAPE)
    {
        m_state.ClearSelection();
        viewport()->update();
        return;
    }
    // Keys the view does not know or does not handle go on to the scroll area.
    if (key && OnKeyDown(key, shift, ctrl))
        return;
    QAbstractScrollArea::keyPressEvent(event);
}

void CTxtView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (p.x() < MarginWidth())
    {
        // A click on a region start's box toggles it.
        const int line = LineFromPoint(p.y());
        // A click below the last line or above the first gives a line outside the document, which
        // must not reach ToggleFold. A click in the margin does not start a selection.
        if (line >= 0 && line < m_doc.GetLineCount() && m_state.ToggleFold(line))
            SyncScrollBars();
        return;
    }
    // The selection works in screen rows, not document lines, with the same rounding for negative
    // positions as LineFromPoint.
    m_state.BeginMouseSelection(p.y() >= 0 ? p.y() / m_cellHeight : (p.y() - m_cellHeight) / m_cellHeight);
    m_dragTimer.start();
    viewport()->update();
}

void CTxtView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_state.IsSelecting())
        return;
    const int y = event->position().toPoint().y();
    // Qt keeps sending moves to the viewport while the button is held, so the row may be negative
    // or beyond the last visible one.
    m_state.DragMouseSelection(y >= 0 ? y / m_cellHeight : (y - m_cellHeight) / m_cellHeight);
    viewport()->update();
}

void CTxtView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_state.EndMouseSelection();
        m_dragTimer.stop();
    }
}

void CTxtView::wheelEvent(QWheelEvent* event)
{
    OnWheel(event->angleDelta().y() > 0);
    // An accepted event does not travel on to a parent, which could otherwise scroll as well.
    event->accept();
}

void CTxtView::OnWheel(bool up)
{
    // One wheel event counts as three line steps, closed by SB_ENDSCROLL as a scroll bar would do.
    // They go through the virtual OnVScroll, and repaint draws at once instead of waiting for the
    // event loop.
    for (int i = 0; i < 3; ++i)
        OnVScroll(up ? SB_LINEUP : SB_LINEDOWN, 0);
    OnVScroll(SB_ENDSCROLL, 0);
    viewport()->repaint();
}

void CTxtView::Copy()
{
    // Without a selection the clipboard keeps what it has.
    if (!m_state.HasSelection())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
    {
        ShowWarning(LoadResourceString(IDS_TXT_CLIPBOARD_FAILED));
        return;
    }
    clipboard->setText(ToQString(m_state.GetCopyText()));
}

void CTxtView::AfterFind(const TxtFindResult& result)
{
    // A status id of 0 means there is nothing to report, and the previous status text stays. The
    // bars are synchronised either way, since a search may have moved the view.
    if (result.statusId)
    {
        const CString text = LoadResourceString(result.statusId);
        Services::Get().status().SetStatusText(text);
        Q_EMIT StatusTextChanged(ToQString(text));
    }
    SyncScrollBars();
}

void CTxtView::FindNext()
{
    // The text to search for comes from the stored history, not from a parameter, so a dialog has
    // to save its settings before it asks for a search.
    AfterFind(m_state.FindNext(TextViewFindHistory()));
}

void CTxtView::FindPrevious()
{
    AfterFind(m_state.FindPrevious(TextViewFindHistory()));
}

void CTxtView::OnEditFind()
{
    CFindDlg dialog(this);
    const int result = dialog.exec();
    if (result == CFindDlg::FindNextResult)
    {
        // A search started from the dialog drops the earlier found place first; repeated searches
        // through the commands keep it. Any other dialog result changes nothing.
        m_state.ForgetFound();
        FindNext();
    }
    else if (result == CFindDlg::FindPreviousResult)
    {
        m_state.ForgetFound();
        FindPrevious();
    }
}

void CTxtView::OnGoTo()
{
    CGoToDlg dialog(m_doc, m_state.GetTopLine(), this);
    if (dialog.exec() == QDialog::Accepted)
    {
        m_state.SetTopLine(dialog.Target());
        SyncScrollBars();
    }
}

bool CTxtView::Print(QPrinter& printer, bool selectionOnly)
{
    QPainter painter;
    // Opening the printer can fail, for example when its output file cannot be written; the user
    // is told and nothing is drawn.
    if (!painter.begin(&printer))
    {
        ShowWarning("The printer could not be prepared for printing: " + FromQString(printer.outputFileName()));
        return false;
    }
    const QFont printFont = Settings().print;
    const QFont titleFont = TitleFont(printFont);
    // Measured for the printer, whose resolution is usually far higher than the screen's; the
    // view's own cell sizes would make the lines overlap.
    const QFontMetrics metrics(printFont, &printer);
    const int lineHeight = std::max(metrics.height(), 1);
    const int charWidth = std::max(metrics.averageCharWidth(), 1);
    const int printable = painter.viewport().height();
    const bool selection = selectionOnly && m_state.HasSelection();
    // The pair -1, -1 asks for the whole document, also when a selection was requested but there
    // is none.
    CTxtPrintLayout layout(m_doc, CTxtPrintLayout::LinesPerPage(printable, lineHeight),
                           selection ? m_state.GetSelectionFirst() : -1, selection ? m_state.GetSelectionLast() : -1);
    int first = layout.GetMinPage();
    int last = layout.GetMaxPage();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    {
        // For pages 3 to 5 of a longer document, first becomes 3 and the layout is limited to page
        // 5. Without a last page, printing runs to the end.
        first = std::max(first, printer.fromPage());
        if (printer.toPage() > 0)
            layout.LimitToPage(printer.toPage());
        last = layout.GetMaxPage();
    }
    CTxtLineFolds& folds = m_state.GetFolds();
    for (int page = first; page <= last; ++page)
    {
        // The painter starts on a fresh page, so a new one is needed only between pages: printing
        // pages 3 to 5 calls this twice.
        if (page != first)
            printer.newPage();
        const TxtPrintPage lines = layout.GetPage(page);
        int y = 0;
        const int end = std::min(m_doc.GetLineCount(), lines.firstLine + lines.lineCount);
        for (int line = lines.firstLine; line < end; ++line)
        {
            CString text(m_doc.GetDisplayLineView(line));
            bool regionLine = false;
            // Fold words may cover fewer lines than the document has, so the line is checked
            // against their count here and again for the indent.
            if (line < folds.GetWordCount() && (folds.GetWord(line) & (TXT_FOLD_START | TXT_FOLD_END)))
            {
                CString trimmed = text;
                trimmed.Trim();
                CString regionTitle;
                BOOL isStart = FALSE, isEnd = FALSE;
                int change = 0;
                // The string_view points into trimmed, which must live through the call. A line
                // that parses as a region mark is printed as its title, in bold.
                if (ParseRegionLine(std::string_view(trimmed.GetString(), trimmed.GetLength()), regionTitle, isStart,
                                    isEnd, change))
                {
                    text = regionTitle;
                    regionLine = true;
                }
            }
            const int indent = line < folds.GetWordCount() ? folds.GetIndent(line) : 0;
            painter.setFont(regionLine ? titleFont : printFont);
            // drawText takes the baseline, so the ascent is added to the top of the line.
            painter.drawText(QPoint(charWidth * indent, y + metrics.ascent()), ToQString(text));
            y += lineHeight;
        }
    }
    painter.end();
    return true;
}

void CTxtView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (m_state.HasSelection())
    {
        // The dialog offers printing the selection only when there is one, and then starts with it
        // chosen; the user can still pick another range.
        dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
        printer.setPrintRange(QPrinter::Selection);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    Print(printer, printer.printRange() == QPrinter::Selection);
}
