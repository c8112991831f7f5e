// The run files that the program and the engine library both name, in the
// one spelling their writers use. Files read from a model folder are looked
// up without regard to case.
#pragma once

namespace runfiles
{
inline constexpr const char* kMatrix = "MPSPROB.MPS";
inline constexpr const char* kTableMap = "tables.map";
inline constexpr const char* kTableFile = "tables.fil";
inline constexpr const char* kModify = "MODIFY.DAT";
inline constexpr const char* kBaseModify = "modify00.dat";
inline constexpr const char* kSolution = "SOLUTION.FIL";
inline constexpr const char* kRecursion = "Recursion.fil";
inline constexpr const char* kPvtw = "PVTW.DAT";
inline constexpr const char* kProcessLimits = "proclim.dat";
inline constexpr const char* kPenalty = "penalty.dat";
inline constexpr const char* kModelIndex = "Vtworg.dat";
inline constexpr const char* kCaseState = "case.fil";
inline constexpr const char* kRecurse = "recurse.dat";
inline constexpr const char* kMipOrder = "MIPORD.DAT";
inline constexpr const char* kTvProp = "TVPROP.DAT";
// The bounds of the case's matrix that MIN and MAX cells gave (MinMaxLimits.h).
inline constexpr const char* kMinMaxLimits = "minmax.dat";
inline constexpr const char* kFlowsheet = "Result.flo";
// The matrix's limits that table cells gave, and after an infeasible solve
// those the problem cannot meet (formats/TableLimits.h).
inline constexpr const char* kTableLimits = "tablelim.lim";
inline constexpr const char* kUnmetLimits = "unmet.lim";
// The input cells of the matrix's entries out of scale (formats/EntrySources.h).
inline constexpr const char* kEntrySources = "scalesrc.lim";
// The flowsheet file of case n: printf format with the case number.
inline constexpr const char* kFlowsheetOfCase = "Resul%03d.flo";
} // namespace runfiles
