// Small services of the export object: the report sections of indicator
// anchors and the path helpers of the run description.
#include "results/ResultsContext.h"

// A kind outside 0 to 4 yields an empty text. The range test must stay in step with the length of
// the array.
void CResultsContext::GetKpiSectionName(int nKind, CString& strText)
{
    static const char* const sections[] = {"Material_Purchases", "Material_Sales", "Capacity_Utilization_Summary",
                                           "Specification_Blend", "Process_Submodel_Summary"};
    strText = nKind >= 0 && nKind < 5 ? CString(sections[nKind]) : CString();
}

// Kinds 3 and 4 have a report per name; for the others the name is ignored and the section name is
// used.
void CResultsContext::GetKpiReportName(int nKind, const CString& strName, CString& strText)
{
    if (nKind == 3)
        strText = "SpecBlend_" + strName;
    else if (nKind == 4)
        strText = "Submodel_" + strName;
    else
        GetKpiSectionName(nKind, strText);
}

namespace
{

CString WithoutTrailingBackslash(const CString& strPath)
{
    const int n = strPath.GetLength();
    return n > 0 && strPath[n - 1] == '\\' ? strPath.Left(n - 1) : strPath;
}

} // namespace

// Gives "case" for "runs\case\" and the whole path when no backslash is left.
CString CResultsContext::GetPathLastComponent(const CString& strPath)
{
    const CString path = WithoutTrailingBackslash(strPath);
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// Gives "runs" for "runs\case\". Only one trailing backslash is dropped, and a path of one
// component has an empty parent.
CString CResultsContext::GetPathParent(const CString& strPath)
{
    const CString path = WithoutTrailingBackslash(strPath);
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? CString() : path.Left(slash);
}
