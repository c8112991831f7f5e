/*
 * Registers CMapStringToOb for creation by name and archives its entries through SerializeMap.
 */
#include "platform/afx/MapStringToOb.h"

#include "platform/afx/Map.h"

IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)

void CMapStringToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeMap(ar, *this);
}
