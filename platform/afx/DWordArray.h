// CDWordArray: the framework's array of DWORDs; serialized as the count, then
// 4 bytes per element.
#pragma once

#include "platform/afx/ArrayCore.h"

class CDWordArray : public CArrayCore<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
public:
    CDWordArray() = default;
    void Serialize(CArchive& ar) override;
};
