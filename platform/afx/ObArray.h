// CObArray: the framework's array of CObject pointers; it never owns the
// objects. Serialized as the count, then each object through the archive's
// object form.
#pragma once

#include "platform/afx/ArrayCore.h"

class CObArray : public CArrayCore<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
public:
    CObArray() = default;
    void Serialize(CArchive& ar) override;
};
