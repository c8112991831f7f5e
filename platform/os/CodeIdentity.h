// What identifies the code a function was built into: the build id the
// linker gives each program and library (a digest of its contents), so that
// what is kept between runs for a computation of fixed code can be found
// again without redoing the computation.
#pragma once

#include <string>

// The build id of the loaded program or library that holds `code` (the
// address of one of its functions), as hexadecimal digits; empty when the
// object has none or `code` lies in none of them.
std::string BuildIdOfCode(const void* code);
