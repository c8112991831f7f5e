#include "platform/lp/LpBinaryFile.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the saved problem is stored little-endian");

namespace lp
{
namespace
{

constexpr char kMagic[8] = {'Q', 'U', 'O', 'R', 'L', 'P', 'S', 'V'};
constexpr std::size_t kHeader = 8 + 4 + 4 + 8; // magic, kind, version, payload length

// The file's checksum is zlib's CRC-32; libdeflate computes the same one
// with the processor's carry-less multiplication, some ten times faster
// (a saved problem is checksummed at every save of a solve step).
std::uint32_t Crc(const std::uint8_t* p, std::size_t n)
{
    return libdeflate_crc32(0, p, n);
}

// The held files' bytes this process saved itself, their checksum made from
// the very payload they hold: reading them back needs no second checksum.
// Held bytes are never changed in place, so the same object is the same
// bytes; bytes held by any other hand (another copy's layer, a later write of
// the path) are other objects and are checked.
std::mutex g_savedLock;
std::vector<std::weak_ptr<const std::string>> g_saved;
constexpr std::size_t kMostSaved = 8;
std::atomic<long> g_checksumsRead{0};

void NoteSaved(const std::shared_ptr<const std::string>& held)
{
    const std::lock_guard<std::mutex> lock(g_savedLock);
    std::erase_if(g_saved, [](const std::weak_ptr<const std::string>& w) { return w.expired(); });
    if (g_saved.size() >= kMostSaved)
        g_saved.erase(g_saved.begin());
    g_saved.push_back(held);
}

bool SavedHere(const std::shared_ptr<const std::string>& held)
{
    const std::lock_guard<std::mutex> lock(g_savedLock);
    return std::any_of(g_saved.begin(), g_saved.end(),
                       [&](const std::weak_ptr<const std::string>& w) { return w.lock() == held; });
}

} // namespace

long LpBinaryReader::ChecksumsRead()
{
    return g_checksumsRead.load();
}

void LpBinaryWriter::Raw(const void* p, std::size_t n)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
}

void LpBinaryWriter::Str(const std::string& s)
{
    U64(s.size());
    Raw(s.data(), s.size());
}

void LpBinaryWriter::Strs(const std::vector<std::string>& v)
{
    U64(v.size());
    for (const std::string& s : v)
        Str(s);
}

void LpBinaryWriter::I32s(const std::vector<int>& v)
{
    U64(v.size());
    Raw(v.data(), v.size() * sizeof(int));
}

void LpBinaryWriter::F64s(const std::vector<double>& v)
{
    U64(v.size());
    Raw(v.data(), v.size() * sizeof(double));
}

void LpBinaryWriter::Chars(const std::vector<char>& v)
{
    U64(v.size());
    Raw(v.data(), v.size());
}

bool LpBinaryWriter::Save(const std::string& path, std::uint32_t kind, std::uint32_t version, std::string& error) const
{
    std::uint8_t head[kHeader];
    std::memcpy(head, kMagic, 8);
    std::memcpy(head + 8, &kind, 4);
    std::memcpy(head + 12, &version, 4);
    const std::uint64_t length = m_data.size();
    std::memcpy(head + 16, &length, 8);
    const std::uint32_t crc = Crc(m_data.data(), m_data.size());
    const auto bytes = [](const void* p, std::size_t n) { return std::string_view(static_cast<const char*>(p), n); };
    // A run that holds its saved problem in memory keeps it there until the
    // run's end; a larger one goes to the folder, and the memory's older copy goes.
    if (heldfiles::Holds(path, kHeader + m_data.size() + 4))
    {
        std::string whole;
        whole.reserve(kHeader + m_data.size() + 4);
        whole.append(bytes(head, kHeader)).append(bytes(m_data.data(), m_data.size())).append(bytes(&crc, 4));
        heldfiles::Write(path, std::move(whole));
        if (const std::shared_ptr<const std::string> held = heldfiles::Read(path))
            NoteSaved(held);
        return true;
    }
    // Replaced whole through a temporary file of its own (never through a
    // link planted in the folder); a work file of the run, so not synced.
    heldfiles::Remove(path);
    CAtomicFile file;
    file.SetSync(false);
    std::string why;
    if (!file.Open(path, why) || !file.Write(bytes(head, kHeader), why) ||
        !file.Write(bytes(m_data.data(), m_data.size()), why) || !file.Write(bytes(&crc, 4), why) || !file.Commit(why))
    {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

bool LpBinaryReader::Open(const std::string& path, std::uint32_t kind, std::uint32_t maxVersion, std::uint32_t& version,
                          std::string& error)
{
    m_ok = false;
    m_pos = 0;
    m_data.clear();
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(path))
        return OpenHeld(path, *held, SavedHere(held), kind, maxVersion, version, error);
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp)
    {
        error = "cannot open " + path;
        return false;
    }
    std::uint8_t head[kHeader];
    if (std::fread(head, 1, kHeader, fp) != kHeader || std::memcmp(head, kMagic, 8) != 0)
    {
        std::fclose(fp);
        error = path + " is not a saved problem";
        return false;
    }
    std::uint32_t fileKind;
    std::uint64_t length;
    std::memcpy(&fileKind, head + 8, 4);
    std::memcpy(&version, head + 12, 4);
    std::memcpy(&length, head + 16, 8);
    if (fileKind != kind)
    {
        std::fclose(fp);
        error = path + " was saved by the other solver path";
        return false;
    }
    if (version == 0 || version > maxVersion)
    {
        std::fclose(fp);
        error = path + " has the unknown version " + std::to_string(version);
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size != kHeader + length + 4)
    {
        std::fclose(fp);
        error = path + " is truncated or has trailing data";
        return false;
    }
    m_data.resize(length);
    std::uint32_t crc = 0;
    const bool read = std::fread(m_data.data(), 1, length, fp) == length && std::fread(&crc, 1, 4, fp) == 4;
    std::fclose(fp);
    if (!read)
    {
        error = path + " is truncated";
        return false;
    }
    if (crc != Crc(m_data.data(), m_data.size()))
    {
        error = path + " is damaged (checksum)";
        return false;
    }
    m_ok = true;
    return true;
}

bool LpBinaryReader::OpenHeld(const std::string& path, const std::string& bytes, bool savedHere, std::uint32_t kind,
                              std::uint32_t maxVersion, std::uint32_t& version, std::string& error)
{
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 8) != 0)
    {
        error = path + " is not a saved problem";
        return false;
    }
    std::uint32_t fileKind;
    std::uint64_t length;
    std::memcpy(&fileKind, bytes.data() + 8, 4);
    std::memcpy(&version, bytes.data() + 12, 4);
    std::memcpy(&length, bytes.data() + 16, 8);
    if (fileKind != kind)
    {
        error = path + " was saved by the other solver path";
        return false;
    }
    if (version == 0 || version > maxVersion)
    {
        error = path + " has the unknown version " + std::to_string(version);
        return false;
    }
    if (bytes.size() - kHeader < 4 || bytes.size() - kHeader - 4 != length)
    {
        error = path + " is truncated or has trailing data";
        return false;
    }
    // Copied as bytes: an element-wise copy from the text's characters costs
    // a loop step a byte.
    m_data.resize(static_cast<std::size_t>(length));
    if (length > 0)
        std::memcpy(m_data.data(), bytes.data() + kHeader, static_cast<std::size_t>(length));
    std::uint32_t crc = 0;
    std::memcpy(&crc, bytes.data() + bytes.size() - 4, 4);
    if (!savedHere && (++g_checksumsRead, crc != Crc(m_data.data(), m_data.size())))
    {
        error = path + " is damaged (checksum)";
        return false;
    }
    m_ok = true;
    return true;
}

bool LpBinaryReader::Raw(void* p, std::size_t n)
{
    if (!m_ok || m_data.size() - m_pos < n)
        return m_ok = false;
    if (n == 0)
        return true; // an empty list: its data pointer may be null
    std::memcpy(p, m_data.data() + m_pos, n);
    m_pos += n;
    return true;
}

bool LpBinaryReader::Count(std::uint64_t& n, std::size_t elementSize)
{
    if (!U64(n))
        return false;
    if (elementSize && n > (m_data.size() - m_pos) / elementSize)
        return m_ok = false;
    return true;
}

bool LpBinaryReader::U8(std::uint8_t& v)
{
    return Raw(&v, 1);
}
bool LpBinaryReader::I32(std::int32_t& v)
{
    return Raw(&v, 4);
}
bool LpBinaryReader::U64(std::uint64_t& v)
{
    return Raw(&v, 8);
}
bool LpBinaryReader::F64(double& v)
{
    return Raw(&v, 8);
}

bool LpBinaryReader::Str(std::string& s)
{
    std::uint64_t n;
    if (!Count(n, 1))
        return false;
    s.assign(reinterpret_cast<const char*>(m_data.data() + m_pos), n);
    m_pos += n;
    return true;
}

bool LpBinaryReader::Strs(std::vector<std::string>& v)
{
    std::uint64_t n;
    if (!Count(n, 8))
        return false;
    v.resize(n);
    for (std::string& s : v)
        if (!Str(s))
            return false;
    return true;
}

bool LpBinaryReader::I32s(std::vector<int>& v)
{
    std::uint64_t n;
    if (!Count(n, sizeof(int)))
        return false;
    v.resize(n);
    return Raw(v.data(), n * sizeof(int));
}

bool LpBinaryReader::F64s(std::vector<double>& v)
{
    std::uint64_t n;
    if (!Count(n, sizeof(double)))
        return false;
    v.resize(n);
    return Raw(v.data(), n * sizeof(double));
}

bool LpBinaryReader::Chars(std::vector<char>& v)
{
    std::uint64_t n;
    if (!Count(n, 1))
        return false;
    v.resize(n);
    return Raw(v.data(), n);
}

} // namespace lp
