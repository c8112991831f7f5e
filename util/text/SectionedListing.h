// The data-validation listing of a global model (a model made of local
// models), read in sections: a run of pages that share a title (the fifth
// line of each page) is one section. The listing's contents page is repaired
// on loading: its page numbers are rewritten from the pages found, and the
// lines of the contents block that name no page title are blanked. The text
// keeps its length, so the line starts found first stay valid.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

// The page titles of a text that starts with a form feed: the fifth line of
// each page (the form-feed line being the first), trimmed; the last page's
// title is added unless the list already holds it untrimmed.
std::vector<CString> CollectPageTitles(const std::string& text);

// Entries "title::number" of the renumbering list, in list order. For each
// line, the first entry whose title occurs in it rewrites the line's last run
// of digits with its number, right-aligned (spare old digits become blanks,
// spare new digits continue leftwards); an entry rewrites at most two lines.
void RenumberContents(std::string& text, std::vector<CString> entries);

// From the first line naming a page title (other than "Table of Contents")
// to the next form feed, every line naming none is blanked (all but its line
// feed), and so is every earlier line with exactly its text.
void BlankUnlistedContentsLines(std::string& text, const std::vector<CString>& titles);
