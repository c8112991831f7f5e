/*
 * Builds small dialogs and maps the outcome of the modal ones to numbers: 1 for OK, 2 for Cancel
 * or Escape, and kArchive for the third button of the generic dialog. Callers fill the text
 * members before DoModal, which copies them into the widgets; the accept overrides copy the
 * answers back before the dialog closes, so a rejected dialog leaves the members alone. MessageDlg
 * is the exception: it is modeless and repaints itself on each SetMessage.
 */
#include "gui/framework/PromptDialogs.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Without a parent the active window owns the dialog; with neither it has no owner.
QWidget* Owner(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// The id goes into the objectName, so id 1 gives "id1".
QPushButton* Button(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("id%1").arg(id));
    return button;
}
} // namespace

CEnterDialog::CEnterDialog(QWidget* parent) : QDialog(Owner(parent))
{
    setObjectName(QStringLiteral("dialog250"));
    auto* grid = new QGridLayout(this);
    m_prompt = new QLabel(QStringLiteral("Text"), this);
    m_prompt->setObjectName(QStringLiteral("id1103"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("id1104"));
    QPushButton* ok = Button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    QPushButton* cancel = Button(QStringLiteral("Cancel"), 2, this);
    grid->addWidget(m_prompt, 0, 0);
    grid->addWidget(ok, 0, 1);
    grid->addWidget(m_edit, 1, 0);
    grid->addWidget(cancel, 1, 1);
    connect(ok, &QPushButton::clicked, this, &CEnterDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CEnterDialog::reject);
}

// Call it before each exec: it carries the members into the widgets. A limit of 0 means
// QLineEdit's own 32767; with a limit of 50 and a text of 60 characters the limit becomes 60.
void CEnterDialog::Prepare(int maxLength, bool withCaption)
{
    m_edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
    // A longer initial text is shown whole; it cannot be made longer.
    if (maxLength > 0 && m_strText.GetLength() > maxLength)
        m_edit->setMaxLength(m_strText.GetLength());
    // Follows setMaxLength, because QLineEdit cuts a text that is over the limit in force.
    m_edit->setText(ToQString(m_strText));
    m_prompt->setText(ToQString(m_strPrompt));
    setWindowTitle(withCaption ? ToQString(m_strCaption) : QString());
}

int CEnterDialog::DoModal()
{
    Prepare(50, true);
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Runs for OK and for Enter through the default button; CEnterDlg inherits it, so its m_strText is
// filled here as well.
void CEnterDialog::accept()
{
    m_strText = FromQString(m_edit->text());
    QDialog::accept();
}

int CEnterDlg::DoModal()
{
    Prepare(0, false);
    const int result = exec() == QDialog::Accepted ? 1 : 2;
    // accept has already stored the edit's text; the label's is added here.
    if (result == 1)
        m_strPrompt = FromQString(m_prompt->text());
    return result;
}

CGenericDialogQuor::CGenericDialogQuor(QWidget* parent) : QDialog(Owner(parent))
{
    setObjectName(QStringLiteral("dialog16274"));
}

int CGenericDialogQuor::DoModal()
{
    // Built here and not in the constructor, as the caller sets the texts in between.
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(ToQString(m_strMessage), this);
    message->setObjectName(QStringLiteral("id61453"));
    message->setWordWrap(true);
    layout->addWidget(message, 1);
    auto* row = new QHBoxLayout;
    QPushButton* ok = Button(ToQString(m_strOkText), 1, this);
    ok->setDefault(true);
    QPushButton* archive = Button(ToQString(m_strArchiveText), kArchive, this);
    QPushButton* cancel = Button(ToQString(m_strCancelText), 2, this);
    row->addWidget(ok);
    row->addWidget(archive);
    row->addWidget(cancel);
    layout->addLayout(row);
    setWindowTitle(m_strCaption.IsEmpty() ? QStringLiteral("Replace this text") : ToQString(m_strCaption));
    // done passes the button's own number to exec; 2 stays distinct from QDialog::Rejected, which
    // is 0.
    connect(ok, &QPushButton::clicked, this, [this]() { done(1); });
    connect(archive, &QPushButton::clicked, this, [this]() { done(kArchive); });
    connect(cancel, &QPushButton::clicked, this, [this]() { done(2); });
    const int result = exec();
    // Escape and the close box reject: Cancel's answer.
    return result == QDialog::Rejected ? 2 : result;
}

CWarningWithCheckDlg::CWarningWithCheckDlg(QWidget* parent) : QDialog(Owner(parent))
{
    setObjectName(QStringLiteral("dialog844"));
    setWindowTitle(QStringLiteral("QUOR"));
}

void CWarningWithCheckDlg::SetTexts(const CString& message, const CString& checkText, bool checked)
{
    m_strMessage = message;
    m_strCheckText = checkText;
    m_bChecked = checked;
}

int CWarningWithCheckDlg::DoModal()
{
    auto* layout = new QVBoxLayout(this);
    auto* message = new QLabel(ToQString(m_strMessage), this);
    message->setObjectName(QStringLiteral("id1520"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    m_check = new QCheckBox(ToQString(m_strCheckText), this);
    m_check->setObjectName(QStringLiteral("id1422"));
    m_check->setChecked(m_bChecked);
    QPushButton* ok = Button(QStringLiteral("OK"), 1, this);
    ok->setDefault(true);
    layout->addWidget(message);
    layout->addWidget(m_check);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &CWarningWithCheckDlg::accept);
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CWarningWithCheckDlg::accept()
{
    // Read before the base accept ends exec, so the member is current when DoModal returns.
    m_bChecked = m_check->checkState() != Qt::Unchecked;
    QDialog::accept();
}

MessageDlg::MessageDlg(QWidget* parent) : QDialog(Owner(parent))
{
    setObjectName(QStringLiteral("dialog133"));
    setWindowTitle(QStringLiteral("Status"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* inner = new QVBoxLayout(frame);
    m_label = new QLabel(QStringLiteral("(info)"), frame);
    m_label->setObjectName(QStringLiteral("id257"));
    m_label->setWordWrap(true);
    inner->addWidget(m_label);
    layout->addWidget(frame);
    // 356 x 67 dialog units: about 534 x 109 pixels; the box keeps its size.
    setFixedSize(534, 109);
}

bool MessageDlg::Create()
{
    show();
    return isVisible();
}

void MessageDlg::SetMessage(const CString& text)
{
    m_label->setText(ToQString(text));
    // Painted now: the caller keeps the thread busy.
    repaint();
    // Pending events such as timers and paints run inside this call, so other code of the program
    // can be entered from here; clicks and keys stay queued until input is let in again.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
