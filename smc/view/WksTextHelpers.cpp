/*
 * Lays out worksheet cells as fixed-width text, divides wide sheets into pages of columns and
 * builds framed text lines. The overloads for WksFile wrap the file in a short-lived adapter and
 * pass it to those for IWksTextSource, which do the work. A row is built cell by cell:
 * WksFormatRowText calls WksFormatCellText, which picks a FormatText function by the cell's
 * alignment, and the Writer underneath keeps the output within its size. CTextLineBuffer stands
 * apart and works on a buffer of its own.
 */
#include "smc/view/WksTextHelpers.h"

#include "tables/worksheet/WksFile.h"

#include <algorithm>
#include <cstring>

namespace
{

// Appends one character while the room allows (size - 1 characters at most).
struct Writer
{
    char* out;
    int size;
    int length = 0;

    Writer(char* output, int room, int start = 0) : out(output), size(room), length(start) {}
    void Put(char c)
    {
        // Characters beyond the room are dropped, and the zero is set again after every character,
        // so the output is a complete string at any moment. With a size of 4, "abcd" ends as
        // "abc".
        if (length < size - 1)
            out[length++] = c;
        out[std::min(length, size - 1)] = 0;
    }
    void Put(const char* text, int count)
    {
        for (int i = 0; i < count && text[i]; ++i)
            Put(text[i]);
    }
    // A negative count writes nothing, so callers can pass width minus length without a check.
    void Blanks(int count)
    {
        for (int i = 0; i < count; ++i)
            Put(' ');
    }
};

// Empties the output as well as testing it: a size of 1 gets its terminating zero but still
// returns false, as no character would fit.
bool Usable(char* output, int size)
{
    if (output == nullptr || size <= 0)
        return false;
    output[0] = 0;
    return size >= 2;
}

// The worksheet file front end as a text source.
class CWksFileSource : public IWksTextSource
{
public:
    explicit CWksFileSource(WksFile& file) : m_file(file) {}
    int WksGetColumnCount() override { return m_file.WksGetColumnCount(); }
    int WksGetColumnWidth(int column) override { return m_file.WksGetColumnWidth(column); }
    int WksGetCellDisplayText(int row, int column, char* buffer, int length, BOOL fitToWidth) override
    {
        return m_file.WksGetCellDisplayText(row, column, buffer, length, fitToWidth);
    }

private:
    WksFile& m_file;
};

} // namespace

void WksFormatRowText(WksFile& sheet, int row, int firstColumn, char* output, int size, char separator,
                      BOOL withFirstColumn)
{
    // The adapter's type selects the overload for IWksTextSource, so this is no call to itself.
    // The adapter only refers to the sheet and ends with the call.
    CWksFileSource source(sheet);
    WksFormatRowText(source, row, firstColumn, output, size, separator, withFirstColumn);
}

int WksSplitColumnsIntoPages(WksFile& sheet, int pageWidth, BOOL repeatFirstColumn, int* starts, int size)
{
    CWksFileSource source(sheet);
    return WksSplitColumnsIntoPages(source, pageWidth, repeatFirstColumn, starts, size);
}

int WksGetTrimmedCellTextLength(WksFile& sheet, int row, int column)
{
    CWksFileSource source(sheet);
    return WksGetTrimmedCellTextLength(source, row, column);
}

void WksFormatCellText(WksFile& sheet, int row, int column, char separator, char* output, int size)
{
    CWksFileSource source(sheet);
    WksFormatCellText(source, row, column, separator, output, size);
}

char* CopyStringReturnEnd(char* destination, const char* source)
{
    const size_t n = std::strlen(source);
    // memmove allows source and destination to overlap; n + 1 takes the zero along.
    std::memmove(destination, source, n + 1);
    return destination + n;
}

// The end character takes the last place of the width: "abc" with width 6 and end '|' gives "abc
// |". A text longer than width - 1 is not cut here, so the field then grows beyond its width.
void FormatTextLeft(const char* text, int width, char end, char* output, int size)
{
    if (!Usable(output, size))
        return;
    Writer w(output, size);
    const int length = static_cast<int>(std::strlen(text));
    w.Put(text, length);
    w.Blanks(width - 1 - length);
    w.Put(end);
}

void FormatTextRight(const char* text, int width, char end, char* output, int size)
{
    if (!Usable(output, size))
        return;
    Writer w(output, size);
    const int length = static_cast<int>(std::strlen(text));
    w.Blanks(width - 1 - length);
    w.Put(text, length);
    w.Put(end);
}

// Blanks fill the whole width before the end character, which therefore lands one place past it.
// "ab" with width 7 gets 2 blanks before and 3 after, then the end character as the eighth.
void FormatTextCentered(const char* text, int width, char end, char* output, int size)
{
    if (!Usable(output, size))
        return;
    Writer w(output, size);
    const int length = static_cast<int>(std::strlen(text));
    if (length <= width)
        w.Blanks((width - length) / 2);
    w.Put(text, length);
    w.Blanks(width - w.length);
    w.Put(end);
}

void FormatTextFill(const char* text, int width, char* output, int size)
{
    if (!Usable(output, size))
        return;
    const int length = static_cast<int>(std::strlen(text));
    // Leaves before the loop, where the remainder by a length of zero would be undefined.
    if (length == 0)
        return;
    Writer w(output, size);
    for (int i = 0; i < width; ++i)
        w.Put(text[i % length]);
}

void PadTextWithBlanks(int width, char* output, int size)
{
    // The size is tested here and not through Usable, which would wipe the text that is to be
    // kept.
    if (output == nullptr || size <= 0)
        return;
    if (size < 2)
    {
        output[0] = 0;
        return;
    }
    // The search for the end stays inside the buffer, and the Writer then goes on from that length
    // instead of from the start.
    const int existing = static_cast<int>(strnlen(output, static_cast<size_t>(size - 1)));
    output[existing] = 0;
    Writer w(output, size, existing);
    w.Blanks(width - existing);
}

int WksGetTrimmedCellTextLength(IWksTextSource& sheet, int row, int column)
{
    char buffer[1024];
    buffer[0] = 0;
    sheet.WksGetCellDisplayText(row, column, buffer, sizeof buffer, FALSE);
    const char* start = buffer;
    while (*start == ' ')
        ++start;
    // In a cell of blanks only, start has already reached the zero, so end equals start and the
    // length is 0.
    const char* end = start + std::strlen(start);
    while (end > start && end[-1] == ' ')
        --end;
    return std::max(0, static_cast<int>(end - start));
}

void WksFormatCellText(IWksTextSource& sheet, int row, int column, char separator, char* output, int size)
{
    if (!Usable(output, size))
        return;
    const int width = sheet.WksGetColumnWidth(column);
    char text[65];
    text[0] = 0;
    const int flags = sheet.WksGetCellDisplayText(row, column, text, sizeof text, TRUE);
    const char end = (flags & kWksFormulaCell) ? separator : ' ';
    // Usable has emptied the output, so the padding starts at its beginning and gives a field of
    // blanks.
    if (flags == kWksNoCell)
    {
        PadTextWithBlanks(width, output, size);
        return;
    }
    // General alignment puts text to the left and everything else to the right. Flags 0x40 give a
    // left field, 0x20 a right one that ends in the separator, and 0x42 a centred one.
    switch (flags & kWksAlignMask)
    {
    case 1: FormatTextLeft(text, width, end, output, size); break;
    case 2: FormatTextCentered(text, width, end, output, size); break;
    case 3: FormatTextRight(text, width, end, output, size); break;
    case 4: FormatTextFill(text, width, output, size); break;
    default:
        if (flags & kWksTextCell)
            FormatTextLeft(text, width, end, output, size);
        else
            FormatTextRight(text, width, end, output, size);
        break;
    }
}

void WksFormatRowText(IWksTextSource& sheet, int row, int firstColumn, char* output, int size, char separator,
                      BOOL withFirstColumn)
{
    if (!Usable(output, size))
        return;
    char* at = output;
    int room = size;
    const auto advance = [&](int width)
    {
        // The field may end one past its width (a centred text's end
        // character); the next field writes over it.
        const int step = std::min(width, room - 1);
        // Position and room move together, and one place is kept for the zero: with room 20 and
        // width 8 the next field starts 8 further on with room 12. The zero set there also cuts a
        // character the last field left past its width.
        at += step;
        room -= step;
        *at = 0;
    };
    // When column 0 is itself the first one shown, the loop below writes it, so it is not put in
    // front again.
    if (withFirstColumn && firstColumn != 0)
    {
        const int width = sheet.WksGetColumnWidth(0);
        char text[65];
        text[0] = 0;
        const int flags = sheet.WksGetCellDisplayText(row, 0, text, sizeof text, TRUE);
        // A text cell that starts with '*' is shown in the repeated column as one star, without
        // the rest of its text.
        if ((flags & kWksTextCell) && text[0] == '*')
            FormatTextLeft("*", width, ' ', at, room);
        else
            WksFormatCellText(sheet, row, 0, separator, at, room);
        advance(width);
    }
    for (int c = firstColumn; c < sheet.WksGetColumnCount(); ++c)
    {
        const int width = sheet.WksGetColumnWidth(c);
        // The row ends at the first column wider than the room left; narrower columns after it are
        // not tried.
        if (room < width)
            break;
        WksFormatCellText(sheet, row, c, separator, at, room);
        advance(width);
    }
}

// Fills each page with columns until the next would reach the room. With widths 8, 8, 8 and a page
// width of 20 the room is 19: two columns make 16, a third would make 24, so starts becomes 0, 2,
// 3 and the result is 2.
int WksSplitColumnsIntoPages(IWksTextSource& sheet, int pageWidth, BOOL repeatFirstColumn, int* starts, int size)
{
    if (starts == nullptr || size < 1)
        return 0;
    starts[0] = 0;
    const int columns = sheet.WksGetColumnCount();
    if (columns <= 0)
        return 0;
    int count = 0;
    int column = 0;
    while (column < columns)
    {
        int room = pageWidth - 1;
        if (count > 0 && repeatFirstColumn)
        {
            const int first = sheet.WksGetColumnWidth(0);
            // Later pages give up the width of the repeated column 0. If that column alone takes
            // the whole page, the room becomes 1 and each such page holds one column.
            room = first >= pageWidth ? pageWidth - (pageWidth - 1) : pageWidth - first;
        }
        int sum = 0;
        bool firstOnPage = true;
        while (column < columns)
        {
            // A column too wide for the page counts as room - 1. The first column of a page is
            // accepted without a test, so every page takes at least one and the outer loop ends.
            const int width = std::min(sheet.WksGetColumnWidth(column), room - 1);
            if (!firstOnPage && sum + width >= room)
                break;
            // At least 1, so that a column counted with width 0 still uses up a room of 1.
            sum = std::max(1, sum + width);
            ++column;
            firstOnPage = false;
        }
        ++count;
        // The array is full, so starts[count] would lie outside it. Columns may then remain
        // unplaced; the closing entry needs one place more than there are pages.
        if (count >= size)
            return count;
        starts[count] = column;
    }
    return count;
}

// The two extra places hold the end bar and the zero. m_nWidth must stay declared before m_pChars,
// as members are initialised in the order of declaration and the allocation reads it.
CTextLineBuffer::CTextLineBuffer(int innerWidth, int outerWidth)
    : m_nWidth(innerWidth + outerWidth), m_nBar(innerWidth), m_pChars(new char[static_cast<size_t>(m_nWidth) + 2])
{
    Clear();
}

CTextLineBuffer::~CTextLineBuffer()
{
    Free();
}

// With widths 10 and 20 the bars stand at 10 and 30 and the zero at 31. After Free this and the
// other line calls return an empty string.
const char* CTextLineBuffer::Clear()
{
    if (!m_pChars)
        return "";
    std::memset(m_pChars.get(), ' ', static_cast<size_t>(m_nWidth) + 1);
    if (m_nBar >= 0 && m_nBar <= m_nWidth)
        m_pChars[m_nBar] = '|';
    m_pChars[m_nWidth] = '|';
    m_pChars[m_nWidth + 1] = 0;
    return m_pChars.get();
}

// Starts from a cleared line, so nothing of an earlier text remains; the pointer returned is the
// object's own buffer, which the next call changes. The offset counts from the place after the
// inner bar, and a negative one can reach the bar and the part before it. The end bar is not
// overwritten.
const char* CTextLineBuffer::PutText(int offset, const char* text)
{
    Clear();
    if (!m_pChars)
        return "";
    for (int i = 0, at = m_nBar + 1 + offset; text[i] && at < m_nWidth; ++i, ++at)
        if (at >= 0)
            m_pChars[at] = text[i];
    return m_pChars.get();
}

const char* CTextLineBuffer::PutCentered(const char* text)
{
    Clear();
    if (!m_pChars)
        return "";
    const int length = static_cast<int>(std::strlen(text));
    // With bars at 10 and 30 a text of 4 starts at 11 + 16 / 2 = 19. A text too long gets a start
    // at or before the bar, and the loop drops what would fall there.
    const int start = m_nBar + 1 + (m_nWidth - m_nBar - length) / 2;
    for (int i = 0, at = start; i < length && at < m_nWidth; ++i, ++at)
        if (at > m_nBar)
            m_pChars[at] = text[i];
    return m_pChars.get();
}

// Writes the whole line without clearing it first. The dashes run from the inner bar to the end
// bar and replace both.
const char* CTextLineBuffer::MakeRule()
{
    if (!m_pChars)
        return "";
    for (int i = 0; i < m_nBar && i <= m_nWidth; ++i)
        m_pChars[i] = ' ';
    for (int i = std::max(0, m_nBar); i <= m_nWidth; ++i)
        m_pChars[i] = '-';
    m_pChars[m_nWidth + 1] = 0;
    return m_pChars.get();
}

void CTextLineBuffer::Free()
{
    m_pChars.reset();
}
