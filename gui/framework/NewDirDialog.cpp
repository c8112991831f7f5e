/*
 * Lets the user pick a destination folder in a tree that fills in the background, and moves the
 * process's current folder along with the choice. DoModal steps the current folder up to the
 * parent, records it as m_start and runs the dialog; while it is open, rows arriving in the model
 * restart the m_follow timer, which calls ShowStartFolder. m_following says whether the list still
 * follows the start folder, and m_showing marks the selections and expansions the dialog makes
 * itself.
 */
#include "gui/framework/NewDirDialog.h"

#include "gui/framework/QtText.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

NewDirDlg::NewDirDlg(DWORD flags, QWidget* parent) : QDialog(parent), m_flags(flags)
{
    setObjectName(QStringLiteral("dialog7008"));
    setWindowTitle(QStringLiteral("Open"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_sourceLabel = new QLabel(QStringLiteral("~~SOURCE_PATH"), this);
    m_sourceLabel->setObjectName(QStringLiteral("id1097"));
    m_sourceCaption = new QLabel(QStringLiteral("Source Path:"), this);
    form->addRow(m_sourceCaption, m_sourceLabel);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("id1152"));
    form->addRow(QStringLiteral("Destination &Name:"), m_name);
    layout->addLayout(form);
    auto* foldersCaption = new QLabel(QStringLiteral("&Folders:"), this);
    layout->addWidget(foldersCaption);
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(QDir::rootPath());
    m_folders = new QTreeView(this);
    m_folders->setObjectName(QStringLiteral("id1121"));
    m_folders->setModel(m_model);
    foldersCaption->setBuddy(m_folders);
    // Column 0, the name, stays; the other columns of the file model are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_folders->hideColumn(column);
    layout->addWidget(m_folders, 1);
    // Rows come in batches after DoModal has asked for the start folder.
    m_follow.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, so a burst of model signals
    // ends in one ShowStartFolder call.
    m_follow.setInterval(0);
    connect(&m_follow, &QTimer::timeout, this, &NewDirDlg::ShowStartFolder);
    connect(m_model, &QFileSystemModel::rowsInserted, this, &NewDirDlg::FollowModel);
    connect(m_model, &QFileSystemModel::layoutChanged, this, &NewDirDlg::FollowModel);
    connect(m_model, &QFileSystemModel::directoryLoaded, this, &NewDirDlg::FollowModel);
    // Once the user picks another folder, opens or closes one or scrolls,
    // the list is theirs.
    const auto usersMove = [this]()
    {
        // ShowStartFolder's own expand and setCurrentIndex raise the same signals; m_showing keeps
        // them from counting as the user's.
        if (!m_showing)
            m_following = false;
    };
    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this, usersMove);
    connect(m_folders, &QTreeView::expanded, this, usersMove);
    connect(m_folders, &QTreeView::collapsed, this, usersMove);
    // actionTriggered comes from user actions on the bar, not from the value scrollTo sets, so
    // m_showing need not be asked.
    connect(m_folders->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this]() { m_following = false; });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void NewDirDlg::SetSourceShown(bool shown)
{
    m_sourceCaption->setVisible(shown);
    m_sourceLabel->setVisible(shown);
}

bool NewDirDlg::IsSourceShown() const
{
    // isHidden reads the explicit flag, so the answer holds even before the dialog is on screen,
    // when isVisible would be false.
    return !m_sourceLabel->isHidden();
}

CString NewDirDlg::GetFolderPath() const
{
    const QModelIndex index = m_folders->currentIndex();
    return FromQString(index.isValid() ? m_model->filePath(index) : QDir::currentPath());
}

CString NewDirDlg::GetFileName() const
{
    return FromQString(m_name->text());
}

void NewDirDlg::FollowModel()
{
    if (m_following)
        m_follow.start();
}

void NewDirDlg::ShowStartFolder()
{
    const QModelIndex start = m_model->index(m_start);
    if (!m_following || !start.isValid())
        return;
    m_showing = true;
    // For /data/models this opens models, then data, then the root, as an item shows only when all
    // its ancestors are open.
    for (QModelIndex up = start; up.isValid(); up = up.parent())
        m_folders->expand(up);
    m_folders->setCurrentIndex(start);
    m_showing = false;
    m_folders->scrollTo(start, QAbstractItemView::PositionAtCenter);
}

int NewDirDlg::DoModal()
{
    const QString remembered = QDir::currentPath();
    m_source = FromQString(remembered);
    m_sourceLabel->setText(remembered);
    QDir parent(remembered);
    // At the file system's root cdUp fails and the dialog starts in the current folder itself.
    if (parent.cdUp())
        QDir::setCurrent(parent.absolutePath());
    // The folder it starts in is shown open, not the file system's root.
    // The model lists folders in the background and every batch of rows
    // moves the others, so the start folder is put in sight again after each
    // until the user moves in the list.
    m_start = QDir::currentPath();
    // Set before the call below, which does nothing while m_following is false.
    m_following = true;
    ShowStartFolder();
    m_name->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    // A timer still pending after the dialog closes then finds nothing to do.
    m_following = false;
    if (!ok || (m_flags & kNoChangeDir))
        QDir::setCurrent(remembered);
    else
        QDir::setCurrent(ToQString(GetFolderPath()));
    return ok ? 1 : 2;
}
