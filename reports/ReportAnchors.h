// What the report explorer reads from a report page, and the go-to choice
// made from it. The scanner walks the page's "a" tags once, in document
// order: named anchors beginning "page_" are pages, other named anchors are
// sections (entry "name#" + indent blanks + label + "#" + page), and links
// into the companion "_SDMap" and "_Submodels" files (not to their pages)
// are kept as "file#anchor". Any text is accepted: a page without anchors,
// or not HTML at all, gives empty lists.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

struct CReportAnchors
{
    std::vector<CString> sections;
    std::vector<CString> links;
    std::vector<CString> pages; // page anchor names without "page_", in order
    // Byte offsets of the anchors in the page, parallel to sections and pages.
    std::vector<size_t> sectionOffsets;
    std::vector<size_t> pageOffsets;
};

CReportAnchors ScanReportAnchors(const std::string& html);

// One entry of the go-to list.
struct CGotoEntry
{
    CString shown;
    CString target;
    int page = 0;
    bool link = false;
};

// The go-to dialog's model: the entries from the lists, the page range and
// the choice.
class CReportGoto
{
public:
    CReportGoto(const std::vector<CString>& sections, const std::vector<CString>& links, int selection, int pageCount);
    const std::vector<CGotoEntry>& Entries() const { return m_entries; }
    int PageCount() const { return m_pageCount; }
    // "1 - 12".
    CString RangeText() const;
    int Selection() const { return m_selection; }
    // The page box's text for the selected entry: its page, or empty.
    CString PageTextOfSelection() const;
    void Select(int index) { m_selection = index; }
    // A page between 1 and the page count: target "page_N", selection -1;
    // false (and nothing chosen) otherwise.
    bool ChoosePage(unsigned page);
    // The selected entry; false when none is selected.
    bool ChooseSelection();
    const CString& Target() const { return m_target; }
    bool IsLink() const { return m_link; }

private:
    std::vector<CGotoEntry> m_entries;
    int m_selection;
    int m_pageCount;
    CString m_target;
    bool m_link = false;
};
