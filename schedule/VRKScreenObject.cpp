/*
 * Keeps a screen's tanks and units through archiving, dumping and destruction under two ownership
 * rules: tanks live and die with the screen, while units are merely pointed to. Loading therefore
 * deletes the old tanks but just forgets the old units, then creates new objects for both. The
 * tanks go into a map by key, the units into a list whose order is the display order.
 */
#include "schedule/VRKScreenObject.h"

using namespace vrk;

// Units still in the list are not deleted here; their owner has to do that, through DeleteUnits or
// its own references.
CVRKScreenObject::~CVRKScreenObject()
{
    DeleteTanks();
}

void CVRKScreenObject::DeleteTanks()
{
    m_mapTanks.DeleteAll();
}

// Pointers to these units held elsewhere dangle after this call.
void CVRKScreenObject::DeleteUnits()
{
    DeleteListElements(m_lstUnits);
}

void CVRKScreenObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    IoByteFlag(ar, m_bActive);
    Io(ar, m_nLastColumn);
    Io(ar, m_nLastRow);
    Io(ar, m_nUnits);
    if (ar.IsStoring())
    {
        // The count goes ahead of the tanks because the loading branch needs it to know how many
        // records follow.
        ar << static_cast<int>(m_mapTanks.size());
        for (auto& [key, pTank] : m_mapTanks)
            pTank->Serialize(ar);
        ar << static_cast<int>(m_lstUnits.GetCount());
        for (POSITION pos = m_lstUnits.GetHeadPosition(); pos;)
            m_lstUnits.GetNext(pos)->Serialize(ar);
    }
    else
    {
        DeleteTanks();
        int n = ReadCount(ar, kRecordBytes);
        for (int i = 0; i < n; ++i)
        {
            // Held by a unique_ptr so that the tank is freed if reading it throws.
            auto pTank = std::make_unique<CVRKTankObject>();
            pTank->Serialize(ar);
            // One tank per key: a later tank of the same key replaces the earlier.
            const CString key = pTank->m_strKey;
            // The key was copied out first because argument evaluation order is not fixed: pTank
            // could already be empty when its key is read.
            m_mapTanks.Put(key, std::move(pTank));
        }
        // The units in the list belong to the document: dropped, not deleted.
        m_lstUnits.RemoveAll();
        n = ReadCount(ar, kRecordBytes);
        for (int i = 0; i < n; ++i)
        {
            auto pUnit = std::make_unique<CVRKUnitObject>();
            pUnit->Serialize(ar);
            // From here on the new unit belongs to whoever read the screen.
            m_lstUnits.AddTail(pUnit.release());
        }
    }
    CheckSchema(ar, nSchema, 0, "CVRKScreenObject");
}

void CVRKScreenObject::DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                                  bool bRegions)
{
    const char* I = strIndent.GetString();
    Put(pFile, "%s************************** SCREEN ", I);
    fputs(m_strName.GetString(), pFile);
    fputs(" *****************************\n", pFile);
    fputs(I, pFile);
    fputs(m_bActive ? "Screen is active\n" : "Screen is not active\n", pFile);
    // Prints the archived number, which is kept apart from the length of m_lstUnits.
    Put(pFile, "%s%i Units\n", I, m_nUnits);
    // The members are last indices, so one is added: last row 1 and last column 2 print "2 x 3",
    // and the initial -1 prints 0.
    Put(pFile, "%sTanks: %i x %i\n", I, m_nLastRow + 1, m_nLastColumn + 1);
    for (const auto& [key, pTank] : m_mapTanks)
    {
        fputs(pTank->m_strTank.GetString(), pFile);
        Put(pFile, " %3i/%3i  %3i/%3i", pTank->m_rcGraph[0], pTank->m_rcGraph[1], pTank->m_rcGraph[2],
            pTank->m_rcGraph[3]);
        Put(pFile, "   Key = %s", pTank->m_strKey.GetString());
        fputs("\n", pFile);
        if (!pTank->m_lstTanks.IsEmpty())
        {
            fputs(I, pFile);
            fputs("    Multiple tanks in graph: ", pFile);
            for (POSITION pos = pTank->m_lstTanks.GetHeadPosition(); pos;)
            {
                fputs(pTank->m_lstTanks.GetNext(pos).GetString(), pFile);
                fputs(" ", pFile);
            }
            fputs("\n", pFile);
        }
    }
    for (POSITION pos = m_lstUnits.GetHeadPosition(); pos;)
        m_lstUnits.GetNext(pos)->DumpToFile(pFile, "   ", nPeriods, pPeriodLabels, bRegions);
}
