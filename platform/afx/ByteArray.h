// CByteArray: the framework's array of bytes; serialized as the count, then
// the bytes.
#pragma once

#include "platform/afx/ArrayCore.h"

class CByteArray : public CArrayCore<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
public:
    CByteArray() = default;
    void Serialize(CArchive& ar) override;
};
