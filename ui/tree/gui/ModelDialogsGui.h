// Dialogs 204 (the files a model conversion made unneeded, with Print) and
// 297 (choose a model of the model database's index).
#pragma once

#include "ui/tree/ModelDialogs.h"

#include <vector>

class QPrinter;
class QWidget;

// Makes dialog 204 the one a model conversion shows (a custom dialog of the
// message layer).
void RegisterModelConversionDialog();
// Dialog 204 over the names.
void RunModelConversionDialog(QWidget* parent, const std::vector<CString>& files);
// Prints the list of converted files; false when nothing could be printed.
bool PrintConvertedFiles(QPrinter& printer, const std::vector<CString>& files);

// Dialog 297: id is the model to preselect on entry and the chosen one on OK.
bool RunSelectDatabaseModelDialog(QWidget* parent, const std::vector<DatabaseModelEntry>& models, int& id);
