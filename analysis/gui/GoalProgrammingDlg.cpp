/*
 * Runs a modal dialog on a CGoalDialogModel, a working copy loaded from the model file. The
 * constructor loads the copy and shows it, Defaults resets the copy and shows it again, and OK
 * moves the controls into the copy and stores that in the file. The file is thus not written by
 * this dialog before OK. InstallGoalProgrammingDialog gives the command a function that opens the
 * dialog and, after OK, passes on a description of the case.
 */
#include "analysis/gui/GoalProgrammingDlg.h"

#include "analysis/goal/AnalysisCommands.h"
#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The order of the items is the stored code: index 0 is Maximize and 1 is Minimize. Show and
// accept pass the index through unchanged, so reordering the items would swap the goals' meaning.
QComboBox* Direction(QWidget* parent, const char* id)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(id);
    box->addItems({QStringLiteral("Maximize"), QStringLiteral("Minimize")});
    return box;
}

QLineEdit* Edit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(id);
    return edit;
}
} // namespace

// The model file is held by reference for accept and must outlive the dialog.
CGoalProgrammingDlg::CGoalProgrammingDlg(CQuorModelFile& model, QWidget* parent) : QDialog(parent), m_file(model)
{
    setWindowTitle(QStringLiteral("Goal Programming"));
    setObjectName(QStringLiteral("id310"));
    // The load has to come before the combo boxes are filled, because their entries come from
    // m_model.
    m_model.Load(model);
    // The model's cases by number and name; a typed text is taken as it stands.
    m_case = new QComboBox(this);
    m_case->setObjectName(QStringLiteral("id1148"));
    m_case->setEditable(true);
    for (const CString& entry : m_model.m_cases)
        m_case->addItem(ToQString(entry));
    m_solution = new QComboBox(this);
    m_solution->setObjectName(QStringLiteral("id1149"));
    for (const CString& entry : m_model.m_solutions)
        m_solution->addItem(ToQString(entry));
    m_secondaryGoal = Direction(this, "id1372");
    m_tertiaryGoal = Direction(this, "id1373");
    m_secondaryCol = Edit(this, "id1316");
    m_tertiaryCol = Edit(this, "id1317");
    m_primaryChange = Edit(this, "id1384");
    m_secondaryChange = Edit(this, "id1385");
    m_tertiaryChange = Edit(this, "id1506");
    m_writeEach = new QCheckBox(QStringLiteral("Write Each Solve to the Database"), this);
    m_writeEach->setObjectName(QStringLiteral("id1422"));
    auto* defaults = new QPushButton(QStringLiteral("&Defaults"), this);
    defaults->setObjectName(QStringLiteral("id1237"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("id2"));
    connect(defaults, &QPushButton::clicked, this, &CGoalProgrammingDlg::ShowDefaults);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Case to Analyze"), m_case);
    form->addRow(QStringLiteral("Start from Solution"), m_solution);
    form->addRow(QStringLiteral("Secondary Goal"), m_secondaryGoal);
    form->addRow(QStringLiteral("Column"), m_secondaryCol);
    form->addRow(QStringLiteral("Tertiary Goal"), m_tertiaryGoal);
    form->addRow(QStringLiteral("Column "), m_tertiaryCol);
    form->addRow(QStringLiteral("Maximum % Change in Primary Goal"), m_primaryChange);
    form->addRow(QStringLiteral("Maximum % Change in Secondary Goal"), m_secondaryChange);
    form->addRow(QStringLiteral("Maximum % Change in Tertiary Goal"), m_tertiaryChange);
    form->addRow(m_writeEach);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Needs all the controls to exist, so it stands at the end.
    Show();
}

void CGoalProgrammingDlg::Show()
{
    // On an editable box this sets the text itself, so a case that is not in the list shows as
    // well.
    m_case->setCurrentText(ToQString(m_model.m_strCase));
    // Solutions are chosen by position, so m_nSolution is an index into m_solutions; the box is
    // not editable.
    m_solution->setCurrentIndex(m_model.m_nSolution);
    m_secondaryGoal->setCurrentIndex(m_model.m_nSecondaryGoal);
    m_tertiaryGoal->setCurrentIndex(m_model.m_nTertiaryGoal);
    m_secondaryCol->setText(ToQString(m_model.m_strSecondaryCol));
    m_tertiaryCol->setText(ToQString(m_model.m_strTertiaryCol));
    m_primaryChange->setText(ToQString(m_model.m_strMaxChangePrimary));
    m_secondaryChange->setText(ToQString(m_model.m_strMaxChangeSecondary));
    m_tertiaryChange->setText(ToQString(m_model.m_strMaxChangeTertiary));
    m_writeEach->setChecked(m_model.m_bWriteEachSolve);
}

// The controls reach m_model only in accept, so showing it here replaces everything typed since
// the dialog opened. The model file stays as it is until OK.
void CGoalProgrammingDlg::ShowDefaults()
{
    m_model.Defaults();
    Show();
}

// Copies all controls to m_model and lets Store check them, so the rules for valid input lie there
// and not in the dialog.
void CGoalProgrammingDlg::accept()
{
    m_model.m_strCase = FromQString(m_case->currentText());
    m_model.m_nSolution = m_solution->currentIndex();
    m_model.m_nSecondaryGoal = m_secondaryGoal->currentIndex();
    m_model.m_nTertiaryGoal = m_tertiaryGoal->currentIndex();
    m_model.m_strSecondaryCol = FromQString(m_secondaryCol->text());
    m_model.m_strTertiaryCol = FromQString(m_tertiaryCol->text());
    // The percentages are passed on as text, not as numbers; an entry that is no number therefore
    // arrives at Store as typed.
    m_model.m_strMaxChangePrimary = FromQString(m_primaryChange->text());
    m_model.m_strMaxChangeSecondary = FromQString(m_secondaryChange->text());
    m_model.m_strMaxChangeTertiary = FromQString(m_tertiaryChange->text());
    m_model.m_bWriteEachSolve = m_writeEach->isChecked();
    CString error;
    // On failure the text in error is shown and the dialog stays open with the entries intact. The
    // case title is handed over here for CaseTitle to return after OK.
    if (!m_model.Store(m_file, error, &m_strCaseTitle))
    {
        ShowWarning(error);
        return;
    }
    QDialog::accept();
}

void InstallGoalProgrammingDialog(QWidget* parent)
{
    // The function below is kept by the command and can outlast the window. QPointer turns null
    // when the window is destroyed, and the dialog then opens without a parent.
    QPointer<QWidget> owner(parent);
    CGoalProgramming::Get().SetDialog(
        [owner](CQuorModelFile& model, GoalProgrammingChoice& choice)
        {
            CGoalProgrammingDlg dialog(model, owner);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // Read after OK, when Store has run on the model. The number is padded to three digits
            // and followed by two blanks: case 7 with the title Base gives "007  Base".
            choice.caseDescription.Format("%03d  %s", model.m_settings.m_CaseToAnalyze.GetValue(),
                                          dialog.CaseTitle().GetString());
            return true;
        });
}
