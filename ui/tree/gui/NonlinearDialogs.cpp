#include "ui/tree/gui/NonlinearDialogs.h"

#include "ui/commands/FileCommands.h"
#include "gui/framework/QtText.h"
#include "tables/TableSources.h"
#include "ui/tree/AddExternalModel.h"
#include "ui/tree/DisplayInfeasibleVariablesDlgModel.h"
#include "ui/tree/ExternalModelDialogModels.h"
#include "ui/tree/PropertyFormulaDlgModel.h"
#include "ui/tree/SIServerDlgModel.h"
#include "ui/tree/TiboTableDlgModel.h"
#include "ui/tree/UserEquationGroupDlgModel.h"
#include "ui/tree/UserEquationsDlgModel.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
constexpr const char* kLanguage = "Operators:  + -  * / ^    Delimeters:  ( )    Functions:  sqrt  abs  ln  lg  exp";

template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QStringLiteral("id%1").arg(id));
    return widget;
}

QLineEdit* Edit(QWidget* parent, int id)
{
    return Named(new QLineEdit(parent), id);
}

QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* button = Named(new QPushButton(QString::fromLatin1(text), parent), id);
    button->setAutoDefault(false);
    return button;
}

// OK (1, the default), Cancel (2) and Help (57670) in a row.
QHBoxLayout* OkCancelHelp(QDialog& dialog, QPushButton*& ok, bool help = true)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = Button(&dialog, 1, "OK");
    ok->setDefault(true);
    auto* cancel = Button(&dialog, 2, "Cancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    if (help)
        row->addWidget(Button(&dialog, 57670, "&Help"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return row;
}

CString Text(const QLineEdit* edit)
{
    return FromQString(edit->text());
}

void SetText(QLineEdit* edit, const CString& text)
{
    edit->setText(ToQString(text));
}

void FillCombo(QComboBox* combo, const std::vector<CString>& items, const CString& selected)
{
    combo->clear();
    for (const CString& item : items)
        combo->addItem(ToQString(item));
    combo->setCurrentIndex(combo->findText(ToQString(selected)));
}
} // namespace

bool RunSIServerDialog(QWidget* parent, CSIServerDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog211"));
    dialog.setWindowTitle(QStringLiteral("QUOR Simulation Interface Server"));
    dialog.setSizeGripEnabled(true);
    auto* grid = new QGridLayout;
    auto* type = Named(new QComboBox(&dialog), 16168);
    for (const CSIServerDlgModel::TypeItem& item : CSIServerDlgModel::TypeItems())
        type->addItem(ToQString(item.text), item.type);
    QLineEdit* user = Edit(&dialog, 1203);
    QLineEdit* password = Edit(&dialog, 274);
    password->setEchoMode(QLineEdit::Password);
    QLineEdit* spreadsheet = Edit(&dialog, 1201);
    QLineEdit* program = Edit(&dialog, 1202);
    QLineEdit* parameters = Edit(&dialog, 1204);
    QLineEdit* modelFile = Edit(&dialog, 1205);
    QLineEdit* machine = Edit(&dialog, 1206);
    QLineEdit* version = Edit(&dialog, 1210);
    QLineEdit* macro = Edit(&dialog, 1211);
    QPushButton* browseSheet = Button(&dialog, 1207, "&...");
    QPushButton* browseProgram = Button(&dialog, 1209, "&...");
    QPushButton* browseModel = Button(&dialog, 1208, "&...");
    const struct
    {
        const char* label;
        QWidget* field;
        QWidget* browse;
    } rows[] = {
        {"Server Type", type, nullptr},
        {"User Name", user, nullptr},
        {"Password", password, nullptr},
        {"Spreadsheet", spreadsheet, browseSheet},
        {"User Program (*.bat, *.exe,  or *.pif )", program, browseProgram},
        {"User Program Additional Parameters", parameters, nullptr},
        {"Model File", modelFile, browseModel},
        {"Machine", machine, nullptr},
        {"Version", version, nullptr},
        {"Excel Macro", macro, nullptr},
    };
    int r = 0;
    for (const auto& row : rows)
    {
        grid->addWidget(new QLabel(QString::fromLatin1(row.label), &dialog), r++, 0, 1, 2);
        grid->addWidget(row.field, r, 0);
        if (row.browse)
            grid->addWidget(row.browse, r, 1);
        ++r;
    }
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addLayout(OkCancelHelp(dialog, ok));

    const auto pull = [&]()
    {
        model.m_nType = type->currentData().toInt();
        model.m_strUser = Text(user);
        model.m_strPassword = Text(password);
        model.m_strSpreadsheet = Text(spreadsheet);
        model.m_strProgram = Text(program);
        model.m_strParameters = Text(parameters);
        model.m_strModelFile = Text(modelFile);
        model.m_strMachine = Text(machine);
        model.m_strVersion = Text(version);
        model.m_strMacro = Text(macro);
    };
    const auto enable = [&]()
    {
        model.m_nType = type->currentData().toInt();
        const CSIServerDlgModel::Enabled e = model.UpdateControls();
        user->setEnabled(e.user);
        password->setEnabled(e.password);
        spreadsheet->setEnabled(e.spreadsheet);
        browseSheet->setEnabled(e.spreadsheet);
        program->setEnabled(e.program);
        browseProgram->setEnabled(e.program);
        parameters->setEnabled(e.parameters);
        modelFile->setEnabled(e.modelFile);
        browseModel->setEnabled(e.modelFile);
        machine->setEnabled(e.machine);
        version->setEnabled(e.version);
        macro->setEnabled(e.macro);
    };
    type->setCurrentIndex(type->findData(model.m_nType));
    enable();
    SetText(machine, model.m_strMachine);
    SetText(modelFile, model.m_strModelFile);
    SetText(password, model.m_strPassword);
    SetText(spreadsheet, model.m_strSpreadsheet);
    SetText(user, model.m_strUser);
    SetText(program, model.m_strProgram);
    SetText(parameters, model.m_strParameters);
    SetText(version, model.m_strVersion);
    SetText(macro, model.m_strMacro);
    QObject::connect(type, &QComboBox::currentIndexChanged, &dialog, [&](int) { enable(); });

    const auto choose = [](const CString& filter, int index, const CString& folder)
    {
        FileDialogRequest request;
        request.filter = filter;
        request.filterIndex = index;
        request.folder = folder;
        const std::vector<CString> paths = ChooseFilesInDialog(request);
        return paths.empty() ? CString() : paths.front();
    };
    const CString folder = model.ModelFolder();
    QObject::connect(browseSheet, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         pull();
                         const CString path = choose(OpenFileFilter(), 4, folder);
                         if (path.IsEmpty())
                             return;
                         if (model.OnBrowseSpreadsheet(path, [&](const std::vector<CString>& sheets, CString& sheet)
                                                       { return RunSelectWorksheetDialog(&dialog, sheets, sheet); }))
                             SetText(spreadsheet, model.m_strSpreadsheet);
                     });
    QObject::connect(browseProgram, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         const CString path =
                             choose("Program Files (*.bat; *.pif; *.exe)|*.bat; *.pif; *.exe|All Files (*.*)|*.*||", 1,
                                    folder);
                         if (path.IsEmpty())
                             return;
                         model.OnBrowseProgram(path);
                         SetText(program, model.m_strProgram);
                     });
    QObject::connect(browseModel, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         const CString path = choose(OpenFileFilter(), 11, folder);
                         if (path.IsEmpty())
                             return;
                         model.OnBrowseModelFile(path);
                         SetText(modelFile, model.m_strModelFile);
                     });
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         pull();
                         if (model.OnOK())
                             dialog.accept();
                     });
    return dialog.exec() == QDialog::Accepted;
}

bool RunTiboTableDialog(QWidget* parent, CTiboTableDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialogTibo"));
    dialog.setWindowTitle(QStringLiteral("TIBO Table Assignment"));
    auto* form = new QFormLayout;
    QLineEdit* name = Edit(&dialog, 1001);
    name->setMaxLength(CTiboTableDlgModel::kNameLimit);
    QLineEdit* caseFile = Edit(&dialog, 1002);
    QLineEdit* process = Edit(&dialog, 1003);
    QLineEdit* host = Edit(&dialog, 1004);
    auto* useServer = Named(new QCheckBox(QStringLiteral("Use the TIBO database server"), &dialog), 1005);
    auto* keepServer = Named(new QCheckBox(QStringLiteral("Keep the database server running"), &dialog), 1006);
    form->addRow(QStringLiteral("Table Name"), name);
    form->addRow(QStringLiteral("Case File"), caseFile);
    form->addRow(QStringLiteral("Process Name"), process);
    form->addRow(QStringLiteral("Host Name"), host);
    form->addRow(useServer);
    form->addRow(keepServer);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(OkCancelHelp(dialog, ok, false));
    SetText(name, model.m_strName);
    SetText(caseFile, model.m_strCaseFile);
    SetText(process, model.m_strProcName);
    SetText(host, model.m_strHostName);
    useServer->setChecked(model.m_bUseDatabaseServer);
    keepServer->setChecked(model.m_bKeepDatabaseServerAround);
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         model.m_strName = Text(name);
                         model.m_strCaseFile = Text(caseFile);
                         model.m_strProcName = Text(process);
                         model.m_strHostName = Text(host);
                         model.m_bUseDatabaseServer = useServer->isChecked();
                         model.m_bKeepDatabaseServerAround = keepServer->isChecked();
                         if (model.OnOK())
                             dialog.accept();
                     });
    return dialog.exec() == QDialog::Accepted;
}

bool RunPropertyFormulaDialog(QWidget* parent, CPropertyFormulaDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog282"));
    dialog.setWindowTitle(QStringLiteral("Property Calculation Formula"));
    QLineEdit* property = Edit(&dialog, 16169);
    property->setMaxLength(model.PropertyLimit());
    QLineEdit* expression = Edit(&dialog, 16170);
    QLineEdit* description = Edit(&dialog, 16048);
    QLineEdit* comment = Edit(&dialog, 16049);
    auto* inputs = Named(new QComboBox(&dialog), 16171);
    QLineEdit* start = Edit(&dialog, 16172);
    QLineEdit* end = Edit(&dialog, 16173);
    QLineEdit* status = Edit(&dialog, 1291);
    status->setReadOnly(true);
    QPushButton* check = Button(&dialog, 1290, "&Check");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Property:"), &dialog), 0, 0);
    grid->addWidget(property, 0, 1);
    grid->addWidget(check, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Monotonic Formula:"), &dialog), 1, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(kLanguage), &dialog), 1, 1, 1, 2);
    grid->addWidget(expression, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Description:"), &dialog), 3, 0);
    grid->addWidget(description, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Comment:"), &dialog), 4, 0);
    grid->addWidget(comment, 4, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Input Properties:"), &dialog), 5, 0);
    grid->addWidget(inputs, 5, 1, 1, 2);
    auto* range = new QGroupBox(QStringLiteral("Property Range"), &dialog);
    auto* rangeForm = new QFormLayout(range);
    rangeForm->addRow(QStringLiteral("Start Value:"), start);
    rangeForm->addRow(QStringLiteral("End Value:"), end);
    auto* statusBox = new QGroupBox(QStringLiteral("Status"), &dialog);
    (new QVBoxLayout(statusBox))->addWidget(status);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addWidget(range);
    layout->addWidget(statusBox);
    layout->addLayout(OkCancelHelp(dialog, ok));

    bool pushing = false;
    const auto pull = [&]()
    {
        model.m_strProperty = Text(property);
        model.m_strExpression = Text(expression);
        model.m_strDescription = Text(description);
        model.m_strComment = Text(comment);
        model.m_nInputSelection = inputs->currentIndex();
        model.m_strStart = Text(start);
        model.m_strEnd = Text(end);
    };
    const auto push = [&]()
    {
        pushing = true;
        SetText(property, model.m_strProperty);
        SetText(expression, model.m_strExpression);
        SetText(description, model.m_strDescription);
        SetText(comment, model.m_strComment);
        inputs->clear();
        for (const CString& item : model.m_inputList)
            inputs->addItem(ToQString(item));
        inputs->setCurrentIndex(model.m_nInputSelection);
        SetText(start, model.m_strStart);
        SetText(end, model.m_strEnd);
        start->setEnabled(model.m_bRangeEnabled);
        end->setEnabled(model.m_bRangeEnabled);
        SetText(status, model.m_strStatus);
        pushing = false;
    };
    model.OnInitDialog();
    push();
    QObject::connect(inputs, &QComboBox::currentIndexChanged, &dialog,
                     [&](int)
                     {
                         if (pushing)
                             return;
                         pull();
                         model.OnSelchangeInputProperties();
                         push();
                     });
    QObject::connect(check, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         pull();
                         model.OnCheck();
                         push();
                     });
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         pull();
                         const bool accepted = model.OnOK();
                         push();
                         if (accepted)
                             dialog.accept();
                     });
    return dialog.exec() == QDialog::Accepted;
}

bool RunEquationGroupDialog(QWidget* parent, CUserEquationGroupDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog842"));
    dialog.setWindowTitle(QStringLiteral("Equation Group"));
    QLineEdit* name = Edit(&dialog, 1504);
    QLineEdit* description = Edit(&dialog, 1505);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Group Name"), name);
    form->addRow(QStringLiteral("Group Description"), description);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(OkCancelHelp(dialog, ok, false));
    model.OnInitDialog();
    SetText(name, model.m_strName);
    SetText(description, model.m_strDescription);
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         model.m_strName = Text(name);
                         model.m_strDescription = Text(description);
                         if (model.OnOK())
                             dialog.accept();
                     });
    return dialog.exec() == QDialog::Accepted;
}

bool RunUserEquationDialog(QWidget* parent, CUserEquationsDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog16212"));
    dialog.setWindowTitle(QStringLiteral("User Defined Non-Linear Equation"));
    QLineEdit* row = Edit(&dialog, 1487);
    auto* newRow = Named(new QCheckBox(QStringLiteral("&New row"), &dialog), 1502);
    auto* periodic = Named(new QCheckBox(QStringLiteral("&Periodic"), &dialog), 1488);
    QPushButton* check = Button(&dialog, 1290, "&Check");
    QLineEdit* rowDescription = Edit(&dialog, 1490);
    QLineEdit* formula = Edit(&dialog, 1489);
    formula->setMaxLength(CUserEquationsDlgModel::kFormulaLimit);
    auto* relation = Named(new QComboBox(&dialog), 1499);
    QLineEdit* rhs = Edit(&dialog, 1494);
    auto* variables = Named(new QComboBox(&dialog), 1491);
    auto* newVariable = Named(new QCheckBox(QStringLiteral("&New variable"), &dialog), 1493);
    auto* variablePeriodic = Named(new QCheckBox(QStringLiteral("P&eriodic"), &dialog), 1500);
    variablePeriodic->setEnabled(false);
    QLineEdit* variableDescription = Edit(&dialog, 1492);
    QLineEdit* min = Edit(&dialog, 1495);
    QLineEdit* max = Edit(&dialog, 1496);
    QLineEdit* objFn = Edit(&dialog, 1497);
    QLineEdit* initial = Edit(&dialog, 1498);
    auto* type = Named(new QComboBox(&dialog), 1501);
    QLineEdit* status = Edit(&dialog, 1291);
    status->setReadOnly(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Row Name"), &dialog), 0, 0);
    grid->addWidget(row, 0, 1);
    grid->addWidget(newRow, 0, 2);
    grid->addWidget(periodic, 0, 3);
    grid->addWidget(check, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Row Description"), &dialog), 1, 0);
    grid->addWidget(rowDescription, 1, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Equation"), &dialog), 2, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(kLanguage), &dialog), 2, 1, 1, 4);
    grid->addWidget(formula, 3, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Type"), &dialog), 4, 0);
    grid->addWidget(relation, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("RHS"), &dialog), 4, 2);
    grid->addWidget(rhs, 4, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Variables"), &dialog), 5, 0);
    grid->addWidget(variables, 5, 1);
    grid->addWidget(newVariable, 5, 2);
    grid->addWidget(variablePeriodic, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("Variable Description"), &dialog), 6, 0);
    grid->addWidget(variableDescription, 6, 1, 1, 4);
    const struct
    {
        const char* label;
        QWidget* field;
    } bounds[] = {{"Min", min}, {"Max", max}, {"OBJFN", objFn}, {"Initial", initial}, {"Type", type}};
    int c = 0;
    for (const auto& bound : bounds)
    {
        grid->addWidget(new QLabel(QString::fromLatin1(bound.label), &dialog), 7, c);
        grid->addWidget(bound.field, 8, c++);
    }
    auto* statusBox = new QGroupBox(QStringLiteral("Status"), &dialog);
    (new QVBoxLayout(statusBox))->addWidget(status);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(grid);
    layout->addWidget(statusBox);
    layout->addLayout(OkCancelHelp(dialog, ok));

    bool pushing = false;
    const auto pull = [&]()
    {
        model.m_strRow = Text(row);
        model.m_bNewRow = newRow->isChecked();
        model.m_bPeriodic = periodic->isChecked();
        model.m_strRowDescription = Text(rowDescription);
        model.m_strFormula = Text(formula);
        model.m_strRelation = FromQString(relation->currentText());
        model.m_strRHS = Text(rhs);
        model.m_nVariableSelection = variables->currentIndex();
        model.m_bNewVariable = newVariable->isChecked();
        model.m_strVariableDescription = Text(variableDescription);
        model.m_strMin = Text(min);
        model.m_strMax = Text(max);
        model.m_strObjFn = Text(objFn);
        model.m_strInitial = Text(initial);
        model.m_strVariableType = FromQString(type->currentText());
    };
    const auto push = [&]()
    {
        pushing = true;
        SetText(row, model.m_strRow);
        newRow->setChecked(model.m_bNewRow);
        periodic->setChecked(model.m_bPeriodic);
        SetText(rowDescription, model.m_strRowDescription);
        SetText(formula, model.m_strFormula);
        FillCombo(relation, CUserEquationsDlgModel::RelationItems(), model.m_strRelation);
        SetText(rhs, model.m_strRHS);
        for (QWidget* w : std::initializer_list<QWidget*>{rowDescription, relation, rhs})
            w->setEnabled(model.m_bRowFieldsEnabled);
        variables->clear();
        for (const CString& name : model.m_variableList)
            variables->addItem(ToQString(name));
        variables->setCurrentIndex(model.m_nVariableSelection);
        newVariable->setChecked(model.m_bNewVariable);
        variablePeriodic->setChecked(model.m_bVariablePeriodic);
        SetText(variableDescription, model.m_strVariableDescription);
        SetText(min, model.m_strMin);
        SetText(max, model.m_strMax);
        SetText(objFn, model.m_strObjFn);
        SetText(initial, model.m_strInitial);
        FillCombo(type, CUserEquationsDlgModel::VariableTypeItems(), model.m_strVariableType);
        for (QWidget* w : std::initializer_list<QWidget*>{variableDescription, min, max, objFn, initial, type})
            w->setEnabled(model.m_bVariableFieldsEnabled);
        SetText(status, model.m_strStatus);
        pushing = false;
    };
    model.OnInitDialog();
    push();
    const auto step = [&](auto action)
    {
        if (pushing)
            return;
        pull();
        action();
        push();
    };
    QObject::connect(variables, &QComboBox::currentIndexChanged, &dialog,
                     [&](int) { step([&]() { model.OnSelchangeVariables(); }); });
    QObject::connect(newVariable, &QCheckBox::toggled, &dialog, [&](bool) { step([&]() { model.OnNewVariable(); }); });
    QObject::connect(newRow, &QCheckBox::toggled, &dialog, [&](bool) { step([&]() { model.OnNewRow(); }); });
    QObject::connect(check, &QPushButton::clicked, &dialog, [&]() { step([&]() { model.OnCheck(); }); });
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         bool accepted = false;
                         step([&]() { accepted = model.OnOkButton(); });
                         if (accepted)
                             dialog.accept();
                     });
    return dialog.exec() == QDialog::Accepted;
}

bool RunSelectWorksheetDialog(QWidget* parent, const std::vector<CString>& sheets, CString& sheet)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog846"));
    dialog.setWindowTitle(QStringLiteral("Select a Worksheet to Import"));
    auto* list = Named(new QListWidget(&dialog), 1171);
    for (const CString& name : sheets)
        list->addItem(ToQString(name));
    if (list->count() > 0)
        list->setCurrentRow(0);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addLayout(OkCancelHelp(dialog, ok, false));
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         if (list->currentItem() != nullptr)
                             dialog.accept();
                     });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr)
        return false;
    sheet = FromQString(list->currentItem()->text());
    return true;
}

namespace
{
std::function<CString(const CString&, const CString&)>& SaveWorkbookHook()
{
    static std::function<CString(const CString&, const CString&)> hook;
    return hook;
}
} // namespace

void SetSaveWorkbookHook(std::function<CString(const CString& folder, const CString& extension)> hook)
{
    SaveWorkbookHook() = std::move(hook);
}

bool ChooseSaveWorkbook(QWidget* parent, const CString& folder, const CString& extension, CString& path)
{
    if (SaveWorkbookHook())
    {
        path = SaveWorkbookHook()(folder, extension);
        return !path.IsEmpty();
    }
    const QString xlsx = QStringLiteral("Excel Workbook (*.xlsx)");
    const QString xls = QStringLiteral("Excel 97-2003 Workbook (*.xls)");
    QString selected = extension.CompareNoCase("xls") == 0 ? xls : xlsx;
    const QString chosen = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Export to Excel"),
        ToQPath(folder) + QStringLiteral("/NonlinearEquations.") + ToQString(extension),
        xlsx + QStringLiteral(";;") + xls + QStringLiteral(";;All files (*.*)"), &selected);
    if (chosen.isEmpty())
        return false;
    path = FromQPath(chosen);
    return true;
}

bool RunAddExternalModelDialog(QWidget* parent, CAddExternalModelDlgModel& model, const CString& folder)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog843"));
    dialog.setWindowTitle(QStringLiteral("Add External Model"));
    auto* type = Named(new QComboBox(&dialog), 1372);
    for (const CAddExternalModelDlgModel::ModelType& t : CAddExternalModelDlgModel::ModelTypes())
        type->addItem(QString::fromLatin1(t.text));
    QLineEdit* location = Edit(&dialog, 1384);
    QPushButton* browse = Button(&dialog, 1133, "Browse...");
    QLineEdit* name = Edit(&dialog, 1316);
    auto* place = new QHBoxLayout;
    place->addWidget(location);
    place->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Model Type:"), type);
    form->addRow(QStringLiteral("Location of Model:"), place);
    form->addRow(QStringLiteral("User Specified Name:"), name);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(OkCancelHelp(dialog, ok));
    const auto pull = [&]()
    {
        model.m_strName = Text(name);
        model.m_strLocation = Text(location);
        model.OnSelchangeModelType(FromQString(type->currentText()));
    };
    const auto push = [&]()
    {
        SetText(name, model.m_strName);
        SetText(location, model.m_strLocation);
    };
    push();
    QObject::connect(type, &QComboBox::currentTextChanged, &dialog, [&]() { pull(); });
    QObject::connect(browse, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         pull();
                         const QString picked = QFileDialog::getOpenFileName(
                             &dialog, QStringLiteral("External Model"), ToQString(folder),
                             QStringLiteral("External Model Files (*.dll *.qvt *.smc *.mps *.scd *.cme *.cmb "
                                            "*.mrl *.atmlz);;All files (*)"));
                         if (picked.isEmpty())
                             return;
                         CString warning;
                         if (!model.OnBrowse(FromQString(picked), warning))
                             ShowWarning(warning);
                         push();
                     });
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         pull();
                         CString error;
                         if (model.OnOK(error))
                         {
                             push();
                             dialog.accept();
                         }
                         else
                             ShowWarning(error);
                     });
    return dialog.exec() == QDialog::Accepted;
}

void RunVariablesAtBoundsDialog(QWidget* parent, CDisplayInfeasibleVariablesDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog851"));
    dialog.setWindowTitle(ToQString(model.m_strTitle));
    auto* list = Named(new QTreeWidget(&dialog), 1000);
    QStringList headings;
    for (const CString& heading : model.m_headings)
        headings << ToQString(heading);
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    for (const CDisplayInfeasibleVariablesDlgModel::Row& row : model.m_rows)
        new QTreeWidgetItem(
            list, {ToQString(row.name), ToQString(row.minimum), ToQString(row.maximum), ToQString(row.value)});
    auto* close = Button(&dialog, 1, "OK");
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    dialog.exec();
}

bool RunModifyParametersDialog(QWidget* parent, CEMModifyParametersDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog962"));
    dialog.setWindowTitle(QStringLiteral("Modify Parameters"));
    QLineEdit* name = Edit(&dialog, 1556);
    name->setEnabled(false);
    QLineEdit* value = Edit(&dialog, 1555);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Parameter Name:"), name);
    form->addRow(QStringLiteral("Parameter Value:"), value);
    auto* types = new QGroupBox(QStringLiteral("Parameter Type"), &dialog);
    auto* typeRow = new QHBoxLayout(types);
    const char* const typeTexts[] = {"Boolean", "Integer", "Double", "String"};
    QRadioButton* typeButtons[4] = {};
    for (int t = 0; t < 4; ++t)
    {
        typeButtons[t] = Named(new QRadioButton(QString::fromLatin1(typeTexts[t]), types), 1211 + t);
        typeButtons[t]->setEnabled(false);
        typeRow->addWidget(typeButtons[t]);
    }
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(types);
    layout->addLayout(OkCancelHelp(dialog, ok));
    model.OnInitDialog();
    SetText(name, model.m_strName);
    SetText(value, model.m_strValue);
    value->setEnabled(model.m_bValueEnabled);
    ok->setEnabled(model.m_bOkEnabled);
    if (model.m_nCheckedType >= 0 && model.m_nCheckedType < 4)
        typeButtons[model.m_nCheckedType]->setChecked(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         model.m_strValue = Text(value);
                         if (model.OnOK())
                             dialog.accept();
                         else
                             QMessageBox::warning(&dialog, QStringLiteral("Error"), ToQString(model.m_strError));
                     });
    return dialog.exec() == QDialog::Accepted;
}

bool RunModifyVariablesDialog(QWidget* parent, CEMModifyVariablesDlgModel& model)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog16214"));
    dialog.setWindowTitle(QStringLiteral("Modify Variables"));
    QLineEdit* name = Edit(&dialog, 1316);
    name->setEnabled(false);
    QLineEdit* planningName = Edit(&dialog, 1509);
    auto* independent = Named(new QCheckBox(QStringLiteral("Independent Variable"), &dialog), 1422);
    auto* blockControl = Named(new QCheckBox(QStringLiteral("Block Control Variable"), &dialog), 1423);
    blockControl->setEnabled(false);
    auto* display = Named(new QCheckBox(QStringLiteral("Display Flag"), &dialog), 1425);
    QLineEdit* stateLabel = Edit(&dialog, 1384);
    stateLabel->setReadOnly(true);
    auto* state = Named(new QComboBox(&dialog), 1374);
    QLineEdit* description = Edit(&dialog, 1385);
    description->setReadOnly(true);
    QLineEdit* planningMin = Edit(&dialog, 1317);
    QLineEdit* planningMax = Edit(&dialog, 1510);
    QLineEdit* externalMin = Edit(&dialog, 1318);
    QLineEdit* externalMax = Edit(&dialog, 1513);
    externalMin->setReadOnly(true);
    externalMax->setReadOnly(true);
    QLineEdit* initial = Edit(&dialog, 1511);
    QLineEdit* calculated = Edit(&dialog, 1512);
    calculated->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Variable Name:"), name);
    form->addRow(QStringLiteral("QUOR Variable Name:"), planningName);
    auto* checks = new QHBoxLayout;
    checks->addWidget(independent);
    checks->addWidget(blockControl);
    checks->addWidget(display);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(stateLabel);
    stateRow->addWidget(state);
    auto* limits = new QHBoxLayout;
    auto* quorLimits = new QGroupBox(QStringLiteral("QUOR Limits"), &dialog);
    auto* quorForm = new QFormLayout(quorLimits);
    quorForm->addRow(QStringLiteral("Min:"), planningMin);
    quorForm->addRow(QStringLiteral("Max:"), planningMax);
    auto* externalLimits = new QGroupBox(QStringLiteral("External Limits"), &dialog);
    auto* externalForm = new QFormLayout(externalLimits);
    externalForm->addRow(QStringLiteral("Min:"), externalMin);
    externalForm->addRow(QStringLiteral("Max:"), externalMax);
    limits->addWidget(quorLimits);
    limits->addWidget(externalLimits);
    auto* values = new QFormLayout;
    values->addRow(QStringLiteral("Description:"), description);
    values->addRow(QStringLiteral("Initial Value:"), initial);
    values->addRow(QStringLiteral("Calculated Value:"), calculated);
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(stateRow);
    layout->addLayout(limits);
    layout->addLayout(values);
    layout->addLayout(OkCancelHelp(dialog, ok));

    model.OnInitDialog();
    SetText(name, model.m_strVariableName);
    SetText(planningName, model.m_strPlanningName);
    independent->setChecked(model.m_bIndependent);
    blockControl->setChecked(model.m_bBlockControl);
    display->setChecked(model.m_bDisplayFlag);
    for (const CString& item : model.m_stateItems)
        state->addItem(ToQString(item));
    state->setCurrentIndex(model.m_nStateSelection);
    state->setEnabled(model.m_bStateEnabled);
    SetText(stateLabel, model.m_strStateLabel);
    stateLabel->setVisible(model.m_bStateControlsShown);
    state->setVisible(model.m_bStateControlsShown);
    blockControl->setVisible(model.m_bStateControlsShown);
    SetText(description, model.m_strDescription);
    SetText(planningMin, model.m_strPlanningMin);
    SetText(planningMax, model.m_strPlanningMax);
    SetText(externalMin, model.m_strExternalMin);
    SetText(externalMax, model.m_strExternalMax);
    SetText(initial, model.m_strInitial);
    SetText(calculated, model.m_strCalculated);
    QObject::connect(state, &QComboBox::currentTextChanged, &dialog,
                     [&](const QString& text) { model.OnSelChangeState(FromQString(text)); });
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&]()
                     {
                         model.m_strPlanningName = Text(planningName);
                         model.m_bIndependent = independent->isChecked();
                         model.m_bDisplayFlag = display->isChecked();
                         model.m_strPlanningMin = Text(planningMin);
                         model.m_strPlanningMax = Text(planningMax);
                         model.m_strInitial = Text(initial);
                         model.m_strStateText = FromQString(state->currentText());
                         dialog.accept();
                     });
    return dialog.exec() == QDialog::Accepted;
}

bool RunImportExternalModelDialog(QWidget* parent, const CString& workbook, const std::vector<CString>& sheets,
                                  CString& sheet)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog846"));
    dialog.setWindowTitle(QStringLiteral("Select a Worksheet to Import"));
    auto* path = Named(new QLabel(ToQString(workbook), &dialog), 1173);
    auto* list = Named(new QListWidget(&dialog), 1532);
    for (const CString& name : sheets)
        list->addItem(ToQString(name));
    QPushButton* ok = nullptr;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(path);
    layout->addWidget(list);
    layout->addLayout(OkCancelHelp(dialog, ok, false));
    // OK only while a row is selected.
    ok->setEnabled(false);
    QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog,
                     [&]() { ok->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return false;
    sheet = FromQString(list->selectedItems().front()->text());
    return true;
}
