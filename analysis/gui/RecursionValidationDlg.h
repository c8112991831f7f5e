// Dialog 285 "Recursion Validation": the name of an output file (edit 1253)
// and whether to open it afterwards (check box 1254). The recursion
// validation, the NLP export and the MPS simplification ask for their output
// file with it. OK refuses an empty name with warning 505 and keeps the
// dialog open; trailing white space of the name is removed.
#pragma once

#include "platform/afx/String.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// OK's rule: the name with its trailing white space removed; FALSE (and the
// warning shown) when nothing is left.
bool AcceptReportFileName(CString& name);

class CRecursionValidationDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CRecursionValidationDlg(QWidget* parent = nullptr);

    // Set before exec(); read after OK.
    CString m_strFileName;
    int m_bOpen = 0;

    int exec() override;
    void accept() override;

private:
    QLineEdit* m_name;
    QCheckBox* m_open;
};
