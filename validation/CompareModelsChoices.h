// The rules of the Compare Models dialog (273), without its window: the two
// model lists with their histories of recently compared model files, the
// report file name, the open-report and scientific-notation choices and the
// relative tolerance. The window binds its controls to one of these: the
// lists are filled on initialisation, browsing adds a path (at most five
// entries), and OK checks the paths and the report name and rebuilds the
// histories.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

// One drop-down list of model paths: its entries, the selected entry (-1
// none) and the edit text.
struct CCompareModelList
{
    std::vector<CString> entries;
    int selected = -1;
    CString text;

    // TRUE when an entry equals the text exactly.
    bool Contains(const CString& path) const;
    // Selects the first entry equal to the text when both are trimmed; no
    // change when none is.
    void Select(const CString& path);
};

struct CCompareModelsChoices
{
    // Members exchanged with the window.
    CString model1Path;
    CString model2Path;
    std::vector<CString> history1; // most recent first
    std::vector<CString> history2;
    CString reportFileName;
    double tolerance = 0;
    int openReport = 0;
    int scientific = 0;
    // The folder of the model that was current when the dialog was last used.
    CString previousModelFolder;
    // The folder of the current model.
    CString currentModelFolder;

    // The window's lists.
    CCompareModelList list1;
    CCompareModelList list2;

    // The current model's model file.
    CString CurrentModelPath() const;
    // Fills both lists from the histories and the current model.
    void InitLists();
    // A path chosen with the list's browse button.
    static void Browse(CCompareModelList& list, const CString& path);
    // OK: FALSE (a warning shown, the dialog stays open) when a model path
    // names nothing (55) or the report name is blank (335); the histories are
    // rebuilt from the lists on the way.
    BOOL Accept();
    // The tolerance field: a number from 0 to 1000000.
    static bool ParseTolerance(const CString& text, double& value);

private:
    void InitList(CCompareModelList& list, const std::vector<CString>& history, bool modelChanged) const;
    BOOL AcceptList(CCompareModelList& list, CString& path, std::vector<CString>& history) const;
};

// The window that runs the dialog on the choices: true after OK.
using CompareModelsDialogRunner = std::function<bool(CCompareModelsChoices&)>;
void SetCompareModelsDialog(CompareModelsDialogRunner runner);
// False (Cancel) when no window is installed.
bool ShowCompareModelsDialog(CCompareModelsChoices& choices);
bool HasCompareModelsDialog();
