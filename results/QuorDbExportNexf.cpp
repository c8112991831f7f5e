// A nonlinear case's matrix for the results tables: the NEXF file read as a
// linear matrix evaluated at the solution, through the one NEXF reader of the
// matrix files.
#include "results/QuorDbExport.h"

#include "formats/MpsFile.h"
#include "formats/MpsFileIo.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <fstream>

bool CQuorDbExport::ReadNexfMatrix(const CString& strNexfPath, CMpsFile& matrix, const CString& strSolutionPath)
{
    if (!std::ifstream(PathToUtf8(strNexfPath), std::ios::binary))
    {
        ShowWarningFormat1(2510, strNexfPath);
        return false;
    }
    NexfReadOptions options;
    options.emptyLineEndsSection = true;
    CString error;
    if (!ReadNexfFile(strNexfPath, matrix, strSolutionPath, error, options))
    {
        ShowWarning(error);
        return false;
    }
    return true;
}

bool CQuorDbExport::ReadSolutionValues(const CString& strSolutionPath, CRecordArray<CNLPCol>& values)
{
    return ReadNexfSolutionValues(strSolutionPath, values) != FALSE;
}
