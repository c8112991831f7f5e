/*
 * Asks for two table names in a modal dialog built in code, and writes them back to the caller's
 * strings only when OK closes it.
 */
#include "reports/gui/InvertDistributionsDialog.h"

#include "gui/framework/QtText.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool RunInvertDistributionsDialog(CString& input, CString& output, QWidget* parent)
{
    // Without a parent the dialog attaches to the active window. It lives on the stack and owns
    // its widgets, so they go when the function returns.
    QDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("idInvertDistributions"));
    dialog.setWindowTitle(QStringLiteral("Invert PDIST Distributions"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout();
    auto* in = new QLineEdit(ToQString(input), &dialog);
    in->setObjectName(QStringLiteral("input"));
    auto* out = new QLineEdit(ToQString(output), &dialog);
    out->setObjectName(QStringLiteral("output"));
    form->addRow(QStringLiteral("&Input distribution table:"), in);
    form->addRow(QStringLiteral("&Output distribution table:"), out);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Blanks count as empty: a name of two spaces keeps OK disabled.
    const auto update = [&] { ok->setEnabled(!in->text().trimmed().isEmpty() && !out->text().trimmed().isEmpty()); };
    QObject::connect(in, &QLineEdit::textChanged, &dialog, update);
    QObject::connect(out, &QLineEdit::textChanged, &dialog, update);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The fields were filled before the connections existed, so OK's first state has to be set by
    // hand.
    update();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK; a cancelled dialog leaves both strings untouched.
    input = FromQString(in->text().trimmed());
    output = FromQString(out->text().trimmed());
    return true;
}
