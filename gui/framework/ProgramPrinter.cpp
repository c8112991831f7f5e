#include "gui/framework/ProgramPrinter.h"

#include <QPageSetupDialog>
#include <QPrinter>

QPrinter& ProgramPrinter()
{
    // Made once and kept to the end of the process (never destroyed after the application).
    static QPrinter* printer = new QPrinter;
    return *printer;
}

bool RunProgramPrinterSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&ProgramPrinter(), parent);
    dialog.setObjectName(QStringLiteral("printSetupDialog"));
    return dialog.exec() == QDialog::Accepted;
}
