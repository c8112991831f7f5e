/*
 * Shows the dialog in which a run's cases, matrix steps, logs, reports, dates and results database
 * are chosen, and turns an accepted dialog into a run request. The constructor builds the widgets
 * in stages, wires them and shows the stored settings. The rules live in m_choices: a handler
 * passes the user's action to it and then redraws from it, while m_refreshing marks a redraw by
 * code so that handlers can ignore the signals it causes. ChooseRunInDialog drives the whole path:
 * construction, PrepareExecutionDialog for the model's data, exec, and TakeExecutionDialogChoices
 * after OK.
 */
#include "run/gui/ExecutionDialog.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "run/StandardModelRun.h"
#include "formats/RunFiles.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "gui/framework/DialogSizes.h"
#include "gui/framework/QtText.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// The resource number serves twice: as the dialog's object name ("id16207") and as the key passed
// to MakeDialogResizable, so each kind of dialog keeps a size of its own.
struct DialogKind
{
    int resource;
    const char* caption;
};

// The constructor indexes this table with the model type itself, so the rows have to stay in the
// order of the model type values.
const DialogKind kKinds[] = {{16207, "Standard Model Execution"},
                             {16208, "Periodic Model Execution"},
                             {16209, "Global Model Execution"},
                             {16210, "Global Periodic Model Execution"}};

// Drops every occurrence, not just the first: "A#B#" without '#' gives "AB". Report names pass
// through it before they are shown.
CString Without(const CString& text, char removed)
{
    CString kept;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != removed)
            kept += text[i];
    return kept;
}

// Gives the widget an object name made from its number, such as "id1456", and hands it back with
// its own type so that creation and naming fit in one expression. The name is functional: the
// period choice finds its "Down the Page" box through findChild with it, so a number must not be
// used twice.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QStringLiteral("id%1").arg(id));
    return widget;
}

// OK's questions are plain message boxes, shown whatever the message switches say.
bool Ask(QWidget* parent, const QString& text, bool yesNo)
{
    QMessageBox box(yesNo ? QMessageBox::Warning : QMessageBox::Question, QStringLiteral("Quor"), text,
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel, parent);
    // The default button is the cautious one for a Yes/No warning and the agreeing one for
    // OK/Cancel. Closing the box with Escape counts as No or Cancel, so it returns false.
    box.setDefaultButton(yesNo ? QMessageBox::No : QMessageBox::Ok);
    const int answer = box.exec();
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}
} // namespace

// The groups and layouts the constructor's stages build, put in place last.
struct CExecutionDialog::DialogParts
{
    // The pointers start as null because some parts exist only for some model types; LayOutParts
    // tests localBox and localReports before it places them. The struct owns nothing, as the
    // widgets belong to the dialog.
    QGroupBox* caseBox = nullptr;
    QGroupBox* stepBox = nullptr;
    QVBoxLayout* stepLayout = nullptr;
    QGridLayout* logs = nullptr;
    QWidget* mainReports = nullptr;
    QWidget* localReports = nullptr;
    QFormLayout* dates = nullptr;
    QGroupBox* localBox = nullptr;
    QGroupBox* dbBox = nullptr;
    QHBoxLayout* buttons = nullptr;
};

// Cases: the check list, Stack All Cases, the count and the case text.
void CExecutionDialog::BuildCaseGroup(DialogParts& parts)
{
    // Widgets are created with the dialog as parent and move under the group box when its layout
    // takes them. Qt deletes them with their parent, so none is deleted by hand.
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
    parts.caseBox = caseBox;
}

// Matrix steps: the step boxes, the nonlinear run's choices and Open Report Windows.
void CExecutionDialog::BuildMatrixGroup(DialogParts& parts, bool global)
{
    m_validate = Named(new QCheckBox(QStringLiteral("&Validate Matrix"), this), 1525);
    m_generate = Named(new QCheckBox(QStringLiteral("&Generate Matrix"), this), 1428);
    m_solve = Named(new QCheckBox(QStringLiteral("&Solve Matrix"), this), 1429);
    m_loadBasis = Named(new QCheckBox(QStringLiteral("Load Previous &Case Basis"), this), 1012);
    m_openReports = Named(
        new QCheckBox(global ? QStringLiteral("&Open Global Report Windows") : QStringLiteral("&Open Report Windows"),
                      this),
        1011);
    m_solutionEvaluation = Named(new QCheckBox(QStringLiteral("Run Solution Evaluation"), this), 1422);
    m_globalOptimization = Named(new QCheckBox(QStringLiteral("Perform Global Optimization"), this), 1423);
    m_autoPenalties =
        Named(new QCheckBox(QStringLiteral("Automatically Add Infeasible Solution Penalties"), this), 63513);
    m_applyInitially = Named(new QRadioButton(QStringLiteral("Apply to All Cases Initially"), this), 63515);
    m_rerunInfeasible = Named(new QRadioButton(QStringLiteral("Re-Run Infeasible Cases Only"), this), 63516);
    auto* stepBox = new QGroupBox(QStringLiteral("Matrix"), this);
    auto* stepLayout = new QVBoxLayout(stepBox);
    // The order of this list is the order on screen. The casts give the braced list one element
    // type, without which it would not compile. Adding both radio buttons to the same box also
    // makes them siblings, which Qt treats as one exclusive pair.
    for (QWidget* w : {static_cast<QWidget*>(m_validate), static_cast<QWidget*>(m_generate),
                       static_cast<QWidget*>(m_solve), static_cast<QWidget*>(m_loadBasis),
                       static_cast<QWidget*>(m_solutionEvaluation), static_cast<QWidget*>(m_globalOptimization),
                       static_cast<QWidget*>(m_autoPenalties), static_cast<QWidget*>(m_applyInitially),
                       static_cast<QWidget*>(m_rerunInfeasible), static_cast<QWidget*>(m_openReports)})
        stepLayout->addWidget(w);
    parts.stepBox = stepBox;
    // Handed on because BuildLogBasisAndReports appends the basis choices to this same layout,
    // below Open Report Windows.
    parts.stepLayout = stepLayout;
}

// Logs, basis and reports: the two log names, the input and output basis
// (or solution) under the matrix steps, the report groups, and for
// periodic models the SHD files.
void CExecutionDialog::BuildLogBasisAndReports(DialogParts& parts, int modelType)
{
    m_executionLog = Named(new QLineEdit(this), 1432);
    m_iterationLog = Named(new QLineEdit(this), 1433);
    m_basisIn = Named(new QComboBox(this), 1447);
    m_basisOut = Named(new QComboBox(this), 1448);
    // The nonlinear switch only picks the wording here; the labels are not kept in members, so
    // they stay as built for the life of the dialog.
    const bool qlav = m_settings.m_UseQlavOn.GetValue() != 0;
    QVBoxLayout* stepLayout = parts.stepLayout;
    stepLayout->addWidget(new QLabel(qlav ? QStringLiteral("Input Solution:") : QStringLiteral("Input Basis:"), this));
    stepLayout->addWidget(m_basisIn);
    stepLayout->addWidget(
        new QLabel(qlav ? QStringLiteral("Output Solution:") : QStringLiteral("Output Basis:"), this));
    stepLayout->addWidget(m_basisOut);
    // A first fill, before any folder has been given. PrepareExecutionDialog fills the lists again
    // with the model's folder, which replaces these entries.
    FillBasisCombos(CString());
    auto* logs = new QGridLayout;
    logs->addWidget(new QLabel(QStringLiteral("Execution Log"), this), 0, 0);
    logs->addWidget(m_executionLog, 0, 1);
    logs->addWidget(new QLabel(QStringLiteral("L.P. Optimizer Log"), this), 1, 0);
    logs->addWidget(m_iterationLog, 1, 1);
    // Either call can return null when the model type has no rows for that group. This has to run
    // before ConnectDateAndLocalModelControls, which looks up a box made here.
    parts.mainReports = BuildReportGroup(m_main, modelType, false);
    parts.localReports = BuildReportGroup(m_local, modelType, true);
    // Only the plain periodic type gets these two controls, not the global periodic one. Other
    // methods test m_saveShd before using either, so the two have to be created together.
    if (modelType == MODELTYPE_PERIODIC)
    {
        m_saveShd = Named(new QCheckBox(QStringLiteral("Save QUOR-S&X  SHD Files"), this), 1458);
        m_shdFile = Named(new QLineEdit(this), 1461);
        logs->addWidget(m_saveShd, 2, 0);
        logs->addWidget(m_shdFile, 2, 1);
    }
    parts.logs = logs;
}

// The results database's directory, description and maintenance; the
// dates (the start date, and for periodic models the end date and the
// period of the down-the-page report); for global models the local models
// whose matrices the run generates; the results database's group.
void CExecutionDialog::BuildDatabaseDatesAndLocalModels(DialogParts& parts, bool periodic, bool global)
{
    m_directory = Named(new QComboBox(this), 1444);
    // The position of an entry is what gets stored, not its text: "Model" is 0, "Home" 1 and
    // "Shared" 2 in m_directoryIndex. The maintenance entries below go through MaintenanceToFlags
    // and MaintenanceFromFlags by position too, so reordering either list changes the meaning of a
    // choice.
    m_directory->addItems({QStringLiteral("Model"), QStringLiteral("Home"), QStringLiteral("Shared")});
    m_description = Named(new QLineEdit(this), 1445);
    m_maintenance = Named(new QComboBox(this), 1446);
    m_maintenance->addItems({QStringLiteral("Delete Existing"), QStringLiteral("Keep Existing"),
                             QStringLiteral("Only Unique Cases"), QStringLiteral("Purge Existing")});
    m_startDate = Named(new QLineEdit(this), 16249);
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("Start Date"), m_startDate);
    if (periodic)
    {
        m_endDate = Named(new QLineEdit(this), 16250);
        // Read-only because it is derived: OnStartDateEdited fills it from the start date and the
        // loaded periods.
        m_endDate->setReadOnly(true);
        m_periods = Named(new QComboBox(this), 1150);
        dates->addRow(QStringLiteral("End Date"), m_endDate);
        dates->addRow(QStringLiteral("P&eriods"), m_periods);
    }
    parts.dates = dates;
    // m_generateAllLocal and m_localModels exist together or not at all; the code elsewhere tests
    // m_localModels alone and then uses both.
    if (global)
    {
        m_generateAllLocal = Named(new QCheckBox(QStringLiteral("Generate &All Local Models"), this), 1474);
        m_localModels = Named(new QListWidget(this), 1475);
        m_localModels->setSelectionMode(QAbstractItemView::MultiSelection);
        parts.localBox = new QGroupBox(QStringLiteral("Local Models"), this);
        auto* localLayout = new QVBoxLayout(parts.localBox);
        localLayout->addWidget(m_generateAllLocal);
        localLayout->addWidget(m_localModels);
    }

    auto* dbBox = new QGroupBox(QStringLiteral("Results Database"), this);
    auto* dbForm = new QFormLayout(dbBox);
    dbForm->addRow(QStringLiteral("Directory:"), m_directory);
    dbForm->addRow(QStringLiteral("Description:"), m_description);
    dbForm->addRow(QStringLiteral("Maintenance:"), m_maintenance);
    parts.dbBox = dbBox;
}

// Settings..., Reporting..., OK and Cancel, connected.
void CExecutionDialog::BuildButtons(DialogParts& parts)
{
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), 1);
    ok->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), 2);
    auto* settingsButton = Named(new QPushButton(QStringLiteral("S&ettings..."), this), 3);
    auto* reportingButton = Named(new QPushButton(QStringLiteral("Reporting..."), this), 1431);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(settingsButton);
    buttons->addWidget(reportingButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(settingsButton, &QPushButton::clicked, this, &CExecutionDialog::OnSettings);
    connect(reportingButton, &QPushButton::clicked, this, &CExecutionDialog::OnReporting);
    // The slot is named through QDialog, but accept is virtual, so a click runs this class's
    // override with its questions and storing. Cancel goes to reject directly and stores nothing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    parts.buttons = buttons;
}

// Two columns (cases, matrix steps and local models on the left; logs,
// reports, dates and the results database on the right) over the buttons.
void CExecutionDialog::LayOutParts(const DialogParts& parts)
{
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(parts.caseBox, 1);
    left->addWidget(parts.stepBox);
    // Only global models have this box; the stretch factor of 1 on the case box lets the case list
    // take the spare height of the column.
    if (parts.localBox)
        left->addWidget(parts.localBox);
    auto* right = new QVBoxLayout;
    right->addLayout(parts.logs);
    right->addWidget(parts.mainReports);
    if (parts.localReports)
        right->addWidget(parts.localReports);
    right->addLayout(parts.dates);
    right->addWidget(parts.dbBox);
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(parts.buttons);
}

// The case list's, Stack All Cases' and the case text's rules, through the choices.
void CExecutionDialog::ConnectCaseControls()
{
    // ShowCaseList sets check states by code, and each change emits itemChanged. Without the
    // m_refreshing test a half-drawn list would be written back into the choices row by row.
    connect(m_cases, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item)
            {
                if (m_refreshing)
                    return;
                m_choices.SetChecked(m_cases->row(item), item->checkState() == Qt::Checked);
                ShowCaseList();
            });
    // clicked is emitted for the user's action and not for setChecked, so this handler needs no
    // m_refreshing test, unlike the one for the list.
    connect(m_stackAll, &QCheckBox::clicked, this,
            [this](bool on)
            {
                m_choices.SetStackAllCases(on);
                ShowCaseList();
            });
    // Applied when the edit is finished (Enter or loss of focus) rather than at each key, so a
    // half-typed case number does not change the checks. ShowCaseList then shows the text and
    // checks as the choices hold them.
    connect(m_caseText, &QLineEdit::editingFinished, this,
            [this]()
            {
                if (m_refreshing)
                    return;
                m_choices.m_caseText = FromQString(m_caseText->text());
                m_choices.ApplyCaseText();
                ShowCaseList();
            });
}

// The matrix steps' and the nonlinear run's rules, through the choices.
void CExecutionDialog::ConnectMatrixControls()
{
    // ReadControls has to come first: ShowChoices rewrites the log names, report names and
    // description from the choices, and anything typed since the last read would be lost.
    // UpdateReportControls comes last because it reads the step boxes that ShowChoices has just
    // set.
    connect(m_generate, &QCheckBox::clicked, this,
            [this](bool on)
            {
                ReadControls();
                m_choices.SetGenerate(on);
                // The nonlinear generator generates every local model or none.
                if (m_localModels && m_choices.m_nonlinearGenerator)
                {
                    m_choices.SetGenerateAllLocalModels(on);
                    ShowLocalModels();
                }
                ShowChoices();
                UpdateReportControls();
            });
    // The same order as for Generate: read what was typed, change the step, show it, then refresh
    // what depends on the steps.
    connect(m_solve, &QCheckBox::clicked, this,
            [this](bool on)
            {
                ReadControls();
                m_choices.SetSolve(on);
                ShowChoices();
                UpdateReportControls();
            });
    connect(m_validate, &QCheckBox::clicked, this,
            [this](bool on)
            {
                ReadControls();
                m_choices.m_validate = on;
                ShowChoices();
                UpdateReportControls();
            });
    // A refused click is undone by the redraw: the box has already changed on screen, and
    // ShowNonlinearControls sets it back to the value in the choices. These handlers skip
    // ReadControls because that redraw touches no text field.
    connect(
        m_solutionEvaluation, &QCheckBox::clicked, this,
        [this](bool on)
        {
            if (!m_choices.SetSolutionEvaluation(on))
                ShowWarning(
                    "Solution Evaluation is currently unavailable with the QVT MG when running more than one case.");
            ShowNonlinearControls();
        });
    connect(m_globalOptimization, &QCheckBox::clicked, this,
            [this](bool on)
            {
                m_choices.SetGlobalOptimization(on);
                ShowNonlinearControls();
            });
    connect(m_autoPenalties, &QCheckBox::clicked, this,
            [this](bool on)
            {
                m_choices.m_autoPenalties = on;
                ShowNonlinearControls();
            });
    // Both buttons share one handler, so it looks at the state of the pair after the click instead
    // of at which button sent it.
    for (QRadioButton* scope : {m_applyInitially, m_rerunInfeasible})
        connect(scope, &QRadioButton::clicked, this,
                [this]()
                {
                    m_choices.m_applyPenaltiesInitially = !m_rerunInfeasible->isChecked();
                    ShowNonlinearControls();
                });
}

// The dates' and periods' rules, and the local models' of global models.
void CExecutionDialog::ConnectDateAndLocalModelControls(int modelType)
{
    connect(m_startDate, &QLineEdit::editingFinished, this,
            [this]()
            {
                if (!m_refreshing)
                    OnStartDateEdited();
            });
    // Filling the list also emits currentIndexChanged, with -1 when it is cleared; the
    // m_refreshing test keeps those values out of m_periodIndex.
    if (m_periods)
        connect(m_periods, &QComboBox::currentIndexChanged, this,
                [this](int index)
                {
                    if (!m_refreshing)
                        m_choices.m_periodIndex = index;
                });
    // Down the Page (the main one of periodic models, the local one of global
    // periodic models) enables the period choice.
    if (QCheckBox* down =
            findChild<QCheckBox*>(QStringLiteral("id%1").arg(modelType == MODELTYPE_GLOBAL_PERIODIC ? 1476 : 1456)))
        connect(down, &QCheckBox::toggled, this,
                [this](bool on)
                {
                    if (m_periods)
                        m_periods->setEnabled(on);
                });
    if (m_localModels)
    {
        connect(m_generateAllLocal, &QCheckBox::clicked, this,
                [this](bool on)
                {
                    m_choices.SetGenerateAllLocalModels(on);
                    ShowLocalModels();
                });
        connect(m_localModels, &QListWidget::itemSelectionChanged, this,
                [this]()
                {
                    if (m_refreshing)
                        return;
                    // The signal does not say which items changed, so the state of every item is
                    // passed on. The "all" box then follows; setting it by code emits no clicked
                    // and so does not come back through its handler.
                    for (int i = 0; i < m_localModels->count(); ++i)
                        m_choices.SetLocalModelSelected(i, m_localModels->item(i)->isSelected());
                    m_generateAllLocal->setChecked(m_choices.IsGenerateAllLocalModelsChecked());
                });
    }
}

// The choices from the settings, shown.
void CExecutionDialog::ShowInitialChoices()
{
    // Loading has to come before any of the Show methods, which copy the choices onto the screen.
    // PrepareExecutionDialog adds the cases, periods and local models later.
    m_choices.LoadFromSettings(false);
    ShowChoices();
    UpdateReportControls();
    m_refreshing = true;
    m_startDate->setText(ToQString(m_choices.StartDateText()));
    m_refreshing = false;
    // With no periods known yet this still ends in OnStartDateEdited, which fills the end date of
    // a periodic model. It returns at once for the other types.
    SetPeriods({}, {}, {});
    ShowLocalModels();
}

CExecutionDialog::CExecutionDialog(CModelSettingValues& settings, int modelType, QWidget* parent)
    : QDialog(parent), m_choices(settings), m_settings(settings), m_modelType(modelType)
{
    // A type outside the known ones gets the standard caption and resource number instead of an
    // index outside kKinds; m_modelType keeps the value as given.
    const DialogKind& kind = kKinds[IsKnownModelType(modelType) ? modelType : MODELTYPE_STANDARD];
    setObjectName(QStringLiteral("id%1").arg(kind.resource));
    m_caption = QString::fromLatin1(kind.caption);
    setWindowTitle(m_caption);
    const bool periodic = IsPeriodicModelType(modelType);
    const bool global = IsGlobalModelType(modelType);

    // The stages depend on their order: the basis choices go into the layout made by
    // BuildMatrixGroup, LayOutParts needs all parts, and connections need the widgets to exist.
    // The initial values are shown last, over finished wiring.
    DialogParts parts;
    BuildCaseGroup(parts);
    BuildMatrixGroup(parts, global);
    BuildLogBasisAndReports(parts, modelType);
    BuildDatabaseDatesAndLocalModels(parts, periodic, global);
    BuildButtons(parts);
    LayOutParts(parts);

    // The controls' rules, each through the choices.
    ConnectCaseControls();
    ConnectMatrixControls();
    ConnectDateAndLocalModelControls(modelType);

    ShowInitialChoices();
    // A size grip, and the size the planner gave this kind of dialog last time.
    MakeDialogResizable(this, static_cast<UINT>(kind.resource));
}

// Replaces the period list and selects the first entry, then recomputes the end date, because the
// period lengths have changed. Model types without a period choice return before the choices are
// touched, so the caller need not test for them.
void CExecutionDialog::SetPeriods(const std::vector<CString>& names, const std::vector<CString>& descriptions,
                                  const std::vector<double>& lengths)
{
    if (!m_periods)
        return;
    m_choices.LoadPeriods(names, descriptions, lengths);
    m_refreshing = true;
    m_periods->clear();
    for (const CString& entry : m_choices.PeriodEntries())
        m_periods->addItem(ToQString(entry));
    // On an empty list this leaves no current entry, and currentIndex stays -1.
    m_periods->setCurrentIndex(0);
    m_refreshing = false;
    OnStartDateEdited();
}

// The choices judge the text. A valid date updates the end date; an invalid one clears it, so that
// no end date is shown for a start that does not count, and gives a warning while the typed text
// stays for correction. SetPeriods also calls this, so the warning can appear while the dialog is
// being filled.
void CExecutionDialog::OnStartDateEdited()
{
    if (m_choices.SetStartDateText(FromQString(m_startDate->text())))
    {
        if (m_endDate)
            m_endDate->setText(ToQString(m_choices.EndDateText()));
        return;
    }
    if (m_endDate)
        m_endDate->clear();
    ShowWarning("An invalid Schedule Start Date has been specified.");
}

void CExecutionDialog::SetLocalModels(const std::vector<CExecutionLocalModel>& models)
{
    m_choices.LoadLocalModels(models);
    ShowLocalModels();
}

// Redraws the list, its selection and the "all" box from the choices, and does nothing for model
// types without local models.
void CExecutionDialog::ShowLocalModels()
{
    if (!m_localModels)
        return;
    // setSelected emits itemSelectionChanged, whose handler reads all items back. With two
    // selected models, the signal for the first would find the second not yet selected and switch
    // it off in the choices.
    m_refreshing = true;
    const std::vector<CExecutionLocalModel>& models = m_choices.LocalModels();
    // Items are rebuilt only when their number differs; otherwise just the selection is refreshed.
    // This relies on a list of the same length holding the same names in the same order.
    if (m_localModels->count() != static_cast<int>(models.size()))
    {
        m_localModels->clear();
        for (const CExecutionLocalModel& model : models)
            m_localModels->addItem(ToQString(model.name));
    }
    for (int i = 0; i < static_cast<int>(models.size()); ++i)
        m_localModels->item(i)->setSelected(models[static_cast<size_t>(i)].selected);
    m_generateAllLocal->setChecked(m_choices.IsGenerateAllLocalModelsChecked());
    m_generateAllLocal->setEnabled(m_choices.IsLocalModelListEnabled());
    m_localModels->setEnabled(m_choices.IsLocalModelListEnabled());
    m_refreshing = false;
}

// Puts the nonlinear run's boxes, their enabled states and the caption in line with the choices.
// It does not set m_refreshing, because these buttons are connected through clicked, which
// setChecked does not emit.
void CExecutionDialog::ShowNonlinearControls()
{
    m_solutionEvaluation->setChecked(m_choices.m_solutionEvaluation);
    m_solutionEvaluation->setEnabled(m_choices.IsSolutionEvaluationEnabled());
    m_globalOptimization->setChecked(m_choices.m_globalOptimization);
    m_globalOptimization->setEnabled(m_choices.IsGlobalOptimizationEnabled());
    // The states of the penalty controls depend on each other, so they are taken as one set from
    // the choices instead of being asked for one at a time.
    const CExecutionPenaltyControls penalties = m_choices.PenaltyControls();
    m_autoPenalties->setChecked(penalties.autoChecked);
    m_autoPenalties->setEnabled(penalties.autoEnabled);
    // One of the two scope buttons is always on.
    (penalties.rerunChecked ? m_rerunInfeasible : m_applyInitially)->setChecked(true);
    m_applyInitially->setEnabled(penalties.initiallyEnabled);
    m_rerunInfeasible->setEnabled(penalties.rerunEnabled);
    // The suffix is always added to the plain caption kept in m_caption, not to the current title,
    // so repeated calls do not pile suffixes up.
    setWindowTitle(ToQString(m_choices.WithTitleSuffix(FromQString(m_caption))));
}

// An empty function is allowed: the matching button then reports that the sheet is not available
// instead of calling it.
void CExecutionDialog::SetSheets(std::function<void()> modelSettings, std::function<void()> reportSettings)
{
    m_modelSettingsSheet = std::move(modelSettings);
    m_reportSettingsSheet = std::move(reportSettings);
}

namespace
{
void SayNotAvailable(const char* sheet)
{
    // Only a program without the window's settings sheets (a test) gets here.
    const CString text = CString(sheet) + ": not available without the window's settings sheets.";
    WriteRunMessage(text, RUNMSG_ERROR);
    ShowWarning(text);
}
} // namespace

void CExecutionDialog::OnSettings()
{
    // SayNotAvailable returns void, so returning its call is just a short way to report and leave.
    if (!m_modelSettingsSheet)
        return SayNotAvailable("Model Settings");
    m_modelSettingsSheet();
    // The sheet may have changed what the caption names.
    ShowNonlinearControls();
}

void CExecutionDialog::OnReporting()
{
    if (!m_reportSettingsSheet)
        return SayNotAvailable("Report Settings");
    // The rows as checked go into the report selection the sheet edits, and
    // come back from what it stored.
    StoreReportSelection();
    m_reportSettingsSheet();
    // Draws the rows again from the documents, so checks changed through the sheet appear as soon
    // as it closes.
    UpdateReportControls();
}

namespace
{
// Links a report row to its four widget numbers. The label is the key and has to match the row's
// label in CExecutionReportRows exactly, because BuildReportGroup compares whole strings.
struct RowIds
{
    const char* label;
    int mainBox, mainName, localBox, localName;
};
// The check box and name edit of each report row, in the main and the local group.
const RowIds kRowIds[] = {
    {"Primal/Dual", 1439, 1434, 1464, 1465},     {"Summary Solution", 1438, 1435, 1468, 1469},
    {"Full Solution", 1437, 1436, 1466, 1467},   {"Down the Page", 1456, 1459, 1476, 1477},
    {"Across the Page", 1457, 1460, 1478, 1479}, {"Primal/Dual table", 1440, 1462, 1470, 1471},
    {"Summary table", 1442, 1443, 1472, 1473},
};

// Turns a row label into the caption on screen, where '&' marks the shortcut key. Whole strings
// are compared, so "Primal/Dual" and "Primal/Dual table" do not get mixed up. The last return
// serves "Summary table" and also takes a label that matches nothing above.
const char* RowCaption(const char* label)
{
    if (!std::strcmp(label, "Primal/Dual"))
        return "L.P. &Primal/Dual";
    if (!std::strcmp(label, "Summary Solution"))
        return "S&ummary Solution";
    if (!std::strcmp(label, "Full Solution"))
        return "&Full Solution";
    if (!std::strcmp(label, "Down the Page"))
        return "Dow&n the Page";
    if (!std::strcmp(label, "Across the Page"))
        return "Across t&he Page";
    if (!std::strcmp(label, "Primal/Dual table"))
        return "Primal/&Dual";
    return "Su&mmary";
}
} // namespace

// Builds one report group, with a check box and a name edit per row that the model type has.
// group.controls is filled in step with group.rows, so entry i of one belongs to entry i of the
// other; the methods that update, read and store the rows index both with the same i. A group
// without rows returns null and gets no box.
QWidget* CExecutionDialog::BuildReportGroup(ReportGroup& group, int modelType, bool local)
{
    group.rows = std::make_unique<CExecutionReportRows>(m_settings, modelType, local);
    if (group.rows->Rows().empty())
        return nullptr;
    const bool global = IsGlobalModelType(modelType);
    // Kept apart from the title because UpdateReportControls builds the title anew each time as
    // caption plus formats in parentheses.
    group.caption = local ? "Local Reports" : global ? "Global Reports" : "Reports";
    group.box = Named(new QGroupBox(this), local ? 1480 : 1450);
    auto* grid = new QGridLayout(group.box);
    CModelSettingValues& s = m_settings;
    int line = 0;
    for (CExecutionReportRows::Row& row : group.rows->Rows())
    {
        // Each row label has to occur in kRowIds: the pointer found here is used below without a
        // further test.
        const RowIds* ids = nullptr;
        for (const RowIds& candidate : kRowIds)
            if (!std::strcmp(candidate.label, row.label))
                ids = &candidate;
        ReportRowControls controls;
        controls.box = Named(new QCheckBox(QString::fromLatin1(RowCaption(row.label)), this),
                             local ? ids->localBox : ids->mainBox);
        controls.name = Named(new QLineEdit(this), local ? ids->localName : ids->mainName);
        controls.name->setMaxLength(256);
        const CString label = row.label;
        // Each row's name is bound to one place, either a text in the choices or a setting. Choice
        // names are shown by ShowChoices and read by ReadControls; setting names are shown once,
        // here, and written by accept. In the main group only the "Down the Page" and "Across the
        // Page" names are settings; in the local group they all are.
        if (!local)
        {
            if (label == "Primal/Dual")
                controls.choice = &m_choices.m_primalDualReport;
            else if (label == "Summary Solution")
                controls.choice = &m_choices.m_summarySolutionReport;
            else if (label == "Full Solution")
                controls.choice = &m_choices.m_fullSolutionReport;
            else if (label == "Down the Page")
                controls.setting = &s.m_DownReport;
            else if (label == "Across the Page")
                controls.setting = &s.m_AcrossReport;
            else if (label == "Primal/Dual table")
                controls.choice = &m_choices.m_primalDualTable;
            else
                controls.choice = &m_choices.m_summarySolutionTable;
        }
        else if (label == "Primal/Dual")
            controls.setting = &s.m_LocalPrimalDualReport;
        else if (label == "Summary Solution")
            controls.setting = &s.m_LocalSummarySolutionReport;
        else if (label == "Full Solution")
            controls.setting = &s.m_LocalFullSolutionReport;
        else if (label == "Down the Page")
            controls.setting = &s.m_LocalDownReport;
        else if (label == "Across the Page")
            controls.setting = &s.m_LocalAcrossReport;
        else if (label == "Primal/Dual table")
            controls.setting = &s.m_LocalPrimalDualTable;
        else
            controls.setting = &s.m_LocalSummarySolutionTable;
        // Names bound to the choices are left empty at this point, and ShowInitialChoices fills
        // them once the choices are loaded.
        if (controls.setting)
            controls.name->setText(ToQString(Without(controls.setting->GetValue(), '#')));
        grid->addWidget(controls.box, line, 0);
        grid->addWidget(controls.name, line, 1);
        ++line;
        group.controls.push_back(controls);
    }
    return group.box;
}

// Replaces the report documents and redraws the rows from them, dropping checks not stored before.
// The local text is loaded only when the model type has local report rows.
void CExecutionDialog::SetReportSelectionXml(const std::string& mainXml, const std::string& localXml)
{
    m_mainDocument.Load(mainXml);
    if (m_local.rows && !m_local.rows->Rows().empty())
        m_localDocument.Load(localXml);
    UpdateReportControls();
}

// Tells whether the run will produce reports. Solve alone decides when it is on; with validate,
// generate and solve all off the run is for reports only and this is true, while generate without
// solve gives false. It reads the boxes and not the choices, so it is right only after ShowChoices
// has set them.
bool CExecutionDialog::Reporting() const
{
    return m_solve->isChecked() || (!m_validate->isChecked() && !m_generate->isChecked());
}

// Brings the report rows, dates, periods and basis lists in line with the documents and the matrix
// steps. It has to be called after a change to either, since the report rows' enabled states are
// worked out here.
void CExecutionDialog::UpdateReportControls()
{
    const bool reporting = Reporting();
    for (ReportGroup* group : {&m_main, &m_local})
    {
        if (!group->rows || !group->box)
            continue;
        const CReportSelection& document = group == &m_main ? m_mainDocument : m_localDocument;
        const CString formats = group->rows->GetReportFormats(document);
        group->box->setTitle(ToQString(group->caption + "(" + formats + ")"));
        // Update has to run before the loop, which copies each row's checked and enabled state to
        // its box.
        group->rows->Update(document, reporting);
        for (size_t i = 0; i < group->controls.size(); ++i)
        {
            const CExecutionReportRows::Row& row = group->rows->Rows()[i];
            group->controls[i].box->setChecked(row.checked);
            group->controls[i].box->setEnabled(row.enabled);
            group->controls[i].name->setEnabled(reporting);
        }
    }
    // The start date is the global model's own; periodic models take it from their schedule.
    m_startDate->setEnabled(m_modelType == MODELTYPE_GLOBAL && reporting);
    // Set here directly as well as through the toggled connection, because that signal comes only
    // when the box changes: one that was off from the start would otherwise leave the list
    // enabled.
    if (m_periods)
    {
        const QCheckBox* down =
            findChild<QCheckBox*>(QStringLiteral("id%1").arg(m_modelType == MODELTYPE_GLOBAL_PERIODIC ? 1476 : 1456));
        m_periods->setEnabled(down && down->isChecked());
    }
    // Input basis with solve or generate only; output basis with solve.
    m_basisIn->setEnabled(m_solve->isChecked() || m_generate->isChecked());
    m_basisOut->setEnabled(m_solve->isChecked());
    if (m_saveShd)
    {
        m_saveShd->setChecked(m_settings.m_SaveShdFilesDuringSXRecursionOn.GetValue() != 0);
        m_shdFile->setText(ToQString(m_settings.m_ShdFile.GetValue()));
    }
}

// Carries the checks from the boxes into the rows and from there into the documents.
// m_reportsRequested starts from false on each call and ends true when Store returns true for at
// least one group. It runs before the report sheet opens and again on OK.
void CExecutionDialog::StoreReportSelection()
{
    m_reportsRequested = false;
    for (ReportGroup* group : {&m_main, &m_local})
    {
        if (!group->rows || !group->box)
            continue;
        for (size_t i = 0; i < group->controls.size(); ++i)
            group->rows->Rows()[i].checked = group->controls[i].box->isChecked();
        CReportSelection& document = group == &m_main ? m_mainDocument : m_localDocument;
        if (group->rows->Store(document))
            m_reportsRequested = true;
    }
}

// Fills both lists with "None" and the numbers of the basis files in the folder, then selects the
// stored ones. The nonlinear run has its own files and its own pair of settings, so the two kinds
// do not disturb each other.
void CExecutionDialog::FillBasisCombos(const CString& modelFolder)
{
    const bool qlav = m_settings.m_UseQlavOn.GetValue() != 0;
    const std::vector<int> numbers = BasisFileNumbers(modelFolder, qlav);
    const int in = qlav ? m_settings.m_QLAV_BasisIn.GetValue() : m_settings.m_BasisIn.GetValue();
    const int out = qlav ? m_settings.m_QLAV_BasisOut.GetValue() : m_settings.m_BasisOut.GetValue();
    for (QComboBox* combo : {m_basisIn, m_basisOut})
    {
        combo->clear();
        combo->addItem(QStringLiteral("None"));
        for (int n : numbers)
            combo->addItem(QString::number(n));
    }
    // A stored output basis that no file holds yet is still offered.
    if (out != 0 && m_basisOut->findText(QString::number(out)) < 0)
        m_basisOut->addItem(QString::number(out));
    // findText gives -1 for a missing number, which max turns into 0, the "None" entry. With files
    // 1 and 2 and both settings at 3, the input falls back to "None", while the output finds the 3
    // just added. A stored 0 ends at "None" in both lists.
    m_basisIn->setCurrentIndex(std::max(0, m_basisIn->findText(QString::number(in))));
    m_basisOut->setCurrentIndex(std::max(0, m_basisOut->findText(QString::number(out))));
}

void CExecutionDialog::LoadCases(const CAutoDestructArray<CPtrArray, CAssembledCase*>& cases, const CString& modelName)
{
    m_choices.LoadCaseList(cases, modelName);
    ShowCaseList();
}

// Has to be called before OK: TableCacheMissing looks in the model folder, and both folders go
// into StoreAndMakeRequest.
void CExecutionDialog::SetFolders(const CString& modelFolder, const CString& homeDirectory)
{
    m_modelFolder = modelFolder;
    m_homeDirectory = homeDirectory;
}

// Redraws the case list, Stack All Cases, the count and the case text from the choices. It ends a
// full redraw by ShowChoices and also follows each change to the cases alone.
void CExecutionDialog::ShowCaseList()
{
    m_refreshing = true;
    const std::vector<CExecutionCaseEntry>& entries = m_choices.Cases();
    // The items are kept while their number is unchanged, which preserves the scroll position and
    // current row on a click; only the check states are set again. As with the local models, an
    // equal count is taken to mean the same entries.
    if (m_cases->count() != static_cast<int>(entries.size()))
    {
        m_cases->clear();
        for (const CExecutionCaseEntry& entry : entries)
        {
            auto* item = new QListWidgetItem(ToQString(entry.ListText()), m_cases);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        m_cases->item(i)->setCheckState(entries[static_cast<size_t>(i)].checked ? Qt::Checked : Qt::Unchecked);
    m_stackAll->setEnabled(m_choices.IsStackAllCasesEnabled());
    m_stackAll->setChecked(m_choices.IsStackAllCasesChecked());
    m_count->setText(QString::number(m_choices.CheckedCount()));
    m_caseText->setText(ToQString(m_choices.m_caseText));
    m_refreshing = false;
    // Solution evaluation depends on the number of cases checked.
    ShowNonlinearControls();
}

// Copies the choices onto the controls, text fields included, so a caller that must keep typed
// text calls ReadControls first.
void CExecutionDialog::ShowChoices()
{
    m_refreshing = true;
    m_validate->setChecked(m_choices.m_validate);
    m_validate->setEnabled(m_choices.IsValidateEnabled());
    m_generate->setChecked(m_choices.m_generate);
    m_solve->setChecked(m_choices.m_solve);
    m_loadBasis->setChecked(m_choices.m_loadPreviousBasis);
    m_loadBasis->setEnabled(m_choices.IsLoadPreviousBasisEnabled());
    // The nonlinear generator keeps its own basis.
    m_loadBasis->setHidden(m_choices.m_nonlinearGenerator);
    m_openReports->setChecked(m_choices.m_openReports);
    m_executionLog->setText(ToQString(m_choices.m_executionLog));
    m_iterationLog->setText(ToQString(m_choices.m_iterationLog));
    // Rows bound to a setting are passed over, so a name typed there survives the redraw and waits
    // for accept.
    for (const ReportRowControls& row : m_main.controls)
        if (row.choice)
            row.name->setText(ToQString(*row.choice));
    m_directory->setCurrentIndex(m_choices.m_directoryIndex);
    m_description->setText(ToQString(m_choices.m_description));
    m_maintenance->setCurrentIndex(m_choices.MaintenanceFromFlags(false));
    m_refreshing = false;
    ShowCaseList();
}

// Copies the controls into the choices. The steps, the nonlinear options and the local models are
// missing here because their own handlers pass them on with each click.
void CExecutionDialog::ReadControls()
{
    m_choices.m_loadPreviousBasis = m_loadBasis->isChecked();
    m_choices.m_openReports = m_openReports->isChecked();
    m_choices.m_executionLog = FromQString(m_executionLog->text());
    m_choices.m_iterationLog = FromQString(m_iterationLog->text());
    // Cleared first because a model type may lack some of these rows; the loop sets a flag only
    // for a row that exists, so a missing row counts as not checked.
    m_choices.m_primalDualRow = m_choices.m_summarySolutionRow = m_choices.m_fullSolutionRow = false;
    for (size_t i = 0; i < m_main.controls.size(); ++i)
    {
        const ReportRowControls& row = m_main.controls[i];
        if (row.choice)
            *row.choice = FromQString(row.name->text());
        const CString label = m_main.rows->Rows()[i].label;
        if (label == "Primal/Dual")
            m_choices.m_primalDualRow = row.box->isChecked();
        else if (label == "Summary Solution")
            m_choices.m_summarySolutionRow = row.box->isChecked();
        else if (label == "Full Solution")
            m_choices.m_fullSolutionRow = row.box->isChecked();
        else if (label == "Down the Page")
            m_choices.m_downReportRow = row.box->isChecked();
    }
    for (size_t i = 0; i < m_local.controls.size(); ++i)
        if (CString(m_local.rows->Rows()[i].label) == "Down the Page")
            m_choices.m_localDownReportRow = m_local.controls[i].box->isChecked();
    if (m_periods)
        m_choices.m_periodIndex = m_periods->currentIndex();
    // "None" and the numbers of the basis files.
    m_choices.m_basisIn = std::atoi(m_basisIn->currentText().toLatin1().constData());
    m_choices.m_basisOut = std::atoi(m_basisOut->currentText().toLatin1().constData());
    m_choices.m_directoryIndex = m_directory->currentIndex();
    m_choices.m_description = FromQString(m_description->text());
    m_choices.MaintenanceToFlags(m_maintenance->currentIndex());
}

// True when either of the two table files is absent from the model folder, as one without the
// other is not enough. The folder comes from SetFolders.
bool CExecutionDialog::TableCacheMissing() const
{
    const QString folder = ToQPath(m_modelFolder);
    return !QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(runfiles::kTableMap)) ||
           !QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(runfiles::kTableFile));
}

// Runs on OK: takes over the controls, settles the open questions, stores the settings and builds
// the request that Request() hands out afterwards. Each refusal returns before QDialog::accept, so
// the dialog stays open.
void CExecutionDialog::accept()
{
    ReadControls();
    // The case text as typed, applied again before OK goes on.
    m_choices.m_caseText = FromQString(m_caseText->text());
    // Each flag remembers a question the user has agreed to and goes into the next check. The loop
    // ends only when no question is left or the user declines one, so a single OK can ask about
    // the base case, then the missing files, then the names.
    bool runBaseCase = false, generate = false, namesNotUnique = false;
    for (;;)
    {
        const CExecutionChoices::OkQuestion question =
            m_choices.CheckBeforeOk(TableCacheMissing(), runBaseCase, generate, namesNotUnique);
        if (question == CExecutionChoices::NoQuestion)
            break;
        switch (question)
        {
        case CExecutionChoices::RunBaseCaseQuestion:
            // Declining redraws the list, since the check may leave the choices different from
            // what is on screen; the user can then correct the case text.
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
    // Reached only after the last question, so declining one leaves the report documents and the
    // request as they were.
    StoreReportSelection();
    m_choices.SetStartDateText(FromQString(m_startDate->text()), true);
    m_request = m_choices.StoreAndMakeRequest(m_modelFolder, m_homeDirectory);
    // The names the choices do not hold, as typed.
    for (ReportGroup* group : {&m_main, &m_local})
        for (const ReportRowControls& row : group->controls)
            if (row.setting)
                row.setting->SetValue(FromQString(row.name->text()));
    // The SHD controls have no counterpart in the choices, so they are written straight to the
    // settings.
    if (m_saveShd)
    {
        m_settings.m_SaveShdFilesDuringSXRecursionOn.SetValue(m_saveShd->isChecked() ? 1 : 0);
        m_settings.m_ShdFile.SetValue(FromQString(m_shdFile->text()));
    }
    // Comes last because it ends exec with Accepted; the caller reads the request right after
    // that.
    QDialog::accept();
}

// Lists the numbers of the basis files in a folder, sorted and without repeats: "basis.7" and
// "basis.07" both give 7, once. A folder that cannot be opened gives an empty list rather than an
// exception, through the error code.
std::vector<int> BasisFileNumbers(const CString& modelFolder, bool qlav)
{
    std::vector<int> numbers;
    std::error_code ec;
    const std::string prefix = qlav ? "VENK_Solution." : "basis.";
    for (std::filesystem::directory_iterator it(PathToUtf8(modelFolder), ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(ec) || name.rfind(prefix, 0) != 0 || name[0] == '.')
            continue;
        // The number is the text after the last dot: "basis.12" gives ".12", then 12, while
        // "basis.12.bak" gives "bak", which atoi turns into 0 and the next line drops. Skipping
        // one character is valid because the prefix ends in a dot, so the extension holds at least
        // that dot.
        const int number = std::atoi(it->path().extension().string().c_str() + 1);
        if (number > 0 && std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Fills a new dialog from the open model; without one it stays as constructed. It has to run
// before exec, since the folders, the cases and the report documents come from here.
void PrepareExecutionDialog(CExecutionDialog& dialog)
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return;
    const CModelSettingValues& settings = model->m_settings;
    const CString modelFolder = GetCurrentModelDirectory();
    dialog.SetFolders(modelFolder, GetHomeDirectory());
    dialog.FillBasisCombos(modelFolder);
    // The local group shows the report selection of the first local model (none: no document).
    // A model that has none yet (its first run) shows the program's default
    // selection for its type, which the run then produces.
    const CLocalModelLists& locals = AppSession().EnsureLocalModels();
    // The dialog has one local group for all local models, so the first one's selection stands for
    // them; TakeExecutionDialogChoices later gives the result to each.
    CQuorModelFile* firstLocal = locals.m_localModelFiles.GetSize() > 0 ? locals.m_localModelFiles[0] : nullptr;
    std::string mainXml, localXml;
    LoadReportSelectionXml(*model, mainXml, AppSession().Version());
    if (firstLocal)
        LoadReportSelectionXml(*firstLocal, localXml, AppSession().Version());
    dialog.SetReportSelectionXml(mainXml, localXml);

    const int modelType = settings.m_ModelType.GetValue();
    if (IsPeriodicModelType(modelType))
    {
        const CQuorPeriodList& periods = AppSession().Periods();
        std::vector<CString> names, descriptions;
        std::vector<double> lengths;
        for (int i = 0; i < periods.m_periods.GetSize(); ++i)
        {
            const CQuorPeriod* period = periods.m_periods[i];
            names.push_back(period->name);
            descriptions.push_back(period->text);
            lengths.push_back(period->length);
        }
        dialog.SetPeriods(names, descriptions, lengths);
    }
    if (IsGlobalModelType(modelType))
    {
        // A local model is offered when its folder exists; it starts selected
        // when its matrix is out of date or set to generate, or when the main
        // model is kept in a model database.
        const bool allLocal = settings.m_UseExtendedTagsOn.GetValue() != 0;
        // Holds only the models whose folder was found under the home directory. A missing one
        // brings a warning and is left out, and the others are still offered.
        std::vector<CExecutionLocalModel> offered;
        for (int i = 0; i < locals.m_localModelNames.GetSize(); ++i)
        {
            const CString& name = locals.m_localModelNames[i];
            std::error_code ec;
            if (!std::filesystem::is_directory(PathToUtf8(JoinPath(GetHomeDirectory(), name)), ec))
            {
                ShowWarning("Local Model: " + name + " directory not found!");
                continue;
            }
            const CQuorModelFile* file = locals.FindFile(name, true);
            CExecutionLocalModel entry;
            entry.name = name;
            // The UseExtendedTagsOn switch or a model GUID selects every offered model. Otherwise
            // the model's own file decides, and a name with no file found starts unselected.
            entry.selected = allLocal || !locals.m_strModelGuid.IsEmpty() ||
                             (file && (file->IsMatrixOutOfDate() || file->m_settings.m_GenerateOn.GetValue() != 0));
            offered.push_back(entry);
        }
        dialog.SetLocalModels(offered);
    }

    // The cases as the run reads them: a case may change a local model.
    CCaseState state;
    // The case state is refreshed before the cases are read from it. Reading and assembling both
    // have to succeed; if either fails the dialog opens with an empty case list.
    AppSession().RefreshCases(state);
    CRawCaseArray raw, localRaw;
    CAssembledCaseArray assembled;
    if (ReadRawCases(state, *model, raw, localRaw) && AssembleCases(state, *model, raw, localRaw, assembled))
        dialog.LoadCases(assembled, model->m_strModelName);
}

// Carries an accepted dialog into the models and the run request. It is meant to be called after
// OK, because accept is what stores the report selection and builds the request read here.
void TakeExecutionDialogChoices(const CExecutionDialog& dialog, CRunRequest& request)
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return;
    // The rows as chosen are the report selection of the model, and the local
    // group's that of every local model, from now on.
    if (!dialog.MainReportSelectionXml().empty())
        model->SetReportConfigurationXml(dialog.MainReportSelectionXml());
    CLocalModelLists& locals = AppSession().EnsureLocalModels();
    // An empty text means there is no local selection to hand out, and each local model then keeps
    // its own.
    const std::string localXml = dialog.LocalReportSelectionXml();
    for (int i = 0; i < locals.m_localModelFiles.GetSize(); ++i)
    {
        CQuorModelFile& file = *locals.m_localModelFiles[i];
        CModelSettingValues& local = file.m_settings;
        if (!localXml.empty())
            file.SetReportConfigurationXml(localXml);
        // The local models follow the main model's purge and delete choice, which accept has
        // stored in the main settings by now.
        local.m_DatabasePurgeOn.SetValue(model->m_settings.m_DatabasePurgeOn.GetValue());
        local.m_DatabaseDeleteOn.SetValue(model->m_settings.m_DatabaseDeleteOn.GetValue());
        // The global run generates the plants' matrices itself: the switch is
        // the run's, and the plant's file keeps its own.
        const auto before = file.SettingTexts({"GenerateOn"});
        local.m_GenerateOn.SetValue(0);
        file.NoteFilledSettings(before);
    }
    const CExecutionRunRequest& chosen = dialog.Request();
    request.cases = chosen.caseNumbers;
    // No case checked: the generated matrix alone (the base case).
    request.runCases = !chosen.caseNumbers.empty();
    // Negative periods are raised to 0: -1 becomes 0, and 2 stays 2.
    request.downReportPeriod = std::max(0, chosen.downReportPeriod);
    request.localDownReportPeriod = std::max(0, chosen.localDownReportPeriod);
}

namespace
{
// Shared by the whole program and empty until SetExecutionDialogSheets is called.
// ChooseRunInDialog reads them each time, so a later change applies to the next dialog.
std::function<void()> g_modelSettingsSheet, g_reportSettingsSheet;
} // namespace

void SetExecutionDialogSheets(std::function<void()> modelSettings, std::function<void()> reportSettings)
{
    g_modelSettingsSheet = std::move(modelSettings);
    g_reportSettingsSheet = std::move(reportSettings);
}

// Opens the dialog for the current model and waits for the answer. It returns false when there is
// no model or the dialog is cancelled, and the request is then left as it came.
bool ChooseRunInDialog(CRunRequest& request, QWidget* parent)
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return false;
    CExecutionDialog dialog(model->m_settings, model->m_settings.m_ModelType.GetValue(), parent);
    PrepareExecutionDialog(dialog);
    std::function<void()> reportSheet;
    // Without a report sheet the wrapper stays empty on purpose, so the Reporting button shows its
    // message; a lambda around an empty function would throw when called. Holding the dialog by
    // reference is valid because the lambda is used only while this function runs exec.
    if (g_reportSettingsSheet)
        reportSheet = [&dialog, model]()
        {
            // The sheet edits the models' selections: it starts from the rows
            // as checked, and the dialog goes on with what it stored (else the
            // dialog's own copy would overwrite the sheet's choices on OK).
            CLocalModelLists& locals = AppSession().EnsureLocalModels();
            if (!dialog.MainReportSelectionXml().empty())
                model->SetReportConfigurationXml(dialog.MainReportSelectionXml());
            const std::string localXml = dialog.LocalReportSelectionXml();
            for (int i = 0; i < locals.m_localModelFiles.GetSize() && !localXml.empty(); ++i)
                locals.m_localModelFiles[i]->SetReportConfigurationXml(localXml);
            g_reportSettingsSheet();
            const CQuorModelFile* firstLocal =
                locals.m_localModelFiles.GetSize() > 0 ? locals.m_localModelFiles[0] : nullptr;
            // Reloads the dialog's documents from what the sheet left in the models, again using
            // the first local model for the local group.
            dialog.SetReportSelectionXml(model->m_reportSelectionXml,
                                         firstLocal ? firstLocal->m_reportSelectionXml : std::string());
        };
    dialog.SetSheets(g_modelSettingsSheet, reportSheet);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    TakeExecutionDialogChoices(dialog, request);
    return true;
}
