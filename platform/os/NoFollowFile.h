// Files written in place (logs appended to, listings written line by line)
// that are never opened through a symbolic link: a link planted at the path in
// a shared model folder would otherwise turn the write into one elsewhere. A
// link found at the path is removed and a new file made in its place, as the
// whole-file writers replace one; the link's target is never touched. Whole
// files go through AtomicFile.h instead.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

// Opens `utf8Path` for writing: appending (`append`) or emptied first, in
// binary. Null with errno set when it cannot (ELOOP when a link came back
// between removing it and opening the file).
std::FILE* OpenFileNoFollow(const std::string& utf8Path, bool append);

// The same as a descriptor (open flags O_WRONLY|O_CREAT|O_CLOEXEC|O_NOFOLLOW
// with O_APPEND or O_TRUNC; an append to a file that is there without
// O_CREAT); -1 with errno set.
int OpenDescriptorNoFollow(const std::string& utf8Path, bool append, unsigned mode = 0644);

// For a write opened elsewhere (a started program's output, opened in the
// child): removes a link at `utf8Path` and gives the flag to open it with
// beside O_WRONLY|O_CREAT (O_NOFOLLOW; none for the system's own files).
int PrepareNoFollowOpen(const std::string& utf8Path);

// Appends (or, without `append`, writes afresh) `bytes` to the file; false
// with errno set when it could not.
bool WriteFileNoFollow(const std::string& utf8Path, const std::string& bytes, bool append);

// Opens `out` on `utf8Path` the same way, for code that writes through a
// stream (`append` keeps what the file holds, else it is emptied). The
// stream is opened on the file the no-follow open found, through its
// descriptor, so no link can come between. False when it could not.
bool OpenStreamNoFollow(std::ofstream& out, const std::string& utf8Path, bool append);
