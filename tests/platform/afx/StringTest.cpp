/*
 * Checks CString's searching, extraction, editing, comparison, tokenizing, formatting and buffer
 * access, and the conversions between Windows-1252, UTF-8 and OEM code page 850. Most tests are
 * tables of inputs and expected results; edits go through RunEditCases, which applies a row's
 * operation to its own string and checks both the text and the returned number. Text is treated as
 * single bytes, so bytes above 0x7F appear as hex escapes and must pass through unchanged by case
 * or sign handling. Searches answer a bad index with -1 and extraction clamps it, while GetAt and
 * SetAt throw.
 */
#include "platform/afx/String.h"
#include "platform/afx/Codepage.h"
#include "tests/platform/afx/AfxExceptionCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// One row: a name, an operation on a copy of the input, the expected text and result.
struct EditCase
{
    const char* name;
    const char* input;
    // Changes the string in place; its return value is compared with expectResult. An edit without
    // a useful return value gives 0 here, so that only the text counts.
    std::function<int(CString&)> op;
    const char* expectText;
    int expectResult;
};

// Builds a new string for each row, so no edit sees the result of another. The checks are EXPECT,
// so one failed row does not hide those after it, and the row's name identifies it in the output.
void RunEditCases(const std::vector<EditCase>& cases)
{
    for (const EditCase& c : cases)
    {
        CString s(c.input);
        int r = c.op(s);
        EXPECT_EQ(s.str(), c.expectText) << c.name;
        EXPECT_EQ(r, c.expectResult) << c.name;
    }
}
} // namespace

TEST(CString, SearchFunctions)
{
    // The text repeats itself, so a start index decides which of two matches is found: 'B' lies at
    // 1 and, from 2 on, at 4.
    const CString s("ABCABC");
    struct Row
    {
        const char* name;
        int got;
        int want;
    };
    // A start equal to the length, 6, is allowed: it finds an empty text there, at 6, but no
    // character, and 7 is already beyond. In the high-byte row the literal is split, because
    // "\xE9c" would be read as a single hex escape.
    const Row rows[] = {
        {"Find char", s.Find('B'), 1},
        {"Find char from start", s.Find('B', 2), 4},
        {"Find char at last index", s.Find('C', 5), 5},
        {"Find char start at end", s.Find('A', 6), -1},
        {"Find char start beyond end", s.Find('A', 100), -1},
        {"Find char negative start", s.Find('A', -1), -1},
        {"Find char missing", s.Find('Z'), -1},
        {"Find sub", s.Find("CA"), 2},
        {"Find sub from start", s.Find("BC", 2), 4},
        {"Find sub start at end", s.Find("A", 6), -1},
        {"Find empty sub at end", s.Find("", 6), 6},
        {"Find sub beyond end", s.Find("A", 7), -1},
        {"Find sub negative start", s.Find("A", -2), -1},
        {"Find sub null", s.Find(static_cast<const char*>(nullptr)), -1},
        {"Find sub longer than string", s.Find("ABCABCA"), -1},
        {"ReverseFind", s.ReverseFind('A'), 3},
        {"ReverseFind missing", s.ReverseFind('Z'), -1},
        {"FindOneOf", s.FindOneOf("XC"), 2},
        {"FindOneOf none", s.FindOneOf("XYZ"), -1},
        {"FindOneOf empty set", s.FindOneOf(""), -1},
        {"Find high byte",
         CString("ab\xE9"
                 "c")
             .Find('\xE9'),
         2},
    };
    // The searches have already run while the table was built; this loop only compares, so one
    // wrong row leaves the others checked.
    for (const Row& r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
}

TEST(CString, ExtractionClamps)
{
    const CString s("ABCDEF");
    struct Row
    {
        const char* name;
        CString got;
        const char* want;
    };
    // A negative first index becomes 0 while the count stays, so Mid(-3, 2) gives two characters,
    // "AB". With Mid(3, 0x7FFFFFFF) the sum of both numbers overflows an int, so the count has to
    // be limited against the length less the first index, here 6 - 3 = 3.
    const Row rows[] = {
        {"Mid tail", s.Mid(2), "CDEF"},
        {"Mid negative first", s.Mid(-3), "ABCDEF"},
        {"Mid beyond end", s.Mid(10), ""},
        {"Mid at end", s.Mid(6), ""},
        {"Mid count clamps", s.Mid(4, 100), "EF"},
        {"Mid negative first keeps count", s.Mid(-3, 2), "AB"},
        {"Mid negative count", s.Mid(1, -1), ""},
        {"Mid first beyond end with count", s.Mid(7, 2), ""},
        {"Mid huge count no overflow", s.Mid(3, 0x7FFFFFFF), "DEF"},
        {"Left", s.Left(2), "AB"},
        {"Left negative", s.Left(-1), ""},
        {"Left too long", s.Left(99), "ABCDEF"},
        {"Right", s.Right(3), "DEF"},
        {"Right negative", s.Right(-5), ""},
        {"Right too long", s.Right(99), "ABCDEF"},
        {"SpanIncluding", CString("aabbcx").SpanIncluding("abc"), "aabbc"},
        {"SpanIncluding first not in set", CString("xab").SpanIncluding("ab"), ""},
        {"SpanIncluding empty set", s.SpanIncluding(""), ""},
        {"SpanExcluding", CString("key=value").SpanExcluding("=;"), "key"},
        {"SpanExcluding none found", s.SpanExcluding("xyz"), "ABCDEF"},
        {"SpanExcluding empty set", s.SpanExcluding(""), "ABCDEF"},
    };
    // got is a CString built with the table, so each row owns its result and does not depend on
    // the temporaries it was cut from.
    for (const Row& r : rows)
        EXPECT_EQ(r.got.str(), r.want) << r.name;
}

TEST(CString, EditingFunctions)
{
    // Replace goes on after the text it has just put in: "ab" with "a" to "aa" gives "aab" and one
    // replacement, where rescanning the new text would never end. Matches do not overlap, so
    // "aaaa" holds "aa" twice. Insert and Delete return the new length, also when nothing changed.
    // Delete(-1, 2) starts at 0 with its full count and leaves "cd", and Insert puts text at the
    // nearest end when the index is outside.
    RunEditCases({
        {"Replace char", "a.b.c", [](CString& s) { return s.Replace('.', ','); }, "a,b,c", 2},
        {"Replace char by itself counts nothing", "a.b.c", [](CString& s) { return s.Replace('.', '.'); }, "a.b.c", 0},
        {"Replace char missing", "abc", [](CString& s) { return s.Replace('x', 'y'); }, "abc", 0},
        {"Replace sub grows", "a-b-c", [](CString& s) { return s.Replace("-", "--"); }, "a--b--c", 2},
        {"Replace sub non-overlapping", "aaaa", [](CString& s) { return s.Replace("aa", "b"); }, "bb", 2},
        {"Replace sub to empty", "x1x2", [](CString& s) { return s.Replace("x", ""); }, "12", 2},
        {"Replace sub null new", "x1x2", [](CString& s) { return s.Replace("x", nullptr); }, "12", 2},
        {"Replace empty old", "abc", [](CString& s) { return s.Replace("", "z"); }, "abc", 0},
        {"Replace new contains old", "ab", [](CString& s) { return s.Replace("a", "aa"); }, "aab", 1},
        {"Remove", "a b  c", [](CString& s) { return s.Remove(' '); }, "abc", 3},
        {"Remove none", "abc", [](CString& s) { return s.Remove('z'); }, "abc", 0},
        {"Insert char", "abc", [](CString& s) { return s.Insert(1, 'X'); }, "aXbc", 4},
        {"Insert char negative index", "abc", [](CString& s) { return s.Insert(-5, 'X'); }, "Xabc", 4},
        {"Insert char beyond end", "abc", [](CString& s) { return s.Insert(99, 'X'); }, "abcX", 4},
        {"Insert text", "abc", [](CString& s) { return s.Insert(3, "de"); }, "abcde", 5},
        {"Insert null text", "abc", [](CString& s) { return s.Insert(1, static_cast<const char*>(nullptr)); }, "abc",
         3},
        {"Delete one", "abcd", [](CString& s) { return s.Delete(1); }, "acd", 3},
        {"Delete count clamps", "abcd", [](CString& s) { return s.Delete(2, 99); }, "ab", 2},
        {"Delete negative index", "abcd", [](CString& s) { return s.Delete(-1, 2); }, "cd", 2},
        {"Delete beyond end", "abcd", [](CString& s) { return s.Delete(9, 2); }, "abcd", 4},
        {"Delete zero count", "abcd", [](CString& s) { return s.Delete(1, 0); }, "abcd", 4},
        {"Delete negative count", "abcd", [](CString& s) { return s.Delete(1, -3); }, "abcd", 4},
        {"Truncate", "abcd",
         [](CString& s)
         {
             // Reading the length back as the row's result checks that it was shortened along with
             // the text.
             s.Truncate(2);
             return s.GetLength();
         },
         "ab", 2},
        {"MakeReverse", "abc",
         [](CString& s)
         {
             s.MakeReverse();
             return 0;
         },
         "cba", 0},
    });
}

TEST(CString, TrimFamily)
{
    RunEditCases({
        {"Trim white space", " \t\r\n ab c \v\f",
         [](CString& s)
         {
             // Blanks, tabs, line ends, vertical tabs and form feeds go from both ends; the blank
             // inside stays.
             s.Trim();
             return 0;
         },
         "ab c", 0},
        {"TrimLeft white space", "  ab  ",
         [](CString& s)
         {
             s.TrimLeft();
             return 0;
         },
         "ab  ", 0},
        {"TrimRight white space", "  ab  ",
         [](CString& s)
         {
             s.TrimRight();
             return 0;
         },
         "  ab", 0},
        {"Trim leaves no-break space",
         "\xA0"
         "ab\xA0",
         [](CString& s)
         {
             // Byte 0xA0 is the no-break space in Windows-1252 and must not count as white space,
             // which a locale-dependent isspace might do. The literals are split because 'a' and
             // 'b' are hex digits and would join the escape.
             s.Trim();
             return 0;
         },
         "\xA0"
         "ab\xA0",
         0},
        {"Trim all blank", " \t ",
         [](CString& s)
         {
             // With nothing but blanks the scan from the left reaches the end, and the scan from
             // the right must not run on past the start.
             s.Trim();
             return 0;
         },
         "", 0},
        {"Trim char", "xxaxbxx",
         [](CString& s)
         {
             s.Trim('x');
             return 0;
         },
         "axb", 0},
        {"TrimLeft char", "00120",
         [](CString& s)
         {
             // Only the leading run goes; the zero at the end of "00120" stays.
             s.TrimLeft('0');
             return 0;
         },
         "120", 0},
        {"TrimRight char", "1.500",
         [](CString& s)
         {
             // Trimming stops at the first other character from the right, so "1.500" keeps its 5.
             s.TrimRight('0');
             return 0;
         },
         "1.5", 0},
        {"Trim set", "-=ab=-",
         [](CString& s)
         {
             // The argument is a set of characters, not a text to match: "-=" in front and "=-"
             // behind both go, whatever their order.
             s.Trim("=-");
             return 0;
         },
         "ab", 0},
        {"TrimLeft set", "'\"ab\"'",
         [](CString& s)
         {
             s.TrimLeft("\"'");
             return 0;
         },
         "ab\"'", 0},
        {"TrimRight set", "ab;,;",
         [](CString& s)
         {
             s.TrimRight(",;");
             return 0;
         },
         "ab", 0},
        {"TrimRight set everything", ";;",
         [](CString& s)
         {
             // Every character is in the set, so the trim has to end at an empty string.
             s.TrimRight(";");
             return 0;
         },
         "", 0},
        {"Trim empty set changes nothing", " ab ",
         [](CString& s)
         {
             // An empty set is not the same as no argument: Trim() would strip the blanks, while
             // this leaves them.
             s.Trim("");
             return 0;
         },
         " ab ", 0},
        {"Trim null set changes nothing", " ab ",
         [](CString& s)
         {
             // A null set counts as an empty one.
             s.Trim(static_cast<const char*>(nullptr));
             return 0;
         },
         " ab ", 0},
        {"Trim set with high bytes",
         "\xB7"
         "ab\xB7",
         [](CString& s)
         {
             // A high byte in the set has to match the same byte in the text, whatever the
             // signedness of char.
             s.Trim("\xB7");
             return 0;
         },
         "ab", 0},
    });
}

TEST(CString, CaseChangesAsciiOnly)
{
    // In Windows-1252, 0xE9 and 0xC9 are the small and capital forms of one accented letter. Both
    // must stay as they are, though a toupper or tolower that follows the locale could turn one
    // into the other.
    CString s("abc XYZ \xE9\xC9\xFF\x8A 09_");
    CString upper(s);
    upper.MakeUpper();
    EXPECT_EQ(upper.str(), "ABC XYZ \xE9\xC9\xFF\x8A 09_");
    CString lower(s);
    lower.MakeLower();
    EXPECT_EQ(lower.str(), "abc xyz \xE9\xC9\xFF\x8A 09_");
}

TEST(CString, ComparisonOrdersBytesUnsignedAndGivesMinusOneZeroOne)
{
    struct Row
    {
        const char* a;
        const char* b;
        int compare;
        int compareNoCase;
    };
    // Results are exactly -1, 0 or 1, not just a sign. "\x80" must come after "\x7F", yet as a
    // signed char it would be -128 and come first. A text that is the start of a longer one sorts
    // before it.
    const Row rows[] = {
        {"abc", "abc", 0, 0},   {"abc", "ABC", 1, 0},     {"ABC", "abd", -1, -1}, {"ab", "abc", -1, -1},
        {"", "", 0, 0},         {"", "a", -1, -1},        {"\xE9", "z", 1, 1}, // 0xE9 sorts after every ASCII byte
        {"\x80", "\x7F", 1, 1}, {"\xC9", "\xE9", -1, -1},                      // accented letters are not folded
        {"_", "a", -1, -1}, // folding goes to lower case, so '_' (0x5F) < 'a'
        {"[", "A", 1, -1},  // ... and "[" (0x5B) sorts after "A" but before "a"
    };
    for (const Row& r : rows)
    {
        CString a(r.a);
        EXPECT_EQ(a.Compare(r.b), r.compare) << r.a << " vs " << r.b;
        EXPECT_EQ(a.CompareNoCase(r.b), r.compareNoCase) << r.a << " vs " << r.b;
        // The operator has to agree with the case-sensitive Compare, since sorted containers rely
        // on it.
        EXPECT_EQ(a < CString(r.b), r.compare < 0) << r.a << " vs " << r.b;
        // Pairs and tuples order by the text too, not by where it lies.
        EXPECT_EQ(std::make_pair(a, 1) < std::make_pair(CString(r.b), 1), r.compare < 0) << r.a << " vs " << r.b;
        // The operands are swapped as well as the operator, so this holds in just the rows where a
        // < b does.
        EXPECT_EQ(std::make_tuple(1, CString(r.b)) > std::make_tuple(1, a), r.compare < 0) << r.a << " vs " << r.b;
        EXPECT_EQ(std::make_pair(a, 1) == std::make_pair(CString(r.b), 1), r.compare == 0) << r.a << " vs " << r.b;
    }
    // Null compares like an empty string: "abc" is greater than it and "" is equal to it.
    EXPECT_EQ(CString("abc").Compare(nullptr), 1);
    EXPECT_EQ(CString("").CompareNoCase(nullptr), 0);
}

TEST(CString, TokenizeWalksTokensAndEnds)
{
    struct Row
    {
        const char* input;
        const char* delims;
        std::vector<std::string> tokens;
    };
    // Delimiters in a row count as one and leading ones are skipped, so no empty token comes out:
    // "a,b,,c" gives three. An empty delimiter set gives the whole text as one token.
    const Row rows[] = {
        {"a,b,,c", ",", {"a", "b", "c"}},
        {",,a;b;", ",;", {"a", "b"}},
        {"single", ",", {"single"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"x y", "", {"x y"}},
    };
    for (const Row& r : rows)
    {
        CString s(r.input);
        std::vector<std::string> got;
        int pos = 0;
        // The bound keeps the test from hanging if pos never became -1. The longest row needs four
        // calls, three tokens and the one that ends the walk.
        for (int guard = 0; guard < 20; ++guard)
        {
            CString tok = s.Tokenize(r.delims, pos);
            // The end shows in pos, and only on the call after the last token. That token itself
            // leaves pos at some other value, so testing pos before the call would need care, and
            // testing it after the call loses nothing.
            if (pos == -1)
            {
                EXPECT_TRUE(tok.IsEmpty()) << r.input;
                break;
            }
            got.push_back(tok.str());
        }
        EXPECT_EQ(got, r.tokens) << "input '" << r.input << "' delimiters '" << r.delims << "'";
        EXPECT_EQ(pos, -1) << r.input;
    }
    // Start positions at or beyond the end, and negative ones, end the walk.
    CString s("ab");
    // 2 is the length of "ab", the first position without a character.
    int pos = 2;
    EXPECT_TRUE(s.Tokenize(",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
    pos = -1;
    EXPECT_TRUE(s.Tokenize(",", pos).IsEmpty());
    EXPECT_EQ(pos, -1);
    // The position after a token is just past its delimiter.
    CString t("ab,cd");
    pos = 0;
    // The token covers indices 0 and 1 and the comma is at 2, so the next search starts at 3.
    EXPECT_EQ(t.Tokenize(",", pos).str(), "ab");
    EXPECT_EQ(pos, 3);
}

TEST(CString, FormatHandlesLongOutputAndSelfArguments)
{
    CString s;
    // %5.2f pads "3.14" on the left to five characters, and %-4s pads "ab" on the right to four.
    s.Format("%d|%5.2f|%-4s|%c|%x", -42, 3.14159, "ab", 'Z', 255u);
    EXPECT_EQ(s.str(), "-42| 3.14|ab  |Z|ff");

    // At 5000 characters the result has to get as much room as it needs; with the two brackets the
    // length is 5002.
    std::string longText(5000, 'q');
    s.Format("<%s>", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5002);
    EXPECT_EQ(s.str(), "<" + longText + ">");

    // 5000 characters and one digit are added to the 5002 already there.
    s.AppendFormat("%s%d", longText.c_str(), 7);
    EXPECT_EQ(s.GetLength(), 10003);
    EXPECT_EQ(s.Right(2).str(), "q7");

    // The string itself as an argument: the old text is formatted, not a half-built one.
    CString self("abc");
    // GetString points into the string's own buffer, so the new text has to be complete before the
    // old buffer is overwritten or given up.
    self.Format("[%s]", self.GetString());
    EXPECT_EQ(self.str(), "[abc]");
    CString big(longText);
    // Here the result is one character longer than the old text, so the string may have to move to
    // a larger buffer while its argument still points into the old one.
    big.Format("%s%s", big.GetString(), "!");
    EXPECT_EQ(big.str(), longText + "!");
    CString app("xy");
    // The argument is the text before the call, so "xy" is added once to itself.
    app.AppendFormat("%s", app.GetString());
    EXPECT_EQ(app.str(), "xyxy");

    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, GetBufferAndReleaseBuffer)
{
    CString s("abc");
    char* p = s.GetBuffer(11);
    EXPECT_EQ(std::strncmp(p, "abc", 3), 0); // old content kept
    std::strcpy(p, "hello world");           // 11 chars + NUL fit in 11 + 1
    // Writing through the pointer does not change the stored length. ReleaseBuffer without an
    // argument finds it again by looking for the terminator, so the text must be terminated by
    // then.
    s.ReleaseBuffer();
    EXPECT_EQ(s.str(), "hello world");

    // Asking for room for 0 characters must not shorten the text: "hello world" is still there to
    // be changed in place.
    p = s.GetBuffer(0);
    p[0] = 'H';
    // With a length given, the text is cut there, so 5 keeps "Hello" without any terminator having
    // been written.
    s.ReleaseBuffer(5);
    EXPECT_EQ(s.str(), "Hello");

    CString e;
    p = e.GetBuffer(4);
    // The four bytes are 'a', 'b', NUL and 'd', so the count stops at 2 and the 'd' is dropped.
    std::memcpy(p, "ab\0d", 4);
    e.ReleaseBuffer(); // length up to the first NUL
    EXPECT_EQ(e.str(), "ab");

    CString t;
    p = t.GetBufferSetLength(3);
    // No terminator is written here. The release below can find length 3 only because
    // GetBufferSetLength has already placed one after the third character.
    std::memcpy(p, "xyz", 3);
    t.ReleaseBuffer();
    EXPECT_EQ(t.str(), "xyz");
}

TEST(CString, ConstructionAndConcatenation)
{
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)).GetLength(), 0);
    // The length argument limits what is copied, even though the literal goes on.
    EXPECT_EQ(CString("abcdef", 3).str(), "abc");
    EXPECT_EQ(CString('-', 3).str(), "---");
    // A negative repeat count gives an empty string rather than a huge size.
    EXPECT_EQ(CString('-', -1).str(), "");
    // Wide text is converted to Windows-1252, where U+00E9 is 0xE9 and the euro sign U+20AC is
    // 0x80.
    EXPECT_EQ(CString(L"caf\u00e9 \u20ac").str(), "caf\xE9 \x80");
    CString a("ab");
    EXPECT_EQ((a + "c" + 'd' + CString("e")).str(), "abcde");
    EXPECT_EQ(('x' + a).str(), "xab");
    // Embedded NULs survive construction with a length and equality between CStrings.
    CString n1("a\0b", 3), n2("a\0c", 3);
    EXPECT_EQ(n1.GetLength(), 3);
    // The strings differ only after the NUL at index 1, where a strcmp would already have stopped
    // and called them equal.
    EXPECT_NE(n1, n2);
}

TEST(CString, CharacterAccessChecksTheIndex)
{
    CString s("ab");
    EXPECT_EQ(s.GetAt(1), 'b');
    EXPECT_EQ(s[2], '\0'); // the terminator may be read
    s.SetAt(0, 'X');
    EXPECT_EQ(s.str(), "Xb");
    // Reading is allowed up to the index of the terminator, here 2, so 3 is the first index too
    // far.
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { s.GetAt(3); }));
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { s.GetAt(-1); }));
    // Writing ends one index earlier than reading, because a character put at 2 would replace the
    // terminator.
    EXPECT_TRUE(ThrowsAfx<CInvalidArgException>([&] { s.SetAt(2, 'c'); }));
    EXPECT_EQ(s.str(), "Xb");
}

TEST(Codepage, RoundTripAllBytes)
{
    // Covers bytes 1 to 255, so also 0x81, 0x8D, 0x8F, 0x90 and 0x9D, to which Windows-1252
    // assigns no character. Even these have to survive the way through UTF-8 and back under the
    // strict conversion.
    std::string all;
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    std::string back;
    ASSERT_TRUE(Utf8ToCp1252Strict(Cp1252ToUtf8(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

// The ASCII start of a text ends at its first byte of 0x80 or above,
// wherever that byte falls among the eight-byte words read at once.
TEST(Codepage, AsciiPrefixEndsAtTheFirstHighByte)
{
    // The lengths lie just below, at and just above one and two eight-byte words, so the high byte
    // falls into full words as well as into the rest read after them.
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 40u})
    {
        std::string text(length, 'a');
        EXPECT_EQ(AsciiPrefixLength(text), length);
        for (size_t at = 0; at < length; ++at)
            for (char high : {'\x80', '\xff', '\xc3'})
            {
                std::string t = text;
                t[at] = high;
                // Left out when the high byte is itself the last one, which this would overwrite.
                if (at + 1 < length)
                    t[length - 1] = '\xe9'; // a later high byte changes nothing
                EXPECT_EQ(AsciiPrefixLength(t), at) << length << " " << at;
            }
    }
    // A view into a longer text reads none of the bytes after it.
    const std::string longer = std::string(9, 'a') + "\x80";
    // The view takes one byte beyond a full word, and the high byte comes right after it. Reading
    // a second whole word would go past the end of the view.
    EXPECT_EQ(AsciiPrefixLength(std::string_view(longer).substr(0, 9)), 9u);
}

// Texts of plain ASCII, and ASCII before other characters: the conversions
// copy the ASCII start and convert the rest as before, a lossy text says so
// and a strict one counts the bad character's index in characters.
TEST(Codepage, AsciiStartsAndTheCharactersAfterThem)
{
    struct Case
    {
        std::string utf8, cp1252;
        bool lossy;
        // Counted in characters, not bytes: each UTF-8 sequence before the bad one adds 1 whatever
        // its length.
        size_t badIndex; // npos: every character has its byte
    };
    // In the fourth row the characters before the bad one are a, b, the euro sign and c, so its
    // index is 4, although it begins at byte 6. The lossy conversion writes one '?' for its three
    // bytes and goes on with "d".
    const Case cases[] = {
        {"", "", false, std::string::npos},
        {"SELECT * FROM PrCase", "SELECT * FROM PrCase", false, std::string::npos},
        {"caf\xC3\xA9 \xE2\x82\xAC"
         "5",
         "caf\xE9 \x80"
         "5",
         false, std::string::npos},
        {"ab\xE2\x82\xAC"
         "c\xE4\xB8\x80"
         "d",
         "ab\x80"
         "c?d",
         true, 4},
        {"\xE4\xB8\x80", "?", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        // Starts with the opposite of the expected answer, so the conversion has to write the flag
        // for a clean text as well as for a lossy one.
        bool lossy = !c.lossy;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossy), c.cp1252);
        EXPECT_EQ(lossy, c.lossy);
        // A strict conversion that fails must leave its output as it was, so the old text has to
        // be there afterwards.
        std::string strict = "untouched";
        size_t badIndex = std::string::npos;
        EXPECT_EQ(Utf8ToCp1252Strict(c.utf8, strict, &badIndex), !c.lossy);
        EXPECT_EQ(badIndex, c.badIndex);
        EXPECT_EQ(strict, c.lossy ? std::string("untouched") : c.cp1252);
        // A lossy row cannot be turned back, since its '?' no longer says which character stood
        // there.
        if (!c.lossy)
        {
            EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        }
    }
}

TEST(Codepage, OemCodePage850)
{
    // é, ø and the no-break space have OEM bytes; the euro sign has none.
    EXPECT_EQ(Cp1252ToOem("a\xE9\xF8\xA0\x80"), "a\x82\x9B\xFF?");
    // Byte 0xB0 is a shaded block in code page 850, which Windows-1252 lacks, so it becomes '?' in
    // this direction.
    EXPECT_EQ(OemToCp1252("a\x82\x9B\xFF\xB0"), "a\xE9\xF8\xA0?");
}
