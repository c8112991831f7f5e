// Starting other programs: always with an argument vector, never through a
// shell, so blanks, quotes and other special characters in arguments reach the
// program unchanged.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <string>
#include <utility>
#include <vector>

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

// How CProcess starts a program.
struct ProcessOptions
{
    CString workingDirectory;                             // empty: the current folder
    std::vector<std::pair<CString, CString>> environment; // variables added or replaced
    CString stdoutFile;                                   // empty: inherited
    CString stderrFile;                                   // empty: inherited; may equal stdoutFile
    BOOL appendOutput = FALSE;                            // append to the output files instead of replacing them
    BOOL stdinFromNull = FALSE;                           // read standard input from /dev/null
    // The child leads its own process group, so Kill also ends the
    // programs it started.
    BOOL ownProcessGroup = TRUE;
    // The child leads a session of its own, so EndSession can end the
    // programs it started even when they left its process group.
    BOOL ownSession = FALSE;
    // Standard output and standard error on one pipe that ReadOutput reads
    // (in place of the output files).
    BOOL outputPipe = FALSE;
    // The child runs in a network of its own (new user and network
    // namespaces, the user mapped to itself) whose only interface is the
    // loopback one: nothing it or its descendants listen on can be reached
    // from another machine or from this one's own network. Only a program
    // given by its path, with the standard input from /dev/null or
    // inherited, the output pipe or inherited outputs. Start fails, saying
    // why, where the system allows no such namespaces.
    BOOL privateNetwork = FALSE;
    // With privateNetwork and a port: a TCP socket listening on 127.0.0.1 at
    // that port of the child's network, made before the program starts and
    // handed to this process (TakeListenSocket), for the child's processes
    // to connect to.
    int privateListenPort = 0;
    // With privateNetwork: the child is killed (SIGKILL) when the thread that
    // started it ends, the whole process killed included.
    BOOL endWithParent = FALSE;
};

class CProcess
{
public:
    using Options = ProcessOptions;

    enum WaitResult
    {
        Exited,
        TimedOut,
        WaitFailed
    };

    CProcess() = default;
    // Does not end a running process (like closing a process handle); one
    // that has already ended is collected.
    ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Starts `program` with `args` (not counting the program itself). A program
    // name without a separator is looked up in PATH; a path may be written
    // Windows-style. Program path and arguments are converted to UTF-8.
    BOOL Start(const CString& program, const std::vector<CString>& args, const Options& options = Options());
    // The same with the program and arguments already in UTF-8.
    BOOL StartUtf8(const std::string& program, const std::vector<std::string>& args,
                   const Options& options = Options());

    // Waits up to `timeoutMs` milliseconds (INFINITE waits for ever). The
    // wait blocks on the child and returns as soon as it has ended.
    WaitResult Wait(DWORD timeoutMs = INFINITE);
    BOOL IsRunning();
    // Ends the process (and its group) at once and collects it.
    BOOL Kill();
    // With ownSession: ends (SIGKILL, each by its id) every process still in
    // the child's session, the child's descendants that outlived it
    // included; the number ended.
    int EndSession();
    // With ownSession: the ids of the processes in the child's session
    // other than the child itself.
    std::vector<int> SessionMembers() const;

    // The exit code once the process has ended; 128 + the signal number when a
    // signal ended it. FALSE while it runs or when it never started.
    BOOL GetExitCode(DWORD& code) const;
    // The signal that ended the process, 0 when it exited normally.
    int GetTermSignal() const { return m_signal; }
    int GetPid() const { return m_pid; }
    // With the output pipe: appends what the program wrote so far, without
    // waiting; FALSE once the pipe is closed (the program and its children
    // ended) and nothing more is left.
    BOOL ReadOutput(std::string& text);
    // Why Start or Wait failed.
    const CString& GetLastError() const { return m_error; }
    // The listening socket of privateListenPort, now the caller's to close;
    // -1 when there is none.
    int TakeListenSocket()
    {
        const int s = m_listenSocket;
        m_listenSocket = -1;
        return s;
    }

    // Starts, waits up to `timeoutMs` and kills the process when the time is up.
    // TRUE when the process ran and ended within the time; `exitCode` tells how.
    static BOOL Run(const CString& program, const std::vector<CString>& args, const Options& options, DWORD timeoutMs,
                    DWORD& exitCode, CString* error = nullptr);

private:
    void Reaped(int status);
    WaitResult WaitPolling(DWORD timeoutMs);
    BOOL StartInPrivateNetwork(const std::string& prog, char* const* argv, char* const* envp,
                               const std::string& workDir, const Options& options);

    int m_pid = -1;
    int m_outputPipe = -1;   // the read end of the output pipe
    int m_listenSocket = -1; // privateListenPort's, until taken
    bool m_running = false;
    bool m_ownGroup = false;
    bool m_ownSession = false;
    bool m_ended = false;
    DWORD m_exitCode = 0;
    int m_signal = 0;
    CString m_error;
};
