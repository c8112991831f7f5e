/*
 * Serves case report queries from a map that is filled from a file on first use, builds the ones
 * the map lacks, and writes the map back when asked. The file is a heading, length-prefixed fields
 * and a closing digest; writer and reader must name the fields in the same order. A file that
 * fails a check adds nothing, and its queries are built again. One mutex guards the map, its flags
 * and the count of builds.
 */
#include "reports/generator/KeptReportQueries.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/CodeIdentity.h"
#include "results/ResultsFileTemplate.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::string_view kHeading = "quor report section queries, form 1\n";
constexpr std::string_view kEnd = "end ";
// A kept file larger than this is none of ours.
constexpr std::size_t kLargestFile = 16u << 20;

// A check of a kept file's bytes against their being cut or changed, eight
// bytes a step (a file is some tens of kilobytes, read at every run).
std::uint64_t Digest(std::string_view bytes)
{
    // Mixing in the length gives texts that differ just by trailing zero bytes different starting
    // states.
    std::uint64_t h = 1469598103934665603ull ^ bytes.size();
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8)
    {
        std::uint64_t word = 0;
        // Copying avoids an unaligned read; the word takes the machine's own byte order, so the
        // digest depends on it.
        std::memcpy(&word, bytes.data() + at, 8);
        h = (h ^ word) * 1099511628211ull;
        // Multiplication carries differences upward only; the shift brings high bits back down.
        h ^= h >> 29;
    }
    for (; at < bytes.size(); ++at)
        h = (h ^ static_cast<unsigned char>(bytes[at])) * 1099511628211ull;
    return h;
}

// "abc" becomes "3:abc" and an empty text "0:". As the length comes first, a text may hold colons,
// digits or line breaks without escaping.
void PutText(std::string& out, std::string_view text)
{
    out += std::to_string(text.size());
    out += ':';
    out.append(text);
}

// The count is itself a text field: "a" and "bc" give "1:2", "1:a", "2:bc", run together.
void PutTexts(std::string& out, const std::vector<CString>& texts)
{
    PutText(out, std::to_string(texts.size()));
    for (const CString& t : texts)
        PutText(out, t.str());
}

// Reads the fields PutText wrote, in order; once a field is not whole,
// every later read fails too.
class CFieldReader
{
public:
    // Holds a view, so the bytes must outlive the reader and the views it hands out.
    explicit CFieldReader(std::string_view bytes) : m_bytes(bytes) {}

    bool Text(std::string_view& text)
    {
        // At most nine digits are taken, so the length cannot overflow; a tenth stands where the
        // colon must be and fails the field.
        std::size_t length = 0, at = m_at, digits = 0;
        while (m_ok && at < m_bytes.size() && m_bytes[at] >= '0' && m_bytes[at] <= '9' && digits < 9)
        {
            length = length * 10 + static_cast<std::size_t>(m_bytes[at] - '0');
            ++at;
            ++digits;
        }
        // The order matters: the subtraction cannot wrap once `at` is known to be inside the
        // bytes. For "3:abc", `at` is 1 and 5 - 1 - 1 leaves exactly the 3 needed.
        m_ok = m_ok && digits > 0 && at < m_bytes.size() && m_bytes[at] == ':' && m_bytes.size() - at - 1 >= length;
        if (!m_ok)
            return false;
        text = m_bytes.substr(at + 1, length);
        m_at = at + 1 + length;
        return true;
    }
    bool Text(CString& text)
    {
        std::string_view t;
        if (!Text(t))
            return false;
        text = CString(t);
        return true;
    }
    bool Number(std::size_t& value)
    {
        std::string_view t;
        if (!Text(t) || t.empty() || t.size() > 9)
            return m_ok = false;
        value = 0;
        for (const char c : t)
        {
            if (c < '0' || c > '9')
                return m_ok = false;
            value = value * 10 + static_cast<std::size_t>(c - '0');
        }
        return true;
    }
    bool Texts(std::vector<CString>& texts)
    {
        std::size_t count = 0;
        // A text takes at least two bytes ("0:"), so a count above the byte total cannot be true;
        // refusing it here avoids a huge resize.
        if (!Number(count) || count > m_bytes.size())
            return m_ok = false;
        texts.resize(count);
        for (CString& t : texts)
            if (!Text(t))
                return false;
        return true;
    }
    // Also false after a failed read, so a loop running until the end must check its reads or it
    // would not stop.
    bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool whole = false;
    // Asked of the open descriptor, so the answers concern the very file read below, even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size > 0 &&
        static_cast<std::size_t>(st.st_size) <= kLargestFile)
    {
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the file ended before the size fstat gave; it then counts as not whole.
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        whole = got == bytes.size();
    }
    ::close(fd);
    return whole;
}

} // namespace

// Compares name, then order column, then the columns in turn. Column order counts: "a", "b" and
// "b", "a" are different keys.
bool CCaseQueryKey::operator<(const CCaseQueryKey& other) const
{
    const auto texts = [](const CCaseQueryKey& k) { return std::tie(k.name.str(), k.orderColumn.str()); };
    if (texts(*this) != texts(other))
        return texts(*this) < texts(other);
    return std::lexicographical_compare(columns.begin(), columns.end(), other.columns.begin(), other.columns.end(),
                                        [](const CString& a, const CString& b) { return a.str() < b.str(); });
}

std::string KeptCaseQueriesText(const CCaseQueryMap& queries, const std::string& code)
{
    std::string out(kHeading);
    PutText(out, code);
    for (const auto& [key, q] : queries)
    {
        // The text has no field for `values`, so such a query would come back incomplete; it is
        // left out and built anew in each process that needs it.
        if (!q.values.empty())
            continue;
        PutText(out, key.name.str());
        PutText(out, key.orderColumn.str());
        PutTexts(out, key.columns);
        PutText(out, q.sql.str());
        PutText(out, std::to_string(q.caseConditions));
        PutText(out, q.whole.str());
        PutText(out, q.source.str());
        PutText(out, q.unordered.str());
        PutTexts(out, q.order);
        PutText(out, q.unorderedNarrow.str());
        PutText(out, q.narrowCheck.str());
        PutText(out, q.table.str());
    }
    char end[32];
    // Taken before the end mark is appended, so it covers the heading, the code and every field,
    // as the reader expects.
    std::snprintf(end, sizeof end, "%016llx\n", static_cast<unsigned long long>(Digest(out)));
    out.append(kEnd).append(end);
    return out;
}

bool ReadKeptCaseQueries(std::string_view bytes, const std::string& code, CCaseQueryMap& queries)
{
    // The heading, the fields, then "end " and the digest of all before it.
    constexpr std::size_t trailer = 4 + 16 + 1;
    // The size check also keeps the subtraction below from wrapping.
    if (bytes.size() < kHeading.size() + trailer || bytes.substr(0, kHeading.size()) != kHeading)
        return false;
    const std::string_view body = bytes.substr(0, bytes.size() - trailer);
    char end[32];
    std::snprintf(end, sizeof end, "%016llx\n", static_cast<unsigned long long>(Digest(body)));
    if (bytes.substr(body.size()) != std::string(kEnd) + end)
        return false;
    CFieldReader read(body.substr(kHeading.size()));
    std::string_view madeBy;
    // The file name carries just a digest of the code, so the full text is compared here.
    if (!read.Text(madeBy) || madeBy != code)
        return false;
    // Gathered aside, so a bad field midway leaves the caller's map untouched.
    CCaseQueryMap found;
    while (!read.AtEnd())
    {
        CCaseQueryKey key;
        CCaseQuery q;
        if (!(read.Text(key.name) && read.Text(key.orderColumn) && read.Texts(key.columns) && read.Text(q.sql) &&
              read.Number(q.caseConditions) && read.Text(q.whole) && read.Text(q.source) && read.Text(q.unordered) &&
              read.Texts(q.order) && read.Text(q.unorderedNarrow) && read.Text(q.narrowCheck) && read.Text(q.table)))
            return false;
        found.emplace(std::move(key), std::move(q));
    }
    // The queries read are moved in whole (a key already there keeps its own).
    queries.merge(found);
    return true;
}

CKeptCaseQueries::CKeptCaseQueries(std::string folder, std::string code)
    : m_folder(std::move(folder)), m_code(std::move(code))
{
    // Without a folder or code the path stays empty: nothing is read or written, and queries live
    // in memory alone.
    if (m_folder.empty() || m_code.empty())
        return;
    char name[64];
    std::snprintf(name, sizeof name, "/report-queries-%016llx", static_cast<unsigned long long>(Digest(m_code)));
    m_path = m_folder + name;
}

// The caller must hold the mutex. The flag is set before the attempt, so a missing or refused file
// is not tried again.
void CKeptCaseQueries::ReadOnce()
{
    if (m_read)
        return;
    m_read = true;
    std::string bytes;
    if (!m_path.empty() && ReadWholeFile(m_path, bytes))
        (void)ReadKeptCaseQueries(bytes, m_code, m_queries);
}

// The reference is used after the lock is released, which relies on finished entries not being
// changed, moved or erased. Building happens under the lock, so other callers wait and a key is
// not built twice at once.
const CCaseQuery& CKeptCaseQueries::Get(const CString& name, const CString& orderColumn,
                                        const std::vector<CString>& columns)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ReadOnce();
    auto [it, added] = m_queries.try_emplace(CCaseQueryKey{name, orderColumn, columns});
    if (added)
    {
        try
        {
            it->second = BuildCaseReportQuery(name, orderColumn, columns);
        }
        catch (...)
        {
            // Left in place, the empty entry would pass for a finished query at the next call.
            m_queries.erase(it);
            throw;
        }
        ++m_made;
        // A query with values is not written, so it gives no reason to write the file.
        m_changed = m_changed || it->second.values.empty();
    }
    return it->second;
}

void CKeptCaseQueries::Keep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_changed || m_path.empty())
        return;
    // Cleared before writing, so a failed write is not repeated until another query is built; the
    // cost is building again in a later run.
    m_changed = false;
    std::string error;
    if (MakePrivateFolder(m_folder))
        (void)WriteOutputFileAtomically(m_path, KeptCaseQueriesText(m_queries, m_code), error);
}

// Counts successful builds, including queries with values, but not those read from the file.
std::size_t CKeptCaseQueries::Made() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_made;
}

CKeptCaseQueries& CKeptCaseQueries::Process()
{
    // Never destroyed: nothing but memory, handed back whole at the process's exit.
    static CKeptCaseQueries& kept = *new CKeptCaseQueries(
        ResultsTemplateFolder(), BuildIdOfCode(reinterpret_cast<const void*>(&BuildCaseReportQuery)));
    return kept;
}
