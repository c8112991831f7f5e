/*
 * Holds what reports share: the line budget of a page, the output path and the decimals per
 * column, which start at 3.
 */
#include "reports/BaseReport.h"

#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

CBaseReport::CBaseReport(UINT nTitleId) : m_strTitle(LoadResourceString(nTitleId))
{
    m_aDecimals.fill(3);
}

void CBaseReport::StartPageBudget()
{
    m_nLinesLeft = GetLinesPerPage() - m_nReservedLines;
    // A reservation counts for one page: 60 lines with 5 reserved give 55, then 60 again.
    m_nReservedLines = 0;
}

bool CBaseReport::PrepareOutputPath(LPCTSTR pszExtension)
{
    if (m_strOutputPath.IsEmpty())
    {
        SetDefaultOutputPath();
        if (m_strOutputPath.IsEmpty())
            return false;
    }
    // Tested before the directory is joined on, since a dot in a folder name would pass for an
    // extension.
    const bool hasExtension = m_strOutputPath.Find('.') >= 0;
    m_strOutputPath = JoinDirectoryAndFile(GetOutputDirectory(), m_strOutputPath);
    if (!hasExtension)
        m_strOutputPath += pszExtension;
    return true;
}

CString CBaseReport::GetOutputDirectory()
{
    return GetCurrentModelDirectory();
}

unsigned CBaseReport::GetDecimals(int nColumn) const
{
    // A column out of range reads as 3, and SetDecimals ignores it.
    return nColumn >= 0 && nColumn < static_cast<int>(m_aDecimals.size()) ? m_aDecimals[nColumn] : 3u;
}

void CBaseReport::SetDecimals(int nColumn, unsigned nDecimals)
{
    if (nColumn >= 0 && nColumn < static_cast<int>(m_aDecimals.size()))
        m_aDecimals[nColumn] = static_cast<BYTE>(nDecimals);
}

void CBaseReport::SetAllDecimals(unsigned nDecimals)
{
    m_aDecimals.fill(static_cast<BYTE>(nDecimals));
}
