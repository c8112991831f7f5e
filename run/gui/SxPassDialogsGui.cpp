/*
 * Builds the two dialogs in code and runs them modally, passing data through a map of named
 * strings. The continuation dialog only reads the map and answers with its return value, while the
 * dialog after a review also writes its check box back. RegisterSxPassDialogs ties each function
 * to its dialog id in the Qt message presenter, which then supplies the parent and the map. Each
 * dialog is a local variable that owns its controls, so results must be taken from the controls
 * before the function returns.
 */
#include "run/gui/SxPassDialogsGui.h"

#include "run/SxPassDialogs.h"
#include "gui/framework/QtMessagePresenter.h"
#include "gui/framework/QtText.h"
#include "util/MessagePresenter.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// A missing key gives an empty string and, unlike operator[], adds nothing to the map.
CString ValueOf(const std::map<CString, CString>& values, const char* name)
{
    const auto it = values.find(name);
    return it != values.end() ? it->second : CString();
}

// The dialog becomes the parent and so deletes the field; callers just place the returned pointer
// in a layout.
QLineEdit* ReadOnlyField(QDialog& dialog, const CString& text, const char* id)
{
    auto* field = new QLineEdit(ToQString(text), &dialog);
    field->setReadOnly(true);
    field->setObjectName(QString::fromLatin1(id));
    return field;
}

QPushButton* Button(QDialog& dialog, const char* text, const char* id)
{
    auto* button = new QPushButton(QString::fromLatin1(text), &dialog);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}
} // namespace

int RunSxContinueDialog(QWidget* parent, const std::map<CString, CString>& values)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog277"));
    dialog.setWindowTitle(QStringLiteral("SX Outer Recursion Continuation Options"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Infeasible Period"),
                   ReadOnlyField(dialog, ValueOf(values, "Infeasible Period"), "infeasiblePeriod"));
    fields->addRow(QStringLiteral("Recursion Pass"),
                   ReadOnlyField(dialog, ValueOf(values, "Recursion Pass"), "recursionPass"));
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    int choice = static_cast<int>(SxContinueChoice::Terminate);
    // The ampersand marks the letter that works with Alt as the button's shortcut.
    const std::pair<const char*, SxContinueChoice> kinds[] = {{"&Continue", SxContinueChoice::Continue},
                                                              {"&View Graphics", SxContinueChoice::ViewGraphics},
                                                              {"&Terminate", SxContinueChoice::Terminate}};
    for (const auto& [text, kind] : kinds)
    {
        QPushButton* button = Button(dialog, text,
                                     kind == SxContinueChoice::Continue       ? "continue"
                                     : kind == SxContinueChoice::ViewGraphics ? "viewGraphics"
                                                                              : "terminate");
        // The number is copied into the handler, since the loop's own variables are gone by the
        // time a button is clicked. `choice` can be captured by reference because exec() returns
        // before it goes out of scope.
        const int value = static_cast<int>(kind);
        QObject::connect(button, &QPushButton::clicked, &dialog,
                         [&dialog, &choice, value]()
                         {
                             choice = value;
                             // All three buttons accept, Terminate included, so a rejected result
                             // means that the dialog was closed or dismissed with Escape.
                             dialog.accept();
                         });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    // Closing the dialog is Terminate.
    return dialog.exec() == QDialog::Accepted ? choice : static_cast<int>(SxContinueChoice::Terminate);
}

int RunSxContinueAfterReviewDialog(QWidget* parent, std::map<CString, CString>& values)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dialog16181"));
    dialog.setWindowTitle(QStringLiteral("SX Outer Recursion"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QCheckBox(QStringLiteral("&MIP Invocation Enabled"), &dialog);
    box->setObjectName(QStringLiteral("mipInvocationEnabled"));
    // Only the exact text "1" ticks the box; a missing key leaves it clear.
    box->setChecked(ValueOf(values, "MIP Invocation Enabled") == "1");
    // The lock is a value of its own and does not depend on the tick. With the key missing the box
    // can be changed.
    box->setEnabled(ValueOf(values, "MIP Invocation Locked") != "1");
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    QPushButton* go = Button(dialog, "&Continue", "continue");
    QPushButton* stop = Button(dialog, "&Terminate", "terminate");
    // Enter chooses Continue.
    go->setDefault(true);
    QObject::connect(go, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(stop, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(go);
    buttons->addWidget(stop);
    layout->addLayout(buttons);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The state is written back after Terminate or closing as well, so the caller's map changes
    // whatever the return value is.
    values["MIP Invocation Enabled"] = CString(box->isChecked() ? '1' : '0');
    return ok ? IDOK : IDCANCEL;
}

void RegisterSxPassDialogs()
{
    // The presenter hands over a changeable map, but this dialog takes it as const and leaves it
    // as it was; the second one writes to it.
    CQtMessagePresenter::RegisterDialog(kSxContinueDialogId, [](QWidget* parent, std::map<CString, CString>& values)
                                        { return RunSxContinueDialog(parent, values); });
    CQtMessagePresenter::RegisterDialog(kSxContinueAfterReviewDialogId,
                                        [](QWidget* parent, std::map<CString, CString>& values)
                                        { return RunSxContinueAfterReviewDialog(parent, values); });
}
