// Fixed-width text of worksheet cells: one row of a sheet as a line of
// fields, each as wide as its column; a wide sheet split into pages of
// columns; and text lines framed by vertical bars. Every formatting call
// writes at most size - 1 characters and always ends the output with a zero;
// a size below 2 gives an empty output.
#pragma once

#include "platform/afx/Types.h"

#include <memory>

class WksFile;

// The three worksheet operations the helpers read cells through; the
// worksheet file front end is one source, a report's own cells another.
class IWksTextSource
{
public:
    virtual ~IWksTextSource() = default;
    virtual int WksGetColumnCount() = 0;
    virtual int WksGetColumnWidth(int column) = 0;
    // The cell's display text (fitted to the column width when asked) and its flag word.
    virtual int WksGetCellDisplayText(int row, int column, char* buffer, int length, BOOL fitToWidth) = 0;
};

// Flag word of a cell's display text.
constexpr int kWksNoCell = 0;
constexpr int kWksAlignMask = 0x07; // 0 general, 1 left, 2 centre, 3 right, 4 fill
constexpr int kWksFormulaCell = 0x20;
constexpr int kWksTextCell = 0x40;

// Copies and returns the copy's terminating zero, so that calls can be chained.
char* CopyStringReturnEnd(char* destination, const char* source);

// One row from the first column to show on, as far as the buffer allows; with
// the first column repeated (and not the first shown) column 0 comes first.
void WksFormatRowText(IWksTextSource& sheet, int row, int firstColumn, char* output, int size, char separator,
                      BOOL withFirstColumn);
// Splits the columns into pages of at most pageWidth characters; starts[0] is
// 0 and starts[count] the column count once all are placed. Returns the count.
int WksSplitColumnsIntoPages(IWksTextSource& sheet, int pageWidth, BOOL repeatFirstColumn, int* starts, int size);
// Length of the cell's display text without leading and trailing blanks.
int WksGetTrimmedCellTextLength(IWksTextSource& sheet, int row, int column);
// One cell as a field of its column's width, by the cell's alignment.
void WksFormatCellText(IWksTextSource& sheet, int row, int column, char separator, char* output, int size);

// The same over an open worksheet file.
void WksFormatRowText(WksFile& sheet, int row, int firstColumn, char* output, int size, char separator,
                      BOOL withFirstColumn);
int WksSplitColumnsIntoPages(WksFile& sheet, int pageWidth, BOOL repeatFirstColumn, int* starts, int size);
int WksGetTrimmedCellTextLength(WksFile& sheet, int row, int column);
void WksFormatCellText(WksFile& sheet, int row, int column, char separator, char* output, int size);

void FormatTextLeft(const char* text, int width, char end, char* output, int size);
void FormatTextCentered(const char* text, int width, char end, char* output, int size);
void FormatTextRight(const char* text, int width, char end, char* output, int size);
void FormatTextFill(const char* text, int width, char* output, int size);
// Blanks after the text already in the output up to the width.
void PadTextWithBlanks(int width, char* output, int size);

// A line of fixed width with an inner bar at the inner width and an end bar.
class CTextLineBuffer
{
public:
    CTextLineBuffer(int innerWidth, int outerWidth);
    ~CTextLineBuffer();
    CTextLineBuffer(const CTextLineBuffer&) = delete;
    CTextLineBuffer& operator=(const CTextLineBuffer&) = delete;

    const char* Clear();
    const char* PutText(int offset, const char* text);
    const char* PutCentered(const char* text);
    const char* MakeRule();
    void Free();
    const char* Line() const { return m_pChars ? m_pChars.get() : ""; }

private:
    int m_nWidth;
    int m_nBar;
    std::unique_ptr<char[]> m_pChars;
};
