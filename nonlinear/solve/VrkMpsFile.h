// The customer model's MPS extract of a nonlinear problem, VRK_MPSPROB.Mps:
// the coefficients of its balance, capacity and objective rows (names
// beginning "VBAL", "WBAL", "UBAL", "CCAP" or "OBJFN"), for the scheduling
// side that reads the LP road's extract of the same name. Only a NAME line,
// a COLUMNS section and ENDATA: the reader takes nothing else.
#pragma once

#include <string>

class IQVTMgr;

inline constexpr const char* kVrkMpsFile = "VRK_MPSPROB.Mps";

// The whole text: "NAME          MPSOUT FOR KRL VRK MODEL", "COLUMNS", then
// per written row, in the store's row order, one line "    %-9s %-9s %s"
// (column, row, value in the shifted "% 12.5E" form) for each of its linear
// coefficients in the store's order, then "ENDATA"; every line ends in "\n".
std::string BuildVrkMpsText(const IQVTMgr& problem);
