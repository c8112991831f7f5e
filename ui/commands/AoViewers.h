// Run > AO Execution Report > Launch RVQ Viewer and Run > AO Sensitivity
// Analysis: the file chosen in the Open dialog is read here into what the
// viewer window shows (a few summary lines and tables whose cells are made
// when asked, so a large sensitivity matrix costs no more than its file);
// the window itself is installed by the window program. Headless, or when
// the file cannot be read, the command says why and shows nothing.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CModelSettingValues;

struct CViewerTable
{
    CString title;
    std::vector<CString> headings;
    int rows = 0;
    std::function<CString(int row, int column)> cell;
};

struct CViewerContent
{
    CString title; // the window's caption
    CString path;  // the file shown
    std::vector<CString> summary;
    std::vector<CViewerTable> tables;
};

// The number of entries the RVQ viewer shows of each kind of diagnostic: the
// model's XlrDiagnosticsNumToDisplay (the setting of the outputs page that
// counts them), 10 when it is not above 0.
int RvqDiagnosticsNumToDisplay(const CModelSettingValues& settings);

// The RVQ file's summary (case, status, objective, sizes, iterations) and its
// tables: the options in force, then the first `diagnostics` iterations with
// their worst rows, rows outside their limits and active step bounds (0:
// all). FALSE with the reason for a missing or damaged file.
bool BuildRvqViewerContent(const CString& path, int diagnostics, CViewerContent& content, CString& error);
// The TRANCOL file (formats/TrancolFile.h) as the table the results hold:
// a "DJ" row of the non-basis entries' reduced costs, then one row per basis
// entry with its cost and its sensitivities (sign as stored in the results).
// A status that carries no matrix is FALSE with its meaning.
bool BuildSensitivityViewerContent(const CString& path, CViewerContent& content, CString& error);

// Shows the content in a window; installed by the window program.
using AoViewerHook = std::function<void(const CViewerContent& content)>;
void SetAoViewerHook(AoViewerHook hook);

// Commands 33351 and 33394: the Open dialog in the model folder, then the
// viewer. Answer whether a viewer was shown.
bool OnLaunchReportViewer();
bool OnAoSensitivity();
