#include "model/ModelOutputFlags.h"

#include "app/core/QUOR32App.h"
#include "util/FileUtils.h"
#include "util/ModelFolderFiles.h"

void RefreshModelOutputFlags()
{
    theApp.ReadPeriodsTable();
    g_bMatrixFilePresent = FileExists(GetModelFilePath("mpsprob.mps")) ? 1 : 0;
    g_bMpsBcdFilesPresent = AnyFileMatches(GetModelFilePath("MpsBcd???", "Mps")) ? 1 : 0;
    g_bTableCachePresent =
        (FileExists(GetModelFilePath("tables.fil")) && FileExists(GetModelFilePath("tables.map"))) ? 1 : 0;
    g_bSolutionFilePresent = FileExists(GetModelFilePath("solution.fil")) ? 1 : 0;
}
