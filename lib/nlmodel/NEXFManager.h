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
    // Writes the file through a temporary name; false with the reason. A
    // store with a name the file cannot carry (one holding a blank, which
    // the reader takes as a separator, or an empty one) is refused naming
    // it, and no file is left at the output path.
    bool Write(std::string& error);
    void Release() { m_pStore = nullptr; }

    static std::string FormatProblem(const IQVTMgr& store);
    // The first name of the store that a NEXF file cannot carry, as
    // "row \"A B\""; empty when every name can be written.
    static std::string NameNotWritable(const IQVTMgr& store);

private:
    std::string m_strPath;
    const IQVTMgr* m_pStore = nullptr;
};
