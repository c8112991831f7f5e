// Folders a process makes for itself outside the model folder (for the
// programs it starts, for its sockets): each holds a lock file that its
// owner keeps locked while it lives, so that a later process can tell a
// folder whose owner was killed from one still in use, and remove it.
#pragma once

#include <functional>
#include <string>

// The lock file inside such a folder.
inline constexpr const char* kOwnedFolderLockFile = "owner.lock";

class COwnedFolder
{
public:
    COwnedFolder() = default;
    // Removes the folder (after its lock is let go).
    ~COwnedFolder();
    COwnedFolder(const COwnedFolder&) = delete;
    COwnedFolder& operator=(const COwnedFolder&) = delete;

    // Makes `base`/`prefix`XXXXXX (mode 0700) holding the locked lock
    // file; FALSE with the reason.
    bool Make(const std::string& base, const std::string& prefix, std::string& error);
    const std::string& Path() const { return m_path; }
    // Removes the folder now.
    void Remove();

private:
    std::string m_path;
    int m_lock = -1;
};

// Whether the owner of a folder made by COwnedFolder has gone: its lock can
// be taken. A folder without the lock file counts as gone once it is older
// than a minute (a folder being made has it within that time), unless
// `stillUsed` says otherwise.
bool OwnedFolderOwnerGone(const std::string& folder, const std::function<bool(const std::string&)>& stillUsed = {});

// Removes the folders in `base` named `prefix` and six more characters that
// are real folders (no links) of this user whose owner has gone; the number
// removed.
int RemoveOrphanedFolders(const std::string& base, const std::string& prefix,
                          const std::function<bool(const std::string&)>& stillUsed = {});
