/*
 * Answers repeated table reads by copying kept buffers back into the request. Store files a result
 * under the string KeyOf builds, and Restore finds it there and compares the sources' stamps
 * before it copies. Entries sit in a list ordered by use while an index maps each key to its list
 * position, so Keep and Drop change both together with the byte total.
 */
#include "host/TableReadCache.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

namespace
{
// The separator keeps neighbouring fields apart: 1 then 23 gives other bytes than 12 then 3.
void AppendInt(std::string& key, long long value)
{
    // The lowest 64-bit value takes 20 characters. to_chars writes no terminator, so the length
    // comes from the end it returns.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    key.append(digits, static_cast<std::size_t>(end - digits));
    key += '\x1f';
}

void AppendText(std::string& key, const CString& text)
{
    key.append(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    key += '\x1e';
}

bool AllBlank(const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != ' ')
            return false;
    return true;
}

// Widening before the product avoids int overflow: 70000 by 70000 is 4900000000, which a 64-bit
// size_t holds. A zero or negative side gives 0.
std::size_t Area(int count, int width)
{
    return count > 0 && width > 0 ? static_cast<std::size_t>(count) * static_cast<std::size_t>(width) : 0;
}
} // namespace

CTableReadCache& CTableReadCache::Get()
{
    static CTableReadCache cache;
    return cache;
}

std::string CTableReadCache::KeyOf(const CString& tableName, const CStringArray& paths, const CStringArray& sheets,
                                   const EngineTableRequest& req, int openMode)
{
    std::string key;
    AppendText(key, tableName);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
    {
        AppendText(key, paths[i]);
        // A path without a sheet still adds an empty field, so each source takes two fields.
        AppendText(key, i < sheets.GetSize() ? sheets[i] : CString());
    }
    // With capacities and widths in the key, an entry from Store fits the buffers of a request
    // that finds it, and Restore copies without checking sizes again.
    AppendInt(key, req.maxRows);
    AppendInt(key, req.maxColumns);
    AppendInt(key, req.valueCapacity);
    AppendInt(key, req.rowKeyWidth);
    AppendInt(key, req.columnKeyWidth);
    AppendInt(key, req.textWidth);
    AppendInt(key, openMode);
    return key;
}

std::size_t CTableReadCache::Entry::Bytes() const
{
    // The key counts twice because the index holds its own copy.
    return sizeof(Entry) + 2 * key.size() + errorFields.size() + stamps.size() * sizeof(WksFileStamp) + rowKeys.size() +
           columnKeys.size() + texts.size() + values.size() * sizeof(float) + 64;
}

bool CTableReadCache::IsKeptResult(int result)
{
    return result == TABLE_OK || result == TABLE_TOO_MANY_ROWS || result == TABLE_TOO_MANY_COLUMNS ||
           result == TABLE_VALUES_FULL;
}

BOOL CTableReadCache::Restore(const std::string& key, const std::vector<WksFileStamp>& stamps,
                              const EngineTableRequest& req, BOOL& valueOutOfRange, int* result)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return FALSE;
    const List::iterator it = found->second;
    if (it->stamps != stamps)
    {
        // A source was written again: the entry no longer describes it.
        Drop(it);
        return FALSE;
    }
    const Entry& e = *it;
    if (e.result != TABLE_OK && result == nullptr)
        return FALSE; // the caller takes delivered tables only
    if (result != nullptr)
        *result = e.result;
    if (e.errorFields.size() == 16 && req.errorKey8 != nullptr && req.errorColumn8 != nullptr)
    {
        std::memcpy(req.errorKey8, e.errorFields.data(), 8);
        std::memcpy(req.errorColumn8, e.errorFields.data() + 8, 8);
    }
    *req.rows = e.rows;
    *req.columns = e.columns;
    *req.textColumns = e.textColumns;
    if (!e.rowKeys.empty())
        std::memcpy(req.rowKeys, e.rowKeys.data(), e.rowKeys.size());
    if (!e.columnKeys.empty())
        std::memcpy(req.columnKeys, e.columnKeys.data(), e.columnKeys.size());
    if (e.blankTexts)
        std::memset(req.texts, ' ', Area(e.rows, req.textWidth));
    else if (!e.texts.empty())
        std::memcpy(req.texts, e.texts.data(), e.texts.size());
    if (!e.values.empty())
        std::memcpy(req.values, e.values.data(), e.values.size() * sizeof(float));
    valueOutOfRange = e.valueOutOfRange;
    // Splicing relinks the node without copying it, so the iterator held in the index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, it);
    ++m_hits;
    return TRUE;
}

bool CTableReadCache::Store(const std::string& key, const std::vector<WksFileStamp>& stamps, std::int64_t nowNs,
                            const EngineTableRequest& req, BOOL valueOutOfRange, int result)
{
    if (!IsKeptResult(result))
        return false;
    for (const WksFileStamp& s : stamps)
        if (!IsWksFileStampSettled(s, nowNs, m_marginNs))
            return false;
    const int rows = *req.rows, columns = *req.columns;
    if (rows < 0 || columns < 0 || rows > req.maxRows || columns > req.maxColumns)
        return false;
    // A table of 3 rows by 4 columns needs 12 values; with a valueCapacity of 10 it is refused,
    // since the copy below would read past the buffer.
    const std::size_t cells = Area(rows, columns);
    if (cells > static_cast<std::size_t>(std::max(req.valueCapacity, 0)))
        return false;
    // Only the table's own region is kept and given back: the caller reads
    // no value past rows x columns, and the reader writes none there.

    Entry e;
    e.key = key;
    e.stamps = stamps;
    e.rows = rows;
    e.columns = columns;
    e.textColumns = *req.textColumns;
    e.valueOutOfRange = valueOutOfRange;
    e.result = result;
    if (result != TABLE_OK && req.errorKey8 != nullptr && req.errorColumn8 != nullptr)
        e.errorFields.assign(req.errorKey8, 8).append(req.errorColumn8, 8);
    e.rowKeys.assign(req.rowKeys, Area(rows, req.rowKeyWidth));
    e.columnKeys.assign(req.columnKeys, Area(columns, req.columnKeyWidth));
    const std::size_t textBytes = req.texts != nullptr ? Area(rows, req.textWidth) : 0;
    e.blankTexts = textBytes > 0 && AllBlank(req.texts, textBytes);
    if (!e.blankTexts && textBytes > 0)
        e.texts.assign(req.texts, textBytes);
    e.values.assign(req.values, req.values + cells);
    if (e.Bytes() > m_capacity / 4)
        return false; // one table may not push out most of the others

    // Keep's emplace would leave an existing key pointing at the old node, so that entry goes
    // first. A table refused above leaves the old entry in place.
    if (const auto old = m_index.find(key); old != m_index.end())
        Drop(old->second);
    Keep(std::move(e));
    ++m_stores;
    return true;
}

// A lookup here compares no stamps and does not count as a use.
const CTableReadCache::Entry* CTableReadCache::Find(const std::string& key) const
{
    const auto found = m_index.find(key);
    return found == m_index.end() ? nullptr : &*found->second;
}

void CTableReadCache::Insert(Entry&& entry)
{
    // Stamps are not checked here; Restore compares them when the entry is asked for.
    if (m_index.count(entry.key) != 0 || entry.Bytes() > m_capacity / 4)
        return;
    Keep(std::move(entry));
}

void CTableReadCache::Erase(const std::string& key)
{
    if (const auto it = m_index.find(key); it != m_index.end())
        Drop(it->second);
}

void CTableReadCache::Keep(Entry&& entry)
{
    // Bytes is taken before the move, which may empty the entry's strings and vectors.
    m_bytes += entry.Bytes();
    m_entries.push_front(std::move(entry));
    m_index.emplace(m_entries.front().key, m_entries.begin());
    Trim();
}

void CTableReadCache::Clear()
{
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
    m_hits = m_stores = 0;
}

void CTableReadCache::SetCapacityBytes(std::size_t bytes)
{
    m_capacity = bytes;
    Trim();
}

// The iterator is passed by value because erasing the key destroys the copy in the index. Bytes
// must equal what Keep added, so a kept entry's contents must not change size.
void CTableReadCache::Drop(List::iterator it)
{
    m_bytes -= it->Bytes();
    m_index.erase(it->key);
    m_entries.erase(it);
}

void CTableReadCache::Trim()
{
    // The back holds the least recently used entry.
    while (m_bytes > m_capacity && !m_entries.empty())
        Drop(std::prev(m_entries.end()));
}
