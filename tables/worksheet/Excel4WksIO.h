// BIFF4 reader: a plain worksheet, or one sheet of a workbook bundle chosen by
// its name. Row and column counts come from the DIMENSIONS record.
#pragma once

#include "tables/worksheet/Excel3WksIO.h"

class excel4WksIO : public excel3WksIO
{
public:
    // With an empty sheet name the stream is read as one BIFF4 worksheet;
    // otherwise the bundle's sheet of that name (compared without regard to
    // case) is read, and a missing sheet sets the failed flag.
    excel4WksIO(std::istream* stream, LPCTSTR path, LPCTSTR sheet);

    // A sheet of a bundle is held without the rest of the file, so writing
    // it back would lose the other sheets: such a sheet is not saved.
    BOOL CanSave() const override { return !m_bBundleSheet; }
    BOOL Save(LPCTSTR path) override { return m_bBundleSheet ? FALSE : excel3WksIO::Save(path); }

protected:
    explicit excel4WksIO(LPCTSTR path) : excel3WksIO(path) {}

private:
    BOOL m_bBundleSheet = FALSE;
};
