// The text of a read-only text document with its line, page and contents
// tables: run logs that grow while a run writes into them, listings and
// reports written by the engine, the data-validation output. The document
// and view classes of the windows build on it.
//
// Two conventions inside the text:
//  - a form feed (character 12) at the start of a line marks the first line
//    of a page;
//  - a colour marker at the start of a line (after the form feed, if any)
//    gives the line's colour: "?", red, green and blue each as a decimal
//    number right-aligned in 3 characters, then "}" (11 characters).
// The display text of a line is its raw text without the form feed and the
// marker; columns exchanged with views are display columns.
//
// An index outside its table throws the framework's invalid-argument
// exception (CInvalidArgException) in every operation that takes one.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "util/text/TxtFileReader.h"

#include <string>
#include <string_view>
#include <vector>

// Length of a colour marker.
constexpr int TXT_COLOR_MARKER_LENGTH = 11;

// "?rrrgggbbb}" for a colour (red in the low byte).
CString MakeColorMarker(COLORREF colour);
// The colour of a marker at the start of the text, or -1.
int ParseColorMarker(const char* pszText);
// The decimal value of the first n characters, read as atoi reads them.
int ParseFixedWidthInt(const char* pszText, int n);
// Compare n characters; a '?' in the pattern matches any character but the
// end of the text. The no-case form folds ASCII lower case to upper case.
int CompareWildcard(const char* pszText, const char* pszPattern, int n);
int CompareWildcardNoCase(const char* pszText, const char* pszPattern, int n);

class CTxtDocText
{
public:
    CTxtDocText();
    virtual ~CTxtDocText();
    CTxtDocText(const CTxtDocText&) = default;
    CTxtDocText& operator=(const CTxtDocText&) = default;

    // Replaces the contents by the bytes of a file: a UTF-8 file with a
    // byte-order mark is converted to the program's code page (the mark
    // dropped), NUL bytes become "." (the result tells whether any did, so
    // that the document can say so once), and the line, page and contents
    // tables are built. An empty input leaves the document empty (no line).
    BOOL LoadText(std::string bytes);
    // Reads a file whole (TxtFileReader.h) and loads it; a file that cannot
    // be read, or that kept changing while read, leaves the document empty
    // and strError says why. replacedNul tells whether NUL bytes became ".".
    TxtReadStatus LoadFile(const CString& path, CString& strError, BOOL& replacedNul);
    // Whether the file read last differs now from what was read (size, time
    // or another file at the path); FALSE when nothing was read from a file.
    BOOL HasDiskChanged() const;
    // Reads the file again when it changed on disk. Unchanged: FALSE, no
    // error. Changed and read: TRUE. Changed but unreadable: FALSE with
    // strError, and the old text stays whole.
    BOOL ReloadIfChanged(CString& strError, BOOL& replacedNul);
    const CString& GetFilePath() const { return m_strFilePath; }

    // Loads a global model's data-validation listing in sections: runs of
    // pages sharing their title (the fifth line of a page) form one section,
    // the contents page's numbers are rewritten from the pages found and its
    // lines naming no page are blanked (SectionedListing.h). Page look-ups
    // (GetPageStartLine) then answer with sections, and contents entry i
    // points to section i. TRUE when NUL bytes were replaced by ".".
    BOOL LoadSectionedText(std::string bytes);
    BOOL IsSectioned() const { return m_bSectioned; }
    int GetSectionCount() const { return m_nSections; }

    // The text as it is held, for writing it back unchanged.
    const CString& GetText() const { return m_strText; }
    // A new, empty document: one empty line.
    void InitNewText();
    // Empties the text and all tables.
    void ResetContents();

    // Appends text at the end; LF separates lines, each closed line gets CR LF.
    // FALSE when the text was empty and nothing changed.
    BOOL AppendText(const char* pszText);

    // Searches from a display position; on success line and column are set to
    // the match and wrapped tells whether the search passed the end (or start).
    // A whole-word search takes only matches with no letter, digit or
    // underscore on either side. Searching up from line 0, column 0 wraps at once.
    BOOL FindText(int& line, int& column, const char* pszPattern, BOOL& wrapped, BOOL matchCase, BOOL up,
                  BOOL wholeWord = FALSE) const;

    // The display text of a line, whether it began with a form feed, and the
    // colour of its marker or -1.
    void GetLineText(int line, CString& text, BOOL& startsPage, int& colour) const;
    // The display text of a line as a view into the text, valid until the
    // text changes (no copy: the fold scan and a paint read lines this way).
    std::string_view GetDisplayLineView(int line, BOOL* pStartsPage = nullptr, int* pColour = nullptr) const;
    // The line without its line end, form feed and marker kept.
    void GetRawLine(int line, CString& text) const;
    // The page holding a line (0 when there are no pages).
    int GetPageOfLine(int line) const;
    // The first line of a page; section-based documents override it.
    virtual int GetPageStartLine(int page) const;
    // The first line of the page a contents entry points to.
    int GetContentsEntryLine(int entry) const;

    void AddContentsEntry(const CString& title, int page);
    // Reads one line of a contents page ("Title ...... 12") into an entry.
    BOOL ParseContentsLine(const CString& line);

    int GetLineCount() const { return m_nLines; }
    int GetMaxLineWidth() const { return m_nMaxLineWidth; }
    int GetPageCount() const { return m_nPages; }
    int GetContentsCount() const { return static_cast<int>(m_contentsTitles.size()); }
    const CString& GetContentsTitle(int entry) const;
    int GetContentsPage(int entry) const;
    BOOL HasBanner() const { return m_bHasBanner; }

protected:
    // Offset in the text of the first character of a line.
    UINT LineStart(int line) const;
    std::string_view RawLineView(int line) const;
    void CheckLine(int line) const;
    void BuildTables();
    // The byte-order mark and NUL rules of every load; TRUE when NULs were replaced.
    static BOOL PrepareBytes(std::string& bytes);
    void DetectContents();
    bool IsBlankDisplayLine(int line) const;

    CString m_strText;                     // the whole text; every line but the last ends with CR LF
    int m_nLines = 0;                      // number of lines
    int m_nMaxLineWidth = 0;               // width of the longest line in characters
    int m_nPages = 0;                      // number of pages
    std::vector<UINT> m_lineStarts;        // offset of each line's first character
    std::vector<UINT> m_pageStartLines;    // index of the first line of each page
    std::vector<CString> m_contentsTitles; // titles of the contents entries
    std::vector<UINT> m_contentsPages;     // 1-based page of each contents entry
    BOOL m_bHasBanner = FALSE;             // the last load found a banner page ahead of the contents page
    BOOL m_bSectioned = FALSE;             // loaded by LoadSectionedText
    int m_nSections = 0;
    std::vector<UINT> m_sectionStartLines; // first line of each section, sized to the page count
    CString m_strFilePath;                 // the file read by LoadFile, empty for other texts
    CTxtFileStamp m_fileStamp;             // that file as it was read
};
