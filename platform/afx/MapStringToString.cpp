/*
 * Makes CMapStringToString creatable by name and leaves archiving its entries to SerializeMap.
 */
#include "platform/afx/MapStringToString.h"

#include "platform/afx/Map.h"

IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)

void CMapStringToString::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeMap(ar, *this);
}
