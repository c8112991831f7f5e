// proclim.dat: the process-limit bounds of a model's process capacities, one
// entry a line, "%9s %9s %12.5E" (bound word, name word, value):
//  - bound word: only its first character counts, "G" (upper case) for the
//    maximum, anything else for the minimum;
//  - name word: positions 4 to 6 (0-based) are the process-capacity name;
//    in a periodic model position 7 is the period name and position 8 the
//    node letter, otherwise the node letter is at position 7 (global runs
//    only); positions 0 to 3 are not used;
//  - value: the bound, read in single precision.
// No header and no comments.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

struct CProcLimEntry
{
    std::string boundWord; // at most 9 characters
    std::string nameWord;  // at most 9 characters
    double value = 0;      // a single-precision value

    bool IsMaximum() const { return !boundWord.empty() && boundWord[0] == 'G'; }
    std::string CapacityName() const;            // positions 4 to 6
    std::string PeriodName() const;              // position 7 ("" when the word is shorter)
    std::string NodeLetter(bool periodic) const; // position 8 (periodic) or 7 ("" when shorter)
};

// The text of the file; words longer than 9 characters are cut.
std::string BuildProcLimText(const std::vector<CProcLimEntry>& entries);
// Reads the text back. A line that is not two words and a number, or has a
// word longer than 9 characters, is refused with the file and line.
bool ParseProcLimText(std::string_view text, const CString& path, std::vector<CProcLimEntry>& entries, CString& error);

// Whole-file read (`missing` tells that the file does not exist) and write.
bool ReadProcLimFile(const CString& path, std::vector<CProcLimEntry>& entries, CString& error, bool* missing = nullptr);
bool WriteProcLimFile(const CString& path, const std::vector<CProcLimEntry>& entries, CString& error);
