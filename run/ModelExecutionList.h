// The logic of the dialog "Multiple Model Execution" without its window: the
// sorted list of model folders (a folder already listed, in any letter case,
// is refused with message 182), the two check boxes and the button states;
// loaded from and stored into the application object, where the choice lives
// until the program ends.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CQUOR32App;

class CModelExecutionList
{
public:
    // The stored list and check states.
    void Load(const CQUOR32App& app);
    // "&Run": the check states and the list, in list order, into the application.
    void Store(CQUOR32App& app) const;

    // "&Add...": FALSE (message 182 shown) when the folder is listed already;
    // else the folder takes its place in the sorted list.
    bool Add(const CString& folder);
    // "R&emove": the items at these indexes.
    void Remove(std::vector<int> selected);

    bool CanRun() const { return !m_folders.empty(); }
    static bool CanRemove(int selectedCount) { return selectedCount > 0; }

    const std::vector<CString>& Folders() const { return m_folders; }
    bool m_bRunCases = false;
    bool m_bRunCleanup = false;

private:
    std::vector<CString> m_folders;
};

// The order of the sorted list: ignoring case first, then by case.
bool ModelFolderListOrder(const CString& a, const CString& b);
