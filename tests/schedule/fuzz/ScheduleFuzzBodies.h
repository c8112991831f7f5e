// The bodies of the scheduling record fuzz targets, shared with the corpus
// replay of the ordinary test build: the bytes are read as the record of a
// network node, a material, a screen or the set of input tables. A damaged
// record may only end in the framework's own exceptions, never in a crash,
// a leak or an object handed on half-read.
#pragma once

#include "schedule/SX_Table.h"
#include "schedule/VRKMaterialObject.h"
#include "schedule/VRKScreenObject.h"
#include "schedule/network/VRKNODEObject.h"
#include "util/MessageBoxes.h"

#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A screen that owns the units it read, as the document does.
class CFuzzScreen : public CVRKScreenObject
{
public:
    ~CFuzzScreen() override { DeleteUnits(); }
};

template <class T>
void FuzzScheduleRecord(const uint8_t* data, size_t size)
{
    // Unknown versions go to the run log instead of a message box.
    EnableMessageBoxes(FALSE);
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    auto object = std::make_unique<T>();
    try
    {
        CArchive ar(&file, CArchive::load);
        object->Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

inline void FuzzNodeRecord(const uint8_t* data, size_t size)
{
    FuzzScheduleRecord<CVRKNODEObject>(data, size);
}

inline void FuzzMaterialRecord(const uint8_t* data, size_t size)
{
    FuzzScheduleRecord<CVRKMaterialObject>(data, size);
}

inline void FuzzScreenRecord(const uint8_t* data, size_t size)
{
    FuzzScheduleRecord<CFuzzScreen>(data, size);
}

inline void FuzzInputTablesRecord(const uint8_t* data, size_t size)
{
    FuzzScheduleRecord<CSX_Tables>(data, size);
}
