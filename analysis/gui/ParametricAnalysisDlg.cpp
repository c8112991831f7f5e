/*
 * Runs a modal dialog on a CParametricDialogModel loaded from the model file. The constructor
 * loads it and fills the controls, and OK copies the controls back and stores them in the file,
 * which also yields the case title and comment for the caller. InstallParametricAnalysisDialog
 * gives the command a function that opens the dialog and copies those two results out after OK.
 */
#include "analysis/gui/ParametricAnalysisDlg.h"

#include "analysis/goal/ParametricCommand.h"
#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Loads and shows in one pass, since the controls are filled only once. The model file is kept by
// reference and must outlive the dialog.
CParametricAnalysisDlg::CParametricAnalysisDlg(CQuorModelFile& model, QWidget* parent) : QDialog(parent), m_file(model)
{
    setWindowTitle(QStringLiteral("Parametric Analysis"));
    setObjectName(QStringLiteral("id16205"));
    m_model.Load(model);
    m_case = new QComboBox(this);
    m_case->setObjectName(QStringLiteral("id1148"));
    m_case->setEditable(true);
    for (const CString& entry : m_model.m_cases)
        m_case->addItem(ToQString(entry));
    // Sets the text of the editable box, so the stored case appears even if no entry matches it.
    m_case->setCurrentText(ToQString(m_model.m_strCase));
    m_solution = new QComboBox(this);
    m_solution->setObjectName(QStringLiteral("id1149"));
    for (const CString& entry : m_model.m_solutions)
        m_solution->addItem(ToQString(entry));
    // Set after the entries are added, as an index has no effect on an empty list.
    m_solution->setCurrentIndex(m_model.m_nSolution);
    m_generate = new QCheckBox(QStringLiteral("&Generate Matrix"), this);
    m_generate->setObjectName(QStringLiteral("id1428"));
    m_generate->setChecked(m_model.m_bGenerate);
    // This box starts unchecked each time the dialog is built, so writing to the database is
    // always a fresh decision that passes the question in OnWriteDatabaseClicked.
    m_writeDatabase = new QCheckBox(QStringLiteral("Write Each Solve to the Database"), this);
    m_writeDatabase->setObjectName(QStringLiteral("id1422"));
    m_writeKwr = new QCheckBox(QStringLiteral("Write KWR File for Each Solve"), this);
    m_writeKwr->setObjectName(QStringLiteral("id1878"));
    m_writeKwr->setChecked(m_model.m_bWriteKwr);
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("id16049"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("id2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes from the user and not from setChecked, so taking the check back in the handler
    // does not ask again.
    connect(m_writeDatabase, &QCheckBox::clicked, this, &CParametricAnalysisDlg::OnWriteDatabaseClicked);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Case to Analyze"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("VENK Solution"), this), 0, 1);
    grid->addWidget(m_case, 1, 0);
    grid->addWidget(m_solution, 1, 1);
    grid->addWidget(m_generate, 2, 0);
    grid->addWidget(m_writeDatabase, 3, 0);
    grid->addWidget(m_writeKwr, 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("Analysis Comment"), this), 5, 0);
    grid->addWidget(m_comment, 6, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addLayout(grid, 0, 0);
    layout->addLayout(buttons, 0, 1);
}

// The box is already checked when this runs, so any answer but Yes has to undo it. Unchecking ends
// at the first test and asks nothing.
void CParametricAnalysisDlg::OnWriteDatabaseClicked(bool checked)
{
    if (checked &&
        AskYesNo("Writing to the Database after every solve may significantly increase your solution time. Are you "
                 "sure you want to do this?",
                 "Write to Database") != IDYES)
        m_writeDatabase->setChecked(false);
}

// Store returns nothing that is tested here, so OK closes the dialog whatever was entered.
void CParametricAnalysisDlg::accept()
{
    m_model.m_strCase = FromQString(m_case->currentText());
    m_model.m_nSolution = m_solution->currentIndex();
    m_model.m_bGenerate = m_generate->isChecked();
    m_model.m_bWriteDatabase = m_writeDatabase->isChecked();
    m_model.m_bWriteKwr = m_writeKwr->isChecked();
    m_model.m_strComment = FromQString(m_comment->text());
    // m_strCaseTitle and m_strComment are touched nowhere else in the class; they are meaningful
    // to the caller only after this call.
    m_model.Store(m_file, m_strCaseTitle, m_strComment);
    QDialog::accept();
}

void InstallParametricAnalysisDialog(QWidget* parent)
{
    // The command keeps the function, perhaps longer than the window lives. A destroyed window
    // leaves a null QPointer and so a dialog without a parent, not a dangling pointer.
    QPointer<QWidget> owner(parent);
    CParametricCommand::Get().SetDialog(
        [owner](CQuorModelFile& model, ParametricChoice& choice)
        {
            CParametricAnalysisDlg dialog(model, owner);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            // The results are copied because the dialog ends with this call. After Cancel the
            // choice is left untouched.
            choice.caseTitle = dialog.m_strCaseTitle;
            choice.comment = dialog.m_strComment;
            return true;
        });
}
