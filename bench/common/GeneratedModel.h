// The generated standard model of the engine benchmarks: U process units,
// each a submodel table of 40 vectors over the shared crude and 20 products
// of its own with a capacity row, the products sold, their qualities in
// BLNPROP. U = 10, 100 and 1000 gives about 210, 2,100 and 21,000 rows and
// 600, 6,000 and 60,000 columns, and U + 5 tables (U + 6 with the cases).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace benchmodels
{

struct GeneratedModelOptions
{
    int units = 10;
    // For a whole run: a CASE table of three cases (the base, a crude price,
    // a unit's capacity), a summary listing, and LP size limits the matrix
    // fits in.
    bool wholeRun = false;
    // A model folder written before (its twin.dat, written after the
    // workbook, is there) is kept as it is.
    bool reuse = false;
    // The crude bought in whole units (a PRIORITY cell: an integer column),
    // and on every tenth unit a specification blend of its first three
    // products, sold, with a sulphur index limit (INDEX), a target for its
    // first component (BLNTARG, UALL and DALL penalties) and the unit's first
    // two vectors in a ratio (RATIO). The folder is GENB<units>.
    bool blendTables = false;
    // A periodic model of that many periods (at most 20; 0: a standard
    // model), in place of the blend tables and the cases: the tables above
    // with the crude's cost given per period (COST1, COST2, ...), table
    // PERIODS (30 or 31 days, present values falling by 1 % a period) and
    // the crude carried from period to period in PINV (at most 1,000, holding
    // cost 0.05 on the mean stock). The folder is GENP<units>; twelve periods
    // of 80 units give about 20,000 rows and 58,000 columns.
    int periods = 0;
    // For a whole run: the number of cases (at least 3); each case after the
    // third prices the crude one higher than the one before (12, 13, ...).
    int cases = 3;
};

struct GeneratedModelFolder
{
    std::filesystem::path home; // the folder that holds the model folder
    std::string name;           // the model folder's name, GEN<units>
    std::filesystem::path Folder() const { return home / name; }
    int Tables() const;
    int units = 0;
    bool wholeRun = false;
    bool blendTables = false;
    int periods = 0;
};

// The base of the three-character codes that name the products and blends
// of a model of the options: 36 (digits and capitals) while every code is
// below ZZZ, the crude's (up to 2,332 units, 2,221 with the blend tables),
// else 62 (the small letters too; up to 11,916 units); 0 with the reason in
// `why` for a model that cannot be named so, has no unit, or has more
// periods than the 20 period codes. The units' codes are in base 36.
int GeneratedModelCodeBase(const GeneratedModelOptions& options, std::string& why);

// Writes the model folder home/GEN<units>: QuorModel.qorx, Tables.xlsx,
// CONFIG.LPS and the MathProg twin (twin.mod, twin.dat, without the cases).
// A model whose names would repeat (GeneratedModelCodeBase 0) is refused:
// std::invalid_argument with the reason, nothing written.
GeneratedModelFolder WriteGeneratedModel(const std::filesystem::path& home, const GeneratedModelOptions& options);

// A global model of identical plants, each the generated model of the
// options (standard, or periodic with the options' periods): the plants in
// home/PLANT0, PLANT1, ..., the global model in home/GLOBAL (its table
// MODELS naming them by the codes 0, 1, ...; a global periodic model has the
// plants' PERIODS too), and its MathProg twin GLOBAL/twin.mod and twin.dat,
// the plants' twins side by side under one objective. Ten plants of 100
// units give about 21,000 rows; four periodic plants of 20 units over
// twelve periods about 20,000.
struct GeneratedGlobalModel
{
    std::filesystem::path home;
    std::string name = "GLOBAL";
    std::vector<GeneratedModelFolder> plants;
    std::filesystem::path Folder() const { return home / name; }
};
// 1 to 20 plants (one code character each), else std::invalid_argument.
GeneratedGlobalModel WriteGeneratedGlobalModel(const std::filesystem::path& home, int plants,
                                               const GeneratedModelOptions& plantOptions);

// A workbook "Bench.xlsx" in a new temporary folder (its path returned; empty
// on failure): BUY with ROWNAMES, TEXT, COST, MIN, MAX and MIN, MAX and COST
// for each period, nRows rows with a formula every tenth row, and PERIODS
// with the periods "1" to nPeriods.
std::string MakeSupplyDemandWorkbook(int nRows, int nPeriods);

} // namespace benchmodels
