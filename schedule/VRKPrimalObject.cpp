/*
 * Sizes, archives and prints the four value arrays of one LP column. Slot 0 is archived with the
 * rest but left out of the dump, which starts at period 1.
 */
#include "schedule/VRKPrimalObject.h"

using namespace vrk;

CVRKPrimalObject::CVRKPrimalObject(int nSize)
{
    m_arrActivity.SetSize(nSize);
    m_arrMin.SetSize(nSize);
    m_arrMax.SetSize(nSize);
    m_arrMarvalue.SetSize(nSize);
}

void CVRKPrimalObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    Io(ar, m_arrActivity);
    Io(ar, m_arrMin);
    Io(ar, m_arrMax);
    Io(ar, m_arrMarvalue);
    CheckSchema(ar, nSchema, 0, "CVRKPrimalObject");
}

void CVRKPrimalObject::DumpToFile(FILE* pFile, CString strIndent, CString strLabel)
{
    const char* I = strIndent.GetString();
    Put(pFile, "%s  %s : %s ", I, m_strName.GetString(), strLabel.GetString());
    // The header takes its period count from m_arrMin: a size of 4 gives Per 1 to Per 3, and a
    // size of 0 or 1 gives no period columns.
    for (int p = 1; p < m_arrMin.GetSize(); ++p)
        Put(pFile, "         Per %i", p);
    fputs("\n", pFile);
    // Each value line runs over its own array's periods.
    const struct
    {
        const char* label;
        // A reference, so the table copies no array and is valid only while this object lives.
        const CVRKDoubleArray& values;
    } lines[] = {{"%s  Min     :     ", m_arrMin},
                 {"%s  Activity:     ", m_arrActivity},
                 {"%s  Max     :     ", m_arrMax},
                 {"%s  Marvalue:     ", m_arrMarvalue}};
    for (const auto& line : lines)
    {
        Put(pFile, line.label, I);
        for (int p = 1; p < line.values.GetSize(); ++p)
            Put(pFile, " %13.6f", line.values[p]);
        fputs("\n", pFile);
    }
    fputs("\n", pFile);
}
