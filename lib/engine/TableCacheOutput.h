// The table cache the engine leaves for the program: every table the
// generation read, in the order read, plus the tables it derives, in two
// forms written together.
//
// Derived tables: BLNXXX (every BLNALL value the generation used, each
// pool's current estimates in the pool's row, the estimate in place of the
// BLNALL value of a pool stream that is also bought), QPOOL (rows the pools,
// columns their recursed qualities, the current estimates), zproclim
// (columns MIN and MAX, no rows until process limits are generated),
// ROWSORG (the per-period coefficients, PeriodCoefficients.h: empty for a
// model without periods), BLNSPEX (the product groups' specifications),
// INITSUSC (rows qualities, columns blends: the start estimates of the
// susceptibilities to additives; only with additives) and TABSLP (the start
// shares of the span recipes, each row's text naming its general recursion
// item; only with span recipes).
// A model table of one of these names is not cached under it; the merged
// estimates and their continuation tables go under the one name PGUESS.
//
// Classic form: tables.map and tables.fil, with the trailer's facts about the
// model (streams with their volume-to-weight factors and volume flags,
// utilities, process units, the volume basis, whether Recursion.fil exists).
// Per-case form: at generation (or in a run without a case) the index and
// data of the matrix's own case, tables000.map and tables000.fil; for a case,
// its record in tables000rec.map and tables000rec.fil holding the case's
// tables that differ from the matrix's (or all of them), since the serving
// matrix is the base matrix. Each file is written whole through a temporary
// name.
#pragma once

#include "formats/ProcLimFile.h"
#include "lib/engine/GeneratedModel.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

namespace qengine
{

struct EngineIssue;

struct TableCacheTarget
{
    std::string mapPath, filPath; // the classic form
    std::string folder;           // where the per-case form goes
    int caseNumber = -1;          // the case the tables describe; -1 (or 0) for the base
    // A case's record: the generation whose tables the serving matrix's
    // per-case files hold; the record then leaves out the model tables that
    // equal its own (readers take those from the serving files). Null: the
    // record holds every table.
    const GeneratedModel* matrixModel = nullptr;
};

// The per-case files of the matrix's own case, then its case records.
std::vector<std::string> CaseTableCacheFileNames();

// The model tables the generation does not build from but the results
// read from the table cache (key performance indicators, units of measure,
// gas streams, alternate tags, per-case periods, ...): each
// generation reads them when the model lists them, so that the cache holds
// them.
const std::vector<std::string>& ResultOnlyTableNames();

// The pair of row r of an ALTTAGS table (row: the base tag; text: its
// alternate), blanks trimmed.
std::pair<std::string, std::string> AlternatePairOf(const InputTable& alttags, int r);
// Why the trailer cannot hold the pair (no alternate, or a tag wider than
// its slots), empty when it can; a row without a base tag is no pair.
std::string AlternatePairFault(const std::pair<std::string, std::string>& pair);
// Names each ALTTAGS row of `alttags` whose pair is left out, as a warning.
void ReportDroppedAlternatePairs(const InputTable& alttags, std::vector<EngineIssue>& issues);

// The alternate-tag pairs of the model's ALTTAGS table that the trailer can
// hold, a pair of utilities when the base is a utility of the model, else
// of streams.
void AlternateTagPairs(const GeneratedModel& model, std::vector<std::pair<std::string, std::string>>& streams,
                       std::vector<std::pair<std::string, std::string>>& utilities);

// The bounds of the process limits as proclim.dat gives them (bound and name
// word the upper or lower row): every limit in the matrix whose code no other
// limit shares, since the file names a limit by its code alone.
std::vector<CProcLimEntry> ProcessLimitBounds(const GeneratedModel& model);

// The standard-group flags of each stream of the model, as the trailer's
// group-flag words carry them (1 purchased, 2 sold, 4 blended, 16 submodel,
// 32 inventoried).
std::unordered_map<std::string, std::int16_t> StandardGroupFlags(const GeneratedModel& model);

// `capacity` is the model's table capacity (setting ModelTables). The
// trailer's summary and its bytes are made from the model's facts (streams,
// utilities, units, process limits, ...), which most cases of a run share:
// they are kept from the last cache of a model of a few thousand streams and
// made again only when the facts differ.
bool WriteTableCache(const TableCacheTarget& target, const GeneratedModel& model, int capacity, int modelType,
                     bool recursionFileExists, std::string& error);
// How many times WriteTableCache made a trailer's summary; for tests and benchmarks.
std::size_t TableCacheSummariesMade();

} // namespace qengine
