/*
 * Carries an engine's dealings with the host program over a table of callbacks: it reads a model's
 * tables, finds its run files, and reports issues and run status. A table read goes through
 * Request, which fills the host's held buffers, enlarges them when the answer says they are too
 * small, and then applies the case's EXPERT changes; Answer or AnswerIs must use those buffers
 * before the next Request overwrites them. Capacities, folders and spare buffers are shared
 * between hosts under locks. The buffers and expert state of one host have no lock, so two threads
 * must not read through the same host at once.
 */
#include "lib/engine/EngineHost.h"

#include "lib/engine/ExpertRules.h"
#include "formats/ModelType.h"
#include "formats/engine/TableRequest.h"
#include "formats/engine/WarningCode.h"
#include "platform/afx/PathBytes.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <functional>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace fs = std::filesystem;

namespace qengine
{
namespace
{

// Host names travel in blank-padded fields of 8 bytes and row texts in fields of 24, with no NUL
// promised at the end. The buffer sizes and offsets below are multiples of these widths.
constexpr int kKeyWidth = 8;
constexpr int kTextWidth = 24;
// Request cuts its growth to this value: from 256 rows the asks go 4096, 65536, 1048576 and then
// 4000000, where a further refusal is final.
constexpr int kMaxRows = 4'000'000;
// Tested before the multiplication, so the last ask may pass it: 262144 columns is still below the
// limit and becomes 1048576, after which no larger ask is made.
constexpr int kMaxColumns = 1'000'000;

// The buffers a table of a model was last read with in full.
struct TableCapacity
{
    // Zeros mean nothing is known: Request takes the larger of these and its own first sizes, so
    // an unknown table needs no special case.
    int rows = 0;
    int columns = 0;
    long long values = 0;
};

std::mutex g_capacitiesLock;

// Built at the first call. The reference is to be used only while g_capacitiesLock is held, since
// an insert by another thread may rehash the map.
std::unordered_map<std::string, TableCapacity>& KnownCapacities()
{
    static std::unordered_map<std::string, TableCapacity> known;
    return known;
}

// Returns a copy, so the caller keeps no tie to the map once the lock is released.
TableCapacity KnownCapacity(const std::string& key)
{
    const std::lock_guard<std::mutex> lock(g_capacitiesLock);
    const auto it = KnownCapacities().find(key);
    return it == KnownCapacities().end() ? TableCapacity() : it->second;
}

void RememberCapacity(const std::string& key, const TableCapacity& capacity)
{
    const std::lock_guard<std::mutex> lock(g_capacitiesLock);
    KnownCapacities()[key] = capacity;
}

// The length of a fixed-width field's text: up to its first NUL, trailing
// blanks dropped (eight at a time: a row's text field is mostly blanks).
std::size_t TrimmedLength(const char* field, std::size_t width)
{
    // strnlen stops at the width because a full field has no NUL. With "CRUDE" and 19 blanks in 24
    // bytes, n goes 24, 16, 8; the word at 0 holds letters, and the byte loop below then brings n
    // to 5.
    std::size_t n = strnlen(field, width);
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    for (std::uint64_t word = 0; n >= 8; n -= 8)
    {
        // Copied rather than read through a cast pointer, since the field may start at an address
        // not aligned for eight bytes.
        std::memcpy(&word, field + n - 8, 8);
        if (word != kEightBlanks)
            break;
    }
    // At most seven blanks can be left here: either fewer than eight bytes remain, or the last
    // eight hold something other than a blank.
    while (n > 0 && field[n - 1] == ' ')
        --n;
    return n;
}

std::string Trimmed(const char* field, std::size_t width)
{
    return std::string(field, TrimmedLength(field, width));
}

// Whether a fixed-width field, trimmed as Trimmed does, is `text`.
bool SameAsTrimmed(const char* field, std::size_t width, const std::string& text)
{
    // The lengths are compared first, so memcmp stays within both texts. A `text` that itself ends
    // in blanks never matches, as the field's own are dropped.
    const std::size_t n = TrimmedLength(field, width);
    return n == text.size() && std::memcmp(field, text.data(), n) == 0;
}

// Sets the first `dirty` entries blank again and gives the buffer at least
// `size` entries, the new ones blank.
template <class T>
void Reblank(std::vector<T>& buffer, std::size_t size, std::size_t dirty, T blank)
{
    // Only what the last use wrote is cleared, which spares a large buffer a full fill at each
    // read. The minimum covers a buffer shorter than the dirty count, and the buffer never shrinks
    // here, so the count may be larger or smaller than the new size.
    std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(std::min(dirty, buffer.size())), blank);
    if (buffer.size() < size)
        buffer.resize(size, blank);
}

std::mutex g_keptBuffersLock;

// A global model's host and its plant's hold buffers at once: each finds a
// set given back.
constexpr std::size_t kMostKeptBufferSets = 2;

// One list for each buffer type, made at first use. Callers hold g_keptBuffersLock for as long as
// they touch the list or its entries.
template <class Buffers>
std::vector<std::unique_ptr<Buffers>>& KeptBuffers()
{
    static std::vector<std::unique_ptr<Buffers>> kept;
    return kept;
}

// The result has exactly `width` bytes: longer text is cut without notice, so a name of nine
// characters reaches the host as its first eight in a key field.
std::string Padded(const std::string& text, std::size_t width)
{
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// The path of `name` in `folder`, as std::filesystem joins them; a plain
// relative name is appended after one separator without a path being made.
std::string InFolder(const std::string& folder, const std::string& name)
{
    // These three cases are left to the library's join: an empty folder adds no separator, an
    // empty name leaves the folder with a trailing one, and an absolute name replaces the folder.
    // The code below can then rely on path.back() having a character to look at.
    if (folder.empty() || name.empty() || name.front() == '/')
        return (fs::path(folder) / name).string();
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

// The folders made from a home directory and a model name: a global run
// makes a host for each plant at every generation, join and pass, and each
// made its folder anew (a path normalised, its text converted).
std::mutex g_foldersLock;
// To be touched only with g_foldersLock held, as KeepFolder may empty the map at any time.
std::unordered_map<std::string, std::string>& Folders()
{
    static std::unordered_map<std::string, std::string> folders;
    return folders;
}

bool FoundFolder(const std::string& key, std::string& folder)
{
    const std::lock_guard<std::mutex> lock(g_foldersLock);
    const auto it = Folders().find(key);
    if (it == Folders().end())
        return false;
    // Copied out under the lock: a reference into the map would dangle once KeepFolder clears it.
    folder = it->second;
    return true;
}

void KeepFolder(std::string key, const std::string& folder)
{
    constexpr std::size_t kMostFolders = 64;
    const std::lock_guard<std::mutex> lock(g_foldersLock);
    // At 64 folders the whole map is dropped instead of choosing one to evict; the cost is only
    // that later hosts work their folders out again.
    if (Folders().size() >= kMostFolders)
        Folders().clear();
    // If two threads worked out the same folder, emplace keeps the entry that came first.
    Folders().emplace(std::move(key), folder);
}

} // namespace

// Empty parts are skipped along with their label: table BUY and column COST without a row give
// "table BUY, column COST". An issue with no place gives an empty string, by which Report knows to
// leave out the brackets.
std::string IssuePlace(const EngineIssue& issue)
{
    std::string s;
    auto add = [&](const char* label, const std::string& value)
    {
        if (value.empty())
            return;
        if (!s.empty())
            s += ", ";
        s += label;
        s += ' ';
        s += value;
    };
    add("table", issue.table);
    add("row", issue.row);
    add("column", issue.column);
    return s;
}

// The results take a material (a stream, a blend, a utility) by its
// three-character tag: a longer row name of a table whose rows are materials
// would be merged with another material's or lost there, so it is an error.
void NameLongMaterialTags(const InputTable& table, const std::function<bool(const std::string&)>& isPeriodRow,
                          std::vector<EngineIssue>& issues)
{
    static const char* const kMaterialTables[] = {"BUY", "SELL", "UTILBUY", "UTILSEL", "BLENDS"};
    if (std::none_of(std::begin(kMaterialTables), std::end(kMaterialTables),
                     [&](const char* name) { return table.Name() == name; }))
        return;
    // An empty isPeriodRow exempts no row. "NAPH" with four characters is an error unless
    // isPeriodRow accepts it, while "NAP" passes without the function being asked.
    for (int r = 0; r < table.RowCount(); ++r)
        if (const std::string& tag = table.Row(r); tag.size() > 3 && !(isPeriodRow && isPeriodRow(tag)))
            issues.push_back(
                {true, "the material tag " + tag + " is longer than three characters", table.Name(), tag, ""});
}

// m_modelField is made from m_modelName, and members are initialised in the order the class
// declares them, so m_modelName must be declared first. The two pointers are kept as given and
// must outlive the host unless it owns them, as a detached one does. A host without parameters
// gets no folder here.
EngineHost::EngineHost(QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters, const char* modelName,
                       int modelNameLength)
    : m_callbacks(callbacks), m_parameters(parameters),
      m_modelName(engtext::FromField(modelName, modelNameLength).str()),
      m_modelField(Padded(m_modelName, kModelNameWidth))
{
    if (m_parameters == nullptr)
        return;
    // The folder as the file system spells it: the home directory and model
    // name are program text, whose bytes the file system may spell otherwise.
    const std::string homeText = Trimmed(m_parameters->homeDirectory, sizeof(m_parameters->homeDirectory));
    // The NUL keeps the two parts apart: without it home "ab" with model "c" and home "a" with
    // model "bc" would share a key. The home text cannot hold one itself, because Trimmed stops at
    // the first.
    std::string key;
    key.reserve(homeText.size() + 1 + m_modelName.size());
    key.append(homeText).append(1, '\0').append(m_modelName);
    if (FoundFolder(key, m_folder))
        return;
    const std::string home = homeText.empty() ? std::string() : PathToUtf8(CString(homeText.c_str()));
    fs::path folder = PathToUtf8(CString(m_modelName.c_str()));
    // A folder made from the working directory is made again each time: the
    // directory may change.
    const bool fromWorkingDirectory = folder.is_relative() && home.empty();
    // An absolute model name is the folder by itself and the home directory plays no part.
    // Otherwise home "/data" and model "north/../plant" give "/data/plant" after the next step.
    if (folder.is_relative())
        folder = (home.empty() ? fs::current_path() : fs::path(home)) / folder;
    // Dots are resolved in the text alone, without asking the disk, so the folder need not exist
    // and links are not followed.
    m_folder = folder.lexically_normal().string();
    // The trailing separator goes, so one folder has one spelling. The size test keeps the root
    // "/" from becoming empty.
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
    if (!fromWorkingDirectory)
        KeepFolder(std::move(key), m_folder);
}

// Counts capacity, not size, since that is the memory a kept set holds on to. The names and texts
// take one byte an element.
std::size_t EngineHost::TableBuffers::Bytes() const
{
    return rowKeys.capacity() + columnKeys.capacity() + texts.capacity() + values.capacity() * sizeof(float);
}

// The set is taken at the first call and then stays with this holder, so Request,
// ApplyExpertChanges and Answer all see the same buffers. A set taken from the kept list still
// holds old data, and its dirty counts, which come with it, tell Reblank what to clear.
EngineHost::TableBuffers& EngineHost::HeldTableBuffers::Get()
{
    if (m_buffers == nullptr)
    {
        {
            // The lock ends with this inner block, so a new set is allocated without making other
            // hosts wait.
            const std::lock_guard<std::mutex> lock(g_keptBuffersLock);
            std::vector<std::unique_ptr<TableBuffers>>& kept = KeptBuffers<TableBuffers>();
            if (!kept.empty())
            {
                m_buffers = std::move(kept.back());
                kept.pop_back();
            }
        }
        if (m_buffers == nullptr)
            m_buffers = std::make_unique<TableBuffers>();
    }
    return *m_buffers;
}

// Gives the set back for a later host, unless it is over kKeptTableBufferBytes and is freed, so
// that one huge table does not pin its memory. When the list is full the smallest kept set gives
// way to a larger one: with 3 MB and 5 MB kept, a returned 4 MB set replaces the 3 MB one, while a
// 2 MB set is freed.
EngineHost::HeldTableBuffers::~HeldTableBuffers()
{
    if (m_buffers == nullptr || m_buffers->Bytes() > kKeptTableBufferBytes)
        return;
    // The set that replaces a smaller one is freed once the lock is let go.
    std::unique_ptr<TableBuffers> dropped;
    const std::lock_guard<std::mutex> lock(g_keptBuffersLock);
    std::vector<std::unique_ptr<TableBuffers>>& kept = KeptBuffers<TableBuffers>();
    if (kept.size() < kMostKeptBufferSets)
    {
        kept.push_back(std::move(m_buffers));
        return;
    }
    const auto smallest = std::min_element(kept.begin(), kept.end(),
                                           [](const auto& a, const auto& b) { return a->Bytes() < b->Bytes(); });
    if ((*smallest)->Bytes() < m_buffers->Bytes())
    {
        dropped = std::move(*smallest);
        *smallest = std::move(m_buffers);
    }
}

// Counts only the sets waiting in the list; those a live host has taken are not in it.
std::size_t EngineHost::KeptTableBufferBytes()
{
    const std::lock_guard<std::mutex> lock(g_keptBuffersLock);
    std::size_t bytes = 0;
    for (const std::unique_ptr<TableBuffers>& set : KeptBuffers<TableBuffers>())
        bytes += set->Bytes();
    return bytes;
}

// Passes on the bare pointers without any ownership, so a plant host made from a detached host
// must not outlive it. The m_plant mark sends its table answer look-ups to the plant functions.
EngineHost EngineHost::PlantHost(const std::string& plantModelName, int plantModelType) const
{
    EngineHost plant(m_callbacks, m_parameters, plantModelName.data(), static_cast<int>(plantModelName.size()));
    plant.m_modelType = plantModelType;
    plant.m_plant = true;
    return plant;
}

// Makes a host that can outlive the engine call: it owns a new callback table, into which none of
// this host's callbacks are copied, and a copy of the parameter block.
EngineHost EngineHost::Detached() const
{
    auto callbacks = std::make_shared<QuorHostCallbackTable>();
    auto parameters = m_parameters != nullptr ? std::make_shared<QuorEngineParameterBlock>(*m_parameters) : nullptr;
    EngineHost detached(callbacks.get(), parameters.get(), m_modelName.data(), static_cast<int>(m_modelName.size()));
    // Copied instead of trusted to the constructor, which would work out another folder if the
    // name is relative, there is no home directory and the working directory has changed since.
    detached.m_folder = m_folder;
    detached.m_modelType = m_modelType;
    detached.m_plant = m_plant;
    detached.m_caseExpert = -1; // a detached host may serve later calls
    // The detached host already holds bare pointers to these objects; moving the shared pointers
    // in keeps the objects where they are and alive for as long as the host.
    detached.m_ownCallbacks = std::move(callbacks);
    detached.m_ownParameters = std::move(parameters);
    return detached;
}

std::string EngineHost::RunFile(const std::string& name) const
{
    // The entry spelled `name`, else the first in byte order that matches it
    // without regard to case; the folder's listing, kept in step with its
    // changes, answers most look-ups, which are of files the folder does not
    // hold, without a failed look-up of the file.
    CString actual;
    if (FindFileInFolder(PathFromUtf8(m_folder), PathFromUtf8(name), actual))
        return InFolder(m_folder, Cp1252PathToUtf8(actual.str()));
    // With no match the result is the path the file would have under the name as given, so a
    // returned path does not prove that the file exists.
    return InFolder(m_folder, name);
}

bool EngineHost::RunFileExists(const std::string& name) const
{
    CString actual;
    return FindFileInFolder(PathFromUtf8(m_folder), PathFromUtf8(name), actual) != FALSE;
}

// The held work file is removed under the name as given. The folder is then searched without
// regard to case, and the file found is removed under its spelling on disk, which may differ from
// `name`.
void EngineHost::RemoveRunFile(const std::string& name) const
{
    heldfiles::Remove(InFolder(m_folder, name));
    CString actual;
    if (FindFileInFolder(PathFromUtf8(m_folder), PathFromUtf8(name), actual))
        RemoveFileReleasingLater(InFolder(m_folder, Cp1252PathToUtf8(actual.str())));
}

void EngineHost::RemoveRunFiles(const std::vector<std::string>& names) const
{
    // Asks about the names together; the answer is read by the same index as `names`. Only a name
    // marked 0 skips the folder search of RemoveRunFile, and even then its held work file is
    // removed.
    const std::vector<int> known = KnownInFolderListing(m_folder, names);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (known[i] == 0)
            heldfiles::Remove(InFolder(m_folder, names[i]));
        else
            RemoveRunFile(names[i]);
}

namespace
{
// Both or neither.
struct TableAnswerFunctions
{
    EngineHost::TableAnswersRevisionFn revision = nullptr;
    EngineHost::RepeatTableRequestFn repeat = nullptr;
    EngineHost::PlantTableAnswersRevisionFn plantRevision = nullptr;
    EngineHost::RepeatPlantTableRequestFn plantRepeat = nullptr;
};
std::mutex g_tableAnswerLock;
TableAnswerFunctions g_tableAnswers;

// Returns a copy so that the functions are called with the lock released; one of them may then
// call back into the registration without a deadlock.
TableAnswerFunctions TableAnswers()
{
    const std::lock_guard<std::mutex> lock(g_tableAnswerLock);
    return g_tableAnswers;
}
} // namespace

// One null argument clears both functions, so a revision is never offered without the means to
// repeat a request. Passing two nulls takes a registration back.
void EngineHost::UseTableAnswersRevision(TableAnswersRevisionFn revision, RepeatTableRequestFn repeat)
{
    const std::lock_guard<std::mutex> lock(g_tableAnswerLock);
    const bool both = revision != nullptr && repeat != nullptr;
    g_tableAnswers.revision = both ? revision : nullptr;
    g_tableAnswers.repeat = both ? repeat : nullptr;
}

void EngineHost::UsePlantTableAnswersRevision(PlantTableAnswersRevisionFn revision, RepeatPlantTableRequestFn repeat)
{
    const std::lock_guard<std::mutex> lock(g_tableAnswerLock);
    const bool both = revision != nullptr && repeat != nullptr;
    g_tableAnswers.plantRevision = both ? revision : nullptr;
    g_tableAnswers.plantRepeat = both ? repeat : nullptr;
}

// Gives 0 when there is no revision to go by: on a detached host, without the two table callbacks,
// or with no function registered for this kind of host. A plant's revision is asked for by its
// padded model name, the global one without a name.
std::uint64_t EngineHost::TableAnswersRevision() const
{
    const TableAnswerFunctions functions = TableAnswers();
    if (m_ownCallbacks != nullptr || m_callbacks->ReadModelTable == nullptr ||
        m_callbacks->GetModelTableList == nullptr)
        return 0;
    if (m_plant)
        return functions.plantRevision != nullptr ? functions.plantRevision(m_modelField.c_str()) : 0;
    return functions.revision != nullptr ? functions.revision() : 0;
}

void EngineHost::RepeatTableRequest(const std::string& name) const
{
    const TableAnswerFunctions functions = TableAnswers();
    if (m_ownCallbacks != nullptr)
        return;
    if (m_plant)
    {
        // The padded name is a temporary that lives until the call returns, so the registered
        // function must copy it if it needs it later.
        if (functions.plantRepeat != nullptr)
            functions.plantRepeat(m_modelField.c_str(), Padded(name, kKeyWidth).c_str());
    }
    else if (functions.repeat != nullptr)
        functions.repeat(Padded(name, kKeyWidth).c_str());
}

// A host without PumpMessages can never ask for a stop, so long work then runs to its end.
bool EngineHost::StopRequested() const
{
    return m_callbacks->PumpMessages != nullptr && m_callbacks->PumpMessages() != 0;
}

std::vector<std::string> EngineHost::TableList() const
{
    std::vector<std::string> out;
    if (m_callbacks->GetModelTableList == nullptr)
        return out;
    const std::string& model = m_modelField;
    // The room the last list needed: a model of more than the first guess
    // of tables is asked once, not twice, on every engine call.
    static std::atomic<int> lastCapacity{512};
    int capacity = lastCapacity.load();
    // The host blank-fills every field before it writes the names (slot 79's
    // contract): the room is kept from list to list on each thread.
    thread_local std::vector<char> names;
    for (;;)
    {
        if (names.size() < static_cast<std::size_t>(capacity) * kKeyWidth)
            names.resize(static_cast<std::size_t>(capacity) * kKeyWidth, ' ');
        const int count = m_callbacks->GetModelTableList(model.c_str(), names.data(), capacity);
        // A count equal to the room is also taken as cut, since a full list looks the same. With
        // 600 tables and room for 512 the second ask has room for 2048, and later calls start from
        // that. The last step goes from 32768 to 131072, beyond which the list is taken as it is.
        if (count >= capacity && capacity < 65536)
        {
            capacity *= 4; // the list may have been cut: ask again with more room
            continue;
        }
        if (count < capacity)
            lastCapacity.store(std::max(512, capacity));
        // The second bound matters at the largest room, where the host may still count more tables
        // than the buffer holds. A negative count gives an empty list.
        for (int i = 0; i < count && i < capacity; ++i)
            out.push_back(Trimmed(names.data() + static_cast<std::size_t>(i) * kKeyWidth, kKeyWidth));
        return out;
    }
}

// Leaves the table in the buffers, not in a result: after TABLE_OK, `rows`, `columns` and `cells`
// say how much of them is filled, EXPERT changes included. It needs a host made with parameters,
// whose sizes it reads. On any other code the buffers are not to be used.
int EngineHost::Request(const std::string& name, std::vector<EngineIssue>& issues, int& rows, int& columns,
                        std::size_t& cells) const
{
    if (m_callbacks->ReadModelTable == nullptr)
        return 10;
    // Must come before the buffers are filled: judging the rules may read other tables through
    // this same host, and those reads would overwrite an answer already there.
    PrepareExpertChanges(name, issues);
    const std::string tableField = Padded(name, kKeyWidth);
    const std::string& model = m_modelField;
    int maxRows = std::max(m_parameters->tableRows, 256);
    int maxColumns = std::max(m_parameters->tableColumns, 64);
    // At least 16 values a row: with tableRows 100 and tableRowColumns 1000, maxRows is 256 and
    // the room for values is 4096.
    long long valueCapacity = std::max<long long>(m_parameters->tableRowColumns, 1LL * maxRows * 16);
    // A table that needed larger buffers before is asked for with them at
    // once: every generation, case and pass reads it again, and each retry
    // reads the table again.
    const std::string capacityKey = m_modelName + '\n' + name;
    const TableCapacity known = KnownCapacity(capacityKey);
    maxRows = std::max(maxRows, known.rows);
    maxColumns = std::max(maxColumns, known.columns);
    valueCapacity = std::max(valueCapacity, known.values);
    TableBuffers& b = m_tableBuffers.Get();
    for (;;)
    {
        // Cleared again at each attempt, because an attempt that failed may have left names and
        // values anywhere in the buffers.
        Reblank(b.rowKeys, static_cast<std::size_t>(maxRows) * kKeyWidth, b.dirtyRows * kKeyWidth, ' ');
        Reblank(b.columnKeys, static_cast<std::size_t>(maxColumns) * kKeyWidth, b.dirtyColumns * kKeyWidth, ' ');
        Reblank(b.texts, static_cast<std::size_t>(maxRows) * kTextWidth, b.dirtyRows * kTextWidth, ' ');
        Reblank(b.values, static_cast<std::size_t>(valueCapacity), b.dirtyValues, InputTable::kMissing);
        char errorKey[8], errorColumn[8];
        std::memset(errorKey, ' ', 8);
        std::memset(errorColumn, ' ', 8);
        int textColumns = 0;
        // Reset for each attempt, so that counts left by the attempt before are not taken for this
        // one's.
        rows = 0;
        columns = 0;
        const int answer = m_callbacks->ReadModelTable(
            tableField.c_str(), model.c_str(), maxRows, maxColumns, static_cast<int>(valueCapacity), kKeyWidth,
            kKeyWidth, kTextWidth, &rows, &columns, &textColumns, b.rowKeys.data(), b.columnKeys.data(), b.texts.data(),
            b.values.data(), errorKey, errorColumn, 1); // the host writes the input image when the model asks
        const int code = TableResultCode(answer);
        const bool delivered = IsTableDelivered(code);
        // The counts come from the host and are used as offsets later, so they are held within the
        // room that was offered.
        rows = std::clamp(rows, 0, maxRows);
        columns = std::clamp(columns, 0, maxColumns);
        // The value buffer may be shorter than the grid: 300 rows of 20 columns are 6000 cells,
        // but with room for 4096 only those count as delivered.
        cells =
            std::min<std::size_t>(static_cast<std::size_t>(rows) * columns, static_cast<std::size_t>(valueCapacity));
        // A delivered answer dirties just its own extent. After a refusal nothing tells how far
        // the host wrote, so the whole buffers count as dirty. This is set before the retries and
        // returns below, as the next Reblank depends on it, even one made by another host that
        // gets this set.
        b.dirtyRows = delivered ? static_cast<std::size_t>(rows) : b.rowKeys.size() / kKeyWidth;
        b.dirtyColumns = delivered ? static_cast<std::size_t>(columns) : b.columnKeys.size() / kKeyWidth;
        b.dirtyValues = delivered ? cells : b.values.size();
        if (code == TABLE_TOO_MANY_ROWS && maxRows < kMaxRows)
        {
            // Each retry reads the table again: grow in large steps.
            maxRows = std::min(maxRows * 16, kMaxRows);
            // The room for values grows with the rows, to spare a further retry: 4096 rows of 40
            // columns ask for 163840 values. The count is taken as 1 when the host gave no
            // columns.
            valueCapacity = std::max<long long>(valueCapacity, 1LL * maxRows * std::max(columns, 1));
            continue;
        }
        if (code == TABLE_TOO_MANY_COLUMNS && maxColumns < kMaxColumns)
        {
            // The room for values stays as it is; if the wider table does not fit, the host
            // answers TABLE_VALUES_FULL and the next step enlarges it.
            maxColumns *= 4;
            continue;
        }
        if (code == TABLE_VALUES_FULL && valueCapacity < (1LL << 30))
        {
            valueCapacity *= 4;
            continue;
        }
        if (!delivered)
        {
            // A refusal the host named itself in its own words (a record of
            // the model database) fails the generation without a second
            // message for the same cell.
            if (code != TABLE_NOT_FOUND)
                issues.push_back({true, TableRequestResultText(code), name, Trimmed(errorKey, 8),
                                  Trimmed(errorColumn, 8), IsTableRefusalSaid(answer)});
            return code;
        }
        // Only a warning: the table was delivered and is used. The function returns TABLE_OK for
        // it too, so callers need not know this code.
        if (code == TABLE_VALUE_OUT_OF_RANGE)
            issues.push_back(
                {false, TableRequestResultText(code), name, Trimmed(errorKey, 8), Trimmed(errorColumn, 8)});
        // The first full read of a table always stores its sizes, as the known ones are zero.
        // Later reads take the lock only when the room has changed.
        if (known.rows != maxRows || known.columns != maxColumns || known.values != valueCapacity)
            RememberCapacity(capacityKey, {maxRows, maxColumns, valueCapacity});
        // Done in the buffers, so AnswerIs compares and Answer copies the table with the changes
        // already in it.
        ApplyExpertChanges(name, rows, columns, cells);
        return TABLE_OK;
    }
}

// Copies the buffers into a table of its own, which a later Request cannot touch. The counts must
// be those of the Request just made on this host.
InputTable EngineHost::Answer(const std::string& name, int rows, int columns, std::size_t cells) const
{
    const TableBuffers& b = m_tableBuffers.Get();
    std::vector<std::string> rowNames, columnNames, rowTexts;
    rowNames.reserve(static_cast<std::size_t>(rows));
    rowTexts.reserve(static_cast<std::size_t>(rows));
    columnNames.reserve(static_cast<std::size_t>(columns));
    for (int r = 0; r < rows; ++r)
    {
        rowNames.push_back(Trimmed(b.rowKeys.data() + static_cast<std::size_t>(r) * kKeyWidth, kKeyWidth));
        rowTexts.push_back(Trimmed(b.texts.data() + static_cast<std::size_t>(r) * kTextWidth, kTextWidth));
    }
    for (int c = 0; c < columns; ++c)
        columnNames.push_back(Trimmed(b.columnKeys.data() + static_cast<std::size_t>(c) * kKeyWidth, kKeyWidth));
    std::vector<float> values(b.values.begin(), b.values.begin() + static_cast<std::ptrdiff_t>(cells));
    InputTable table(name, std::move(rowNames), std::move(columnNames), std::move(rowTexts), std::move(values));
    const std::size_t keyBytes = static_cast<std::size_t>(rows) * kKeyWidth;
    const std::size_t textBytes = static_cast<std::size_t>(rows) * kTextWidth;
    // Keeps the untrimmed fields in the order row names, texts, column names, the layout AnswerIs
    // compares against. Ten rows and four columns take 80 + 240 + 32 = 352 bytes.
    std::string fields;
    fields.reserve(keyBytes + textBytes + static_cast<std::size_t>(columns) * kKeyWidth);
    fields.append(b.rowKeys.data(), keyBytes);
    fields.append(b.texts.data(), textBytes);
    fields.append(b.columnKeys.data(), static_cast<std::size_t>(columns) * kKeyWidth);
    table.SetDeliveredFields(std::move(fields));
    return table;
}

bool EngineHost::AnswerIs(const InputTable& known, int rows, int columns, std::size_t cells) const
{
    const TableBuffers& b = m_tableBuffers.Get();
    if (rows != known.RowCount() || columns != known.ColumnCount())
        return false;
    const std::size_t keyBytes = static_cast<std::size_t>(rows) * kKeyWidth;
    const std::size_t textBytes = static_cast<std::size_t>(rows) * kTextWidth;
    const std::size_t columnBytes = static_cast<std::size_t>(columns) * kKeyWidth;
    const std::string& fields = known.DeliveredFields();
    // A table whose kept fields do not have this size, such as one not made by Answer, is compared
    // name by name in the slower branch below.
    if (fields.size() == keyBytes + textBytes + columnBytes)
    {
        // The fields as delivered before: equal bytes are equal names and
        // texts (different bytes may still trim to the same, which only
        // costs a generation).
        if (std::memcmp(b.rowKeys.data(), fields.data(), keyBytes) != 0 ||
            std::memcmp(b.texts.data(), fields.data() + keyBytes, textBytes) != 0 ||
            std::memcmp(b.columnKeys.data(), fields.data() + keyBytes + textBytes, columnBytes) != 0)
            return false;
    }
    else
    {
        for (int r = 0; r < rows; ++r)
            if (!SameAsTrimmed(b.rowKeys.data() + static_cast<std::size_t>(r) * kKeyWidth, kKeyWidth, known.Row(r)) ||
                !SameAsTrimmed(b.texts.data() + static_cast<std::size_t>(r) * kTextWidth, kTextWidth, known.Text(r)))
                return false;
        for (int c = 0; c < columns; ++c)
            if (!SameAsTrimmed(b.columnKeys.data() + static_cast<std::size_t>(c) * kKeyWidth, kKeyWidth,
                               known.Column(c)))
                return false;
    }
    // Cells past a short value buffer are empty in a table made of the answer.
    const std::vector<float>& values = known.Values();
    // Only a table holding its full grid can be compared cell by cell; any other counts as changed
    // and is simply made anew.
    if (values.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) || cells > values.size())
        return false;
    // Compares bits, not numbers: a NaN equals the same NaN, which == would deny, while 0 and -0
    // count as different and only cost a needless rebuild.
    if (cells > 0 && std::memcmp(b.values.data(), values.data(), cells * sizeof(float)) != 0)
        return false;
    const float missing = InputTable::kMissing;
    for (std::size_t i = cells; i < values.size(); ++i)
        if (std::memcmp(&values[i], &missing, sizeof(float)) != 0)
            return false;
    return true;
}

// `table` is assigned only on TABLE_OK; on any other code it keeps what it held before.
int EngineHost::ReadTable(const std::string& name, InputTable& table, std::vector<EngineIssue>& issues) const
{
    int rows = 0, columns = 0;
    std::size_t cells = 0;
    const int code = Request(name, issues, rows, columns, cells);
    if (code == TABLE_OK)
        table = Answer(name, rows, columns, cells);
    return code;
}

// Spares building a table that equals the `known` one. `table` is left untouched both when `same`
// is true and when the read fails, and a failure leaves `same` false, so the caller must look at
// the code first.
int EngineHost::ReadTableUnlessSame(const std::string& name, const InputTable& known, InputTable& table, bool& same,
                                    std::vector<EngineIssue>& issues) const
{
    int rows = 0, columns = 0;
    std::size_t cells = 0;
    same = false;
    const int code = Request(name, issues, rows, columns, cells);
    if (code != TABLE_OK)
        return code;
    same = name == known.Name() && AnswerIs(known, rows, columns, cells);
    if (!same)
        table = Answer(name, rows, columns, cells);
    return TABLE_OK;
}

void EngineHost::Report(const EngineIssue& issue) const
{
    if (issue.said)
        return;
    const std::string place = IssuePlace(issue);
    // A warning carries the code of its kind of text: the run log shows it,
    // the model's MSGSUP table can name it to leave such warnings out.
    const std::string warningCode = issue.error ? std::string() : MadeWarningCode(issue.text);
    // Gives lines such as "*** Warning: text (table BUY, row CRD) [code]", where the brackets
    // appear only when there is something to put in them.
    const std::string line = std::string(issue.error ? "*** Error: " : "*** Warning: ") + issue.text +
                             (place.empty() ? "" : " (" + place + ")") +
                             (warningCode.empty() ? "" : " [" + warningCode + "]");
    // Written before the callback is tested, so an issue reaches the run log even when the host
    // takes no engine messages. The log has the full text, while the message below is cut to 256
    // characters.
    Log(line, issue.error ? 2 : 1);
    if (m_callbacks->AddEngineMessage == nullptr)
        return;
    const std::string message = Padded(issue.text, 256);
    const std::string tableLine = Padded(issue.table, kEngineMessageLineWidth);
    const std::string row = Padded(issue.row, 8);
    const std::string column = Padded(issue.column, 8);
    const std::string& model = m_modelField;
    // For a warning this points into warningCode, which therefore has to live until the call below
    // is done.
    const char* code = issue.error ? "E100" : warningCode.c_str();
    m_callbacks->AddEngineMessage(code, message.c_str(), issue.table.empty() ? 0 : 1, tableLine.c_str(), row.c_str(),
                                  column.c_str(), model.c_str(), 0);
}

void EngineHost::ReportIssues(const std::vector<EngineIssue>& issues, bool errorsOnly, bool viaDisplayNames) const
{
    // Errors and warnings are capped apart: many warnings never hide an error.
    std::size_t errors = 0, warnings = 0, moreErrors = 0, moreWarnings = 0;
    for (const EngineIssue& i : issues)
    {
        if (errorsOnly && !i.error)
            continue;
        // A reference, so the one test and increment below serve whichever of the two counts the
        // issue belongs to.
        std::size_t& reported = i.error ? errors : warnings;
        if (reported == kMaxReportedIssues)
        {
            ++(i.error ? moreErrors : moreWarnings);
            continue;
        }
        ++reported;
        if (!viaDisplayNames)
        {
            Report(i);
            continue;
        }
        // A copy, so the caller's list keeps the names of the table and only the message shows the
        // display names.
        EngineIssue shown = i;
        shown.row = DisplayName(" r", i.table, i.row);
        shown.column = DisplayName(" c", i.table, i.column);
        Report(shown);
    }
    if (moreErrors + moreWarnings == 0)
        return;
    auto count = [](std::size_t n, const char* what)
    { return std::to_string(n) + " more " + what + (n == 1 ? "" : "s"); };
    std::string text = moreErrors > 0 ? count(moreErrors, "error") : std::string();
    if (moreWarnings > 0)
        text += (text.empty() ? "" : " and ") + count(moreWarnings, "warning");
    // The closing line is an error if an error was left out, else a warning. Three errors and one
    // warning over the limit read "3 more errors and 1 more warning not listed".
    Report({moreErrors > 0, text + " not listed (only the first " + std::to_string(kMaxReportedIssues) + " are)", "",
            "", ""});
}

void EngineHost::Log(const std::string& text, int severity) const
{
    if (m_callbacks->WriteRunMessage != nullptr)
        m_callbacks->WriteRunMessage(text.c_str(), static_cast<int>(text.size()), severity);
}

// Falls back to the plain name whenever the host has nothing better: no callback, an answer other
// than 0, or a blank text. The caller therefore gets an empty string only for an empty name.
std::string EngineHost::DisplayName(const std::string& kind, const std::string& table, const std::string& name) const
{
    if (m_callbacks->HostFormatEngineMessage == nullptr || name.empty())
        return name;
    // One byte more than the width and zeroed, so the text ends in a NUL even if the host fills
    // all of its field.
    char out[kFormattedMessageWidth + 1];
    std::memset(out, 0, sizeof out);
    const std::string& model = m_modelField;
    const std::string k = Padded(kind, 8), t = Padded(table, 8), n = Padded(name, 8);
    const std::string empty(8, ' ');
    if (m_callbacks->HostFormatEngineMessage(1, 0, model.c_str(), out, k.c_str(), t.c_str(), n.c_str(), empty.c_str(),
                                             empty.c_str(), empty.c_str(), empty.c_str(), empty.c_str(), empty.c_str(),
                                             empty.c_str()) != 0)
        return name;
    const std::string text = Trimmed(out, kFormattedMessageWidth);
    return text.empty() ? name : text;
}

// Returns the formulas that can be used; each of the others adds an error and is passed over, so
// one bad formula does not hide the faults of the rest. All four callbacks must be there, as a
// formula that cannot be evaluated would be of no use to the caller.
std::vector<EngineHost::PropertyFormula> EngineHost::PropertyFormulas(std::vector<EngineIssue>& issues) const
{
    std::vector<PropertyFormula> out;
    if (m_callbacks->HostCountPropertyFormulas == nullptr || m_callbacks->HostListPropertyFormulas == nullptr ||
        m_callbacks->HostGetPropertyFormula == nullptr || m_callbacks->HostEvaluatePropertyFormula == nullptr)
        return out;
    const std::string& model = m_modelField;
    int active = 0, total = 0;
    // This callback answers 1 for success, unlike the calls below, where 0 is the good status.
    if (m_callbacks->HostCountPropertyFormulas(model.c_str(), &active, &total) != 1)
    {
        issues.push_back(
            {true, "the model's property formulas cannot be read: one of them does not parse", "", "", ""});
        return out;
    }
    if (active <= 0)
        return out;
    std::vector<char> codes(static_cast<std::size_t>(active) * 3, ' ');
    std::vector<QuorHandle> handles(static_cast<std::size_t>(active), 0);
    int count = 0;
    m_callbacks->HostListPropertyFormulas(model.c_str(), 0, &count, codes.data(), handles.data());
    // Room for as many inputs as the model has formulas in total, and at least one, so the arrays
    // handed to the host are never empty.
    const std::size_t room = static_cast<std::size_t>(std::max(total, 1));
    for (int k = 0; k < count && k < active; ++k)
    {
        PropertyFormula f;
        f.property = Trimmed(codes.data() + static_cast<std::size_t>(k) * 3, 3);
        std::vector<char> inputs(room * 3, ' ');
        std::vector<char> description(24, ' ');
        std::vector<double> starts(room, 1e30), ends(room, 1e30);
        int used = 0, decreasing = 0, status = 0;
        f.handle = m_callbacks->HostGetPropertyFormula(model.c_str(), handles[static_cast<std::size_t>(k)], &used,
                                                       inputs.data(), description.data(), starts.data(), ends.data(),
                                                       &decreasing, &status);
        // Tested before the general failure, which also catches a count of 0 and would report a
        // constant formula as one that does not parse.
        if (status == 0 && f.handle != 0 && used == 0)
        {
            issues.push_back({true, "the property formula of " + f.property + " is constant: it uses no property", "",
                              f.property, ""});
            continue;
        }
        // The count is checked against the room as well, because the loops below read that many
        // entries from the arrays.
        if (status != 0 || f.handle == 0 || used <= 0 || static_cast<std::size_t>(used) > room)
        {
            issues.push_back({true,
                              status == 17
                                  ? "a property the formula of " + f.property + " uses has no code of three characters"
                                  : "the property formula of " + f.property + " does not parse",
                              "", f.property, ""});
            continue;
        }
        for (int i = 0; i < used; ++i)
            f.inputs.push_back(Trimmed(inputs.data() + static_cast<std::size_t>(i) * 3, 3));
        // Cut to the inputs in use, so that inputs, starts and ends have the same length and one
        // index serves the three.
        f.starts.assign(starts.begin(), starts.begin() + used);
        f.ends.assign(ends.begin(), ends.begin() + used);
        out.push_back(std::move(f));
    }
    return out;
}

// The inputs must stand in the order of formula.inputs; only their number is checked. A false
// result may leave 1e30 in `value`, so it is not to be used then.
bool EngineHost::EvaluateFormula(const PropertyFormula& formula, const std::vector<double>& inputs, double& value) const
{
    if (m_callbacks->HostEvaluatePropertyFormula == nullptr || inputs.size() != formula.inputs.size())
        return false;
    // Set beforehand so that a host which answers 0 but writes no value is still seen as a
    // failure.
    value = 1e30;
    return m_callbacks->HostEvaluatePropertyFormula(formula.handle, inputs.data(), &value) == 0 && value != 1e30;
}

void EngineHost::PrepareExpertChanges(const std::string& table, std::vector<EngineIssue>& issues) const
{
    if (m_judgingExpertRules || table == "EXPERT")
        return; // the rules' own reads see the tables as delivered
    // Cleared before the rules are judged, so that the table reads made for the judging pass
    // through ApplyExpertChanges unchanged.
    m_expertActive = false;
    // Asked once for each host: -1 is not asked yet, 0 is no and 1 is yes. The answer then holds
    // for the host's lifetime.
    if (m_caseExpert < 0)
        m_caseExpert =
            m_callbacks->HostIsCurrentCaseExpert != nullptr && m_callbacks->HostIsCurrentCaseExpert() != 0 ? 1 : 0;
    if (m_caseExpert == 0)
        return;
    const int caseNumber = CurrentCase();
    // The errors of rules that cannot be applied fail every generation of
    // the case: each list that reads a table of the case holds them once.
    const auto addErrors = [&issues](const ExpertChanges& changes)
    {
        for (const EngineIssue& e : changes.Errors())
            if (std::none_of(issues.begin(), issues.end(), [&e](const EngineIssue& i) { return i.text == e.text; }))
                issues.push_back(e);
    };
    // The judged changes serve each later table of the same case and model; a new case number
    // makes the rules be read and judged again.
    if (m_expert != nullptr && m_expert->CaseNumber() == caseNumber && m_expert->ModelName() == m_modelName)
    {
        m_expertActive = true;
        addErrors(*m_expert);
        return;
    }
    // The reads below come back to this function through Request. The flag makes it return at once
    // there, without which it would call itself without end.
    m_judgingExpertRules = true;
    struct Done
    {
        bool& flag;
        // Lowered on each way out, an exception included; a flag left up would turn the EXPERT
        // changes off for this host.
        ~Done() { flag = false; }
    } done{m_judgingExpertRules};
    std::vector<ExpertRule> rules;
    bool present = false;
    std::string error;
    std::vector<EngineIssue> found;
    std::vector<std::string> log;
    // A case whose rules cannot be read is said once, not at every table.
    ExpertChanges changes = ExpertChanges::None(caseNumber, m_modelName);
    if (!ReadExpertRules(*this, rules, present, error))
    {
        EngineIssue failed{true, "Case " + std::to_string(caseNumber) + " uses the EXPERT rules, but " + error,
                           "EXPERT", "", ""};
        // With no text to show, the issue is marked as said: it still stands in the list as an
        // error, but Report prints nothing for it.
        failed.said = error.empty();
        issues.push_back(failed);
    }
    else if (!present)
        found.push_back({false,
                         "Case " + std::to_string(caseNumber) +
                             " uses the EXPERT rules, but the model has no EXPERT table: no entry is changed",
                         "EXPERT", "", ""});
    else
    {
        auto read = [this](const std::string& name, InputTable& t)
        {
            std::vector<EngineIssue> ignored; // the generation reads it again and reports
            return ReadTable(name, t, ignored) == TABLE_OK;
        };
        const int type = ModelType();
        const bool periodic = type == MODELTYPE_PERIODIC || type == MODELTYPE_GLOBAL_PERIODIC ||
                              type == kEngineModelTypePeriodicScheduling;
        changes = ExpertChanges::Judge(caseNumber, m_modelName, periodic, rules, read, found, log);
    }
    // The key holds the run, the case and the full outcome. A host made anew for the same case
    // builds the same key, while a different log or finding makes a new one and is reported again.
    std::string key = RunKey(*this) + std::to_string(caseNumber) + '\n';
    for (const std::string& line : log)
        key += line + '\n';
    for (const EngineIssue& i : found)
        key += i.text + '\n';
    if (FirstReportOfRun(key))
    {
        Log("EXPERT rules of case " + std::to_string(caseNumber) + " (" + m_modelName +
            "): " + std::to_string(rules.size()) + (rules.size() == 1 ? " rule" : " rules"));
        for (const std::string& line : log)
            Log("  " + line);
        // Errors are not printed here: addErrors puts those of the changes into the caller's list,
        // to be reported with the rest.
        for (const EngineIssue& i : found)
            if (!i.error)
                Report(i);
    }
    m_expert = std::make_shared<const ExpertChanges>(std::move(changes));
    m_expertActive = true;
    addErrors(*m_expert);
}

// Edits the answer where it lies in the buffers and updates the three counts to match. The entries
// are applied in turn, so a row or column added for one is found by the next and not added twice.
void EngineHost::ApplyExpertChanges(const std::string& name, int& rows, int& columns, std::size_t& cells) const
{
    if (!m_expertActive || m_expert == nullptr)
        return;
    const ExpertChanges::Entries* entries = m_expert->For(name);
    if (entries == nullptr)
        return;
    TableBuffers& b = m_tableBuffers.Get();
    // Gives `count` when the name is not there, which is the index the name would have if
    // appended; the tests of c == columns and r == rows below rest on this.
    auto find = [](const std::vector<char>& keys, int count, const std::string& key)
    {
        int i = 0;
        while (i < count && !SameAsTrimmed(keys.data() + static_cast<std::size_t>(i) * kKeyWidth, kKeyWidth, key))
            ++i;
        return i;
    };
    for (const auto& [at, value] : *entries)
    {
        const int r = find(b.rowKeys, rows, at.first);
        const int c = find(b.columnKeys, columns, at.second);
        // A period's entry the table has no row or column of (judged so) is
        // added, where the buffers have room, all its other cells empty.
        const std::size_t wantRows = static_cast<std::size_t>(std::max(rows, r + 1));
        const std::size_t wantColumns = static_cast<std::size_t>(std::max(columns, c + 1));
        // Everything is checked before anything is moved, so an entry that does not fit leaves the
        // table whole. Ten rows of four columns need room for 50 values to take a fifth column. A
        // table whose cells were cut short takes no changes, as its grid is not all there.
        if (wantRows * kKeyWidth > b.rowKeys.size() || wantColumns * kKeyWidth > b.columnKeys.size() ||
            wantRows * wantColumns > b.values.size() || cells != static_cast<std::size_t>(rows) * columns)
            continue;
        if (c == columns)
        {
            // Values lie row by row, so a new column shifts each row to the right by its index.
            // Going from the last row back keeps unread values from being overwritten. With two
            // rows of three, cells 3 to 5 move to 4 to 6, and cells 7 and 3 become the empty new
            // column.
            for (int k = rows - 1; k >= 0; --k)
            {
                const auto from = b.values.begin() + static_cast<std::ptrdiff_t>(k) * columns;
                std::copy_backward(from, from + columns,
                                   b.values.begin() + static_cast<std::ptrdiff_t>(k) * (columns + 1) + columns);
                b.values[static_cast<std::size_t>(k) * (columns + 1) + columns] = InputTable::kMissing;
            }
            std::memcpy(b.columnKeys.data() + static_cast<std::size_t>(c) * kKeyWidth,
                        Padded(at.second, kKeyWidth).data(), kKeyWidth);
            ++columns;
        }
        // Comes after the column step, because the new row must have the widened length: with two
        // rows now four wide, it fills cells 8 to 11.
        if (r == rows)
        {
            std::fill(b.values.begin() + static_cast<std::ptrdiff_t>(rows) * columns,
                      b.values.begin() + static_cast<std::ptrdiff_t>(rows + 1) * columns, InputTable::kMissing);
            std::memcpy(b.rowKeys.data() + static_cast<std::size_t>(r) * kKeyWidth, Padded(at.first, kKeyWidth).data(),
                        kKeyWidth);
            ++rows;
        }
        cells = static_cast<std::size_t>(rows) * columns;
        // The added names and values lie beyond what the host delivered. Without raising the
        // counts the next Reblank would leave them to show up in another table.
        b.dirtyRows = std::max(b.dirtyRows, static_cast<std::size_t>(rows));
        b.dirtyColumns = std::max(b.dirtyColumns, static_cast<std::size_t>(columns));
        b.dirtyValues = std::max(b.dirtyValues, cells);
        // Uses the widened column count, which is why the value is written last.
        b.values[static_cast<std::size_t>(r) * columns + c] = value;
    }
}

// A host without the callback gives -1, so such a host always seems to be in the same case and
// judged rules are not read again.
int EngineHost::CurrentCase() const
{
    return m_callbacks->HostGetCurrentCaseOrNone != nullptr ? m_callbacks->HostGetCurrentCaseOrNone() : -1;
}

void EngineHost::WriteSiUpdates() const
{
    if (m_callbacks->HostWriteSiUpdates != nullptr)
        m_callbacks->HostWriteSiUpdates();
}

// Without the callback the result is 0; otherwise the host's own answer is passed on unchanged.
int EngineHost::RunServers(int periods) const
{
    if (m_callbacks->HostRunSpyroExchange == nullptr)
        return 0;
    const std::string& name = m_modelField;
    return m_callbacks->HostRunSpyroExchange(periods, name.c_str());
}

std::vector<std::string> EngineHost::ServerOutputFiles() const
{
    std::vector<std::string> paths;
    if (m_callbacks->HostFillServerOutputFileList == nullptr || m_callbacks->HostNextServerOutputFile == nullptr)
        return paths;
    const std::string& name = m_modelField;
    char path[kHostPathWidth + 1] = {};
    // The first call fills the host's list and gives its first path, the later ones step through
    // it; an answer other than 0 ends the walk, so an empty list gives no paths.
    for (int code = m_callbacks->HostFillServerOutputFileList(path, name.c_str()); code == 0;
         code = m_callbacks->HostNextServerOutputFile(path, name.c_str()))
    {
        // Ends the text even if the host used the full width of the field, as std::string below
        // reads up to a NUL.
        path[kHostPathWidth] = '\0';
        // The host writes its folder separators as backslashes.
        std::string p(path);
        std::replace(p.begin(), p.end(), '\\', '/');
        paths.push_back(p);
    }
    return paths;
}

void EngineHost::ReportRunStatus(int caseNumber, int pass, int itemsOutOfTolerance, double objective,
                                 const std::string& status) const
{
    if (m_callbacks->HostReportRunStatus == nullptr)
        return;
    // The status is cut or padded to 32 characters, so the length passed below is always 32. The
    // objective goes out as a float and loses digits beyond that precision.
    const std::string text = Padded(status, 32);
    m_callbacks->HostReportRunStatus(caseNumber, pass, itemsOutOfTolerance, 0, 0, 0, 0, 0,
                                     static_cast<float>(objective), text.c_str(), static_cast<int>(text.size()));
}

} // namespace qengine
