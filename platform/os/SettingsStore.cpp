/*
 * Keeps two trees of named keys and typed values in memory and saves each as a text file in the
 * settings folder. A hive is read on first use through LoadedHive; after that, reads are answered
 * from its tree, while each change goes both into the tree and into a journal. Flush passes a hive
 * with a non-empty journal to SaveHive, which holds a lock file and replays the journal over what
 * the file contains at that moment, so that processes sharing the files keep each other's changes.
 * WriteKey and Parse are the two directions of the text form and must change together. Hive::found
 * points into the tree, so code that frees keys must call Forget first.
 */
#include "platform/os/SettingsStore.h"

#include "platform/os/AtomicFile.h"

#include "platform/afx/Codepage.h"
#include "platform/os/HexDigits.h"
#include "platform/os/NameFold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using quor_os::EqualNoCase;
using quor_os::FoldName;

// ---------------------------------------------------------------------------
// In-memory tree and journal

struct SettingsValue
{
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

// Subkeys are owned through unique_ptr, so a Key* to one stays valid while its siblings come and
// go. It dies with the key itself or with a key above it; Hive::found depends on this.
struct CSettingsStore::Key
{
    std::string name;
    std::map<std::string, std::unique_ptr<Key>> subkeys; // by folded name
    std::vector<SettingsValue> values;                   // in order of first writing

    // Names are unique under a key, so the first match is the value. The
    // program reads and writes its options in the order they are stored:
    // the value after the one last found is tried first, then the names of
    // the same length (a key of a few hundred options was searched from its
    // start for every value read from its file).
    SettingsValue* FindValue(const std::string& valueName)
    {
        // lastFound starts as the largest size_t, so adding 1 wraps to 0 and a fresh key tries its
        // first value first. Reading values 0, 1, 2 in stored order then costs one comparison
        // each.
        const std::size_t next = lastFound + 1;
        if (next < values.size() && EqualNoCase(values[next].name, valueName))
        {
            lastFound = next;
            return &values[next];
        }
        // Up to 16 values a plain scan does, and no index is built.
        if (values.size() <= kUnindexedValues)
        {
            for (std::size_t i = 0; i < values.size(); ++i)
                if (EqualNoCase(values[i].name, valueName))
                {
                    lastFound = i;
                    return &values[i];
                }
            return nullptr;
        }
        // Brings the index up to date with values appended since the last search. This works
        // because SetValueIn adds only at the end; a removal shifts the places and has to be
        // followed by ForgetIndex.
        for (; indexed < values.size(); ++indexed)
        {
            const std::size_t length = std::min(values[indexed].name.size(), kLongestIndexed);
            if (byLength.size() <= length)
                byLength.resize(length + 1);
            byLength[length].push_back(indexed);
        }
        // Relies on names that differ only in case having the same length, so one list is enough.
        // A name of 120 bytes is filed and sought in list 96, along with the other names of 96
        // bytes or more.
        const std::size_t length = std::min(valueName.size(), kLongestIndexed);
        // The lists reach only as far as the longest indexed name, so no stored name has this
        // length.
        if (length >= byLength.size())
            return nullptr;
        // Each length's places are in order: the first that matches is the earliest.
        for (const std::size_t i : byLength[length])
            if (EqualNoCase(values[i].name, valueName))
            {
                lastFound = i;
                return &values[i];
            }
        return nullptr;
    }
    // Called after values are removed: their places have changed.
    void ForgetIndex()
    {
        // With the lists empty and `indexed` at 0, the next indexed search rebuilds from the first
        // value. Places kept from before a removal would name the wrong value or point past the
        // end.
        byLength.clear();
        indexed = 0;
        lastFound = static_cast<std::size_t>(-1);
    }
    std::size_t lastFound = static_cast<std::size_t>(-1);

private:
    static constexpr std::size_t kUnindexedValues = 16;
    static constexpr std::size_t kLongestIndexed = 96; // longer names share the last list
    std::vector<std::vector<std::size_t>> byLength;    // the first `indexed` values' places by name length
    std::size_t indexed = 0;
};

namespace
{

using Key = CSettingsStore::Key;
using Path = std::vector<std::string>;

// One change made in memory that is not in the file yet. It carries everything Apply needs to
// repeat it on another tree, where the key may have been removed or never existed.
struct Op
{
    enum Kind
    {
        SetValue,
        DeleteValue,
        CreateKey,
        DeleteKey
    };
    Kind kind;
    // Shared by the changes under one key (the program sets its options one
    // value at a time, most of them under the same key).
    std::shared_ptr<const Path> path;
    std::string name;
    // `type` and `data` matter to SetValue only; the other kinds leave them at their defaults.
    DWORD type = REG_NONE;
    std::string data;
};

// Walks down by folded name, so the case of the path does not matter. An empty path gives the root
// itself; a missing part gives null and creates nothing.
Key* FindKey(Key& root, const Path& path)
{
    Key* k = &root;
    for (const auto& part : path)
    {
        auto it = k->subkeys.find(FoldName(part));
        if (it == k->subkeys.end())
            return nullptr;
        k = it->second.get();
    }
    return k;
}

// Creates whatever parts of the path are missing. `created` becomes true if at least one part was
// new: with A present, asking for A\B\C adds B and C and reports true.
Key* MakeKey(Key& root, const Path& path, bool* created = nullptr)
{
    if (created)
        *created = false;
    Key* k = &root;
    for (const auto& part : path)
    {
        auto& slot = k->subkeys[FoldName(part)];
        if (!slot)
        {
            slot = std::make_unique<Key>();
            // The map is keyed by the folded name while `name` keeps the spelling of the first
            // creation. Later calls with another spelling find the slot filled and do not rename
            // the key.
            slot->name = part;
            if (created)
                *created = true;
        }
        k = slot.get();
    }
    return k;
}

// Erasing the map entry destroys the key with everything below it. The root has no parent to be
// erased from, so an empty path is refused.
bool RemoveKey(Key& root, const Path& path)
{
    if (path.empty())
        return false;
    Path parentPath(path.begin(), path.end() - 1);
    Key* parent = FindKey(root, parentPath);
    if (!parent)
        return false;
    return parent->subkeys.erase(FoldName(path.back())) > 0;
}

void SetValueIn(Key& key, const std::string& name, DWORD type, const std::string& data)
{
    if (SettingsValue* v = key.FindValue(name))
    {
        // An existing value keeps its place and the spelling of its name; only type and data are
        // replaced. That keeps the order of the saved file steady when options are set again.
        v->type = type;
        v->data = data;
    }
    else
    {
        key.values.push_back(SettingsValue{name, type, data});
    }
}

bool RemoveValue(Key& key, const std::string& name)
{
    for (auto it = key.values.begin(); it != key.values.end(); ++it)
        if (EqualNoCase(it->name, name))
        {
            key.values.erase(it);
            key.ForgetIndex();
            return true;
        }
    return false;
}

// Makes one change on a tree. It runs on trees freshly read from disk, so a change whose target is
// gone must not fail: SetValue makes the key again, and the two deletions do nothing.
void Apply(Key& root, const Op& op)
{
    switch (op.kind)
    {
    case Op::SetValue: SetValueIn(*MakeKey(root, *op.path), op.name, op.type, op.data); break;
    case Op::DeleteValue:
        // Uses FindKey and not MakeKey, since deleting a value must not bring its key into being.
        if (Key* k = FindKey(root, *op.path))
            RemoveValue(*k, op.name);
        break;
    case Op::CreateKey: MakeKey(root, *op.path); break;
    case Op::DeleteKey: RemoveKey(root, *op.path); break;
    }
}

// ---------------------------------------------------------------------------
// Text form

bool IsUndefinedCp1252(unsigned char c)
{
    // Windows-1252 assigns no character to these five bytes, so AppendQuoted writes them as \x
    // escapes instead of converting them to UTF-8.
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

const char kHex[] = "0123456789abcdef";

// Appends the text quoted, in UTF-8, its special bytes escaped; the bytes
// between the escapes go in as one piece.
void AppendQuoted(std::string& out, std::string_view cp1252)
{
    out += '"';
    std::size_t runStart = 0;
    // Writes the pending plain bytes from runStart up to `end`. Pure ASCII is the same in both
    // encodings and is appended without a conversion.
    auto flush = [&](std::size_t end)
    {
        const std::string_view run = cp1252.substr(runStart, end - runStart);
        if (AsciiPrefixLength(run) == run.size())
            out.append(run);
        else
            out += Cp1252ToUtf8(run);
    };
    for (std::size_t i = 0; i < cp1252.size(); ++i)
    {
        const char ch = cp1252[i];
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != '\\' && c != '"' && c != 0x7F && !IsUndefinedCp1252(c))
            continue;
        flush(i);
        // The next run begins after the escaped byte. For the bytes a, tab, b the output is built
        // from the run a, the escape \t and the run b.
        runStart = i + 1;
        if (c == '\\' || c == '"')
        {
            out += '\\';
            out += ch;
        }
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
        {
            out += "\\x";
            // Always two digits, because Unquote reads exactly two: byte 0x07 becomes \x07, byte
            // 0x9D becomes \x9d.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    flush(cp1252.size());
    out += '"';
}

// Converts a piece of UTF-8 text to Windows-1252; false when it is not valid
// UTF-8 or holds a character the code page lacks.
bool FromUtf8(std::string_view utf8, std::string& out)
{
    std::string piece;
    if (!Utf8ToCp1252Strict(utf8, piece))
        return false;
    // Invalid UTF-8 decodes as U+FFFD, which has no byte: caught above.
    out += piece;
    return true;
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing quote.
bool Unquote(const std::string& s, size_t& pos, std::string& out, std::string& err)
{
    if (pos >= s.size() || s[pos] != '"')
    {
        err = "a quoted text was expected";
        return false;
    }
    ++pos;
    // Collects raw UTF-8 bytes between escapes. They are converted as a piece, whereas escapes add
    // Windows-1252 bytes straight to `out`; the two must not be mixed in one buffer.
    std::string run;
    auto flush = [&]() -> bool
    {
        if (!FromUtf8(run, out))
        {
            err = "the text is not valid UTF-8 or holds a character outside Windows-1252";
            return false;
        }
        run.clear();
        return true;
    };
    while (pos < s.size())
    {
        char ch = s[pos++];
        if (ch == '"')
            return flush();
        if (ch != '\\')
        {
            run += ch;
            continue;
        }
        // The text before the escape has to reach `out` first, or the escaped character would land
        // ahead of it. A backslash is never part of a multi-byte UTF-8 character, so no character
        // is cut in two here.
        if (!flush())
            return false;
        // A backslash as the last character ends the loop and is reported as a missing closing
        // quote.
        if (pos >= s.size())
            break;
        char e = s[pos++];
        switch (e)
        {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
        {
            int hi = pos < s.size() ? HexDigitValue(s[pos]) : -1;
            int lo = pos + 1 < s.size() ? HexDigitValue(s[pos + 1]) : -1;
            if (hi < 0 || lo < 0)
            {
                err = "bad \\x escape";
                return false;
            }
            // The byte is taken as it is, without conversion: \x41 gives 4 * 16 + 1 = 65, the
            // letter A, and \x81 gives back a byte that has no character.
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default: err = std::string("unknown escape \\") + e; return false;
        }
    }
    err = "the closing quote is missing";
    return false;
}

std::string HexBytes(const std::string& data)
{
    std::string out;
    for (size_t i = 0; i < data.size(); ++i)
    {
        if (i)
            out += ',';
        unsigned char c = static_cast<unsigned char>(data[i]);
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Reverses HexBytes. Empty text means empty data; otherwise pairs of digits separated by single
// commas are required. "01,ff" gives two bytes, while "01," fails because a pair must follow the
// comma.
bool ParseHexBytes(std::string_view s, std::string& out)
{
    out.clear();
    if (s.empty())
        return true;
    size_t pos = 0;
    for (;;)
    {
        if (pos + 2 > s.size())
            return false;
        int hi = HexDigitValue(s[pos]), lo = HexDigitValue(s[pos + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        if (pos == s.size())
            return true;
        if (s[pos] != ',')
            return false;
        ++pos;
    }
}

// Stores the lowest byte first whatever the machine's own byte order: 0x12345678 becomes the bytes
// 78 56 34 12. DwordFromData must keep to the same order.
std::string DwordData(DWORD v)
{
    std::string d(4, '\0');
    for (int i = 0; i < 4; ++i)
        d[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return d;
}

// Reads d[0] to d[3] without a length check, so callers first make sure that the data is 4 bytes
// long.
DWORD DwordFromData(const std::string& d)
{
    DWORD v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(d[static_cast<size_t>(i)]);
    return v;
}

// Writes a key's section, then its subkeys depth first. Subkeys come in the map's sorted order and
// values in stored order, so equal trees built in the same order give equal text; SaveHive
// compares texts to decide whether to write.
void WriteKey(std::string& out, const Key& key, std::string& path, bool isRoot)
{
    // The root gets a section only when it holds values; every other key gets
    // one so that empty keys survive.
    if (!isRoot || !key.values.empty())
    {
        out += '[';
        out += Cp1252ToUtf8(path);
        out += "]\n";
    }
    for (const auto& v : key.values)
    {
        // The value with the empty name is written as a bare @, which Parse turns back into an
        // empty name.
        if (v.name.empty())
            out += '@';
        else
            AppendQuoted(out, v.name);
        out += '=';
        // Types with a readable form use it. Everything else, including a REG_DWORD whose data is
        // not 4 bytes long, goes out as hex(type) so that type and bytes both come back unchanged.
        if (v.type == REG_SZ || v.type == REG_EXPAND_SZ)
        {
            out += v.type == REG_SZ ? "sz:" : "expand_sz:";
            AppendQuoted(out, v.data);
        }
        else if (v.type == REG_DWORD && v.data.size() == 4)
        {
            const DWORD value = DwordFromData(v.data);
            out += "dword:";
            // Eight digits, highest first: the value 10 is written as 0000000a.
            for (int shift = 28; shift >= 0; shift -= 4)
                out += kHex[(value >> shift) & 15];
        }
        else if (v.type == REG_BINARY)
        {
            out += "hex:";
            out += HexBytes(v.data);
        }
        else
        {
            out += "hex(" + std::to_string(v.type) + "):";
            out += HexBytes(v.data);
        }
        out += '\n';
    }
    for (const auto& [folded, sub] : key.subkeys)
    {
        // One path buffer serves the whole recursion. It is extended for the subkey and cut back
        // to its old length afterwards, so the next sibling starts from this key's path again.
        size_t len = path.size();
        if (!path.empty())
            path += '\\';
        path += sub->name;
        WriteKey(out, *sub, path, false);
        path.resize(len);
    }
}

std::string HiveName(SettingsHive hive)
{
    return hive == SettingsHive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

std::string Serialize(const Key& root, SettingsHive hive)
{
    // The header starts with ';', so Parse skips it as a comment.
    std::string out = "; quor settings " + HiveName(hive) + " (UTF-8)\n";
    std::string path;
    WriteKey(out, root, path, true);
    return out;
}

// Key names are written between brackets without escapes, unlike value names. A control character
// such as a newline would break the line, so such names are refused both when set and when parsed.
bool ValidKeyName(const std::string& name)
{
    for (char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return false;
    return true;
}

bool ValidPath(const Path& path)
{
    for (const auto& p : path)
        if (!ValidKeyName(p))
            return false;
    return true;
}

// Parses the text of a hive file into `root`. On failure `line` and `err` tell why.
bool Parse(const std::string& text, Key& root, int& line, std::string& err)
{
    // The key that value lines belong to. It stays null until the first key line; "[]" has no path
    // parts and selects the root.
    Key* current = nullptr;
    size_t pos = 0;
    line = 0;
    while (pos < text.size())
    {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string s = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++line;
        // A UTF-8 byte order mark, as some editors add, is dropped from the first line; otherwise
        // that line would not be recognised.
        if (line == 1 && s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
            s.erase(0, 3);
        // Trimming the end also copes with CRLF line ends. Blanks inside a quoted text are not
        // touched, since the closing quote comes after them.
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos || s[first] == ';' || s[first] == '#')
            continue;
        s.erase(0, first);
        if (s[0] == '[')
        {
            // Only the last character has to be the bracket, so a key name may contain one:
            // "[A]B]" names the key A]B.
            if (s.back() != ']')
            {
                err = "a key line must end with ']'";
                return false;
            }
            std::string path;
            if (!FromUtf8(std::string_view(s).substr(1, s.size() - 2), path))
            {
                err = "the key name is not valid UTF-8 or holds a character outside Windows-1252";
                return false;
            }
            Path parts = SplitSettingsPath(CString(path));
            if (!ValidPath(parts))
            {
                err = "the key name holds a control character";
                return false;
            }
            // A key line that occurs twice continues the same key, and a value given twice keeps
            // the later data through SetValueIn.
            current = MakeKey(root, parts);
            continue;
        }
        if (!current)
        {
            err = "a value line comes before the first key line";
            return false;
        }
        size_t p = 0;
        std::string name;
        if (s[0] == '@')
        {
            p = 1;
        }
        else if (!Unquote(s, p, name, err))
        {
            return false;
        }
        if (p >= s.size() || s[p] != '=')
        {
            err = "'=' is missing after the value name";
            return false;
        }
        ++p;
        // The search starts after the '=', so a colon inside the value name is not mistaken for
        // the end of the type.
        size_t colon = s.find(':', p);
        if (colon == std::string::npos)
        {
            err = "the value type is missing";
            return false;
        }
        std::string kind = s.substr(p, colon - p);
        std::string rest = s.substr(colon + 1);
        DWORD type = REG_NONE;
        std::string data;
        if (kind == "sz" || kind == "expand_sz")
        {
            type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
            size_t q = 0;
            if (!Unquote(rest, q, data, err))
                return false;
            if (q != rest.size())
            {
                err = "unexpected text after the closing quote";
                return false;
            }
        }
        else if (kind == "dword")
        {
            unsigned long v = 0;
            auto r = std::from_chars(rest.data(), rest.data() + rest.size(), v, 16);
            // At most 8 digits keep the number within 32 bits. The check that the parser reached
            // the end rejects trailing characters, so "12g" fails, as does a 0x prefix.
            if (rest.empty() || rest.size() > 8 || r.ec != std::errc() || r.ptr != rest.data() + rest.size())
            {
                err = "bad dword value";
                return false;
            }
            type = REG_DWORD;
            // Turned into the 4-byte form that SetDword stores, so a parsed number and one set by
            // the program look alike.
            data = DwordData(static_cast<DWORD>(v));
        }
        else if (kind == "hex" || (kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')'))
        {
            type = REG_BINARY;
            if (kind != "hex")
            {
                std::string num = kind.substr(4, kind.size() - 5);
                unsigned long t = 0;
                auto r = std::from_chars(num.data(), num.data() + num.size(), t);
                // unsigned long may be wider than DWORD, so a type number above 32 bits is refused
                // here rather than cut short by the cast.
                if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size() || t > 0xFFFFFFFFul)
                {
                    err = "bad value type number";
                    return false;
                }
                type = static_cast<DWORD>(t);
            }
            if (!ParseHexBytes(rest, data))
            {
                err = "bad hex bytes";
                return false;
            }
        }
        else
        {
            err = "unknown value type '" + kind + "'";
            return false;
        }
        SetValueIn(*current, name, type, data);
    }
    return true;
}

// Local time to the second. Two calls within one second give the same text, so SaveHive tries
// further numbers when the name is taken.
std::string TimestampSuffix()
{
    std::time_t now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tmv);
    return buf;
}

bool MakeDirs(const std::string& dir)
{
    if (dir.empty())
        return false;
    // A folder already there (every save after the first) costs one look.
    struct stat st
    {
    };
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    std::string cur;
    size_t pos = 0;
    while (pos <= dir.size())
    {
        size_t next = dir.find('/', pos);
        if (next == std::string::npos)
            next = dir.size();
        // Takes ever longer prefixes: "/a/b" gives "", "/a" and "/a/b". The empty one before the
        // leading slash is skipped.
        cur = dir.substr(0, next);
        if (!cur.empty() && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        pos = next + 1;
    }
    // mkdir also reports EEXIST when a plain file has the name, so the result is checked once more
    // to be a folder.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

enum class ReadResult
{
    Ok,
    Missing,
    Error
};

ReadResult ReadFile(const std::string& file, std::string& text, std::string& err)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        // Missing is kept apart from Error because SaveHive treats a missing file as an empty one
        // and writes a new file, but gives up on a file that is there and cannot be read.
        if (errno == ENOENT && ::access(file.c_str(), F_OK) != 0)
            return ReadResult::Missing;
        err = std::string("cannot open the file: ") + std::strerror(errno);
        return ReadResult::Error;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
    {
        err = "cannot read the file";
        return ReadResult::Error;
    }
    text = ss.str();
    return ReadResult::Ok;
}

} // namespace

struct CSettingsStore::Hive
{
    bool loaded = false;
    Key root;
    // The changes not yet saved, oldest first. The order counts: setting a value and then deleting
    // its key must not be replayed the other way round.
    std::vector<Op> journal;
    SettingsLoadStatus status;
    // The file's text when root was last read from it or saved into it
    // (root has the journal applied since); unset when root may hold
    // something else.
    bool inStep = false;
    std::string stepText;
    // The key last found and the path it was asked by, spelled as asked: the
    // program reads and writes its options one value at a time, most of them
    // under the same key. Null when none; forgotten whenever a key may go
    // (a key deleted, the root read or merged again).
    Key* found = nullptr;
    std::string foundPath;

    Key* Find(const CString& path)
    {
        // Compares the spelling exactly, which is cheaper than splitting and folding. The same
        // path in another case misses here and is still found by the full search.
        if (found != nullptr && foundPath == path.str())
            return found;
        Key* key = FindKey(root, SplitSettingsPath(path));
        Remember(path, key);
        return key;
    }
    Key* Make(const CString& path, const Path& parts, bool* created = nullptr)
    {
        if (found != nullptr && foundPath == path.str())
        {
            if (created)
                *created = false;
            return found;
        }
        Key* key = MakeKey(root, parts, created);
        Remember(path, key);
        return key;
    }
    void Remember(const CString& path, Key* key)
    {
        // A failed search is not remembered: the key could be created later, and the earlier key
        // is still good.
        if (key == nullptr)
            return;
        found = key;
        foundPath = path.str();
    }
    void Forget() { found = nullptr; }
};

// ---------------------------------------------------------------------------

CString SettingsLoadStatus::Describe() const
{
    if (!IsProblem())
        return CString();
    CString s = fileName;
    if (line > 0)
    {
        CString l;
        l.Format(": line %d", line);
        s += l;
    }
    s += ": ";
    s += message;
    return s;
}

namespace
{
// The parts of a path, those of the path split last on this thread shared.
std::shared_ptr<const Path> SharedParts(const CString& path)
{
    // The cache is per thread, so it needs no lock. The parts are const and shared: journal
    // entries keep them alive after the cache has moved on to another path.
    thread_local std::string text;
    thread_local std::shared_ptr<const Path> parts;
    if (parts == nullptr || text != path.str())
    {
        parts = std::make_shared<const Path>(SplitSettingsPath(path));
        text = path.str();
    }
    return parts;
}
} // namespace

// Empty parts are dropped, so "\A\\B\" gives A and B, and an empty path gives no parts, which
// stands for the root.
std::vector<std::string> SplitSettingsPath(const CString& path)
{
    std::vector<std::string> parts;
    const std::string& s = path.str();
    size_t pos = 0;
    while (pos <= s.size())
    {
        size_t next = s.find('\\', pos);
        if (next == std::string::npos)
            next = s.size();
        if (next > pos)
            parts.push_back(s.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

CSettingsStore::CSettingsStore(std::string directoryUtf8) : m_directory(std::move(directoryUtf8))
{
    // Extra slashes at the end are removed since GetHiveFilePath adds its own; a lone "/" is kept.
    while (m_directory.size() > 1 && m_directory.back() == '/')
        m_directory.pop_back();
}

CSettingsStore::~CSettingsStore()
{
    // The result is dropped here. Code that must know whether saving worked has to call Flush
    // itself before the store goes away.
    Flush();
}

namespace
{
std::mutex g_globalMutex;
std::unique_ptr<CSettingsStore> g_global;
} // namespace

CSettingsStore& CSettingsStore::Global()
{
    std::lock_guard<std::mutex> lock(g_globalMutex);
    if (!g_global)
        g_global = std::make_unique<CSettingsStore>(DefaultDirectory());
    return *g_global;
}

void CSettingsStore::ResetGlobal()
{
    // Destroying the store saves it, and the lock is held meanwhile, so a Global() call on another
    // thread waits and then gets a new store. References obtained earlier are invalid afterwards.
    std::lock_guard<std::mutex> lock(g_globalMutex);
    g_global.reset();
}

std::string CSettingsStore::DefaultDirectory()
{
    if (const char* d = std::getenv("QUOR_SETTINGS_DIR"); d && *d)
        return d;
    // XDG_CONFIG_HOME counts only as an absolute path; a relative one is passed over and HOME is
    // tried.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        return std::string(x) + "/quor";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.config/quor";
    return "/tmp/quor-settings-" + std::to_string(::getuid());
}

std::string CSettingsStore::GetHiveFilePath(SettingsHive hive) const
{
    return m_directory + "/" + HiveName(hive) + ".settings";
}

// Expects the caller to hold m_mutex. The first call reads the file; later calls return the tree
// in memory and do not notice changes made to the file meanwhile.
CSettingsStore::Hive& CSettingsStore::LoadedHive(SettingsHive hive)
{
    auto& slot = m_hives[hive == SettingsHive::CurrentUser ? 0 : 1];
    if (!slot)
        slot = std::make_unique<Hive>();
    Hive& h = *slot;
    if (h.loaded)
        return h;
    // Set before reading, so a missing, unreadable or damaged file is tried once and not again at
    // each access.
    h.loaded = true;
    std::string file = GetHiveFilePath(hive);
    h.status = SettingsLoadStatus();
    h.status.fileName = CString(Utf8ToCp1252(file));
    std::string text, err;
    switch (ReadFile(file, text, err))
    {
    case ReadResult::Missing: h.status.code = SettingsLoadStatus::Missing; break;
    case ReadResult::Error:
        h.status.code = SettingsLoadStatus::Unreadable;
        h.status.message = CString(err);
        break;
    case ReadResult::Ok:
    {
        // Parsed into a separate tree because a failure leaves it half filled. The hive's root
        // changes only when the whole file was understood; a damaged file thus gives an empty
        // hive.
        Key parsed;
        int line = 0;
        if (Parse(text, parsed, line, err))
        {
            h.Forget();
            h.root = std::move(parsed);
            h.inStep = true;
            h.stepText = std::move(text);
        }
        else
        {
            h.status.code = SettingsLoadStatus::Damaged;
            h.status.line = line;
            h.status.message = CString(err);
        }
        break;
    }
    }
    // Changes made before loading (none in practice) would be replayed here.
    for (const auto& op : h.journal)
        Apply(h.root, op);
    return h;
}

SettingsLoadStatus CSettingsStore::GetLoadStatus(SettingsHive hive)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return LoadedHive(hive).status;
}

BOOL CSettingsStore::KeyExists(SettingsHive hive, const CString& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return LoadedHive(hive).Find(path) != nullptr;
}

BOOL CSettingsStore::CreateKey(SettingsHive hive, const CString& path, BOOL* pCreated)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::shared_ptr<const Path> parts = SharedParts(path);
    if (!ValidPath(*parts))
        return FALSE;
    Hive& h = LoadedHive(hive);
    bool created = false;
    h.Make(path, *parts, &created);
    // Only a real creation is journalled, so opening a key that exists leaves nothing to save.
    if (created)
        h.journal.push_back(Op{Op::CreateKey, std::move(parts), {}, REG_NONE, {}});
    if (pCreated)
        *pCreated = created;
    return TRUE;
}

BOOL CSettingsStore::DeleteKey(SettingsHive hive, const CString& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::shared_ptr<const Path> parts = SharedParts(path);
    Hive& h = LoadedHive(hive);
    // Comes before the removal, because the remembered key may be the one deleted or lie below it.
    h.Forget();
    if (!RemoveKey(h.root, *parts))
        return FALSE;
    h.journal.push_back(Op{Op::DeleteKey, std::move(parts), {}, REG_NONE, {}});
    return TRUE;
}

BOOL CSettingsStore::EnumSubKeys(SettingsHive hive, const CString& path, std::vector<CString>& names)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    names.clear();
    Key* k = FindKey(LoadedHive(hive).root, SplitSettingsPath(path));
    if (!k)
        return FALSE;
    // Gives the names as first spelled, sorted by their folded form.
    for (const auto& [folded, sub] : k->subkeys)
        names.emplace_back(sub->name);
    return TRUE;
}

BOOL CSettingsStore::EnumValues(SettingsHive hive, const CString& path, std::vector<CString>& names)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    names.clear();
    Key* k = FindKey(LoadedHive(hive).root, SplitSettingsPath(path));
    if (!k)
        return FALSE;
    for (const auto& v : k->values)
        names.emplace_back(v.name);
    return TRUE;
}

BOOL CSettingsStore::SetValue(SettingsHive hive, const CString& path, const CString& name, DWORD type,
                              const std::string& data)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::shared_ptr<const Path> parts = SharedParts(path);
    if (!ValidPath(*parts))
        return FALSE;
    Hive& h = LoadedHive(hive);
    // `parts` is used here before the next statement moves it into the journal. The change is
    // journalled even when the value is the same as before; SaveHive finds out whether the file
    // would differ.
    SetValueIn(*h.Make(path, *parts), name.str(), type, data);
    h.journal.push_back(Op{Op::SetValue, std::move(parts), name.str(), type, data});
    return TRUE;
}

BOOL CSettingsStore::GetValue(SettingsHive hive, const CString& path, const CString& name, DWORD& type,
                              std::string& data)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Key* k = LoadedHive(hive).Find(path);
    if (!k)
        return FALSE;
    SettingsValue* v = k->FindValue(name.str());
    if (!v)
        return FALSE;
    type = v->type;
    data = v->data;
    return TRUE;
}

BOOL CSettingsStore::DeleteValue(SettingsHive hive, const CString& path, const CString& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::shared_ptr<const Path> parts = SharedParts(path);
    Hive& h = LoadedHive(hive);
    Key* k = FindKey(h.root, *parts);
    // Only a value that existed is journalled. The key itself stays, so the remembered key remains
    // valid.
    if (!k || !RemoveValue(*k, name.str()))
        return FALSE;
    h.journal.push_back(Op{Op::DeleteValue, std::move(parts), name.str(), REG_NONE, {}});
    return TRUE;
}

BOOL CSettingsStore::SetString(SettingsHive hive, const CString& path, const CString& name, const CString& value)
{
    return SetValue(hive, path, name, REG_SZ, value.str());
}

BOOL CSettingsStore::GetString(SettingsHive hive, const CString& path, const CString& name, CString& value)
{
    DWORD type = REG_NONE;
    std::string data;
    // Accepts both text types and returns the text as stored, without expanding a REG_EXPAND_SZ.
    // On a missing value or another type, `value` is left unchanged.
    if (!GetValue(hive, path, name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    value = CString(std::move(data));
    return TRUE;
}

BOOL CSettingsStore::SetDword(SettingsHive hive, const CString& path, const CString& name, DWORD value)
{
    return SetValue(hive, path, name, REG_DWORD, DwordData(value));
}

BOOL CSettingsStore::GetDword(SettingsHive hive, const CString& path, const CString& name, DWORD& value)
{
    DWORD type = REG_NONE;
    std::string data;
    // The length test is needed besides the type: SetValue takes data of any length with
    // REG_DWORD, and DwordFromData reads 4 bytes.
    if (!GetValue(hive, path, name, type, data) || type != REG_DWORD || data.size() != 4)
        return FALSE;
    value = DwordFromData(data);
    return TRUE;
}

BOOL CSettingsStore::SetBinary(SettingsHive hive, const CString& path, const CString& name,
                               const std::vector<BYTE>& value)
{
    return SetValue(hive, path, name, REG_BINARY, std::string(value.begin(), value.end()));
}

BOOL CSettingsStore::GetBinary(SettingsHive hive, const CString& path, const CString& name, std::vector<BYTE>& value)
{
    DWORD type = REG_NONE;
    std::string data;
    if (!GetValue(hive, path, name, type, data) || type != REG_BINARY)
        return FALSE;
    value.assign(data.begin(), data.end());
    return TRUE;
}

BOOL CSettingsStore::HasUnsavedChanges() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A hive that was never used has no slot and so nothing to save.
    for (const auto& h : m_hives)
        if (h && !h->journal.empty())
            return TRUE;
    return FALSE;
}

BOOL CSettingsStore::Flush(CString* error)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    BOOL ok = TRUE;
    CString all;
    for (SettingsHive hive : {SettingsHive::CurrentUser, SettingsHive::LocalMachine})
    {
        auto& slot = m_hives[hive == SettingsHive::CurrentUser ? 0 : 1];
        // Hives without changes are skipped, so a Flush after mere reading touches no file.
        if (!slot || slot->journal.empty())
            continue;
        CString err;
        if (!SaveHive(hive, *slot, err))
        {
            // Goes on to the other hive after a failure. The failed hive keeps its journal, so the
            // next Flush tries again.
            ok = FALSE;
            if (!all.IsEmpty())
                all += "\n";
            all += err;
        }
    }
    if (error)
        *error = all;
    return ok;
}

// Expects the caller to hold m_mutex. Each failing return comes before the hive is changed, so its
// root and journal stay as they were.
BOOL CSettingsStore::SaveHive(SettingsHive hive, Hive& h, CString& error)
{
    std::string file = GetHiveFilePath(hive);
    if (!MakeDirs(m_directory))
    {
        error = CString(Utf8ToCp1252("cannot create the settings folder " + m_directory + ": " + std::strerror(errno)));
        return FALSE;
    }
    // One lock file per hive serialises the read-merge-write of all processes.
    std::string lockFile = file + ".lock";
    // The lock is on a file of its own because the settings file can be renamed aside below, and a
    // lock held on it would go along with the old file.
    int lfd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lfd < 0)
    {
        error = CString(Utf8ToCp1252("cannot open " + lockFile + ": " + std::strerror(errno)));
        return FALSE;
    }
    // Waits until no other process holds the lock; a wait broken off by a signal is started again.
    while (::flock(lfd, LOCK_EX) != 0 && errno == EINTR)
    {
    }
    // Releases the lock and closes the file on every way out, early returns included.
    struct Unlock
    {
        int fd;
        ~Unlock()
        {
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    } unlock{lfd};

    // Start from what is on disk now, so that other processes' changes stay.
    Key merged;
    std::string text, err;
    const ReadResult read = ReadFile(file, text, err);
    switch (read)
    {
    case ReadResult::Missing: break;
    case ReadResult::Error: error = CString(Utf8ToCp1252(file + ": " + err)); return FALSE;
    case ReadResult::Ok:
    {
        // A file that holds what it held when the hive was last in step with
        // it needs no parsing: the tree in memory is that file's tree with
        // the journal applied already.
        if (h.inStep && text == h.stepText)
            break;
        int line = 0;
        if (!Parse(text, merged, line, err))
        {
            // Keep the damaged file for the user: move it aside, never overwrite it.
            std::string aside = file + ".damaged-" + TimestampSuffix();
            // Numbers from 2 upwards are tried until a name is free, since rename would replace an
            // earlier damaged copy.
            for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n)
                aside = file + ".damaged-" + TimestampSuffix() + "-" + std::to_string(n);
            if (::rename(file.c_str(), aside.c_str()) != 0)
            {
                error = CString(
                    Utf8ToCp1252("cannot move the damaged settings file " + file + " aside: " + std::strerror(errno)));
                return FALSE;
            }
            // Throws away the keys read before the damaged line. The new file then starts from an
            // empty tree plus the journal.
            merged = Key();
        }
        break;
    }
    }
    // True when no one has changed the file since the last read or save. h.root then already
    // includes the journal, and replaying it is needless.
    const bool keepRoot = read == ReadResult::Ok && h.inStep && text == h.stepText;
    if (!keepRoot)
        for (const auto& op : h.journal)
            Apply(merged, op);
    // Changes that leave the file as it stands (a value set again to what it
    // held, as every start of the program does) write nothing.
    std::string serialized = Serialize(keepRoot ? h.root : merged, hive);
    // Compares whole texts, so a file edited by hand is rewritten in this layout at the next save
    // with changes, and its own comment lines are lost.
    const bool write = read != ReadResult::Ok || serialized != text;
    if (write && !WriteFileAtomically(file, serialized, err, 0600))
    {
        error = CString(Utf8ToCp1252(err));
        return FALSE;
    }
    if (!keepRoot)
    {
        // The move below frees the old keys, so the remembered pointer has to go first.
        h.Forget();
        h.root = std::move(merged);
    }
    // Reached only when the file holds these changes. Clearing the journal earlier would lose them
    // if the write failed.
    h.journal.clear();
    h.inStep = true;
    // Equals the file's contents whether or not it was written just now, which lets the next save
    // skip parsing if the file has not changed.
    h.stepText = std::move(serialized);
    return TRUE;
}
