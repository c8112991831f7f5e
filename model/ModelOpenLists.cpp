/*
 * Looks up periods and local models by linear search and creates the two list objects when they
 * are first asked for. The lists keep ownership of what the searches return, so callers must not
 * delete a result or hold it after the list is emptied. The getters taking an application work on
 * its members, while those without one go through the session.
 */
#include "model/ModelOpenLists.h"

#include "appcore/AppSession.h"
#include "appcore/LibraryObject.h"
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"

CQuorPeriod* CQuorPeriodList::Find(const CString& strName) const
{
    const int nIndex = IndexOf(strName);
    return nIndex < 0 ? nullptr : m_periods.GetAt(nIndex);
}

// The comparison is case-sensitive, and of two periods with the same name the first one wins.
int CQuorPeriodList::IndexOf(const CString& strName) const
{
    for (int i = 0; i < m_periods.GetSize(); ++i)
        if (m_periods.GetAt(i)->name.Compare(strName) == 0)
            return i;
    return -1;
}

CLocalModelLists::CLocalModelLists() = default;
CLocalModelLists::~CLocalModelLists() = default;

CLocalModel* CLocalModelLists::FindByCode(const CString& strCode) const
{
    for (int i = 0; i < m_localModelList.GetSize(); ++i)
        if (m_localModelList.GetAt(i)->CodeString.Compare(strCode) == 0)
            return m_localModelList.GetAt(i);
    return nullptr;
}

CQuorModelFile* CLocalModelLists::FindFile(const CString& strName, bool bNoCase) const
{
    for (int i = 0; i < m_localModelFiles.GetSize(); ++i)
    {
        CQuorModelFile* pFile = m_localModelFiles.GetAt(i);
        const int cmp = bNoCase ? pFile->m_strModelName.CompareNoCase(strName) : pFile->m_strModelName.Compare(strName);
        if (cmp == 0)
            return pFile;
    }
    return nullptr;
}

void CLocalModelLists::DeleteLocalModelFiles()
{
    // The reasons belong to the same load as the files and go with them, so a later load does not
    // report old failures.
    m_localModelFiles.DeleteAll();
    m_unreadableModelFiles.clear();
}

// The result points into the vector and is no longer valid once an entry is added or the files are
// deleted.
const CString* CLocalModelLists::WhyUnreadable(const CString& strName) const
{
    for (const auto& [name, why] : m_unreadableModelFiles)
        if (name.CompareNoCase(strName) == 0)
            return &why;
    return nullptr;
}

CQuorPeriodList& GetPeriodList(CQUOR32App& app)
{
    if (!app.m_periods)
        app.m_periods = MakeLibraryObject<CQuorPeriodList>();
    return *app.m_periods;
}

CLocalModelLists& GetLocalModelLists(CQUOR32App& app)
{
    if (!app.m_localModels)
        app.m_localModels = MakeLibraryObject<CLocalModelLists>();
    return *app.m_localModels;
}

CQuorPeriodList& GetPeriodList()
{
    return AppSession().Periods();
}

CLocalModelLists& GetLocalModelLists()
{
    return AppSession().EnsureLocalModels();
}
