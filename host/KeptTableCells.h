// The tables as read from their workbooks (CTableReadCache's entries) kept
// in a file of the model's folder, "tables.cells", so that a new process
// gives a table back without opening, inflating and parsing its workbook: a
// run or a generation in a fresh process reads every table once otherwise,
// and that read is half of a generation's cost.
//
// A table is given back only while each of its sources has the size, the
// modification time and the content hash it had when the table was read
// (the hash is taken over the whole file as it stands when the table is
// written out, and again when the file is loaded), and only by the very
// program that wrote the file (its size and modification time are in the
// file): a table kept by another build of the reader is never trusted. A
// file that is damaged, cut short or of another layout is ignored as if it
// were missing. The entries loaded still go through the cache's own stamp
// check on every request, so a source written during the process is read
// again as before.
//
// QUOR_KEEP_TABLE_CELLS=0 in the environment turns the file off (neither
// read nor written).
#pragma once

#include "host/TableReadCache.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CKeptTableCells
{
public:
    static CKeptTableCells& Get();

    static constexpr const char* kFileName = "tables.cells";

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }

    // The first time in the process a table of the model in `folder` is asked
    // for: the tables of the folder's file whose sources are unchanged go
    // into the cache. Later calls for the same folder do nothing.
    void LoadOnce(const CString& folder, CTableReadCache& cache);
    // The cache has just kept the table of `key`, read from `paths`, for the
    // model in `folder`: it goes into the folder's file at the next Save.
    void Note(const CString& folder, const std::string& key, const CStringArray& paths);
    // Writes the file of every folder with tables noted since it was last
    // written or loaded (the tables of the file still kept and still of
    // unchanged sources, with those noted). Called as an engine call ends.
    void Save(const CTableReadCache& cache);
    // Forgets the folders (loaded and noted) and the content hashes; the
    // files stay.
    void Reset();

    // The content hash of a file's bytes (64 bits; a change of content
    // changes it but for a chance of one in 2^64).
    static std::uint64_t HashBytes(const void* data, std::size_t size);

    // Memory a file is read through, a block at a time.
    struct Block
    {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };

private:
    CKeptTableCells();

    struct Folder
    {
        bool loaded = false;
        bool changed = false;
        std::map<std::string, std::vector<std::string>> tables; // key -> source paths
    };
    struct Hashed
    {
        WksFileStamp stamp;
        std::uint64_t hash = 0;
    };
    // The hash of the file at `path` while it keeps `stamp`; FALSE when the
    // file is missing, cannot be read or does not have that stamp.
    bool ContentHash(const std::string& path, const WksFileStamp& stamp, std::uint64_t& hash);
    void Write(const std::string& folder, Folder& f, const CTableReadCache& cache);

    bool m_bEnabled = true;
    std::unordered_map<std::string, Folder> m_folders;
    CString m_lastLoaded;                             // the folder LoadOnce saw last (loaded then)
    std::unordered_map<std::string, Hashed> m_hashes; // by path
    // The blocks the kept files and the sources are read through.
    Block m_block, m_hashBlock;
};
