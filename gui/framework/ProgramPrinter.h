// The printer whose page setup the program keeps while it runs: Print Setup
// changes it, and the views that print read their page from it.
#pragma once

class QPrinter;
class QWidget;

QPrinter& ProgramPrinter();

// The page setup dialog on the program's printer; false on Cancel.
bool RunProgramPrinterSetup(QWidget* parent);
