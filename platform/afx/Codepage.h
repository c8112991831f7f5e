// Conversion between Windows-1252 (the program's single-byte text) and Unicode.
// Used only at the edges: XML, workbooks, databases, file names, the GUI.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of a Windows-1252 byte. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls
// of the same value, so every byte round-trips.
char32_t Cp1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte of a code point; false when it has none.
bool CodePointToCp1252(char32_t cp, unsigned char& byte);

std::string Cp1252ToUtf8(std::string_view cp1252);

// The number of bytes at the start of `text` below 0x80: the characters that
// are the same bytes in Windows-1252 and UTF-8, which the conversions copy.
size_t AsciiPrefixLength(std::string_view text);

// Converts UTF-8 to Windows-1252. Characters without a single byte (and invalid
// UTF-8 sequences) become `replacement`; `lossy` (when given) tells whether any did.
std::string Utf8ToCp1252(std::string_view utf8, bool* lossy = nullptr, char replacement = '?');

// Strict form: false (and `out` untouched) when a character has no single byte.
// `badIndex` receives the index of the first such character in code points.
bool Utf8ToCp1252Strict(std::string_view utf8, std::string& out, size_t* badIndex = nullptr);

std::u16string Cp1252ToUtf16(std::string_view cp1252);
std::string Utf16ToCp1252(std::u16string_view utf16, bool* lossy = nullptr, char replacement = '?');

std::string WideToCp1252(std::wstring_view wide, bool* lossy = nullptr, char replacement = '?');
std::wstring Cp1252ToWide(std::string_view cp1252);

// UTF-8 helpers shared by the converters.
void AppendUtf8(std::string& out, char32_t cp);
// Decodes one code point at `pos`, advancing it; invalid input yields U+FFFD.
char32_t DecodeUtf8(std::string_view s, size_t& pos);

// The OEM code page of the engine's text files (code page 850) to and from
// Windows-1252; a character the target has no byte for becomes '?'.
std::string OemToCp1252(std::string_view oem);
std::string Cp1252ToOem(std::string_view cp1252);
