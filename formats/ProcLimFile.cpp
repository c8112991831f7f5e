/*
 * Turns process-limit entries into text lines and back, and picks the names out of an entry's name
 * word by position. Reading runs from the whole file through the line parser to the entries;
 * writing builds the full text first and hands it over in one call. No state is kept between
 * calls.
 */
#include "formats/ProcLimFile.h"

#include "formats/FixedFields.h"

using namespace formats;

namespace
{

constexpr std::size_t kWordLength = 9;

std::string CharAt(const std::string& word, std::size_t at)
{
    return at < word.size() ? word.substr(at, 1) : std::string();
}

} // namespace

std::string CProcLimEntry::CapacityName() const
{
    // The length test keeps substr from throwing when the word ends before position 4. "ABCDXYZ1N"
    // gives "XYZ"; a word of six characters gives just two.
    return nameWord.size() > 4 ? nameWord.substr(4, 3) : std::string();
}

std::string CProcLimEntry::PeriodName() const
{
    return CharAt(nameWord, 7);
}

std::string CProcLimEntry::NodeLetter(bool periodic) const
{
    return CharAt(nameWord, periodic ? 8 : 7);
}

std::string BuildProcLimText(const std::vector<CProcLimEntry>& entries)
{
    std::string out;
    for (const CProcLimEntry& e : entries)
        out += FormatNamesValueLine(std::string_view(e.boundWord).substr(0, kWordLength),
                                    std::string_view(e.nameWord).substr(0, kWordLength), e.value);
    return out;
}

bool ParseProcLimText(std::string_view text, const CString& path, std::vector<CProcLimEntry>& entries, CString& error)
{
    entries.clear();
    std::vector<NamesValueLine> lines;
    if (!ParseNamesValueLines(text, path, kWordLength, lines, error))
        return false;
    entries.reserve(lines.size());
    // Each value is rounded to single precision on the way in, so 0.1 in the text becomes about
    // 0.10000000149.
    for (const NamesValueLine& l : lines)
        entries.push_back({std::string(l.first), std::string(l.second), static_cast<double>(ToNearestFloat(l.value))});
    return true;
}

bool ReadProcLimFile(const CString& path, std::vector<CProcLimEntry>& entries, CString& error, bool* missing)
{
    entries.clear();
    std::string text;
    return ReadWholeFile(path, text, error, missing) && ParseProcLimText(text, path, entries, error);
}

bool WriteProcLimFile(const CString& path, const std::vector<CProcLimEntry>& entries, CString& error)
{
    return WriteWholeFile(path, BuildProcLimText(entries), error);
}
