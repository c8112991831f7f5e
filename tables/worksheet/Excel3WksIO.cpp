/*
 * Loads a BIFF3 stream into the inherited store, setting the generation before LoadStore checks
 * the records.
 */
#include "tables/worksheet/Excel3WksIO.h"

excel3WksIO::excel3WksIO(std::istream* stream, LPCTSTR path) : excel2WksIO(path)
{
    m_nGeneration = 3;
    std::vector<unsigned char> data;
    if (!ReadWholeStream(stream, data))
    {
        Fail("the file could not be read");
        return;
    }
    LoadStore(std::move(data));
}
