// CUIntArray: the framework's array of UINTs; serialized as the count, then 4
// bytes per element.
#pragma once

#include "platform/afx/ArrayCore.h"

class CUIntArray : public CArrayCore<UINT, UINT>
{
    DECLARE_SERIAL(CUIntArray)
public:
    CUIntArray() = default;
    void Serialize(CArchive& ar) override;
};
