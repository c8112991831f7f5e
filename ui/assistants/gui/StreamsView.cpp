/*
 * Lets the user browse the streams of a chosen mode, see the tables each occurs in, and change the
 * text of those occurrences. A selection passes down three levels: SetMode fills the item list,
 * ShowItem shows the current item's involvements and occurrences, and ShowCoefficients shows the
 * selected occurrence's coefficients. The occurrence list carries plain pointers to the wizard's
 * occurrences, which the update and open commands take from the selected line. The enabled state
 * of the Save button doubles as the mark that a text has changed. Printing writes a page to a
 * temporary folder that lasts as long as the text window showing it.
 */
#include "ui/assistants/gui/StreamsView.h"

#include "model/QuorModelFile.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "ui/assistants/AnalysisDocuments.h"
#include "ui/assistants/StreamsContent.h"
#include "ui/assistants/gui/ReportLists.h"
#include "ui/wizard/gui/WizardDialogs.h"
#include "util/MessageBoxes.h"
#include "platform/os/NoFollowFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// The first two ids are used twice, as the data of the menu actions and as the commands registered
// with m_target, so both places must use the same constant.
constexpr UINT kOpenSelectedTable = 45837;
constexpr UINT kUpdateStreamText = 45838;
constexpr UINT kContextHelp = 57669;
const char* const kPrintFileName = "StrInf99.TMP";

// A folder of its own under the temporary folder; empty when none can be made.
std::filesystem::path MakePrivateFolder()
{
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "quor-print-XXXXXX").string();
    // The error is tested first, so mkdtemp is not tried when the temporary folder is unknown.
    // mkdtemp replaces the six X characters in place and creates the folder for the current user
    // alone, so pattern afterwards holds the real path.
    if (ec || !::mkdtemp(pattern.data()))
        return {};
    return pattern;
}
} // namespace

// The details widgets are built before SetMode at the end, because its chain of calls writes to
// nearly all of them. The check boxes are not kept in members; they are found again by object
// name.
CStreamsView::CStreamsView(CStreamsDoc& document, QWidget* parent) : CAssistantView(document, parent), m_doc(document)
{
    setObjectName(QStringLiteral("CStreamsFormView"));
    // Turns the form's dialog units into pixels at one and a half each, rounded down: 453 becomes
    // 679.
    auto px = [](int du) { return du * 3 / 2; };
    auto rect = [&px](int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); };

    // Starts disabled and is enabled by OnUpdateText after a successful change. The window closes
    // only when Save returns true, so a refusal or a failed write leaves it open with its edits.
    m_save = AddButton(15111, QStringLiteral("&Save..."), px(453), px(7), px(50),
                       [this]()
                       {
                           if (Save())
                               CloseSaved();
                       });
    m_save->setEnabled(false);
    AddButton(2, QStringLiteral("Cancel"), px(453), px(24), px(50), [this]() { PostClose(); });
    m_updateText =
        AddButton(16259, QStringLiteral("&Update Text..."), px(453), px(41), px(50), [this]() { OnUpdateText(); });
    AddButton(16274, QStringLiteral("&Print..."), px(453), px(58), px(50), [this]() { OnPrint(); });
    ConnectHelpButton(AddButton(57670, QStringLiteral("&Help"), px(453), px(75), px(50), []() {}));

    auto* views = new QGroupBox(QStringLiteral("Select View"), m_canvas);
    views->setGeometry(rect(435, 97, 65, 94));
    struct Mode
    {
        int id;
        const char* text;
        int mode;
        int y;
    };
    const Mode modes[] = {{16264, "&Capacities", STREAMS_MODE_CAPACITIES, 113},
                          {16263, "S&treams", STREAMS_MODE_STREAMS, 127},
                          {16265, "Ut&ilities", STREAMS_MODE_UTILITIES, 141}};
    for (const Mode& mode : modes)
    {
        // The radio buttons are children of the canvas, not of the group box drawn around them. Qt
        // makes radio buttons with the same parent exclusive, so they still switch each other off.
        auto* radio = new QRadioButton(QString::fromLatin1(mode.text), m_canvas);
        radio->setObjectName(QStringLiteral("id%1").arg(mode.id));
        radio->setGeometry(rect(442, mode.y, 55, 12));
        radio->setChecked(mode.mode == STREAMS_MODE_STREAMS);
        // The handler captures this copy because mode refers to an element of a local array that
        // is gone once the constructor returns.
        const int value = mode.mode;
        connect(radio, &QRadioButton::clicked, this, [this, value]() { SetMode(value); });
    }

    (new QLabel(QStringLiteral("Streams"), m_canvas))->setGeometry(rect(7, 5, 60, 9));
    m_items = new QListWidget(m_canvas);
    m_items->setObjectName(QStringLiteral("id16121"));
    m_items->setGeometry(rect(7, 16, 122, 213));
    connect(m_items, &QListWidget::currentRowChanged, this, [this](int) { ShowItem(); });
    m_pattern = new QLineEdit(m_canvas);
    m_pattern->setObjectName(QStringLiteral("id16204"));
    m_pattern->setGeometry(rect(7, 233, 122, 13));
    AddButton(16205, QStringLiteral("S&earch (*,?)"), px(7), px(249), px(50), [this]() { OnSearch(); });

    (new QGroupBox(QStringLiteral("Stream present in the following tables"), m_canvas))
        ->setGeometry(rect(139, 3, 305, 91));
    m_occurrences =
        MakeReportList(m_canvas, 16257, {{QStringLiteral("Table")}, {QStringLiteral("Type")}, {QStringLiteral("Text")}},
                       rect(147, 16, 289, 70));
    // Starting widths; FitReportColumns replaces them as soon as a stream is shown.
    m_occurrences->setColumnWidth(0, 50);
    m_occurrences->setColumnWidth(1, 150);
    m_occurrences->setColumnWidth(2, 150);
    connect(m_occurrences, &QTreeWidget::itemClicked, this, [this]() { ShowCoefficients(); });
    connect(m_occurrences, &QTreeWidget::itemDoubleClicked, this, [this]() { OnUpdateText(); });
    (new QGroupBox(QStringLiteral("Submodel Coefficients"), m_canvas))->setGeometry(rect(139, 97, 287, 94));
    m_coefficients = MakeReportList(m_canvas, 16258, {{QStringLiteral("Column")}, {QStringLiteral("Value"), true}},
                                    rect(146, 109, 273, 75));
    m_coefficients->setColumnWidth(0, 50);
    m_coefficients->setColumnWidth(1, 150);

    (new QGroupBox(QStringLiteral("Stream Involves"), m_canvas))->setGeometry(rect(139, 196, 287, 63));
    for (int i = 0; i < INVOLVES_COUNT; ++i)
    {
        // The control id becomes the box's object name, and Involvement finds the box by it.
        // ShowItem uses the result without a test, so each involvement needs its box here.
        const CStreamInvolvementInfo& info = StreamInvolvementInfo(static_cast<StreamInvolvement>(i));
        auto* box = new QCheckBox(QString::fromLatin1(info.pszCaption), m_canvas);
        box->setObjectName(QStringLiteral("id%1").arg(info.nControlId));
        // Display only: the ticks follow the item, never the mouse.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        // The first four boxes form the left column and the rest the right one. Number 5, for
        // example, lands at x 281 and y 220, the second line of the right column.
        box->setGeometry(rect(i < 4 ? 161 : 281, 208 + 12 * (i % 4), 110, 10));
    }

    m_menu = new QMenu(this);
    QAction* open = m_menu->addAction(QStringLiteral("&Open Selected Table"));
    open->setData(kOpenSelectedTable);
    connect(open, &QAction::triggered, this, [this]() { OnOpenSelectedTable(); });
    QAction* update = m_menu->addAction(QStringLiteral("&Update Stream Text"));
    update->setData(kUpdateStreamText);
    connect(update, &QAction::triggered, this, [this]() { OnUpdateText(); });
    m_menu->setDefaultAction(update);
    QAction* help = m_menu->addAction(QStringLiteral("Context Sensitive &Help\tShift-F1"));
    help->setData(kContextHelp);
    connect(help, &QAction::triggered, this, [this]() { ShowHelpFor(this); });
    m_occurrences->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in the coordinates of the list's viewport, not of the list with its
    // header, so the viewport does the mapping to the screen.
    connect(m_occurrences, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { m_menu->popup(m_occurrences->viewport()->mapToGlobal(point)); });
    // Both commands stay enabled whether or not an occurrence is selected; the handlers test that
    // themselves. OnOpenSelectedTable then returns silently, while OnUpdateText beeps.
    m_target.AddCommand(
        kOpenSelectedTable, [this](UINT) { OnOpenSelectedTable(); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    m_target.AddCommand(
        kUpdateStreamText, [this](UINT) { OnUpdateText(); }, [](CCmdUI& ui) { ui.Enable(TRUE); });

    // Makes the first fill: the radio button was checked before its handler was connected, and
    // setChecked does not emit clicked in any case.
    SetMode(STREAMS_MODE_STREAMS);
    FitCanvas(10, 10);
}

// Gives null for an id that has no box.
QCheckBox* CStreamsView::Involvement(int id) const
{
    return m_canvas->findChild<QCheckBox*>(QStringLiteral("id%1").arg(id));
}

bool CStreamsView::CanSave() const
{
    return m_save->isEnabled();
}

void CStreamsView::SetMode(int nMode)
{
    m_nMode = nMode;
    FillItemList();
}

// Signals are blocked so that clearing, filling and selecting do not each run ShowItem; one call
// at the end does the work instead. That call is also needed for an empty list, where it blanks
// the details. Choosing a mode again refills the list too and returns to its first row.
void CStreamsView::FillItemList()
{
    const QSignalBlocker blocker(m_items);
    m_items->clear();
    const CStreamArray& list = StreamsOfMode(m_doc.StreamWizard(), m_nMode);
    QStringList names;
    names.reserve(list.GetSize());
    for (int i = 0; i < list.GetSize(); ++i)
        names << ToQString(list.GetAt(i)->m_tag);
    m_items->addItems(names);
    if (m_items->count() > 0)
        m_items->setCurrentRow(0);
    ShowItem();
}

// Blanks the details before looking anything up, so each early return leaves an empty display
// rather than the previous stream's data. The stream is found by its shown tag within the current
// mode, so m_nMode must match the mode the list was filled for.
void CStreamsView::ShowItem()
{
    m_coefficients->clear();
    for (int i = 0; i < INVOLVES_COUNT; ++i)
        Involvement(StreamInvolvementInfo(static_cast<StreamInvolvement>(i)).nControlId)->setChecked(false);
    m_occurrences->clear();
    m_updateText->setEnabled(false);
    QListWidgetItem* current = m_items->currentItem();
    if (!current)
    {
        m_pCurrentStream = nullptr;
        return;
    }
    m_pCurrentStream = FindStreamOfMode(m_doc.StreamWizard(), m_nMode, FromQString(current->text()));
    if (!m_pCurrentStream)
        return;
    const CStreamItemContent content = BuildStreamItem(*m_pCurrentStream);
    for (int i = 0; i < INVOLVES_COUNT; ++i)
        Involvement(StreamInvolvementInfo(static_cast<StreamInvolvement>(i)).nControlId)
            ->setChecked(content.involves[i]);
    for (const CStreamOccurrenceLine& line : content.lines)
    {
        auto* item =
            new QTreeWidgetItem(m_occurrences, {ToQString(line.table), ToQString(line.type), ToQString(line.text)});
        // The pointer is stored as void* because QVariant holds that type without registration;
        // SelectedOccurrence casts it back. The line does not own the occurrence, so the list has
        // to be rebuilt whenever occurrences are replaced.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(line.pOccurrence)));
    }
    m_updateText->setEnabled(!content.lines.empty());
    FitReportColumns(m_occurrences);
    if (m_occurrences->topLevelItemCount() > 0)
        m_occurrences->setCurrentItem(m_occurrences->topLevelItem(0));
    // Setting the current item in code emits no itemClicked, so the coefficients are refreshed by
    // a direct call. With no lines at all, this call takes the empty branch of ShowCoefficients.
    ShowCoefficients();
}

// Relies on the pointer ShowItem stored in column 0 of the line; null when no line is current.
CStreamIntersection* CStreamsView::SelectedOccurrence() const
{
    QTreeWidgetItem* item = m_occurrences->currentItem();
    return item ? static_cast<CStreamIntersection*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Without a selected occurrence m_pCurrentStream is cleared as well, and OnPrint then prints the
// item's name with empty content. Clearing the list removes its lines but keeps the header,
// including the alignment flags FillReportList depends on.
void CStreamsView::ShowCoefficients()
{
    CStreamIntersection* occurrence = SelectedOccurrence();
    if (!occurrence)
    {
        m_coefficients->clear();
        m_pCurrentStream = nullptr;
        return;
    }
    FillReportList(m_coefficients, ReportLines(StreamCoefficients(*occurrence)));
}

// Matches the pattern against the shown names, so a search stays within the current mode. An empty
// pattern and a search without a match both beep and leave the selection as it was.
void CStreamsView::OnSearch()
{
    const CString pattern = FromQString(m_pattern->text());
    if (pattern.IsEmpty())
        return Beep();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // currentRow is -1 when nothing is selected; the search then starts from row 0.
    m_nSearchStart = std::max(0, m_items->currentRow());
    std::vector<CString> names;
    names.reserve(m_items->count());
    for (int i = 0; i < m_items->count(); ++i)
        names.push_back(FromQString(m_items->item(i)->text()));
    const int found = SearchStreamNames(names, m_nSearchStart, pattern);
    QApplication::restoreOverrideCursor();
    if (found < 0)
        return Beep();
    // Setting the row that is already current emits no signal, so ShowItem is called directly in
    // that case. For another row the signal does it.
    if (found == m_items->currentRow())
        ShowItem();
    else
        m_items->setCurrentRow(found);
}

// Reached from the button, a double click, the context menu and the command. Both texts of the
// dialog start as the present description, so the user edits it rather than typing it anew.
void CStreamsView::OnUpdateText()
{
    CStreamIntersection* occurrence = SelectedOccurrence();
    if (!occurrence)
        return Beep();
    CUpdateStreamTextDlg dialog(this);
    dialog.m_strCurrentText = occurrence->m_description;
    dialog.m_strNewText = occurrence->m_description;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Save is enabled only when the update reports a change, and a later update without one does
    // not disable it again.
    if (UpdateStreamOccurrenceText(m_pCurrentStream, occurrence, dialog.m_strNewText, dialog.m_bUpdateAll))
        m_save->setEnabled(true);
    // Rebuilds the lines from the stream so that a change made to several occurrences shows at
    // once. The selection returns to the first line.
    ShowItem();
}

// A table may come from several sources, and each of them is opened. The parts run parallel to the
// paths but may be fewer: with three paths and two parts, the third workbook is opened with an
// empty part.
void CStreamsView::OnOpenSelectedTable()
{
    CStreamIntersection* occurrence = SelectedOccurrence();
    if (!occurrence)
        return;
    CStreamWizard& wizard = m_doc.StreamWizard();
    CStringArray paths, parts;
    if (!wizard.m_pModel->GetTableSources(occurrence->m_tableName, paths, parts))
        return;
    for (int i = 0; i < paths.GetSize(); ++i)
        wizard.OpenWorkbookSheetInExcel(paths.GetAt(i), i < parts.GetSize() ? parts.GetAt(i) : CString());
}

void CStreamsView::OnPrint()
{
    QListWidgetItem* current = m_items->currentItem();
    if (!current)
        return Beep();
    // The content is built afresh from the stream, so changed texts that have not been saved yet
    // are printed too. Without a current stream the page gets empty content.
    const CString text = m_pCurrentStream
                             ? StreamPrintText(FromQString(current->text()), BuildStreamItem(*m_pCurrentStream))
                             : StreamPrintText(FromQString(current->text()), CStreamItemContent());
    // The page goes to a file of a folder of its own, shown in the text view
    // and removed with the folder when the view closes.
    const std::filesystem::path folder = MakePrivateFolder();
    const std::filesystem::path file = folder / kPrintFileName;
    // An empty folder path means none could be made. The file name would then be relative to the
    // working folder, so nothing is written in that case.
    bool written = !folder.empty();
    if (written)
    {
        written = WriteFileNoFollow(file.string(), std::string(text.GetString(), text.GetLength()), false);
    }
    if (!written)
    {
        // The error code overload is used so that a failed removal does not throw and the warning
        // below still appears.
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
        ShowWarning("An error occurred while trying to create a temporary file to be used for printing.");
        return;
    }
    // A missing template, a document that does not open and a missing document area all end as a
    // null window, so one branch below handles them together.
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate");
    CDocument* document = tmpl ? tmpl->OpenDocumentFile(CString(file.string().c_str())) : nullptr;
    QMdiArea* area = DocumentArea();
    // The text view is taken to be the active subwindow, so this must directly follow the opening
    // of the document; another window activated in between would get the title and the cleanup.
    QMdiSubWindow* window = document && area ? area->activeSubWindow() : nullptr;
    if (!window)
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        ShowWarning("The text view could not show the stream information.");
        return;
    }
    window->setWindowTitle(QStringLiteral("Stream Information"));
    m_strPrintFile = file.string().c_str();
    // The text window can outlive this view. The handler therefore has no context object and holds
    // its own copy of the folder, so the folder is removed even after this view is gone. The
    // QPointer turns null with the view, which guards the access to m_strPrintFile.
    QPointer<CStreamsView> self(this);
    connect(window, &QObject::destroyed,
            [folder, self]()
            {
                std::error_code ec;
                std::filesystem::remove_all(folder, ec);
                if (self)
                    self->m_strPrintFile.Empty();
            });
}

// Returns false without asking when no text has changed. A refusal or a failed write also gives
// false and leaves the button enabled, so the user can try again.
bool CStreamsView::Save()
{
    if (!m_save->isEnabled())
        return false;
    CStreamWizard& wizard = m_doc.StreamWizard();
    window()->setFocus();
    if (!wizard.ConfirmTableUpdate())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL saved = wizard.SaveStreamTexts();
    QApplication::restoreOverrideCursor();
    return saved != FALSE;
}
