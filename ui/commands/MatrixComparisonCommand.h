// Run > Matrix Comparison: the matrix comparison program registered for its
// document class, started in the model folder with the caption and the
// folder as its argument, and its answer ("quor::ok" or "quor::ok::text" on
// the clipboard) opening the comparison it wrote.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

// Opens a file with the desktop's handler; FALSE with the reason.
using DesktopOpener = std::function<BOOL(const CString& target, CString& error)>;

// The update rule: the program is registered and its file exists.
bool CanRunMatrixComparison();
// The program's argument: "quor@" and the caption with each blank as
// "::::::", then (a second argument) the folder with each blank as "#".
std::vector<CString> MatrixComparisonArguments(const CString& caption, const CString& modelFolder);
// Starts the program and waits, pumping events, until it answered or ended;
// FALSE (warning 7052 with the program) when it could not be started.
BOOL MatrixComparisonCommand(const CString& mainWindowCaption, const DesktopOpener& open);
// The program's answer (command 33462): opens MatrixComparison.htm or .txt
// of the model folder; TRUE when a file was opened.
BOOL MatrixComparisonAnswered(const DesktopOpener& open);
