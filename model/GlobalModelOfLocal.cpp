#include "model/GlobalModelOfLocal.h"

#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "tables/QuorIoTable.h"
#include "tables/worksheet/WksFile.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// TRUE when the model's MODELS table lists `localName` (its TEXT column).
bool ListsLocalModel(const CQuorModelFile& global, const CString& localName)
{
    std::unique_ptr<CQuorIoTable> models = ReadModelInputTable("MODELS", global);
    if (!models || models->GetReadStatus() != 0)
        return false;
    for (int r = 0; r < models->GetRowCount(); ++r)
    {
        CString text = models->GetRowText(r);
        text.Trim();
        if (text.CompareNoCase(localName) == 0)
            return true;
    }
    return false;
}
} // namespace

BOOL FindGlobalModelOfLocal(const CString& modelFolder, CGlobalModelOfLocal& global)
{
    const fs::path folder = fs::path(PathToUtf8(modelFolder)).lexically_normal();
    const fs::path own = folder.has_filename() ? folder : folder.parent_path();
    const CString localName = PathFromUtf8(own.filename().string());
    std::error_code ec;
    // A folder that is not there belongs to no global model: its siblings
    // are not read for it.
    if (!fs::is_directory(own, ec))
        return FALSE;
    std::vector<fs::path> candidates;
    for (const fs::directory_entry& e : fs::directory_iterator(own.parent_path(), ec))
    {
        std::error_code typeError;
        if (!e.is_directory(typeError) || e.path().filename() == own.filename())
            continue;
        CString found;
        // Looked at once: a neighbour's listing is not kept for the run.
        if (FindFileInFolderOnce(PathFromUtf8(e.path().string()), CQuorModelFile::kModelFileName, found))
            candidates.push_back(e.path());
    }
    std::sort(candidates.begin(), candidates.end());
    BOOL listed = FALSE;
    for (const fs::path& candidate : candidates)
    {
        const CString name = PathFromUtf8(candidate.filename().string());
        const CString dir = PathFromUtf8(candidate.string());
        // A planner's folder holds many models and few global ones: a
        // neighbour whose model file says it is not global is not loaded.
        // One whose file does not tell (damaged, unreadable) is left to the
        // load, which decides as for any other.
        QuorModelType type = MODELTYPE_STANDARD;
        if (CQuorModelFile::ReadModelTypeOfFile(JoinPath(dir, CQuorModelFile::kModelFileName), type) &&
            !IsGlobalModelType(type))
            continue;
        // A neighbour is only looked at: its external models are not read,
        // so no engine starts for a model that is not opened.
        CQuorModelFile model;
        if (!model.LoadFromDirectory(name, dir, TRUE) || !model.IsGlobal())
            continue;
        if (ListsLocalModel(model, localName))
        {
            global.name = name;
            global.folder = dir;
            listed = TRUE;
            break;
        }
    }
    ReleaseWksFileCache();
    return listed;
}
