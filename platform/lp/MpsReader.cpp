/*
 * Reads a linear program in MPS text form, fixed or free, into an MpsModel. The text comes from a
 * copy held in memory or from disk, and a Parser walks it once, line by line: a line that starts
 * in the first column switches the section, an indented one is split into fields and goes to that
 * section's record method. Names are resolved on the spot, so rows must be declared before the
 * columns that use them, and columns before their bounds. Matrix entries pile up in file order in
 * parallel arrays until Build sorts them into column-major form. A failure leaves an empty model
 * and a message with file and line.
 */
#include "platform/lp/MpsReader.h"

#include "platform/os/HeldWorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include <coin/CoinMpsIO.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lp
{
namespace
{

// Name lookups by string_view without building a string each time.
struct NameHash
{
    using is_transparent = void;
    // Both is_transparent and the equal_to<> below are needed for find to take a string_view. The
    // stored std::string keys convert to string_view here, so key and lookup hash alike.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// None lasts until the first section header, and a record met there is an error. End stops the
// loop in Run.
enum class Section
{
    None,
    Name,
    Rows,
    Columns,
    Rhs,
    Ranges,
    Bounds,
    Sos,
    ObjSense,
    ObjName,
    End
};

// True when `s` is a plain decimal: an optional sign, digits with at most one
// point (at least one digit), and an optional exponent with digits.
bool IsPlainDecimal(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    if (i < s.size() && s[i] == '.')
        ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, ++digits;
    // Digits before and after the point are counted together, so "5." and ".5" pass while "." and
    // "-" fail.
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over makes the text not plain: "1.5x" stops at the x and gives false.
    return i == s.size();
}

// Plain decimals are converted by the COIN-OR MPS reader's own conversion,
// so that a problem read here holds, bit for bit, the values the clp program
// reads from the same file: that conversion is often one unit in the last
// place off the nearest double ("0.0355" gives 0.035500000000000004), and
// the dual simplex's pivots, and so its iterations, follow those last bits.
// An exponent of 300 or more gives zero or the largest double, as there.
// What it does not take (more than 23 decimals, an integer part of 1e30 or
// more, inf, nan) is converted exactly.
class DecimalConversion
{
public:
    // Succeeds only if the text as a whole is a number. On false, out may still have been written:
    // for "1.5x" from_chars stores 1.5 before the check for the end fails.
    bool Parse(std::string_view s, double& out)
    {
        // The conversion needs a terminated string, but s is a piece of a longer line. So up to 63
        // characters are copied here and closed with a zero; longer text goes to from_chars.
        char field[64];
        if (s.size() < sizeof field && IsPlainDecimal(s))
        {
            std::memcpy(field, s.data(), s.size());
            field[s.size()] = '\0';
            // Preset to the start, so that a conversion that takes nothing leaves it there and the
            // exact path below is tried.
            char* after = field;
            const double v = card.osi_strtod(field, &after, 0);
            if (after > field)
            {
                out = v;
                return true;
            }
        }
        // from_chars accepts a leading minus but no leading plus.
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        if (s.empty())
            return false;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }

private:
    // Declared before card, which is built with its address: members are constructed in this order
    // and destroyed in reverse, so io outlives card.
    CoinMpsIO io;
    // The card reader only lends its conversion here; it reads no file.
    CoinMpsCardReader card{nullptr, &io};
};

bool ParseNumber(std::string_view s, double& out)
{
    // One converter per thread, built at the first number and reused, so threads share no
    // conversion state and the COIN objects are not built anew for each value.
    thread_local DecimalConversion conversion;
    return conversion.Parse(s, out);
}

// Folds only the letters a to z, by their distance of 32 from the capitals, so the result does not
// depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Returns a part of the same text without copying; a blank line comes back empty.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Fields separated by blanks or tabs.
void SplitFree(std::string_view line, std::vector<std::string_view>& out)
{
    // The pieces put in out point into line's text and are valid only as long as that text is.
    // Clearing keeps the vector's capacity, so one vector serves many lines cheaply.
    out.clear();
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
}

// Fixed-form fields at columns 2-3, 5-12, 15-22, 25-36, 40-47, 50-61 (1-based),
// each trimmed; empty fields are kept so that positions stay meaningful.
void SplitFixed(std::string_view line, std::vector<std::string_view>& out)
{
    // Offsets from 0 with the end excluded: columns 2-3 become 1 to 3, columns 25-36 become 24 to
    // 36.
    static constexpr int kStart[6] = {1, 4, 14, 24, 39, 49};
    static constexpr int kEnd[6] = {3, 12, 22, 36, 47, 61};
    out.clear();
    for (int f = 0; f < 6; ++f)
    {
        // A short line still yields six fields, the missing ones empty, so callers may index all
        // of them without a size check.
        if (static_cast<size_t>(kStart[f]) >= line.size())
        {
            out.push_back(std::string_view());
            continue;
        }
        // The last field of a line may run past its column; take the rest then.
        size_t end = static_cast<size_t>(kEnd[f]);
        // A line of 39 characters or fewer has nothing in the fifth field, so the fourth is its
        // last: on a 38-character line it covers offsets 24 to 38 instead of ending at 36.
        if (f == 5 || (f == 3 && line.size() <= 39))
            end = line.size();
        end = std::min(end, line.size());
        out.push_back(Trim(line.substr(kStart[f], end - kStart[f])));
    }
}

// The whole file in `text`, read into a buffer sized once from the file's
// size (a file that grows meanwhile is read to its end all the same).
// Returns null, or what went wrong.
const char* ReadWholeFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open the file";
    struct stat st
    {
    };
    // Stays 0 when the size cannot be told, as with a pipe. The buffer then starts at one byte and
    // grows by doubling.
    size_t size = 0;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        size = static_cast<size_t>(st.st_size);
    text.resize(size + 1); // the extra byte tells the end from a grown file
    size_t used = 0;
    for (;;)
    {
        // The buffer must have room before each read: asking for 0 bytes would return 0, which the
        // loop takes for the end of the file.
        if (used == text.size())
            text.resize(text.size() * 2);
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        // A signal interrupted the call before it read anything, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ::close(fd);
            return "read error";
        }
        if (got == 0)
            break;
        // A read may return less than asked for; only a result of 0 ends the loop.
        used += static_cast<size_t>(got);
    }
    ::close(fd);
    // Cuts off the spare byte and whatever else was not filled.
    text.resize(used);
    return nullptr;
}

// Parses one text into one model. Its state is never reset, so each attempt needs a new Parser and
// a fresh model. The options and the model are held by reference and must outlive it.
class Parser
{
public:
    Parser(const MpsReadOptions& o, const std::string& name, MpsModel& m) : opt(o), file(name), model(m) {}

    bool Run(const std::string& text, std::string& error);

private:
    // Returns false so that callers can write "return Fail(...)". The message waits in err until
    // Run copies it to its caller.
    bool Fail(const std::string& what)
    {
        err = file + "(" + std::to_string(lineNo) + "): " + what;
        return false;
    }
    // Reading goes on after a warning. Warnings live in the model and vanish with it when the
    // reading fails.
    void Warn(const std::string& what) { model.warnings.push_back(file + "(" + std::to_string(lineNo) + "): " + what); }
    bool Number(std::string_view s, double& v)
    {
        if (ParseNumber(s, v))
            return true;
        return Fail("bad number \"" + std::string(s) + "\"");
    }
    // Gives the row's index, which is its place in the ROWS section, or -1 for an unknown name.
    int FindRow(std::string_view s) const
    {
        auto it = rowMap.find(s);
        return it == rowMap.end() ? -1 : it->second;
    }
    int FindCol(std::string_view s) const
    {
        auto it = colMap.find(s);
        return it == colMap.end() ? -1 : it->second;
    }
    bool SectionLine(std::string_view line);
    bool RowRecord();
    bool ColumnRecord();
    bool RhsRangeRecord(bool isRange);
    bool BoundRecord();
    bool SosRecord();
    bool Build();

    const MpsReadOptions& opt;
    std::string file;
    MpsModel& model;
    std::string err;
    // Counts from 1 and includes blank and comment lines. Build sets it back to an earlier line to
    // report a repeated entry there.
    int lineNo = 0;
    Section section = Section::None;
    std::vector<std::string_view> f; // fields of the current record
    NameMap rowMap;
    NameMap colMap;
    std::string objName; // from OBJNAME
    // Entries as read: column, row, value, line.
    std::vector<int> tCol, tRow, tLine;
    // Runs parallel to tCol, tRow and tLine: index k in all four is the same entry, so they must
    // be appended together.
    std::vector<double> tVal;
    int currentCol = -1;
    bool inIntegerMarker = false;
    // One element per column, appended together with the model's column arrays. They keep what the
    // bounds alone cannot tell Build, such as whether an upper bound was stated or is just the
    // default.
    std::vector<unsigned char> markerInteger, upperGiven, semiContinuous;
    std::string rhsSet, rangeSet, boundSet;
    // Separate flags are needed because the first set may have an empty name, which must still
    // count as chosen.
    bool rhsSetKnown = false, rangeSetKnown = false, boundSetKnown = false;
    std::vector<unsigned char> rhsGiven, rangeGiven;
};

// Handles a header line. NAME, OBJSENSE and OBJNAME may carry their data on the same line; the
// others only switch the section.
bool Parser::SectionLine(std::string_view line)
{
    std::vector<std::string_view> w;
    SplitFree(line, w);
    const std::string_view key = w.empty() ? std::string_view() : w[0];
    if (EqualsNoCase(key, "NAME"))
    {
        section = Section::Name;
        // w[1] points into line, so the difference of the two pointers is the offset where the
        // name starts. Taking the rest of the line from there keeps names with blanks inside
        // whole.
        if (w.size() > 1)
        {
            // The name runs to the line end; the matrix marker byte is not part of it.
            std::string_view rest = Trim(line.substr(w[1].data() - line.data()));
            // The cast matters where char is signed: there the byte 0xFF reads as -1 and would not
            // equal 0xFF.
            while (!rest.empty() && (static_cast<unsigned char>(rest.back()) == 0xFF || rest.back() == ' '))
                rest.remove_suffix(1);
            model.name = std::string(rest);
        }
        return true;
    }
    if (EqualsNoCase(key, "ROWS"))
        section = Section::Rows;
    else if (EqualsNoCase(key, "COLUMNS"))
        section = Section::Columns;
    else if (EqualsNoCase(key, "RHS"))
        section = Section::Rhs;
    else if (EqualsNoCase(key, "RANGES"))
        section = Section::Ranges;
    else if (EqualsNoCase(key, "BOUNDS"))
        section = Section::Bounds;
    else if (EqualsNoCase(key, "SOS"))
        section = Section::Sos;
    else if (EqualsNoCase(key, "ENDATA"))
        section = Section::End;
    else if (EqualsNoCase(key, "OBJSENSE") || EqualsNoCase(key, "OBJSENCE"))
    {
        section = Section::ObjSense;
        // The sense may also stand on an indented line below the header, which Run handles.
        if (w.size() > 1)
        {
            f.assign(w.begin() + 1, w.end());
            section = Section::ObjSense;
            if (EqualsNoCase(f[0], "MAX") || EqualsNoCase(f[0], "MAXIMIZE"))
                model.sense = ObjSense::Maximize;
            else if (EqualsNoCase(f[0], "MIN") || EqualsNoCase(f[0], "MINIMIZE"))
                model.sense = ObjSense::Minimize;
            else
                return Fail("unknown objective sense \"" + std::string(f[0]) + "\"");
        }
    }
    else if (EqualsNoCase(key, "OBJNAME"))
    {
        section = Section::ObjName;
        if (w.size() > 1)
            objName = std::string(w[1]);
    }
    else
    {
        return Fail("unknown section \"" + std::string(key) + "\"");
    }
    return true;
}

// Adds a row. Free rows, type N, are numbered along with the others, so row indices everywhere
// count them too.
bool Parser::RowRecord()
{
    if (f.size() < 2 || f[0].empty() || f[1].empty())
        return Fail("row record needs a type and a name");
    // Fixed form always has six fields here, so the count is tested in free form only. A name with
    // a blank, as in " L my row", gives three fields and fails, and in Auto format that leads on
    // to the fixed-form attempt.
    if (opt.format == MpsReadOptions::Format::Free && f.size() > 2)
        return Fail("row record has more than a type and a name");
    char t = f[0][0];
    if (t >= 'a' && t <= 'z')
        t = static_cast<char>(t - 32);
    if (f[0].size() != 1 || (t != 'N' && t != 'L' && t != 'G' && t != 'E'))
        return Fail("unknown row type \"" + std::string(f[0]) + "\"");
    std::string name(f[1]);
    // The new row's index is the row count before the names and types grow below, so the map and
    // the arrays stay in step. A name already present is not replaced, and second is then false.
    if (!rowMap.emplace(name, model.NumRows()).second)
        return Fail("row \"" + name + "\" defined twice");
    model.rowNames.push_back(std::move(name));
    model.rowTypes.push_back(t);
    return true;
}

// Handles a marker line or up to two entries of a column. A column comes into being at its first
// record, with bounds 0 to infinity, so even one without usable entries gets an index.
bool Parser::ColumnRecord()
{
    // Integer markers: <name> 'MARKER' 'INTORG' | 'INTEND'.
    if (f.size() >= 3 && (f[1] == "'MARKER'" || f[2] == "'MARKER'"))
    {
        // The kind is the field right after the 'MARKER' word, which may be second or third.
        const std::string_view kind = f[1] == "'MARKER'" ? f[2] : (f.size() > 3 ? f[3] : std::string_view());
        if (kind == "'INTORG'")
            inIntegerMarker = true;
        else if (kind == "'INTEND'")
            inIntegerMarker = false;
        else
            return Fail("unknown marker " + std::string(kind));
        return true;
    }
    if (f.empty() || f[0].empty())
        return Fail("column record without a column name");
    // Records of one column usually follow each other, so comparing with the current name saves a
    // map lookup on most lines.
    if (currentCol < 0 || model.colNames[currentCol] != f[0])
    {
        const int existing = FindCol(f[0]);
        if (existing >= 0)
        {
            // A column taken up again later keeps its index and its type; Build brings its entries
            // together.
            currentCol = existing;
        }
        else
        {
            currentCol = model.NumCols();
            colMap.emplace(std::string(f[0]), currentCol);
            model.colNames.emplace_back(f[0]);
            model.colLower.push_back(0.0);
            model.colUpper.push_back(kInfinity);
            // Without column types the column is continuous and not marked as integer either, so
            // Build will not give it the upper bound of 1.
            const bool integer = inIntegerMarker && opt.readColumnTypes;
            model.colType.push_back(integer ? kInteger : kContinuous);
            markerInteger.push_back(integer ? 1 : 0);
            upperGiven.push_back(0);
            semiContinuous.push_back(0);
        }
    }
    // The first field is the column name, the rest are pairs: "x r1 2 r2 3" has five fields and
    // gives (5 - 1) / 2 = 2. In free form "x r1 2 r2" has an odd rest of three and is refused.
    const size_t pairs = (f.size() - 1) / 2;
    if (pairs == 0 || (f.size() - 1) % 2 != 0 || pairs > 2)
    {
        if (!(opt.format == MpsReadOptions::Format::Fixed && pairs >= 1))
            return Fail("column record needs one or two row/value pairs");
    }
    for (size_t p = 0; p < std::min<size_t>(pairs, 2); ++p)
    {
        const std::string_view rn = f[1 + 2 * p];
        const std::string_view vs = f[2 + 2 * p];
        if (rn.empty() && vs.empty())
            continue; // fixed form: second pair absent
        const int r = FindRow(rn);
        if (r < 0)
            return Fail("unknown row \"" + std::string(rn) + "\" in column \"" + model.colNames[currentCol] + "\"");
        double v;
        if (!Number(vs, v))
            return false;
        tCol.push_back(currentCol);
        tRow.push_back(r);
        tVal.push_back(v);
        tLine.push_back(lineNo);
    }
    return true;
}

// Serves both RHS and RANGES, which have the same layout; isRange picks the set name and the
// target arrays.
bool Parser::RhsRangeRecord(bool isRange)
{
    // [set] row value [row value]
    size_t first = 0;
    std::string_view set;
    if (opt.format == MpsReadOptions::Format::Fixed)
    {
        // Field 0 is the type column, which these sections do not use; the pairs start at field 2.
        set = f[1];
        first = 2;
    }
    else
    {
        // Pairs take an even number of fields, so an odd count means a set name comes first: "RHS
        // r1 5" has one, "r1 5" has none.
        if (f.size() % 2 == 1)
        {
            set = f[0];
            first = 1;
        }
    }
    std::string& known = isRange ? rangeSet : rhsSet;
    bool& isKnown = isRange ? rangeSetKnown : rhsSetKnown;
    // The first record decides the set, even if its name is empty. Records of other sets are
    // skipped before their rows and numbers are looked at, so errors in them go unreported.
    if (!isKnown)
    {
        known = std::string(set);
        isKnown = true;
    }
    else if (set != known)
    {
        return true; // only the first set of the file is used
    }
    size_t pairs = 0;
    for (size_t k = first; k + 1 < f.size() || (k < f.size() && opt.format == MpsReadOptions::Format::Fixed); k += 2)
    {
        if (k + 1 >= f.size())
            break;
        const std::string_view rn = f[k];
        const std::string_view vs = f[k + 1];
        if (rn.empty() && vs.empty())
            continue;
        const int r = FindRow(rn);
        if (r < 0)
            return Fail("unknown row \"" + std::string(rn) + "\"");
        double v;
        if (!Number(vs, v))
            return false;
        if (isRange)
        {
            if (model.rowTypes[r] == 'N')
            {
                Warn("range on free row \"" + model.rowNames[r] + "\" ignored");
            }
            else
            {
                model.range[r] = v;
                // The flag tells a stated range of 0 from no range at all.
                model.hasRange[r] = 1;
            }
        }
        else
        {
            // A later value for the same row replaces the earlier one. Free rows keep theirs as
            // well.
            model.rhs[r] = v;
        }
        ++pairs;
    }
    // A range ignored on a free row was counted above, so only a record with no pair at all ends
    // here.
    if (pairs == 0)
        return Fail(std::string(isRange ? "range" : "right-hand side") + " record needs a row and a value");
    return true;
}

// Applies one bound to a column at once, so records take effect in file order and a later one
// overwrites what an earlier one set.
bool Parser::BoundRecord()
{
    if (f.empty() || f[0].empty())
        return Fail("bound record without a type");
    std::string type(f[0]);
    for (char& c : type)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    const bool needsValue = type == "UP" || type == "LO" || type == "FX" || type == "LI" || type == "UI";
    const bool known = needsValue || type == "FR" || type == "MI" || type == "PL" || type == "BV" || type == "SC";
    if (!known)
        return Fail("unknown bound type \"" + std::string(f[0]) + "\"");
    std::string_view set, col, val;
    if (opt.format == MpsReadOptions::Format::Fixed)
    {
        set = f[1];
        col = f[2];
        val = f[3];
    }
    else
    {
        // The set name is optional in free form, so the fields after the type are told apart by
        // their number and, for two, by type and known column names.
        std::vector<std::string_view> r(f.begin() + 1, f.end());
        if (r.size() == 3)
        {
            set = r[0];
            col = r[1];
            val = r[2];
        }
        else if (r.size() == 2)
        {
            // For types that need no value, two fields may be set and column or column and value.
            // "FR B x" is read as set B if x is a column. "SC x 40" is read as column x with value
            // 40, even if a column named 40 exists, because x is a column and 40 is a number.
            double dummy;
            if (needsValue)
            {
                col = r[0];
                val = r[1];
            }
            else if (FindCol(r[1]) >= 0 && !(FindCol(r[0]) >= 0 && ParseNumber(r[1], dummy)))
            {
                set = r[0];
                col = r[1];
            }
            else
            {
                col = r[0];
                val = r[1];
            }
        }
        else if (r.size() == 1 && !needsValue)
        {
            col = r[0];
        }
        else
        {
            return Fail("bound record has " + std::to_string(f.size()) + " fields");
        }
    }
    if (!boundSetKnown)
    {
        boundSet = std::string(set);
        boundSetKnown = true;
    }
    else if (set != boundSet)
    {
        return true; // only the first bound set of the file is used
    }
    const int j = FindCol(col);
    if (j < 0)
        return Fail("unknown column \"" + std::string(col) + "\"");
    // A value given with FR, MI, PL or BV must still be a number, though it is not used
    // afterwards.
    double v = 0;
    if (!val.empty())
    {
        if (!Number(val, v))
            return false;
    }
    else if (needsValue)
    {
        return Fail("bound " + type + " needs a value");
    }
    double& lo = model.colLower[j];
    double& up = model.colUpper[j];
    const bool types = opt.readColumnTypes;
    // An upper bound of -5 over the default lower bound 0 would leave no possible value, so the
    // lower bound is opened. A lower bound already moved, say to -10, stays, and an upper bound of
    // exactly 0 changes nothing.
    auto negativeUpper = [&]()
    {
        if (v < 0 && lo == 0)
        {
            lo = -kInfinity;
            Warn("negative upper bound on column \"" + model.colNames[j] +
                 "\" with lower bound 0: lower bound set to minus infinity");
        }
    };
    if (type == "UP")
    {
        negativeUpper();
        up = v;
        // Tells Build that the upper bound was stated, so the default of 1 for marker integers
        // must not replace it.
        upperGiven[j] = 1;
    }
    else if (type == "LO")
    {
        lo = v;
    }
    else if (type == "FX")
    {
        lo = up = v;
        upperGiven[j] = 1;
    }
    else if (type == "FR")
    {
        lo = -kInfinity;
        up = kInfinity;
        upperGiven[j] = 1;
    }
    else if (type == "MI")
    {
        // Moves only the lower bound; an upper bound set before stays, whereas FR resets both.
        lo = -kInfinity;
    }
    else if (type == "PL")
    {
        up = kInfinity;
        // Infinity is the default already, but the flag matters: it keeps a marker integer column
        // unbounded where Build would otherwise set 1.
        upperGiven[j] = 1;
    }
    else if (type == "BV")
    {
        lo = 0;
        up = 1;
        upperGiven[j] = 1;
        // Without column types the column stays continuous, but the bounds 0 and 1 still hold.
        if (types)
            model.colType[j] = kBinary;
    }
    else if (type == "LI")
    {
        lo = v;
        if (types)
            model.colType[j] = kInteger;
    }
    else if (type == "UI")
    {
        negativeUpper();
        up = v;
        upperGiven[j] = 1;
        if (types)
            model.colType[j] = kInteger;
    }
    else if (type == "SC")
    {
        // Tests for a missing value rather than for v == 0, so that a stated 0 is kept as the
        // bound.
        up = val.empty() ? kInfinity : v;
        upperGiven[j] = 1;
        semiContinuous[j] = 1;
        if (types)
            model.colType[j] = kSemiContinuous;
    }
    return true;
}

bool Parser::SosRecord()
{
    // A set starts with " S1 [SOS] [name] [priority]"; members follow as
    // "[set] column weight" or "column:weight".
    if (!f.empty() && (f[0] == "S1" || f[0] == "S2") && (f.size() <= 2 || f[1] == "SOS"))
    {
        LpSos s;
        // The digit of the type: "S2" gives '2' - '0' = 2.
        s.type = f[0][1] - '0';
        // Words that are not numbers are passed over, and the last number wins: "S1 SOS set1 5"
        // sets priority 5.
        for (size_t k = 1; k < f.size(); ++k)
        {
            double p;
            if (ParseNumber(f[k], p))
                s.priority = static_cast<int>(p);
        }
        model.sos.push_back(std::move(s));
        return true;
    }
    // Members belong to the set opened last, whatever set name their own line carries.
    if (model.sos.empty())
        return Fail("set member before the set's S1 or S2 line");
    std::vector<std::string_view> g;
    for (auto x : f)
        if (!x.empty())
            g.push_back(x);
    std::string_view col, ws;
    if (g.size() == 1 || (g.size() == 2 && g[1].find(':') != std::string_view::npos))
    {
        const std::string_view last = g.back();
        const size_t c = last.find(':');
        if (c == std::string_view::npos)
            return Fail("set member needs a column and a weight");
        // Splits at the first colon: "x:3" gives column x and weight 3.
        col = last.substr(0, c);
        ws = last.substr(c + 1);
    }
    else if (g.size() == 2 || g.size() == 3)
    {
        // The last two fields count; with three, the first is the set name and is not compared
        // with anything.
        col = g[g.size() - 2];
        ws = g[g.size() - 1];
    }
    else
    {
        return Fail("set member needs a column and a weight");
    }
    const int j = FindCol(col);
    if (j < 0)
        return Fail("unknown column \"" + std::string(col) + "\"");
    double w;
    if (!Number(ws, w))
        return false;
    // Without column types a member is still checked for a known column and a valid weight, but
    // not stored.
    if (opt.readColumnTypes)
    {
        model.sos.back().members.push_back(j);
        model.sos.back().weights.push_back(w);
    }
    return true;
}

// Runs once, after the whole text is read, because the objective, the default bounds and the
// column layout depend on records that may come late.
bool Parser::Build()
{
    if (!opt.readColumnTypes)
        model.sos.clear();
    const int n = model.NumCols();
    const int m = model.NumRows();
    // Objective row.
    if (!objName.empty())
    {
        // Looked up only now, since OBJNAME may stand before the ROWS section that defines the
        // row.
        model.objectiveRow = FindRow(objName);
        if (model.objectiveRow < 0 || model.rowTypes[model.objectiveRow] != 'N')
            return Fail("OBJNAME names no free row \"" + objName + "\"");
    }
    else
    {
        // Without OBJNAME the first free row is the objective; -1 means that there is none.
        model.objectiveRow = -1;
        for (int i = 0; i < m; ++i)
            if (model.rowTypes[i] == 'N')
            {
                model.objectiveRow = i;
                break;
            }
    }
    for (int j = 0; j < n; ++j)
    {
        if (markerInteger[j] && !upperGiven[j] && opt.markerIntegersBinary)
            model.colUpper[j] = 1.0;
        // A relaxed semi-continuous column may take 0.
        if (semiContinuous[j] && !opt.readColumnTypes && model.colLower[j] > 0)
            model.colLower[j] = 0;
    }
    // Column-major arrays, file order kept within each column.
    std::vector<int> count(n + 1, 0);
    for (int c : tCol)
        ++count[c + 1];
    // Running sums of the counts: columns with 2, 0 and 3 entries get starts 0, 2, 2, 5. Column j
    // spans colStart[j] up to but not including colStart[j + 1], and the last start is the total.
    model.colStart.assign(n + 1, 0);
    for (int j = 0; j < n; ++j)
        model.colStart[j + 1] = model.colStart[j] + count[j + 1];
    const size_t nz = tCol.size();
    model.rowIndex.resize(nz);
    model.value.resize(nz);
    std::vector<int> lineOf(nz);
    // The next free place in each column. The last start is left out because it is the total and
    // belongs to no column.
    std::vector<int> next(model.colStart.begin(), model.colStart.end() - 1);
    for (size_t k = 0; k < nz; ++k)
    {
        const int pos = next[tCol[k]]++;
        model.rowIndex[pos] = tRow[k];
        model.value[pos] = tVal[k];
        lineOf[pos] = tLine[k];
    }
    // Holds, for each row, the last column that had an entry in it. Comparing with j finds repeats
    // in one pass without clearing the array between columns; -1 matches no column.
    std::vector<int> mark(m, -1);
    for (int j = 0; j < n; ++j)
    {
        for (int k = model.colStart[j]; k < model.colStart[j + 1]; ++k)
        {
            const int r = model.rowIndex[k];
            if (mark[r] == j)
            {
                // The entries have been regrouped by column, so the line of the second entry is
                // taken from lineOf to make the message point there.
                lineNo = lineOf[k];
                return Fail("second entry for row \"" + model.rowNames[r] + "\" in column \"" + model.colNames[j] +
                            "\"");
            }
            mark[r] = j;
        }
    }
    return true;
}

// Goes through the text up to ENDATA and then calls Build. Text after ENDATA is not looked at.
bool Parser::Run(const std::string& text, std::string& error)
{
    const bool fixed = opt.format == MpsReadOptions::Format::Fixed;
    const size_t first = MpsReader::EstimateEntries(text.size());
    // The estimate only sets the space reserved up front; a limit of 0 means no limit, and the
    // arrays still grow past it if needed.
    const size_t cap = opt.entryCapacityLimit ? std::min(first, opt.entryCapacityLimit) : first;
    tCol.reserve(cap);
    tRow.reserve(cap);
    tVal.reserve(cap);
    tLine.reserve(cap);
    size_t pos = 0;
    bool sawEnd = false;
    bool sawRows = false, sawColumns = false;
    while (pos < text.size() && !sawEnd)
    {
        size_t eol = text.find('\n', pos);
        // The last line may lack a newline; pos then ends up beyond the text and the loop stops.
        if (eol == std::string::npos)
            eol = text.size();
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // Drops the carriage return of files with Windows line ends, which would otherwise become
        // part of the last field.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '*')
            continue;
        if (Trim(line).empty())
            continue;
        // Indentation alone tells records from headers, in free form too: a record starting in the
        // first column is taken as a section name.
        if (line[0] != ' ' && line[0] != '\t')
        {
            if (!SectionLine(line))
            {
                error = err;
                return false;
            }
            if (section == Section::Rows)
                sawRows = true;
            if (section == Section::Columns)
            {
                sawColumns = true;
                // Sized by the rows read so far, so that RHS and RANGES records can store by row
                // index. A row they never mention keeps right-hand side 0 and no range.
                model.rhs.assign(model.NumRows(), 0.0);
                model.range.assign(model.NumRows(), 0.0);
                model.hasRange.assign(model.NumRows(), 0);
            }
            if ((section == Section::Rhs || section == Section::Ranges || section == Section::Bounds) && !sawColumns)
            {
                error = file + "(" + std::to_string(lineNo) + "): section before COLUMNS";
                return false;
            }
            if (section == Section::End)
                sawEnd = true;
            continue;
        }
        // SOS, OBJSENSE and OBJNAME records are split at blanks even in fixed form.
        if (fixed && section != Section::Sos && section != Section::ObjSense && section != Section::ObjName)
        {
            if (line.find("'MARKER'") != std::string_view::npos)
            {
                SplitFree(line, f); // markers are taken by blanks in either form
            }
            else
            {
                SplitFixed(line, f);
                // Puts the column name at f[0], as in free form, so ColumnRecord needs no case of
                // its own. The other fixed sections keep the type field and count from it.
                if (section == Section::Columns)
                    f.erase(f.begin()); // no type field
            }
        }
        else
        {
            SplitFree(line, f);
        }
        bool ok = true;
        switch (section)
        {
        case Section::Rows: ok = RowRecord(); break;
        case Section::Columns: ok = ColumnRecord(); break;
        case Section::Rhs: ok = RhsRangeRecord(false); break;
        case Section::Ranges: ok = RhsRangeRecord(true); break;
        case Section::Bounds: ok = BoundRecord(); break;
        case Section::Sos: ok = SosRecord(); break;
        case Section::ObjSense:
        {
            std::vector<std::string_view> w;
            // Blank lines were skipped above, so w has at least one field and w[0] exists.
            SplitFree(line, w);
            if (EqualsNoCase(w[0], "MAX") || EqualsNoCase(w[0], "MAXIMIZE"))
                model.sense = ObjSense::Maximize;
            else if (EqualsNoCase(w[0], "MIN") || EqualsNoCase(w[0], "MINIMIZE"))
                model.sense = ObjSense::Minimize;
            else
                ok = Fail("unknown objective sense \"" + std::string(w[0]) + "\"");
            break;
        }
        case Section::ObjName:
        {
            std::vector<std::string_view> w;
            SplitFree(line, w);
            objName = std::string(w[0]);
            break;
        }
        case Section::Name: ok = Fail("record after NAME before ROWS"); break;
        case Section::None: ok = Fail("record before the first section"); break;
        case Section::End: break;
        }
        if (!ok)
        {
            error = err;
            return false;
        }
    }
    if (!sawRows)
    {
        error = file + "(" + std::to_string(lineNo) + "): no ROWS section";
        return false;
    }
    // A text cut off in the middle may look valid up to that point, so the end line is required.
    if (!sawEnd)
    {
        error = file + "(" + std::to_string(lineNo) + "): file ends without ENDATA";
        return false;
    }
    // No COLUMNS header came by to size these arrays, so it is done here to match the number of
    // rows.
    if (!sawColumns)
    {
        model.rhs.assign(model.NumRows(), 0.0);
        model.range.assign(model.NumRows(), 0.0);
        model.hasRange.assign(model.NumRows(), 0);
    }
    if (!Build())
    {
        error = err;
        return false;
    }
    return true;
}

} // namespace

// The size divided by 38 and rounded up, and at least 1: 38 bytes give 37 / 38 + 1 = 1, 39 bytes
// give 38 / 38 + 1 = 2. Subtracting first avoids an overflow near the largest size.
std::size_t MpsReader::EstimateEntries(std::size_t fileSize)
{
    return fileSize == 0 ? 1 : (fileSize - 1) / 38 + 1;
}

// Looks at the byte at offset 67, so at least 68 bytes are needed. A shorter file, or one that
// cannot be opened, counts as having no marker.
bool MpsReader::HasMarkerByte(const std::string& path)
{
    // A matrix the run holds in memory is looked at there.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(path))
        return held->size() >= 68 && static_cast<unsigned char>((*held)[67]) == 0xFF;
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return false;
    unsigned char head[68];
    const size_t got = std::fread(head, 1, sizeof head, fp);
    std::fclose(fp);
    return got == sizeof head && head[67] == 0xFF;
}

bool MpsReader::ReadText(const std::string& text, const std::string& displayName, MpsModel& model,
                         std::string& error) const
{
    // Drops whatever the caller's model held, so that neither an early failure nor the parse sees
    // old contents.
    model = MpsModel();
    // The size is tested first, so text[67] is read only if it exists.
    if (m_options.requireMarkerByte && (text.size() < 68 || static_cast<unsigned char>(text[67]) != 0xFF))
    {
        error = displayName + "(1): the matrix marker byte 0xFF is missing at offset 67";
        return false;
    }
    if (m_options.format == MpsReadOptions::Format::Auto)
    {
        MpsReadOptions free = m_options;
        free.format = MpsReadOptions::Format::Free;
        // The parser keeps a reference to free, so this copy of the options must live until Run is
        // done.
        Parser parser(free, displayName, model);
        if (parser.Run(text, error))
            return true;
        MpsReadOptions fixed = m_options;
        fixed.format = MpsReadOptions::Format::Fixed;
        // The free-form attempt has already put rows and columns in the model; without a reset the
        // second parse would add to them.
        model = MpsModel();
        // Kept apart so that, when both forms fail, the caller gets the free-form message. When
        // the fixed form succeeds, error still holds that message, so only the return value tells
        // success.
        std::string fixedError;
        Parser second(fixed, displayName, model);
        if (second.Run(text, fixedError))
            return true;
        model = MpsModel();
        return false;
    }
    Parser parser(m_options, displayName, model);
    if (!parser.Run(text, error))
    {
        model = MpsModel();
        return false;
    }
    return true;
}

bool MpsReader::Read(const std::string& path, MpsModel& model, std::string& error) const
{
    // A held copy takes precedence over the file on disk. The shared pointer keeps the text alive
    // during the parse, whose fields point into it.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(path))
        return ReadText(*held, path, model, error);
    std::string text;
    const char* failure = ReadWholeFile(path, text);
    if (failure)
    {
        model = MpsModel();
        error = path + "(0): " + failure;
        return false;
    }
    return ReadText(text, path, model, error);
}

} // namespace lp
