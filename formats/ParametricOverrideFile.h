// ParametricOverrides.dat: values that take the place of the model tables'
// values for LP row and column names, by period and plant, when results are
// reported. One entry a line, read by character position (0-based):
//   0-6      the LP name (7 characters, blanks included)
//   7        separator
//   8..p-1   the value, up to the first blank p at or after position 8
//   p+1      the period name, or "*"
//   p+3      the plant letter or model code, or "*"
//   p+5..p+7 the bound an inventory override is for, such as "MIN"
// A part beyond the end of the line is empty; nothing is trimmed. A blank
// line gives an empty entry. A line beginning with "*END" ends the file.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <string_view>
#include <vector>

struct CParametricOverride
{
    std::string name;       // the LP name field, 7 characters
    std::string valueText;  // the value as written
    std::string periodCode; // 1 character, or empty
    std::string secondCode; // 1 character, or empty
    std::string boundCode;  // up to 3 characters
    double value = 0;       // the value text read as a number
};

class CParametricOverrides
{
public:
    // Empties the list, then reads the text's entries in file order. A line
    // with no blank at or after position 8, or whose value text is empty,
    // longer than 15 characters or not a number, is refused with the file
    // and line, and the list is left empty.
    bool Parse(std::string_view text, const CString& path, CString& error);
    // The same from the file; a missing file (`missing` set) or an unreadable
    // one also leaves the list empty.
    bool Read(const CString& path, CString& error, bool* missing = nullptr);

    // The value of the first entry, in file order, whose name is the LP name,
    // whose period code is the period name (or "*" while the period name is
    // "."), whose second code is the model code (or "*" while the model code
    // is empty) and, for LP names beginning with "INVT" only, whose bound code
    // is `kind`. All comparisons exact. FALSE, `value` untouched, when none.
    bool Find(std::string_view lpName, std::string_view periodName, std::string_view modelCode, std::string_view kind,
              double& value) const;

    const std::vector<CParametricOverride>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

private:
    std::vector<CParametricOverride> m_entries;
};
