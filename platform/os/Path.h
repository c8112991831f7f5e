// Program paths and the file system. Paths inside the program are CStrings in
// Windows-1252 and may be written Windows-style (model data and stored
// settings carry such paths); the file system takes UTF-8 with '/'.
//
// PathToUtf8 maps a program path to the file system:
//   - '\' and '/' both separate; runs of separators collapse to one.
//   - A drive letter ("C:\Models\x", also "C:Models\x") maps to the folder named
//     by the environment variable QUOR_DRIVE_<letter> (for example
//     QUOR_DRIVE_C=/home/user/c) and, when that is not set, to the root "/":
//     "C:\Models\x" becomes "/Models/x".
//   - A UNC path "\\server\share\x" maps below $QUOR_UNC_ROOT, by default
//     "/net" (the automounter's convention): "/net/server/share/x".
//   - The long-path prefix "\\?\" (and "\\?\UNC\") is dropped first.
//   - Characters go from Windows-1252 to UTF-8, and the bytes PathFromUtf8
//     kept escaped go back as they were (Utf8PathToCp1252), so a path whose
//     bytes are not UTF-8, or name characters outside the code page, still
//     reaches its file.
// A POSIX path passes through unchanged apart from the text conversion.
#pragma once

#include <cstddef>

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <string>
#include <vector>
#include <string_view>

std::string PathToUtf8(const CString& path);

// A file system path (UTF-8) as a program path: '/' stays the separator.
// Every byte is kept: what has no Windows-1252 byte is carried escaped
// (Utf8PathToCp1252); *pLossy is always false. Show such a path to a person
// with Cp1252PathForDisplay.
CString PathFromUtf8(std::string_view utf8, bool* pLossy = nullptr);

// Finds `name` in `folder` without regard to case (ASCII and the accented
// letters of Windows-1252). `name` may be a relative path of several parts
// separated by '\' or '/'. An exact spelling wins; among several spellings that
// differ only in case the first in byte order is taken. On success `actual`
// receives the relative path as spelled on disk, parts joined by '/'.
BOOL FindFileInFolder(const CString& folder, const CString& name, CString& actual);
// Reads and keeps the listing of `folder` (as FindFileInFolder keeps it)
// ahead of the look-ups a caller is about to make there: the first look for
// a name the folder lacks then costs no failed look at that name.
void KeepFolderListing(const CString& folder);
// The same for a bare name in a folder the run looks at once (a neighbour of
// the model folder): a listing kept of the folder answers, else the name as
// spelled is looked at and, failing it, the folder's entries are read once;
// no listing of the folder is kept and no watch of it set.
BOOL FindFileInFolderOnce(const CString& folder, const CString& name, CString& actual);
// What the listing of `utf8Path`'s folder kept in step by the folder's change
// notices (the listing FindFileInFolder reads and keeps) says of its last
// part: 1 when the folder holds an entry of that name without regard to case,
// 0 when it holds none (the file is absent in every spelling: no look at it is
// needed), -1 when no such listing is kept (another file system, a folder not
// yet listed): the caller looks at the file itself. A file another program
// makes in the folder is in the listing from then on.
int KnownInFolderListing(const std::string& utf8Path);
// The same for several names of one folder, with one look at the folder.
std::vector<int> KnownInFolderListing(const std::string& utf8Folder, const std::vector<std::string>& names);
// The same answer without the look at the folder that makes it sure: the
// listing kept for the folder the path named when it was listed, as its
// notices have it now (the same as KnownInFolderListing where the folders on
// the path are watched as well: an absolute path through no symbolic link). Only for a caller that a wrong answer cannot mislead:
// a save whose rename refuses to replace a file it was told is absent, an
// open that creates the file exclusively, each of which then looks at what
// is there as it would have without the answer.
int HintFromFolderListing(const std::string& utf8Path);
// Notes that this process has just made, removed or renamed the file at
// `utf8Path` by a call of its own: a hint about that path, spelled the same,
// reads the folder's change notices first (a hint about any other answers
// from the listing as it stands, without that read). Not needed for being right, only
// for the hint to be right more often: a change left unnoted costs its hint's
// caller the look it makes after a wrong answer.
void NoteOwnChangeInFolderListing(const std::string& utf8Path);
// Whether the file is surely absent by its folder's kept listing
// (KnownInFolderListing answers 0); asked of the listing first, so that a
// file the listing holds costs no look at the folder.
bool KnownAbsentInFolderListing(const std::string& utf8Path);
// How many times a folder's entries have been read for such look-ups (the
// folders' listings are kept between them); for tests and benchmarks.
std::size_t FolderReadsForLookUps();
// How many times a kept listing's folder has been looked at by its path to
// be sure that the path still names it (a listing whose path's every
// folder is watched needs no such look); the same.
std::size_t FolderLooksForLookUps();
// How many times the queue of the kept listings' change notices has been
// read (each look-up reads it until it is found drained); the same.
std::size_t FolderNoticeReadsForLookUps();

// How long before a look at a file its last write must lie for any later
// write to leave another modification time: two ticks of the system's
// coarse clock (at least a millisecond), which stamps the writes, where the
// open file `fd` lies on a local file system that keeps file times to the
// nanosecond (ext4, xfs, btrfs, tmpfs) and `modifiedNs`, its modification
// time, shows a part of a second (an ext4 made with small inodes keeps
// whole seconds). 0 where that is not known (another file system, whose
// times may be coarse or stamped by another machine's clock): the caller
// keeps its own, longer margin.
long long FileTimeSettleNanoseconds(int fd, long long modifiedNs);

// Resolves every part of `path` case-insensitively as far as it exists.
// `resolved` gets the file system spelling (as a program path with '/'), with
// the parts that do not exist appended as given; TRUE when the whole path exists.
BOOL ResolvePathNoCase(const CString& path, CString& resolved);

BOOL PathExists(const CString& path);
BOOL IsDirectoryPath(const CString& path);
BOOL IsFilePath(const CString& path); // a regular file (or a link to one)
// Creates the folder and the folders above it; TRUE when it exists afterwards.
BOOL MakeDirectories(const CString& path);
// Makes the folder new (the folder above it exists) for files of this
// process alone, held as its own (HoldOwnFolder) until it is removed; FALSE
// when it could not be made, or was there already.
BOOL MakeOwnFolder(const CString& path);
// The same for a folder not made yet: held at once, made only by the first
// save that writes a file under its name in it (files it keeps without a
// name, SetOwnFolderDestination, need no folder). FALSE when something is
// there already.
BOOL HoldOwnFolderMadeWhenNeeded(const CString& path);
// Removes a file or an empty folder; FALSE when missing or not removed.
BOOL RemovePath(const CString& path);
// Removes a file or a folder with everything in it; FALSE when missing or not removed.
BOOL RemovePathTree(const CString& path);
// Renames a file or folder. Unless `replaceExisting`, an existing target makes it fail.
BOOL RenamePath(const CString& from, const CString& to, BOOL replaceExisting = FALSE);

// Joins a folder and a name: the folder, a separator unless the folder
// already ends with '\' or '/', and the name. An empty folder gives the name
// alone. The separator follows the folder's spelling (SeparatorFor);
// PathToUtf8 maps either separator to the file system.
CString JoinPath(const CString& folder, const CString& name);
// The folder ending with a separator, chosen as JoinPath chooses it, unless it
// already ends with '\' or '/'. An empty folder stays empty.
CString WithTrailingSeparator(const CString& folder);
// The separator a path spelled like `folder` goes on with: '\' for one written
// Windows-style (a '\' or a drive letter in it), '/' otherwise.
char SeparatorFor(std::string_view folder);
