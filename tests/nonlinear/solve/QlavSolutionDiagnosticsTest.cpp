// What the end of a nonlinear solve says about the solved point, and the
// guess variables it hands the PGUESS workbook writer.
#include "formats/TableFilTable.h"
#include "nonlinear/solve/QlavSolutionDiagnostics.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// One solved column as a test row spells it: name, solution value, reduced cost, lower bound,
// upper bound. {"QSULPOL", 2.5, 0.75, 0.5, 2.5} therefore sits at its upper bound with a reduced
// cost of 0.75.
struct Column
{
    const char* name;
    double x, d, lo, up;
};

SolvedColumns Columns(std::initializer_list<Column> list)
{
    SolvedColumns c;
    for (const Column& k : list)
    {
        // The size is read before the name is pushed, so the first column gets index 0 and each
        // index fits all five vectors. Moving this below the push would shift every lookup by one.
        c.index.emplace(k.name, static_cast<int>(c.names.size()));
        c.names.push_back(k.name);
        c.values.push_back(k.x);
        c.reducedCosts.push_back(k.d);
        c.lower.push_back(k.lo);
        c.upper.push_back(k.up);
    }
    return c;
}

// A name list (the lists are not copied or moved).
struct Names
{
    explicit Names(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            list.AddTail(n);
    }
    CStringList list;
};

// POOLCOLT: the pool POL's qualities are collected by column POOLPOL.
bool PoolColumns(const CString& tag, CTableFilTable& table)
{
    // Only the untagged table exists here; asking for a tagged one returns false and adds no rows.
    if (!tag.IsEmpty())
        return false;
    int row = 0;
    // Rows carry no values, only names. RSULPOL matches QSULPOL after its first letter, which is
    // how the expected lines below come to name POOLPOL.
    table.FindOrAddRow("RSULPOL", "POOLPOL", row);
    table.FindOrAddRow("RSPGPOL", "POOLPOL", row);
    table.FindOrAddRow("RVISPO", "POOLPOL", row); // not seven characters: no pool of its own
    return true;
}

} // namespace

TEST(QlavSolutionDiagnostics, NamesEachVariableHeldAtABound)
{
    // Every case gets this list, though most have none of its columns and no case has NOSUCH, so a
    // listed name without a solved column must add no line.
    const Names go({"GOX", "GOY", "GOZ", "NOSUCH"});
    const CStringList none;
    struct Case
    {
        const char* what;
        std::initializer_list<Column> columns;
        const CStringList* recursed;
        bool autoVolumeWeight;
        // An empty list means that the case must produce no line at all.
        std::vector<std::string> expected;
    };
    // The cases keep pointers to these lists, so they are declared first and outlive the table.
    const Names sul({"QSULPOL"}), spv({"QSPvPOL"});
    // The quality cases mostly change one thing from the first. A reduced cost of -0.01 is still
    // reported and 0.001 is not, so the cut-off lies between those sizes. QSPvPOL has no row of
    // its own in PoolColumns and reaches POOLPOL through RSPGPOL, only with the volume weights on.
    // GOZ is at its upper bound of 50 with DJ 1 and still gives no line, unlike GOX at 100000.
    const Case cases[] = {
        {"a recursed quality at its upper bound while its pool flows",
         {{"QSULPOL", 2.5, 0.75, 0.5, 2.5}, {"POOLPOL", 40, 0, 0, 100}},
         &sul.list,
         false,
         {" Variable QSULPOL at bound 2.5 with DJ 0.75 for POOLPOL = 40"}},
        {"at its lower bound",
         {{"QSULPOL", 0.5, -0.01, 0.5, 2.5}, {"POOLPOL", 40, 0, 0, 100}},
         &sul.list,
         false,
         {" Variable QSULPOL at bound 0.5 with DJ -0.01 for POOLPOL = 40"}},
        {"a reduced cost too small to matter",
         {{"QSULPOL", 2.5, 0.001, 0.5, 2.5}, {"POOLPOL", 40, 0, 0, 100}},
         &sul.list,
         false,
         {}},
        {"a fixed quality", {{"QSULPOL", 2.5, 0.75, 2.5, 2.5}, {"POOLPOL", 40, 0, 0, 100}}, &sul.list, false, {}},
        {"inside its bounds", {{"QSULPOL", 2.4, 0.75, 0.5, 2.5}, {"POOLPOL", 40, 0, 0, 100}}, &sul.list, false, {}},
        {"an empty pool", {{"QSULPOL", 2.5, 0.75, 0.5, 2.5}, {"POOLPOL", 1e-9, 0, 0, 100}}, &sul.list, false, {}},
        {"a specific volume pooled as its gravity",
         {{"QSPvPOL", 1.3, 0.5, 1.1, 1.3}, {"POOLPOL", 40, 0, 0, 100}},
         &spv.list,
         true,
         {" Variable QSPvPOL at bound 1.3 with DJ 0.5 for POOLPOL = 40"}},
        {"without the automatic volume weights it has no pool",
         {{"QSPvPOL", 1.3, 0.5, 1.1, 1.3}, {"POOLPOL", 40, 0, 0, 100}},
         &spv.list,
         false,
         {}},
        {"global-optimisation bounds",
         {{"GOX", 1e5, 2, 0, 1e5}, {"GOY", -1e6, 3, -1e6, 1e6}, {"GOZ", 50, 1, 0, 50}},
         &none,
         false,
         {" GO Variable GOX at bound 100000 with DJ 2", " GO Variable GOY at bound -1e+06 with DJ 3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SolvedColumns columns = Columns(c.columns);
        SolutionDiagnosticsInput input;
        // The input holds only a pointer, so the columns must live until the lines have been
        // built.
        input.columns = &columns;
        input.goColumns = &go.list;
        input.recursedVariables = c.recursed;
        input.autoVolumeWeight = c.autoVolumeWeight;
        input.readPoolColumns = PoolColumns;
        std::vector<std::string> lines;
        for (const CString& line : SolutionDiagnosticLines(input))
            lines.push_back(line.str());
        // Whole lists are compared, so an extra line or a changed order fails as well.
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(QlavSolutionDiagnostics, StepBoundsAndPcalcedQualitiesOfAnEmptyPool)
{
    const SolvedColumns columns = Columns({{"QSULPOL", 1.5, 0, 0.5, 2.5},
                                           {"QSPGPOL", 0, 0, 0, 1},
                                           {"QVISNEW", 4, 0, 0, 10},
                                           {"QVISOLD", 4, 0, 0, 10},
                                           {"POOLPOL", 0, 0, 0, 100},
                                           {"X1", 3, -0.25, 0, 10}});
    // QVISNEW is calculated from the pool's sulphur, which has a value
    // although nothing flows; QVISOLD from its gravity, which is 0.
    const Names pcalced({"QVISNEW", "QVISOLD"}), sources({"QSULPOL", "QSPGPOL"});
    SolutionDiagnosticsInput input;
    input.columns = &columns;
    // X1 is 3 between 0 and 10, so its line can come only from this list and not from its bounds.
    input.stepBoundColumns = {"X1"};
    // Variables and sources pair by position: QVISNEW with QSULPOL (1.5), QVISOLD with QSPGPOL
    // (0). Both share the empty pool, so the source's value alone decides that only QVISNEW is
    // reported.
    input.pcalcVariables = &pcalced.list;
    input.pcalcSources = &sources.list;
    input.readPoolColumns = PoolColumns;
    std::vector<std::string> lines;
    for (const CString& line : SolutionDiagnosticLines(input))
        lines.push_back(line.str());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         " Variable X1 at STEP bound with DJ -0.25",
                         " The flow for PCALCed variable QVISNEW (QSULPOL = 1.5) is non-zero, but POOLPOL is zero"}));
}

TEST(QlavSolutionDiagnostics, GuessVariablesGoToTheWriterPoolFirstAndPeriodByPeriod)
{
    // QSULABC2 is left out on purpose, to show what happens to a period without a column.
    const SolvedColumns columns = Columns({{"QSULPOL1", 1.1, 0, 0, 5},
                                           {"QSULPOL2", 1.2, 0, 0, 5},
                                           {"QVISPOL1", 7, 0, 0, 50},
                                           {"QVISPOL2", 8, 0, 0, 50},
                                           {"QSULABC1", 3, 0, 0, 5}});
    // The periods are interleaved here, so the grouped result cannot come from just keeping the
    // list's order.
    const Names guesses({"QSULPOL1", "QVISPOL1", "QSULPOL2", "QVISPOL2", "QSULABC1"});
    std::vector<std::string> names;
    std::vector<double> values;
    for (const PguessExportVariable& v : PguessExportVariables(guesses.list, columns, {"1", "2"}, false))
    {
        names.push_back(v.name.str());
        values.push_back(v.value);
    }
    // The three-letter quality and pool swap places while the period stays last: QSULPOL1 becomes
    // QPOLSUL1. Five guesses give six names, because each quality and pool pair is written once
    // for every period, pairs in order of first appearance.
    EXPECT_EQ(names,
              (std::vector<std::string>{"QPOLSUL1", "QPOLSUL2", "QPOLVIS1", "QPOLVIS2", "QABCSUL1", "QABCSUL2"}));
    // A period the problem lacks is exported as 0.
    EXPECT_EQ(values, (std::vector<double>{1.1, 1.2, 7, 8, 3, 0}));

    // Without periods each name stands for itself.
    const SolvedColumns flat = Columns({{"QSULPOL", 2, 0, 0, 5}});
    const Names single({"QSULPOL"});
    const auto one = PguessExportVariables(single.list, flat, {}, false);
    // An assertion that ends the test here, since the next lines index the first element.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "QPOLSUL");
    EXPECT_EQ(one[0].value, 2);
}
