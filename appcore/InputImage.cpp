#include "appcore/InputImage.h"

#include "appcore/NotAvailable.h"

namespace
{
const char kService[] = "The input image";
}

BOOL CUnavailableInputImage::WriteTable(const CString& modelName, const CString&, int, const CResultsTable& table)
{
    ReportNotAvailable(kService, CString("recording table " + table.m_strName + " of model " + modelName).GetString());
    return FALSE;
}

BOOL CUnavailableInputImage::Finish(const CString& modelName)
{
    ReportNotAvailable(kService, CString("saving the input image of model " + modelName).GetString());
    return FALSE;
}
