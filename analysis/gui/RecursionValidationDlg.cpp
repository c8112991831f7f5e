/*
 * Asks for a report file name and whether to open the report. exec copies the public fields into
 * the widgets, and accept copies them back only once AcceptReportFileName has passed the name, so
 * Cancel or a refused name leaves the fields as the caller set them.
 */
#include "analysis/gui/RecursionValidationDlg.h"

#include "gui/framework/QtText.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Trims in place: "out.txt  " becomes "out.txt", while a name of blanks becomes empty and is
// refused. Leading blanks stay.
bool AcceptReportFileName(CString& name)
{
    name.TrimRight();
    if (name.IsEmpty())
    {
        ShowWarningId(IDS_FILE_NAME_REQUIRED);
        return false;
    }
    return true;
}

CRecursionValidationDlg::CRecursionValidationDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Recursion Validation"));
    setObjectName(QStringLiteral("id285"));
    auto* group = new QGroupBox(QStringLiteral("Report File Name"), this);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("id1253"));
    m_name->setMinimumWidth(420);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_name);
    m_open = new QCheckBox(QStringLiteral("&Open Report"), this);
    m_open->setObjectName(QStringLiteral("id1254"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("id2"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("id57670"));
    help->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(group);
    left->addWidget(m_open);
    auto* right = new QVBoxLayout;
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addWidget(help);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
}

// The widgets are loaded at each call, so one dialog object can be run again with new field
// values.
int CRecursionValidationDlg::exec()
{
    m_name->setText(ToQString(m_strFileName));
    m_open->setChecked(m_bOpen != 0);
    m_name->setFocus();
    return QDialog::exec();
}

void CRecursionValidationDlg::accept()
{
    // A local copy is trimmed, so m_strFileName keeps its old value when the name is refused.
    CString name = FromQString(m_name->text());
    if (!AcceptReportFileName(name))
        return;
    m_strFileName = name;
    m_bOpen = m_open->isChecked() ? 1 : 0;
    QDialog::accept();
}
