/*
 * Lets the user edit a stored list of model folders and two run options in a modal dialog, then
 * reports whether the user chose to run. The constructor loads the list from the session into a
 * working copy, and adding or removing folders changes only that copy. After a change the list
 * widget is rebuilt from the copy and the button states are worked out again. The copy goes back
 * to the session only on Run, so Cancel drops the edits. No model is executed here; the caller
 * acts on the returned result.
 */
#include "run/gui/ModelExecutionDialog.h"

#include "appcore/AppSession.h"
#include "gui/framework/DialogSizes.h"
#include "gui/framework/QtText.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr UINT kDialogId = 209;

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression. Id 1187, for example, gives the object name "id1187".
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QStringLiteral("id%1").arg(id));
    return widget;
}
} // namespace

CModelExecutionDlg::CModelExecutionDlg(std::function<CString()> chooseFolder, std::function<void()> cleanupOptions,
                                       QWidget* parent)
    : QDialog(parent), m_chooseFolder(std::move(chooseFolder))
{
    setObjectName(QStringLiteral("id%1").arg(kDialogId));
    setWindowTitle(QStringLiteral("Multiple Model Execution"));
    AppSession().LoadModelExecutionList(m_list);

    m_folders = Named(new QListWidget(this), 1187);
    m_folders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Long paths scroll sideways (the list's horizontal extent).
    m_folders->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_run = Named(new QPushButton(QStringLiteral("&Run"), this), 1);
    m_run->setDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), 2);
    auto* help = Named(new QPushButton(QStringLiteral("&Help"), this), 57670);
    auto* add = Named(new QPushButton(QStringLiteral("&Add..."), this), 16147);
    m_remove = Named(new QPushButton(QStringLiteral("R&emove"), this), 16148);
    auto* options = Named(new QPushButton(QStringLiteral("&Cleanup Options..."), this), 1190);
    m_runCases = Named(new QCheckBox(QStringLiteral("R&un Cases"), this), 1188);
    m_runCleanup =
        Named(new QCheckBox(QStringLiteral("Run &Cleanup after each model has finished executing"), this), 1189);
    m_runCases->setChecked(m_list.m_bRunCases);
    m_runCleanup->setChecked(m_list.m_bRunCleanup);
    help->setEnabled(false);
    // With no callback the button stays disabled, so a click can't call an empty std::function,
    // which would throw.
    options->setEnabled(cleanupOptions != nullptr);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_run, cancel, help, add, m_remove, options})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_folders, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_runCases);
    layout->addWidget(m_runCleanup);
    resize(624, 341);
    MakeDialogResizable(this, kDialogId);

    // accept is virtual, so this connection reaches the override below, which stores the list
    // before closing.
    connect(m_run, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    // Captured by value, because the parameter is gone once the constructor returns.
    connect(options, &QPushButton::clicked, this, [cleanupOptions] { cleanupOptions(); });
    connect(m_folders, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    Refill();
}

void CModelExecutionDlg::OnAdd()
{
    // An empty folder, or one the list refuses, leaves both list and display as they were.
    const CString folder = m_chooseFolder ? m_chooseFolder() : CString();
    if (folder.IsEmpty() || !m_list.Add(folder))
        return;
    Refill();
}

void CModelExecutionDlg::OnRemove()
{
    // Widget rows serve as list indices because Refill adds the folders in list order. With rows 0
    // and 2 selected, {0, 2} is passed in a single call.
    std::vector<int> selected;
    for (int i = 0; i < m_folders->count(); ++i)
        if (m_folders->item(i)->isSelected())
            selected.push_back(i);
    m_list.Remove(selected);
    Refill();
}

void CModelExecutionDlg::accept()
{
    m_list.m_bRunCases = m_runCases->isChecked();
    m_list.m_bRunCleanup = m_runCleanup->isChecked();
    AppSession().StoreModelExecutionList(m_list);
    QDialog::accept();
}

void CModelExecutionDlg::Refill()
{
    m_folders->clear();
    for (const CString& folder : m_list.Folders())
        m_folders->addItem(ToQPath(folder));
    // Needed even without a selection change, since Run depends on the list's contents.
    UpdateButtons();
}

void CModelExecutionDlg::UpdateButtons()
{
    m_run->setEnabled(m_list.CanRun());
    m_remove->setEnabled(CModelExecutionList::CanRemove(static_cast<int>(m_folders->selectedItems().size())));
}

bool RunModelExecutionDialog(QWidget* parent, std::function<void()> cleanupOptions)
{
    auto choose = [parent]()
    {
        const QString folder = QFileDialog::getExistingDirectory(
            parent, ToQString(LoadResourceString(IDS_SELECT_A_MODEL)), ToQPath(GetHomeDirectory()));
        return FromQPath(folder);
    };
    CModelExecutionDlg dialog(choose, std::move(cleanupOptions), parent);
    return dialog.exec() == QDialog::Accepted;
}
