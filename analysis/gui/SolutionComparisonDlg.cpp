/*
 * Shows a set of solution comparison choices for editing and runs the caller's accept step on OK.
 * exec loads the widgets from the shared choices, the signal handlers keep the ticks and the
 * enabled states current, and accept writes the rest back before calling that step. The step takes
 * no arguments and sees the user's input only through the choices object. If it reports failure
 * the dialog stays open for another try.
 */
#include "analysis/gui/SolutionComparisonDlg.h"

#include "gui/framework/DialogSizes.h"
#include "gui/framework/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The size is restored and saved under this one id, so both calls have to use it.
constexpr UINT kDialogId = 276;

// One chooser serves all dialogs of this class. It is created on first use and stays empty until
// SetFileChooser fills it.
CSolutionComparisonDlg::FileChooser& Chooser()
{
    static CSolutionComparisonDlg::FileChooser chooser;
    return chooser;
}

QPushButton* Button(const char* text, const char* id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

QCheckBox* Check(const char* text, const char* id, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

QLineEdit* Edit(const char* id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

} // namespace

// The choices are held by reference and must outlive the dialog. The accept function may be empty;
// OK then counts as successful.
CSolutionComparisonDlg::CSolutionComparisonDlg(CSolutionComparisonChoices& choices, std::function<BOOL()> accept,
                                               QWidget* parent)
    : QDialog(parent), m_choices(choices), m_accept(std::move(accept))
{
    setWindowTitle(QStringLiteral("Solution Comparison Using Database Output"));
    setObjectName(QStringLiteral("id276"));
    setSizeGripEnabled(true);
    m_output = Edit("id1145", this);
    QPushButton* browse = Button("&...", "id1147", this);
    m_createReport = Check("Create &Report", "id1270", this);
    m_createSpreadsheet = Check("Create S&preadsheet", "id1271", this);
    m_openReport = Check("&Open Report Window", "id1011", this);
    m_onlyDifferences = Check("Only Show D&ifferences", "id1269", this);
    m_tolerance = Edit("id1149", this);
    m_mask = Edit("id1146", this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("id1148"));
    QPushButton* selectAll = Button("&Select All", "id1150", this);
    QPushButton* deselectAll = Button("&Deselect All", "id1151", this);
    m_ok = Button("OK", "id1", this);
    m_ok->setDefault(true);
    QPushButton* cancel = Button("Cancel", "id2", this);
    QPushButton* help = Button("&Help", "id57670", this);
    help->setEnabled(false);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Output File"), this), 0, 0, 1, 2);
    top->addWidget(m_output, 1, 0);
    top->addWidget(browse, 1, 1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_createReport);
    checks->addWidget(m_createSpreadsheet);
    checks->addWidget(m_openReport);
    checks->addWidget(m_onlyDifferences);
    auto* tolerance = new QVBoxLayout;
    tolerance->addStretch();
    tolerance->addWidget(new QLabel(QStringLiteral("Relative Tolerance"), this));
    tolerance->addWidget(m_tolerance);
    auto* options = new QHBoxLayout;
    options->addLayout(checks);
    options->addLayout(tolerance);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* head = new QHBoxLayout;
    auto* headLeft = new QVBoxLayout;
    headLeft->addLayout(top);
    headLeft->addLayout(options);
    head->addLayout(headLeft, 1);
    head->addLayout(buttons);

    auto* group = new QGroupBox(QStringLiteral("Select Cases by Database RUNID and Case"), this);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(selectAll);
    listButtons->addWidget(deselectAll);
    listButtons->addStretch();
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(m_list, 1);
    groupLayout->addLayout(listButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(new QLabel(QStringLiteral("Name Mask Using Wildcards (Example: PURC???,  SC*)"), this));
    layout->addWidget(m_mask);
    layout->addWidget(group, 1);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this,
            [this]()
            {
                // The proposal is the current name with its suffix: "june" is offered as
                // "june.lst".
                const CString proposed = FromQString(m_output->text()) + ".lst";
                CString path;
                if (Chooser())
                    path = Chooser()(this, proposed);
                else
                    path = FromQString(QFileDialog::getOpenFileName(this, windowTitle(), ToQString(proposed),
                                                                    QStringLiteral("Listings (*.lst);;All Files (*)")));
                // Only the base name is kept, because completeBaseName drops the folder and the
                // last suffix: "/runs/june.v2.lst" gives "june.v2". An empty path, as after
                // Cancel, leaves the edit alone.
                if (!path.IsEmpty())
                    m_output->setText(QFileInfo(ToQString(path)).completeBaseName());
            });
    connect(selectAll, &QPushButton::clicked, this,
            [this]()
            {
                TakeChecks();
                m_choices.SelectAll();
                for (int i = 0; i < m_list->count(); ++i)
                    m_list->item(i)->setCheckState(m_choices.checked[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                                                  : Qt::Unchecked);
                UpdateOkButton();
            });
    connect(deselectAll, &QPushButton::clicked, this,
            [this]()
            {
                for (int i = 0; i < m_list->count(); ++i)
                    m_list->item(i)->setCheckState(Qt::Unchecked);
                UpdateOkButton();
            });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { UpdateOkButton(); });
    // The tolerance edit follows this box, so each toggle has to refresh the enabled states.
    connect(m_onlyDifferences, &QCheckBox::toggled, this, [this](bool) { UpdateEnabling(); });
    // A report that is not created cannot be opened, so unticking this box also clears Open Report
    // before that box is disabled.
    connect(m_createReport, &QCheckBox::toggled, this,
            [this](bool on)
            {
                if (!on)
                    m_openReport->setChecked(false);
                UpdateEnabling();
            });
}

// Passing an empty function brings the ordinary file dialog back, since the browse handler tests
// the chooser before calling it.
void CSolutionComparisonDlg::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

// Entry i of the list and checked[i] belong together, so checked must hold at least as many flags
// as the list has entries. exec sets up both in the same order.
void CSolutionComparisonDlg::TakeChecks()
{
    for (int i = 0; i < m_list->count(); ++i)
        m_choices.checked[static_cast<std::size_t>(i)] = m_list->item(i)->checkState() == Qt::Checked;
}

// The ticks are copied first because CanAccept looks at the choices and not at the widgets.
void CSolutionComparisonDlg::UpdateOkButton()
{
    TakeChecks();
    m_ok->setEnabled(m_choices.CanAccept());
}

// The tolerance counts only when just the differences are shown, and opening needs a report to be
// created.
void CSolutionComparisonDlg::UpdateEnabling()
{
    m_tolerance->setEnabled(m_onlyDifferences->isChecked());
    m_openReport->setEnabled(m_createReport->isChecked());
}

// Everything is loaded here and not in the constructor, so a later exec starts from what the
// choices hold by then. The list is rebuilt, and its ticks come from the flags that SelectAll
// leaves.
int CSolutionComparisonDlg::exec()
{
    m_output->setText(ToQString(m_choices.outputFileName));
    m_mask->setText(ToQString(m_choices.nameMask));
    m_tolerance->setText(ToQString(m_choices.toleranceText));
    m_onlyDifferences->setChecked(m_choices.onlyDifferences != 0);
    m_createReport->setChecked(m_choices.createReport != 0);
    m_createSpreadsheet->setChecked(m_choices.createSpreadsheet != 0);
    // Open Report is ticked only together with Create Report, even if the stored choices ask for
    // opening alone.
    m_openReport->setChecked(m_choices.openReport != 0 && m_choices.createReport != 0);
    // Without the block, each new entry would raise itemChanged, and TakeChecks would overwrite
    // flags in the choices that this loop has still to read.
    m_list->blockSignals(true);
    m_list->clear();
    m_choices.SelectAll();
    for (int i = 0; i < m_choices.EntryCount(); ++i)
    {
        auto* item = new QListWidgetItem(ToQString(m_choices.EntryText(i)), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(m_choices.checked[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    }
    m_list->blockSignals(false);
    // Both updates are called directly: the list's signals were blocked, and toggled is not raised
    // for a box that already had its value.
    UpdateOkButton();
    UpdateEnabling();
    RestoreDialogSize(this, kDialogId);
    return QDialog::exec();
}

// Writes the widgets into the choices, then runs the accept step. The choices keep the new values
// even if that step fails, and Cancel does not undo the ticks, which the handlers have already
// written.
void CSolutionComparisonDlg::accept()
{
    TakeChecks();
    m_choices.outputFileName = FromQString(m_output->text());
    m_choices.nameMask = FromQString(m_mask->text());
    m_choices.onlyDifferences = m_onlyDifferences->isChecked() ? 1 : 0;
    // With the box unticked the tolerance edit is disabled, and the choices keep their earlier
    // text.
    if (m_choices.onlyDifferences)
        m_choices.toleranceText = FromQString(m_tolerance->text());
    m_choices.createReport = m_createReport->isChecked() ? 1 : 0;
    m_choices.createSpreadsheet = m_createSpreadsheet->isChecked() ? 1 : 0;
    m_choices.openReport = m_openReport->isChecked() ? 1 : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL done = m_accept ? m_accept() : TRUE;
    // The cursor goes back before the result is tested, so a failed step does not leave the wait
    // cursor over the open dialog.
    QApplication::restoreOverrideCursor();
    if (!done)
        return;
    // Reached only after a successful step, so Cancel and a failed OK do not store the size.
    SaveDialogSize(this, kDialogId);
    QDialog::accept();
}

// Each call builds a fresh dialog on the stack over the caller's choices and turns the dialog
// result into true for OK and false otherwise.
void RegisterSolutionComparisonDialog()
{
    SetSolutionComparisonDialog(
        [](CSolutionComparisonChoices& choices, const std::function<BOOL()>& accept)
        {
            CSolutionComparisonDlg dialog(choices, accept, QApplication::activeWindow());
            return dialog.exec() == QDialog::Accepted;
        });
}
