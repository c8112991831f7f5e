/*
 * Rewrites the cell references in a formula's text, either for rows or columns inserted or deleted
 * on one sheet, or for a formula copied by an offset. Both entry points fill a Context and pass it
 * to Rewrite, which scans left to right, copies what is not a reference, and takes references
 * through ParsePart, RewriteArea and PartText. Whether Context::shift is set selects the mode.
 * Indexes are zero-based in the structures and one-based in the text. The helpers at the end
 * format and parse plain A1 names with the same part functions.
 */
#include "platform/workbook/FormulaReferences.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
struct RefPart
{
    bool absCol = false;
    bool absRow = false;
    int col = -1; // -1: a whole-row part
    int row = -1; // -1: a whole-column part
};

// Characters that can stand in an unquoted name, number or reference. '!', ':', '(' and '[' are
// left out because Rewrite looks for them right after a run. Bytes from 0x80 up count, so a
// multi-byte UTF-8 character is not split.
bool IsRunChar(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '\\' || c == '?' || c >= 0x80;
}

bool SameSheet(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Parses one part ("$B$7", "B", "$7") filling the whole text.
bool ParsePart(const std::string& s, RefPart& p)
{
    size_t i = 0, n = s.size();
    p = RefPart();
    bool dollar = i < n && s[i] == '$';
    if (dollar)
        ++i;
    size_t letters = i;
    int col = 0;
    // Reads up to four letters so that a fourth one is noticed and refused below, while col stays
    // small.
    while (i < n && std::isalpha(static_cast<unsigned char>(s[i])) && i - letters < 4)
    {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
        ++i;
    }
    size_t nLetters = i - letters;
    if (nLetters > 3)
        return false;
    if (nLetters > 0)
    {
        if (col > WorkbookMaxColumns)
            return false;
        // The letters count in base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28, stored as 27.
        p.col = col - 1;
        p.absCol = dollar;
        // The first '$' belonged to the column, so the flag is read again for the row. Without
        // letters it keeps its first value, which makes "$7" an absolute row.
        dollar = i < n && s[i] == '$';
        if (dollar)
            ++i;
    }
    size_t digits = i;
    long long row = 0;
    // Eight digits are enough for the largest row; a ninth stays unread and fails the i != n test.
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i])) && i - digits < 8)
    {
        row = row * 10 + (s[i] - '0');
        ++i;
    }
    size_t nDigits = i - digits;
    if (i != n)
        return false;
    if (nDigits > 0)
    {
        // Row 0 does not exist in A1 text, so "A0" is no reference.
        if (row < 1 || row > WorkbookMaxRows)
            return false;
        p.row = static_cast<int>(row - 1);
        p.absRow = dollar;
    }
    else if (dollar)
        return false; // "A$" or a lone "$"
    return nLetters > 0 || nDigits > 0;
}

std::string ColumnLetters(int col)
{
    std::string s;
    // There is no zero digit in column letters, hence the c - 1 in both places: column 701 gives
    // "ZZ" and 702 gives "AAA".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

std::string PartText(const RefPart& p)
{
    std::string s;
    if (p.col >= 0)
    {
        if (p.absCol)
            s += '$';
        s += ColumnLetters(p.col);
    }
    if (p.row >= 0)
    {
        if (p.absRow)
            s += '$';
        s += std::to_string(p.row + 1);
    }
    return s;
}

// Shifts the span [a, b] of one dimension; false when every index is deleted.
bool ShiftSpan(int& a, int& b, int at, int count, int limit)
{
    // Insertion: an index at or after `at` moves up, so a span with `at` inside grows. Rows 2..9
    // with 3 inserted at 5 become 2..12. A start pushed past the limit loses the reference, while
    // an end pushed past it is clipped to the last index.
    if (count > 0)
    {
        if (a >= at)
            a += count;
        if (b >= at)
            b += count;
        if (a >= limit)
            return false;
        if (b >= limit)
            b = limit - 1;
        return true;
    }
    // Deletion, where count is negative: at 4 with count -3 removes 4..6, so e is 6.
    int e = at - count - 1; // last deleted index
    int n = -count;
    if (a >= at && b <= e)
        return false;
    // A start inside the deleted part moves to the first index after it, which now sits at `at`;
    // an end inside it falls back to at - 1. With 4..6 deleted, 2..9 becomes 2..6, 5..9 becomes
    // 4..6 and 2..5 becomes 2..3.
    int na = a < at ? a : (a > e ? a - n : at);
    int nb = b < at ? b : (b > e ? b - n : at - 1);
    a = na;
    b = nb;
    return true;
}

// What Rewrite needs to know about the job. A non-null shift selects shift mode and the offsets
// are ignored; with null, dRow and dCol apply and sheets play no part.
struct Context
{
    const char* hostSheet = nullptr;
    const WorkbookShift* shift = nullptr; // shift mode
    int dRow = 0;                         // offset mode
    int dCol = 0;
};

// Rewrites an area of one or two parts; false when it becomes #REF!.
bool RewriteArea(RefPart& p1, RefPart& p2, bool onShiftSheet, const Context& ctx)
{
    if (ctx.shift)
    {
        if (!onShiftSheet)
            return true;
        const WorkbookShift& sh = *ctx.shift;
        if (sh.bandFirst >= 0)
        {
            // Only the band moves: a whole row or column reference, or an
            // area reaching outside the band, keeps its place.
            int lo = sh.rows ? std::min(p1.col, p2.col) : std::min(p1.row, p2.row);
            int hi = sh.rows ? std::max(p1.col, p2.col) : std::max(p1.row, p2.row);
            if (lo < 0 || lo < sh.bandFirst || hi > sh.bandLast)
                return true;
        }
        if (sh.rows)
        {
            if (p1.row < 0)
                return true; // whole columns
            return ShiftSpan(p1.row, p2.row, sh.at, sh.count, WorkbookMaxRows);
        }
        if (p1.col < 0)
            return true; // whole rows
        return ShiftSpan(p1.col, p2.col, sh.at, sh.count, WorkbookMaxColumns);
    }
    // In offset mode each corner moves by itself and its absolute halves stay: "$B7" moved by (2,
    // 1) becomes "$B9". A corner that leaves the sheet turns the whole area into #REF!.
    for (RefPart* p : {&p1, &p2})
    {
        if (p->row >= 0 && !p->absRow)
        {
            p->row += ctx.dRow;
            if (p->row < 0 || p->row >= WorkbookMaxRows)
                return false;
        }
        if (p->col >= 0 && !p->absCol)
        {
            p->col += ctx.dCol;
            if (p->col < 0 || p->col >= WorkbookMaxColumns)
                return false;
        }
    }
    return true;
}

size_t RunEnd(const std::string& f, size_t i)
{
    while (i < f.size() && IsRunChar(static_cast<unsigned char>(f[i])))
        ++i;
    return i;
}

// A quoted sheet name from f[i] == '\''; returns the position after the
// closing quote, npos when unbalanced; `name` gets the unescaped name.
size_t QuotedEnd(const std::string& f, size_t i, std::string& name)
{
    name.clear();
    for (++i; i < f.size(); ++i)
    {
        if (f[i] == '\'')
        {
            // A doubled quote inside the name stands for one quote, so 'Bob''s' yields Bob's.
            if (i + 1 < f.size() && f[i + 1] == '\'')
            {
                name += '\'';
                ++i;
                continue;
            }
            return i + 1;
        }
        name += f[i];
    }
    return std::string::npos;
}

// Each turn of the loop takes one token at i, appends its text to out and moves i past it. out is
// cleared before f is read, so the two must be different strings. error is written only on
// failure.
bool Rewrite(const std::string& f, const Context& ctx, std::string& out, std::string& error)
{
    out.clear();
    out.reserve(f.size() + 8);
    size_t i = 0, n = f.size();
    while (i < n)
    {
        char c = f[i];
        // Text literals are taken first, so that something like "A1" inside quotes is not read as
        // a reference. A doubled quote does not end the literal.
        if (c == '"')
        {
            size_t j = i + 1;
            for (;; ++j)
            {
                if (j >= n)
                {
                    error = "a text in the formula has no closing quote";
                    return false;
                }
                if (f[j] == '"')
                {
                    if (j + 1 < n && f[j + 1] == '"')
                    {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            out.append(f, i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == '{')
        {
            size_t j = i;
            bool inText = false;
            // A brace inside a quoted element does not close the array. A doubled quote flips
            // inText twice and so leaves it unchanged.
            for (; j < n && (inText || f[j] != '}'); ++j)
                if (f[j] == '"')
                    inText = !inText;
            if (j >= n)
            {
                error = "an array constant in the formula has no closing brace";
                return false;
            }
            out.append(f, i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // Error values are copied whole. Otherwise the REF! in #REF! would look like a prefix for
        // a sheet named REF.
        if (c == '#')
        {
            size_t j = i + 1;
            while (j < n && (std::isalnum(static_cast<unsigned char>(f[j])) || f[j] == '/' || f[j] == '_'))
                ++j;
            if (j < n && (f[j] == '!' || f[j] == '?'))
                ++j;
            out.append(f, i, j - i);
            i = j;
            continue;
        }
        // Sheet prefix: quoted or plain name, or an external workbook "[1]".
        bool external = false;
        bool hasPrefix = false;
        bool threeD = false;
        std::string sheet;
        size_t start = i;
        size_t j = i;
        if (c == '[')
        {
            size_t k = i + 1;
            while (k < n && std::isdigit(static_cast<unsigned char>(f[k])))
                ++k;
            if (k < n && f[k] == ']' && k > i + 1)
            {
                external = true;
                j = k + 1;
            }
            else
            {
                error = "the formula has a bracket that is not an external workbook reference";
                return false;
            }
        }
        if (j < n && f[j] == '\'')
        {
            size_t e = QuotedEnd(f, j, sheet);
            if (e == std::string::npos)
            {
                error = "a sheet name in the formula has no closing quote";
                return false;
            }
            if (e < n && f[e] == '!')
            {
                hasPrefix = true;
                j = e + 1;
            }
            else
            {
                error = "a quoted name in the formula is not followed by '!'";
                return false;
            }
        }
        else if (j < n && IsRunChar(static_cast<unsigned char>(f[j])))
        {
            size_t e = RunEnd(f, j);
            if (e < n && f[e] == '!')
            {
                sheet.assign(f, j, e - j);
                hasPrefix = true;
                j = e + 1;
            }
            else if (e < n && f[e] == ':')
            {
                // "Sheet1:Sheet3!A1" has its '!' after the second run. In "A1:B2" there is none,
                // so j stays put and the area is parsed further down.
                size_t e2 = RunEnd(f, e + 1);
                if (e2 < n && e2 > e + 1 && f[e2] == '!')
                {
                    threeD = true;
                    sheet.assign(f, j, e2 - j);
                    hasPrefix = true;
                    j = e2 + 1;
                }
            }
        }
        else if (external)
        {
            error = "an external workbook reference without a sheet name";
            return false;
        }
        if (!hasPrefix && external)
        {
            // "[1]Name": a defined name of another workbook.
            size_t e = RunEnd(f, j);
            out.append(f, start, e - start);
            i = e;
            continue;
        }
        // For "Sheet1!#REF!" the prefix is copied here and the next turn copies the error value.
        if (hasPrefix && j < n && f[j] == '#')
        {
            out.append(f, start, j - start);
            i = j;
            continue;
        }
        if (j >= n || !IsRunChar(static_cast<unsigned char>(f[j])))
        {
            if (hasPrefix)
            {
                out.append(f, start, j - start);
                i = j;
                continue;
            }
            // Operators, commas, spaces and parentheses pass through one character at a time.
            out += c;
            ++i;
            continue;
        }
        size_t e1 = RunEnd(f, j);
        std::string t1 = f.substr(j, e1 - j);
        // This test has to come before ParsePart: LOG10 is also a valid cell name, column LOG, row
        // 10, and only the '(' shows that it is a function.
        if (!hasPrefix && e1 < n && (f[e1] == '(' || f[e1] == '['))
        {
            // A function name, or a structured reference to a table.
            if (f[e1] == '(')
            {
                out.append(f, start, e1 + 1 - start);
                i = e1 + 1;
                continue;
            }
            // Brackets nest, as in Table1[[#Data],[Qty]], so the reference ends where the depth
            // returns to 0.
            size_t k = e1;
            int depth = 0;
            for (; k < n; ++k)
            {
                if (f[k] == '[')
                    ++depth;
                else if (f[k] == ']' && --depth == 0)
                    break;
            }
            if (k >= n)
            {
                error = "a table reference in the formula has no closing bracket";
                return false;
            }
            out.append(f, start, k + 1 - start);
            i = k + 1;
            continue;
        }
        RefPart p1, p2;
        bool ok1 = ParsePart(t1, p1);
        size_t end = e1;
        bool area = false;
        if (ok1 && e1 < n && f[e1] == ':')
        {
            size_t e2 = RunEnd(f, e1 + 1);
            std::string t2 = f.substr(e1 + 1, e2 - e1 - 1);
            // Both halves must have the same shape: two cells, two columns or two rows. In
            // "A1:INDEX(...)" the second half fails, so A1 is handled alone and the rest is
            // scanned in later turns.
            if (ParsePart(t2, p2) && (p1.col < 0) == (p2.col < 0) && (p1.row < 0) == (p2.row < 0))
            {
                area = true;
                end = e2;
            }
        }
        // A lone "3" or "B" parses as a part but is a number or a name here; a bare row or column
        // counts only within an area such as "3:5".
        bool isRef = ok1 && (area || (p1.col >= 0 && p1.row >= 0));
        if (!isRef)
        {
            if (hasPrefix)
            {
                // A sheet-level defined name ("Sheet1!Rate").
                out.append(f, start, e1 - start);
                i = e1;
                continue;
            }
            out.append(f, start, e1 - start);
            i = e1;
            continue;
        }
        // p2 may hold leftovers of a failed parse; copying p1 lets RewriteArea treat a single cell
        // as an area of one.
        if (!area)
            p2 = p1;
        bool onShiftSheet = false;
        if (ctx.shift && !external)
        {
            if (threeD)
            {
                error = "the 3-D reference " + f.substr(start, end - start) + " spans several sheets";
                return false;
            }
            if (hasPrefix)
                onShiftSheet = SameSheet(sheet, ctx.shift->sheet);
            else if (ctx.hostSheet)
                onShiftSheet = SameSheet(ctx.hostSheet, ctx.shift->sheet);
            else
            {
                error = "the reference " + f.substr(start, end - start) + " does not name its sheet";
                return false;
            }
        }
        // A shift concerns a sheet of this workbook, so references into another one keep their
        // text. In offset mode they move like the others.
        if (external && ctx.shift)
        {
            out.append(f, start, end - start);
            i = end;
            continue;
        }
        out.append(f, start, j - start); // the prefix as written
        if (!RewriteArea(p1, p2, onShiftSheet, ctx))
            out += "#REF!";
        else
        {
            // The text is rebuilt from the parsed parts, so even an unmoved reference comes out in
            // capitals and without leading zeros: "b07" becomes "B7".
            out += PartText(p1);
            if (area)
            {
                out += ':';
                out += PartText(p2);
            }
        }
        i = end;
    }
    return true;
}
} // namespace

bool ShiftFormulaReferences(const std::string& formula, const char* hostSheet, const WorkbookShift& shift,
                            std::string& out, std::string& error)
{
    Context ctx;
    ctx.hostSheet = hostSheet;
    ctx.shift = &shift;
    return Rewrite(formula, ctx, out, error);
}

bool OffsetFormulaReferences(const std::string& formula, int rows, int columns, std::string& out, std::string& error)
{
    Context ctx;
    ctx.dRow = rows;
    ctx.dCol = columns;
    return Rewrite(formula, ctx, out, error);
}

std::string WorkbookCellRef(int row, int column)
{
    return ColumnLetters(column) + std::to_string(row + 1);
}

// Both corners need a row and a column, so "B:D" is refused. The corners come back as written,
// without ordering, and the outputs are untouched on failure.
bool ParseWorkbookRange(const std::string& text, int& row1, int& col1, int& row2, int& col2)
{
    size_t colon = text.find(':');
    RefPart a, b;
    if (!ParsePart(text.substr(0, colon), a) || a.col < 0 || a.row < 0)
        return false;
    if (colon == std::string::npos)
        b = a;
    else if (!ParsePart(text.substr(colon + 1), b) || b.col < 0 || b.row < 0)
        return false;
    row1 = a.row;
    col1 = a.col;
    row2 = b.row;
    col2 = b.col;
    return true;
}

// Equal corners collapse to a single name, "B7" rather than "B7:B7"; ParseWorkbookRange reads both
// forms back to the same corners.
std::string WorkbookRangeRef(int row1, int col1, int row2, int col2)
{
    if (row1 == row2 && col1 == col2)
        return WorkbookCellRef(row1, col1);
    return WorkbookCellRef(row1, col1) + ":" + WorkbookCellRef(row2, col2);
}
