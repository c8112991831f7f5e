/*
 * Turns remembered model paths into two drop-down lists and, on OK, turns the lists back into
 * remembered paths. InitLists fills list1 and list2 from history1 and history2, Browse changes one
 * list in between, and Accept checks the edit texts and writes the paths, histories and report
 * name. The window is a function installed with SetCompareModelsDialog and held in one static, so
 * the rules run without it.
 */
#include "validation/CompareModelsChoices.h"

#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "resources/StringTable.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"

#include <charconv>
#include <iterator>
#include <mutex>
#include <string>

namespace
{

const StringTableEntry kDialogStrings[] = {
    {55, "Model file %1 does not exist."},
    {335, "A report file must be specified."},
};

void InstallDialogStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AddStringTableEntries(kDialogStrings, std::size(kDialogStrings)); });
}

CString Trimmed(const CString& text)
{
    CString t = text;
    t.Trim();
    return t;
}

int IndexOf(const std::vector<CString>& entries, const CString& text)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text)
            return static_cast<int>(i);
    return -1;
}

CompareModelsDialogRunner& Runner()
{
    static CompareModelsDialogRunner runner;
    return runner;
}

} // namespace

bool CCompareModelList::Contains(const CString& path) const
{
    return IndexOf(entries, path) >= 0;
}

// Blanks are ignored on both sides of the comparison, but text takes the entry as it is stored.
void CCompareModelList::Select(const CString& path)
{
    const CString wanted = Trimmed(path);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (Trimmed(entries[i]) == wanted)
        {
            selected = static_cast<int>(i);
            text = entries[i];
            return;
        }
}

CString CCompareModelsChoices::CurrentModelPath() const
{
    return JoinPath(currentModelFolder, CQuorModelFile::kModelFileName);
}

// The current model's path ends up first whether or not the history held it: history A, C, B with
// current model C gives C, A, B. Unless the model changed, the selection then moves to the front
// of the history, here A.
void CCompareModelsChoices::InitList(CCompareModelList& list, const std::vector<CString>& history,
                                     bool modelChanged) const
{
    list = CCompareModelList();
    for (const CString& entry : history)
        if (!list.Contains(entry) && !Trimmed(entry).IsEmpty())
            list.entries.push_back(entry);
    const CString current = CurrentModelPath();
    const int at = IndexOf(list.entries, current);
    if (at > 0)
        list.entries.erase(list.entries.begin() + at);
    if (at != 0)
        list.entries.insert(list.entries.begin(), current);
    list.selected = 0;
    list.text = list.entries.front();
    if (!history.empty() && !modelChanged)
        list.Select(history.front());
}

void CCompareModelsChoices::InitLists()
{
    // Must be worked out before the next line overwrites the old folder, or a model change would
    // go unnoticed.
    const bool changed = CurrentModelPath() != JoinPath(previousModelFolder, CQuorModelFile::kModelFileName);
    previousModelFolder = currentModelFolder;
    InitList(list1, history1, changed);
    InitList(list2, history2, changed);
}

void CCompareModelsChoices::Browse(CCompareModelList& list, const CString& path)
{
    list.text = path;
    if (list.Contains(path))
    {
        list.selected = IndexOf(list.entries, path);
        return;
    }
    list.entries.push_back(path);
    // After InitList entry 0 is the current model, so the entry behind it gives way: C, A, B, D, E
    // plus F becomes C, B, D, E, F, and F is selected at index 4.
    if (list.entries.size() > 5)
        list.entries.erase(list.entries.begin() + 1);
    list.selected = IndexOf(list.entries, path);
}

BOOL CCompareModelsChoices::AcceptList(CCompareModelList& list, CString& path, std::vector<CString>& history) const
{
    // Blanks around a typed path are not part of it.
    const CString trimmed = Trimmed(list.text);
    if (!FileExists(trimmed, FALSE))
    {
        ShowWarningFormat1(55, list.text);
        return FALSE;
    }
    history.clear();
    history.push_back(trimmed);
    for (const CString& entry : list.entries)
        if (Trimmed(entry) != trimmed)
            history.push_back(entry);
    const CString current = CurrentModelPath();
    // The current model stays in the history even if the list lacked it. With five paths T, a, b,
    // c, d it goes in at index 3: T, a, b, current, c, d.
    if (IndexOf(history, current) < 0)
    {
        if (history.size() <= 4)
            history.push_back(current);
        else
            history.insert(history.begin() + 3, current);
    }
    path = trimmed;
    return TRUE;
}

BOOL CCompareModelsChoices::Accept()
{
    InstallDialogStrings();
    // The test stops at the first list that fails, so the user gets one warning at a time.
    if (!AcceptList(list1, model1Path, history1) || !AcceptList(list2, model2Path, history2))
        return FALSE;
    CString report = reportFileName;
    report.TrimRight();
    if (report.IsEmpty())
    {
        ShowWarningId(335);
        return FALSE;
    }
    reportFileName = report;
    return TRUE;
}

bool CCompareModelsChoices::ParseTolerance(const CString& text, double& value)
{
    const std::string s = Trimmed(text).str();
    if (s.empty())
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number: "1e3" gives 1000, while "1,5" stops at the comma and is
    // refused. The range test is written as a negation so that NaN, which fails every comparison,
    // is refused too. On failure value keeps its old content.
    if (ec != std::errc() || end != s.data() + s.size() || !(v >= 0 && v <= 1000000))
        return false;
    value = v;
    return true;
}

void SetCompareModelsDialog(CompareModelsDialogRunner runner)
{
    Runner() = std::move(runner);
}

bool ShowCompareModelsDialog(CCompareModelsChoices& choices)
{
    // Calling an empty std::function throws, hence the test first.
    return Runner() ? Runner()(choices) : false;
}

bool HasCompareModelsDialog()
{
    return static_cast<bool>(Runner());
}
