/*
 * Edits a private copy of the application's folder list and check states between Load and Store,
 * keeping the folders sorted throughout because Add finds its insertion point by binary search.
 */
#include "run/ModelExecutionList.h"

#include "appcore/QUOR32App.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <algorithm>

bool ModelFolderListOrder(const CString& a, const CString& b)
{
    const int noCase = a.CompareNoCase(b);
    return noCase != 0 ? noCase < 0 : a.Compare(b) < 0;
}

void CModelExecutionList::Load(const CQUOR32App& app)
{
    m_bRunCases = app.m_bMultipleRunCases != FALSE;
    m_bRunCleanup = app.m_bMultipleRunCleanup != FALSE;
    m_folders.clear();
    for (int i = 0; i < app.m_multipleModelFolders.GetSize(); ++i)
        m_folders.push_back(app.m_multipleModelFolders.GetAt(i));
    // Stored order is not relied on. Duplicates already stored stay; only Add refuses them.
    std::stable_sort(m_folders.begin(), m_folders.end(), ModelFolderListOrder);
}

void CModelExecutionList::Store(CQUOR32App& app) const
{
    app.m_bMultipleRunCases = m_bRunCases ? TRUE : FALSE;
    app.m_bMultipleRunCleanup = m_bRunCleanup ? TRUE : FALSE;
    app.m_multipleModelFolders.RemoveAll();
    for (const CString& folder : m_folders)
        app.m_multipleModelFolders.Add(folder);
}

bool CModelExecutionList::Add(const CString& folder)
{
    for (const CString& listed : m_folders)
        if (listed.CompareNoCase(folder) == 0)
        {
            ShowWarningFormat1(IDS_MODEL_ALREADY_SELECTED, folder);
            return false;
        }
    // Uses the same order as the sort in Load; another comparison would break the search.
    m_folders.insert(std::upper_bound(m_folders.begin(), m_folders.end(), folder, ModelFolderListOrder), folder);
    return true;
}

void CModelExecutionList::Remove(std::vector<int> selected)
{
    std::sort(selected.begin(), selected.end());
    // A repeated index would otherwise erase the folder that moved into the gap.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // Erasing from the highest index keeps the lower ones valid: {3, 1, 3} becomes {1, 3}, then 3
    // goes before 1.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (*it >= 0 && *it < static_cast<int>(m_folders.size()))
            m_folders.erase(m_folders.begin() + *it);
}
