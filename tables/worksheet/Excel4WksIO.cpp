/*
 * Loads either the whole stream or one sheet extracted from a bundle; both paths end in LoadStore,
 * which fills the inherited record store.
 */
#include "tables/worksheet/Excel4WksIO.h"

#include "tables/worksheet/WksRecords.h"

excel4WksIO::excel4WksIO(std::istream* stream, LPCTSTR path, LPCTSTR sheet) : excel3WksIO(path)
{
    m_nGeneration = 4;
    std::vector<unsigned char> data;
    if (!ReadWholeStream(stream, data))
    {
        Fail("the file could not be read");
        return;
    }
    CString name(sheet ? sheet : "");
    if (name.IsEmpty())
    {
        LoadStore(std::move(data));
        return;
    }
    std::vector<unsigned char> sheetData;
    if (!WksRec::ExtractBundleSheet(data.data(), data.size(), name, sheetData))
    {
        Fail("the workbook has no sheet \"" + name + "\"");
        return;
    }
    // Reached only when the sheet was found; from here on CanSave and Save refuse.
    m_bBundleSheet = TRUE;
    LoadStore(std::move(sheetData));
}
