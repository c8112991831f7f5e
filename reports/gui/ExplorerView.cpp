/*
 * Shows report pages in a text browser and registers the document and window types that the
 * program opens them with. The document only holds the path; the view reads that file while it is
 * being built, so the path must be set before. Load follows a frame page to the report it frames,
 * fills the contents list and collects the page, section and link anchors, from which GoTo, the Go
 * To dialog and printing then work. Views add themselves to a shared list, through which a scroll
 * in one can be passed on to the others.
 */
#include "reports/gui/ExplorerView.h"

#include "gui/framework/ChildFrame.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// Looks for the charset in a lowered copy of the first 4096 bytes and decodes the untouched page.
// Latin-1 turns each byte into one character and cannot fail, so a page without that mark still
// shows: there E9 gives é, while UTF-8 needs C3 A9.
QString DecodedPage(const std::string& html)
{
    std::string head = html.substr(0, std::min<size_t>(html.size(), 4096));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head.find("charset=utf-8") != std::string::npos)
        return QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
    return QString::fromLatin1(html.data(), static_cast<qsizetype>(html.size()));
}

// The views now alive, not owned. The destructor must take its view out, or SynchroniseScrolling
// would reach into a deleted one.
std::vector<CExplorerView*> g_views;
bool g_synchronised = false;
bool g_synchronising = false;

bool ReadFile(const CString& path, std::string& text)
{
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The report a frame page shows in its report pane: the src of its frame
// named REPORTPANE, else of its last frame; empty when the page has no frames.
CString FramedReport(const std::string& html)
{
    // The lowered copy finds tags in either case. It is lowered byte by byte, so a position in it
    // also holds in html, from which the file name is cut unchanged.
    std::string lower = html;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("<frameset") == std::string::npos)
        return CString();
    CString report;
    size_t at = 0;
    while ((at = lower.find("<frame ", at)) != std::string::npos)
    {
        const size_t end = lower.find('>', at);
        const std::string tag = html.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // The src must lie before the tag's end, else it belongs to a later frame. The name starts
        // 5 characters on, past src=" itself: in src="r1.htm" the closing quote is at 11, so 11 -
        // 0 - 5 = 6 characters are taken.
        const size_t src = lower.find("src=\"", at);
        if (src != std::string::npos && (end == std::string::npos || src < end))
        {
            const size_t close = html.find('"', src + 5);
            if (close != std::string::npos)
                report = CString(html.substr(src + 5, close - src - 5).c_str());
        }
        if (tag.find("REPORTPANE") != std::string::npos)
            break;
        at = end == std::string::npos ? lower.size() : end;
    }
    return report;
}

} // namespace

BOOL CExplorerDoc::OnOpenDocument(const CString& path)
{
    // The view loads the file; the title is the path within the model folder.
    SetPathName(path, TRUE);
    return TRUE;
}

// Copies the file the document was opened from, byte for byte; for a frame page that is the frame
// page itself, not the report shown in it. The source is read in full before the target is opened,
// so both may be the same path, and Commit runs only after a complete write.
BOOL CExplorerDoc::OnSaveDocument(const CString& path)
{
    std::string bytes;
    if (!ReadFile(GetPathName(), bytes))
        return FALSE;
    CAtomicFile file;
    std::string err;
    return file.Open(PathToUtf8(path), err) && file.Write(bytes, err) && file.Commit(err) ? TRUE : FALSE;
}

// Load comes last because it fills the browser and the list made here; the list stays hidden until
// a frame page is loaded.
CExplorerView::CExplorerView(CExplorerDoc& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_browser(new QTextBrowser(this)), m_side(new QListWidget(this))
{
    setObjectName("CExplorerView");
    m_browser->setObjectName("ReportBrowser");
    m_side->setObjectName("ReportContents");
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_side);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    m_side->hide();
    connect(m_browser, &QWidget::customContextMenuRequested, this, &CExplorerView::ShowContextMenu);
    connect(m_side, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { GoTo(CString(item->data(Qt::UserRole).toString().toStdString()), false); });
    connect(m_browser->verticalScrollBar(), &QScrollBar::valueChanged, this, [this]() { SynchroniseScrolling(); });
    connect(m_browser->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this]() { SynchroniseScrolling(); });
    const auto shortcut = [this](const QKeySequence& keys, auto slot)
    {
        auto* s = new QShortcut(keys, this);
        // The keys work only while the focus is in this view, so several open reports do not
        // compete for F3.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_F3), [this]() { FindNext(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this]() { FindPrevious(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this]() { RunGotoDialog(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this]() { Print(); });
    g_views.push_back(this);
    Load(document.GetPathName());
}

CExplorerView::~CExplorerView()
{
    std::erase(g_views, this);
}

// Drops the anchors of the page shown before, so after a failed read GoTo finds no page or section
// and printing is refused. m_shown ends as the file meant for the browser, which for a frame page
// is the framed report, taken relative to the frame page's folder.
void CExplorerView::Load(const CString& path)
{
    std::string html;
    m_shown = path;
    m_anchors = CReportAnchors();
    m_side->clear();
    if (!ReadFile(path, html))
    {
        m_browser->setPlainText(QString::fromStdString("The report " + PathToUtf8(path) + " cannot be read."));
        return;
    }
    const CString framed = FramedReport(html);
    if (!framed.IsEmpty())
    {
        const QString folder = QFileInfo(QString::fromStdString(PathToUtf8(path))).absolutePath();
        m_shown = PathFromUtf8((folder + "/" + QString::fromStdString(framed.str())).toStdString());
        html.clear();
        ReadFile(m_shown, html);
    }
    // The pages are written in the charset their meta tag names: the user's
    // locale's (UTF-8 here), or the program's single-byte code page.
    m_browser->setSearchPaths({QFileInfo(QString::fromStdString(PathToUtf8(m_shown))).absolutePath()});
    m_browser->setHtml(DecodedPage(html));
    m_anchors = ScanReportAnchors(html);
    if (!framed.IsEmpty())
    {
        for (const CString& entry : m_anchors.sections)
        {
            // The title stands between the first and the last '#', the anchor before them.
            // "s1#Summary#2" has them at 2 and 10: the item shows the 7 characters "Summary" and
            // keeps "s1" for GoTo. An entry with fewer than two is left out.
            const int first = entry.Find('#');
            const int last = entry.ReverseFind('#');
            if (first < 0 || first >= last)
                continue;
            auto* item = new QListWidgetItem(QString::fromStdString(entry.Mid(first + 1, last - first - 1).str()));
            item->setData(Qt::UserRole, QString::fromStdString(entry.Left(first).str()));
            m_side->addItem(item);
        }
        m_side->show();
    }
}

// Stores the text and direction before searching, for FindNext and FindPrevious to use; the word
// and case options are not stored. An empty text beeps and leaves the stored search as it was. The
// browser searches from its cursor towards one end of the document and does not wrap round.
bool CExplorerView::Find(const QString& text, bool down, bool wholeWord, bool matchCase)
{
    if (text.isEmpty())
    {
        QApplication::beep();
        return false;
    }
    m_findText = text;
    m_findDown = down;
    QTextDocument::FindFlags flags;
    if (!down)
        flags |= QTextDocument::FindBackward;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (m_browser->find(text, flags))
        return true;
    CString message;
    AfxFormatString1(message, IDS_TXT_NOT_FOUND, CString(text.toStdString()));
    ShowInformation(message);
    return false;
}

bool CExplorerView::FindNext()
{
    return Find(m_findText, m_findDown);
}

bool CExplorerView::FindPrevious()
{
    return Find(m_findText, !m_findDown) && (m_findDown = !m_findDown, true);
}

// Takes three kinds of target: a link loads a file from the document's folder and scrolls to the
// part behind '#'; "page_" and a number means a page of the report shown; any other text must be
// the anchor of a known section. False means that nothing was scrolled.
bool CExplorerView::GoTo(const CString& target, bool link)
{
    if (link)
    {
        const int hash = target.Find('#');
        const QString folder = QFileInfo(QString::fromStdString(PathToUtf8(m_document.GetPathName()))).absolutePath();
        const CString file =
            PathFromUtf8((folder + "/" + QString::fromStdString(target.Left(hash).str())).toStdString());
        Load(file);
        if (hash >= 0)
            m_browser->scrollToAnchor(QString::fromStdString(target.Mid(hash + 1).str()));
        return true;
    }
    if (target.Left(5) == "page_")
    {
        // The number is a position counted from 1, not the anchor's own name: "page_3" takes
        // pages[2] and scrolls to "page_" followed by that entry. Text that is no number gives
        // index -1 and is refused.
        const int index = std::atoi(target.Mid(5).GetString()) - 1;
        if (index < 0 || index >= static_cast<int>(m_anchors.pages.size()))
            return false;
        m_browser->scrollToAnchor(QString::fromStdString("page_" + m_anchors.pages[index].str()));
        return true;
    }
    for (const CString& entry : m_anchors.sections)
        if (entry.Left(entry.Find('#')) == target)
        {
            m_browser->scrollToAnchor(QString::fromStdString(target.str()));
            return true;
        }
    return false;
}

// CReportGoto holds the entries and the choice; the dialog passes rows and numbers to it and reads
// the target back. pageFocus records whether the user last typed a page or clicked the list, and
// so which of the two OK goes by.
void CExplorerView::RunGotoDialog()
{
    CReportGoto model(m_anchors.sections, m_anchors.links, m_gotoSelection,
                      m_anchors.pages.empty() ? 1 : static_cast<int>(m_anchors.pages.size()));
    QDialog dialog(this);
    dialog.setObjectName("id301");
    dialog.setWindowTitle("Go To");
    auto* page = new QLineEdit(&dialog);
    page->setObjectName("id1316");
    page->setValidator(new QIntValidator(0, 999999, page));
    auto* range = new QLabel(QString::fromStdString(model.RangeText().str()), &dialog);
    range->setObjectName("id1349");
    auto* list = new QListWidget(&dialog);
    list->setObjectName("id7242");
    for (const CGotoEntry& e : model.Entries())
        list->addItem(QString::fromStdString(e.shown.str()));
    if (model.Selection() >= 0 && model.Selection() < list->count())
        list->setCurrentRow(model.Selection());
    page->setText(QString::fromStdString(model.PageTextOfSelection().str()));
    bool pageFocus = false;
    connect(list, &QListWidget::currentRowChanged, &dialog,
            [&](int row)
            {
                model.Select(row);
                page->setText(QString::fromStdString(model.PageTextOfSelection().str()));
            });
    // textEdited comes from typing only, not from setText, so picking a row does not switch OK to
    // the page number.
    connect(page, &QLineEdit::textEdited, &dialog, [&]() { pageFocus = true; });
    connect(list, &QListWidget::itemClicked, &dialog, [&]() { pageFocus = false; });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("id1");
    const auto accept = [&]()
    {
        const bool chosen = pageFocus ? model.ChoosePage(page->text().toUInt()) : model.ChooseSelection();
        if (chosen)
            dialog.accept();
    };
    connect(buttons, &QDialogButtonBox::accepted, &dialog, accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog,
            [&]()
            {
                pageFocus = false;
                accept();
            });
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Page:", &dialog));
    row->addWidget(page);
    row->addWidget(range);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row);
    layout->addWidget(list);
    layout->addWidget(buttons);
    list->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_gotoSelection = model.Selection();
    GoTo(model.Target(), model.IsLink());
}

// Prints the whole document, but refuses one in which Load found no page anchors. Print makes the
// same test before it shows its dialog.
bool CExplorerView::PrintTo(QPrinter& printer)
{
    if (m_anchors.pages.empty())
        return false;
    m_browser->document()->print(&printer);
    return true;
}

void CExplorerView::Print()
{
    if (m_anchors.pages.empty())
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

void CExplorerView::PageSetup()
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

void CExplorerView::SaveAs()
{
    const QString path = QFileDialog::getSaveFileName(
        this, "Save As", QString::fromStdString(PathToUtf8(m_document.GetPathName())), "HTML files (*.htm *.html)");
    if (path.isEmpty())
        return;
    if (!m_document.OnSaveDocument(PathFromUtf8(path.toStdString())))
        ShowWarning("The report could not be saved as " + CString(path.toStdString()));
}

// Copies both scroll positions to the other views. Setting a bar raises valueChanged there and
// calls this again; g_synchronising ends that. Without it a shorter report would pull this one
// back: from 900, a view whose maximum is 600 stops at 600 and would send 600 in return.
void CExplorerView::SynchroniseScrolling()
{
    if (!g_synchronised || g_synchronising)
        return;
    g_synchronising = true;
    for (CExplorerView* other : g_views)
        if (other != this)
        {
            other->m_browser->verticalScrollBar()->setValue(m_browser->verticalScrollBar()->value());
            other->m_browser->horizontalScrollBar()->setValue(m_browser->horizontalScrollBar()->value());
        }
    g_synchronising = false;
}

void CExplorerView::ShowContextMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.setObjectName("id303");
    menu.addAction("&Save As...", this, &CExplorerView::SaveAs);
    menu.addSeparator();
    // The key after the tab is only displayed. The text browser handles Ctrl+C itself; the other
    // keys are bound in the constructor.
    menu.addAction("&Copy\tCtrl+C", m_browser, &QTextBrowser::copy);
    menu.addSeparator();
    menu.addAction("Find &Next\tF3", this, [this]() { FindNext(); });
    menu.addAction("Find &Previous\tShift+F3", this, [this]() { FindPrevious(); });
    menu.addSeparator();
    menu.addAction("&Go To...\tCtrl+G", this, &CExplorerView::RunGotoDialog);
    menu.addAction("&Print...\tCtrl+P", this, &CExplorerView::Print);
    menu.addAction("Print Set&up...", this, &CExplorerView::PageSetup);
    menu.exec(m_browser->mapToGlobal(at));
}

// Does nothing if the program has no such template. The document factory must make a CExplorerDoc,
// because the window factory refuses any other document.
void RegisterExplorerWindows()
{
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pExplorerDocTemplate");
    if (!tmpl)
        return;
    tmpl->SetDocumentFactory([]() { return std::make_unique<CExplorerDoc>(); });
    tmpl->SetWindowFactory(
        [](CDocument& document) -> BOOL
        {
            auto* report = dynamic_cast<CExplorerDoc*>(&document);
            if (!report)
                return FALSE;
            auto* view = new CExplorerView(*report);
            auto* frame = AddChildFrame(std::make_unique<CDynChildFrame>(document, view, view, nullptr));
            if (!frame)
                return FALSE;
            frame->showMaximized();
            return TRUE;
        });
}

// Switching this on does not line the views up; the next scroll in one of them does.
void SetSynchronisedScrolling(bool on)
{
    g_synchronised = on;
}
