// One process at a time in a folder: an exclusive `flock` on a lock file in
// it, held for as long as the object lives.
//
// The holder writes its process id, host and start time into the lock file,
// so a second process that is refused can say who holds the folder. The lock
// belongs to the open file, not to the file name: it ends when the holder
// ends however it ends (a kill included), and a stale lock file left by a
// killed process is simply taken over. The file is opened without following
// a link (a link planted in the folder under the lock file's name refuses the
// lock) and is not inherited by programs the holder starts.
//
// The holder removes the lock file when it lets go. A process that opened the
// file just before it was removed would then lock a file that is no longer in
// the folder; so after taking the lock the file is checked to be still the one
// under that name, and the attempt is repeated when it is not.
#pragma once

#include <string>

class CFolderLock
{
public:
    enum class Result
    {
        Locked,   // this object holds the folder
        Held,     // another process (or another open in this one) holds it
        ReadOnly, // the folder cannot be written: no lock file, and no run can write there either
        Failed,   // the lock file could not be made or locked
    };

    CFolderLock() = default;
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Takes the lock on `utf8Folder` without waiting. With Held, `holder` says
    // who holds it ("process 1234 on host, started 2026-12-18 07:01:02", or
    // "another process" while the holder has not yet written its name); with
    // ReadOnly and Failed, `error` says what failed.
    Result Lock(const std::string& utf8Folder, std::string& holder, std::string& error);
    // Lets go of the lock and removes the lock file (nothing when not held).
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }

    // Name of the lock file in the folder.
    static const char* FileName();

private:
    int m_fd = -1;
    std::string m_path;
};
