/*
 * Lets the user pick cases, matrix steps, reports and results database options for a model run,
 * and turns the accepted choices into a run request. The rules live in the choices object; the
 * dialog copies its state to the widgets, copies edits back, and redraws after a change that may
 * affect other controls. A shared refreshing flag keeps the dialog's own updates from being taken
 * for user edits. OK stores nothing until every question raised by the choices has been answered,
 * and the function at the end builds the dialog from the current model and hands the chosen cases
 * to its caller.
 */
#include "engine/gui/ExecutionDialog.h"

#include "app/core/QUOR32App.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "engine/run/StandardModelRun.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/gui/QtText.h"
#include "util/ModelFolderFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The resource number is used only to form the dialog's object name, such as "id16207"; the
// caption becomes the window title.
struct DialogKind
{
    int resource;
    const char* caption;
};

// The model type is the index into this table, so the order matters: type 2 gives "Global Model
// Execution".
const DialogKind kKinds[] = {{16207, "Standard Model Execution"},
                             {16208, "Periodic Model Execution"},
                             {16209, "Global Model Execution"},
                             {16210, "Global Periodic Model Execution"}};

// Gives a widget the object name "id" plus its number, so that it can be found by name, and
// returns it with its own type so that creating, naming and storing fit in one expression. For
// example, 1148 becomes "id1148".
template <class W> W* Named(W* widget, int id)
{
    widget->setObjectName(QStringLiteral("id%1").arg(id));
    return widget;
}

// OK's questions are plain message boxes, shown whatever the message switches say.
bool Ask(QWidget* parent, const QString& text, bool yesNo)
{
    // With yesNo set this is a Yes/No warning, otherwise an OK/Cancel question.
    QMessageBox box(yesNo ? QMessageBox::Warning : QMessageBox::Question, QStringLiteral("Quor"), text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel, parent);
    // The Enter key declines a Yes/No warning but agrees to an OK/Cancel question.
    box.setDefaultButton(yesNo ? QMessageBox::No : QMessageBox::Ok);
    const int answer = box.exec();
    // Both agreeing buttons give true, so callers need not know which pair was shown; No, Cancel
    // or closing the box gives false.
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}
} // namespace

// Builds the widgets, connects them, and only then loads the settings and shows them. The case
// list stays empty until LoadCases is called. Widgets are created with the dialog as parent, so Qt
// deletes them together with it.
CExecutionDialog::CExecutionDialog(CModelSettingValues& settings, int modelType, QWidget* parent)
    : QDialog(parent), m_choices(settings)
{
    // A type outside 0 to 3 falls back to the standard entry, so 7 is shown as type 0.
    const DialogKind& kind = kKinds[modelType >= 0 && modelType <= 3 ? modelType : 0];
    setObjectName(QStringLiteral("id%1").arg(kind.resource));
    setWindowTitle(QString::fromLatin1(kind.caption));

    // Cases.
    m_cases = Named(new QListWidget(this), 1148);
    m_stackAll = Named(new QCheckBox(QStringLiteral("Stack &All Cases"), this), 1430);
    m_count = Named(new QLabel(this), 1879);
    m_caseText = Named(new QLineEdit(this), 1449);
    auto* caseBox = new QGroupBox(QStringLiteral("Cases"), this);
    auto* caseLayout = new QVBoxLayout(caseBox);
    caseLayout->addWidget(m_cases, 1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(m_stackAll);
    countRow->addStretch();
    countRow->addWidget(new QLabel(QStringLiteral("Cases selected: "), this));
    countRow->addWidget(m_count);
    caseLayout->addLayout(countRow);
    caseLayout->addWidget(m_caseText);

    // Matrix steps.
    m_validate = Named(new QCheckBox(QStringLiteral("&Validate Matrix"), this), 1525);
    m_generate = Named(new QCheckBox(QStringLiteral("&Generate Matrix"), this), 1428);
    m_solve = Named(new QCheckBox(QStringLiteral("&Solve Matrix"), this), 1429);
    m_loadBasis = Named(new QCheckBox(QStringLiteral("Load Previous &Case Basis"), this), 1012);
    m_openReports = Named(new QCheckBox(QStringLiteral("&Open Report Windows"), this), 1011);
    auto* stepBox = new QGroupBox(QStringLiteral("Matrix"), this);
    auto* stepLayout = new QVBoxLayout(stepBox);
    for (QWidget* w : {static_cast<QWidget*>(m_validate), static_cast<QWidget*>(m_generate),
                       static_cast<QWidget*>(m_solve), static_cast<QWidget*>(m_loadBasis),
                       static_cast<QWidget*>(m_openReports)})
        stepLayout->addWidget(w);

    // Logs and reports.
    m_executionLog = Named(new QLineEdit(this), 1432);
    m_iterationLog = Named(new QLineEdit(this), 1433);
    m_primalDualRow = Named(new QCheckBox(QStringLiteral("L.P. &Primal/Dual"), this), 1439);
    m_primalDualReport = Named(new QLineEdit(this), 1434);
    m_summaryRow = Named(new QCheckBox(QStringLiteral("S&ummary Solution"), this), 1438);
    m_summaryReport = Named(new QLineEdit(this), 1435);
    m_fullRow = Named(new QCheckBox(QStringLiteral("&Full Solution"), this), 1437);
    m_fullReport = Named(new QLineEdit(this), 1436);
    m_primalDualTable = Named(new QLineEdit(this), 1462);
    m_summaryTable = Named(new QLineEdit(this), 1443);
    auto* reportBox = Named(new QGroupBox(QStringLiteral("Reports"), this), 1450);
    auto* grid = new QGridLayout(reportBox);
    grid->addWidget(new QLabel(QStringLiteral("Execution Log"), this), 0, 0);
    grid->addWidget(m_executionLog, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("L.P. Optimizer Log"), this), 1, 0);
    grid->addWidget(m_iterationLog, 1, 1);
    grid->addWidget(m_primalDualRow, 2, 0);
    grid->addWidget(m_primalDualReport, 2, 1);
    grid->addWidget(m_summaryRow, 3, 0);
    grid->addWidget(m_summaryReport, 3, 1);
    grid->addWidget(m_fullRow, 4, 0);
    grid->addWidget(m_fullReport, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("L.P. Primal/&Dual table"), this), 5, 0);
    grid->addWidget(m_primalDualTable, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Su&mmary Solution table"), this), 6, 0);
    grid->addWidget(m_summaryTable, 6, 1);

    // The results database.
    m_directory = Named(new QComboBox(this), 1444);
    // The choices keep the index and not the text (Model 0, Home 1, Shared 2), so reordering the
    // items would change the meaning of stored values.
    m_directory->addItems({QStringLiteral("Model"), QStringLiteral("Home"), QStringLiteral("Shared")});
    m_description = Named(new QLineEdit(this), 1445);
    m_maintenance = Named(new QComboBox(this), 1446);
    // The position is translated to and from flags by the choices, so these items must also keep
    // their order.
    m_maintenance->addItems({QStringLiteral("Delete Existing"), QStringLiteral("Keep Existing"),
                             QStringLiteral("Only Unique Cases"), QStringLiteral("Purge Existing")});
    auto* dbBox = new QGroupBox(QStringLiteral("Results Database"), this);
    auto* dbForm = new QFormLayout(dbBox);
    dbForm->addRow(QStringLiteral("Directory:"), m_directory);
    dbForm->addRow(QStringLiteral("Description:"), m_description);
    dbForm->addRow(QStringLiteral("Maintenance:"), m_maintenance);

    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), 1);
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // accept is virtual, so this connection reaches the override below with its questions,
    // although it names the base class.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(caseBox, 1);
    left->addWidget(stepBox);
    auto* right = new QVBoxLayout;
    right->addWidget(reportBox);
    right->addWidget(dbBox);
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // The controls' rules, each through the choices.
    connect(m_cases, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Setting flags or check states from code also emits itemChanged; without this test a
        // redraw would write back into the choices and start another redraw.
        if (m_refreshing)
            return;
        // List rows and case entries share the same index, so the row number identifies the case.
        m_choices.SetChecked(m_cases->row(item), item->checkState() == Qt::Checked);
        // One tick can alter the count, the case text and the stack box, so the whole case area is
        // redrawn from the choices.
        ShowCaseList();
    });
    // The clicked signal comes from the user and not from setChecked, so the check box handlers do
    // without the refreshing test.
    connect(m_stackAll, &QCheckBox::clicked, this, [this](bool on) {
        m_choices.SetStackAllCases(on);
        ShowCaseList();
    });
    connect(m_caseText, &QLineEdit::editingFinished, this, [this]() {
        if (m_refreshing)
            return;
        // The typed text is stored first because ApplyCaseText takes no argument and works on the
        // choices' own copy; the redraw then shows the resulting ticks.
        m_choices.m_caseText = FromQString(m_caseText->text());
        m_choices.ApplyCaseText();
        ShowCaseList();
    });
    connect(m_generate, &QCheckBox::clicked, this, [this](bool on) {
        // Edits still held only in the controls are saved first, since ShowChoices overwrites them
        // all. Without this, a log name just typed would be lost when a step is clicked.
        ReadControls();
        m_choices.SetGenerate(on);
        ShowChoices();
    });
    connect(m_solve, &QCheckBox::clicked, this, [this](bool on) {
        ReadControls();
        m_choices.SetSolve(on);
        ShowChoices();
    });
    connect(m_validate, &QCheckBox::clicked, this, [this](bool on) {
        ReadControls();
        m_choices.m_validate = on;
        ShowChoices();
    });

    // This comes after all widgets exist, because ShowChoices writes to each of them.
    m_choices.LoadFromSettings(false);
    ShowChoices();
}

// Replaces the case entries in the choices and redraws the list; the other controls are left as
// they are.
void CExecutionDialog::LoadCases(const CAutoDestructArray<CPtrArray, CAssembledCase*>& cases, const CString& modelName)
{
    m_choices.LoadCaseList(cases, modelName);
    ShowCaseList();
}

// Must be called before OK is pressed: the folders are used for the table file check and for
// making the request.
void CExecutionDialog::SetFolders(const CString& modelFolder, const CString& homeDirectory)
{
    m_modelFolder = modelFolder;
    m_homeDirectory = homeDirectory;
}

// Copies the case part of the choices to the widgets. It clears the refreshing flag at its end, so
// a caller that holds the flag would lose its protection here.
void CExecutionDialog::ShowCaseList()
{
    m_refreshing = true;
    const std::vector<CExecutionCaseEntry>& entries = m_choices.Cases();
    // Rows are rebuilt only when their number differs. A tick leaves the number alone, so the item
    // whose itemChanged signal is still being handled is not deleted by clear().
    if (m_cases->count() != static_cast<int>(entries.size()))
    {
        m_cases->clear();
        for (const CExecutionCaseEntry& entry : entries)
        {
            // Passing the list to the constructor appends the item and gives the list ownership of
            // it.
            auto* item = new QListWidgetItem(ToQString(entry.ListText()), m_cases);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    // Setting the state also makes the check box appear, since a new item has none until it is
    // given a check state.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        m_cases->item(i)->setCheckState(entries[static_cast<size_t>(i)].checked ? Qt::Checked : Qt::Unchecked);
    m_stackAll->setEnabled(m_choices.IsStackAllCasesEnabled());
    m_stackAll->setChecked(m_choices.IsStackAllCasesChecked());
    m_count->setText(QString::number(m_choices.CheckedCount()));
    m_caseText->setText(ToQString(m_choices.m_caseText));
    m_refreshing = false;
}

// Copies all choices to the controls, the enabled states included. Edits not yet read back are
// overwritten, so handlers call ReadControls first.
void CExecutionDialog::ShowChoices()
{
    m_refreshing = true;
    m_validate->setChecked(m_choices.m_validate);
    m_validate->setEnabled(m_choices.IsValidateEnabled());
    m_generate->setChecked(m_choices.m_generate);
    m_solve->setChecked(m_choices.m_solve);
    m_loadBasis->setChecked(m_choices.m_loadPreviousBasis);
    m_loadBasis->setEnabled(m_choices.IsLoadPreviousBasisEnabled());
    m_openReports->setChecked(m_choices.m_openReports);
    m_executionLog->setText(ToQString(m_choices.m_executionLog));
    m_iterationLog->setText(ToQString(m_choices.m_iterationLog));
    m_primalDualRow->setChecked(m_choices.m_primalDualRow);
    m_primalDualReport->setText(ToQString(m_choices.m_primalDualReport));
    m_summaryRow->setChecked(m_choices.m_summarySolutionRow);
    m_summaryReport->setText(ToQString(m_choices.m_summarySolutionReport));
    m_fullRow->setChecked(m_choices.m_fullSolutionRow);
    m_fullReport->setText(ToQString(m_choices.m_fullSolutionReport));
    m_primalDualTable->setText(ToQString(m_choices.m_primalDualTable));
    m_summaryTable->setText(ToQString(m_choices.m_summarySolutionTable));
    m_directory->setCurrentIndex(m_choices.m_directoryIndex);
    m_description->setText(ToQString(m_choices.m_description));
    m_maintenance->setCurrentIndex(m_choices.MaintenanceFromFlags(false));
    // The flag is released before ShowCaseList, which sets and clears it for itself.
    m_refreshing = false;
    ShowCaseList();
}

// The reverse of ShowChoices for controls without a handler of their own. The validate, generate
// and solve boxes, the stack box and the case ticks are missing here because their handlers pass
// each change on at once.
void CExecutionDialog::ReadControls()
{
    m_choices.m_loadPreviousBasis = m_loadBasis->isChecked();
    m_choices.m_openReports = m_openReports->isChecked();
    m_choices.m_executionLog = FromQString(m_executionLog->text());
    m_choices.m_iterationLog = FromQString(m_iterationLog->text());
    m_choices.m_primalDualRow = m_primalDualRow->isChecked();
    m_choices.m_primalDualReport = FromQString(m_primalDualReport->text());
    m_choices.m_summarySolutionRow = m_summaryRow->isChecked();
    m_choices.m_summarySolutionReport = FromQString(m_summaryReport->text());
    m_choices.m_fullSolutionRow = m_fullRow->isChecked();
    m_choices.m_fullSolutionReport = FromQString(m_fullReport->text());
    m_choices.m_primalDualTable = FromQString(m_primalDualTable->text());
    m_choices.m_summarySolutionTable = FromQString(m_summaryTable->text());
    m_choices.m_directoryIndex = m_directory->currentIndex();
    m_choices.m_description = FromQString(m_description->text());
    m_choices.MaintenanceToFlags(m_maintenance->currentIndex());
}

// One absent file is enough for true: with tables.map present and tables.fil gone, the cache
// counts as missing.
bool CExecutionDialog::TableCacheMissing() const
{
    const QString folder = ToQString(m_modelFolder);
    return !QFileInfo::exists(folder + QStringLiteral("/tables.map")) ||
           !QFileInfo::exists(folder + QStringLiteral("/tables.fil"));
}

// Runs when OK is pressed. The dialog closes only after the choices have no more questions; a
// declined question returns early and leaves it open with the user's entries.
void CExecutionDialog::accept()
{
    ReadControls();
    // The case text as typed, applied again before OK goes on.
    m_choices.m_caseText = FromQString(m_caseText->text());
    // These record what the user has agreed to so far and are handed to each new check. They are
    // local, so pressing OK again after a refusal starts the questions afresh.
    bool runBaseCase = false, generate = false, namesNotUnique = false;
    // The check is repeated after each agreement because another question may follow. Agreeing to
    // the base case sets runBaseCase, and the next pass may then ask about the report names.
    for (;;)
    {
        const CExecutionChoices::OkQuestion question =
            m_choices.CheckBeforeOk(TableCacheMissing(), runBaseCase, generate, namesNotUnique);
        if (question == CExecutionChoices::NoQuestion)
            break;
        switch (question)
        {
        case CExecutionChoices::RunBaseCaseQuestion:
            // Declining redraws the case area, so the list and text show what the choices now
            // hold.
            if (!Ask(this,
                     QStringLiteral("The case number entered does not correspond to any case number in the model "
                                    "file. Run the base case?"),
                     false))
                return ShowCaseList();
            runBaseCase = true;
            break;
        case CExecutionChoices::GenerateForCacheQuestion:
            if (!Ask(this,
                     QStringLiteral("Missing MAP/FIL files have been detected which are required for report "
                                    "generation.\n\nHit OK to generate the model and create the missing files, or "
                                    "Cancel to modify your reporting settings."),
                     false))
                return;
            // Only this flag is set; the Generate Matrix box itself is not changed.
            generate = true;
            break;
        default:
            if (!Ask(this,
                     QStringLiteral("There is a conflict with some of the report names.  Not all of them are unique.  "
                                    "Would you like to continue the model execution?"),
                     true))
                return;
            namesNotUnique = true;
            break;
        }
    }
    // Reached only when no question is left, so a refusal or Cancel never stores the choices or
    // replaces the request.
    m_request = m_choices.StoreAndMakeRequest(m_modelFolder, m_homeDirectory);
    // The base version closes the dialog and makes exec() return Accepted.
    QDialog::accept();
}

// Returns true only when the dialog was accepted. Without a model or after Cancel it returns false
// and leaves the request untouched; on success it sets just the case numbers and the runCases
// flag.
bool ChooseRunInDialog(CRunRequest& request, QWidget* parent)
{
    CQuorModelFile* model = theApp.m_model.get();
    if (!model)
        return false;
    CExecutionDialog dialog(model->m_settings, model->m_settings.m_ModelType.GetValue(), parent);
    dialog.SetFolders(GetCurrentModelDirectory(), GetHomeDirectory());
    CCaseState state;
    CRawCaseArray raw, localRaw;
    CAssembledCaseArray assembled;
    // Assembly needs the raw cases, so it is tried only if reading worked. If either step fails
    // the dialog still opens, with an empty case list.
    if (ReadRawCases(state, *model, raw, localRaw) && AssembleCases(state, *model, raw, localRaw, assembled))
        dialog.LoadCases(assembled, model->m_strModelName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const CExecutionRunRequest& chosen = dialog.Request();
    // Cases 3 and 5 give a list of two numbers and runCases true; an empty list gives false.
    request.cases = chosen.caseNumbers;
    // No case checked: the generated matrix alone (the base case).
    request.runCases = !chosen.caseNumbers.empty();
    return true;
}
