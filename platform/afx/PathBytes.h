// File-system paths as program text, every byte of the path kept. A path is a
// string of bytes that is usually UTF-8; what has no Windows-1252 byte (bytes
// that are not UTF-8 at all, characters outside the code page) is carried as
// 0x81 followed by two hex digits per byte. 0x81 is a byte the code page
// leaves undefined, so no text typed in the program holds it; a path that
// itself contains U+0081 is escaped the same way.
#pragma once

#include <string>
#include <string_view>

std::string Utf8PathToCp1252(std::string_view native);
// The path's bytes again; everything else as Cp1252ToUtf8.
std::string Cp1252PathToUtf8(std::string_view text);
// A program path for a person to read: each escaped character shown as U+FFFD.
std::string Cp1252PathForDisplay(std::string_view text);
