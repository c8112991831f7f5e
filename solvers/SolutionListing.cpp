/*
 * Builds a report as pages of text in memory: each added line first checks the page counter, and a
 * full page or a new section brings a fresh header.
 */
#include "solvers/SolutionListing.h"

#include <cstdarg>
#include <cstdio>

void CSolutionListing::Header()
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "\f%18s             DEDADI Version %-8s                 Page%3d\n%51s\n",
                  m_date.c_str(), m_version.GetString(), ++m_page, m_title);
    m_text += buf;
    m_text += "Model Name: " + m_directory.str() + "\n\n";
    m_text += m_heading;
    // From 5 to a limit of 59, a page takes 55 lines.
    m_lines = 5;
}

void CSolutionListing::Line(const char* format, ...)
{
    if (PageFull())
        Header();
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    m_text += buf;
    ++m_lines;
}
