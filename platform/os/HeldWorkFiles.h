// Work files a run passes between its steps in memory. While a holding is in
// place for a folder, the files of the names it holds (compared without
// regard to ASCII case; a '?' stands for any one character, so that
// "Resul???.flo" holds every case's flowsheet) are written into memory
// instead of the folder and read back from there; at the holding's end (or
// an explicit Flush, before another program is handed the folder) each file
// written since the last flush goes to the folder once, through the atomic
// writer, under the name it was first written by, and leaves the memory: the
// folder's copy is the file from then on, until the run writes it again. A
// file of a held name that was never written in memory is read from the
// folder as before, so a file an earlier run left there still reads.
//
// Writers and readers of a held name ask here first: a write returns false
// when the path is not held (the caller writes the file itself), a read gives
// no bytes when the memory holds no such file (the caller reads the folder).
// Removing a held file removes it from memory; the caller removes it from the
// folder too, as it always did.
//
// Only files of at most kHeldFileLimit bytes are held: a larger one (the
// saved problem of a large model) goes to the folder when it is written, as
// it always did, where its write costs little beside its size and the memory
// stays free. The files in memory together hold at most kHeldTotalLimit
// bytes: past it the file written longest ago (a case's flowsheet that no
// later step writes again) goes to the folder then, once, so that the memory
// a run holds does not grow with its cases.
//
// One holding at a time, for one folder (and the folders added to it); the
// functions may be called from any thread.
//
// The engine library links its own copy of this unit: once the host has
// loaded it, the library is handed the program's layer (a table of plain
// functions, Bridge) and its copy forwards every question to it (ForwardTo),
// so that the files the engine and the program hand each other meet in the
// one memory.
#pragma once

#include <functional>
#include <initializer_list>
#include <istream>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C"
{
    // A copy of the layer as another copy sees it; paths are UTF-8 bytes with
    // their length, answers 1 for yes and 0 for no.
    struct QuorHeldWorkFilesBridge
    {
        int (*isHeld)(const char* path, std::size_t length);
        int (*write)(const char* path, std::size_t length, const char* bytes, std::size_t size);
        // Hands the bytes of a file in memory to put(sink, ...) once; 0 when
        // the memory holds no such file.
        int (*read)(const char* path, std::size_t length, void* sink,
                    void (*put)(void* sink, const char* bytes, std::size_t size));
        int (*remove)(const char* path, std::size_t length);
        int (*inMemory)(const char* path, std::size_t length);
    };
}

namespace heldfiles
{

// The holding of one run: holds the names in `folderUtf8` from construction
// and flushes them at destruction, however the run ends. A second holding
// while one is in place holds nothing.
class CHeldWorkFiles
{
public:
    CHeldWorkFiles(const std::string& folderUtf8, std::initializer_list<const char*> names);
    CHeldWorkFiles(const std::string& folderUtf8, const std::vector<std::string>& names);
    ~CHeldWorkFiles();
    CHeldWorkFiles(const CHeldWorkFiles&) = delete;
    CHeldWorkFiles& operator=(const CHeldWorkFiles&) = delete;

    // Holds the same names in another folder too (a global model's plant
    // folders, known once the run has read its model).
    void AddFolder(const std::string& folderUtf8);
    // Writes every file changed in memory since the last flush to the
    // folder, where it is read from then on; false with `err` naming the
    // files that could not be written (they stay held, to be tried again).
    bool Flush(std::string& err);
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};

// Flushes the holding in place, if any (CHeldWorkFiles::Flush), for a step that
// hands the folder's files to another process.
bool FlushHeld(std::string& err);

inline constexpr std::size_t kHeldFileLimit = std::size_t(1) << 20;
inline constexpr std::size_t kHeldTotalLimit = std::size_t(2) << 20;

// Whether `utf8Path` names a held file: its folder is a held folder and its
// name one of the held names.
bool IsHeld(const std::string& utf8Path);
// Whether a file of `size` bytes written at `utf8Path` goes into memory.
bool Holds(const std::string& utf8Path, std::size_t size);
// Puts the bytes of a held file into memory; false when the path is not held
// or the bytes are more than the limit (the caller writes the file itself;
// the memory's older copy is dropped).
bool Write(const std::string& utf8Path, std::string bytes);
// The same for bytes the caller keeps: copied once, where they are held.
bool WriteCopy(const std::string& utf8Path, std::string_view bytes);
// The bytes of a held file in memory; null when the memory holds none (the
// path is not held, or the file was never written or was removed).
std::shared_ptr<const std::string> Read(const std::string& utf8Path);
// A stream over the file: its bytes in memory when the memory holds it,
// else the file itself (check the stream before reading: a file that cannot
// be opened gives a failed stream).
std::unique_ptr<std::istream> OpenForReading(const std::string& utf8Path);
// Whether the memory holds the file.
bool InMemory(const std::string& utf8Path);
// Drops the file from memory; true when it was there.
bool Remove(const std::string& utf8Path);
// Copies or moves a file the memory holds to another held path; false (nothing
// done) when `from` is not in memory or `to` is not held.
bool Copy(const std::string& fromUtf8, const std::string& toUtf8);
bool Move(const std::string& fromUtf8, const std::string& toUtf8);

// For an outside library that writes or reads a file by its path alone: the
// library is handed an anonymous memory file ("/proc/self/fd/N", no file in
// any folder). WriteThroughWriter puts what `writer` wrote there into memory
// as the held file (into the folder when it is more than the limit); false
// (nothing done) when the path is not held, else `written` says whether the
// writer and that write succeeded. ReadThroughReader hands the
// held file's bytes to `reader`; false (nothing done) when the memory holds no
// such file, else `read` is what the reader answered.
bool WriteThroughWriter(const std::string& utf8Path, const std::function<bool(const std::string& path)>& writer,
                        bool& written, std::string& err);
bool ReadThroughReader(const std::string& utf8Path, const std::function<bool(const std::string& path)>& reader,
                       bool& read);

// This copy's layer, for another copy to forward to.
const QuorHeldWorkFilesBridge* Bridge();
// Makes this copy ask another copy's layer (null, or this copy's own bridge:
// its own again). The holdings are the other copy's then; Flush, FlushHeld
// and PendingNames stay this copy's.
void ForwardTo(const QuorHeldWorkFilesBridge* bridge);

// The names of the files in memory that have not reached the folder yet; for tests.
std::vector<std::string> PendingNames();

} // namespace heldfiles
