// One submodel of a model kept in the model database.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CDatabaseSubmodel : public CObject
{
public:
    CDatabaseSubmodel() = default;
    CDatabaseSubmodel(const CString& strId, const CString& strTag, const CString& strDescription)
        : m_strId(strId), m_strTag(strTag), m_strDescription(strDescription)
    {
    }

    // Ordered by the identifier text.
    bool operator==(const CDatabaseSubmodel& other) const { return m_strId.Compare(other.m_strId) == 0; }
    bool operator<(const CDatabaseSubmodel& other) const { return m_strId.Compare(other.m_strId) < 0; }

    CString m_strId;
    CString m_strTag; // as the engine uses it: extended alias, or the database tag without ':'
    CString m_strDescription;
    CString m_strDatabaseTag;  // SUBMODELTAG as read
    long m_nSubmodelId = -1;   // SUBMODELID; -1 until read
    bool m_bCrudeUnit = false; // CRUDEUNITFLAG given and not 0
};
