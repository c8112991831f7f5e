// The .shd file: the version number 13.2, then the archived members in one
// fixed order, each container as a count and its elements. Elements are
// written by their own record (no class names, no object references); maps
// are written in ascending key order and take their keys back from the
// elements, a later element replacing an earlier one of the same key.
#include "schedule/document/SchedDoc.h"

#include "util/MessageBoxes.h"

#include "platform/afx/Exception.h"
#include "platform/afx/File.h"
#include "platform/afx/MemFile.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
using vrk::Io;
using vrk::IoByteFlag;

template <class T>
const CString& KeyOf(const T& object)
{
    return object.m_strName;
}
template <>
const CString& KeyOf(const CVRKScaleObject& object)
{
    return object.m_strTag;
}

// A map of owned objects: a count, then each object's record in key order.
template <class T>
void SerializeMap(CArchive& ar, CRBOwningMap<T>& map)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(map.size());
        for (auto& [key, object] : map)
            object->Serialize(ar);
        return;
    }
    const int n = vrk::ReadCount(ar, vrk::kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        auto object = std::make_unique<T>();
        object->Serialize(ar);
        const CString key = KeyOf(*object);
        map.Put(key, std::move(object));
    }
}

// An object list of the document: the list does not delete (the reset
// does), so reading appends to a list the reset has emptied.
template <class T>
void SerializeList(CArchive& ar, CTypedPtrList<CPtrList, T*>& list)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(list.GetCount());
        for (POSITION pos = list.GetHeadPosition(); pos;)
            list.GetNext(pos)->Serialize(ar);
        return;
    }
    const int n = vrk::ReadCount(ar, vrk::kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        auto object = std::make_unique<T>();
        object->Serialize(ar);
        list.AddTail(object.release());
    }
}

// The screens: a screen that fails to read deletes the units it had read.
void SerializeScreens(CArchive& ar, CTypedPtrList<CPtrList, CVRKScreenObject*>& list)
{
    if (ar.IsStoring())
    {
        SerializeList(ar, list);
        return;
    }
    const int n = vrk::ReadCount(ar, vrk::kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        auto screen = std::make_unique<CVRKScreenObject>();
        try
        {
            screen->Serialize(ar);
        }
        catch (CException*)
        {
            screen->DeleteUnits();
            throw;
        }
        list.AddTail(screen.release());
    }
}

CString VersionText(double d)
{
    CString text;
    text.Format("%g", d);
    return text;
}
} // namespace

void CSchedDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreScheduleArchive(ar);
    else
        LoadScheduleArchive(ar);
}

void CSchedDoc::LoadScheduleArchive(CArchive& ar)
{
    ResetScheduleData(false);
    double version = 0.0;
    ar >> version;
    if (version != kScheduleArchiveVersion)
    {
        const CString found = version >= 11.52 ? VersionText(version) : CString("991222");
        ShowWarningFormat2(IDS_SHD_VERSION_OUT_OF_DATE, found, VersionText(kScheduleArchiveVersion));
        return;
    }
    m_aSequences.DeleteAll();
    m_aTankRelaxCounts.DeleteAll();
    m_aStreams.DeleteAll();
    // Storing and loading share one list of fields.
    StoreScheduleArchive(ar);
    m_nReturnMode = 0;
}

void CSchedDoc::StoreScheduleArchive(CArchive& ar)
{
    if (ar.IsStoring())
    {
        double version = kScheduleArchiveVersion;
        ar << version;
    }
    Io(ar, m_aDayFlags);
    Io(ar, m_nPeriods);
    Io(ar, m_nLastScheduledPeriod);
    Io(ar, m_nFirstRestPeriod);
    Io(ar, m_aPeriodLengths);
    Io(ar, m_aPeriodStarts);
    Io(ar, m_aPeriodEnds);
    IoByteFlag(ar, m_bScheduleLoaded);
    Io(ar, m_nDisplayMode);
    Io(ar, m_nReturnMode);
    Io(ar, m_dTankTolerance);
    IoByteFlag(ar, m_bMipSolution);
    IoByteFlag(ar, m_bPrinting);
    IoByteFlag(ar, m_bSelectionShown);
    Io(ar, m_listNotDailyRows);
    Io(ar, m_listBuildMessages);
    vrk::IoRect(ar, m_rcSelection[0], m_rcSelection[1], m_rcSelection[2], m_rcSelection[3]);
    Io(ar, m_dFlowsheetTime);
    Io(ar, m_nFlowsheetSizeX);
    Io(ar, m_nFlowsheetSizeY);
    SerializeMap(ar, m_mapMaterials);
    SerializeMap(ar, m_mapPrimals);
    SerializeMap(ar, m_mapAuxPrimals);
    SerializeMap(ar, m_mapStreamIds);
    SerializeList(ar, m_listRecipes);
    SerializeMap(ar, m_mapScales);
    SerializeMap(ar, m_mapScales2);
    SerializeMap(ar, m_mapMatrixPrimals);
    SerializeScreens(ar, m_listScreens);
    vrk::SerializeOwnedArray<CSequence>(ar, m_aSequences);
    Io(ar, m_listVolumeBasisNames);
    Io(ar, m_aInfoLines);
    Io(ar, m_dEsxTotal);
    Io(ar, m_aPeriodNames);
    Io(ar, m_aEconomicLines);
    vrk::SerializeOwnedArray<CTankRelaxCount>(ar, m_aTankRelaxCounts);
    Io(ar, m_dtStart);
    vrk::SerializeOwnedArray<CVRKStreamObject>(ar, m_aStreams);
    if (ar.IsLoading())
        m_nPeriodSlots = m_nPeriods + 1;
}

void CSchedDoc::ResetScheduleData(bool bReleaseDrawing)
{
    // The drawing objects are colour values; there are no handles to release.
    (void)bReleaseDrawing;
    for (auto& [name, material] : m_mapMaterials)
        material->DeleteContents();
    m_mapMaterials.DeleteAll();
    for (auto* map : {&m_mapPrimals, &m_mapAuxPrimals, &m_mapMatrixPrimals})
        map->DeleteAll();
    m_mapScales.DeleteAll();
    m_mapScales2.DeleteAll();
    // The screens hold the document's units, which go with them.
    for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
        m_listScreens.GetNext(pos)->DeleteUnits();
    m_listScreens.DeleteAll();
    m_listRecipes.DeleteAll();
    m_mapStreamIds.DeleteAll();
    m_listLoadTexts.RemoveAll();
    m_listNotDailyRows.RemoveAll();
    m_pCurrentTank = nullptr;
    m_pEditMaterial = nullptr;
    m_pEditUnit = nullptr;
}

BOOL CSchedDoc::ReadArchiveFile(const CString& path)
{
    // What the document holds now, to be put back when the file is damaged.
    CMemFile snapshot;
    {
        CArchive ar(&snapshot, CArchive::store);
        StoreScheduleArchive(ar);
        ar.Close();
    }
    CString failure;
    try
    {
        CFile file;
        CFileException fileError;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fileError))
        {
            ShowFileErrorMessage(fileError.m_cause, path);
            return FALSE;
        }
        CArchive ar(&file, CArchive::load);
        LoadScheduleArchive(ar);
        ar.Close();
        return TRUE;
    }
    catch (CException* e)
    {
        char text[512] = "";
        e->GetErrorMessage(text, sizeof text);
        failure = text;
        e->Delete();
    }
    snapshot.SeekToBegin();
    const int nReturnMode = m_nReturnMode;
    CArchive back(&snapshot, CArchive::load);
    LoadScheduleArchive(back);
    m_nReturnMode = nReturnMode;
    ShowWarning(failure);
    return FALSE;
}

BOOL CSchedDoc::OnOpenDocument(const CString& path)
{
    if (!ReadArchiveFile(path))
        return FALSE;
    // Without a model open the schedule's own folder takes the model
    // folder's place, so its listings and closing files go beside it rather
    // than into whatever folder the program runs in.
    if (m_settings.modelFolder.IsEmpty())
    {
        const std::filesystem::path folder = std::filesystem::path(PathToUtf8(path)).parent_path();
        m_settings.modelFolder = PathFromUtf8(folder.empty() ? std::string(".") : folder.string());
    }
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CSchedDoc::OnSaveDocument(const CString& path)
{
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        StoreScheduleArchive(ar);
        ar.Close();
    }
    std::string err;
    const std::string bytes(reinterpret_cast<const char*>(memory.GetData()), memory.GetLength());
    if (!WriteFileAtomically(PathToUtf8(path), bytes, err))
    {
        ShowWarning(CString("Unable to save ") + path + ": " + err.c_str());
        return FALSE;
    }
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return TRUE;
}
