// The family's generic record: all its values in the variant list, with a
// kind number that says how the dump reads them (kinds 1 to 8).
#pragma once

#include "schedule/VRKArchive.h"

class CVRKDefaultObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CVRKDefaultObject& other);
    // One line in the layout of the kind; nothing for another kind. An entry
    // the kind needs beyond the list raises the invalid-argument exception
    // before anything of the line is written.
    virtual void WriteText(FILE* pFile, CString strPrefix);
    // The line WriteText writes.
    CString FormatLine(const CString& strPrefix) const;

    int m_nType = 0;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};
