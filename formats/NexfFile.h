// The line layouts and number formats of the NEXF file (the extended-MPS text
// of a nonlinear model), shared by the local and the global NEXF writers and
// by the system's MPS writers, which use the same number form.
//
// A NEXF file is plain text with CR LF line ends. Names are written whole: a
// name longer than its field shifts the rest of the line, never is cut.
//   term line (XLINEAR)      " %c  %-16s  %13s  %-16s  %-16s  %-16s"
//                            row type, row, coefficient, column, factor 1, factor 2
//   entry line (RHS, RANGES, BOUNDS, SETS, TEMPBOUNDS, INITIAL, XOPTION)
//                            " %2s %-16s  %-16s  %17s"
//                            type, set, name, value
//   nonlinearity line        " %c  %-16s  %-8s  %d %-16s  %-16s  %-16s  %-16s"
//                            relation, row, label, coefficient, arguments; with
//                            more than three arguments the fourth field is "\"
//                            and the rest follow on continuation lines of 34
//                            blanks and up to three " %-16s " each, a line
//                            that goes on ending in " \ ".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A value in the matrix files' form, 12 characters: within 1e-5 of 1 (-1) it
// is exactly 1 (-1); ten times the value printed as "% 12.5E", a leading blank
// made "0", then the second and third characters swapped, so that the point
// comes first: 1.5 gives 0.150000E+01, -2.5 gives -.250000E+01, 0 gives
// 0.000000E+00 (six significant digits).
std::string FormatNexfValue(double value);
// The same form without the snap to 1 and -1 (0.99999 stays 0.999990E+00).
std::string FormatShiftedValue(double value);
// The same with "% 16.9E": 16 characters, ten significant digits
// (1.5 gives 0.1500000000E+01). The NEXF writers give coefficients,
// right-hand sides, ranges, bounds and start values in this form, so that
// the nonlinear problem is the LP's to ten digits; a term line's
// coefficient then takes 16 characters where the short form takes 12 (the
// reader splits a line at its blanks).
std::string FormatNexfValueLong(double value);

// Whether a name reads back whole from a NEXF line: the reader splits lines
// on blanks and tabs, so a name is not empty and holds no blank, tab or line
// break.
bool IsNexfName(std::string_view name);

// The line end of NEXF files.
inline constexpr std::string_view kNexfLineEnd = "\r\n";

// One line each, with its line end. `value` is already formatted.
std::string NexfTermLine(char rowType, std::string_view row, std::string_view coefficient, std::string_view column,
                         std::string_view factor1, std::string_view factor2);
std::string NexfEntryLine(std::string_view type, std::string_view set, std::string_view name, std::string_view value);
// The nonlinearity line with its continuation lines, if any.
std::string NexfNonLinearityLines(char relation, std::string_view row, std::string_view label, int coefficient,
                                  const std::vector<std::string>& arguments);
