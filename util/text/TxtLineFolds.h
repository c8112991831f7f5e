// Folding of the text views: regions a listing marks with "#region" and
// "#endregion" lines can be collapsed to their title line.
//
// One 16-bit word per scanned line holds its fold state (bits below) and
// the indent, in character columns, of its region. The lines whose hidden
// bit is clear form the visible-line list, a cache rebuilt lazily after any
// change and searched from a cursor, so that the consecutive look-ups of a
// paint or a scroll cost a step or two even in listings of a million lines.
// A growing run log is scanned incrementally: the stack of open regions
// survives between scans.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

class CTxtDocText;

constexpr WORD TXT_FOLD_HIDDEN = 0x01;    // inside a collapsed region
constexpr WORD TXT_FOLD_START = 0x02;     // a "#region" line
constexpr WORD TXT_FOLD_END = 0x04;       // a "#endregion" line
constexpr WORD TXT_FOLD_INSIDE = 0x08;    // inside a region: the margin shows a vertical line
constexpr WORD TXT_FOLD_COLLAPSED = 0x10; // a start line whose region is collapsed

// Reads a region directive. Only a text starting with '#' is a candidate
// (callers trim it first); for another text the result is FALSE. "#region"
// (any case) starts a region: blanks, then a run of '+', '-' and digits,
// read as the indent change when a comma follows it; the title is the rest,
// trimmed (the run never belongs to it). "#endregion" ends one, the rest
// being its title. Any other '#' text gives TRUE with both flags FALSE.
BOOL ParseRegionLine(std::string_view text, CString& title, BOOL& isStart, BOOL& isEnd, int& indentChange);

class CTxtLineFolds
{
public:
    // Scans the lines not scanned yet (a growing document is scanned once per
    // line). collapseNested hides the contents of regions nested two deep.
    void BuildFolds(const CTxtDocText& doc, BOOL collapseNested);
    // Forgets every word, the visible list, the counters and the open regions.
    void ClearFolds();
    // ClearFolds, then a whole scan with nested regions collapsed.
    void RebuildFolds(const CTxtDocText& doc);

    void SetLineFlags(int line, BOOL visible, BOOL start, BOOL end, BOOL inside, BOOL collapsed, int indent);
    WORD GetWord(int line) const;
    BOOL IsHidden(int line) const { return (GetWord(line) & TXT_FOLD_HIDDEN) != 0; }
    BOOL IsStart(int line) const { return (GetWord(line) & TXT_FOLD_START) != 0; }
    BOOL IsEnd(int line) const { return (GetWord(line) & TXT_FOLD_END) != 0; }
    BOOL IsInside(int line) const { return (GetWord(line) & TXT_FOLD_INSIDE) != 0; }
    BOOL IsCollapsed(int line) const { return (GetWord(line) & TXT_FOLD_COLLAPSED) != 0; }
    int GetIndent(int line) const { return GetWord(line) >> 8; }
    int GetWordCount() const { return static_cast<int>(m_words.size()); }
    int GetChangeCount() const { return m_nChanges; }

    // Collapses an open region start; FALSE (nothing changed) for another line.
    BOOL Collapse(int line);
    // Expands from a collapsed start (or any line that is no start); nested
    // regions still collapsed keep their contents hidden.
    BOOL Expand(int line);
    // Opens the collapsed regions that enclose a hidden line, and only those.
    void Reveal(int line);
    // Top-level regions open, second-level ones collapsed, deeper lines hidden.
    void Reset();

    // Visible positions (the visible-line list is rebuilt when stale).
    int VisibleIndexOf(int line);
    int LineAtVisibleIndex(int position);
    int VisibleLineAfter(int line, int n);
    int VisibleLineBefore(int line, int n);
    int NextVisibleLine(int line, int n, int defaultLine);
    int GetVisibleCount();
    void RebuildVisibleLines();

private:
    void StoreWord(int line, WORD word);
    int FindVisibleIndex(int line);
    void EnsureVisibleLines();

    std::vector<WORD> m_words;
    std::vector<std::uint32_t> m_visible;
    int m_nChanges = 0;
    int m_nChangesAtRebuild = -1;
    int m_nCursor = 0;
    std::deque<int> m_indentStack; // indent of each region open where the scan stopped
};
