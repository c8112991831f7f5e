// CObList: the framework's list of CObject pointers; it never owns the
// objects. Serialized as the count, then each object from the head (loading
// appends).
#pragma once

#include "platform/afx/ListCore.h"

class CObList : public CListCore<CObject*, CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CListCore<CObject*, CObject*>(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};
