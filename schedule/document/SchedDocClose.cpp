// What closing a schedule document leaves in the model folder: the display
// positions and the flowsheet box size in SCHED.INI, and the level curves of
// the materials in HISTORY.HST. Both files are written whole.
#include "schedule/document/SchedDoc.h"

#include "appcore/RunLog.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/ProfileFile.h"

#include <cstring>
#include <string>

namespace
{
// The value goes out as its four bytes in memory order, with no separator or tag. A reader
// therefore has to know the sequence of fields and use the same byte order.
void PutInt(std::string& out, int value)
{
    out.append(reinterpret_cast<const char*>(&value), 4);
}

void PutDouble(std::string& out, double value)
{
    out.append(reinterpret_cast<const char*>(&value), 8);
}
} // namespace

// Both writers read the materials and screens, so they run before ResetScheduleData. The base
// class call comes last, because CDocument may delete the document there, and no member may be
// touched afterwards.
void CSchedDoc::OnCloseDocument()
{
    WriteSchedIni();
    if (m_bScheduleLoaded && m_bWriteHistory)
        WriteHistoryFile();
    ResetScheduleData(true);
    m_nReturnMode = 0;
    m_nDisplayMode = 0;
    CDocument::OnCloseDocument();
}

BOOL CSchedDoc::WriteSchedIni() const
{
    CProfileFile ini;
    // Loading first keeps the entries that are not set below when the file is saved whole.
    ini.Load(GetSchedIniPath());
    // Without a loaded schedule only the box size is updated.
    if (m_bScheduleLoaded)
    {
        for (const auto& [name, material] : m_mapMaterials)
        {
            ini.WriteInt(name, "POS_X", material->m_nExtraA);
            ini.WriteInt(name, "POS_Y", material->m_nExtraB);
        }
        for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
        {
            const CVRKScreenObject* screen = m_listScreens.GetNext(pos);
            for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
            {
                const CVRKUnitObject* unit = screen->m_lstUnits.GetNext(u);
                ini.WriteInt(unit->m_strTag, "POS_X", unit->m_nPosX);
                ini.WriteInt(unit->m_strTag, "POS_Y", unit->m_nPosY);
            }
        }
    }
    ini.WriteInt("FLOWSHEET", "size_x", m_nFlowsheetSizeX);
    ini.WriteInt("FLOWSHEET", "size_y", m_nFlowsheetSizeY);
    // A failed write of the positions is not reported.
    return ini.Save();
}

BOOL CSchedDoc::WriteHistoryFile() const
{
    std::string out;
    PutInt(out, 1);
    PutInt(out, 1);
    PutInt(out, static_cast<int>(m_mapMaterials.size()));
    for (const auto& [name, material] : m_mapMaterials)
    {
        // The name field holds seven characters and the terminator.
        char field[8] = {};
        if (name.GetLength() > 7)
        {
            CString text;
            text.Format("HISTORY.HST: the material name %s is cut to its first 7 characters", name.GetString());
            WriteRunMessage(text, RUNMSG_WARNING);
        }
        // At most seven bytes are copied into the zeroed field, so the eighth stays the
        // terminator. A nine-character name loses its last two.
        std::memcpy(field, name.GetString(), static_cast<size_t>(std::min(name.GetLength(), 7)));
        out.append(field, 8);
        const int nPoints = material->m_arrLevels.GetSize();
        PutInt(out, nPoints);
        // Each point adds 16 bytes, so a material with three points takes 8 + 4 + 48 = 60 bytes.
        for (int i = 0; i < nPoints; ++i)
        {
            PutDouble(out, material->m_arrLevels[i]->m_dTime);
            PutDouble(out, material->m_arrLevels[i]->m_dLevel);
        }
    }
    std::string err;
    // A failure gives a warning and FALSE, but OnCloseDocument ignores the result and goes on
    // closing.
    if (!WriteFileAtomically(PathToUtf8(GetHistoryPath()), out, err))
    {
        WriteRunMessage(CString("HISTORY.HST could not be written: ") + err.c_str(), RUNMSG_WARNING);
        return FALSE;
    }
    return TRUE;
}
