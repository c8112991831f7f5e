// CMapStringToOb: the framework's map from text (case-sensitive) to CObject
// pointers; it never owns the objects. Serialized as the count, then each key
// and its object.
#pragma once

#include "platform/afx/MapCore.h"

class CMapStringToOb : public CMapCore<CString, LPCTSTR, CObject*, CObject*>
{
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(int nBlockSize = 10) : CMapCore<CString, LPCTSTR, CObject*, CObject*>(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};
