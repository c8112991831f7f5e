/*
 * Keeps the ordered source list of one model table and answers questions about single sources.
 * Sources enter as CTableFile objects through the constructors or the two add methods, which look
 * for an equal source first, and the list owns them from then on. The per-index queries go through
 * SourceAt, so a table without sources gives FALSE or an empty string, while a bad index into a
 * filled list throws. Indexes and pointers handed out earlier hold only until a source is removed.
 */
#include "model/QuorModelFileTable.h"

#include "platform/afx/Exception.h"
#include "util/PathUtils.h"

#include <memory>

IMPLEMENT_DYNAMIC(CQuorModelFileTable, CObject)

CQuorModelFileTable::CQuorModelFileTable(const CString& strName) : m_strName(strName) {}

CQuorModelFileTable::CQuorModelFileTable(const CString& strName, int nKind) : m_strName(strName), m_nKind(nKind) {}

CQuorModelFileTable::CQuorModelFileTable(const CString& strName, const CString& strSource, bool bEnabled, int nKind,
                                         const COleDateTime& timeStamp)
    : m_strName(strName), m_nKind(nKind)
{
    if (!strSource.IsEmpty())
        m_sources.Add(new CTableFile(strSource, bEnabled, timeStamp));
}

CQuorModelFileTable::CQuorModelFileTable(const CString& strName, const CString& strPath, const CString& strPart,
                                         const CString& strBaseFolder, bool bEnabled, int nKind,
                                         const COleDateTime& timeStamp)
    : m_strName(strName), m_nKind(nKind)
{
    // There is no check for empty text here, unlike the constructor above, so the table starts
    // with one source even when the path is empty.
    AddSource(strPath, strPart, strBaseFolder, bEnabled, timeStamp);
}

int CQuorModelFileTable::AddSource(const CString& strPath, const CString& strPart, const CString& strBaseFolder,
                                   bool bEnabled, const COleDateTime& timeStamp)
{
    CString text;
    MakeSourceText(MakeRelativePath(strBaseFolder, strPath), strPart, text);
    auto pNew = std::make_unique<CTableFile>(text, bEnabled, timeStamp);
    // The new object serves as the search key. On a match it is freed on return, and the existing
    // source keeps its place and its own time stamp.
    if (CTableFile* pExisting = m_sources.Find(pNew.get()))
        pExisting->m_bEnabled = bEnabled;
    else
        m_sources.Add(pNew.release());
    // This is the last index, not that of a matched source: adding the first of three sources
    // again returns 2.
    return GetSourceCount() - 1;
}

int CQuorModelFileTable::AddSourceText(const CString& strSource, bool bEnabled, const COleDateTime& timeStamp)
{
    auto pNew = std::make_unique<CTableFile>(strSource, bEnabled, timeStamp);
    // A match leaves the existing enabled flag alone, unlike in AddSource.
    if (m_sources.Find(pNew.get()))
        return -1;
    return static_cast<int>(m_sources.Add(pNew.release()));
}

BOOL CQuorModelFileTable::RemoveSource(const CTableFile* pSource)
{
    if (!pSource)
        return FALSE;
    for (int i = 0; i < GetSourceCount(); ++i)
    {
        if (m_sources[i]->m_strSource.CompareNoCase(pSource->m_strSource) == 0)
        {
            m_sources.DeleteAt(i);
            // Leave at once: pSource may be the very object just deleted, and another pass would
            // read its text.
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CQuorModelFileTable::HasEnabledSource() const
{
    for (int i = 0; i < GetSourceCount(); ++i)
        if (m_sources[i]->m_bEnabled)
            return TRUE;
    return FALSE;
}

CTableFile* CQuorModelFileTable::GetSource(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSourceCount())
        AfxThrowInvalidArgException();
    return m_sources[nIndex];
}

const CTableFile* CQuorModelFileTable::SourceAt(int nIndex) const
{
    // With no sources any index gives null, even -1; with two sources, index 2 throws in
    // GetSource.
    if (GetSourceCount() == 0)
        return nullptr;
    return GetSource(nIndex);
}

BOOL CQuorModelFileTable::IsSourceEnabled(int nIndex) const
{
    const CTableFile* p = SourceAt(nIndex);
    return p && p->m_bEnabled;
}

BOOL CQuorModelFileTable::IsSourceUsable(int nIndex, BOOL bIncludeShortcutTables) const
{
    const CTableFile* p = SourceAt(nIndex);
    if (!p || (!bIncludeShortcutTables && m_nKind == TABLEKIND_SHORTCUT_DISTILLATION))
        return FALSE;
    return p->m_bEnabled;
}

CString CQuorModelFileTable::GetSourceFullPath(const CString& strModelDir, int nIndex) const
{
    const CTableFile* p = SourceAt(nIndex);
    return p ? p->GetFullPath(strModelDir) : CString();
}

CString CQuorModelFileTable::GetSourceBracketPart(int nIndex) const
{
    const CTableFile* p = SourceAt(nIndex);
    return p ? p->GetBracketPart() : CString();
}

CString CQuorModelFileTable::GetSourceFilePart(int nIndex) const
{
    const CTableFile* p = SourceAt(nIndex);
    return p ? p->GetFilePart() : CString();
}

CString CQuorModelFileTable::GetSourceText(int nIndex) const
{
    const CTableFile* p = SourceAt(nIndex);
    return p ? p->m_strSource : CString();
}

void CQuorModelFileTable::GetSources(CTypedPtrArray<CPtrArray, CTableFile*>& sources) const
{
    // The caller's array receives borrowed pointers; the table still owns the sources.
    sources.RemoveAll();
    for (int i = 0; i < GetSourceCount(); ++i)
        sources.Add(m_sources[i]);
}

void CQuorModelFileTable::CopyEnabledFlagsFrom(const CQuorModelFileTable& other)
{
    for (int i = 0; i < GetSourceCount(); ++i)
    {
        CTableFile* own = m_sources[i];
        // Cleared before the search, so the other table must be a different object. If A is on and
        // B off here, and the other has only "b" on, A ends off and B on.
        own->m_bEnabled = false;
        for (int j = 0; j < other.GetSourceCount(); ++j)
        {
            const CTableFile* theirs = other.m_sources[j];
            if (theirs->m_bEnabled && theirs->m_strSource.CompareNoCase(own->m_strSource) == 0)
            {
                own->m_bEnabled = true;
                break;
            }
        }
    }
}
