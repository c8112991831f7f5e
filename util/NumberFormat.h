// Number formatting with the user's digit grouping (matrix listings).
#pragma once

#include <cstddef>

// Formats the value in fixed-point notation with nDecimals decimals, the
// integer digits grouped by threes: 1234567.891 with 2 decimals gives
// "1,234,567.89" with a point and a comma as separators. 0 gives "0" whatever
// the decimals, and "-0" becomes "0". The text is in the calling thread's
// print buffer (util/PrintBuffer.h) and valid until that thread formats
// again. A value whose grouped text would not fit the buffer is written in
// exponent notation instead.
const char* FormatNumberGrouped(double value, unsigned nDecimals);
// The same text written to `out`, which has room for kNumberGroupedMaxLength
// characters (no NUL is written): its length. The print buffer is left alone.
constexpr size_t kNumberGroupedMaxLength = 127;
size_t FormatNumberGroupedTo(char* out, double value, unsigned nDecimals);

// The separators are the first characters of the user's locale settings
// (read once, without changing the process locale; "." and "," when the
// locale gives none). These replace them, for example in tests; Reset goes
// back to the user's settings.
void SetNumberGroupingSeparators(char cDecimal, char cThousands);
void ResetNumberGroupingSeparators();

// The separators in force (the user's, or those set above).
char GetNumberDecimalSeparator();
char GetNumberThousandsSeparator();
