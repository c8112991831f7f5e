#include "model/TableFile.h"

#include "platform/afx/File.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"

IMPLEMENT_DYNAMIC(CTableFile, CObject)

CTableFile::CTableFile(const CString& strSource, bool bEnabled, const COleDateTime& timeStamp)
    : m_strSource(strSource), m_strGivenSource(strSource), m_bEnabled(bEnabled), m_timeStamp(timeStamp)
{
    m_strSource.MakeLower();
}

CString CTableFile::GetFilePart() const
{
    CString file, part;
    SplitSourceText(m_strSource, file, part);
    file.MakeLower();
    return file;
}

CString CTableFile::GetGivenSource() const
{
    // The given text stands while it is the source's own; a source text set
    // since (a rename, a new folder) is taken as it is.
    return m_strGivenSource.CompareNoCase(m_strSource) == 0 ? m_strGivenSource : m_strSource;
}

CString CTableFile::GetGivenFilePart() const
{
    CString file, part;
    SplitSourceText(GetGivenSource(), file, part);
    return file;
}

CString CTableFile::GetBracketPart() const
{
    CString file, part;
    SplitSourceText(m_strSource, file, part);
    return part;
}

CString CTableFile::GetGivenBracketPart() const
{
    CString file, part;
    SplitSourceText(GetGivenSource(), file, part);
    return part;
}

CString CTableFile::GetFullPath(const CString& strModelDir) const
{
    // The file as the planner spelled it (a source stored as "Refinery.xlsx"
    // names Refinery.xlsx, not the lower case the source is compared in);
    // readers find it whatever the case of the name on disk.
    return MakeAbsolutePath(strModelDir, GetGivenFilePart());
}

BOOL CTableFile::HasChanged(const CString& strModelDir) const
{
    if (!m_bEnabled)
        return FALSE;
    COleDateTime fileTime = GetFileModificationTime(GetFullPath(strModelDir));
    if (fileTime.GetStatus() == COleDateTime::null)
        return m_timeStamp.GetStatus() == COleDateTime::valid;
    return fileTime == m_timeStamp ? FALSE : TRUE;
}

void CTableFile::Relocate(const CString& strModelDir, const CString& strNewFolder)
{
    CString part = GetBracketPart();
    // An empty folder still puts a separator before the name.
    const CString folder = strNewFolder.IsEmpty() ? CString("\\") : strNewFolder;
    CString newPath = JoinPath(folder, GetPathFileName(GetFullPath(strModelDir)));
    CString file = MakeRelativePath(strModelDir, newPath);
    MakeSourceText(file, part, m_strSource);
    m_strGivenSource = m_strSource;
}

COleDateTime GetFileModificationTime(const CString& strPath)
{
    // Source texts are kept in lower case; the file is found whatever the
    // case of its name on disk.
    CString resolved;
    ResolvePathNoCase(strPath, resolved);
    CFileStatus status;
    COleDateTime result;
    if (!CFile::GetStatus(resolved, status))
    {
        result.SetStatus(COleDateTime::null);
        return result;
    }
    return COleDateTime(status.m_mtime);
}
