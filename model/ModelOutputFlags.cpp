/*
 * Brings the global run-output flags up to date with the files now on disk, each as 1 or 0.
 */
#include "model/ModelOutputFlags.h"

#include "appcore/AppSession.h"
#include "formats/RunFiles.h"
#include "util/FileUtils.h"
#include "util/ModelFolderFiles.h"

void RefreshModelOutputFlags()
{
    AppSession().ReadPeriods();
    g_bMatrixFilePresent = FileExists(GetModelFilePath(runfiles::kMatrix)) ? 1 : 0;
    g_bMpsBcdFilesPresent = AnyFileMatches(GetModelFilePath("MpsBcd???", "Mps")) ? 1 : 0;
    // The table cache counts as present only when both its file and its map exist; one alone gives
    // 0.
    g_bTableCachePresent =
        (FileExists(GetModelFilePath(runfiles::kTableFile)) && FileExists(GetModelFilePath(runfiles::kTableMap))) ? 1
                                                                                                                  : 0;
    g_bSolutionFilePresent = FileExists(GetModelFilePath(runfiles::kSolution)) ? 1 : 0;
}
