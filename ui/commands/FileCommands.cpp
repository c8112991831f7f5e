/*
 * Carries out the opening commands of the File menu and supplies the texts of its dynamic entries.
 * The open commands differ only in filter index and folder and meet in OpenFileDialogInFolder,
 * which asks the installed hook for paths and opens each by its type. A menu entry's id is the
 * first id of its range plus its list position; the handlers subtract that first id again, so both
 * sides must keep the same order. The chosen filter index lives in the program options and is
 * shared by these commands.
 */
#include "ui/commands/FileCommands.h"

#include "ui/commands/AppCommands.h"
#include "ui/commands/ModelCommands.h"
#include "ui/commands/ProgramOptionsFields.h"
#include "appcore/AppSession.h"
#include "appcore/RecentFileList.h"
#include "run/FileOpening.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "resources/CommandIds.h"
#include "util/ModelFolderFiles.h"

#include <filesystem>

namespace
{
// Holds the one hook of the program. It is empty until SetChooseFilesHook is called, and callers
// test it first, since calling an empty std::function throws.
ChooseFilesHook& ChooseFiles()
{
    static ChooseFilesHook hook;
    return hook;
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

bool ModelIsOpen()
{
    return !GetProgramOptions().Model.IsEmpty() && AppSession().Model() != nullptr;
}

// The first item reads "&1 " and the name, with the digit as its menu mnemonic, and has the id
// firstId. A null list gives no items.
std::vector<std::pair<UINT, CString>> ListItems(const CRecentFileList* list, UINT firstId, bool displayNames)
{
    std::vector<std::pair<UINT, CString>> items;
    if (!list)
        return items;
    for (int i = 0; i < list->GetSize(); ++i)
    {
        CString text;
        text.Format("&%d ", i + 1);
        items.emplace_back(firstId + static_cast<UINT>(i),
                           text + (displayNames ? list->GetDisplayName(i) : (*list)[i]));
    }
    return items;
}

// Null when the session has no local models; EnsureLocalModels is called only after that test, so
// asking for the menu does not itself request the lists.
const CStringArray* LocalModelNames()
{
    ISessionModels& models = AppSession();
    return models.LocalModels() ? &models.EnsureLocalModels().m_localModelNames : nullptr;
}
} // namespace

// "Reports (*.lst;*.txt)|*.lst;*.txt||" gives one entry with two patterns. Parts pair up after the
// empty ones are dropped, so an empty part in the middle moves the pairing: "A||*.txt|" pairs "A"
// with "*.txt". A last label without a partner is ignored.
std::vector<FileFilterEntry> ParseFileFilter(const CString& filter)
{
    std::vector<FileFilterEntry> entries;
    std::vector<CString> parts;
    CString part;
    for (int i = 0; i < filter.GetLength(); ++i)
    {
        if (filter[i] == '|')
        {
            // Empty parts (the closing "||") pair with nothing.
            if (!Trimmed(part).IsEmpty())
                parts.push_back(part);
            part.Empty();
        }
        else
            part += filter[i];
    }
    if (!part.IsEmpty())
        parts.push_back(part);
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        FileFilterEntry entry;
        entry.label = Trimmed(parts[i]);
        CString pattern;
        const CString& text = parts[i + 1];
        // Runs one step past the last character, so that the end of the text closes the last
        // pattern just as a ';' does.
        for (int k = 0; k <= text.GetLength(); ++k)
        {
            if (k == text.GetLength() || text[k] == ';')
            {
                if (!Trimmed(pattern).IsEmpty())
                    entry.patterns.push_back(Trimmed(pattern));
                pattern.Empty();
            }
            else
                pattern += text[k];
        }
        // A pair without a label or a usable pattern is left out, so positions in the result count
        // only complete entries.
        if (!entry.label.IsEmpty() && !entry.patterns.empty())
            entries.push_back(entry);
    }
    return entries;
}

CString OpenFileFilter()
{
    const CString filter = AppSession().OpenFileFilter();
    return filter.IsEmpty() ? GetFileFilterHtml() : filter;
}

void SetChooseFilesHook(ChooseFilesHook hook)
{
    ChooseFiles() = std::move(hook);
}

std::vector<CString> ChooseFilesInDialog(const FileDialogRequest& request)
{
    // The index the user ends on is discarded here; unlike OpenFileDialogInFolder, this leaves
    // FileOpenPosition as it was.
    int chosenIndex = request.filterIndex;
    return ChooseFiles() ? ChooseFiles()(request, chosenIndex) : std::vector<CString>();
}

int OpenFileDialogInFolder(const CString& filter, int filterIndex, const CString& folderName)
{
    FileDialogRequest request;
    request.filter = filter;
    request.filterIndex = filterIndex;
    request.folder = folderName.IsEmpty() ? GetCurrentModelDirectory() : JoinPath(GetHomeDirectory(), folderName);
    if (!ChooseFiles())
        return 0;
    int chosenIndex = filterIndex;
    const std::vector<CString> paths = ChooseFiles()(request, chosenIndex);
    if (paths.empty())
        return 0;
    // Stored before the files open and even if none of them does, but not after Cancel. After Open
    // Spreadsheet confirmed on filter 4, the next File > Open therefore starts on 4.
    GetProgramOptions().FileOpenPosition = chosenIndex;
    int opened = 0;
    for (const CString& path : paths)
        if (OpenFileByType(path))
            ++opened;
    return opened;
}

void OnFileOpen()
{
    // The working directory belongs to the whole process, so it is moved to the model folder only
    // while nothing is running. A failure goes to ec and is ignored; the dialog still opens.
    if (ModelIsOpen() && AppSession().Idle())
    {
        std::error_code ec;
        std::filesystem::current_path(PathToUtf8(GetCurrentModelDirectory()), ec);
    }
    OpenFileDialogInFolder(OpenFileFilter(), GetProgramOptions().FileOpenPosition, CString());
}

void OnOpenReport()
{
    OpenFileDialogInFolder(OpenFileFilter(), 1, CString());
}

void OnOpenFlowsheet()
{
    OpenFileDialogInFolder(OpenFileFilter(), 5, CString());
}

void OnOpenSpreadsheet()
{
    OpenFileDialogInFolder(OpenFileFilter(), 4, CString());
}

void OnOpenLocalModelFile(UINT nID)
{
    const CStringArray* names = LocalModelNames();
    // Id 32854 gives index 2. An id below the range turns negative in the cast and is refused with
    // those past the end of the list.
    const int index = static_cast<int>(nID - ID_LOCAL_MODEL_FILE_FIRST);
    if (!names || index < 0 || index >= names->GetSize())
        return;
    OpenFileDialogInFolder(OpenFileFilter(), 1, names->GetAt(index));
}

void OnOpenRecentFile(UINT nID)
{
    OpenRecentFileEntry(static_cast<int>(nID - ID_FILE_MRU_FIRST));
}

void OnOpenRecentModel(UINT nID)
{
    ISessionModelOpening& opening = AppSession();
    const CRecentFileList* list = opening.RecentModels();
    const int index = static_cast<int>(nID - ID_MODEL_MRU_FIRST);
    if (!list || index < 0 || index >= list->GetSize())
        return;
    const CString folder = (*list)[index]; // the list changes when the model opens
    // Saved before the switch, while the previous model is still the current one.
    opening.SaveSettings(false);
    OpenModelFolder(folder);
    // Called whatever became of the opening, so the window also refreshes after a failed one.
    if (AppCommands().Hooks().modelChanged)
        AppCommands().Hooks().modelChanged();
}

std::vector<std::pair<UINT, CString>> RecentFileMenuItems()
{
    return ListItems(AppSession().RecentFiles(), ID_FILE_MRU_FIRST, false);
}

std::vector<std::pair<UINT, CString>> RecentModelMenuItems()
{
    return ListItems(AppSession().RecentModels(), ID_MODEL_MRU_FIRST, true);
}

std::vector<std::pair<UINT, CString>> LocalModelFileMenuItems()
{
    std::vector<std::pair<UINT, CString>> items;
    // The id range holds eight entries, 32852 to 32859; a ninth local model gets no menu item, as
    // its id would lie outside the range.
    if (const CStringArray* names = LocalModelNames())
        for (int i = 0;
             i < names->GetSize() && i <= static_cast<int>(ID_LOCAL_MODEL_FILE_LAST - ID_LOCAL_MODEL_FILE_FIRST); ++i)
            items.emplace_back(ID_LOCAL_MODEL_FILE_FIRST + static_cast<UINT>(i), names->GetAt(i));
    return items;
}
