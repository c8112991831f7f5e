// The File menu's opening commands: File > Open, Open Report, Open
// Flowsheet, Open Spreadsheet and Open Local Model File through the shared
// multi-select Open dialog, the recent-file and recent-model entries, and the
// file-dialog filter they pass. The dialog itself is the window's; headless,
// no dialog is shown and nothing opens.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <utility>
#include <vector>

// One entry of a file-dialog filter: "Reports (*.lst;*.txt)" and its patterns.
struct FileFilterEntry
{
    CString label;
    std::vector<CString> patterns; // "*.lst", "*.txt"
};

// Splits a filter text of "label|patterns|label|patterns|...|" form; empty
// parts and a trailing "|" are skipped, patterns are separated by ';'.
std::vector<FileFilterEntry> ParseFileFilter(const CString& filter);

// The filter of the Open dialogs: the application's, or the default one
// (listings with *.html) while none was built.
CString OpenFileFilter();

// What the Open dialog is asked to show.
struct FileDialogRequest
{
    CString filter;
    int filterIndex = 1; // 1-based
    CString folder;      // empty: the dialog's own choice
};

// Shows the Open dialog: the chosen paths in the dialog's order (empty on
// Cancel) and the filter index the user ended on.
using ChooseFilesHook = std::function<std::vector<CString>(const FileDialogRequest& request, int& chosenIndex)>;
void SetChooseFilesHook(ChooseFilesHook hook);
// The Open dialog through the hook; nothing chosen without one.
std::vector<CString> ChooseFilesInDialog(const FileDialogRequest& request);

// The shared Open dialog: the folder is the named folder in the home
// directory, else the current model folder. On OK the chosen filter index is
// kept in FileOpenPosition and each path opens by its type, in order.
// Returns the number of files opened.
int OpenFileDialogInFolder(const CString& filter, int filterIndex, const CString& folderName);

// The command handlers and their update rules (filter indexes: Open Report 1,
// Open Spreadsheet 4, Open Flowsheet 5, File > Open FileOpenPosition).
void OnFileOpen();
void OnOpenReport();
void OnOpenFlowsheet();
void OnOpenSpreadsheet();
// 32852-32859: the Open dialog in the local model's folder.
void OnOpenLocalModelFile(UINT nID);
// 57616-57621 and 57347-57352.
void OnOpenRecentFile(UINT nID);
void OnOpenRecentModel(UINT nID);

// The texts of the dynamic menu parts: the recent files (whole paths), the
// recent models (display names) and the local model folders, with their ids.
std::vector<std::pair<UINT, CString>> RecentFileMenuItems();
std::vector<std::pair<UINT, CString>> RecentModelMenuItems();
std::vector<std::pair<UINT, CString>> LocalModelFileMenuItems();
