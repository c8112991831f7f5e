// The example refinery written twice from one statement: as the model tables
// of examples/Refinery and as the MathProg twin in tests/data/refinery. The
// optimum the twin recorded for each case (expected.txt) is checked against
// the tables as the program delivers them, with the case's changes from the
// model's CASE table laid over them: it meets every balance, capacity, bound,
// user row and specification the tables state, its objective is the one the
// tables' prices and costs give, and every blend quality recorded from the
// recipe is the one the tables' component qualities give. Two writings that
// disagreed on a number would fail here.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "cases/CaseTableReader.h"
#include "cases/RawCase.h"
#include "host/HostModelServices.h"
#include "host/ModelTableReader.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "tests/host/EngineTestServices.h"
#include "tests/host/RefineryExpected.h"
#include "tests/support/TestData.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace refinerytest;

namespace
{

// Cuts the padding off a fixed-width field that has no terminator of its own. The explicit count
// of 2 puts the NUL into the set of padding characters; without it the set would end at the blank.
// A field of padding alone gives an empty string.
std::string Trimmed(const char* field, int width)
{
    std::string s(field, static_cast<std::size_t>(width));
    const std::size_t end = s.find_last_not_of(" \0", std::string::npos, 2);
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// A table as the engine receives it, cells by (row, column); empty cells absent.
struct Table
{
    // Both lists keep the order of delivery and name a row or column even when none of its cells
    // holds a value.
    std::vector<std::string> rows, columns;
    std::map<std::pair<std::string, std::string>, double> cells;

    bool Has(const std::string& r, const std::string& c) const { return cells.count({r, c}) != 0; }
    // An empty cell reads as the fallback, so a caller that must tell empty from zero asks Has
    // first.
    double Get(const std::string& r, const std::string& c, double none = 0) const
    {
        const auto it = cells.find({r, c});
        return it == cells.end() ? none : it->second;
    }
};

// Fetches one table through ReadModelTable into buffers of fixed capacity and unpacks it. The name
// goes in padded with blanks to eight characters. A non-zero return code fails the test without
// ending it and yields an empty table.
Table Request(const std::string& name)
{
    constexpr int kRows = 200, kColumns = 50, kKey = 8, kText = 40;
    std::string field(8, ' ');
    field.replace(0, name.size(), name);
    const std::string model(kModelNameWidth, ' ');
    std::vector<char> rowKeys(kRows * kKey), columnKeys(kColumns * kKey), texts(kRows * kText);
    std::vector<float> values(kRows * kColumns);
    char error1[8], error2[8];
    int rows = 0, columns = 0, textColumns = 0;
    const int rc = ReadModelTable(field.data(), model.data(), kRows, kColumns, kRows * kColumns, kKey, kKey, kText,
                                  &rows, &columns, &textColumns, rowKeys.data(), columnKeys.data(), texts.data(),
                                  values.data(), error1, error2, 0);
    Table t;
    EXPECT_EQ(rc, 0) << name;
    if (rc != 0)
        return t;
    for (int c = 0; c < columns; ++c)
        t.columns.push_back(Trimmed(columnKeys.data() + c * kKey, kKey));
    for (int r = 0; r < rows; ++r)
    {
        t.rows.push_back(Trimmed(rowKeys.data() + r * kKey, kKey));
        // Values lie packed by the number of columns delivered, not by the capacity kColumns: with
        // 3 columns, row 2 and column 1 are at index 2 * 3 + 1 = 7. Leaving out kQuorMissingValue
        // is what lets Has tell an empty cell from a zero.
        for (int c = 0; c < columns; ++c)
            if (const float v = values[static_cast<std::size_t>(r * columns + c)]; v != kQuorMissingValue)
                t.cells[{t.rows.back(), t.columns[c]}] = v;
    }
    return t;
}

// The tolerance scales with b, the reference, but does not shrink below b = 1: at 1e-6, a b of
// 5000 allows 0.005 and a b of 0.01 still allows 0.000001.
bool Near(double a, double b, double tolerance = 1e-6)
{
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

class RefineryExampleTest : public ::testing::Test
{
protected:
    // The model is copied into a temporary home, and the options name that home and model before
    // LoadModel runs. A failed ASSERT here keeps the test body from running on a half-built state.
    void SetUp() override
    {
        ResetServicesWithRecordingRunLog();
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_home / "Refinery"));
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        theApp.m_bUnattended = true;
        GetProgramOptions().HomeDirectory = CString(m_home.string().c_str());
        GetProgramOptions().Model = "Refinery";
        ASSERT_TRUE(theApp.LoadModel());
        std::string error;
        ASSERT_TRUE(ReadExpectedCases(RefineryDataDir() + "/expected.txt", m_expected, error)) << error;
    }

    // Every table of the model's statement, read through the table request.
    std::map<std::string, Table> ReadTables()
    {
        std::map<std::string, Table> t;
        for (const char* name : {"BUY", "SELL", "UTILBUY", "UTILSEL", "CAPS", "SUBMODS", "ROWS", "BOUNDS", "BLENDS",
                                 "BLNMIX", "BLNSPEC", "WSPECS", "SCALE", "SETUP"})
            t[name] = Request(name);
        // Component qualities are the model's BLNPROP, requested as BLNALL.
        t["BLNPROP"] = Request("BLNALL");
        // Each row of SUBMODS names a further table. Inserting into the map while looping over one
        // of its entries is fine, because std::map keeps references to existing elements valid.
        for (const std::string& submodel : t["SUBMODS"].rows)
            t[submodel] = Request(submodel);
        return t;
    }

    CHeadlessMessagePresenter m_presenter;
    testsupport::TempFolder m_homeFolder{"refinery-example"};
    const fs::path m_home = m_homeFolder.path();
    std::vector<ExpectedCase> m_expected;
    // Declared last: gone first, before the presenter it uninstalls.
    testsupport::AppStateGuard m_state;
};

// The recorded optimum of one case against the tables.
void CheckAgainstTables(std::map<std::string, Table>& t, const ExpectedCase& x)
{
    // A column that was not recorded counts as zero, which would hide a misspelt name. The loops
    // over trades and submodels therefore assert that the column exists before they use it.
    auto act = [&](const std::string& column)
    {
        const auto it = x.columns.find(column);
        return it == x.columns.end() ? 0.0 : it->second.second;
    };
    // Activity of every balance and capacity row, and the sum of its terms'
    // sizes: the tables hold single-precision numbers, so a row is compared
    // relative to its terms.
    std::map<std::string, double> row, size;
    // In the balance rows, use counts positive and supply negative, so a balance is met when its
    // sum is at most zero. Buying 10 and using 8 gives -2, an allowed surplus.
    auto add = [&](const std::string& r, double term)
    {
        row[r] += term;
        size[r] += std::fabs(term);
    };
    double objective = 0;

    auto bounds = [&](const Table& table, const std::string& r, double activity)
    {
        // Without a MIN cell the lower bound is zero; without a MAX cell there is no upper bound.
        EXPECT_GE(activity, table.Get(r, "MIN", 0) - 1e-6) << r;
        if (table.Has(r, "MAX"))
        {
            EXPECT_LE(activity, table.Get(r, "MAX") + 1e-6) << r;
        }
    };
    // The sign drives three things at once: the column's prefix, the direction of the money and
    // the side of the balance. Buying 10 at a cost of 3 takes 30 off the objective and adds -10 to
    // the balance row.
    for (const auto& [table, price, sign, balance] :
         {std::tuple{"BUY", "COST", -1, "VBAL"}, std::tuple{"SELL", "PRICE", 1, "VBAL"},
          std::tuple{"UTILBUY", "COST", -1, "UBAL"}, std::tuple{"UTILSEL", "PRICE", 1, "UBAL"}})
    {
        for (const std::string& s : t[table].rows)
        {
            const std::string column = (sign < 0 ? "PURC" : "SELL") + s;
            ASSERT_TRUE(x.columns.count(column)) << column;
            objective += sign * t[table].Get(s, price) * act(column);
            add(balance + s, sign * act(column));
            bounds(t[table], s, act(column));
        }
    }
    for (const std::string& submodel : t["SUBMODS"].rows)
    {
        const Table& sub = t[submodel];
        for (const std::string& mode : sub.columns)
        {
            const std::string column = submodel + mode;
            ASSERT_TRUE(x.columns.count(column)) << column;
            // The OBJFN row of a submodel is money per unit of activity and goes to the objective.
            // The other rows already carry the full matrix row name, so they add to balances and
            // capacities as they stand.
            for (const std::string& r : sub.rows)
                if (sub.Has(r, mode) && r == "OBJFN")
                    objective += sub.Get(r, mode) * act(column);
                else if (sub.Has(r, mode))
                    add(r, sub.Get(r, mode) * act(column));
        }
    }
    // The rows of BOUNDS are full column names, so they need no prefix.
    for (const std::string& column : t["BOUNDS"].rows)
        bounds(t["BOUNDS"], column, act(column));
    for (const std::string& r : t["ROWS"].rows)
    {
        double lhs = 0;
        for (const std::string& column : t["ROWS"].columns)
            if (column != "RHS" && t["ROWS"].Has(r, column))
                lhs += t["ROWS"].Get(r, column) * act(column);
        // The comparison below is a less-or-equal, so a row name that starts with another letter
        // ends the check of this case instead of being tested the wrong way round.
        ASSERT_EQ(r[0], 'L') << r;
        EXPECT_LE(lhs, t["ROWS"].Get(r, "RHS") + 1e-6) << r;
    }

    // Blends: spec blends take their components into B columns; formula
    // blends take fixed fractions.
    std::set<std::string> weightQualities(t["WSPECS"].rows.begin(), t["WSPECS"].rows.end());
    // The factor that turns volume times SPG into weight: 100 of volume at SPG 0.8 weighs 100 *
    // 0.8 * 0.1587 = 12.696.
    const double vtw = t["SETUP"].Get("VTW", t["SETUP"].columns.at(0));
    EXPECT_TRUE(Near(vtw, 0.1587));
    bool formulaBlendMade = false, weightSpecHeld = false, volumeSpecHeld = false;
    for (const std::string& b : t["BLENDS"].rows)
    {
        const Table& mix = t["BLNMIX"];
        // A blend without a SPEC cell is a formula blend: making 100 with a fraction of 0.3 uses
        // 30 of that component and supplies 100 of the blend.
        if (!t["BLENDS"].Has(b, "SPEC"))
        {
            for (const std::string& c : mix.rows)
                if (mix.Has(c, b))
                    add("VBAL" + c, mix.Get(c, b) * act("FBLN" + b));
            add("VBAL" + b, -act("FBLN" + b));
            // The threshold of 1 keeps a numerically tiny activity from counting as a blend that
            // was made.
            formulaBlendMade = formulaBlendMade || act("FBLN" + b) > 1;
            continue;
        }
        double volume = 0, weight = 0;
        for (const std::string& c : mix.rows)
            if (mix.Has(c, b))
            {
                add("VBAL" + c, act("B" + c + b));
                volume += act("B" + c + b);
                weight += t["BLNPROP"].Get(c, "SPG") * vtw * act("B" + c + b);
            }
        add("VBAL" + b, -act("BVBL" + b));
        // The recorded volume and weight totals must both follow from the component columns, since
        // they are the divisors of the qualities below.
        EXPECT_TRUE(Near(volume, act("BVBL" + b))) << b;
        EXPECT_TRUE(Near(weight, act("BWBL" + b))) << b;
        for (const std::string& spec : t["BLNSPEC"].rows)
        {
            if (!t["BLNSPEC"].Has(spec, b))
                continue;
            // The first letter of a specification row gives its direction, N for a minimum and
            // otherwise a maximum; the rest is the quality's name.
            const std::string q = spec.substr(1);
            const bool byWeight = weightQualities.count(q) != 0;
            double amount = 0;
            for (const std::string& c : mix.rows)
                if (mix.Has(c, b))
                {
                    ASSERT_TRUE(t["BLNPROP"].Has(c, q)) << c << " " << q;
                    // Qualities listed in WSPECS average by weight, the others by volume. Take 60
                    // of quality 90 and SPG 0.7 with 40 of quality 95 and SPG 0.8: by volume the
                    // blend is 9200 / 100 = 92, by weight 6820 / 74 = 92.16, where the weight
                    // factor cancels out.
                    amount +=
                        t["BLNPROP"].Get(c, q) * act("B" + c + b) * (byWeight ? t["BLNPROP"].Get(c, "SPG") * vtw : 1.0);
                }
            // A blend that was not made divides zero by zero, and the comparisons below fail on
            // the NaN.
            const double quality = amount / (byWeight ? weight : volume);
            const double value = t["BLNSPEC"].Get(spec, b);
            const auto recorded = x.qualities.find(spec + b);
            ASSERT_NE(recorded, x.qualities.end()) << spec + b;
            EXPECT_TRUE(Near(recorded->second.quality, quality)) << spec + b << " " << quality;
            EXPECT_TRUE(Near(recorded->second.spec, value)) << spec + b;
            if (spec[0] == 'N')
            {
                EXPECT_GE(quality, value - 1e-6 * std::fabs(value)) << spec + b;
            }
            else
            {
                EXPECT_LE(quality, value + 1e-6 * std::fabs(value)) << spec + b;
            }
            // Held means sitting on the limit. The tolerance is ten times tighter than for the
            // recorded quality, so that a value merely close to the limit does not count.
            const bool held = Near(quality, value, 1e-7);
            (byWeight ? weightSpecHeld : volumeSpecHeld) |= held;
        }
    }

    for (const auto& [r, activity] : row)
    {
        // This has to wait until trades, submodels and blends have all added their terms. With
        // terms of 50000 and -50000 the size is 100000, so the sum may exceed zero by 0.1.
        if (r.rfind("VBAL", 0) == 0 || r.rfind("UBAL", 0) == 0)
        {
            EXPECT_LE(activity, 1e-6 * std::max(1.0, size[r])) << r;
        }
    }
    bool capacityHeld = false;
    for (const std::string& c : t["CAPS"].rows)
    {
        // A CAPS row and its matrix row share all but the first letter of the former, which CCAP
        // replaces. A capacity that was not recorded makes at() throw, which fails the test.
        const std::string r = "CCAP" + c.substr(1);
        EXPECT_TRUE(Near(row[r], x.capacityUse.at(r))) << r;
        bounds(t["CAPS"], c, row[r]);
        capacityHeld = capacityHeld || (t["CAPS"].Has(c, "MAX") && Near(row[r], t["CAPS"].Get(c, "MAX"), 1e-7));
    }
    EXPECT_TRUE(Near(objective, x.objective)) << objective << " vs " << x.objective;
    // Case 1 is the model without changes; a change in another case may well move the optimum off
    // one of these limits.
    if (x.number == 1)
    {
        // The statement promises a model whose optimum leans on each feature.
        EXPECT_TRUE(formulaBlendMade);
        EXPECT_TRUE(weightSpecHeld);
        EXPECT_TRUE(volumeSpecHeld);
        EXPECT_TRUE(capacityHeld);
    }
}

TEST_F(RefineryExampleTest, RecordedOptimumOfEveryCaseMeetsTheTablesWithTheCaseChanges)
{
    const CQuorModelFile* model = FindEngineModel("Refinery");
    ASSERT_NE(model, nullptr);
    CCaseState state;
    state.m_pModel = const_cast<CQuorModelFile*>(model);
    CRawCaseArray cases;
    ASSERT_TRUE(ReadCaseTables(state, *model, cases, FALSE));
    ASSERT_EQ(cases.GetSize(), static_cast<int>(m_expected.size()));
    {
        // The cases also pass the run's own reading, its checks included.
        CCaseState run;
        run.m_pModel = state.m_pModel;
        EXPECT_TRUE(ReadRawCases(run, *model, run.m_arrRawCases, run.m_arrLocalRawCases));
        EXPECT_EQ(run.m_arrRawCases.GetSize(), cases.GetSize());
    }

    std::set<double> objectives;
    for (const ExpectedCase& x : m_expected)
    {
        SCOPED_TRACE("case " + std::to_string(x.number) + " " + x.title);
        // Read afresh for each case, so that the change laid over one case does not leak into the
        // next.
        std::map<std::string, Table> tables = ReadTables();
        const CRawCase* raw = nullptr;
        for (int i = 0; i < cases.GetSize(); ++i)
            if (cases[i]->m_nCase == x.number)
                raw = cases[i];
        ASSERT_NE(raw, nullptr);
        int changes = 0;
        for (int i = 0; i < raw->m_arrTables.GetSize(); ++i)
        {
            const CCaseTable* table = raw->m_arrTables[i];
            for (int v = 0; v < table->m_arrValues.GetSize(); ++v)
            {
                const CCaseValue* value = table->m_arrValues[v];
                // A change must hit a cell that already has a value. A misspelt table, row or
                // column would otherwise add a new cell that the checks might not look at.
                ASSERT_TRUE(tables[table->m_strName.str()].Has(value->m_strRow.str(), value->m_strColumn.str()));
                // Narrowed to float because the delivered cells come from a float buffer, so
                // changed and unchanged numbers carry the same rounding.
                tables[table->m_strName.str()].cells[{value->m_strRow.str(), value->m_strColumn.str()}] =
                    static_cast<float>(value->m_dValue);
                ++changes;
            }
        }
        // Case 1 stands for the tables as they are, and each further case changes exactly one
        // cell.
        EXPECT_EQ(changes, x.number == 1 ? 0 : 1);
        CheckAgainstTables(tables, x);
        objectives.insert(x.objective);
    }
    EXPECT_EQ(objectives.size(), m_expected.size()); // every change moves the optimum
}

} // namespace
