// The NEXF manager: writes a problem store as a NEXF file in the generator's
// line layouts (formats/NexfFile.h), with numbers in 17 significant digits,
// terms row by row. A store read from a NEXF file comes back the same from
// the file written of it (a store built in code in another order comes back
// with its rows and columns in the order of the terms). Used in its order:
// SetOutputFile, AttachProblem, Write, Release.
#pragma once

#include <string>

class IQVTMgr;

class CNEXFManager
{
public:
    void SetOutputFile(const std::string& path) { m_strPath = path; }
    void AttachProblem(const IQVTMgr* store) { m_pStore = store; }
    // Writes the file through a temporary name; false with the reason.
    bool Write(std::string& error);
    void Release() { m_pStore = nullptr; }

    static std::string FormatProblem(const IQVTMgr& store);

private:
    std::string m_strPath;
    const IQVTMgr* m_pStore = nullptr;
};
