// The columns of the tables whose headers are keywords (BUY, SELL, CAPS,
// PINV, DEMAND...) and the settings of SETUP and RECURSE: every column and
// setting the engine does not read is named, so that no value of the model
// goes unread without a word.
#pragma once

#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/InputTable.h"
#include "lib/engine/LpMatrix.h"

#include <functional>
#include <string>
#include <vector>

namespace qengine
{

// Whether the table's columns are keywords its readers look up by name
// (rather than streams, qualities or blends, as in a submodel or BLNALL).
bool HasKeywordColumns(const std::string& table);

// Names, in a warning each, the columns of a keyword table that `read` says
// were not read: "not used by this engine" for a column the table is known
// to have (or any of the system's column keywords), a period's column
// (MAX2, MAX:2) of a model without periods as such, and "not a column of
// this table" for any other header. `periods`: the codes of the model's
// periods (empty without periods), whose columns its readers take through `read`.
void CheckKeywordColumns(const InputTable& table, const std::string& periods, const std::function<bool(int)>& read,
                         std::vector<EngineIssue>& issues);

// Names, in a warning each, the settings of SETUP and RECURSE that the
// engine does not use and that the model sets to other than their
// defaults: "<NAME> is not used by this engine". `setup` and `recurse` may
// be null.
void CheckUnusedSettings(const InputTable* setup, const InputTable* recurse, std::vector<EngineIssue>& issues);

// The settings of SETUP and RECURSE that have a range (the tolerances
// ADSMALL, FSMALL, WSMALL, WLARGE and ARANGE; DAMP, PDSMALL, MAXSTEPM and
// the pass limits MAXPASS, MAXPASS1, MAXPASS2 and MAXIPASS): a value outside it, or one that is not a number, is an error
// naming the setting and its table row. `setup` and `recurse` may be null.
void CheckSettingRanges(const InputTable* setup, const InputTable* recurse, std::vector<EngineIssue>& issues);

// The input-data warnings of SETUP over a generated matrix: a coefficient
// smaller in absolute value than WSMALL or larger than WLARGE is named by its
// row and column (the first few of each, then their count), and a matrix
// whose non-zero coefficients span more than ARANGE orders of magnitude is
// named with its smallest and largest. At the defaults (WSMALL 0, WLARGE
// 1e30, ARANGE 30) nothing is said; the matrix is never changed.
// The entries out of scale (beyond WSMALL or WLARGE, or beyond 1e12 or
// within 1e-12 of 0 in absolute value, a bound or limit beyond 1e12 and not
// infinite) go into the model's entrySources with the cells of its tables
// they may come from, and the warnings name those cells ("from the input
// -1e+30 (table PBONUS, row NC4PGS, column RON)"). Only a matrix with such
// an entry has its tables searched; a cell `issues` or `earlier` (the issues
// of the generation the model was patched from) says is not read is not named.
void CheckMatrixValues(GeneratedModel& model, std::vector<EngineIssue>& issues,
                       const std::vector<EngineIssue>* earlier = nullptr);

} // namespace qengine
