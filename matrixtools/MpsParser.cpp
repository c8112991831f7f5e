/*
 * Reads an MPS file into sorted record lists and lookup maps. Parse goes through the file line by
 * line, keeps the current section and passes record lines to ReadRecord, which picks the fields by
 * that section's rules. The helpers split a line in two ways: at every run of blanks, or only at
 * wide gaps, which keeps names with single blanks whole. After reading, the lists are sorted with
 * CompareListingNames, while the maps are searched by row name. Parse has to run before the
 * getters hold anything, and it adds to the lists without emptying them, so it takes one call per
 * object.
 */
#include "matrixtools/MpsParser.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace
{

// Longest piece of a line read at once; a longer line is read in pieces, each
// piece taken as a line.
constexpr int kReadPiece = 1024;

// These two characters have no weight in the first comparison, so "A-B" and "AB" tie there and are
// told apart only in the second step.
bool IsIgnoredInWordSort(unsigned char c)
{
    return c == '-' || c == '\'';
}

// Symbols before digits before letters; letters by their folded case.
int WordSortWeight(unsigned char c)
{
    // The offsets keep the groups apart: a plain byte is at most 0xFF, digits start at 0x130 and
    // letters at 0x261, so "X1" comes before "XA".
    if (std::isalpha(c))
        return 0x200 + std::tolower(c);
    if (std::isdigit(c))
        return 0x100 + c;
    return c;
}

// Cuts at every run of blanks, tabs or line ends, so a name with a blank in it comes out as
// several fields. A blank line gives an empty list.
std::vector<CString> SplitFields(const char* line)
{
    std::vector<CString> fields;
    const char* p = line;
    while (*p)
    {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        fields.emplace_back(start, static_cast<int>(p - start));
    }
    return fields;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(const std::string& text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The text split where two or more blanks (or a tab) stand together: names
// with single blanks in them stay whole.
std::vector<std::string> SplitAtWideGaps(const std::string& text)
{
    std::vector<std::string> fields;
    std::string current;
    // Runs one step past the last character so that the final field is stored as well.
    for (std::size_t i = 0; i <= text.size(); ++i)
    {
        const bool end = i == text.size();
        // A tab alone is a gap; any other blank needs a second one after it. A single line end
        // behind the last field is therefore no gap and stays in the piece until Trimmed takes it
        // off.
        const bool gap = !end && IsBlank(text[i]) && (text[i] == '\t' || (i + 1 < text.size() && IsBlank(text[i + 1])));
        if (end || gap)
        {
            const std::string field = Trimmed(current);
            if (!field.empty())
                fields.push_back(field);
            current.clear();
            while (!end && i + 1 < text.size() && IsBlank(text[i + 1]))
                ++i;
        }
        else
            current += text[i];
    }
    return fields;
}

bool IsNumber(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    // The whole text has to be used up: "12.0" passes, "12A" does not.
    return end != text.c_str() && *end == '\0';
}

// A name and the number after it in the rest of a record line; the name may
// hold single blanks. FALSE when no name is there; the value stays empty when
// no number follows the name.
bool NameAndValue(const std::string& rest, CString& name, CString& value)
{
    const std::vector<std::string> wide = SplitAtWideGaps(rest);
    if (wide.empty())
        return false;
    std::string first = wide[0];
    std::string number;
    // "R1   5.0" has its number behind a wide gap and needs no further search.
    if (wide.size() >= 2 && IsNumber(wide[1]))
        number = wide[1];
    else
    {
        // "VBAL:LIGHT NAPHTHA 12.0": the number after a single blank.
        const std::size_t blank = first.find_last_of(" \t");
        // The last word is cut off only when it is a number, so "VBAL:LIGHT NAPHTHA" alone keeps
        // its whole name and gets no value.
        if (blank != std::string::npos && IsNumber(first.substr(blank + 1)))
        {
            number = first.substr(blank + 1);
            first = Trimmed(first.substr(0, blank));
        }
        else if (wide.size() >= 2)
            number = wide[1]; // not a number: it reads as 0
    }
    name = first.c_str();
    value = number.c_str();
    return true;
}

// The part of the line after the n-th blank-separated field (n from 1).
std::string AfterField(const char* line, int n)
{
    // A line with fewer than n fields gives an empty string, as both inner loops stop at its end.
    // Blanks before the rest are kept; the callers trim them.
    const char* p = line;
    for (int i = 0; i < n; ++i)
    {
        while (*p && IsBlank(*p))
            ++p;
        while (*p && !IsBlank(*p))
            ++p;
    }
    return p;
}

bool IsValuelessBoundType(const CString& type)
{
    return type == "FR" || type == "MI" || type == "PL" || type == "BV";
}

CString RowTypeText(const CString& type)
{
    // Only the first character counts, and only in upper case; an empty type goes to the default.
    switch (type.IsEmpty() ? '\0' : type[0])
    {
    case 'E': return "EQ";
    case 'G': return "GE";
    case 'L': return "LE";
    case 'N': return "FR";
    default: return CString();
    }
}

} // namespace

int CompareListingNames(const CString& a, const CString& b)
{
    // First comparison: without '-' and '\'', case folded.
    const char* pa = a.GetString();
    const char* pb = b.GetString();
    // Each name has its own pointer, because skipped characters can put the two at different
    // positions. The first pair of unequal weights decides.
    for (;;)
    {
        while (*pa && IsIgnoredInWordSort(static_cast<unsigned char>(*pa)))
            ++pa;
        while (*pb && IsIgnoredInWordSort(static_cast<unsigned char>(*pb)))
            ++pb;
        if (!*pa || !*pb)
        {
            // One name has run out: it goes before the longer one, as "AB" before "ABC".
            if (*pa || *pb)
                return *pa ? 1 : -1;
            break;
        }
        const int wa = WordSortWeight(static_cast<unsigned char>(*pa));
        const int wb = WordSortWeight(static_cast<unsigned char>(*pb));
        if (wa != wb)
            return wa < wb ? -1 : 1;
        ++pa;
        ++pb;
    }
    // Tie: lower case before upper case, then the whole names as bytes.
    for (int i = 0; i < a.GetLength() && i < b.GetLength(); ++i)
    {
        // At the first place where the characters differ and just one is lower case, that name
        // goes first: "aB" before "AB". Other differences, such as "A-B" against "AB", are left to
        // the final comparison. The casts are needed because islower is undefined for negative
        // values.
        const bool la = std::islower(static_cast<unsigned char>(a[i])) != 0;
        const bool lb = std::islower(static_cast<unsigned char>(b[i])) != 0;
        if (a[i] != b[i] && la != lb)
            return la ? -1 : 1;
    }
    return a.Compare(b);
}

BOOL CMpsParser::Parse()
{
    FILE* file = std::fopen(PathToUtf8(m_strPath).c_str(), "r");
    if (!file)
        return FALSE;
    Section section = Section::None;
    char buffer[kReadPiece];
    while (std::fgets(buffer, sizeof buffer, file))
    {
        const std::vector<CString> fields = SplitFields(buffer);
        if (fields.empty())
            continue;
        const CString& first = fields[0];
        // Section lines begin in the first column; a record line begins with a
        // blank, so a set named "RHS" or "BOUNDS" stays a record.
        const bool atLineStart = buffer[0] != ' ' && buffer[0] != '\t';
        // ReadRecord drops what it gets before the first section line and after ENDATA.
        if (!atLineStart)
            ReadRecord(section, buffer, fields);
        else if (first == "NAME")
        {
            if (fields.size() > 1)
                m_strName = fields[1];
        }
        else if (first == "ROWS")
            section = Section::Rows;
        else if (first == "COLUMNS")
            section = Section::Columns;
        else if (first == "RHS")
            section = Section::Rhs;
        else if (first == "RANGES")
            section = Section::Ranges;
        else if (first == "BOUNDS")
            section = Section::Bounds;
        else if (first == "ENDATA")
            section = Section::End;
        else
            ReadRecord(section, buffer, fields);
    }
    std::fclose(file);

    // Stable sorts keep records that compare equal in file order. Entries are ordered by column,
    // so GetRowEntries hands out a row's entries by column name too.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto& a, const auto& b) { return CompareListingNames(a->m_strRow, b->m_strRow) < 0; });
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b)
                     { return CompareListingNames(a->m_strColumn, b->m_strColumn) < 0; });
    std::stable_sort(m_bounds.begin(), m_bounds.end(),
                     [](const auto& a, const auto& b)
                     {
                         // A column's bounds end up together, ordered by type; the bounds table
                         // relies on this to show the name just once.
                         const int byColumn = CompareListingNames(a->m_strColumn, b->m_strColumn);
                         return byColumn != 0 ? byColumn < 0 : CompareListingNames(a->m_strType, b->m_strType) < 0;
                     });
    return TRUE;
}

void CMpsParser::ReadRecord(Section section, const char* line, const std::vector<CString>& fields)
{
    CString name, value;
    switch (section)
    {
    case Section::Rows:
        if (fields.size() >= 2)
        {
            auto row = std::make_unique<CMatrixRowRecord>();
            row->m_strRow = Trimmed(AfterField(line, 1)).c_str();
            row->m_strType = RowTypeText(fields[0]);
            m_rows.push_back(std::move(row));
        }
        break;
    case Section::Columns:
    {
        const std::vector<std::string> wide = SplitAtWideGaps(line);
        // Wide gaps win when they give three fields: "  C1  VBAL:LIGHT NAPHTHA  1.5" keeps its row
        // name whole. " C1 R1 1.5" is a single wide field, so the plain fields are used instead.
        if (wide.size() >= 3 || fields.size() >= 3)
        {
            auto entry = std::make_unique<CMatrixColumnRecord>();
            const bool whole = wide.size() >= 3;
            entry->m_strColumn = whole ? CString(wide[0].c_str()) : fields[0];
            entry->m_strRow = whole ? CString(wide[1].c_str()) : fields[1];
            // The third wide field may hold more than the number, so it is cut at its first blank;
            // without one, npos makes substr keep it all.
            const std::string number = whole ? wide[2].substr(0, wide[2].find_first_of(" \t")) : fields[2].str();
            entry->m_dValue = std::atof(number.c_str());
            m_entries.push_back(std::move(entry));
        }
        break;
    }
    case Section::Rhs:
        // The first field is the set name, which AfterField skips, so set, row and value make
        // three fields at least.
        if (fields.size() >= 3 && NameAndValue(AfterField(line, 1), name, value) && !value.IsEmpty())
        {
            auto rhs = std::make_unique<CMatrixRhsRecord>();
            rhs->m_strRow = name;
            rhs->m_dValue = std::atof(value.GetString());
            // A second value for the same row replaces the first; ranges work the same way.
            m_rhs[name] = std::move(rhs);
        }
        break;
    case Section::Ranges:
        if (fields.size() >= 3 && NameAndValue(AfterField(line, 1), name, value) && !value.IsEmpty())
        {
            auto range = std::make_unique<CMatrixRangesRecord>();
            range->m_strRow = name;
            range->m_dValue = std::atof(value.GetString());
            m_ranges[name] = std::move(range);
        }
        break;
    case Section::Bounds:
        // Set even when the record below is left out, so the last bound line with two or more
        // fields decides the name.
        if (fields.size() >= 2)
            m_strBoundSetName = fields[1];
        // Bounds of the types that carry no value (free, minus and plus
        // infinity, binary) are records without it.
        if (fields.size() >= 3 && NameAndValue(AfterField(line, 2), name, value) &&
            (!value.IsEmpty() || IsValuelessBoundType(fields[0])))
        {
            auto bound = std::make_unique<CMatrixBoundsRecord>();
            bound->m_strType = fields[0];
            bound->m_strColumn = name;
            bound->m_dValue = value.IsEmpty() ? 0.0 : std::atof(value.GetString());
            m_bounds.push_back(std::move(bound));
        }
        break;
    default: break;
    }
}

// Goes through the whole entry list and matches row names directly, not by the folded order of the
// sort. The parser owns the records, so the pointers must not be used after it is gone.
void CMpsParser::GetRowEntries(const CString& strRow, std::vector<const CMatrixColumnRecord*>& entries) const
{
    for (const auto& entry : m_entries)
        if (entry->m_strRow == strRow)
            entries.push_back(entry.get());
}

const CMatrixRhsRecord* CMpsParser::FindRhs(const CString& strRow) const
{
    const auto it = m_rhs.find(strRow);
    return it == m_rhs.end() ? nullptr : it->second.get();
}

const CMatrixRangesRecord* CMpsParser::FindRange(const CString& strRow) const
{
    const auto it = m_ranges.find(strRow);
    return it == m_ranges.end() ? nullptr : it->second.get();
}
