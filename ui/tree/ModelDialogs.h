// The rules of three small model dialogs, without their windows: the list of
// files a model conversion made unneeded and its printed form (dialog 204),
// and the choice of a model among the entries of the model database's index
// (dialog 297).
#pragma once

#include "platform/afx/String.h"

#include <vector>

// The custom dialog a model conversion shows; its value "Files" holds the
// names, each followed by a line break.
constexpr unsigned kModelConversionDialogId = 204;

// The names of the dialog's "Files" value, in order, without empty lines.
std::vector<CString> SplitConvertedFiles(const CString& files);
// What Print prints: the title "Converted Files", an empty line, then one
// name a line.
CString ConvertedFilesPrintText(const std::vector<CString>& files);

// One model of the model database's index.
struct DatabaseModelEntry
{
    int id = -1;
    CString name;
    CString folder;
    CString description;
    CString type;
};

// The row of the model with that id; -1 when none has it.
int DatabaseModelRow(const std::vector<DatabaseModelEntry>& models, int id);
