#include "lib/engine/TableColumns.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <tuple>

namespace qengine
{
namespace
{

struct KeywordTable
{
    const char* name;
    // The columns the table is known to have.
    std::vector<const char*> known;
    // Those of them read after the generation (by the recursion or the
    // results): never named as unread.
    std::vector<const char*> readLater;
    // The table's other columns are names of its own (ROWS: the matrix
    // columns of its rows), not headers to check.
    bool namedColumns = false;
    // Prefixes of the columns the program writes itself beside the table's
    // own (the tank split MIN + tank and MAX + tank of the purchases made
    // from receipts), which the schedule keeps: never named as unread.
    std::vector<const char*> writtenPrefixes;
    // A column that begins with a known one (MINX, MAX2) is taken by the
    // reader for one of them and not read: it is named.
    bool knownPrefixes = false;
    // Columns a periodic model's schedule reads, with their period forms
    // (SXMIN, SXMIN2): not named in a periodic model.
    std::vector<const char*> scheduleColumns;
};

const std::vector<KeywordTable>& KeywordTables()
{
    static const std::vector<KeywordTable> tables = {
        {"BUY",
         {"COST", "MIN", "MAX", "FIX", "VOL", "WGT", "LIQ", "IPRICE", "GROUP", "API", "SPG", "PRIORITY", "REPORTORDER"},
         {"VOL", "WGT", "LIQ", "IPRICE", "GROUP", "API", "SPG"},
         false,
         {"MIN", "MAX"}},
        {"SELL",
         {"PRICE", "MIN", "MAX", "FIX", "VOL", "WGT", "LIQ", "ICOST", "GROUP", "VPRICE", "PRIORITY", "REPORTORDER",
          "RATE"},
         {"VOL", "WGT", "LIQ", "ICOST", "GROUP", "VPRICE", "RATE"}},
        {"UTILBUY", {"COST", "MIN", "MAX", "FIX", "PRIORITY", "REPORTORDER"}, {}},
        {"UTILSEL", {"PRICE", "MIN", "MAX", "FIX", "PRIORITY", "REPORTORDER"}, {}},
        {"CAPS", {"MIN", "MAX", "FIX", "PENALTY", "REPORT"}, {"REPORT", "PENALTY"}},
        {"PROCLIM", {"MIN", "MAX", "FIX", "PENALTY", "REPORT"}, {"REPORT", "PENALTY"}},
        {"BLENDS", {"FORM", "SPEC"}, {"FORM", "SPEC"}},
        // A submodel's reporting switches, read by the listings and the results.
        {"SUBMODS", {"REPORT", "PI", "COMBINE"}, {"REPORT", "PI", "COMBINE"}},
        {"MIP", {"LI", "UI", "BV", "LBD", "UBD", "ORDER", "UPDN", "SOSSET", "SOSTYPE"}, {}},
        {"BLNMIP", {"MIN", "MAX"}, {}},
        // A blender's or a pump's limits and cost; its other columns are the
        // blends a blender makes.
        {"BLNCAP", {"MIN", "MAX", "FIX", "COST", "SXMIN"}, {}, true, {}, true, {"SXMIN"}},
        // The tag pairs are the rows and their texts: the table has no
        // column of its own.
        {"ALTTAGS", {}, {}},
        // The qualities blended by weight are the rows; the nonlinear
        // recursion reads their factors.
        {"WSPECS", {"FACTOR"}, {"FACTOR"}},
        {"LOCTAGS", {}, {}},
        {"ROWS", {"USER", "MIN", "MAX", "FIX", "FREE", "SLACK", "RHS"}, {}, true},
        {"BOUNDS", {"MIN", "MAX", "FIX", "FREE"}, {}},
        {"SCALE",
         {"SCALE", "ATOL", "RTOL", "MIN", "MAX", "PENALTY", "FORCEDUPD", "COMP"},
         {"SCALE", "ATOL", "RTOL", "FORCEDUPD"}},
        {"PERIODS", {"LEN", "PVF", "RECURSE", "MIP", "StartDate"}, {}},
        {"PINV",
         {"OPEN", "OCOST", "CPRICE", "SCOST", "RATEMAX", "SETTLE", "STATIC", "SXTOL", "VOL", "MIN", "MAX", "FIX",
          "TARG", "HCOST", "PCOST", "AOCOST", "ACPRICE"},
         {"OCOST", "CPRICE", "AOCOST", "ACPRICE", "VOL", "OPEN", "MIN", "MAX", "TARG", "HCOST", "PCOST"}},
        // The local case a plant runs in every global case: read by the cases.
        {"MODELS", {"REPORT", "CASE"}, {"REPORT", "CASE"}},
        {"DEPOTS", {}, {}},
        {"MODES", {"COST"}, {"COST"}},
        {"DEMAND", {"MIN", "MAX", "FIX", "PRICE", "VPRICE", "ICOST", "VOL", "WGT"}, {"VOL", "WGT", "VPRICE", "ICOST"}},
        {"SUPPLY", {"COST", "MIN", "MAX", "FIX", "IPRICE", "VOL", "WGT"}, {"VOL", "WGT", "IPRICE"}},
        {"GSUPPLY", {"COST", "MIN", "MAX", "FIX", "IPRICE", "VOL", "WGT"}, {"VOL", "WGT", "IPRICE"}},
        {"TRANSFER", {"COST", "MIN", "MAX", "FIX", "VOL", "WGT"}, {"VOL", "WGT"}},
        {"DEMALLOC", {"COST", "MIN", "MAX", "FIX"}, {"COST"}},
        {"DINV",
         {"OPEN", "MIN", "MAX", "TARG", "OCOST", "CPRICE", "HCOST", "PCOST", "AOCOST", "ACPRICE", "VOL", "WGT"},
         {"OCOST", "CPRICE", "AOCOST", "ACPRICE", "VOL"}},
    };
    return tables;
}

const KeywordTable* FindKeywordTable(const std::string& name)
{
    for (const KeywordTable& t : KeywordTables())
        if (name == t.name)
            return &t;
    return nullptr;
}

bool Listed(const std::vector<const char*>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// The column keywords of the system's tables.
bool IsColumnKeyword(const std::string& name)
{
    static const std::vector<const char*> keywords = {
        "TYPE",  "BV",    "COST",    "FIX",  "FREE",  "HCOST",  "ICOST", "IPRICE",   "LBD",     "MAX",    "MIN",
        "PCOST", "PRICE", "TARG",    "UBD",  "DALL",  "UALL",   "API",   "CPRICE",   "DISABLE", "GROUP",  "LIQ",
        "OCOST", "ORDER", "RATEMAX", "RHS",  "SCOST", "SETTLE", "SLACK", "SOSSET",   "SOSTYPE", "SPG",    "STATIC",
        "SUS",   "SXMIN", "SXTOL",   "UPDN", "USER",  "VOL",    "WGT",   "ALLSTRMS", "AOCOST",  "ACPRICE"};
    return Listed(keywords, name);
}

// A period's column: one of the keywords that take a period, then the
// code of a period (MAX2; any digit in a model without periods) or a colon
// and the period's name (MAX:2).
bool IsPeriodColumn(const std::string& name, const std::string& periods)
{
    static const std::vector<const char*> periodic = {"TYPE",  "BV",    "COST",   "FIX",  "FREE",
                                                      "HCOST", "ICOST", "IPRICE", "LBD",  "MAX",
                                                      "MIN",   "PCOST", "PRICE",  "TARG", "UBD"};
    for (const char* base : periodic)
    {
        const std::size_t n = std::char_traits<char>::length(base);
        if (name.size() <= n || name.compare(0, n, base) != 0)
            continue;
        const std::string rest = name.substr(n);
        if (rest.size() == 1 && (periods.empty() ? std::isdigit(static_cast<unsigned char>(rest[0])) != 0
                                                 : periods.find(rest[0]) != std::string::npos))
            return true;
        if (rest[0] == ':' && rest.size() > 1)
            return true;
    }
    return false;
}

// The known column of the table that a key cut to the host's field width
// (at least kLeastCutWidth characters) begins; null when the key is whole.
const char* WholeKnownColumn(const KeywordTable& k, const std::string& column)
{
    constexpr std::size_t kLeastCutWidth = 8;
    if (column.size() < kLeastCutWidth || Listed(k.known, column))
        return nullptr;
    for (const char* name : k.known)
        if (std::char_traits<char>::length(name) > column.size() && std::string_view(name).starts_with(column))
            return name;
    return nullptr;
}

} // namespace

bool HasKeywordColumns(const std::string& table)
{
    return FindKeywordTable(table) != nullptr;
}

void CheckKeywordColumns(const InputTable& table, const std::string& periods, const std::function<bool(int)>& read,
                         std::vector<EngineIssue>& issues)
{
    const KeywordTable* k = FindKeywordTable(table.Name());
    if (k == nullptr)
        return;
    for (int c = 0; c < table.ColumnCount(); ++c)
    {
        const std::string& column = table.Column(c);
        if (column.empty() || read(c) || Listed(k->readLater, column))
            continue;
        if (!periods.empty() &&
            std::any_of(k->scheduleColumns.begin(), k->scheduleColumns.end(),
                        [&](const char* s)
                        {
                            const std::string_view base(s);
                            if (!std::string_view(column).starts_with(base))
                                return false;
                            const std::string rest = column.substr(base.size());
                            return rest.empty() || (rest.size() == 1 && periods.find(rest[0]) != std::string::npos) ||
                                   (rest.size() > 1 && rest[0] == ':');
                        }))
            continue;
        if (!IsPeriodColumn(column, periods) &&
            std::any_of(k->writtenPrefixes.begin(), k->writtenPrefixes.end(),
                        [&](const char* p) { return column.size() > 3 && column.compare(0, 3, p) == 0; }))
            continue;
        // The host hands the column keys cut to their field's width: a known
        // column longer than that (REPORTORDER) arrives as its first
        // characters and is named as the planner wrote it.
        const char* const whole = WholeKnownColumn(*k, column);
        std::string text;
        if (whole != nullptr)
            text = std::string("the column ") + whole + " is not used by this engine: its values are not read";
        else if (Listed(k->known, column) || IsColumnKeyword(column))
            text = "the column " + column + " is not used by this engine: its values are not read";
        else if (IsPeriodColumn(column, periods))
            text = !periods.empty() ? "the column " + column +
                                          " is a period's column this engine does not read in this "
                                          "table: its values are not read"
                                    : "the column " + column +
                                          " is a period's column, which a model without periods does "
                                          "not read: its values are not read";
        else if (k->knownPrefixes &&
                 std::any_of(k->known.begin(), k->known.end(), [&](const char* n) { return column.rfind(n, 0) == 0; }))
            text = "the column " + column + " is not used by this engine: its values are not read";
        else if (!k->namedColumns)
            text = "the column " + column + " is not a column of this table: its values are not read";
        else
            continue;
        issues.push_back({false, text, table.Name(), "", whole != nullptr ? std::string(whole) : column});
    }
}

void CheckUnusedSettings(const InputTable* setup, const InputTable* recurse, std::vector<EngineIssue>& issues)
{
    struct Unused
    {
        const char* name;
        double fallback; // the setting's default
    };
    // WSMALL, WLARGE and ARANGE are read by CheckMatrixValues, ADSMALL by the
    // crude units' assays; FSMALL, DAMP, MAXPASS2, MAXSTEPM and PDSMALL by the
    // recursion.
    static const std::vector<Unused> kSetup = {{"ALTBASIS", 0}, {"CRUDEXLS", 0}, {"DSMALL", 0.001}, {"FSMALL2", 0.01},
                                               {"GALS", 42},    {"IEMPTY", 0},   {"INVROWS", 1},    {"ISTATGRP", 0},
                                               {"ISTATORD", 0}, {"MSCALE", 1},   {"NXSCALE", 1},    {"TELCONV", 1}};
    static const std::vector<Unused> kRecurse = {{"FCONVDST", 0},   {"M2M", 0.01},   {"P2P", 0.01},
                                                 {"SXPENLTY", 100}, {"SXTRFPEN", 1}, {"VIEW", 0}};
    const auto check = [&](const InputTable* t, const std::vector<Unused>& settings, const char* table)
    {
        if (t == nullptr || t->ColumnCount() == 0)
            return;
        for (const Unused& u : settings)
        {
            const int r = t->FindRow(u.name);
            if (r < 0)
                continue;
            const bool set = t->Has(r, 0) && std::fabs(t->Value(r, 0) - u.fallback) > 1e-6 * std::fabs(u.fallback);
            // MSCALE's row text is the currency scale's text (MSCALETEXT).
            if (std::string(u.name) == "MSCALE")
            {
                std::string text = t->Text(r);
                while (!text.empty() && text.back() == ' ')
                    text.pop_back();
                if (!text.empty() && text != "$")
                {
                    issues.push_back({false, "MSCALETEXT is not used by this engine", table, u.name, ""});
                }
            }
            if (set)
                issues.push_back({false, std::string(u.name) + " is not used by this engine", table, u.name, ""});
        }
    };
    check(setup, kSetup, "SETUP");
    check(recurse, kRecurse, "RECURSE");
}

void CheckSettingRanges(const InputTable* setup, const InputTable* recurse, std::vector<EngineIssue>& issues)
{
    struct Range
    {
        const char* name;
        double low, high;
        bool lowIncluded, highIncluded, whole;
        const char* said; // the range in words
    };
    // Beyond these a tolerance or factor makes no sense (DAMP 1e308 sends
    // the recursion's updates to infinity, ADSMALL 1e308 zeroes every assay
    // number); 1e30 is the tables' "unset" for the limits that default to it.
    static const std::vector<Range> kSetup = {
        {"ADSMALL", 0, 1, true, false, false, "at least 0 and below 1"},
        {"FSMALL", 0, 1e30, true, false, false, "at least 0 and below 1e30"},
        {"WSMALL", 0, 1e30, true, false, false, "at least 0 and below 1e30"},
        {"WLARGE", 0, 1e30, false, true, false, "above 0 and at most 1e30"},
        {"ARANGE", 0, 600, false, true, false, "above 0 and at most 600 (orders of magnitude)"},
    };
    static const std::vector<Range> kRecurse = {
        {"DAMP", 0, 1, false, true, false, "above 0 and at most 1"},
        {"PDSMALL", 0, 1e30, true, true, false, "at least 0 and at most 1e30 (1e30: not set)"},
        {"MAXSTEPM", 0, 1, true, true, true, "0 or 1"},
        {"MAXPASS2", 1, 1e6, true, true, true, "a whole number from 1 to 1000000"},
        {"MAXPASS", 1, 1e6, true, true, true, "a whole number from 1 to 1000000"},
        {"MAXPASS1", 1, 1e6, true, true, true, "a whole number from 1 to 1000000"},
        {"MAXIPASS", 1, 1e6, true, true, true, "a whole number from 1 to 1000000"},
    };
    const auto check = [&](const InputTable* t, const std::vector<Range>& ranges, const char* table)
    {
        if (t == nullptr || t->ColumnCount() == 0)
            return;
        for (const Range& g : ranges)
        {
            const int r = t->FindRow(g.name);
            if (r < 0 || !t->Has(r, 0))
                continue;
            const double v = t->Value(r, 0);
            const bool inside = std::isfinite(v) && (g.lowIncluded ? v >= g.low : v > g.low) &&
                                (g.highIncluded ? v <= g.high : v < g.high) && (!g.whole || v == std::floor(v));
            if (inside)
                continue;
            char value[48];
            if (std::isnan(v))
                std::snprintf(value, sizeof value, "a value that is not a number");
            else if (std::isinf(v))
                std::snprintf(value, sizeof value, "a number beyond 1e30");
            else
                std::snprintf(value, sizeof value, "%.6g", v);
            issues.push_back({true, std::string(g.name) + " must be " + g.said + ": " + value + " is outside its range",
                              table, g.name, ""});
        }
    };
    check(setup, kSetup, "SETUP");
    check(recurse, kRecurse, "RECURSE");
}

namespace
{

double SetupValue(const InputTable* setup, const char* name, double fallback)
{
    if (setup == nullptr || setup->ColumnCount() == 0)
        return fallback;
    const int r = setup->FindRow(name);
    return r >= 0 && setup->Has(r, 0) ? setup->Value(r, 0) : fallback;
}

std::string Number(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

} // namespace

namespace
{

// Beyond these a coefficient, bound or limit is out of scale whatever WSMALL
// and WLARGE say: a solver in double precision loses the pivots beside it.
constexpr double kOutOfScaleLarge = 1e12;
constexpr double kOutOfScaleSmall = 1e-12;
// How far apart in magnitude a cell and the entry made from it may be (a
// quality's SCALE, a period's length, a gravity or unit factor).
constexpr double kMadeWithin = 1e4;
constexpr std::size_t kMostEntries = 1000;

struct Scale
{
    double wsmall, wlarge;
    bool Out(double a) const
    {
        return a != 0 && (a >= kOutOfScaleLarge || a <= kOutOfScaleSmall || a > wlarge || a < wsmall);
    }
};

// An entry out of scale: kind as formats::EntrySource's, its row and column
// (-1: none).
struct ScaledEntry
{
    char kind;
    int row, column;
    double value;
};

// The tables' cells out of scale themselves: those an entry out of scale can
// come from.
struct ScaledCell
{
    double value;
    const InputTable* table;
    int row, column;
};

// In order of magnitude, so that an entry looks only at the cells within
// kMadeWithin of it.
// The cells the generation said it does not read (a column no reader of its
// table knows, a bonus of no specification) are no entry's.
std::vector<ScaledCell> CellsOutOfScale(const GeneratedModel& model, const Scale& scale,
                                        const std::vector<const std::vector<EngineIssue>*>& said)
{
    std::set<std::string> unread; // table, row and column, either of the last two empty for all
    for (const std::vector<EngineIssue>* issues : said)
        for (const EngineIssue& i : *issues)
            if (!i.table.empty() && (!i.row.empty() || !i.column.empty()) &&
                i.text.find("not read") != std::string::npos)
                unread.insert(i.table + '\t' + i.row + '\t' + i.column);
    const auto read = [&](const InputTable& t, int r, int c)
    {
        return unread.empty() || (unread.count(t.Name() + "\t\t" + t.Column(c)) == 0 &&
                                  unread.count(t.Name() + '\t' + t.Row(r) + '\t' + t.Column(c)) == 0 &&
                                  unread.count(t.Name() + '\t' + t.Row(r) + '\t') == 0);
    };
    std::vector<ScaledCell> cells;
    for (const InputTable& t : model.tables)
    {
        const std::vector<float>& values = t.Values();
        const std::size_t columns = static_cast<std::size_t>(t.ColumnCount());
        for (std::size_t k = 0; k < values.size() && columns > 0; ++k)
            if (values[k] != InputTable::kMissing && scale.Out(std::fabs(static_cast<double>(values[k]))))
            {
                const int r = static_cast<int>(k / columns), c = static_cast<int>(k % columns);
                if (read(t, r, c))
                    cells.push_back({values[k], &t, r, c});
            }
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const ScaledCell& x, const ScaledCell& y) { return std::fabs(x.value) < std::fabs(y.value); });
    return cells;
}

// The names an entry at row `i` and column `j` of the matrix (-1: none) is
// known by, and the tables whose cells made its row and column.
struct EntryNames
{
    std::string row, column, rowTable, columnTable;
    EntryNames(const LpMatrix& matrix, int i, int j)
    {
        if (i >= 0)
            row = matrix.Row(i).name, rowTable = matrix.RowOrigin(i).table;
        if (j >= 0)
            column = matrix.Column(j).name, columnTable = matrix.ColumnOrigin(j).table;
    }
};

// How much a cell has to do with an entry: one for each of its row and
// column keys (of two characters or more) that is part of the entry's row or
// column name (the bonus row NC4PGS of the column BNC4PGS, the quality RON of
// the row NRONPGS), and one when its table is the one whose cell made the
// entry's row or column.
int Affinity(const ScaledCell& c, const EntryNames& entry)
{
    const auto within = [&](const std::string& key)
    {
        // A one-character key (a period's code) is part of too many names.
        return key.size() >= 2 &&
                       (entry.row.find(key) != std::string::npos || entry.column.find(key) != std::string::npos)
                   ? 1
                   : 0;
    };
    const std::string& table = c.table->Name();
    const bool made =
        (!entry.row.empty() && entry.rowTable == table) || (!entry.column.empty() && entry.columnTable == table);
    return within(c.table->Row(c.row)) + within(c.table->Column(c.column)) + (made ? 1 : 0);
}

// The cells the entry `value` at row `i` and column `j` may be made from, as
// formats::EntrySource::cells: among the cells within kMadeWithin of it in
// magnitude that have at least two ties to the entry (Affinity), those with
// the most, and of them the nearest in magnitude; empty when none is. A cell
// with less to do with the entry is never named, however near its value.
std::string CellsOf(double value, const std::vector<ScaledCell>& cells, const LpMatrix& matrix, int i, int j)
{
    constexpr int kLeastAffinity = 2;
    const double a = std::fabs(value);
    const EntryNames entry(matrix, i, j);
    int best = kLeastAffinity;
    double nearest = std::log10(kMadeWithin) * (1 + 1e-9);
    std::vector<const ScaledCell*> found;
    const auto first = std::lower_bound(cells.begin(), cells.end(), a / kMadeWithin * (1 - 1e-9),
                                        [](const ScaledCell& c, double v) { return std::fabs(c.value) < v; });
    for (auto c = first; c != cells.end() && std::fabs(c->value) <= a * kMadeWithin * (1 + 1e-9); ++c)
    {
        const double apart = std::fabs(std::log10(std::fabs(c->value) / a));
        const int ties = Affinity(*c, entry);
        if (ties < best || (ties == best && apart > nearest + 1e-9))
            continue;
        if (ties > best || apart < nearest - 1e-9)
            found.clear();
        best = ties;
        nearest = std::min(nearest, apart);
        found.push_back(&*c);
    }
    std::string text;
    for (std::size_t k = 0; k < found.size() && k < 3; ++k)
    {
        const ScaledCell& c = *found[k];
        // Component qualities are read as BLNALL: the planner's table is BLNPROP.
        const std::string table = c.table->Name() == "BLNALL" ? std::string("BLNPROP") : c.table->Name();
        text += (k > 0 ? " or " : "") + Number(c.value) + " (table " + table + ", row " + c.table->Row(c.row) +
                ", column " + c.table->Column(c.column) + ")";
    }
    return text;
}

// The entries of the matrix out of scale, at most kMostEntries of them in
// all; the ones `first` names (the smallest and largest coefficients, where
// out of scale) come first, as the solver names them whatever their number.
std::vector<ScaledEntry> EntriesOutOfScale(const LpMatrix& matrix, const Scale& scale,
                                           const std::vector<ScaledEntry>& first)
{
    std::vector<ScaledEntry> entries;
    for (const ScaledEntry& e : first)
        if (scale.Out(std::fabs(e.value)))
            entries.push_back(e);
    const std::size_t firstCount = entries.size();
    const auto add = [&](const ScaledEntry& e)
    {
        if (entries.size() >= kMostEntries)
            return;
        for (std::size_t k = 0; k < firstCount; ++k)
            if (entries[k].kind == e.kind && entries[k].row == e.row && entries[k].column == e.column)
                return;
        entries.push_back(e);
    };
    for (int j = 0; j < matrix.ColumnCount(); ++j)
        for (const auto& [i, v] : matrix.Column(j).entries)
            if (scale.Out(std::fabs(v)))
                add({'A', i, j, v});
    const auto limit = [](double b) { return std::fabs(b) >= kOutOfScaleLarge && std::fabs(b) < kInfinity; };
    for (int j = 0; j < matrix.ColumnCount(); ++j)
    {
        const LpColumn& c = matrix.Column(j);
        if (limit(c.lower))
            add({'L', -1, j, c.lower});
        if (limit(c.upper))
            add({'U', -1, j, c.upper});
    }
    for (int i = 0; i < matrix.RowCount(); ++i)
    {
        const LpRow& r = matrix.Row(i);
        if (limit(r.rhs))
            add({'R', i, -1, r.rhs});
        if (r.hasRange && limit(r.range))
            add({'R', i, -1, r.rhs + r.range});
    }
    return entries;
}

} // namespace

void CheckMatrixValues(GeneratedModel& model, std::vector<EngineIssue>& issues, const std::vector<EngineIssue>* earlier)
{
    const LpMatrix& matrix = model.matrix;
    const InputTable* setup = model.FindTable("SETUP");
    const double wsmall = SetupValue(setup, "WSMALL", 0);
    const double wlarge = SetupValue(setup, "WLARGE", 1e30);
    const double arange = SetupValue(setup, "ARANGE", 30);
    const Scale scale{wsmall, wlarge};
    constexpr int kNamed = 10; // coefficients named one by one, per setting
    int small = 0, large = 0;
    double least = 0, most = 0;
    int leastRow = -1, leastColumn = -1, mostRow = -1, mostColumn = -1;
    bool anyOut = false;
    std::vector<ScaledEntry> named;
    for (int j = 0; j < matrix.ColumnCount(); ++j)
        for (const auto& [i, v] : matrix.Column(j).entries)
        {
            const double a = std::fabs(v);
            if (a == 0)
                continue;
            if (leastRow < 0 || a < least)
                least = a, leastRow = i, leastColumn = j;
            if (mostRow < 0 || a > most)
                most = a, mostRow = i, mostColumn = j;
            anyOut = anyOut || a >= kOutOfScaleLarge || a <= kOutOfScaleSmall;
            const bool isSmall = a<wsmall, isLarge = a> wlarge;
            if (!isSmall && !isLarge)
                continue;
            int& count = isSmall ? small : large;
            if (++count <= kNamed)
                named.push_back({isSmall ? 'S' : 'A', i, j, v});
        }
    model.entrySources.clear();
    std::vector<ScaledCell> cells;
    // The tables are searched only for a matrix out of scale somewhere.
    bool search = anyOut || small + large > 0;
    const auto limitOut = [](double b) { return std::fabs(b) >= kOutOfScaleLarge && std::fabs(b) < kInfinity; };
    for (int i = 0; i < matrix.RowCount() && !search; ++i)
        search = limitOut(matrix.Row(i).rhs) || (matrix.Row(i).hasRange && limitOut(matrix.Row(i).range));
    for (int j = 0; j < matrix.ColumnCount() && !search; ++j)
        search = limitOut(matrix.Column(j).lower) || limitOut(matrix.Column(j).upper);
    if (search)
    {
        std::vector<const std::vector<EngineIssue>*> said{&issues};
        if (earlier != nullptr)
            said.push_back(earlier);
        cells = CellsOutOfScale(model, scale, said);
        if (!cells.empty())
            for (const ScaledEntry& e : EntriesOutOfScale(
                     matrix, scale,
                     {{'A', mostRow, mostColumn, mostRow >= 0 ? *matrix.Find(mostColumn, mostRow) : 0},
                      {'A', leastRow, leastColumn, leastRow >= 0 ? *matrix.Find(leastColumn, leastRow) : 0}}))
                if (std::string found = CellsOf(e.value, cells, matrix, e.row, e.column); !found.empty())
                    model.entrySources.push_back({e.kind, e.row >= 0 ? matrix.Row(e.row).name : std::string(),
                                                  e.column >= 0 ? matrix.Column(e.column).name : std::string(), e.value,
                                                  std::move(found)});
    }
    const auto from = [&](int i, int j, double v)
    { return scale.Out(std::fabs(v)) && !cells.empty() ? CellsOf(v, cells, matrix, i, j) : std::string(); };
    for (const ScaledEntry& e : named)
    {
        const std::string beyond = e.kind == 'S' ? "smaller in absolute value than WSMALL (" + Number(wsmall) + ")"
                                                 : "larger in absolute value than WLARGE (" + Number(wlarge) + ")";
        const std::string cell = from(e.row, e.column, e.value);
        issues.push_back({false,
                          "the matrix coefficient " + Number(e.value) + " is " + beyond +
                              (cell.empty() ? std::string() : "; it is made from the input " + cell),
                          "", matrix.Row(e.row).name, matrix.Column(e.column).name});
    }
    const auto more = [&](int count, const char* setting)
    {
        if (count > kNamed)
            issues.push_back({false,
                              std::to_string(count) + " matrix coefficients in all are beyond " + setting +
                                  " (the first " + std::to_string(kNamed) + " are named)",
                              "SETUP", setting, ""});
    };
    more(small, "WSMALL");
    more(large, "WLARGE");
    if (leastRow >= 0 && arange > 0 && std::log10(most / least) > arange)
    {
        issues.push_back({false,
                          "the matrix coefficients span more than ARANGE (" + Number(arange) +
                              ") orders of magnitude: from " + Number(least) + " (row " + matrix.Row(leastRow).name +
                              ", column " + matrix.Column(leastColumn).name + ") to " + Number(most) + " (row " +
                              matrix.Row(mostRow).name + ", column " + matrix.Column(mostColumn).name + ")",
                          "SETUP", "ARANGE", ""});
        // The extremes' own cells, where they are out of scale.
        for (const auto& [what, i, j] : {std::tuple<const char*, int, int>{"smallest", leastRow, leastColumn},
                                         std::tuple<const char*, int, int>{"largest", mostRow, mostColumn}})
        {
            const double v = *matrix.Find(j, i);
            if (const std::string cell = from(i, j, v); !cell.empty())
                issues.push_back({false,
                                  std::string("the ") + what + " matrix coefficient, " + Number(v) + " (row " +
                                      matrix.Row(i).name + ", column " + matrix.Column(j).name +
                                      "), is made from the input " + cell,
                                  "", "", ""});
        }
    }
}

} // namespace qengine
