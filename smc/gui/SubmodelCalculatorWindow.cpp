/*
 * Shows the submodel calculator in a Qt window, with its two selection dialogs and the command
 * that opens it. The widget passes buttons, scroll bars, keys and grid edits to m_view, which
 * holds the calculator's state, and then calls Sync to show that state again. The dialogs work
 * likewise over rules objects that hold the choices. The command runs the submodel dialog and
 * opens a document with an empty name; the registered window factory then makes the widget, which
 * gets a frame only if Initialize succeeds.
 */
#include "smc/gui/SubmodelCalculatorWindow.h"

#include "gui/framework/ChildFrame.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "smc/SmcStrings.h"
#include "util/HelpTopics.h"
#include "util/MessageBoxes.h"
#include "gui/views/WizGridView.h"

#include <QChildEvent>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace
{

const char* const kFilter = "Submodel Calculation Files (*.smc)";

} // namespace

// ---- The calculator window ----

CSubmodelCalculatorWidget::CSubmodelCalculatorWidget(CDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_view(*this)
{
    InstallSmcStrings();
    auto* layout = new QHBoxLayout(this);
    auto* gridArea = new QGridLayout;
    // This widget draws the grid inside m_view and must not outlive it; the destructor sees to the
    // order.
    m_gridView = new CWizGridView(m_view.Grid(), this);
    // The grid's own bars stay off because the calculator pages its rows and columns itself,
    // driven by the two bars made here.
    m_gridView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_vertical = new QScrollBar(Qt::Vertical, this);
    m_horizontal = new QScrollBar(Qt::Horizontal, this);
    gridArea->addWidget(m_gridView, 0, 0);
    gridArea->addWidget(m_vertical, 0, 1);
    gridArea->addWidget(m_horizontal, 1, 0);
    layout->addLayout(gridArea, 1);

    auto* side = new QVBoxLayout;
    for (int b = 0; b < SMC_BUTTON_COUNT; ++b)
    {
        const SmcButtonState& state = m_view.Buttons()[static_cast<size_t>(b)];
        auto* button = new QPushButton(ToQString(LoadResourceString(state.captionId)), this);
        button->setFixedWidth(125);
        // The lambda below keeps its own copy of the command, since the reference to the state
        // ends with this turn of the loop.
        const UINT command = state.command;
        connect(button, &QPushButton::clicked, this, [this, command]() { RunCommand(command); });
        m_buttons[static_cast<size_t>(b)] = button;
        side->addWidget(button);
    }
    side->addSpacing(22);
    // The three counts, each with its name beside it and in its tip, and under
    // them what Calc needs.
    const char* const names[3][2] = {
        {"unknown", "Unknown columns: columns without an activity, or with a calculated one"},
        {"used", "Used rows: rows whose Use is Yes and that have a coefficient"},
        {"to give", "Placeholders: -999 coefficients still to be given"}};
    auto* counts = new QGridLayout;
    for (size_t l = 0; l < m_labels.size(); ++l)
    {
        m_labels[l] = new QLabel(this);
        auto* name = new QLabel(QString::fromLatin1(names[l][0]), this);
        // A disabled label is drawn dimmed, which sets the name apart from the count.
        name->setEnabled(false);
        for (QLabel* label : {m_labels[l], name})
            label->setToolTip(QString::fromLatin1(names[l][1]));
        counts->addWidget(m_labels[l], static_cast<int>(l), 0);
        counts->addWidget(name, static_cast<int>(l), 1);
    }
    side->addLayout(counts);
    m_calcState = new QLabel(this);
    m_calcState->setObjectName(QStringLiteral("calcState"));
    m_calcState->setWordWrap(true);
    m_calcState->setFixedWidth(125);
    side->addWidget(m_calcState);
    side->addStretch(1);
    layout->addLayout(side);

    // Qt sends actionTriggered with the kind of move and before the bar's value changes. The
    // handler turns it into the calculator's scroll code, and Sync then sets the bar to where the
    // calculator really stands, which may differ from where the user pushed it.
    connect(m_vertical, &QScrollBar::actionTriggered, this,
            [this](int action)
            {
                // A move that arrives while Sync is setting the bars is not passed on.
                if (m_syncing)
                    return;
                switch (action)
                {
                case QAbstractSlider::SliderSingleStepAdd: m_view.OnVScroll(SMC_SB_LINEDOWN, 0); break;
                case QAbstractSlider::SliderSingleStepSub: m_view.OnVScroll(SMC_SB_LINEUP, 0); break;
                case QAbstractSlider::SliderPageStepAdd: m_view.OnVScroll(SMC_SB_PAGEDOWN, 0); break;
                case QAbstractSlider::SliderPageStepSub: m_view.OnVScroll(SMC_SB_PAGEUP, 0); break;
                case QAbstractSlider::SliderToMinimum: m_view.OnVScroll(SMC_SB_TOP, 0); break;
                case QAbstractSlider::SliderToMaximum: m_view.OnVScroll(SMC_SB_BOTTOM, 0); break;
                case QAbstractSlider::SliderMove:
                    // While dragging, value() still gives the place before the move, so the
                    // slider's position is read instead.
                    m_view.OnVScroll(SMC_SB_THUMBTRACK, m_vertical->sliderPosition());
                    break;
                default: return;
                }
                Sync();
            });
    // The horizontal bar works as the vertical one does and shares its codes: line up and page up
    // mean left, line down and page down mean right.
    connect(m_horizontal, &QScrollBar::actionTriggered, this,
            [this](int action)
            {
                if (m_syncing)
                    return;
                switch (action)
                {
                case QAbstractSlider::SliderSingleStepAdd: m_view.OnHScroll(SMC_SB_LINEDOWN, 0); break;
                case QAbstractSlider::SliderSingleStepSub: m_view.OnHScroll(SMC_SB_LINEUP, 0); break;
                case QAbstractSlider::SliderPageStepAdd: m_view.OnHScroll(SMC_SB_PAGEDOWN, 0); break;
                case QAbstractSlider::SliderPageStepSub: m_view.OnHScroll(SMC_SB_PAGEUP, 0); break;
                case QAbstractSlider::SliderToMinimum: m_view.OnHScroll(SMC_SB_TOP, 0); break;
                case QAbstractSlider::SliderToMaximum: m_view.OnHScroll(SMC_SB_BOTTOM, 0); break;
                case QAbstractSlider::SliderMove:
                    m_view.OnHScroll(SMC_SB_THUMBTRACK, m_horizontal->sliderPosition());
                    break;
                default: return;
                }
                Sync();
            });
    // The grid's editor messages and edge moves reach the calculator, which
    // stores the edits and pages its rows.
    connect(m_gridView, &CWizGridView::EditorMessageDone, this,
            [this](unsigned message)
            {
                m_view.OnGridEditorCommand(message);
                Sync();
            });
    connect(m_gridView, &CWizGridView::EnterPosted, this,
            [this]()
            {
                m_view.StoreGridEdits();
                Sync();
            });
    connect(m_gridView, &CWizGridView::PastEdge, this,
            [this]()
            {
                CSubmodelCalculatorGrid& grid = m_view.Grid();
                const bool down = grid.IsPastLastRow(), up = grid.IsPastFirstRow();
                const bool left = grid.IsPastFirstColumn(), right = grid.IsPastLastColumn();
                // Cleared once the four flags are copied and before the scroll, so that one push
                // against an edge is not acted on again later.
                grid.ClearEdgeFlags();
                // One push scrolls one line in one direction, and rows come before columns: at the
                // bottom right corner the grid moves down, not right.
                if (down)
                    m_view.OnVScroll(SMC_SB_LINEDOWN, 0);
                else if (up)
                    m_view.OnVScroll(SMC_SB_LINEUP, 0);
                else if (left)
                    m_view.OnHScroll(SMC_SB_LINEUP, 0);
                else if (right)
                    m_view.OnHScroll(SMC_SB_LINEDOWN, 0);
                Sync();
            });
    connect(m_gridView, &CWizGridView::CellPressed, this,
            [this](int, int, Qt::KeyboardModifiers)
            {
                // With no editor open after the press, an earlier edit has ended and can be
                // stored. An open editor means the edit is still going on, and storing waits for
                // it.
                if (!m_view.Grid().IsEditorActive())
                    m_view.StoreGridEdits();
                Sync();
            });

    // A Yes or No chosen from a Use cell's list is taken at once, as the
    // counts and Calc must follow it; the list does not wait for Enter.
    m_gridView->viewport()->installEventFilter(this);
    // Y or N typed on a Use cell sets it, as the list would.
    m_gridView->installEventFilter(this);

    // These commands reach the window through its command target and are enabled at all times;
    // they take the same path as the buttons.
    for (UINT command : {SMC_CMD_FILE_OPEN, SMC_CMD_FILE_SAVE, SMC_CMD_FILE_SAVE_AS, SMC_CMD_HELP})
        m_target.AddCommand(
            command, [this](UINT id) { RunCommand(id); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
}

CSubmodelCalculatorWidget::~CSubmodelCalculatorWidget()
{
    // The grid widget reads the calculator's grid, which goes before the
    // widget's children would: it goes first, while m_gridView still names it
    // for the event filter, and the pointer is cleared after.
    std::unique_ptr<CWizGridView> first(m_gridView);
    // Deleting the grid widget also takes it out of its parent's list of children, so Qt does not
    // delete it a second time. eventFilter can still be called while this runs.
    first.reset();
    m_gridView = nullptr;
}

// Steps in at two events, a Y or N key on a Use cell and a list appearing in the grid's viewport;
// what it does not take goes on to the base class.
bool CSubmodelCalculatorWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_gridView && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        CSubmodelCalculatorGrid& grid = m_view.Grid();
        const int line = grid.GetCurrentRow(), column = grid.GetCurrentColumn();
        if ((key == Qt::Key_Y || key == Qt::Key_N) && column == 0 && line > 0 && !grid.IsEditorActive() &&
            !grid.IsCellReadOnly(line, 0))
        {
            grid.SetCellYesNo(line, 0, key == Qt::Key_Y ? TRUE : FALSE);
            m_view.StoreGridEdits();
            Sync();
            // The key is used up here; passed on, it would reach the grid as well.
            return true;
        }
    }
    // ChildPolished comes once the child is fully built. At ChildAdded it may still be a bare
    // QObject, and the cast to a combo box would fail.
    if (watched == m_gridView->viewport() && event->type() == QEvent::ChildPolished)
        if (auto* list = qobject_cast<QComboBox*>(static_cast<QChildEvent*>(event)->child()))
            if (!list->isEditable() && !list->property("quorTakesChoice").toBool())
            {
                // Marks the list as connected, so that a second event for the same list does not
                // make a choice commit twice.
                list->setProperty("quorTakesChoice", true);
                // activated is also sent when the entry already shown is chosen again, so the
                // editor closes in that case too.
                connect(list, &QComboBox::activated, this,
                        [this, list]()
                        {
                            // After the list's own handling of the click.
                            QTimer::singleShot(0, this,
                                               [this, list = QPointer<QComboBox>(list)]()
                                               {
                                                   // When the timer fires the list may be deleted, or
                                                   // another cell's editor may be open. The guarded
                                                   // pointer covers the first and the comparison the
                                                   // second.
                                                   if (list && m_gridView->Editor() == list)
                                                       m_gridView->CommitEditor();
                                               });
                        });
            }
    return QWidget::eventFilter(watched, event);
}

// Answers false when the calculator did not load or asked to be closed while loading; the window
// factory then drops the widget without a frame.
bool CSubmodelCalculatorWidget::Initialize()
{
    // A .smc document loads its file; otherwise the chosen submodels are built.
    const CString path = m_document.GetPathName();
    // The case of the extension does not matter: "plan.SMC" is loaded as a file too.
    const bool smcFile = path.Right(4).CompareNoCase(".smc") == 0;
    // The path is set only while OnInitialUpdate runs and is emptied whether or not that succeeds,
    // so that the next calculator does not pick it up.
    if (smcFile)
        PendingSmcPath() = path;
    // m_closing is tested after the update because PostClose can be called during it; the opening
    // then fails even if the update answered TRUE.
    const bool opened = m_view.OnInitialUpdate(path) != FALSE && !m_closing;
    if (smcFile)
        PendingSmcPath().Empty();
    m_gridView->SizeColumns();
    Sync();
    return opened;
}

// A command can change the counts, the enabled buttons and the scroll limits, so Sync follows
// whichever one was run.
void CSubmodelCalculatorWidget::RunCommand(UINT command)
{
    m_view.OnCommand(command);
    Sync();
}

// Brings everything on screen in line with m_view, and must be called after anything that may have
// changed it. m_syncing is on throughout, so that the scroll handlers and Invalidate do not answer
// to changes made here.
void CSubmodelCalculatorWidget::Sync()
{
    m_syncing = true;
    m_gridView->Sync();
    m_gridView->GridModel()->Refresh();
    for (int b = 0; b < SMC_BUTTON_COUNT; ++b)
        m_buttons[static_cast<size_t>(b)]->setEnabled(m_view.Buttons()[static_cast<size_t>(b)].enabled != FALSE);
    for (int l = 0; l < 3; ++l)
        m_labels[static_cast<size_t>(l)]->setText(ToQString(m_view.GetLabel(l)));
    m_calcState->setText(ToQString(m_view.GetCalcState()));
    // Without data the bars stay as they are.
    if (const CSmcFile* data = m_view.Data())
    {
        // Limits below 0 become 0 and a page is at least 1: a last first row of -3 gives the range
        // 0 to 0, a bar that cannot move.
        m_vertical->setRange(0, std::max(0, data->m_nLastFirstRow));
        m_vertical->setPageStep(std::max(1, data->m_nVisibleRows));
        // The range must be set first, as Qt clamps a value to the range in force: with an old
        // range of 0 to 5, a value of 8 would end as 5.
        m_vertical->setValue(data->m_nFirstVisibleRow);
        m_horizontal->setRange(0, std::max(0, data->m_nLastFirstColumn));
        m_horizontal->setPageStep(std::max(1, data->m_nVisibleColumns));
        m_horizontal->setValue(data->m_nFirstVisibleColumn);
    }
    m_syncing = false;
}

// Gives 1024 when Qt reports no primary screen.
int CSubmodelCalculatorWidget::GetScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}

// Only records the request. Initialize reads it after the first update and reports failure.
void CSubmodelCalculatorWidget::PostClose()
{
    m_closing = true;
}

// The document takes the title as well, so that the window and the document show the same one.
void CSubmodelCalculatorWidget::SetFrameTitle(const CString& title)
{
    setWindowTitle(ToQString(title));
    m_document.SetTitle(title);
}

// A set m_chooseFile answers in place of the dialog, with false for opening and true for saving.
// Cancelling Qt's dialog gives an empty path, which the caller must take as no choice.
CString CSubmodelCalculatorWidget::ChooseFileToOpen(const CString& folder)
{
    if (m_chooseFile)
        return m_chooseFile(false);
    return FromQString(QFileDialog::getOpenFileName(this, QString(), ToQString(folder), kFilter));
}

CString CSubmodelCalculatorWidget::ChooseFileToSave(const CString& folder)
{
    if (m_chooseFile)
        return m_chooseFile(true);
    // Qt is told not to ask before an existing file is chosen, so the path returned may name one
    // without the user having been asked about it.
    return FromQString(QFileDialog::getSaveFileName(this, QString(), ToQString(folder), kFilter, nullptr,
                                                    QFileDialog::DontConfirmOverwrite));
}

void CSubmodelCalculatorWidget::SetClipboardText(const CString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(text));
}

void CSubmodelCalculatorWidget::ShowHelpTopic(const CString& topic)
{
    ShowHtmlHelpTopic(topic);
}

// Keeps the rules' steps in order: OnInitDialog must succeed before the dialog is made, as its
// constructor reads the lists, and OnOK runs only after the dialog was accepted. A set
// m_chooseSolution replaces all of this.
BOOL CSubmodelCalculatorWidget::RunResultSelect(CSubmodCalcResultSelect& rules)
{
    if (m_chooseSolution)
        return m_chooseSolution(rules);
    rules.m_strLocalModelName = CString();
    if (!rules.OnInitDialog())
        return FALSE;
    CResultSelectDialog dialog(rules, this);
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    rules.OnOK();
    return TRUE;
}

// Ignored during Sync, which is already showing the new state.
void CSubmodelCalculatorWidget::Invalidate()
{
    if (!m_syncing)
        update();
}

// ---- Dialog 289 ----

CSelectSubmodelsDialog::CSelectSubmodelsDialog(CSelectSubmodelsDlg& rules, QWidget* parent)
    : QDialog(parent), m_rules(rules)
{
    setWindowTitle("Submodel Calculator");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Submodels:", this));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Entries keep the order of the rules' list, because the selection is handed back by index.
    for (const CString& name : m_rules.SubmodelEntries())
        m_list->addItem(ToQString(name));
    layout->addWidget(m_list);
    layout->addWidget(new QLabel("Case:", this));
    m_cases = new QComboBox(this);
    for (const CString& label : m_rules.CaseEntries())
        m_cases->addItem(ToQString(label));
    // Set before the signal is connected below, so that the first choice is not reported to the
    // rules as a change.
    m_cases->setCurrentIndex(m_rules.GetCaseSelection());
    layout->addWidget(m_cases);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton("OK", this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* help = new QPushButton("&Help", this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    // No selection has changed yet, so the button gets its first state here.
    m_ok->setEnabled(m_rules.IsOkEnabled() != FALSE);

    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this]()
            {
                // The signal does not say which items changed, so each item's state is passed
                // again before the rules are asked about OK.
                for (int i = 0; i < m_list->count(); ++i)
                    m_rules.SetSubmodelSelected(i, m_list->item(i)->isSelected());
                m_ok->setEnabled(m_rules.IsOkEnabled() != FALSE);
            });
    connect(m_cases, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_rules.SelectCase(index); });
    connect(m_ok, &QPushButton::clicked, this,
            [this]()
            {
                // The rules take over the choice before the dialog closes, so it is in place when
                // exec returns.
                m_rules.OnOK();
                accept();
            });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, []() { ShowHtmlHelpTopic("SubmodelCalculator"); });
}

// ---- Dialog 308 ----

CResultSelectDialog::CResultSelectDialog(CSubmodCalcResultSelect& rules, QWidget* parent)
    : QDialog(parent), m_rules(rules)
{
    setWindowTitle("Select Data From Result DB");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    const char* titles[4] = {"Select One Solution", "Select One Node", "Select One Case", "Select One Period"};
    // The order matches the titles and the values of ListKind, as the loop index is cast to that
    // type. The first heading of each kind is for the id, the rest for the texts that Fill writes
    // after it.
    const std::vector<std::vector<UINT>> headers = {
        {IDS_SMC_SOLUTION_ID, IDS_SMC_DATE_TIME, IDS_COL_DESCRIPTION},
        {IDS_SMC_NODE_ID, IDS_SMC_TAG, IDS_SMC_MODEL_NAME},
        {IDS_SMC_CASE_ID, IDS_COL_DESCRIPTION},
        {IDS_SMC_PERIOD_ID, IDS_SMC_TAG, IDS_COL_DESCRIPTION},
    };
    for (int kind = 0; kind < 4; ++kind)
    {
        layout->addWidget(new QLabel(titles[kind], this));
        auto* list = new QTableWidget(this);
        list->setColumnCount(static_cast<int>(headers[static_cast<size_t>(kind)].size()));
        QStringList labels;
        for (UINT id : headers[static_cast<size_t>(kind)])
            labels << ToQString(LoadResourceString(id));
        list->setHorizontalHeaderLabels(labels);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->verticalHeader()->hide();
        list->horizontalHeader()->setStretchLastSection(true);
        m_lists[static_cast<size_t>(kind)] = list;
        layout->addWidget(list);
        // A new current row goes to the rules, and Fill then shows all four lists again, as a
        // choice in one can change the others.
        connect(list, &QTableWidget::currentCellChanged, this,
                [this, kind](int row, int, int, int)
                {
                    // Fill changes rows and selects them itself, which sends this same signal;
                    // without the flag it would call itself again. A row of -1 means that the list
                    // has no current cell.
                    if (m_filling || row < 0)
                        return;
                    m_rules.OnListFocusChanged(static_cast<CSubmodCalcResultSelect::ListKind>(kind), row);
                    Fill();
                });
    }
    auto* columnButtons = new QHBoxLayout;
    columnButtons->addWidget(new QLabel("Select Columns", this));
    columnButtons->addStretch(1);
    auto* all = new QPushButton("Select All", this);
    auto* none = new QPushButton("Unselect All", this);
    columnButtons->addWidget(all);
    columnButtons->addWidget(none);
    layout->addLayout(columnButtons);
    m_columns = new QListWidget(this);
    // Items follow the order of OfferedColumns, since the check marks are handed back by index.
    for (const CSubmodCalcCol* column : m_rules.OfferedColumns())
    {
        auto* item = new QListWidgetItem(ToQString(column->m_strName), m_columns);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(m_columns);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton("OK", this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(new QPushButton("Help", this));
    layout->addLayout(buttons);

    // Captures only the dialog, so the copies held by the two buttons stay valid after the
    // constructor returns.
    const auto checkAll = [this](bool on)
    {
        for (int i = 0; i < m_columns->count(); ++i)
            m_columns->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(all, &QPushButton::clicked, this, [checkAll]() { checkAll(true); });
    connect(none, &QPushButton::clicked, this, [checkAll]() { checkAll(false); });
    connect(m_ok, &QPushButton::clicked, this,
            [this]()
            {
                // The marks reach the rules only on OK, so Cancel leaves the rules' marks alone.
                // Unlike the submodel dialog, this one does not call the rules' OnOK;
                // RunResultSelect does so after exec.
                for (int i = 0; i < m_columns->count(); ++i)
                    m_rules.SetChecked(i, m_columns->item(i)->checkState() == Qt::Checked);
                accept();
            });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 780);
    // Comes last because Fill uses the OK button as well as the four lists.
    Fill();
}

// Shows the rules' four lists again in full: rows, focused row and whether each may be used.
// m_filling is on meanwhile, so the selections made here are not taken for the user's.
void CResultSelectDialog::Fill()
{
    m_filling = true;
    for (int kind = 0; kind < 4; ++kind)
    {
        const StoredSolutionList& source = m_rules.List(static_cast<CSubmodCalcResultSelect::ListKind>(kind));
        QTableWidget* list = m_lists[static_cast<size_t>(kind)];
        list->setRowCount(static_cast<int>(source.rows.size()));
        for (size_t r = 0; r < source.rows.size(); ++r)
        {
            const StoredSolutionRow& row = source.rows[r];
            // The table owns its items and deletes the one that a new item replaces, so filling
            // again does not leak.
            list->setItem(static_cast<int>(r), 0, new QTableWidgetItem(QString::number(row.id)));
            // Texts start in column 1, after the id, and those without a heading are left out: the
            // case list has two columns, so only the first text is shown.
            for (size_t c = 0; c < row.texts.size() && static_cast<int>(c) + 1 < list->columnCount(); ++c)
                list->setItem(static_cast<int>(r), static_cast<int>(c) + 1,
                              new QTableWidgetItem(ToQString(row.texts[c])));
        }
        // A negative index means that the rules have no focused row in this list.
        if (source.focused >= 0)
            list->selectRow(source.focused);
        list->setEnabled(source.enabled);
        list->resizeColumnsToContents();
    }
    m_ok->setEnabled(m_rules.IsOkEnabled() != FALSE);
    m_filling = false;
}

// ---- Template and command ----

void RegisterSubmodelCalculatorWindows()
{
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pSubmodelCalculatorTemplate");
    if (!tmpl)
        return;
    tmpl->SetDocumentFactory([]() { return std::make_unique<CSubmodelCalculatorDoc>(); });
    tmpl->SetWindowFactory(
        [](CDocument& document) -> BOOL
        {
            // Held by a unique_ptr until Initialize has succeeded, so a failed opening deletes the
            // widget on return.
            auto made = std::make_unique<CSubmodelCalculatorWidget>(document);
            if (!made->Initialize())
            {
                // The calculator has said what it needs (its files, a choice).
                CDocTemplate::WindowReasonGiven();
                return FALSE;
            }
            // The frame owns the widget, and the document area the frame.
            CSubmodelCalculatorWidget* widget = made.get();
            // The plain pointer was taken beforehand because made is empty once released, and the
            // order in which arguments are evaluated is not fixed.
            auto* frame =
                AddChildFrame(std::make_unique<CChildFrame>(document, made.release(), widget, widget->CommandTarget()));
            if (!frame)
                return FALSE;
            frame->showMaximized();
            // With the focus on the grid, typed keys reach it at once, Y and N on a Use cell among
            // them.
            widget->GridView()->setFocus();
            return TRUE;
        });
}

// Prepares the lists, lets the user choose and opens a calculator on the choice. A given runDialog
// answers in place of the modal dialog, and returning false from it counts as Cancel.
void RunSubmodelCalculatorCommand(QWidget* parent, const std::function<bool(CSelectSubmodelsDialog&)>& runDialog)
{
    CStringList names, labels;
    if (!PrepareSubmodelCalculator(names, labels))
        return;
    CSelectSubmodelsDlg rules;
    // The rules hold only pointers, so both local lists must live until the dialog is done. The
    // chosen names go to the list behind CalculatorSubmodels, not to a local one.
    rules.m_pSubmodelNames = &names;
    rules.m_pSelectedSubmodels = &CalculatorSubmodels();
    rules.m_pCaseLabels = &labels;
    // Must come after the pointers are set and before the dialog is made, whose constructor reads
    // the entries.
    rules.OnInitDialog();
    CSelectSubmodelsDialog dialog(rules, parent);
    const bool accepted = runDialog ? runDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pSubmodelCalculatorTemplate");
    if (!tmpl)
        return;
    // Open calculators are closed only once the choice is accepted; after Cancel they stay open.
    tmpl->CloseAllDocuments();
    // A path left here could make the new calculator load a file instead of building the chosen
    // submodels.
    PendingSmcPath().Empty();
    // The empty name has no .smc ending, so Initialize takes the way that builds from the
    // submodels.
    tmpl->OpenDocumentFile(CString());
}
