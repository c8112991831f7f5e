/*
 * Builds the message texts the engine asks for, decides whether a warning is suppressed, and
 * widens a delivered table by extra columns. HostFormatEngineMessage is the centre: it picks a
 * format, replaces each % placeholder by the next argument and, when extended tags are active,
 * first translates the argument through the tag dictionaries. The small helpers above it do those
 * lookups and report a miss by clearing a shared found flag. A warning passes the suppression list
 * twice, by its code before formatting and by its finished text afterwards.
 */
#include "host/HostSmallServices.h"

#include "appcore/AppSession.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "util/MessageBoxes.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

CString ArgumentText(const char* arg)
{
    // A null argument counts as empty, and at most 4096 bytes are read from one that has no NUL.
    if (arg == nullptr)
        return CString();
    CString s(std::string(arg, strnlen(arg, 4096)));
    s.Trim(' ');
    return s;
}

bool IsPlaceholderEnd(char c)
{
    // The ending character is not part of the placeholder: in "%t, %c" the comma stays in the
    // format and is copied as ordinary text, and in "%t%c" the second % opens the next
    // placeholder.
    return c == ' ' || c == '%' || c == ',' || c == '/' || c == '.';
}

// Looks a name up; `found` is cleared when the dictionary has no entry.
CString Alias(TagKind kind, const CString& name, bool& found)
{
    BOOL f = FALSE;
    CString alias = Services::Get().tags().FindExtendedTag(kind, name, f);
    // The flag is only ever cleared here, never set, so one flag can gather the misses of several
    // lookups; the caller starts it as true.
    if (!f)
        found = false;
    return alias;
}

CString StreamOrSalesAlias(const CString& name, bool& found)
{
    BOOL f = FALSE;
    IExtendedTagLookup& tags = Services::Get().tags();
    CString alias = tags.FindExtendedTag(TagKind::Stream, name, f);
    // The sales dictionary is asked only when the name is no stream, so a name held in both gets
    // its stream alias.
    if (!f)
        alias = tags.FindExtendedTag(TagKind::Sales, name, f);
    if (!f)
        found = false;
    return alias;
}

bool DictionaryOf(const CString& letters, TagKind& kind)
{
    // Only the first two letters count, so the rest of a compound may follow them; kind stays
    // unset when the answer is false.
    if (letters.Left(2) == "mo")
        kind = TagKind::Mode;
    else if (letters.Left(2) == "ma")
        kind = TagKind::Market;
    else if (letters.Left(2) == "pl")
        kind = TagKind::Plant;
    else if (letters.Left(2) == "pe")
        kind = TagKind::Period;
    else
        return false;
    return true;
}

// A compound placeholder "G...G": each part letter takes its characters of
// the argument from the cursor on.
CString ExpandCompound(const CString& letters, const CString& arg, bool& found)
{
    // With letters "GsutG" and argument "1ABCXYZ", su takes "1" as it is and looks up "ABC", then
    // t looks up "XYZ"; the result is ":1", the alias of ABC, ":" and the alias of XYZ.
    CString out;
    int cursor = 0;
    int i = 1; // after the opening G
    const int n = letters.GetLength();
    while (i < n && letters[i] != 'G')
    {
        CString rest = letters.Mid(i);
        TagKind kind;
        // The pair su must be tested before the plain s, which would otherwise take one character
        // and leave the u to be skipped.
        if (rest.Left(2) == "su")
        {
            out += ":" + arg.Mid(cursor, 1) + StreamOrSalesAlias(arg.Mid(cursor + 1, 3), found);
            cursor += 4;
            i += 2;
        }
        else if (rest[0] == 's' && rest.GetLength() > 1 && rest[1] >= '0' && rest[1] <= '9')
        {
            // A digit after s gives the number of characters copied unchanged: s3 copies three and
            // moves the cursor by three.
            int width = rest[1] - '0';
            out += arg.Mid(cursor, width);
            cursor += width;
            i += 2;
        }
        else if (rest[0] == 's')
        {
            out += arg.Mid(cursor, 1);
            cursor += 1;
            i += 1;
        }
        else if (rest[0] == 't')
        {
            out += ":" + Alias(TagKind::Stream, arg.Mid(cursor, 3), found);
            cursor += 3;
            i += 1;
        }
        else if (DictionaryOf(rest, kind))
        {
            out += ":" + Alias(kind, arg.Mid(cursor, 1), found);
            cursor += 1;
            i += 2;
        }
        else
            i += 1;
    }
    return out;
}

void WriteSkip(char* out257)
{
    // Five bytes include the terminating NUL; whatever the buffer holds behind them stays there.
    std::memcpy(out257, "SKIP", 5);
}

} // namespace

BOOL IsEngineWarningShown(const CString&, const CString& code, const CString& text)
{
    // The model name plays no part: the code and text alone are compared, against list 0 of the
    // session.
    CWarningMsg probe(code, text);
    const auto& suppressed = AppSession().SuppressedWarnings(0);
    for (INT_PTR i = 0; i < suppressed.GetSize(); ++i)
    {
        const CWarningMsg* entry = suppressed.GetAt(i);
        if (entry != nullptr && probe == *entry)
            return FALSE;
    }
    return TRUE;
}

int AppendColumnsToEngineTable(const CStringArray& names, int keyWidth, int valueCapacity, int maxColumns, int rows,
                               int& columns, char* columnKeys, float* values)
{
    const long long n = names.GetSize();
    const long long k = columns;
    // The product is formed in 64 bits so that large row and column counts cannot overflow. This
    // check comes first, so a table that breaks both limits answers TABLE_VALUES_FULL.
    if (static_cast<long long>(rows) * (k + n) > valueCapacity)
        return TABLE_VALUES_FULL;
    if (k + n > maxColumns)
        return TABLE_TOO_MANY_COLUMNS;
    if (n == 0)
        return TABLE_OK;
    // The table is widened in place, from the last cell back, because each value moves to the same
    // or a higher index. With 2 rows, 2 columns and 1 new column, the value at index 3 goes to 4
    // and the one at 2 goes to 3 before index 2 receives the missing value; going forward would
    // overwrite values not yet moved.
    for (long long r = rows - 1; r >= 0; --r)
    {
        for (long long c = k + n - 1; c >= 0; --c)
            values[r * (k + n) + c] = c >= k ? kQuorMissingValue : values[r * k + c];
    }
    for (long long j = 0; j < n; ++j)
        engtext::ToField(columnKeys + (k + j) * keyWidth, keyWidth, names[static_cast<INT_PTR>(j)].GetString());
    columns = static_cast<int>(k + n);
    return TABLE_OK;
}

extern "C"
{
    int HostLoadString(int id, char* field, int length)
    {
        CString text = LoadResourceString(static_cast<UINT>(id));
        engtext::ToField(field, length, text.GetString());
        // The result is the length of the whole text, even when it is longer than the field.
        return text.GetLength();
    }

    int HostReturnZero()
    {
        return 0;
    }

    // Answers 0, or 2 when the buffer is null or a name was not found; the text is written in the
    // second case too. Number 1 translates a single name, number 0 takes its format from A0, and
    // other numbers take theirs from the string table. The buffer must hold kFormattedMessageWidth
    // bytes, since all of them are filled, unused ones with blanks.
    int HostFormatEngineMessage(int number, int context, const char* modelName, char* out257, const char* a0,
                                const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                                const char* a6, const char* a7, const char* a8, const char* a9)
    {
        if (out257 == nullptr)
            return 2;
        const char* all[10] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9};
        IExtendedTagLookup& tags = Services::Get().tags();
        const CString model = ArgumentText(modelName);

        if (number == 1)
        {
            // One name: the kind by the second character of A0, table A1, name A2.
            CString kind = ArgumentText(a0);
            // Only trailing blanks are removed from the table name, unlike the other arguments, so
            // leading ones reach the lookup.
            CString table = a1 != nullptr ? CString(std::string(a1, strnlen(a1, 4096))) : CString();
            table.TrimRight(' ');
            CString name = ArgumentText(a2);
            bool found = true;
            CString text = name;
            BOOL f = FALSE;
            if (kind.GetLength() >= 2 && kind[1] == 'c')
                text = tags.ExpandColumnKeyword(name, table, context, f);
            else if (kind.GetLength() >= 2 && kind[1] == 'r')
                text = tags.ExpandSubmodelTableEntry(name, table, context, f);
            // A kind that is neither c nor r leaves the flag FALSE, so the name is copied
            // unchanged and the answer is 2.
            found = f != FALSE;
            engtext::ToTerminated(out257, kFormattedMessageWidth, text.GetString());
            return found ? 0 : 2;
        }

        CString format;
        int firstArg = 0;
        if (number == 0)
        {
            format = a0 != nullptr ? CString(std::string(a0, strnlen(a0, 4096))) : CString();
            firstArg = 1;
        }
        else
            format = LoadResourceString(static_cast<UINT>(number));

        CString warningCode;
        // A format such as "W12* Warning. Low flow" yields the code "W12". Checking it with an
        // empty text finds the codes suppressed as a whole before any formatting is done.
        if (number >= 2 && format.Left(1) == "W" && format.Find('*') >= 0)
        {
            warningCode = format.Left(format.Find('*'));
            warningCode.Trim(' ');
            if (!IsEngineWarningShown(model, warningCode, CString()))
            {
                WriteSkip(out257);
                return 0;
            }
        }

        std::memset(out257, ' ', kFormattedMessageWidth - 1);
        out257[kFormattedMessageWidth - 1] = '\0';
        int outPos = 0;
        const bool extended = tags.IsActive() != FALSE;
        bool lastFound = true;
        CString tableContext;
        int argIndex = firstArg;
        const int len = format.GetLength();
        int i = 0;
        bool full = false;
        while (i < len && !full)
        {
            if (format[i] != '%')
            {
                if (outPos >= kFormattedMessageWidth)
                    break;
                out257[outPos++] = format[i++];
                continue;
            }
            int start = ++i;
            while (i < len && !IsPlaceholderEnd(format[i]))
                ++i;
            CString letters = format.Mid(start, i - start);
            // Placeholders take the arguments strictly in order, and one beyond the tenth argument
            // gets an empty text.
            CString arg = argIndex < 10 ? ArgumentText(all[argIndex]) : CString();
            ++argIndex;
            CString text = arg;
            bool found = true;
            // A T placeholder prints nothing but still uses up its argument; it names the table
            // for the c and r placeholders after it, so it must stand before them in the format.
            bool inserts = letters.Left(1) != "T";
            if (extended && !arg.IsEmpty())
            {
                TagKind kind;
                if (letters.Left(1) == "G")
                    text = ExpandCompound(letters, arg, found);
                else if (letters.Left(2) == "su")
                {
                    // Only a four-character name beginning with S is translated: "SABC" becomes
                    // "S:" and the alias of "ABC". "SELL" has the same shape but is kept as it is.
                    if (arg.GetLength() == 4 && arg[0] == 'S' && arg != "SELL")
                        text = "S:" + StreamOrSalesAlias(arg.Mid(1), found);
                }
                else if (letters.Left(1) == "T")
                {
                    if (arg.GetLength() >= 3)
                        tableContext = arg;
                }
                else if (letters.Left(1) == "t")
                    text = Alias(TagKind::Stream, arg, found);
                else if (letters.Left(1) == "c" || letters.Left(1) == "r")
                {
                    BOOL f = FALSE;
                    // With a table named earlier the lookup is made within that table; without one
                    // the name is decoded on its own.
                    if (letters.Left(1) == "c")
                        text = tableContext.IsEmpty() ? tags.DecodeColumnName(arg, context, f)
                                                      : tags.ExpandColumnKeyword(arg, tableContext, context, f);
                    else
                        text = tableContext.IsEmpty() ? tags.DecodeRowName(arg, context, f)
                                                      : tags.ExpandSubmodelTableEntry(arg, tableContext, context, f);
                    if (!f)
                        found = false;
                }
                else if (DictionaryOf(letters, kind))
                    text = Alias(kind, arg, found);
            }
            // Overwritten at each placeholder, so the function's answer tells only whether the
            // last one was found.
            lastFound = found;
            if (!inserts)
                continue;
            int room = kFormattedMessageWidth - outPos;
            if (room <= 0)
            {
                full = true;
                break;
            }
            // A text longer than the space left is cut, not dropped.
            int n = text.GetLength() < room ? text.GetLength() : room;
            std::memcpy(out257 + outPos, text.GetString(), static_cast<std::size_t>(n));
            outPos += n;
        }
        const int result = lastFound ? 0 : 2;

        if (!warningCode.IsEmpty())
        {
            std::string output(out257, strnlen(out257, kFormattedMessageWidth));
            std::size_t at = output.find("* Warning. ");
            if (at != std::string::npos)
            {
                // The marker is 11 characters long, so the compared text starts right behind it.
                // It is stripped of @ signs and outer blanks and cut to 80 characters before the
                // list is searched.
                CString text(output.substr(at + 11));
                text.Remove('@');
                text.Trim(' ');
                text = text.Left(80);
                if (!IsEngineWarningShown(model, warningCode, text))
                    WriteSkip(out257);
            }
        }
        return result;
    }

} // extern "C"
