// The Go To dialog's rules without the dialog: a target line moved by what is
// typed into the Line and Page boxes or chosen in the Section list, each box
// rewritten from the target. Sections are the document's contents entries
// (title and 1-based first page). What is typed is clamped, never refused.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CTxtDocText;

class CTxtGoTo
{
public:
    CTxtGoTo(const CTxtDocText& doc, int targetLine);

    int GetTarget() const { return m_nTarget; }

    CString GetLineText() const;      // target + 1
    CString GetLineRangeText() const; // "1-<lines>"
    CString GetPageText() const;      // the target's page number, empty without pages
    CString GetPageRangeText() const; // "1-<pages>", or "1-?" without pages
    BOOL IsPageEnabled() const;
    std::vector<CString> GetSectionNames() const;
    BOOL IsSectionListEnabled() const;
    int GetSelectedSection() const; // -1 without sections

    // The Line box lost the focus after a change: a number (its leading
    // digits; other text counts as 0), clamped to the document's lines.
    void OnLineChanged(const CString& typed);
    // The Page box lost the focus after a change: clamped to 1 .. page count.
    void OnPageChanged(const CString& typed);
    // A section chosen in the list: its first line.
    void OnSectionSelected(int section);

    // The section of a 1-based page: the last one starting at or before it, else the first.
    int SectionOfPage(int page) const;

private:
    int PageOfTarget() const; // 0-based, -1 without pages

    const CTxtDocText& m_doc;
    int m_nTarget = 0;
};
