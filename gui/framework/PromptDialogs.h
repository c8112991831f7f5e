// Small modal prompts that other parts fill, show and read back, and the
// modeless status box of long tasks. None of them reads or writes settings:
// the caller supplies every text and keeps every answer.
#pragma once

#include "platform/afx/String.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Dialog 250 with a caption: one line of at most 50 characters. On OK
// m_strText holds the entered text; Cancel leaves it as it was.
class CEnterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CEnterDialog(QWidget* parent = nullptr);
    int DoModal();

    CString m_strCaption;
    CString m_strText;
    CString m_strPrompt;

public Q_SLOTS:
    void accept() override;

protected:
    // The edit box and label, for the subclass without a limit.
    void Prepare(int maxLength, bool withCaption);
    QLineEdit* m_edit = nullptr;
    QLabel* m_prompt = nullptr;
};

// Dialog 250 without caption or length limit; on OK both texts are read back.
class CEnterDlg : public CEnterDialog
{
    Q_OBJECT

public:
    explicit CEnterDlg(QWidget* parent = nullptr) : CEnterDialog(parent) {}
    int DoModal();
};

// Dialog 16274: a message and three buttons whose captions the caller
// chooses. IDOK (1) for the first, 59150 for Archive, IDCANCEL (2) for
// Cancel, Escape or the close box.
class CGenericDialogQuor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kArchive = 59150;
    explicit CGenericDialogQuor(QWidget* parent = nullptr);
    int DoModal();

    CString m_strCaption;
    CString m_strMessage;
    CString m_strOkText;
    CString m_strArchiveText;
    CString m_strCancelText;
};

// Dialog 844: a message with one check box. OK reads the box into
// m_bChecked; Escape and the close box leave it as given.
class CWarningWithCheckDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CWarningWithCheckDlg(QWidget* parent = nullptr);
    void SetTexts(const CString& message, const CString& checkText, bool checked);
    int DoModal();

    CString m_strMessage;
    CString m_strCheckText;
    bool m_bChecked = false;

public Q_SLOTS:
    void accept() override;

private:
    QCheckBox* m_check = nullptr;
};

// Dialog 133 "Status": one line of progress text over the parent while a
// long task keeps the user-interface thread busy. The caller destroys it.
class MessageDlg : public QDialog
{
    Q_OBJECT

public:
    explicit MessageDlg(QWidget* parent = nullptr);
    // Shows the box modeless; true when it shows.
    bool Create();
    // Sets the line and repaints at once; a long text wraps inside the box.
    void SetMessage(const CString& text);
    QLabel* Label() const { return m_label; }

private:
    QLabel* m_label = nullptr;
};
