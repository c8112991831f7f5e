// The run log: the message lines a run, a table load or a validation writes.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

// Severity of a run message.
enum RunMessageSeverity : int
{
    RUNMSG_INFO = 0,
    RUNMSG_WARNING = 1,
    RUNMSG_ERROR = 2,
};

// The text colours of warnings and errors (red in bits 0-7, green 8-15, blue
// 16-23); RGB(255,128,0) and RGB(255,0,0) until the program options set them.
COLORREF GetWarningTextColor();
COLORREF GetErrorTextColor();
void SetWarningTextColor(COLORREF color);
void SetErrorTextColor(COLORREF color);

// The line of the run log file for a message: a warning or an error starts
// with the word of its level ("Warning: ", "Error: ", after any leading
// stars) unless the message already says it ("*** Error: ...", "*** WARNING.
// ..."); information is written as it stands.
CString RunLogLineText(const CString& text, int severity);
// The level a line of the run log says it is (after any leading stars, the
// word in any case followed by ":", "." or a blank): RUNMSG_ERROR for
// "Error", RUNMSG_WARNING for "Warning", else RUNMSG_INFO. The window draws
// warning and error lines in their colours.
int RunLogLineSeverity(std::string_view line);

// Where run messages go. The GUI shows them in the run-log text window; the
// headless implementation appends them to a file.
class IRunLog
{
public:
    virtual ~IRunLog() = default;

    // Makes the file the current log of the given kind (1 run, 2 second log,
    // 3 table load). Messages are appended: what the file already holds (the
    // engine writes to the same file) is kept. FALSE when it cannot be opened.
    virtual BOOL Open(const CString& path, int kind) = 0;
    // Ends the current log; its file stays on disk.
    virtual void Close() = 0;
    virtual BOOL IsOpen() const = 0;
    virtual CString GetPath() const = 0;

    // Appends one message line. The text has already been cut at its first NUL
    // and stripped of trailing blanks by WriteRunMessage.
    virtual void AppendLine(const CString& text, int severity) = 0;
};

// One message as kept by the headless log.
struct RunLogLine
{
    CString text;
    int severity = RUNMSG_INFO;
};

// Headless run log: writes each message as a line of a plain file while a log
// is open, a warning or an error line starting with the word of its level. Every message (also those written while no log is open, which an
// unattended run would otherwise lose) is kept in a bounded in-memory list,
// and warnings and errors can be echoed to a stream for a console run.
class CHeadlessRunLog : public IRunLog
{
public:
    CHeadlessRunLog() = default;
    ~CHeadlessRunLog() override;
    CHeadlessRunLog(const CHeadlessRunLog&) = delete;
    CHeadlessRunLog& operator=(const CHeadlessRunLog&) = delete;

    BOOL Open(const CString& path, int kind) override;
    void Close() override;
    BOOL IsOpen() const override;
    CString GetPath() const override;
    void AppendLine(const CString& text, int severity) override;

    // Messages of at least this severity are also written to the stream
    // (nullptr: no echo). The stream is not owned. A warning is echoed once:
    // the same text again (the next generation's, the next case's) is
    // not written again until the echo is set again (the run's summary
    // counts them).
    void SetEcho(std::FILE* stream, int minSeverity);

    // The messages kept in memory, oldest first (at most kMaxKeptLines).
    std::deque<RunLogLine> GetLines() const;
    void ClearLines();
    int GetKind() const;

    static constexpr size_t kMaxKeptLines = 10000;

private:
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    CString m_strPath;
    int m_nKind = 0;
    std::FILE* m_echo = nullptr;
    int m_nEchoSeverity = RUNMSG_WARNING;
    std::unordered_set<std::string> m_echoedWarnings;
    std::deque<RunLogLine> m_lines;
};

// Writes a run message of severity 0 (information), 1 (warning) or 2 (error)
// to the current run log. The text is read up to its first NUL or nLength
// characters (a negative length: up to the NUL); trailing blanks are removed.
// A warning carries its message code at its end (" [W699]"; one without
// gets its made code, formats/engine/WarningCode.h); a warning whose code
// the run's suppression lists (MSGSUP, REPORT) hold, for its text, is left
// out and counted.
void WriteRunMessage(const char* text, int nLength, int severity);
void WriteRunMessage(const CString& text, int severity);

// How many warnings were left out since the suppression lists were last
// built (ResetSuppressedWarningCount, at the start of a run).
int SuppressedWarningCount();
void ResetSuppressedWarningCount();
