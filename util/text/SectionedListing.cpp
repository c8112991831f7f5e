/*
 * Reads page titles from a listing and repairs its contents lines in place. CollectPageTitles only
 * reads; its result has the form BlankUnlistedContentsLines expects, while RenumberContents takes
 * titles already joined to numbers. Both repairs find the line bounds once and then overwrite
 * single bytes, so they must never insert or remove any.
 */
#include "util/text/SectionedListing.h"

#include <algorithm>
#include <cctype>

namespace
{
CString TrimmedText(std::string_view s)
{
    CString text{std::string(s)};
    text.Trim();
    return text;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The lines of a text, each as [start, end) without its line feed.
std::vector<std::pair<std::size_t, std::size_t>> Lines(const std::string& text)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    // The test includes the text's end, so a text ending in a line feed yields a last empty line:
    // "a\n" gives [0,1) and [2,2). An empty text gives one empty line.
    while (start <= text.size())
    {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string::npos ? text.size() : lf;
        lines.emplace_back(start, end);
        if (lf == std::string::npos)
            break;
        start = lf + 1;
    }
    return lines;
}
} // namespace

std::vector<CString> CollectPageTitles(const std::string& text)
{
    std::vector<CString> titles;
    std::string current; // the untrimmed title of the page being walked
    int linesInPage = 0;
    bool firstFeed = true;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\f')
        {
            // A form feed closes the page before it, so the first one has nothing to store.
            // Repeated titles are kept here, one for each page, so that title i belongs to page i
            // + 1.
            if (!firstFeed)
                titles.push_back(TrimmedText(current));
            firstFeed = false;
            current.clear();
            linesInPage = 0;
            continue;
        }
        if (c == '\n')
        {
            ++linesInPage;
            continue;
        }
        // Four line feeds have passed since the form feed, so this is the page's fifth line.
        if (linesInPage == 4)
            current += c;
    }
    const CString untrimmed{current};
    if (std::find(titles.begin(), titles.end(), untrimmed) == titles.end())
        titles.push_back(TrimmedText(current));
    return titles;
}

void RenumberContents(std::string& text, std::vector<CString> entries)
{
    std::vector<bool> used(entries.size(), false);
    for (const auto& [start, end] : Lines(text))
    {
        const std::string_view line(text.data() + start, end - start);
        std::size_t e = 0;
        for (; e < entries.size(); ++e)
        {
            // Each entry must hold "::", and its title must not be empty, since an empty title
            // would be found in every line.
            const int sep = entries[e].Find("::");
            const CString title = entries[e].Left(sep);
            if (line.find(title.GetString()) != std::string_view::npos)
                break;
        }
        if (e == entries.size())
            continue;
        const CString entry = entries[e];
        const std::string number = entry.Mid(entry.Find("::") + 2).GetString();
        // The run of digits nearest the end of the line.
        std::size_t runEnd = end;
        // Text behind the digits is skipped and stays as it is. A line without digits is not
        // changed but still counts as a use of the entry.
        while (runEnd > start && !std::isdigit(static_cast<unsigned char>(text[runEnd - 1])))
            --runEnd;
        if (runEnd > start)
        {
            std::size_t runStart = runEnd;
            while (runStart > start && std::isdigit(static_cast<unsigned char>(text[runStart - 1])))
                --runStart;
            std::size_t pos = runEnd;
            // Digits are written from the right. Over "12", the number 7 gives " 7", while 105
            // also takes the character before the "12"; the line's start is the limit.
            for (std::size_t k = number.size(); k-- > 0 && pos > start;)
                text[--pos] = number[k];
            while (pos > runStart)
                text[--pos] = ' ';
        }
        // The second use removes the entry, so a later one with the same title gets its turn. With
        // "Map::3" and "Map::9", the first two lines naming Map get 3 and the next two get 9. Both
        // vectors are erased at the same index to stay in step.
        if (used[e])
        {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(e));
            used.erase(used.begin() + static_cast<std::ptrdiff_t>(e));
        }
        else
            used[e] = true;
    }
}

void BlankUnlistedContentsLines(std::string& text, const std::vector<CString>& titles)
{
    std::vector<std::string> upperTitles;
    // An empty title would be found in every line and nothing would be blanked. The contents
    // heading is left out so that it does not open the block itself.
    for (const CString& title : titles)
        if (!title.IsEmpty() && title.CompareNoCase("Table of Contents") != 0)
            upperTitles.push_back(Upper(title.GetString()));
    auto namesTitle = [&](std::string_view line)
    {
        const std::string upper = Upper(TrimmedText(line).GetString());
        return std::any_of(upperTitles.begin(), upperTitles.end(),
                           [&](const std::string& t) { return upper.find(t) != std::string::npos; });
    };
    auto blank = [&](std::size_t start, std::size_t end) { std::fill(text.begin() + start, text.begin() + end, ' '); };

    const auto lines = Lines(text);
    bool inBlock = false;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto [start, end] = lines[i];
        const std::string_view line(text.data() + start, end - start);
        // Tested before the line is examined further, so the line with the form feed stays
        // untouched.
        if (inBlock && line.find('\f') != std::string_view::npos)
            break;
        if (namesTitle(line))
        {
            inBlock = true;
            continue;
        }
        if (!inBlock)
            continue;
        const std::string copy(line);
        // Earlier lines are compared from the start of the text, also those before the block. A
        // line naming a title cannot be hit, since equal text would have named it here too.
        for (std::size_t j = 0; j < i; ++j)
        {
            const auto [s, e] = lines[j];
            if (std::string_view(text.data() + s, e - s) == copy)
                blank(s, e);
        }
        blank(start, end);
    }
}
