// A small text log: the owner sets the switch, folder and file name; writers
// only call Write.
#pragma once

class ILogging
{
public:
    virtual ~ILogging() = default;

    // Switches writing on (non-zero) or off.
    virtual void SetLevel(int nLevel) = 0;
    // Name of the log file, without a folder.
    virtual void SetFileName(const char* pszName) = 0;
    // Folder of the log file; a trailing "\" is added when missing.
    virtual void SetDirectory(const char* pszFolder) = 0;
    // Writes one message as given (writers end it with "\n" themselves).
    virtual void Write(const char* pszText) = 0;
    // Flushes and closes the file; the next Write appends to it again.
    virtual void Flush() = 0;
};
