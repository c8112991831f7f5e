// Tells from a number format whether it shows a date or a time of day, the way
// the spreadsheet decides which numbers arrive as dates.
#pragma once

#include "platform/afx/Types.h"

#include <string_view>

// WorkbookFormatDate and/or WorkbookFormatTime for a format code such as
// "dd/mm/yyyy" or "h:mm"; 0 for number and text formats. Quoted text, escaped
// characters and bracketed parts ([Red], [$-409]) do not count; the elapsed
// time parts [h], [mm] and [ss] do.
WORD ClassifyNumberFormat(std::string_view code);

// The kind of a built-in format id (14-22, 27-36, 45-47 and 50-58 are dates
// and times); 0 for the others.
WORD BuiltinNumberFormatKind(int id);
