/*
 * Edits the list of user tools in a dialog and asks for a tool's arguments before it runs.
 * CToolsDialog works on its own copy of the list through m_model, and EditUserTools copies the
 * result back after OK, so Cancel drops the changes. Two tables tie each edit and check box to a
 * member of the tool, and the same ids name the widgets and key the maps. StoreCurrent moves the
 * controls into the current tool, and ShowCurrent moves the tool into the controls.
 */
#include "app/gui/ToolsDialog.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace
{
// The dialog's edits and check boxes, with the tool member each shows.
struct EditControl
{
    int id;
    const char* caption;
    CString CUserToolMenuItem::*member;
};
// The order is the order of the form's rows. Id 7208 has an extra duty in the constructor: its
// text also names the list entry.
const EditControl kEdits[] = {
    {7207, "C&ommand Line:", &CUserToolMenuItem::m_strCommand},
    {7208, "&Menu Text:", &CUserToolMenuItem::m_strMenuText},
    {7210, "Ar&guments:", &CUserToolMenuItem::m_strArguments},
    {7209, "&Initial Directory:", &CUserToolMenuItem::m_strInitialDirectory},
};

struct CheckControl
{
    int id;
    const char* caption;
    BOOL CUserToolMenuItem::*member;
};
// The order fills a grid of two columns. Ids 7215 and 7222 are looked up by number elsewhere in
// the dialog, so their rows must stay.
const CheckControl kChecks[] = {
    {7211, "As&k for Arguments", &CUserToolMenuItem::m_bAskForArguments},
    {7212, "Run Minimized", &CUserToolMenuItem::m_bRunMinimized},
    {7213, "Run at Startup", &CUserToolMenuItem::m_bRunAtStartup},
    {7214, "Run at Shutdown", &CUserToolMenuItem::m_bRunAtShutdown},
    {7215, "&Hide", &CUserToolMenuItem::m_bHideMenuItem},
    {7221, "Run After Model Execution", &CUserToolMenuItem::m_bRunAfterModelExecution},
    {7222, "Quor Controls Execution", &CUserToolMenuItem::m_bControlsExecution},
};

QString Id(int id)
{
    return QStringLiteral("id%1").arg(id);
}
} // namespace

CToolsDialog::CToolsDialog(const CUserToolList& tools, QWidget* parent) : QDialog(parent), m_model(m_copy)
{
    setObjectName(QStringLiteral("dialog7002"));
    setWindowTitle(QStringLiteral("Tools"));
    // m_model is built on m_copy, so the copy is filled before its first tool is made current.
    m_copy.CopyFrom(tools);
    m_model.SetCurrent(0);
    // F1: the list's help topic, "UserTools" while it names none.
    SetHelpTopic(this, tools.m_strHelpTopic.IsEmpty() ? QStringLiteral("UserTools") : ToQString(tools.m_strHelpTopic));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Menu &Contents:"), this), 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(Id(7206));
    layout->addWidget(m_list, 1, 0);
    auto* side = new QVBoxLayout;
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {7219, "&Add..."}, {7218, "De&lete"}, {7216, "Move &Up"}, {7217, "Move &Down"}, {7220, "&Test"}})
    {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        button->setObjectName(Id(id));
        // Push buttons in a QDialog are auto-default unless told otherwise. This keeps Enter from
        // pressing one of the side buttons in place of OK.
        button->setAutoDefault(false);
        side->addWidget(button);
        m_buttons[id] = button;
    }
    side->addStretch();
    layout->addLayout(side, 1, 1);

    auto* form = new QFormLayout;
    for (const EditControl& edit : kEdits)
    {
        auto* line = new QLineEdit(this);
        line->setObjectName(Id(edit.id));
        form->addRow(QString::fromLatin1(edit.caption), line);
        m_edits[edit.id] = line;
        // The edit's text goes into the tool as it changes; the menu text
        // also replaces the list entry.
        connect(line, &QLineEdit::textEdited, this,
                [this, edit](const QString& text)
                {
                    if (CUserToolMenuItem* tool = m_model.CurrentTool())
                    {
                        tool->*edit.member = FromQString(text);
                        if (edit.id == 7208 && m_list->currentItem())
                            m_list->currentItem()->setText(text);
                    }
                });
    }
    layout->addLayout(form, 2, 0, 1, 2);
    auto* checks = new QGridLayout;
    int n = 0;
    for (const CheckControl& check : kChecks)
    {
        auto* box = new QCheckBox(QString::fromLatin1(check.caption), this);
        box->setObjectName(Id(check.id));
        // Two boxes a row: the fourth box, n = 3, goes to row 1, column 1.
        checks->addWidget(box, n / 2, n % 2);
        ++n;
        m_checks[check.id] = box;
        // clicked comes from the user and not from setChecked, so showing a tool does not end up
        // here.
        connect(box, &QCheckBox::clicked, this,
                [this, check](bool on)
                {
                    if (CUserToolMenuItem* tool = m_model.CurrentTool())
                        tool->*check.member = on ? TRUE : FALSE;
                    // The member is stored first, then the execution rule is applied to the model,
                    // and UpdateRules shows the outcome. In another order box 7222 could show an
                    // outdated state.
                    m_model.ApplyExecutionRule();
                    UpdateRules();
                });
    }
    // The hide switch is not offered.
    m_checks[7215]->hide();
    layout->addLayout(checks, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Id(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Id(2));
    connect(buttons, &QDialogButtonBox::accepted, this, &CToolsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CToolsDialog::reject);
    layout->addWidget(buttons, 4, 0, 1, 2);

    // Row i of the list stands for tool i of the copy. Selecting and moving use one index for
    // both, so the two orders must stay equal.
    for (int i = 0; i < m_copy.GetCount(); ++i)
        m_list->addItem(ToQString(m_copy.GetAt(i).m_strMenuText));
    connect(m_list, &QListWidget::currentRowChanged, this,
            [this](int row)
            {
                // m_showing is set while the dialog itself changes the selection or the entries;
                // without this test ShowCurrent would call itself through the signal.
                if (m_showing)
                    return;
                // Stored before SetCurrent, because StoreCurrent writes to the model's current
                // tool. The other way round, the old tool's texts would land in the newly selected
                // one.
                StoreCurrent();
                m_model.SetCurrent(row);
                ShowCurrent();
            });
    connect(m_buttons[7219], &QPushButton::clicked, this, [this]() { AddTool(); });
    connect(m_buttons[7218], &QPushButton::clicked, this,
            [this]()
            {
                if (m_model.Current() < 0 || !m_list->currentItem())
                    return;
                const std::unique_ptr<QListWidgetItem> removed(m_list->takeItem(m_model.Current()));
                m_model.Delete();
                ShowCurrent();
            });
    // Moves the tool in the model first and then repeats the move in the list. From row 2 upwards
    // the model's index becomes 1, so the entry is taken from row 2 and inserted at row 1. An
    // unchanged index means the tool could not move, and the list is left alone.
    auto move = [this](bool up)
    {
        const int from = m_model.Current();
        up ? m_model.MoveUp() : m_model.MoveDown();
        if (from == m_model.Current())
            return;
        // Taking and inserting entries changes the current row, and the handler must not store or
        // select while list and model differ.
        m_showing = true;
        QListWidgetItem* item = m_list->takeItem(from);
        m_list->insertItem(m_model.Current(), item);
        m_showing = false;
        ShowCurrent();
    };
    connect(m_buttons[7216], &QPushButton::clicked, this, [move]() { move(true); });
    connect(m_buttons[7217], &QPushButton::clicked, this, [move]() { move(false); });
    connect(m_buttons[7220], &QPushButton::clicked, this,
            [this]()
            {
                // Runs the tool from the copy, with the edits made so far, before OK has confirmed
                // them.
                if (CUserToolMenuItem* tool = m_model.CurrentTool())
                    RunUserTool(*tool);
            });
    ShowCurrent();
}

// Writes every control into the current tool, and does nothing when no tool is current.
void CToolsDialog::StoreCurrent()
{
    CUserToolMenuItem* tool = m_model.CurrentTool();
    if (!tool)
        return;
    for (const EditControl& edit : kEdits)
        tool->*edit.member = FromQString(m_edits[edit.id]->text());
    for (const CheckControl& check : kChecks)
        tool->*check.member = m_checks[check.id]->isChecked() ? TRUE : FALSE;
}

// Shows the current tool, or blank edits and cleared boxes when there is none. m_showing covers
// setCurrentRow, which would otherwise start the selection handler. UpdateRules comes last, as it
// corrects box 7222 and sets what is enabled.
void CToolsDialog::ShowCurrent()
{
    m_showing = true;
    const CUserToolMenuItem* tool = m_model.CurrentTool();
    for (const EditControl& edit : kEdits)
        m_edits[edit.id]->setText(tool ? ToQString(tool->*edit.member) : QString());
    for (const CheckControl& check : kChecks)
        m_checks[check.id]->setChecked(tool && tool->*check.member);
    m_list->setCurrentRow(m_model.Current());
    m_showing = false;
    UpdateRules();
}

// Brings the enabled states in line with the model, and has to follow any change of the current
// tool, its position or its execution settings.
void CToolsDialog::UpdateRules()
{
    m_buttons[7218]->setEnabled(m_model.CanDelete());
    m_buttons[7219]->setEnabled(m_model.CanAdd());
    m_buttons[7216]->setEnabled(m_model.CanMoveUp());
    m_buttons[7217]->setEnabled(m_model.CanMoveDown());
    m_buttons[7220]->setEnabled(m_model.CurrentTool() != nullptr);
    m_checks[7215]->setEnabled(m_model.CanHide());
    // The execution rule may have changed the member without a click on this box, so its check
    // mark is read back from the tool.
    if (const CUserToolMenuItem* tool = m_model.CurrentTool())
        m_checks[7222]->setChecked(tool->m_bControlsExecution);
    m_checks[7222]->setEnabled(m_model.CanControlExecution());
    for (auto& [id, edit] : m_edits)
        edit->setEnabled(m_model.CurrentTool() != nullptr);
}

void CToolsDialog::AddTool()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Add Tool"), QDir::currentPath(),
                                                      QStringLiteral("Programs (*);;All Files (*)"));
    if (path.isEmpty())
        return;
    // Add makes the new tool current, so the texts of the previous one are saved before it.
    StoreCurrent();
    if (!m_model.Add(FromQString(path)))
        return;
    m_showing = true;
    // The entry goes to the end of the list, which matches the model as long as Add puts the new
    // tool last.
    m_list->addItem(ToQString(m_model.CurrentTool()->m_strMenuText));
    m_showing = false;
    ShowCurrent();
}

void CToolsDialog::accept()
{
    // Brings the copy up to date before the dialog closes, since EditUserTools reads it after exec
    // returns.
    StoreCurrent();
    QDialog::accept();
}

void EditUserTools(CUserToolList& tools, QWidget* parent)
{
    CToolsDialog dialog(tools, parent);
    if (dialog.exec() == QDialog::Accepted)
        tools.CopyFrom(dialog.Tools());
}

// The arguments go in as the proposed text and come back changed only after OK; on Cancel the
// result is FALSE and they stay as they were.
BOOL AskToolArguments(QWidget* parent, const CString& menuText, CString& arguments)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog7003"));
    dialog.setWindowTitle(QStringLiteral("Tool Arguments"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* name = new QLabel(ToQString(menuText), &dialog);
    name->setObjectName(Id(7208));
    layout->addWidget(name);
    auto* form = new QFormLayout;
    auto* edit = new QLineEdit(ToQString(arguments), &dialog);
    // Ids are unique within one dialog only: 7221 is the arguments edit here and a check box in
    // the tools dialog.
    edit->setObjectName(Id(7221));
    form->addRow(QStringLiteral("&Arguments:"), edit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Id(1));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    arguments = FromQString(edit->text());
    return TRUE;
}
