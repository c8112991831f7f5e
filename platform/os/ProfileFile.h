// A profile file (an ".INI" file of sections and "key=value" lines) read and
// written by the rules of the platform's private-profile functions:
//
//   - section and key names match without regard to ASCII case; the first
//     section of a name and the first key of a name in it win;
//   - blanks around section names, keys and values are dropped, and a value
//     enclosed in one pair of double or single quotes loses them;
//   - lines that are neither a section header nor hold a '=' (comments, text
//     of another kind, binary rubbish) are kept as they stand but name nothing,
//     so a file that is not a profile file reads as empty and gives the
//     callers' defaults;
//   - a value is returned cut to the caller's buffer size less one.
//
// Writing changes the value in place, appends a missing key at the end of its
// section and a missing section at the end of the file; every other line
// stays as it was. Save writes the whole file through a temporary file and a
// rename (CAtomicFile), so a failed save leaves the old file.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <string>
#include <vector>

class CProfileFile
{
public:
    CProfileFile() = default;
    // Reads the file at the program path; a missing or unreadable file
    // leaves the profile empty and answers FALSE.
    BOOL Load(const CString& path);
    // Parses text in place of a file (the same rules).
    void LoadText(const std::string& text);
    // Writes every line to the path given, or to the path loaded.
    BOOL Save(const CString& path = CString());

    // The value, else the default; cut to nMaxChars - 1 characters when
    // nMaxChars is above 0 (the size of the caller's buffer).
    CString GetString(LPCTSTR section, LPCTSTR key, LPCTSTR pszDefault, int nMaxChars = 0) const;
    // The value's leading decimal integer (sign and digits after blanks), else
    // the default; a value that is not a number gives 0.
    int GetInt(LPCTSTR section, LPCTSTR key, int nDefault) const;
    BOOL HasKey(LPCTSTR section, LPCTSTR key) const;
    void WriteString(LPCTSTR section, LPCTSTR key, LPCTSTR value);
    void WriteInt(LPCTSTR section, LPCTSTR key, int value);

    const CString& GetPath() const { return m_path; }
    // The file's text as Save writes it.
    std::string GetText() const;

private:
    // One line of the file; section headers carry their name, entries their
    // key and value (already stripped), other lines only their text.
    struct Line
    {
        enum Kind
        {
            other,
            section,
            entry
        } kind = other;
        CString name; // section name or key
        CString value;
        std::string text; // the line as read or as written
    };
    // The header line of the section, or -1.
    int FindSection(LPCTSTR section) const;
    // The entry line of the key in the section starting at iSection, or -1.
    int FindKey(int iSection, LPCTSTR key) const;
    // The line after the last entry (or header) of the section.
    int SectionEnd(int iSection) const;

    CString m_path;
    std::vector<Line> m_lines;
};

// GetPrivateProfileString and its writer over whole files: each call reads
// the file afresh; a write reads, changes and saves the whole file.
CString GetPrivateProfileText(LPCTSTR section, LPCTSTR key, LPCTSTR pszDefault, int nMaxChars, const CString& path);
BOOL WritePrivateProfileText(LPCTSTR section, LPCTSTR key, LPCTSTR value, const CString& path);
