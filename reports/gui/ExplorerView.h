// The report explorer: an HTML report in a document window of the main
// window. The view shows the report page (for a frame page, the report it
// frames, with the contents as a side list), reads its anchors when the page
// has loaded, and offers Find with next and previous, Go To a page, a section
// or a companion file's anchor, print and page setup, copy, Save As, the
// report's context menu and scrolling in step with the other report windows.
#pragma once

#include "platform/uicore/Document.h"
#include "reports/ReportAnchors.h"

#include <QWidget>

class QListWidget;
class QPrinter;
class QTextBrowser;

// The document of one report file: nothing is read here, the view loads it.
class CExplorerDoc : public CDocument
{
public:
    BOOL OnOpenDocument(const CString& path) override;
    // Save As: a copy of the shown file, byte for byte, through a temporary name.
    BOOL OnSaveDocument(const CString& path) override;
};

class CExplorerView : public QWidget, public IView
{
    Q_OBJECT

public:
    explicit CExplorerView(CExplorerDoc& document, QWidget* parent = nullptr);
    ~CExplorerView() override;

    void OnUpdate(IView*, long) override {}

    // Loads the file (a frame page shows the report it frames).
    void Load(const CString& path);
    const CReportAnchors& Anchors() const { return m_anchors; }
    QTextBrowser* Browser() const { return m_browser; }
    QListWidget* SideList() const { return m_side; }
    // The file shown in the browser.
    const CString& ShownFile() const { return m_shown; }

    // Find: `down` forward from the current selection; false (after message
    // 7072) when the text is not found.
    bool Find(const QString& text, bool down, bool wholeWord = false, bool matchCase = false);
    // F3 and Shift+F3: the last text again, in its direction or the other one.
    bool FindNext();
    bool FindPrevious();
    // Go To: a page ("page_N"), a section's anchor name, or a link into a
    // companion file ("file#anchor", which opens that file).
    bool GoTo(const CString& target, bool link);
    // Runs the go-to dialog; its choice goes to GoTo.
    void RunGotoDialog();
    // Prints the report (nothing for a report without pages).
    bool PrintTo(QPrinter& printer);
    void Print();
    void PageSetup();
    void SaveAs();
    // The browser's vertical and horizontal scroll positions to every other report window.
    void SynchroniseScrolling();

private:
    void ShowContextMenu(const QPoint& at);

    CExplorerDoc& m_document;
    QTextBrowser* m_browser;
    QListWidget* m_side;
    CReportAnchors m_anchors;
    CString m_shown;
    QString m_findText;
    bool m_findDown = true;
    int m_gotoSelection = -1;
};

// Registers the explorer's window with the document template m_pExplorerDocTemplate.
void RegisterExplorerWindows();
// Whether report windows scroll together (command 33033).
void SetSynchronisedScrolling(bool on);
