#include "gui/framework/NewDirDialog.h"

#include "gui/framework/QtText.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_folders->hideColumn(column);
    layout->addWidget(m_folders, 1);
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

int NewDirDlg::DoModal()
{
    const QString remembered = QDir::currentPath();
    m_source = FromQString(remembered);
    m_sourceLabel->setText(remembered);
    QDir parent(remembered);
    if (parent.cdUp())
        QDir::setCurrent(parent.absolutePath());
    // The folder it starts in is shown open, not the file system's root.
    const QModelIndex start = m_model->index(QDir::currentPath());
    for (QModelIndex up = start; up.isValid(); up = up.parent())
        m_folders->expand(up);
    m_folders->setCurrentIndex(start);
    m_folders->scrollTo(start, QAbstractItemView::PositionAtCenter);
    m_name->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    if (!ok || (m_flags & kNoChangeDir))
        QDir::setCurrent(remembered);
    else
        QDir::setCurrent(ToQString(GetFolderPath()));
    return ok ? 1 : 2;
}
