// CMapWordToOb: the framework's map from WORDs to CObject pointers; it never
// owns the objects. Serialized as the count, then each key and its object.
#pragma once

#include "platform/afx/MapCore.h"

class CMapWordToOb : public CMapCore<WORD, WORD, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapWordToOb)
public:
    explicit CMapWordToOb(int nBlockSize = 10) : CMapCore<WORD, WORD, CObject*, CObject*>(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};
