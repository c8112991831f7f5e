/*
 * Reads override lines by character position into a list and looks values up by scanning it, the
 * first match winning. Parsing fills a separate list and moves it into place only once the lines
 * are accepted, so a refused line leaves no partial result.
 */
#include "formats/ParametricOverrideFile.h"

#include "formats/FixedFields.h"

using namespace formats;

namespace
{

constexpr std::size_t kNameLength = 7;
constexpr std::size_t kValueStart = 8;
constexpr std::size_t kValueMaxLength = 15;

std::string Part(std::string_view line, std::size_t at, std::size_t length)
{
    // The test is needed because substr throws when the start lies beyond the end; a part that is
    // cut short by the line end comes back shorter.
    return at < line.size() ? std::string(line.substr(at, length)) : std::string();
}

bool IsBlankLine(std::string_view line)
{
    return TrimBlanks(line).empty();
}

} // namespace

bool CParametricOverrides::Parse(std::string_view text, const CString& path, CString& error)
{
    m_entries.clear();
    const auto lines = SplitLines(text);
    std::vector<CParametricOverride> entries;
    entries.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string_view line = lines[i];
        if (StartsWith(line, "*END"))
            break;
        CParametricOverride e;
        if (IsBlankLine(line))
        {
            entries.push_back(std::move(e));
            continue;
        }
        const int lineNo = static_cast<int>(i) + 1;
        // This blank also anchors the codes, so a longer value shifts them: in "ABCDEFG 12.5 1 A
        // MIN" p is 12, and the codes start at 13, 15 and 17.
        const std::size_t p = line.find(' ', kValueStart);
        if (line.size() <= kValueStart || p == std::string_view::npos)
        {
            error = FileLineMessage(path, lineNo, "expected a name, a value and the period and plant codes");
            return false;
        }
        e.name = Part(line, 0, kNameLength);
        e.valueText = Part(line, kValueStart, p - kValueStart);
        // A blank at position 8 itself makes the value empty, so the number must start exactly
        // there.
        if (e.valueText.empty() || e.valueText.size() > kValueMaxLength || !ParseDoubleField(e.valueText, e.value))
        {
            error = FileLineMessage(path, lineNo,
                                    "the value \"" + e.valueText + "\" is not a number of at most 15 characters");
            return false;
        }
        e.periodCode = Part(line, p + 1, 1);
        e.secondCode = Part(line, p + 3, 1);
        e.boundCode = Part(line, p + 5, 3);
        entries.push_back(std::move(e));
    }
    m_entries = std::move(entries);
    return true;
}

bool CParametricOverrides::Read(const CString& path, CString& error, bool* missing)
{
    // Cleared here as well, because Parse is not reached when reading the file fails.
    m_entries.clear();
    std::string text;
    return ReadWholeFile(path, text, error, missing) && Parse(text, path, error);
}

bool CParametricOverrides::Find(std::string_view lpName, std::string_view periodName, std::string_view modelCode,
                                std::string_view kind, double& value) const
{
    const bool inventory = StartsWith(lpName, "INVT");
    for (const CParametricOverride& e : m_entries)
    {
        if (e.name != lpName)
            continue;
        // The star is no wildcard: an entry with "*" answers for the period name ".", not for "1".
        // The second code treats an empty model code the same way.
        if (!(e.periodCode == periodName || (e.periodCode == "*" && periodName == ".")))
            continue;
        if (!(e.secondCode == modelCode || (e.secondCode == "*" && modelCode.empty())))
            continue;
        if (inventory && e.boundCode != kind)
            continue;
        value = e.value;
        return true;
    }
    return false;
}
