/*
 * Empties a map by taking its first entry anew on each pass, so that no position is used after a
 * removal.
 */
#include "util/SharedHelpers.h"

#include "platform/afx/MapStringToOb.h"

#include <memory>

void DeleteAllMapObjects(CMapStringToOb& map)
{
    while (!map.IsEmpty())
    {
        POSITION pos = map.GetStartPosition();
        CString key;
        CObject* pObject = nullptr;
        map.GetNextAssoc(pos, key, pObject);
        map.RemoveKey(key);
        std::unique_ptr<CObject> owned(pObject); // deleted through its virtual destructor
    }
}
