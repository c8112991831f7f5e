// CStringArray: the framework's array of CString; serialized as the count,
// then each string.
#pragma once

#include "platform/afx/ArrayCore.h"

class CStringArray : public CArrayCore<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray() = default;
    void Serialize(CArchive& ar) override;
};
