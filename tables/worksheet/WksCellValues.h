// Number formats, format classes and serial day numbers of worksheet cells.
#pragma once

#include "platform/afx/String.h"

// Writes `value` formatted by the number format text (`length` characters)
// for a width of `width` characters into `buffer` (at most size - 1
// characters and a terminating zero):
//   - a format starting with G: the %g text, cut to width - 1 characters
//     when the width is between 2 and 39;
//   - a format with a '.' or a '0': fixed notation with as many decimals as
//     '0' follow the first '.' (up to a ';'); no decimals rounds half away
//     from zero;
//   - any other format: fixed notation with width - 1 decimals (6 when the
//     width is 1 or less); 0 is written as 0.
void WksFormatNumber(const char* format, int length, double value, int width, char* buffer, int size);

// The general text of a number (six significant digits, %g).
CString WksGeneralNumberText(double value);

// Date (0x100) and time (0x200) flags of a number format text: outside
// square brackets D and Y mark a date, H and S a time (M counts for neither).
int ClassifyFormatText(int length, const char* text);

// The calendar date of a serial day number, with every fourth year from 1900
// a leap year (serial 60 is 29 February 1900, serial 1 is 1 January 1900).
void SerialDayToDate(double value, int& year, int& month, int& day);

// The local time (seconds since 1970) of a serial date and time; 0 for 1e30.
long long ExcelSerialToTime(double serial);
