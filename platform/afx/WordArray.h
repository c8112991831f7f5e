// CWordArray: the framework's array of WORDs; serialized as the count, then 2
// bytes per element.
#pragma once

#include "platform/afx/ArrayCore.h"

class CWordArray : public CArrayCore<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
public:
    CWordArray() = default;
    void Serialize(CArchive& ar) override;
};
