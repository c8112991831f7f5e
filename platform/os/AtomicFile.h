// Whole-file writes through a temporary file and a rename, so a failed save
// never destroys the file it was meant to replace. Every file the program
// writes whole goes through here.
//
// The temporary file is made beside the target, as "<name>.tmp-" followed by
// 16 random hex digits: a name nobody can predict, created exclusively and
// never through a symbolic link (O_CREAT|O_EXCL|O_NOFOLLOW), so a link planted
// in a shared folder cannot turn a save into a write elsewhere. It is readable
// by its owner only until it is complete; then it gets its final mode: a file
// that replaces another keeps the other's mode, a new file gets the mode asked
// for within the umask, and a copy gets the mode of the file it copies. Only a
// regular file (or a link, which is replaced, never written through) is ever
// replaced, and nothing but the temporary file is ever removed.
//
// A target known to be absent (the caller says so, or its folder's kept
// listing holds no such name) gets a file without a name in its folder
// instead (O_TMPFILE), made with its final mode where the folder gives it,
// and linked in whole by Commit; the link never replaces a file there after
// all, which then takes the temporary name and the rename as above.
//
// A save killed between creating and renaming its temporary file leaves it
// behind (a file without a name leaves nothing). The next save of the same
// target removes such leftovers: names of the same pattern, owned by the
// same user, last written before the saving process started (so the
// temporary file of a save still running elsewhere is kept).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Called once the temporary file is complete and on disk, just before the
// rename. Returning false abandons the write: the temporary file is removed,
// the target is left as it was, and `err` says why.
using AtomicBeforeReplace = std::function<bool(const std::string& tmpUtf8Path, std::string& err)>;

// One file written in pieces, appearing at its path whole on Commit or not at all.
class CAtomicFile
{
public:
    CAtomicFile() = default;
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;
    // Discards the temporary file unless it was committed.
    ~CAtomicFile();

    // Creates the temporary file for `utf8Path`. `mode` is the permission of a
    // new file (within the umask); a file that is replaced keeps its own.
    // `targetKnownAbsent`: as SetTargetKnownAbsent, known as the file is made.
    bool Open(const std::string& utf8Path, std::string& err, unsigned mode = 0644, bool targetKnownAbsent = false);
    // Mode of a new file exactly (not masked), as a copy takes the mode of its source.
    void SetExactNewFileMode(unsigned mode);
    // Without syncing, Commit is faster and still atomic, but a crash of the
    // system (not of the program) may lose the new content.
    void SetSync(bool sync) { m_sync = sync; }
    // The caller knows the target to be absent (its folder's kept listing
    // holds no such name): Commit does not look at it first; its link or
    // rename refuses to replace what is there after all, which is then
    // looked at and replaced as any other target.
    void SetTargetKnownAbsent() { m_knownAbsent = true; }
    bool Write(std::string_view bytes, std::string& err);
    // The same, the bytes going to the file at once (after those buffered)
    // rather than copied into the buffer first: for a piece that is the
    // file's whole text or its rest.
    bool WriteNow(std::string_view bytes, std::string& err);
    // Overwrites bytes already written (e.g. a header completed at the end).
    bool WriteAt(unsigned long long offset, std::string_view bytes, std::string& err);
    // Inserts bytes at `offset` of what was written, moving what follows up a
    // piece at a time (the file is never held whole); later writes go on at
    // the new end.
    bool InsertAt(unsigned long long offset, std::string_view bytes, std::string& err);
    // Syncs the temporary file, gives it its final mode, runs `step`, renames
    // it over the target and syncs the folder. On failure the target is unchanged.
    bool Commit(std::string& err, const AtomicBeforeReplace& step = {});
    // Removes the temporary file; the target is unchanged.
    void Discard();

    // The temporary file's descriptor (open for reading and writing), for a
    // caller that reads, writes and seeks in it itself; what Write holds is
    // written first. -1 when no file is open or that write failed.
    int Descriptor(std::string& err);

    bool IsOpen() const { return m_fd >= 0; }
    // The system's error number of the last failure (0 when it was not the system's).
    int ErrorNumber() const { return m_errno; }
    const std::string& TemporaryPath() const { return m_tmp; }

private:
    bool Flush(std::string& err);
    bool WriteThrough(std::string_view bytes, std::string& err);
    bool Fail(std::string& err, const std::string& what, int error);

    std::string m_target;
    std::string m_tmp;
    std::string m_buffer;
    int m_fd = -1;
    int m_errno = 0;
    bool m_sync = true;
    unsigned m_mode = 0644;
    bool m_exactMode = false;
    bool m_knownAbsent = false;    // the target is in a held folder and was never saved there
    bool m_inPlace = false;        // written under the target's own name (a held folder's new file)
    bool m_unnamed = false;        // made without a name where its held folder's files go (O_TMPFILE)
    bool m_linkedIn = false;       // made without a name in the target's folder, linked in by Commit
    bool m_modeAtCreation = false; // made with the mode asked for, less the umask
    bool m_listingAsked = false;   // the target's folder listing was asked as the file was made
};

// Writes `bytes` to `utf8Path` through a CAtomicFile. On any failure the
// old file is left as it was and `err` says what failed.
bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, std::string& err, unsigned mode = 0644,
                         const AtomicBeforeReplace& step = {});

// The same for output a later run writes again (reports): the file is still
// replaced whole, but neither it nor its folder is synced to the disk.
bool WriteOutputFileAtomically(const std::string& utf8Path, std::string_view bytes, std::string& err);

// The same for a file written by a writer that opens a path itself (an
// outside library's file writer): the writer is handed a path that names the
// open temporary file by its descriptor ("/proc/self/fd/N"), so whatever
// sits at `utf8Path` (a planted link) is never opened; what it wrote is then
// renamed into place. `writer` returns false, with `err` set, when it failed:
// the target is then left as it was.
bool WriteFileThroughWriter(const std::string& utf8Path, const std::function<bool(const std::string& path)>& writer,
                            std::string& err);

// Copies `fromUtf8` to `toUtf8` the same way; the copy gets the mode of the
// file it copies (never wider than that of a file it replaces). Without
// `sync`, the copy is renamed into place without being synced (CAtomicFile::SetSync).
bool CopyFileAtomically(const std::string& fromUtf8, const std::string& toUtf8, std::string& err, bool sync = true);

// Moves the regular file `fromUtf8` (a file the program wrote, or a held
// folder's file kept without a name) onto `toUtf8`, replacing what is
// there: a link at `toUtf8` is replaced, never written through, and a link
// or anything but a regular file at `fromUtf8` is refused.
// Across file systems the file is copied as CopyFileAtomically does, then
// removed. On failure `toUtf8` is left as it was and `err` says why.
bool MoveFileReplacing(const std::string& fromUtf8, const std::string& toUtf8, std::string& err, bool sync = false);

// Removes the file (not a folder) at `utf8Path` as unlink does: 0, or -1
// with errno set. The blocks of a regular file are freed later, on the
// thread that frees those of the files a save replaces.
int RemoveFileReleasingLater(const std::string& utf8Path);

// Syncs the file at `utf8Path` and its folder to the disk, as a synced save
// would have left them; true when done, and when there is no such file.
bool SyncFileToDisk(const std::string& utf8Path);

// Whether `name` (a bare file name) is a temporary file name made for `target`
// (a bare file name too).
bool IsAtomicTemporaryName(std::string_view target, std::string_view name);

// Folders this process made new for files of its own and holds alone while
// they stand (a run's held reports, made by MakeOwnFolder): a name the
// process has not saved in such a folder is known to be absent. A save of
// such a name is written under the name itself, with no temporary file nor
// rename (removed again when it fails); one of a name saved there before
// looks at no target (a file found there after all, made some other way, is
// found by the rename, which never replaces it unseen, and is then replaced
// as any other), and checks for other programs' files in it are answered
// without a look. The folder is held from HoldOwnFolder until
// ReleaseOwnFolder (RemovePathTree and RemovePath of it, or of a folder
// above it, let it go). `madeWhenNeeded`: the folder is not there yet (the
// folder above it is) and is made by the first save that writes a file
// there under its name; files made without a name where the folder's files
// go need none.
void HoldOwnFolder(const std::string& utf8Folder, bool madeWhenNeeded = false);
void ReleaseOwnFolder(const std::string& utf8Folder);
// The held folder's files are moved into `utf8Destination` (a folder on
// the same file system) when taken: its new files are made there at once,
// without a name, and kept open until MoveHeldUnnamedFile links each in
// (ReleaseOwnFolder lets those not moved go: they leave nothing behind, as
// they do when the process is killed). At most a few hundred are kept open at
// once; further ones are written in the held folder as before. False when
// `utf8Folder` is not held.
bool SetOwnFolderDestination(const std::string& utf8Folder, const std::string& utf8Destination);
// Moves the held folder's file `fromUtf8`, when it is one kept without a
// name, to `toUtf8` in its destination: linked in under that name, or, where
// a file is there and `replaceExisting`, linked under a temporary name
// beside it and renamed over it (within the folder). False (nothing done,
// `moved` untouched) when `fromUtf8` is no such file; else `moved` says
// whether the file took its place (when not, it is still the held folder's,
// as a failed rename leaves its file).
bool MoveHeldUnnamedFile(const std::string& fromUtf8, const std::string& toUtf8, bool replaceExisting, bool& moved);
// The content of the held folder's file `utf8Path` kept without a name;
// false when there is no such file.
bool ReadHeldUnnamedFile(const std::string& utf8Path, std::string& bytes);
// The whole content of the open file `fd`, read from its start whatever its
// offset; false on a read error.
bool ReadWholeOpenFile(int fd, std::string& bytes);
// Drops the held folder's file `utf8Path` kept without a name; true when there was one.
bool DropHeldUnnamedFile(const std::string& utf8Path);
// Whether `utf8Path` names an entry of a held folder that this process has not saved there.
bool IsKnownAbsent(const std::string& utf8Path);
// Notes that `utf8Path` was made by a way other than a save (a rename into the folder).
void NoteMadeInOwnFolder(const std::string& utf8Path);

// How many times saves have looked at their targets (for tests and benchmarks).
std::size_t AtomicTargetLooks();

// Test support: while set, writes fail after the temporary file has been written
// and synced, just before the rename (as a crash or a full disk at that moment would).
void SetAtomicWriteFailureForTesting(bool fail);
