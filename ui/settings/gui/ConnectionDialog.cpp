/*
 * Edits a database connection string as separate boxes: the constructor splits the string into
 * fields, and Fields collects them again from the widgets. Test works on the boxes as they stand
 * at that moment, so a connection can be tried before OK. OK itself closes the dialog without
 * running a test, and the caller then reads the result from the dialog.
 */
#include "ui/settings/gui/ConnectionDialog.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QLineEdit* Edit(const char* name, const CString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(ToQString(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
} // namespace

CConnectionDialog::CConnectionDialog(const CString& connection, const CString& accessFile, QWidget* parent)
    : QDialog(parent), m_accessFile(accessFile)
{
    setObjectName(QStringLiteral("connectionDialog"));
    setWindowTitle(QStringLiteral("Output Database Connection"));
    // An empty string means no connection yet and starts from the preset fields; any other text is
    // parsed.
    const ConnectionFields f = connection.IsEmpty() ? NewConnectionFields() : ParseConnectionFields(connection);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    m_host = Edit("host", f.host, this);
    m_port = Edit("port", f.port, this);
    // The validator checks what is typed. It does not change the port already put in, and an
    // emptied box counts as unfinished input, so Fields can return an empty port.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_database = Edit("database", f.database, this);
    m_user = Edit("user", f.user, this);
    m_password = Edit("password", f.password, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_driver = new QComboBox(this);
    m_driver->setObjectName(QStringLiteral("driver"));
    for (const CString& driver : ListPostgresDrivers())
        m_driver->addItem(ToQString(driver));
    // A driver named by the connection but not in the list is appended, so that it is shown and
    // kept, not silently replaced by another. With two listed drivers and a third one named, the
    // third gets index 2.
    if (m_driver->findText(ToQString(f.driver)) < 0)
        m_driver->addItem(ToQString(f.driver));
    m_driver->setCurrentIndex(m_driver->findText(ToQString(f.driver)));
    form->addRow(QStringLiteral("&Host:"), m_host);
    form->addRow(QStringLiteral("&Port:"), m_port);
    form->addRow(QStringLiteral("&Database:"), m_database);
    form->addRow(QStringLiteral("&User:"), m_user);
    form->addRow(QStringLiteral("Pass&word:"), m_password);
    form->addRow(QStringLiteral("D&river:"), m_driver);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("testResult"));
    m_result->setWordWrap(true);
    layout->addWidget(m_result);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
    // The action role raises neither accepted nor rejected, so the dialog stays open after a test.
    QPushButton* test = buttons->addButton(QStringLiteral("&Test"), QDialogButtonBox::ActionRole);
    test->setObjectName(QStringLiteral("test"));
    connect(test, &QPushButton::clicked, this, [this]() { Test(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Host and port lose blanks at both ends; database, user and password are taken as typed, since a
// blank there may be part of the value. So " db " as host gives "db" but stays " db " as password.
ConnectionFields CConnectionDialog::Fields() const
{
    ConnectionFields f;
    f.host = FromQString(m_host->text().trimmed());
    f.port = FromQString(m_port->text().trimmed());
    f.database = FromQString(m_database->text());
    f.user = FromQString(m_user->text());
    f.password = FromQString(m_password->text());
    f.driver = FromQString(m_driver->currentText());
    return f;
}

bool CConnectionDialog::Test()
{
    // Override cursors are stacked, so this call needs its restore below; a return added between
    // them would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CString message;
    bool ok = TestServerConnection(Fields(), message);
    if (!m_accessFile.IsEmpty())
    {
        CString file;
        // The file test stands left of && so that it runs even after the server failed. With ok
        // first it would be skipped and its message line would stay empty. If the server fails and
        // the file opens, both messages appear and the result is false.
        ok = TestOutputFile(m_accessFile, file) && ok;
        message += "\n" + file;
    }
    QApplication::restoreOverrideCursor();
    m_lastMessage = message;
    m_result->setText(ToQString(message));
    return ok;
}
