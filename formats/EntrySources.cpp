#include "formats/EntrySources.h"

#include "formats/FixedFields.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace formats
{

namespace
{

// The value as the solver's reasons show it.
std::string Shown(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool NameCharacter(char c)
{
    return c != ' ' && c != ',' && c != ';' && c != ':' && c != ')' && c != '\n';
}

// Where the mention of `source` ends in `text` from `from` on, or npos.
std::size_t MentionEnd(const std::string& text, const EntrySource& source, std::size_t from)
{
    if (source.kind == 'A')
    {
        const std::string mention = "(row " + source.row + ", column " + source.column + ")";
        if (const std::size_t at = text.find(mention, from); at != std::string::npos)
            return at + mention.size();
        if (source.row != "OBJFN")
            return std::string::npos;
    }
    // "the objective coefficient V of column C", "the bound V of column C",
    // "the limit V of row R": the bound's and the limit's value tell a
    // lower from an upper one.
    const bool objective = source.kind == 'A';
    const std::string lead = objective ? "objective coefficient " : source.kind == 'R' ? "the limit " : "the bound ";
    const std::string tail = source.kind == 'R' ? " of row " + source.row : " of column " + source.column;
    for (std::size_t at = text.find(lead, from); at != std::string::npos; at = text.find(lead, at + 1))
    {
        const std::size_t valueAt = at + lead.size();
        const std::size_t of = text.find(tail, valueAt);
        if (of == std::string::npos)
            return of;
        const std::size_t end = of + tail.size();
        if (end < text.size() && NameCharacter(text[end]))
            continue;
        const std::string value = text.substr(valueAt, of - valueAt);
        if (value.find(' ') != std::string::npos)
            continue;
        if (!objective && value != Shown(source.value))
            continue;
        return end;
    }
    return std::string::npos;
}

} // namespace

bool WriteEntrySources(const CString& path, const std::vector<EntrySource>& sources, CString& error)
{
    std::string text;
    for (const EntrySource& s : sources)
        text += std::string(1, s.kind) + "\t" + s.row + "\t" + s.column + "\t" + TabFieldNumber(s.value) + "\t" +
                s.cells + "\n";
    return WriteWholeFile(path, text, error);
}

bool ReadEntrySources(const CString& path, std::vector<EntrySource>& sources, CString& error)
{
    sources.clear();
    const bool read = ReadTabFieldLines(path, "an entry", error,
                                        [&](const std::vector<std::string>& fields)
                                        {
                                            double value = 0;
                                            if (fields.size() != 5 || fields[0].size() != 1 ||
                                                std::string("ALUR").find(fields[0][0]) == std::string::npos ||
                                                !TabFieldValue(fields[3], value) || fields[4].empty())
                                                return false;
                                            sources.push_back({fields[0][0], fields[1], fields[2], value, fields[4]});
                                            return true;
                                        });
    if (!read)
        sources.clear();
    return read;
}

std::string NameEntrySources(const std::string& text, const std::vector<EntrySource>& sources)
{
    std::string named = text;
    for (const EntrySource& s : sources)
        for (std::size_t end = MentionEnd(named, s, 0); end != std::string::npos; end = MentionEnd(named, s, end))
        {
            // A clause of its own: no second comma where the text goes on
            // with one.
            const bool closes = end == named.size() || named[end] == ',' || named[end] == ';' || named[end] == ':';
            const std::string clause = ", from the input " + s.cells + (closes ? "" : ",");
            named.insert(end, clause);
            end += clause.size();
        }
    return named;
}

std::string NameEntrySourcesOfFile(const std::string& text, const CString& path)
{
    std::vector<EntrySource> sources;
    CString error;
    if (!ReadEntrySources(path, sources, error))
        return text;
    return NameEntrySources(text, sources);
}

} // namespace formats
