// File logger: opens its file lazily on the first write, keeps it open and
// stamps each message with the local date and time ("%c" of the C locale,
// three blanks, then the text). The stream is flushed after more than 10240
// characters of message text, by Flush and by the destructor.
#pragma once

#include "util/ILogging.h"

#include "platform/afx/String.h"

#include <fstream>
#include <string>

class Logging : public ILogging
{
public:
    // States of the log file.
    enum
    {
        StateClosed = 0,
        StateOpened = 1,
        StateFailed = -1
    };
    // Characters of message text after which the stream is flushed.
    enum
    {
        FlushThreshold = 10240
    };

    Logging();
    ~Logging() override;
    Logging(const Logging&) = delete;
    Logging& operator=(const Logging&) = delete;

    void SetLevel(int nLevel) override;
    void SetFileName(const char* pszName) override;
    void SetDirectory(const char* pszFolder) override;
    void Write(const char* pszText) override;
    void Flush() override;

    // Back to the constructor's state: switched off, names empty. An open
    // file is left as it is; it is closed by the next Flush or before the
    // next opening.
    void Reset();

    bool IsEnabled() const { return m_bEnabled; }
    int GetState() const { return m_nState; }
    int GetPendingCount() const { return m_nCount; }
    const CString& GetFileName() const { return m_strFileName; }
    const CString& GetDirectory() const { return m_strDirectory; }

private:
    void Open();
    void WritePending();

    bool m_bEnabled = false;
    int m_nState = StateClosed;
    int m_nCount = 0; // message characters since the last flush
    std::ofstream m_stream;
    std::string m_pending; // stamped messages not yet written to the file
    CString m_strFileName;
    CString m_strDirectory;
};
