/*
 * Hands the engine the extended tag of a table's row or column name: both services trim the
 * incoming texts, run the matching conversion and copy the result through CopyTag.
 */
#include "host/HostTagServices.h"

#include "host/ExtendedTagNames.h"

#include <cstring>
#include <string>

namespace
{

// The engine's names are short; a text without a NUL is read no further than this.
constexpr std::size_t kLongestName = 256;

CString NameText(const char* text)
{
    if (text == nullptr)
        return CString();
    CString s(std::string(text, strnlen(text, kLongestName)));
    s.Trim(' ');
    return s;
}

int CopyTag(char* buffer, int length, const CString& tag)
{
    const int size = static_cast<int>(tag.GetLength());
    engtext::ToTerminated(buffer, length, tag.str());
    // The answer is 1 already when the text just fills the buffer: with length 9 a tag of 7
    // characters answers 0, while one of 8 still fits whole and answers 1.
    return size >= length - 1 ? 1 : 0;
}

} // namespace

extern "C"
{
    int HostGetRowTag(char* buffer, int length, const char* tableName, const char* name, int mode)
    {
        const CString tag =
            ConvertRowNameToExtendedTag(NameText(tableName), -1, NameText(name), CStringArray(), mode != 0);
        return CopyTag(buffer, length, tag);
    }

    int HostGetColumnTag(char* buffer, int length, const char* tableName, const char* name, int mode)
    {
        const CString tag =
            ConvertColumnNameToExtendedTag(NameText(tableName), -1, NameText(name), CStringArray(), mode != 0);
        return CopyTag(buffer, length, tag);
    }

} // extern "C"
