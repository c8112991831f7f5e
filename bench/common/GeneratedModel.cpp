/*
 * Writes folders of generated planning models in any size, each with its tables in a workbook, a
 * configuration listing them, and a twin: the same model as algebraic text with its data. Sheets
 * and twin are filled in the same loops from the same small formulas, so a number changed on one
 * side has to change on the other. WriteGeneratedModel first has its options checked, then gathers
 * sheets, configuration and twin in memory and saves them at the end. WriteGeneratedGlobalModel
 * calls it once per plant, then joins the plants' twins under one objective.
 * MakeSupplyDemandWorkbook stands apart and writes a single workbook.
 */
#include "bench/common/GeneratedModel.h"

#include "platform/workbook/XlsxEditor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace benchmodels
{
namespace
{

// Vector v makes products v % 20 and (v + 7) % 20. With 40 vectors each product is therefore made
// by four: product 7 by vectors 7 and 27, and by 0 and 20.
constexpr int kVectors = 40;
constexpr int kProducts = 20;

// The units, products and blends are named by codes of three characters,
// the engine's streams' length; the crude is ZZZ. A unit's code is a number
// in base 36 (digits and capitals). The products and blends take base 36
// while every one of them is below ZZZ, the last such code, as the models
// up to 2,332 units always had; larger models take base 62 (the small
// letters too, told apart from the capitals), ZZZ left out.
constexpr int kBase36 = 36, kBase62 = 62;
constexpr int kBase36Codes = kBase36 * kBase36 * kBase36 - 1; // ZZZ is the crude's
constexpr int kBase62Codes = kBase62 * kBase62 * kBase62 - 1;
// Z is digit 35 in both bases, so the crude's code is number 136745 when read in base 62.
constexpr int kZzzInBase62 = (35 * kBase62 + 35) * kBase62 + 35;

// Fills the three characters from the right: Code(37, 36) is "011". Digits beyond the third are
// dropped, so n has to be below the base's count of codes, which GeneratedModelCodeBase checks for
// the products and blends.
std::string Code(int n, int base)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Numbers from ZZZ on move up by one, which keeps the codes distinct: 136744 is ZZY and 136745
    // becomes ZZa.
    if (base == kBase62 && n >= kZzzInBase62)
        ++n;
    std::string s(3, '0');
    for (int i = 2; i >= 0; --i)
    {
        s[static_cast<std::size_t>(i)] = kDigits[n % base];
        n /= base;
    }
    return s;
}

// How many codes a model of the options takes, its largest one's number and
// those below it: each unit's products, then the blends, the one of unit u
// (every tenth) numbered after the products by u.
long long CodesNamed(const GeneratedModelOptions& options)
{
    // With 25 units and blends: 500 products, and the last blend belongs to unit 20 and has number
    // 520, so 521 codes are taken. The sum is in long long, so a huge unit count gives a refusal
    // and not an overflow.
    const long long units = options.units;
    return units * kProducts + (options.blendTables ? (units - 1) / 10 * 10 + 1 : 0);
}

// 1.00 to 3.50 in steps of 0.25; unit 1 and vector 2 give 13 % 11 = 2, so 1.50. Costs, prices and
// capacities are multiples of 0.25, which the six decimals of std::to_string hold exactly, so the
// twin's text loses nothing.
double Cost(int unit, int v)
{
    return 1.0 + (unit * 7 + v * 3) % 11 * 0.25;
}
// 14.0 to 22.0 in steps of 0.5: unit 1 and product 1 give 18 % 17 = 1, so 14.5.
double Price(int unit, int p)
{
    return 14.0 + (unit * 5 + p * 13) % 17 * 0.5;
}
// 50 to 170 in steps of 10, repeating every 13 units.
double Capacity(int unit)
{
    return 50.0 + unit % 13 * 10.0;
}

// The period codes, one character each.
constexpr const char* kPeriodCodes = "123456789ABCDEFGHIJK";

double PeriodLength(int t)
{
    return t % 2 == 0 ? 31 : 30;
}
// 10.0, 10.1, 10.2 and 10.3, then 10.0 again from the fifth period.
double CrudeCost(int t)
{
    return 10 + 0.1 * (t % 4);
}

// The periodic model's tables (per-period crude costs, PERIODS, PINV) and
// its twin: the standard model's in every period, the crude carried over.
template <class AddTable>
void WritePeriods(CXlsxEditor& x, int periods, AddTable table, std::string& settings, std::string& mod,
                  std::string& dat)
{
    auto text = [&](int s, int r, int c, const std::string& t) { x.SetText(s, r, c, CString(t.c_str())); };
    const int p = x.AddSheet("PERIODS"), inv = x.AddSheet("PINV");
    text(p, 0, 0, "ROWNAMES");
    text(p, 0, 1, "LEN");
    text(p, 0, 2, "PVF");
    std::string lens = "param len :=", pvfs = "param pvf :=", costs = "param ccost :=";
    for (int t = 0; t < periods; ++t)
    {
        // Stays inside the codes because GeneratedModelCodeBase refuses more periods than there
        // are characters.
        const std::string code(1, kPeriodCodes[t]);
        text(p, t + 1, 0, code);
        x.SetNumber(p, t + 1, 1, PeriodLength(t));
        x.SetNumber(p, t + 1, 2, 1 - 0.01 * t);
        // Sheet 0 is BUY, whose row 1 is the crude. The period costs start at column 2, behind the
        // row names and COST.
        text(0, 0, 2 + t, "COST" + code);
        x.SetNumber(0, 1, 2 + t, CrudeCost(t));
        // The twin numbers its periods from 1 while the sheets use the code: t = 9 is code A and
        // index 10.
        const std::string index = " " + std::to_string(t + 1) + " ";
        lens += index + std::to_string(PeriodLength(t));
        pvfs += index + std::to_string(1 - 0.01 * t);
        costs += index + std::to_string(CrudeCost(t));
    }
    const char* heads[] = {"ROWNAMES", "OPEN", "MAX", "HCOST"};
    for (int c = 0; c < 4; ++c)
        text(inv, 0, c, heads[c]);
    // The same stock rules stand as constants in the twin: nothing in stock before the first
    // period, at most 1000 held, and 0.05 on the mean of opening and closing stock.
    text(inv, 1, 0, "ZZZ");
    x.SetNumber(inv, 1, 1, 0);
    x.SetNumber(inv, 1, 2, 1000);
    x.SetNumber(inv, 1, 3, 0.05);
    table("PERIODS", 10);
    table("PINV", 9);
    settings += "    <Setting>\n      <Name>ModelType</Name>\n      <Value>1</Value>\n    </Setting>\n";
    // Replaces the standard twin's model as a whole. Flows are per day and stock is an amount,
    // hence the factor len[t]: in a period of 31 days, buying one more per day than is used lets
    // the stock grow by 31.
    mod = "set U; set V; set K; param yield{U, V, K} default 0; param cost{U, V};\n"
          "param price{U, K}; param cap{U};\n"
          "param n integer > 0; set T := 1..n; param len{T}; param pvf{T}; param ccost{T};\n"
          "var buy{T} >= 0; var x{T, U, V} >= 0; var sell{T, U, K} >= 0; var stock{T} >= 0, <= 1000;\n"
          "maximize money: sum{t in T} pvf[t] * (len[t] * (sum{u in U, k in K} price[u, k] * sell[t, u, k]"
          " - ccost[t] * buy[t] - sum{u in U, v in V} cost[u, v] * x[t, u, v])"
          " - 0.05 * ((if t > 1 then stock[t - 1] else 0) + stock[t]) / 2);\n"
          "s.t. crude{t in T}: len[t] * sum{u in U, v in V} x[t, u, v] + stock[t]"
          " <= len[t] * buy[t] + (if t > 1 then stock[t - 1] else 0);\n"
          "s.t. product{t in T, u in U, k in K}: sell[t, u, k] <= sum{v in V} yield[u, v, k] * x[t, u, v];\n"
          "s.t. capacity{t in T, u in U}: sum{v in V} x[t, u, v] <= cap[u];\nend;\n";
    // The periods' parameters go in front of the sets already gathered. The old "data;" head is
    // cut off so that it appears once, and the last set stays open because the caller writes its
    // semicolon.
    dat = "data;\nparam n := " + std::to_string(periods) + ";\n" + lens + ";\n" + pvfs + ";\n" + costs + ";\n" +
          dat.substr(std::string("data;\n").size());
}

} // namespace

// Returns the base for the product and blend codes, or 0 with the reason in why. Without blends
// base 36 lasts to 2,332 units, with them to 2,221 (46,641 codes; one unit more needs 46,661).
// Base 62 ends at 11,916 units, so the units' own codes always fit base 36.
int GeneratedModelCodeBase(const GeneratedModelOptions& options, std::string& why)
{
    why.clear();
    const long long codes = CodesNamed(options);
    if (options.units < 1)
        why = "a generated model has at least one unit, not " + std::to_string(options.units);
    else if (options.periods < 0 || options.periods > static_cast<int>(std::strlen(kPeriodCodes)))
        why = "a generated periodic model has at most " + std::to_string(std::strlen(kPeriodCodes)) +
              " periods (one character each), not " + std::to_string(options.periods);
    else if (codes <= kBase36Codes)
        return kBase36;
    else if (codes <= kBase62Codes)
        return kBase62;
    else
        why = "a model of " + std::to_string(options.units) + " units needs " + std::to_string(codes) +
              " product codes, and three characters of digits and letters name " + std::to_string(kBase62Codes);
    return 0;
}

int GeneratedModelFolder::Tables() const
{
    // Has to agree with the table() calls of WriteGeneratedModel and WritePeriods. The 5 are BUY,
    // SELL, CAPS, SUBMODS and BLNPROP; ten units with blend tables give 10 + 5 + 6 = 21.
    return units + 5 + (wholeRun ? 1 : 0) + (blendTables ? 6 : 0) + (periods > 0 ? 2 : 0);
}

// Throws std::invalid_argument for options without a code base, before it touches the disk. The
// sheets, the table list and the twin's text grow side by side and are saved only after the last
// optional part has added to them.
GeneratedModelFolder WriteGeneratedModel(const fs::path& home, const GeneratedModelOptions& options)
{
    const int units = options.units;
    std::string why;
    const int base = GeneratedModelCodeBase(options, why);
    if (base == 0)
        throw std::invalid_argument("The model GEN" + std::to_string(units) + " cannot be generated: " + why);
    auto code = [](int unit) { return Code(unit, kBase36); };
    auto product = [base](int unit, int p) { return Code(unit * kProducts + p, base); };
    GeneratedModelFolder m;
    m.home = home;
    // The name tells the kind and the number of units, but not the number of periods or cases, nor
    // whether it is a whole run.
    m.name = (options.periods > 0 ? "GENP" : options.blendTables ? "GENB" : "GEN") + std::to_string(units);
    m.periods = options.periods;
    m.units = units;
    m.wholeRun = options.wholeRun;
    m.blendTables = options.blendTables;
    const fs::path folder = m.Folder();
    // Only the presence of twin.dat is tested, not the options it was written with, so reuse
    // expects a folder made with the same ones. The description is already complete here, so
    // Tables() works on a reused model too.
    if (options.reuse && fs::exists(folder / "twin.dat"))
        return m;
    fs::create_directories(folder);
    CXlsxEditor x;
    // The first sheet has index 0, which the code here and in WritePeriods uses for BUY as a plain
    // number.
    x.CreateNew("BUY");
    auto text = [&](int s, int r, int c, const std::string& t) { x.SetText(s, r, c, CString(t.c_str())); };
    text(0, 0, 0, "ROWNAMES");
    text(0, 0, 1, "COST");
    text(0, 1, 0, "ZZZ");
    x.SetNumber(0, 1, 1, 10);
    if (options.blendTables)
    {
        text(0, 0, 2, "PRIORITY");
        x.SetNumber(0, 1, 2, 1);
    }
    const int sell = x.AddSheet("SELL");
    text(sell, 0, 0, "ROWNAMES");
    text(sell, 0, 1, "PRICE");
    const int caps = x.AddSheet("CAPS");
    text(caps, 0, 0, "ROWNAMES");
    text(caps, 0, 1, "MAX");
    const int submods = x.AddSheet("SUBMODS");
    text(submods, 0, 0, "ROWNAMES");
    text(submods, 0, 1, "TEXT");
    // The products' qualities: no blend uses them, but the engine keeps them
    // in its table cache (BLNXXX), a row per product.
    const int blnprop = x.AddSheet("BLNPROP");
    text(blnprop, 0, 0, "ROWNAMES");
    text(blnprop, 0, 1, "SPG");
    text(blnprop, 0, 2, "SUL");
    std::string qorx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
                       "  <Tables>\n";
    // Lists a sheet of the workbook in the configuration under its own name. Each new sheet needs
    // such a call, made before the list is closed after the save.
    auto table = [&](const std::string& name, int kind)
    {
        qorx += "    <Table>\n      <Name>" + name + "</Name>\n      <File>Tables.xlsx[" + name +
                "]</File>\n      <Enabled>1</Enabled>\n      <TableType>" + std::to_string(kind) +
                "</TableType>\n    </Table>\n";
    };
    table("BUY", 8);
    table("SELL", 8);
    table("CAPS", 9);
    table("SUBMODS", 9);
    table("BLNPROP", 3);
    // The twin indexes each unit's products by (unit, k), so that its
    // translation is linear in the coefficients, as the tables are.
    std::string mod = "set U; set V; set K; param yield{U, V, K} default 0; param cost{U, V};\n"
                      "param price{U, K}; param cap{U};\n"
                      "var buy >= 0; var x{U, V} >= 0; var sell{U, K} >= 0;\n"
                      "maximize margin: sum{u in U, k in K} price[u, k] * sell[u, k] - 10 * buy"
                      " - sum{u in U, v in V} cost[u, v] * x[u, v];\n"
                      "s.t. crude: sum{u in U, v in V} x[u, v] <= buy;\n"
                      "s.t. product{u in U, k in K}: sell[u, k] <= sum{v in V} yield[u, v, k] * x[u, v];\n"
                      "s.t. capacity{u in U}: sum{v in V} x[u, v] <= cap[u];\nend;\n";
    if (options.blendTables)
        // The blends take their components out of the products' sales; the
        // components' sulphur indexes are data (read off the INDEX curve).
        mod = "set U; set V; set K; set B within U; set C within K;\n"
              "param yield{U, V, K} default 0; param cost{U, V}; param price{U, K}; param cap{U};\n"
              "param sui{B, C};\n"
              "var buy >= 0, integer; var x{U, V} >= 0; var sell{U, K} >= 0; var mix{B, C} >= 0;\n"
              "var up{B} >= 0; var down{B} >= 0;\n"
              "maximize margin: sum{u in U, k in K} price[u, k] * sell[u, k] - 10 * buy"
              " - sum{u in U, v in V} cost[u, v] * x[u, v] + sum{b in B, c in C} 20 * mix[b, c]"
              " - sum{b in B} (up[b] + down[b]);\n"
              "s.t. crude: sum{u in U, v in V} x[u, v] <= buy;\n"
              "s.t. product{u in U, k in K}: sell[u, k] + (if u in B and k in C then mix[u, k] else 0)"
              " <= sum{v in V} yield[u, v, k] * x[u, v];\n"
              "s.t. capacity{u in U}: sum{v in V} x[u, v] <= cap[u];\n"
              "s.t. index{b in B}: sum{c in C} sui[b, c] * mix[b, c] <= 4 * sum{c in C} mix[b, c];\n"
              "s.t. target{b in B}: mix[b, 'K0'] - 0.3 * sum{c in C} mix[b, c] = up[b] - down[b];\n"
              "s.t. ratio{b in B}: x[b, 'V0'] = 2 * x[b, 'V1'];\nend;\n";
    // The text is left without a semicolon after its last set. WritePeriods relies on that, and
    // the final write supplies it.
    std::string dat = "data;\nset V :=";
    for (int v = 0; v < kVectors; ++v)
        dat += " V" + std::to_string(v);
    dat += ";\nset U :=";
    for (int u = 0; u < units; ++u)
        dat += " S" + code(u);
    dat += ";\nset K :=";
    for (int k = 0; k < kProducts; ++k)
        dat += " K" + std::to_string(k);
    // These collect the twin's parameters in the loop that fills the sheets; each stays open until
    // the final write ends it.
    std::string prices = "param price :=", caps_ = "param cap :=", costs = "param cost :=", yields = "param yield :=";
    for (int u = 0; u < units; ++u)
    {
        const std::string unit = "S" + code(u);
        text(submods, u + 1, 0, unit);
        text(submods, u + 1, 1, "unit " + std::to_string(u));
        text(caps, u + 1, 0, "C" + code(u));
        x.SetNumber(caps, u + 1, 1, Capacity(u));
        caps_ += " " + unit + " " + std::to_string(Capacity(u));
        for (int p = 0; p < kProducts; ++p)
        {
            // Row 0 holds the headings: product 3 of unit 2 is in row 44 of both SELL and BLNPROP.
            // The last product is in row units * 20, and the blends' sales follow it.
            const int row = u * kProducts + p + 1;
            text(sell, row, 0, product(u, p));
            x.SetNumber(sell, row, 1, Price(u, p));
            text(blnprop, row, 0, product(u, p));
            x.SetNumber(blnprop, row, 1, 0.7 + p * 0.01);
            // 0.001 to 0.009. The blends' indexes further down repeat this formula, so the two
            // have to change together.
            x.SetNumber(blnprop, row, 2, 0.001 * (1 + (u + p) % 9));
            prices += " " + unit + " K" + std::to_string(p) + " " + std::to_string(Price(u, p));
        }
        // A unit's sheet has the crude in row 1, the products in rows 2 to 21, the capacity in row
        // 22 and the objective in row 23, with one column per vector.
        const int s = x.AddSheet(CString(unit.c_str()));
        text(s, 0, 0, "ROWNAMES");
        text(s, 1, 0, "VBALZZZ");
        for (int p = 0; p < kProducts; ++p)
            text(s, 2 + p, 0, "VBAL" + product(u, p));
        text(s, 2 + kProducts, 0, "CCAP" + code(u));
        text(s, 3 + kProducts, 0, "OBJFN");
        for (int v = 0; v < kVectors; ++v)
        {
            const std::string vec = "V" + std::to_string(v);
            text(s, 0, v + 1, vec);
            x.SetNumber(s, 1, v + 1, 1);
            // Output is negative here and positive in the twin's yield. Vector 15 makes 0.6 of
            // product 15 (row 17) and 0.3 of product 2 (row 4). An offset of 7 among 20 products
            // never hits the same row twice, so neither value overwrites the other.
            x.SetNumber(s, 2 + v % kProducts, v + 1, -0.6);
            x.SetNumber(s, 2 + (v + 7) % kProducts, v + 1, -0.3);
            x.SetNumber(s, 2 + kProducts, v + 1, 1);
            // Negative because the objective is maximized; the twin subtracts the same cost in its
            // formula.
            x.SetNumber(s, 3 + kProducts, v + 1, -Cost(u, v));
            costs += " " + unit + " " + vec + " " + std::to_string(Cost(u, v));
            yields += " " + unit + " " + vec + " K" + std::to_string(v % kProducts) + " 0.6";
            yields += " " + unit + " " + vec + " K" + std::to_string((v + 7) % kProducts) + " 0.3";
        }
        table(unit, 7);
    }
    std::string blendData;
    if (options.blendTables)
    {
        // Sulphur 0.0005, 0.005 and 0.02 have the indexes 1, 4 and 9.
        const double xs[] = {0.0005, 0.005, 0.02}, ys[] = {1, 4, 9};
        // Linear between the curve's points: 0.001 gives 1 + 3 * 0.0005 / 0.0045 = 1.333, and
        // 0.009 gives 4 + 5 * 0.004 / 0.015 = 5.333. The products' sulphur lies within the curve,
        // so nothing is extrapolated. At 0.005 both pieces give 4, so the choice of piece doesn't
        // matter there.
        auto index = [&](double s)
        {
            const int k = s <= xs[1] ? 0 : 1;
            return ys[k] + (ys[k + 1] - ys[k]) * (s - xs[k]) / (xs[k + 1] - xs[k]);
        };
        const int sheetIndex = x.AddSheet("INDEX");
        text(sheetIndex, 0, 0, "ROWNAMES");
        text(sheetIndex, 1, 0, "SUL");
        text(sheetIndex, 2, 0, "SUI");
        for (int k = 0; k < 3; ++k)
        {
            text(sheetIndex, 0, k + 1, std::to_string(k + 1));
            x.SetNumber(sheetIndex, 1, k + 1, xs[k]);
            x.SetNumber(sheetIndex, 2, k + 1, ys[k]);
        }
        const int blends = x.AddSheet("BLENDS"), blnmix = x.AddSheet("BLNMIX"), blnspec = x.AddSheet("BLNSPEC"),
                  blntarg = x.AddSheet("BLNTARG"), ratio = x.AddSheet("RATIO");
        // An empty heading marks the sheets whose columns are the blends; the loop over the blends
        // names those.
        for (const auto& [s, head] : {std::pair{blends, "SPEC"}, std::pair{blnmix, ""}, std::pair{blnspec, ""},
                                      std::pair{blntarg, ""}, std::pair{ratio, ""}})
        {
            text(s, 0, 0, "ROWNAMES");
            if (*head != '\0')
                text(s, 0, 1, head);
        }
        text(blnspec, 1, 0, "XSUI");
        text(blntarg, 1, 0, "UALL");
        text(blntarg, 2, 0, "DALL");
        std::string sets = "set B :=", suis = "param sui :=";
        // n counts the blends and places their rows and columns, while u is the unit a blend
        // belongs to: the third blend has n = 2 and u = 20.
        int n = 0, sellRow = units * kProducts + 1;
        for (int u = 0; u < units; u += 10, ++n)
        {
            // The number goes by u, as CodesNamed counts it; numbering by n would break that
            // count. The twin has no code for the blend and names it by its unit.
            const std::string blend = Code(units * kProducts + u, base), unit = "S" + code(u);
            sets += " " + unit;
            text(sell, sellRow, 0, blend);
            // The same 20 stands in the twin's objective as the value of mix.
            x.SetNumber(sell, sellRow++, 1, 20);
            text(blends, n + 1, 0, blend);
            x.SetNumber(blends, n + 1, 1, 1);
            text(blnmix, 0, n + 1, blend);
            text(blnspec, 0, n + 1, blend);
            // The limit 4 is the right side of the twin's index constraint.
            x.SetNumber(blnspec, 1, n + 1, 4);
            text(blntarg, 0, n + 1, blend);
            x.SetNumber(blntarg, 1, n + 1, 1);
            x.SetNumber(blntarg, 2, n + 1, 1);
            // Each blend has a target row of its own because its first component is a different
            // product. The 0.3 is the share of K0 in the twin's target constraint, where a
            // deviation up or down costs 1.
            text(blntarg, 3 + n, 0, product(u, 0));
            x.SetNumber(blntarg, 3 + n, n + 1, 0.3);
            for (int c = 0; c < 3; ++c)
            {
                // Three rows per blend: component 1 of the blend with n = 2 is in row 8. The three
                // components are K0 to K2, the twin's set C.
                text(blnmix, 3 * n + c + 1, 0, product(u, c));
                x.SetNumber(blnmix, 3 * n + c + 1, n + 1, 1);
                suis += " " + unit + " K" + std::to_string(c) + " " + std::to_string(index(0.001 * (1 + (u + c) % 9)));
            }
            // Each blend has one column and two rows here, rows 3 and 4 for n = 1. The
            // coefficients 2 and 1 stand for the twin's x[b, 'V0'] = 2 * x[b, 'V1'].
            text(ratio, 0, n + 1, code(u));
            text(ratio, 2 * n + 1, 0, unit + "V0");
            x.SetNumber(ratio, 2 * n + 1, n + 1, 2);
            text(ratio, 2 * n + 2, 0, unit + "V1");
            x.SetNumber(ratio, 2 * n + 2, n + 1, 1);
        }
        table("INDEX", 5);
        table("BLENDS", 3);
        table("BLNMIX", 3);
        table("BLNSPEC", 3);
        table("BLNTARG", 3);
        table("RATIO", 5);
        blendData = sets + ";\nset C := K0 K1 K2;\n" + suis + ";\n";
    }
    std::string settings = "    <Setting>\n      <Name>VOLBASIS</Name>\n      <Value>1</Value>\n    </Setting>\n";
    if (options.wholeRun)
    {
        // Case 1 is the base, without changes (a case whose changes leave
        // the base matrix as it is is not solved); case 2 prices the crude
        // higher, case 3 halves the first unit's capacity.
        const int c = x.AddSheet("CASE");
        int row = 0;
        // Writes two texts and moves to the next row. Lines with a number are written by hand and
        // have to advance row themselves.
        auto line = [&](const std::string& a, const std::string& b)
        {
            text(c, row, 0, a);
            text(c, row, 1, b);
            ++row;
        };
        line("CASE 1", "Base");
        line("CASE 2", "Crude at 11");
        line("TABLE", "BUY");
        line("ROWNAMES", "COST");
        text(c, row, 0, "ZZZ");
        x.SetNumber(c, row++, 1, 11);
        line("CASE 3", "First unit at half capacity");
        line("TABLE", "CAPS");
        line("ROWNAMES", "MAX");
        text(c, row, 0, "C" + code(0));
        x.SetNumber(c, row++, 1, Capacity(0) / 2);
        // Cases 1 to 3 are written whatever the count asked for. From case 4 the crude costs k +
        // 8, so 12 and up, and no case repeats the base's 10 or the 11 of case 2.
        for (int k = 4; k <= options.cases; ++k)
        {
            line("CASE " + std::to_string(k), "Crude at " + std::to_string(k + 8));
            line("TABLE", "BUY");
            line("ROWNAMES", "COST");
            text(c, row, 0, "ZZZ");
            x.SetNumber(c, row++, 1, k + 8);
        }
        table("CASE", 5);
        auto setting = [&](const char* name, const std::string& value)
        {
            settings += std::string("    <Setting>\n      <Name>") + name + "</Name>\n      <Value>" + value +
                        "</Value>\n    </Setting>\n";
        };
        setting("SummarySolutionReportOn", "1");
        // The matrix's sizes, each at least the least value the setting takes
        // (a smaller one stops the run before it starts).
        setting("LPMatrixRows", std::to_string(std::max(units * 21 + 100, 1000)));
        // A unit has 60 columns, 40 vectors and 20 sales, and 21 rows, 20 products and a capacity.
        // With 100 units that asks for 6100 columns; with 10 the 700 are raised to 2000.
        setting("LPMatrixColumns", std::to_string(std::max(units * 60 + 100, 2000)));
        // A vector has five coefficients, so a unit's sheet holds 200; the 300 leave room for the
        // sales and the rest.
        setting("LPNonZeros", std::to_string(std::max(units * 300 + 1000, 50000)));
    }
    // Has to come before the save and before the table list is closed, since it adds sheets,
    // tables and settings and rewrites both twin texts.
    if (options.periods > 0)
        WritePeriods(x, options.periods, table, settings, mod, dat);
    x.SaveAs(CString((folder / "Tables.xlsx").string().c_str()));
    qorx += "  </Tables>\n  <Settings>\n" + settings + "  </Settings>\n</QuorConfiguration>\n";
    // Each stream is a temporary that closes at the end of its statement, so the files can be read
    // as soon as the function returns, as the global model does.
    std::ofstream(folder / "QuorModel.qorx") << qorx;
    std::ofstream(folder / "twin.mod") << mod;
    // The first semicolon ends the set left open in dat. The blends' data brings its own and is
    // empty without blend tables.
    std::ofstream(folder / "twin.dat") << dat << ";\n"
                                       << prices << ";\n"
                                       << caps_ << ";\n"
                                       << costs << ";\n"
                                       << yields << ";\n"
                                       << blendData << "end;\n";
    std::ofstream(folder / "CONFIG.LPS") << "PROBLEM       =MPSPROB.MPS\nSOLUTION      =SOLUTION.FIL\n"
                                            "MIN-MAX       =MAX\nILAST = 0\n";
    return m;
}

namespace
{

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The plant's twin with every name of its own made the plant's (suffix _k),
// its objective one term of the company's.
std::string PlantTwin(std::string text, const std::string& suffix, bool data)
{
    // Matches whole words only, so the elements K0 or V1 and the small index letters keep their
    // names. A name added to a twin's model has to be added here too, or the joined plants would
    // declare it twice.
    static const std::regex model(
        R"(\b(U|V|K|T|n|len|pvf|ccost|yield|cost|price|cap|buy|x|sell|stock|margin|money|crude|product|capacity)\b)");
    static const std::regex statement(R"(\b(set|param) (\w+) :=)");
    // In data only the name after set or param changes: "set U :=" becomes "set U_0 :=". The
    // values stay as they are, and the plants can share element names because their sets differ.
    if (data)
        return std::regex_replace(text, statement, "$1 $2" + suffix + " :=");
    text = std::regex_replace(text, model, "$1" + suffix);
    // "maximize margin_k: ..." becomes the plant's part of the company's money.
    const std::size_t at = text.find("maximize ");
    if (at != std::string::npos)
    {
        const std::size_t colon = text.find(':', at);
        const std::string name = text.substr(at + 9, colon - at - 9);
        // "maximize margin_0: e;" becomes "var margin_0; s.t. definemargin_0: margin_0 = e;". The
        // variable has no bounds, so a plant may also run at a loss. The suffix is already in the
        // name, since the renaming came first.
        text.replace(at, colon - at + 1, "var " + name + "; s.t. define" + name + ": " + name + " =");
    }
    return text;
}

} // namespace

// Throws std::invalid_argument for a plant count out of range, and passes on what
// WriteGeneratedModel throws. The plants share their options and so their numbers; they differ in
// folder and suffix.
GeneratedGlobalModel WriteGeneratedGlobalModel(const fs::path& home, int plants,
                                               const GeneratedModelOptions& plantOptions)
{
    // The global model's MODELS names its plants by one character each.
    if (plants < 1 || plants > static_cast<int>(std::strlen(kPeriodCodes)))
        throw std::invalid_argument("A generated global model has 1 to " + std::to_string(std::strlen(kPeriodCodes)) +
                                    " plants (one character each), not " + std::to_string(plants));
    GeneratedGlobalModel g;
    g.home = home;
    const fs::path folder = g.Folder();
    std::string mod, dat = "data;\n", total;
    for (int k = 0; k < plants; ++k)
    {
        GeneratedModelOptions options = plantOptions;
        options.reuse = false;
        // Plants with the same options get the same model name, so each is built in a folder of
        // its own and then moved to PLANT0, PLANT1 and so on.
        const fs::path scratch = home / ("plant-" + std::to_string(k));
        GeneratedModelFolder plant = WriteGeneratedModel(scratch, options);
        const fs::path to = home / ("PLANT" + std::to_string(k));
        // A folder left by an earlier run has to go first: a rename onto a directory with files in
        // it fails.
        fs::remove_all(to);
        fs::rename(plant.Folder(), to);
        fs::remove_all(scratch);
        // The description still points to the scratch folder and has to follow the move.
        plant.home = home;
        plant.name = to.filename().string();
        const std::string suffix = "_" + std::to_string(k);
        std::string own = ReadText(to / "twin.mod");
        // The last "end;" is cut from each plant's text, since it would end the joined model
        // early; a single one is added after the loop. The data's head and end are treated alike.
        own = own.substr(0, own.rfind("end;"));
        mod += PlantTwin(own, suffix, false);
        std::string data = ReadText(to / "twin.dat");
        data = data.substr(std::string("data;\n").size());
        dat += PlantTwin(data.substr(0, data.rfind("end;")), suffix, true);
        const bool periodic = plantOptions.periods > 0;
        // Has to be the objective's name in the plant's twin, money with periods and margin
        // without. Two plain plants give "margin_0 + margin_1".
        total += std::string(k == 0 ? "" : " + ") + (periodic ? "money" : "margin") + suffix;
        g.plants.push_back(plant);
    }
    mod += "maximize company: " + total + ";\nend;\n";
    dat += "end;\n";
    fs::create_directories(folder);
    CXlsxEditor x;
    x.CreateNew("MODELS");
    auto text = [&](int s, int r, int c, const std::string& t) { x.SetText(s, r, c, CString(t.c_str())); };
    text(0, 0, 0, "ROWNAMES");
    text(0, 0, 1, "TEXT");
    for (int k = 0; k < plants; ++k)
    {
        // The row is named by the character at the plant's position and the text by its folder:
        // code 1 is PLANT0 and code A is PLANT9.
        text(0, k + 1, 0, std::string(1, kPeriodCodes[k]));
        text(0, k + 1, 1, g.plants[static_cast<std::size_t>(k)].name);
    }
    std::string qorx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n"
                       "  <Tables>\n";
    auto table = [&](const std::string& name, int kind)
    {
        qorx += "    <Table>\n      <Name>" + name + "</Name>\n      <File>Global.xlsx[" + name +
                "]</File>\n      <Enabled>1</Enabled>\n      <TableType>" + std::to_string(kind) +
                "</TableType>\n    </Table>\n";
    };
    table("MODELS", 11);
    // The global model repeats the plants' periods; the codes and formulas are the same, so both
    // levels agree on lengths and factors.
    if (plantOptions.periods > 0)
    {
        const int p = x.AddSheet("PERIODS");
        text(p, 0, 0, "ROWNAMES");
        text(p, 0, 1, "LEN");
        text(p, 0, 2, "PVF");
        for (int t = 0; t < plantOptions.periods; ++t)
        {
            text(p, t + 1, 0, std::string(1, kPeriodCodes[t]));
            x.SetNumber(p, t + 1, 1, PeriodLength(t));
            x.SetNumber(p, t + 1, 2, 1 - 0.01 * t);
        }
        table("PERIODS", 10);
    }
    x.SaveAs(CString((folder / "Global.xlsx").string().c_str()));
    qorx += "  </Tables>\n  <Settings>\n    <Setting>\n      <Name>ModelType</Name>\n      <Value>" +
            std::string(plantOptions.periods > 0 ? "3" : "2") +
            "</Value>\n    </Setting>\n    <Setting>\n      <Name>VOLBASIS</Name>\n      <Value>1</Value>\n"
            "    </Setting>\n  </Settings>\n</QuorConfiguration>\n";
    std::ofstream(folder / "QuorModel.qorx") << qorx;
    std::ofstream(folder / "twin.mod") << mod;
    std::ofstream(folder / "twin.dat") << dat;
    std::ofstream(folder / "CONFIG.LPS") << "PROBLEM       =MPSPROB.MPS\nSOLUTION      =SOLUTION.FIL\n"
                                            "MIN-MAX       =MAX\nILAST = 0\n";
    return g;
}

// Returns the workbook's path, or an empty string when the folder cannot be made. Every call makes
// a new folder and leaves it on disk, so removing it is up to the caller.
std::string MakeSupplyDemandWorkbook(int nRows, int nPeriods)
{
    std::string folder = (std::filesystem::temp_directory_path() / "quor-sd-bench-XXXXXX").string();
    // mkdtemp writes the final name over the six X in place, so folder holds the real path
    // afterwards.
    if (!mkdtemp(folder.data()))
        return std::string();
    const std::string path = folder + "/Bench.xlsx";
    CXlsxEditor editor;
    editor.CreateNew("BUY");
    const char* const fixed[] = {"ROWNAMES", "TEXT", "COST", "MIN", "MAX"};
    int column = 0;
    for (const char* name : fixed)
        editor.SetText(0, 0, column++, name);
    // Three columns per period behind the five fixed ones: two periods give 11 columns, from MIN1
    // to COST2.
    for (int k = 1; k <= nPeriods; ++k)
    {
        for (const char* prefix : {"MIN", "MAX", "COST"})
        {
            CString name;
            name.Format("%s%d", prefix, k);
            editor.SetText(0, 0, column++, name);
        }
    }
    const int columns = column;
    for (int r = 1; r <= nRows; ++r)
    {
        CString code, text;
        code.Format("S%05d", r);
        text.Format("Stream %d", r);
        editor.SetText(0, r, 0, code);
        editor.SetText(0, r, 1, text);
        for (int c = 2; c < columns; ++c)
            editor.SetNumber(0, r, c, r + c * 0.5);
        // Every tenth row gets a formula for MAX. It has to follow the loop above, whose number it
        // replaces.
        if (r % 10 == 0)
        {
            CString formula;
            // D is the MIN column, and sheet rows count from 1: for r = 10 the formula is D11+1,
            // which is 11.5 + 1 = 12.5.
            formula.Format("D%d+1", r + 1);
            editor.SetFormula(0, r, 4, formula);
        }
    }
    const int periods = editor.AddSheet("PERIODS");
    editor.SetText(periods, 0, 0, "ROWNAMES");
    editor.SetText(periods, 0, 1, "TEXT");
    for (int k = 1; k <= nPeriods; ++k)
    {
        CString code;
        // The code is the same number that ends the period's column names in BUY, so it may have
        // more than one digit here.
        code.Format("%d", k);
        editor.SetText(periods, k, 0, code);
        editor.SetText(periods, k, 1, "period " + code);
    }
    editor.SaveAs(path.c_str());
    return path;
}

} // namespace benchmodels
