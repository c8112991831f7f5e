// The number and file helpers that the problem store and the solver library
// share: numbers in 17 significant digits, locale-free, and whole-file
// writes through a temporary name.
#pragma once

#include <string>
#include <string_view>

// A number in 17 significant digits ("1.5", "-2.5e-07").
std::string FormatQvtNumber(double value);
// A whole finite number ("+1.5", ".25", "-1e3"); false for anything else.
bool ParseQvtNumber(std::string_view text, double& value);
// Writes the file through "<path>.tmp" and a rename, so that a failed write
// leaves the old file as it was; false with the reason.
bool WriteQvtFile(const std::string& path, std::string_view bytes, std::string& error);
