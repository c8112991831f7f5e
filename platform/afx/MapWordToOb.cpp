/*
 * Registers CMapWordToOb by name and stores or loads it through SerializeMap.
 */
#include "platform/afx/MapWordToOb.h"

#include "platform/afx/Map.h"

IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

void CMapWordToOb::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeMap(ar, *this);
}
