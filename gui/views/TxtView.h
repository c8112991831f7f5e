// The listing window's view: a read-only, line-oriented view of a text
// document. Every rule (folds, scrolling, selection, find, copy, status text)
// lives in CTxtViewState; this widget measures the window in character cells,
// paints the rows the state hands it (only the rows on screen are read from
// the document), passes keys, the mouse and the wheel to it, and carries out
// the view's commands: Copy, Find, Find Next, Find Previous, Go To, Print and
// the line pane of the status bar.
#pragma once

#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"
#include "util/text/TxtViewState.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QTimer>

#include <vector>

class CFindHistory;
class CTxtDoc;
class QPrinter;

// Settings shared by all text views: screen and printer fonts, colour scheme.
void SetTextViewFont(const QFont& font);
void SetTextViewPrintFont(const QFont& font);
// TRUE: the system's window colours; FALSE: the fixed palette (white on blue).
void SetTextViewColorScheme(bool useSystemColours);
QFont TextViewFont();
QFont TextViewPrintFont();

// The profile the find history lives in.
CFindHistory TextViewFindHistory();

class CTxtView : public QAbstractScrollArea, public IView, public CCommandTarget
{
    Q_OBJECT

public:
    explicit CTxtView(CTxtDoc& document, QWidget* parent = nullptr);
    ~CTxtView() override;

    CTxtDoc& Document() const { return m_doc; }
    CTxtViewState& State() { return m_state; }

    // IView
    void OnUpdate(IView* pSender, long lHint) override;
    ICommandTarget* CommandTarget() override { return this; }

    // First show: folds rebuilt with nested regions collapsed, top line 0.
    virtual void OnInitialUpdate();
    virtual void ResetView();

    // Character cell of the screen font.
    int CellWidth() const { return m_cellWidth; }
    int CellHeight() const { return m_cellHeight; }
    // The document line under a point of the viewport.
    int LineFromPoint(int y);

    // The view's commands (also reachable through the command table).
    void Copy();
    virtual void OnEditFind();
    void FindNext();
    void FindPrevious();
    virtual void OnGoTo();
    // Whether Print is offered (always here).
    virtual BOOL CanPrint() const { return TRUE; }
    // Prints to the printer as the print layout says; the selection only when asked.
    // FALSE when nothing could be printed (the reason was shown).
    bool Print(QPrinter& printer, bool selectionOnly);
    // The Print command: the print dialog, then Print.
    void OnFilePrint();

    // The base handlers of scrolling and keys (synchronized scrolling calls
    // them for every listing view).
    void DoVScroll(int code, int thumb = 0);
    void DoHScroll(int code, int thumb = 0);
    bool DoKeyDown(unsigned key, bool shift, bool ctrl);

    // Scroll bars and window from the state.
    void SyncScrollBars();

    // The listing changed on disk: read again and shown from its start, or
    // kept whole with a message when it cannot be read (also when the view
    // gets the focus). TRUE when it was read again.
    bool CheckDiskChange();

Q_SIGNALS:
    // A find step left a status-bar text (7076, 7075 or the idle prompt).
    void StatusTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    // Mouse wheel: three line scrolls and an end-scroll (synchronized in the listing view).
    virtual void OnWheel(bool up);
    // Scrolls and navigation keys; the listing view synchronizes them.
    virtual void OnVScroll(int code, int thumb) { DoVScroll(code, thumb); }
    virtual void OnHScroll(int code, int thumb) { DoHScroll(code, thumb); }
    virtual bool OnKeyDown(unsigned key, bool shift, bool ctrl) { return DoKeyDown(key, shift, ctrl); }
    void AfterFind(const TxtFindResult& result);
    void MeasureFont();
    void UpdateViewSize();
    int MarginWidth() const;

private:
    void AddViewCommands();

    CTxtDoc& m_doc;
    CTxtViewState m_state;
    int m_cellWidth = 8;
    int m_cellHeight = 16;
    bool m_initialised = false;
    bool m_syncingBars = false;
    QTimer m_dragTimer;
};
