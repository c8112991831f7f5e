// The bodies of the schedule document's fuzz targets, shared with the corpus
// replay of the ordinary test build: the bytes are read as a .shd file, as
// MODEL.TXT, as SCHED.INI and as the flow file whose links SXLINKS joins. Damaged input may only end in the framework's
// own exceptions or in messages, never in a crash or a leak. The bytes are
// also read as TankPrev.dat, the tank counters a run left for the next.
#pragma once

#include "schedule/document/FlowFileLinks.h"
#include "schedule/VRKMaterialObject.h"
#include "schedule/document/SchedDoc.h"
#include "tests/support/FuzzInputFile.h"
#include "util/MessageBoxes.h"

#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"
#include "platform/os/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

inline void FuzzShdFile(const uint8_t* data, size_t size)
{
    EnableMessageBoxes(FALSE);
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CSchedDoc doc{CSchedSettings{}};
    try
    {
        CArchive ar(&file, CArchive::load);
        doc.LoadScheduleArchive(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

inline void FuzzModelText(const uint8_t* data, size_t size)
{
    EnableMessageBoxes(FALSE);
    CSchedSettings settings;
    settings.periodLengths = {1.0, 2.0};
    settings.periodNames = {"1", "2"};
    CSchedDoc doc{settings};
    doc.InitPeriodCounts();
    doc.ComputePeriodStartsAndEnds();
    CProfileFile ini;
    ini.LoadText("[U1]\nPOS_X=5\nPOS_Y=6\n");
    doc.LoadScreenModelText(std::string(reinterpret_cast<const char*>(data), size), ini);
}

inline void FuzzSchedIni(const uint8_t* data, size_t size)
{
    CProfileFile ini;
    ini.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    ini.GetString("FLOWSHEET", "size_x", "30", 133);
    ini.GetInt("FLOWSHEET", "size_y", 50);
    ini.WriteInt("WBALCRD", "POS_X", 10);
    ini.WriteString("FLOWSHEET", "size_y", "7");
    ini.GetText();
}

inline void FuzzFlowFileLinks(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "FLOW.FLW");
    std::vector<schedlinks::FileLink> links;
    CString error;
    (void)schedlinks::ReadFlowFileLinks(path.c_str(), links, error);
}

// TankPrev.dat of a document of three periods and three PINV rows (one of
// them matching no material, one material key shorter than a row code): the
// counters are read as far as the file goes, and a file shorter than its two
// blocks is named in the build messages, a whole one never.
inline void FuzzTankPrev(const uint8_t* data, size_t size)
{
    (void)testsupport::FuzzInputFile(data, size, "TankPrev.dat");
    CSchedSettings settings;
    settings.modelFolder = testsupport::FuzzFolder().string().c_str();
    settings.periodLengths = {1.0, 2.0, 3.0};
    settings.periodNames = {"1", "2", "3"};
    CSchedDoc doc{settings};
    doc.InitPeriodCounts();
    for (const char* key : {"VBALABC", "WBALDEF", "AB"})
    {
        auto* m = new CVRKMaterialObject(doc.m_nPeriodSlots, 0.0, 2, 1.0);
        m->m_strName = key;
        doc.m_mapMaterials[key] = m;
    }
    doc.m_aPinvRows.Add("ABC");
    doc.m_aPinvRows.Add("DEF");
    doc.m_aPinvRows.Add("XYZ");
    if (!doc.ReadPreviousTankLevels() || doc.m_aTankRelaxCounts.GetSize() != 3)
        std::abort();
    const bool whole = size >= 2 * 3 * 3 * 4;
    if (whole != doc.m_listBuildMessages.IsEmpty())
        std::abort();
}
