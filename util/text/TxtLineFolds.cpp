/*
 * Turns region directives into one flag word per line and answers which lines show as regions are
 * collapsed and expanded. BuildFolds appends words for new lines, while Collapse, Expand, Reveal
 * and Reset edit stored words through StoreWord, which counts the changes. The position look-ups
 * compare that count with the one of the last rebuild and renew the list of visible lines before
 * they search it, so alternating edits and look-ups costs a full pass each time.
 */
#include "util/text/TxtLineFolds.h"

#include "util/text/TxtDocText.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Tests a prefix, not equality: text may go on after the word, and the caller cuts the title from
// there. The word must be in lower case, since only the characters of text are converted.
bool EqualsNoCase(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}
} // namespace

BOOL ParseRegionLine(std::string_view text, CString& title, BOOL& isStart, BOOL& isEnd, int& indentChange)
{
    title.Empty();
    isStart = FALSE;
    isEnd = FALSE;
    indentChange = 0;
    if (text.empty() || text[0] != '#')
        return FALSE;
    std::string_view rest = text.substr(1);
    if (EqualsNoCase(rest, "region"))
    {
        isStart = TRUE;
        rest.remove_prefix(6);
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        std::size_t run = 0;
        // The run is taken off the title whether or not a comma follows: "#region +4,Totals" gives
        // change 4 and title "Totals", while "#region 12 Totals" gives change 0 and the same
        // title.
        while (run < rest.size() && (rest[run] == '+' || rest[run] == '-' || (rest[run] >= '0' && rest[run] <= '9')))
            ++run;
        if (run < rest.size() && rest[run] == ',')
        {
            indentChange = std::atoi(std::string(rest.substr(0, run)).c_str());
            ++run;
        }
        rest.remove_prefix(run);
        title = CString(Trim(rest));
    }
    else if (EqualsNoCase(rest, "endregion"))
    {
        isEnd = TRUE;
        title = CString(Trim(rest.substr(9)));
    }
    return TRUE;
}

void CTxtLineFolds::ClearFolds()
{
    m_words.clear();
    m_visible.clear();
    m_nChanges = 0;
    // Differs from the count just set, so the next look-up rebuilds the visible list even if
    // nothing has been scanned by then.
    m_nChangesAtRebuild = -1;
    m_nCursor = 0;
    m_indentStack.clear();
}

void CTxtLineFolds::RebuildFolds(const CTxtDocText& doc)
{
    ClearFolds();
    BuildFolds(doc, TRUE);
}

void CTxtLineFolds::BuildFolds(const CTxtDocText& doc, BOOL collapseNested)
{
    const int lines = doc.GetLineCount();
    if (GetWordCount() >= lines)
        return;
    m_words.reserve(static_cast<std::size_t>(lines));
    const WORD nested = collapseNested ? (TXT_FOLD_HIDDEN | TXT_FOLD_COLLAPSED) : 0;
    for (int i = GetWordCount(); i < lines; ++i)
    {
        // Base and depth describe the regions open before this line: a start line has yet to push
        // its own, and an end line still finds the region it closes.
        const int base = m_indentStack.empty() ? 0 : m_indentStack.back();
        const std::size_t depth = m_indentStack.size();
        std::string_view text = doc.GetDisplayLineView(i);
        while (!text.empty() && IsBlank(text.front()))
            text.remove_prefix(1);
        WORD word = 0;
        if (text.empty() || text.front() != '#')
        {
            word = static_cast<WORD>(base << 8);
            if (depth == 1)
                word |= TXT_FOLD_INSIDE;
            else if (depth >= 2)
                word |= TXT_FOLD_INSIDE | nested;
        }
        else
        {
            CString title;
            BOOL isStart = FALSE, isEnd = FALSE;
            int change = 0;
            ParseRegionLine(text, title, isStart, isEnd, change);
            if (isStart)
            {
                // Indents add up through nesting and must fit the high byte of the word: +4 inside
                // a region at 4 gives 8, and a negative sum becomes 0.
                const int indent = std::clamp(base + change, 0, 255);
                word = static_cast<WORD>(TXT_FOLD_START | (indent << 8));
                if (depth == 1)
                    word |= TXT_FOLD_COLLAPSED;
                else if (depth >= 2)
                    word |= TXT_FOLD_INSIDE | nested;
                m_indentStack.push_back(indent);
            }
            else if (isEnd && depth > 0)
            {
                // The end line keeps the indent of the region it closes, read before this pop. An
                // "#endregion" with no open region gets word 0 instead, so the scan stores no end
                // flag without a start before it, and loops that count depth stay balanced.
                m_indentStack.pop_back();
                word = static_cast<WORD>(TXT_FOLD_END | (base << 8));
                if (depth - 1 == 1)
                    word |= TXT_FOLD_HIDDEN | TXT_FOLD_COLLAPSED;
                else if (depth - 1 >= 2)
                    word |= TXT_FOLD_INSIDE | nested;
            }
            else if (!isStart && !isEnd && depth >= 2)
            {
                // Another '#' line has no mark and no indent, but inside a
                // collapsed region it stays hidden with its neighbours.
                word = static_cast<WORD>(nested & TXT_FOLD_HIDDEN);
            }
        }
        m_words.push_back(word);
    }
    ++m_nChanges;
}

WORD CTxtLineFolds::GetWord(int line) const
{
    if (line < 0 || line >= GetWordCount())
        return 0;
    return m_words[static_cast<std::size_t>(line)];
}

void CTxtLineFolds::StoreWord(int line, WORD word)
{
    if (line < 0)
        return;
    if (line >= GetWordCount())
    {
        m_words.resize(static_cast<std::size_t>(line) + 1, 0);
        ++m_nChanges;
    }
    WORD& stored = m_words[static_cast<std::size_t>(line)];
    // An equal word is not counted as a change; otherwise a pass such as Reset, which stores every
    // line, would force a rebuild of the visible list each time.
    if (stored != word)
    {
        stored = word;
        ++m_nChanges;
    }
}

void CTxtLineFolds::SetLineFlags(int line, BOOL visible, BOOL start, BOOL end, BOOL inside, BOOL collapsed, int indent)
{
    const WORD word = static_cast<WORD>((visible ? 0 : TXT_FOLD_HIDDEN) | (start ? TXT_FOLD_START : 0) |
                                        (end ? TXT_FOLD_END : 0) | (inside ? TXT_FOLD_INSIDE : 0) |
                                        (collapsed ? TXT_FOLD_COLLAPSED : 0) | ((indent & 0xFF) << 8));
    StoreWord(line, word);
}

BOOL CTxtLineFolds::Collapse(int line)
{
    const WORD word = GetWord(line);
    if (!(word & TXT_FOLD_START) || (word & TXT_FOLD_COLLAPSED))
        return FALSE;
    StoreWord(line, static_cast<WORD>(word | TXT_FOLD_COLLAPSED));
    int depth = 1;
    // Hides every line up to and including the matching end, or to the last word when the region
    // has none. Inner starts keep their own collapsed flag, from which Expand later restores the
    // same picture.
    for (int i = line + 1; i < GetWordCount() && depth >= 1; ++i)
    {
        const WORD w = GetWord(i);
        if (w & TXT_FOLD_START)
            ++depth;
        if (w & TXT_FOLD_END)
            --depth;
        StoreWord(i, static_cast<WORD>(w | TXT_FOLD_HIDDEN));
    }
    return TRUE;
}

BOOL CTxtLineFolds::Expand(int line)
{
    const WORD word = GetWord(line);
    if ((word & TXT_FOLD_START) && !(word & TXT_FOLD_COLLAPSED))
        return FALSE;
    StoreWord(line, static_cast<WORD>(word & ~TXT_FOLD_COLLAPSED));
    // One entry for each region open at the current line tells whether its contents show. An inner
    // start pushes false when it is collapsed or its parent is closed, so its lines keep their
    // hidden bit; the end that pops the first entry stops the loop.
    std::vector<bool> shown{true};
    for (int i = line + 1; i < GetWordCount() && !shown.empty(); ++i)
    {
        const WORD w = GetWord(i);
        const bool top = shown.back();
        if (top)
            StoreWord(i, static_cast<WORD>(w & ~TXT_FOLD_HIDDEN));
        if (w & TXT_FOLD_START)
            shown.push_back(top && !(w & TXT_FOLD_COLLAPSED));
        if (w & TXT_FOLD_END)
            shown.pop_back();
    }
    return TRUE;
}

void CTxtLineFolds::Reveal(int line)
{
    if (!IsHidden(line))
        return;
    // Walking back, level falls at a start and rises at an end. A region closed above the line
    // raises it to 1000000 and its start brings it back to 999999, no new low, so that region
    // stays as it is; a start above the line that reaches 999998 encloses it and is expanded.
    int level = 999999;
    int lowest = 999999;
    int i = line;
    for (; i >= 0 && IsHidden(i); --i)
    {
        const WORD w = GetWord(i);
        if (w & TXT_FOLD_START)
        {
            --level;
            if (level < lowest)
            {
                Expand(i);
                lowest = level;
            }
        }
        if (w & TXT_FOLD_END)
            ++level;
    }
    // The visible line that stopped the walk is expanded last: by then the enclosing inner regions
    // are open, so Expand clears the hidden bit through all those levels.
    if (i >= 0)
        Expand(i);
}

void CTxtLineFolds::Reset()
{
    int depth = 0;
    for (int i = 0; i < GetWordCount(); ++i)
    {
        WORD w = GetWord(i);
        // The depth before the line decides. A start at depth 1 stays visible but collapsed;
        // whatever stands at depth 2 or more is hidden, including the end line of a second-level
        // region, which still counts as depth 2.
        const int before = depth;
        if (w & TXT_FOLD_START)
        {
            w = static_cast<WORD>(before > 0 ? (w | TXT_FOLD_COLLAPSED) : (w & ~TXT_FOLD_COLLAPSED));
            ++depth;
        }
        if ((w & TXT_FOLD_END) && depth > 0)
            --depth;
        w = static_cast<WORD>(before >= 2 ? (w | TXT_FOLD_HIDDEN) : (w & ~TXT_FOLD_HIDDEN));
        StoreWord(i, w);
    }
}

void CTxtLineFolds::RebuildVisibleLines()
{
    m_visible.clear();
    m_visible.reserve(m_words.size());
    for (std::size_t i = 0; i < m_words.size(); ++i)
        if (!(m_words[i] & TXT_FOLD_HIDDEN))
            m_visible.push_back(static_cast<std::uint32_t>(i));
    m_nCursor = m_visible.empty() ? 0 : std::min(m_nCursor, static_cast<int>(m_visible.size()) - 1);
    m_nChangesAtRebuild = m_nChanges;
}

void CTxtLineFolds::EnsureVisibleLines()
{
    if (m_nChangesAtRebuild != m_nChanges)
        RebuildVisibleLines();
}

int CTxtLineFolds::GetVisibleCount()
{
    EnsureVisibleLines();
    return static_cast<int>(m_visible.size());
}

int CTxtLineFolds::FindVisibleIndex(int line)
{
    if (m_visible.empty())
        return 0;
    const int last = static_cast<int>(m_visible.size()) - 1;
    int c = std::clamp(m_nCursor, 0, last);
    const auto target = static_cast<std::int64_t>(line);
    // Far jumps (a thumb drag, Ctrl+End) use a binary search; neighbours walk.
    if (std::abs(static_cast<std::int64_t>(m_visible[static_cast<std::size_t>(c)]) - target) > 64)
    {
        // A negative line would become a huge unsigned value and land at the end. lower_bound may
        // also return one past the last index, hence the min below.
        auto it = std::lower_bound(m_visible.begin(), m_visible.end(), static_cast<std::uint32_t>(std::max(line, 0)));
        c = std::min(static_cast<int>(it - m_visible.begin()), last);
    }
    while (c > 0 && static_cast<std::int64_t>(m_visible[static_cast<std::size_t>(c)]) > target)
        --c;
    while (c < last && static_cast<std::int64_t>(m_visible[static_cast<std::size_t>(c)]) < target)
        ++c;
    m_nCursor = c;
    return c;
}

int CTxtLineFolds::VisibleIndexOf(int line)
{
    EnsureVisibleLines();
    return FindVisibleIndex(line);
}

int CTxtLineFolds::LineAtVisibleIndex(int position)
{
    EnsureVisibleLines();
    if (position < 0 || position >= static_cast<int>(m_visible.size()))
        return GetWordCount();
    return static_cast<int>(m_visible[static_cast<std::size_t>(position)]);
}

int CTxtLineFolds::VisibleLineAfter(int line, int n)
{
    EnsureVisibleLines();
    if (m_visible.empty())
        return 0;
    const int last = static_cast<int>(m_visible.size()) - 1;
    const int p = std::clamp(FindVisibleIndex(line) + n, 0, last);
    return static_cast<int>(m_visible[static_cast<std::size_t>(p)]);
}

int CTxtLineFolds::VisibleLineBefore(int line, int n)
{
    EnsureVisibleLines();
    if (m_visible.empty())
        return 0;
    const int last = static_cast<int>(m_visible.size()) - 1;
    const int p = std::clamp(FindVisibleIndex(line) - n, 0, last);
    return static_cast<int>(m_visible[static_cast<std::size_t>(p)]);
}

int CTxtLineFolds::NextVisibleLine(int line, int n, int defaultLine)
{
    EnsureVisibleLines();
    if (m_visible.empty())
        return defaultLine;
    const int p = FindVisibleIndex(line) + n;
    // Unlike VisibleLineAfter, running off either end gives defaultLine and not the nearest
    // visible line, which lets a loop over the lines finish.
    if (p < 0 || p >= static_cast<int>(m_visible.size()))
        return defaultLine;
    return static_cast<int>(m_visible[static_cast<std::size_t>(p)]);
}
