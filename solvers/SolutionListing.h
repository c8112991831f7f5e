// The paged listings of the closing WINDUP step (the range and TRANCOL
// reports): every page opens with the date, the driver's version, the page
// number, the report's title and the model directory, then the section's
// heading; a page holds lines until the counter passes 59.
#pragma once

#include "platform/afx/String.h"

#include <string>

class CSolutionListing
{
public:
    CSolutionListing(const char* date, const CString& version, const CString& directory, const char* title)
        : m_date(date), m_version(version), m_directory(directory), m_title(title)
    {
    }
    // A new section: its heading, and the next line starts a new page.
    void StartSection(const std::string& heading)
    {
        m_heading = heading;
        m_lines = 1000;
    }
    // True when the next line needs a page header first.
    bool PageFull() const { return m_lines > kLinesPerPageLimit; }
    // The page header and the section's heading; the counter restarts at 5.
    void Header();
    // One line (printf format), after a page header when the page is full.
    void Line(const char* format, ...);
    std::string& Text() { return m_text; }

private:
    static constexpr int kLinesPerPageLimit = 59;
    std::string m_date;
    CString m_version, m_directory;
    const char* m_title;
    std::string m_heading, m_text;
    int m_lines = 1000, m_page = 0;
};
