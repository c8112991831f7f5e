// BIFF3 worksheet reader: cells carry XF indexes; widths come from COLINFO.
#pragma once

#include "tables/worksheet/Excel2WksIO.h"

class excel3WksIO : public excel2WksIO
{
public:
    excel3WksIO(std::istream* stream, LPCTSTR path);

protected:
    explicit excel3WksIO(LPCTSTR path) : excel2WksIO(path) {}
};
