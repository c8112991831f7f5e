// The connection dialog of the output database page: the server's host,
// port, database, user and (masked) password and a PostgreSQL driver of
// unixODBC's list; OK gives the connection string with every value escaped.
// Test opens the server and, when the page writes one, the Access file.
#pragma once

#include "ui/settings/OutputDatabasePage.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class CConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    CConnectionDialog(const CString& connection, const CString& accessFile, QWidget* parent = nullptr);

    ConnectionFields Fields() const;
    CString ConnectionString() const { return BuildConnectionString(Fields()); }
    // Runs the test and shows its outcome; TRUE when everything opened.
    bool Test();
    CString LastTestMessage() const { return m_lastMessage; }

private:
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_driver = nullptr;
    QLabel* m_result = nullptr;
    CString m_accessFile;
    CString m_lastMessage;
};
