// Clean-up of model folders: deleting the generated files of one folder
// (never the model's input tables), the size summary of the home directory's
// model folders, and the model of the dialog that edits the option mask.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>
#include <vector>

struct CleanupOutcome
{
    bool modelFolder = false; // the folder holds a model file
    bool skipped = false;     // its model file could not be read, or a run holds it: nothing was deleted
    bool held = false;        // a run holds the folder (a notice named it)
    int deleted = 0;
    std::vector<CString> failed; // files that could not be deleted
};

// Deletes the files of the folder (not its sub-folders, hidden files or the
// model's table sources) that the mask's categories claim. A folder without
// a model file is left alone silently; one whose model file cannot be read
// is left alone with a notice saying so (sparing nothing there could delete
// the model's inputs), and so is one that a run holds (the notice names the
// run); the folder is held against runs while its files are deleted. Failed deletions do not stop the walk; notice 885
// names the folder once at the end.
CleanupOutcome CleanupModelDirectory(const CString& folder, DWORD mask);

// The folder's total size and the size of what clean-up would delete; both
// 0 for a folder without a readable model file.
void GetCleanupSizes(const CString& folder, DWORD mask, uint64_t& total, uint64_t& cleanable);
// "name\t%6lldK\t%6lldK", or "... Bytes" in the last field below 1024 bytes.
CString FormatCleanupSummaryLine(const CString& name, uint64_t total, uint64_t cleanable);
// One summary line per model folder of the home directory that has
// something to clean, by folder name.
std::vector<CString> ListModelsToCleanUp(const CString& home, DWORD mask);

// The clean-up of the command: each folder, then (unless the Access
// database category is on) the results-database steps on the open model,
// then the generation flag (work files), the trees (hint 11) and the idle
// status text.
void CleanupModels(const CString& home, const std::vector<CString>& names, DWORD mask);

// The clean-up options dialog (138): a check per category; OK keeps only the
// twelve bits; Reset ticks the defaults of the categories it knows.
struct CleanupOptionsModel
{
    struct Check
    {
        UINT control;
        DWORD bit;
        const char* text;
    };
    static const std::vector<Check>& Checks();

    explicit CleanupOptionsModel(DWORD mask);
    void Reset();
    DWORD Mask() const;

    std::vector<bool> checked; // in the order of Checks()
};

// The rows of the clean-up dialog (137): name, total and temporary texts,
// split from the summary lines; `selected` is the row of the current model.
struct CleanupListRow
{
    CString name, total, temporary;
};
std::vector<CleanupListRow> CleanupListRows(const std::vector<CString>& lines);
