/*
 * Turns the planning tables into a crude distillation model by a fixed series of definitions.
 * ReadMicroCutsAndLoadModel takes the slate from MICROCUT, checks the qualities and calls
 * LoadShortcutDistillationModel, which sets options, property types, slate and crudes, then
 * assays, columns, cuts, feeds and product qualities. The order counts, because later definitions
 * name earlier ones, and Build carries the columns and cut streams forward. The steps before Build
 * exists stop at the first refusal; those that work on Build mostly note the failure and go on, so
 * one call can define much of the model and still return false.
 */
#include "nonlinear/scd/ScdBuilder.h"

#include "model/settings/ModelSettingValues.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/scd/CrudeDistMdl.h"
#include "util/TimingTrace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace
{

// Marks a bound or estimate that no table gives. The tests for it are exact comparisons, so the
// mark has to be passed along unchanged to be recognised.
constexpr double kNone = 1e30;

// substr throws when the start lies past the end; this gives an empty text for short row names
// instead. Part("ISULKE1", 4, 3) is "KE1", and Part("ISUL", 4, 3) is "".
std::string Part(const std::string& s, std::size_t from, std::size_t count)
{
    return from < s.size() ? s.substr(from, count) : std::string();
}

// Searching backwards from position 0 can match at the start only, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool Contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The format must hold exactly one %s, as nothing checks it against the argument. A message longer
// than 511 characters is cut off, not overrun.
std::string Printf(const char* format, const std::string& a)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a.c_str());
    return buffer;
}

std::string Printf(const char* format, const std::string& a, const std::string& b)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str());
    return buffer;
}

// Six significant digits: 0.005 stays "0.005", while 1234567 becomes "1.23457e+06". The model's
// options take this text, so finer digits do not reach it.
std::string FormatG(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// A cell, widened, or nothing when missing.
std::optional<double> Cell(const CTableFilTable& t, int row, int column)
{
    double v = 0;
    // A cell that is found can still hold the missing mark, which is widened to double for the
    // comparison. A stored 0 is a value and is returned as one.
    if (!t.FindCellAt(row, column, v) || v == static_cast<double>(CTableFilTable::kMissing))
        return std::nullopt;
    return v;
}

int Column(const CTableFilTable& t, const char* name)
{
    return t.FindColumn(CString(name));
}

// The build's state once the crudes are defined.
struct Build
{
    // These references belong to the caller: the build writes its message straight into the
    // caller's error text and may change the context's table pointers.
    CScdBuildContext& ctx;
    CCrudeDistMdl& model;
    std::string& error;
    bool result = true;
    std::vector<std::string> columns;    // defined columns, in order
    std::vector<std::string> cutStreams; // defined cut streams
    std::string currentColumn;
    IQVTMgr* variables = nullptr;

    // Notes a failure without stopping the build. A later failure overwrites the text, so the
    // caller sees the last message, not the first.
    void Mark(const std::string& message)
    {
        result = false;
        error = message;
    }

    // Null when there is no problem or the name is unknown, and callers test for it. The pointer
    // goes into the problem's own column array, so it is for use at once, not for keeping while
    // columns may be added.
    CQVTColumn* Variable(const std::string& name) const
    {
        if (variables == nullptr)
            return nullptr;
        const int j = variables->FindColumn(name);
        return j < 0 ? nullptr : &variables->Columns()[static_cast<std::size_t>(j)];
    }
    // A variable whose start equals this number counts as having none yet, and a table's estimate
    // may fill it. A start deliberately set to the same number cannot be told apart from that.
    double DefaultInitial() const { return ctx.settings->m_VENK_DefaultInitialValue.GetValue(); }
    static double Start(const CQVTColumn& c) { return c.m_dValue; }
    static void SetStart(CQVTColumn& c, double v)
    {
        c.m_dValue = v;
        c.m_bHasValue = true;
    }
};

// Each table column is a tower: its EST rows name crude feeds, its ATMTWR row defines the column.
// Table column AT1 with rows ESTABC and ESTXYZ gives column SAT1, feeds SAT1ABC and SAT1XYZ, and
// the mix CHARGESAT1. Sources are connected after all rows are read, so the ATMTWR row may stand
// anywhere.
void Atmospheric(Build& b, const std::vector<std::string>& crudes)
{
    const CTableFilTable& t = *b.ctx.atmdistl;
    if (t.GetRowCount() == 0)
        return;
    for (int col = 0; col < t.GetColumnCount(); ++col)
    {
        const std::string c = "S" + t.m_arrColumnNames[col].str();
        std::vector<std::string> feeds;
        std::string charge;
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            const auto v = Cell(t, r, col);
            if (!v)
                continue;
            const std::string row = t.m_arrRowNames[r].str();
            if (StartsWith(row, "EST"))
            {
                const std::string crude = row.substr(3);
                if (!Contains(crudes, crude))
                    continue;
                const std::string feed = c + crude;
                if (b.model.AddCrudeFeedDefinition(feed, crude) != 0)
                {
                    b.Mark(Printf(" Cannot AddCrudeFeedDefinition for %s to %s", feed, crude));
                    continue;
                }
                // A negative estimate leaves the feed defined in the model but gives it no
                // estimate and keeps it out of the column's charge. Zero passes as an estimate.
                if (*v < 0)
                    continue;
                double estimate = *v;
                // A start the problem already has wins over the table. With 20 in the cell, a
                // variable still at the default is set to 20 and the estimate is 20; one that
                // starts at 35 keeps it, and 35 goes to the model.
                if (CQVTColumn* var = b.Variable(feed))
                {
                    if (Build::Start(*var) == b.DefaultInitial())
                        Build::SetStart(*var, *v);
                    else
                        estimate = Build::Start(*var);
                }
                b.model.SetCrudeFeedEstimate(feed, estimate);
                feeds.push_back(feed);
            }
            else if (StartsWith(row, "ATMTWR"))
            {
                if (b.model.AddColumnDefinition(c, c, static_cast<int>(*v)) != 0)
                {
                    b.Mark(Printf(" Cannot AddColumnDefinition for %s", c));
                    continue;
                }
                b.columns.push_back(c);
                charge = "CHARGE" + c;
            }
        }
        // `charge` is filled only once the column is defined, so a tower without an ATMTWR row, or
        // one the model refused, gets no source; nor does a tower without feeds.
        if (charge.empty() || feeds.empty())
            continue;
        // A single crude feeds the column directly, with no mix in between.
        if (feeds.size() == 1)
        {
            if (b.model.AddColumnBottomFeedSource(c, feeds[0], kScdCrudeFeed) != 0)
                b.Mark(Printf(" Cannot AddColumnBottomFeedSource for %s to %s", c, feeds[0]));
            continue;
        }
        if (b.model.AddCrudeMixDefinition(charge, 0) != 0)
            b.Mark(Printf(" Cannot AddCrudeMixDefinition for %s", charge));
        // The bounds call stands behind the calibration test, so outside a calibration the mix is
        // left without these bounds and no failure can come from them.
        if (b.ctx.calibrationRunning && b.model.AddCrudeMixBounds(charge, 95.0, 105.0) != 0)
            b.Mark(Printf(" Cannot AddCrudeMixBounds for %s", charge));
        if (b.model.AddColumnBottomFeedSource(c, charge, kScdMixFeed) != 0)
            b.Mark(Printf(" Cannot AddColumnBottomFeedSource for %s to %s", c, charge));
        for (const std::string& feed : feeds)
            if (b.model.AddCrudeMixSource(charge, feed, kScdCrudeFeed) != 0)
                b.Mark(Printf(" Cannot AddCrudeMixSource for %s to %s", charge, feed));
    }
}

// The first of two readings of this table. The columns are needed before Cuts, which skips rows of
// unknown columns, while their feeds can be cut streams that exist only after Cuts; VacuumFeeds
// therefore reads the table again.
void VacuumColumns(Build& b)
{
    const CTableFilTable& t = *b.ctx.vacdistl;
    if (t.GetRowCount() == 0)
        return;
    for (int col = 0; col < t.GetColumnCount(); ++col)
    {
        const std::string c = "S" + t.m_arrColumnNames[col].str();
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            const auto v = Cell(t, r, col);
            if (!v || !StartsWith(t.m_arrRowNames[r].str(), "VACTWR"))
                continue;
            // The added 100 keeps the two kinds of tower apart: ATMTWR 1 goes in as 1, VACTWR 1 as
            // 101. The cell's fraction is dropped first.
            if (b.model.AddColumnDefinition(c, c, static_cast<int>(*v) + 100) != 0)
            {
                b.Mark(Printf(" Cannot AddColumnDefinition for %s", c));
                continue;
            }
            b.columns.push_back(c);
        }
    }
}

// Returns false when the build ends at once.
bool Cuts(Build& b, const std::vector<std::string>& microCuts, CQualityLimitArray& limits)
{
    const CTableFilTable& t = *b.ctx.ncrdcuts;
    // A table without rows is noted as a failure but lets the later steps run; one with rows and
    // no columns ends the build.
    if (t.GetRowCount() == 0)
    {
        b.Mark(" No NCRDCUTS Table");
        return true;
    }
    if (t.GetColumnCount() == 0)
    {
        b.Mark(" No NCRDCUTS Table");
        return false;
    }
    // The order is binding: v[0] to v[5] are unpacked below in the order of these names.
    static const char* const kFixed[] = {"SITOP", "SIBTM", "ECPINT", "ECPMIN", "ECPEST", "ECPMAX"};
    int fixed[6];
    for (int k = 0; k < 6; ++k)
        fixed[k] = Column(t, kFixed[k]);
    struct LimitColumn
    {
        int column;
        std::string name; // "-" or "+" and the quality
    };
    std::vector<LimitColumn> limitColumns;
    for (int col = 0; col < t.GetColumnCount(); ++col)
    {
        const std::string name = t.m_arrColumnNames[col].str();
        // The fixed columns must be passed over first, since ECPMIN and ECPMAX would otherwise
        // read as limits on a quality "ECP".
        if (std::find(std::begin(kFixed), std::end(kFixed), name) != std::end(kFixed))
            continue;
        // SULMAX gives "+SUL" and SPGMIN gives "-SPG": the sign later picks the upper or the lower
        // bound. A column with another ending is ignored.
        const std::string tail = Part(name, 3, std::string::npos);
        if (tail == "MIN" || tail == "MAX")
            limitColumns.push_back({col, (tail == "MIN" ? "-" : "+") + name.substr(0, 3)});
    }
    bool pureAllowed = true;
    bool cutSeen = false;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const std::string row = t.m_arrRowNames[r].str();
        // The first three characters of the row name the column: AT1KE1 gives column SAT1 and
        // stream SAT1KE1, whose last three characters, KE1, name the cut.
        const std::string unit = "S" + row.substr(0, 3);
        const std::string u = "S" + row;
        if (!Contains(b.columns, unit))
            continue;
        // The state of the row scan starts afresh whenever the column changes, so the rows of one
        // column have to stand together in the table. Split into two blocks, the second would be
        // treated as having no cut before it.
        if (unit != b.currentColumn)
        {
            b.currentColumn = unit;
            pureAllowed = true;
            cutSeen = false;
        }
        // Entered before the model is asked, so the stream counts as defined for pools and vacuum
        // feeds even when the model refuses the cut below.
        b.cutStreams.push_back(u);
        const std::string last3 = row.size() >= 3 ? row.substr(row.size() - 3) : row;
        // Pure component cuts are the leading rows of a column whose last three characters name a
        // micro-cut. The first other row closes this, and a later row with a micro-cut's name is
        // then an ordinary product cut.
        if (pureAllowed && Contains(microCuts, last3))
        {
            if (b.model.AddColumnPureCompCut(unit, last3, u) != 0)
                b.Mark(Printf(" Cannot AddColumnPureCompCut for %s to %s", last3, unit));
            else
                cutSeen = true;
            b.model.SetPureComponent(last3, 1);
            continue;
        }
        pureAllowed = false;
        double v[6];
        for (int k = 0; k < 6; ++k)
        {
            // An absent column and an empty cell end alike, as kNone, so the code below has one
            // test for both.
            const auto cell = fixed[k] >= 0 ? Cell(t, r, fixed[k]) : std::nullopt;
            v[k] = cell ? *cell : kNone;
        }
        const double siTop = v[0], siBtm = v[1], ecpInt = v[2], ecpMin = v[3], ecpEst = v[4], ecpMax = v[5];
        double estimate = ecpEst;
        // A cut with another before it in its column gets a cut point variable: stream SAT1KE1
        // gives QECPKE1. The first one is added with an empty name instead, and its estimate stays
        // the table's ECPEST.
        if (cutSeen)
        {
            const std::string e = "QECP" + Part(u, 4, 3);
            CQVTColumn* var = b.Variable(e);
            // The table's estimate fills only a start still at the default; the start is then read
            // back, so a value set earlier takes the place of ECPEST.
            if (var != nullptr && Build::Start(*var) == b.DefaultInitial())
                Build::SetStart(*var, ecpEst);
            estimate = var != nullptr ? Build::Start(*var) : ecpEst;
            // The estimate is brought within its bounds and the variable's start follows, so both
            // agree: 350 with ECPMIN 360 becomes 360 in both. Without the kNone test a missing
            // minimum, being 1e30, would replace every ordinary estimate.
            if (ecpMin != kNone && ecpMin > estimate)
            {
                estimate = ecpMin;
                if (var != nullptr)
                    Build::SetStart(*var, estimate);
            }
            if (ecpMax != kNone && ecpMax < estimate)
            {
                estimate = ecpMax;
                if (var != nullptr)
                    Build::SetStart(*var, estimate);
            }
            if (b.model.AddColumnProductCut(unit, u, e) != 0)
                b.Mark(Printf(" Cannot AddColumnProductCut for %s to %s", e, u));
        }
        else
        {
            if (b.model.AddColumnProductCut(unit, u, "") != 0)
                b.Mark(Printf(" Cannot AddColumnProductCut for %s to %s", u, unit));
            cutSeen = true;
        }
        if (b.model.SetPropertyCutSeparationFactors(u, estimate, ecpInt, siTop, siBtm) != 0)
            b.Mark(Printf(" Cannot SetPropertyCutSeparationFactors for %s", u));
        if (b.model.SetPropertyCutECPBounds(u, ecpMin, ecpMax,
                                            b.ctx.settings->m_VENK_TestRun_EcpStepBound.GetValue()) != 0)
            b.Mark(Printf(" Cannot SetPropertyCutECPBounds for %s", u));
        for (const LimitColumn& lc : limitColumns)
        {
            const auto cell = Cell(t, r, lc.column);
            if (!cell)
                continue;
            const std::string q = lc.name.substr(1);
            const std::string n = "Q" + q + (u.size() >= 3 ? u.substr(u.size() - 3) : u);
            CQualityLimit* record = nullptr;
            // A quality's MIN and MAX columns must meet in one record, so the name, such as
            // QSULKE1, is looked for first. The search is linear because records are appended here
            // and sorted only after the last row.
            for (auto& l : limits)
                if (l->m_strName == n)
                {
                    record = l.get();
                    break;
                }
            if (record == nullptr)
            {
                limits.push_back(std::make_unique<CQualityLimit>(n));
                record = limits.back().get();
                record->m_strStream = u;
                record->m_strQuality = q;
                // Names that start with T and two digits carry a percentage: T90 gives 90, while
                // T00 gives 0 and leaves the record's percentage alone. The casts matter because
                // isdigit is undefined for negative characters.
                if (q.size() >= 3 && q[0] == 'T' && std::isdigit(static_cast<unsigned char>(q[1])) &&
                    std::isdigit(static_cast<unsigned char>(q[2])))
                {
                    const int percent = std::atoi(q.substr(1, 2).c_str());
                    if (percent >= 1 && percent <= 99)
                        record->m_nPercent = percent;
                }
            }
            if (b.ctx.qualityVariables != nullptr && !Contains(*b.ctx.qualityVariables, n))
                b.ctx.qualityVariables->push_back(n);
            if (lc.name[0] == '-')
                record->m_dLower = *cell;
            else
                record->m_dUpper = *cell;
        }
    }
    // ProductQualities looks these records up by binary search, which needs them in name order.
    SortByName(limits);
    return true;
}

// Works out what each vacuum tower is fed with, which can be crudes, cut streams or whole pools of
// them. Several feeds meet in a mix as in Atmospheric; a single one goes through a stream split.
void VacuumFeeds(Build& b, const std::vector<std::string>& crudes)
{
    const CTableFilTable& t = *b.ctx.vacdistl;
    if (t.GetRowCount() == 0 || t.GetColumnCount() == 0)
        return;
    static const CTableFilTable kEmpty;
    const CTableFilTable& pools = b.ctx.ncutpool != nullptr ? *b.ctx.ncutpool : kEmpty;
    for (int col = 0; col < t.GetColumnCount(); ++col)
    {
        const std::string c = "S" + t.m_arrColumnNames[col].str();
        std::vector<std::pair<std::string, int>> feeds;
        std::string charge;
        std::string lastSource;
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            const auto v = Cell(t, r, col);
            if (!v)
                continue;
            const std::string row = t.m_arrRowNames[r].str();
            if (StartsWith(row, "EST") && *v >= 0)
            {
                const std::string x = row.substr(3);
                lastSource = x;
                std::vector<std::string> members;
                // The source is tried as a crude, then as a cut pool, then as a cut of a defined
                // column. A pool adds one feed for each member. In the last case the first match
                // ends the search: with both SAT1RES and SAT2RES defined and SAT1 earlier in the
                // list, RES means SAT1RES.
                if (Contains(crudes, x))
                    feeds.emplace_back(c + x, kScdCrudeFeed);
                else if (FindCutPoolMembers(x, pools, b.cutStreams, members))
                    for (const std::string& m : members)
                        feeds.emplace_back(m, kScdCutStream);
                else
                    for (const std::string& d : b.columns)
                        if (Contains(b.cutStreams, d + x))
                        {
                            feeds.emplace_back(d + x, kScdCutStream);
                            break;
                        }
            }
            else if (StartsWith(row, "VACTWR"))
                charge = "CHARGE" + c;
        }
        if (charge.empty() || feeds.empty())
            continue;
        // The split has one product, named after the tower and the source: tower SVT1 and source
        // RES give split SplitSVT1 and product SVT1RES. The product, not the feed itself, becomes
        // the tower's bottom feed.
        if (feeds.size() == 1)
        {
            const auto& [f, k] = feeds[0];
            const std::string p = c + lastSource;
            const std::string s = "Split" + c;
            double fraction = 1;
            const CQVTColumn* pv = b.Variable(p);
            const CQVTColumn* fv = b.Variable(f);
            // The fraction comes from the starts of product and feed when both were really given
            // and the feed's is not 0, which would divide by zero: 30 over 60 gives 0.5. In other
            // cases the whole stream is taken, fraction 1.
            if (pv != nullptr && Build::Start(*pv) != b.DefaultInitial() && fv != nullptr &&
                Build::Start(*fv) != b.DefaultInitial() && Build::Start(*fv) != 0)
                fraction = Build::Start(*pv) / Build::Start(*fv);
            // The calls after this one refer to the split by name, so a refusal skips them and
            // goes on to the next tower.
            if (b.model.AddStreamSplit(s, 1, f, k, 0) != 0)
            {
                b.Mark(Printf(" Cannot AddStreamSplit for %s to %s", f, s));
                continue;
            }
            if (b.model.SetStreamSplitFractionEstimates(s, 1, fraction, 0.0, 1.0, 1) != 0)
                b.Mark(Printf(" Cannot SetStreamSplitFractionEstimates for %s", s));
            if (b.model.SetStreamSplitProdName(s, 1, p, p) != 0)
                b.Mark(Printf(" Cannot SetStreamSplitProdName for %s to %s", p, s));
            if (b.model.AddColumnBottomFeedSource(c, p, kScdSplitProduct) != 0)
                b.Mark(Printf(" Cannot AddColumnBottomFeedSource for %s to %s", p, c));
            continue;
        }
        if (b.model.AddCrudeMixDefinition(charge, 0) != 0)
            b.Mark(Printf(" Cannot AddCrudeMixDefinition for %s", charge));
        if (b.model.AddColumnBottomFeedSource(c, charge, kScdMixFeed) != 0)
            b.Mark(Printf(" Cannot AddColumnBottomFeedSource for %s to %s", charge, c));
        for (const auto& [f, k] : feeds)
            if (b.model.AddCrudeMixSource(charge, f, k) != 0)
                b.Mark(Printf(" Cannot AddCrudeMixSource for %s to %s", charge, f));
    }
}

// Sends the product properties in two passes: first the qualities that SPOL asks for on cut pools,
// with a limit where one is recorded, then the limits that are left. A limit sent in the first
// pass is erased, so the second does not send it again.
void ProductQualities(Build& b, const std::vector<std::string>& qualities, CQualityLimitArray& limits)
{
    auto send =
        [&b](const std::string& stream, const std::string& quality, const std::string& name, double lower, double upper)
    {
        if (b.model.AddProductCutProperty(stream, quality, name, lower, upper) != 0)
            b.Mark(Printf(" Cannot AddProductCutProperty for %s to %s", quality, stream));
    };
    CTableFilTable spol;
    if (b.ctx.readTable("Spol", spol, false))
    {
        static const CTableFilTable kEmpty;
        const CTableFilTable& pools = b.ctx.ncutpool != nullptr ? *b.ctx.ncutpool : kEmpty;
        for (int r = 0; r < spol.GetRowCount(); ++r)
        {
            const std::string row = spol.m_arrRowNames[r].str();
            if (StartsWith(row, "RBAL"))
                continue;
            // A row such as ISULKER splits into quality SUL and pool KER. The pool is then spread
            // over its defined members, and each gets a property of its own.
            const std::string q = Part(row, 1, 3);
            const std::string x = Part(row, 4, 3);
            std::vector<std::string> members;
            if (!Contains(qualities, q) || !FindCutPoolMembers(x, pools, b.cutStreams, members))
                continue;
            for (const std::string& m : members)
            {
                const std::string n = "Q" + q + (m.size() >= 3 ? m.substr(m.size() - 3) : m);
                // lower_bound gives the first name not less than the key, so equality still has to
                // be tested. Erasing a record keeps the order that the next lookup needs.
                auto it = std::lower_bound(limits.begin(), limits.end(), n,
                                           [](const auto& l, const std::string& key) { return l->m_strName < key; });
                if (it != limits.end() && (*it)->m_strName == n)
                {
                    const CQualityLimit& l = **it;
                    if (l.m_dLower != kNone || l.m_dUpper != kNone || l.m_dLimit != kNone)
                    {
                        // Sent before the erase, because `l` refers to the very record that the
                        // erase destroys.
                        send(l.m_strStream, l.m_strQuality, n, l.m_dLower, l.m_dUpper);
                        limits.erase(it);
                    }
                }
                else
                    send(m, q, n, kNone, kNone);
            }
        }
    }
    // Without SPOL this pass alone sends the limits. A record with none of its three values set is
    // passed over.
    for (const auto& l : limits)
        if (l->m_dLower != kNone || l->m_dUpper != kNone || l->m_dLimit != kNone)
            send(l->m_strStream, l->m_strQuality, l->m_strName, l->m_dLower, l->m_dUpper);
}

// The qualities that blend by weight: WSPECS's rows, or sulphur and heat
// content without it.
std::vector<std::string> WeightedQualities(CScdBuildContext& ctx)
{
    std::vector<std::string> weighted;
    CTableFilTable wspecs;
    // A WSPECS that can be read but has no rows counts as absent, and the two defaults apply.
    if (ctx.readTable("WSPECS", wspecs, true) && wspecs.GetRowCount() > 0)
        for (int r = 0; r < wspecs.GetRowCount(); ++r)
            weighted.push_back(wspecs.m_arrRowNames[r].str());
    else
        weighted = {"SUL", "BTU"};
    return weighted;
}

// An option of the model; a refusal leaves the message as the error.
bool SetOption(CCrudeDistMdl& model, std::string& error, const char* keyword, const std::string& value,
               const std::string& message)
{
    if (model.SetOption(keyword, value) == 0)
        return true;
    error = message;
    return false;
}

// The options from the model's settings: the flow basis, the bounds of the
// product flows, the transition between the separation indices, and the
// property types the balances and the gravity are.
bool SetBasisOptions(const CModelSettingValues& s, CCrudeDistMdl& model, std::string& error)
{
    auto option = [&](const char* keyword, const std::string& value, const std::string& message)
    { return SetOption(model, error, keyword, value, message); };
    const bool volume = s.m_VOLBASIS.GetValue() != 0;
    // On a weight basis the model must also be told which property holds the specific volume; on a
    // volume basis the call is not made, so it cannot fail the build.
    if (!volume && !option("SPVOLPROPID", "SPV", " Cannot set SPVOLPROPID to SPV"))
        return false;
    const std::string basis = volume ? "VOLUME" : "WEIGHT";
    if (!option("FLOWBASIS", basis, Printf(" Cannot set FLOWBASIS to %s", basis)) ||
        !option("WTCOMPPROPID", "WBAL", " Cannot set WTCOMPPROPID to WBAL") ||
        !option("VOLCOMPPROPID", "VBAL", " Cannot set VOLCOMPPROPID to VBAL"))
        return false;
    const double minYield = s.m_VENK_MinCutYieldFraction.GetValue();
    // Zero or less turns the bounds on product flows off. A positive fraction is handed over as
    // text, 0.005 as "0.005", and BNDPRODFLOWS itself is then left untouched.
    if (minYield <= 0)
    {
        if (!option("BNDPRODFLOWS", "NO", " Cannot set BNDPRODFLOWS to NO"))
            return false;
    }
    else if (!option("BNDPRODFLOWPARAM", FormatG(minYield),
                     Printf(" Cannot set BNDPRODFLOWPARAM to %s", FormatG(minYield))))
        return false;
    const double transition = s.m_VENK_TransitionSITOPtoSIBTM.GetValue();
    if (transition > 0 &&
        !option("DIBIFUNCRANGE", FormatG(transition), Printf(" Cannot set DIBIFUNCRANGE to %s", FormatG(transition))))
        return false;
    // The balances are property types in their own right, apart from the model's qualities. The
    // assay groups VBAL and WBAL from MICROCUT are filed under these names later, so both must
    // exist by then.
    if (model.AddPropertyTypeDefinition("VBAL", PROP_BLENDRULE_VOL, 0) != 0)
    {
        error = Printf(" Cannot set PROP_BLENDRULE_VOL for %s", "VBAL");
        return false;
    }
    if (model.AddPropertyTypeDefinition("WBAL", PROP_BLENDRULE_WT, 0) != 0)
    {
        error = Printf(" Cannot set PROP_BLENDRULE_WT for %s", "WBAL");
        return false;
    }
    return option("SPGRPROPID", "SPG", " Cannot set SPGRPROPID to SPG");
}

// The TBP points (a refusal leaves the text as it was).
bool DefineTbpPoints(const CScdBuildContext& ctx, CCrudeDistMdl& model)
{
    // The number comes from the place in pointNames: the first point gets 6, the second 7.
    // Reordering the names would renumber the points.
    for (std::size_t i = 0; i < ctx.pointNames.size(); ++i)
        if (model.AddTbpPointDefinition(ctx.pointNames[i], static_cast<int>(i) + 6, 1) != 0)
            return false;
    return true;
}

// The options every model of the program takes.
bool SetFixedOptions(CCrudeDistMdl& model, std::string& error)
{
    static const std::pair<const char*, const char*> kFixed[] = {
        {"ASSAYCOMPBASIS", "FRACTION"}, {"MODELCOMPBASIS", "FRACTION"}, {"DEFLTFLOWLOBND", "0"},
        {"DEFLTFLOWUPBND", "10000"},    {"VARYSEPINDXPARAMS", "YES"},   {"EXPOSESEPINDXPARAMS", "NO"},
        {"TIGHTBOUNDING", "YES"},       {"GENQUORCONSTRAINTS", "YES"},  {"GENOBJFUNC", "NO"}};
    for (const auto& [keyword, value] : kFixed)
        if (!SetOption(model, error, keyword, value, std::string(" Cannot set ") + keyword + " to " + value))
            return false;
    return true;
}

// RECRANGE's recursion range of each quality (its first two rows).
std::map<std::string, std::pair<double, double>> ReadQualityRanges(CScdBuildContext& ctx)
{
    std::map<std::string, std::pair<double, double>> ranges;
    CTableFilTable recrange;
    if (ctx.readTable("RECRANGE", recrange, false))
        for (int c = 0; c < recrange.GetColumnCount(); ++c)
        {
            const auto lo = Cell(recrange, 0, c);
            const auto hi = Cell(recrange, 1, c);
            ranges[recrange.m_arrColumnNames[c].str()] = {lo ? *lo : kNone, hi ? *hi : kNone};
        }
    return ranges;
}

// XSCALE's scale of each quality whose scale is not 1.
std::map<std::string, double> ReadQualityScales(CScdBuildContext& ctx)
{
    std::map<std::string, double> scales;
    CTableFilTable xscale;
    int column = -1;
    // `column` is looked up only after the table was read, and stays -1 if it was not or has no
    // SCALE column. A scale of 1 is left out, so that quality is defined by the call without a
    // scale.
    if (ctx.readTable("XSCALE", xscale, false) && (column = Column(xscale, "SCALE")) >= 0)
        for (int r = 0; r < xscale.GetRowCount(); ++r)
            if (const auto v = Cell(xscale, r, column); v && *v != 1)
                scales[xscale.m_arrRowNames[r].str()] = *v;
    return scales;
}

// The quality types: each quality's blend rule, with its range widened by
// half on either side and its scale where the tables give them.
bool DefineQualityTypes(CScdBuildContext& ctx, CCrudeDistMdl& model, std::string& error,
                        const std::vector<std::string>& qualities, const std::vector<std::string>& weighted)
{
    const std::map<std::string, std::pair<double, double>> ranges = ReadQualityRanges(ctx);
    const std::map<std::string, double> scales = ReadQualityScales(ctx);
    for (const std::string& q : qualities)
    {
        const int rule = Contains(weighted, q) ? PROP_BLENDRULE_WT : PROP_BLENDRULE_VOL;
        const auto range = ranges.find(q);
        const auto scale = scales.find(q);
        int rc = 0;
        if (range != ranges.end())
        {
            // Half the absolute value moves each end outwards whatever its sign: -10 to 40 becomes
            // -15 to 60. With the plain value, -10 would move inwards to -5.
            const double lo = range->second.first - 0.5 * std::fabs(range->second.first);
            const double hi = range->second.second + 0.5 * std::fabs(range->second.second);
            rc = scale != scales.end() ? model.AddPropertyTypeDefinition(q, rule, lo, hi, scale->second)
                                       : model.AddPropertyTypeDefinition(q, rule, lo, hi);
        }
        else
            rc = scale != scales.end() ? model.AddPropertyTypeDefinition(q, rule, 1, scale->second)
                                       : model.AddPropertyTypeDefinition(q, rule, 1);
        if (rc != 0)
        {
            error = Printf(" Cannot AddPropertyTypeDefinition for %s", q);
            return false;
        }
    }
    return true;
}

// Whether the build hands the micro-cuts to the crude TBP record.
bool CapturesMicroCuts(const CScdBuildContext& ctx)
{
    // Code that touches crudeTbp relies on this answer for its null check as well as for the flag.
    return ctx.crudeTbp != nullptr && ctx.crudeTbp->m_bCaptureMicroCuts;
}

// The slate and its micro-cuts, each at the mid temperature between its
// FVT and the one before.
bool DefineSlate(CScdBuildContext& ctx, CCrudeDistMdl& model, std::string& error,
                 const std::vector<std::string>& microCuts, const std::vector<double>& fvts)
{
    if (model.SetMicroCutSlate("BaseMicroCutSlate", 0) != 0)
    {
        error = " Cannot set BaseMicroCutSlate";
        return false;
    }
    CCrudeTBP* tbp = ctx.crudeTbp;
    const bool capture = CapturesMicroCuts(ctx);
    // The record is emptied first because AddAssayGroup appends to it; without this, a second
    // build on the same record would keep the crudes of the first.
    if (capture)
    {
        tbp->m_nMicroCuts = static_cast<int>(fvts.size());
        tbp->m_Fvts.assign(fvts.size(), 0.0);
        tbp->m_CrudeMicroCuts.clear();
    }
    double previous = kNone;
    for (std::size_t i = 0; i < fvts.size() && i < microCuts.size(); ++i)
    {
        const double f = fvts[i];
        if (capture)
            tbp->m_Fvts[i] = f;
        // FVTs of 100, 150 and 220 give mid temperatures of 100, 125 and 185. The first micro-cut
        // has nothing before it and takes its own FVT, so the order of the slate decides the
        // figures.
        const double mid = previous == kNone ? f : (f + previous) / 2;
        previous = f;
        if (model.AddMicroCutDefToSlate("BaseMicroCutSlate", microCuts[i], mid, f, 0) != 0)
        {
            char buffer[256];
            std::snprintf(buffer, sizeof buffer, " Cannot AddMicroCutDefToSlate to %s for FVT %g", microCuts[i].c_str(),
                          f);
            error = buffer;
            return false;
        }
    }
    return true;
}

// The crudes have to exist before the assays and feeds that name them. The first refusal ends the
// build.
bool DefineCrudes(CCrudeDistMdl& model, std::string& error, const std::vector<std::string>& crudes)
{
    for (const std::string& crude : crudes)
        if (model.AddCrudeDefinition(crude, 0) != 0)
        {
            error = Printf(" Cannot AddCrudeDefinition for %s", crude);
            return false;
        }
    return true;
}

// One crude's assay property of a group of MICROCUT rows (a quality, VBAL
// or WBAL): the values read so far, the rest of the slate 0; the balances
// also go to the crude TBP record, but for the crude's last group.
void AddAssayGroup(Build& b, const std::string& crude, const std::string& group, std::vector<double>& buffer,
                   std::size_t position, bool last)
{
    const std::size_t n = buffer.size();
    // The buffer is shared by all groups and crudes, so what lies past the last value read is left
    // from an earlier group. In a slate of five with position 3, entries 3 and 4 are set to 0.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(std::min(position, n)), buffer.end(), 0.0);
    if (b.model.AddCrudeAssayProperty(crude, group, buffer) != 0)
        b.Mark(Printf(" Cannot AddCrudeAssayProperty to %s for %s", crude, group));
    CCrudeTBP* tbp = b.ctx.crudeTbp;
    if (CapturesMicroCuts(b.ctx) && !last && (group == "VBAL" || group == "WBAL"))
    {
        auto record = std::make_unique<CCrudeMicroCut>(crude);
        // Never more values than the buffer holds: the record's count comes from the FVTs and the
        // buffer's length from the micro-cut names, two lists that may differ in length.
        record->m_Values.assign(buffer.begin(),
                                buffer.begin() +
                                    std::min<std::ptrdiff_t>(tbp->m_nMicroCuts, static_cast<std::ptrdiff_t>(n)));
        tbp->m_CrudeMicroCuts.push_back(std::move(record));
    }
}

// Column c of MICROCUT, the assay of the crude it names: its rows by group
// in the slate's order; a value of a micro-cut off the slate, or before the
// rows already read, is dropped with a warning.
void AddCrudeAssay(Build& b, const CTableFilTable& microcut, int c, const std::vector<std::string>& microCuts,
                   const std::vector<std::string>& qualities, std::vector<double>& buffer)
{
    const std::string crude = microcut.m_arrColumnNames[c].str();
    const std::size_t n = microCuts.size();
    std::size_t position = 0;
    std::string group;
    for (int r = 0; r < microcut.GetRowCount(); ++r)
    {
        const std::string row = microcut.m_arrRowNames[r].str();
        std::string quality;
        // In both forms the micro-cut's name starts at position 4: ISULKE1 is quality SUL and
        // VBALKE1 is balance VBAL, each for micro-cut KE1.
        if (!row.empty() && row[0] == 'I')
            quality = Part(row, 1, 3);
        else if (StartsWith(row, "VBAL") || StartsWith(row, "WBAL"))
            quality = row.substr(0, 4);
        else
            continue;
        // FVT rows carry the slate's temperatures, not assay values. The test on 'I' lets the
        // balances through, since they are not in the list of qualities.
        if (quality == "FVT" || (row[0] == 'I' && !Contains(qualities, quality)))
            continue;
        // A new group sends the finished one and starts the slate from the top. Rows of one group
        // must therefore stand together, or the group is sent to the model in pieces.
        if (quality != group)
        {
            if (!group.empty())
            {
                AddAssayGroup(b, crude, group, buffer, position, false);
                position = 0;
            }
            // Set before the cell is read, so a group whose cells are all empty is still sent, as
            // a row of zeros.
            group = quality;
        }
        const auto v = Cell(microcut, r, c);
        if (!v)
            continue;
        const std::string name = Part(row, 4, 3);
        // The search only runs forward from the last value, and micro-cuts passed over get 0. At
        // position 1 in a slate of four, a value for the last micro-cut sets entries 1 and 2 to 0,
        // fills entry 3 and moves the position to 4.
        std::size_t p = position;
        while (p < n && microCuts[p] != name)
            ++p;
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(position),
                  buffer.begin() + static_cast<std::ptrdiff_t>(p), 0.0);
        if (p < n)
        {
            buffer[p] = *v;
            position = p + 1;
        }
        else
        {
            // The value is dropped: say so, naming table, row and column.
            const bool known = Contains(microCuts, name);
            b.ctx.warnings.push_back(
                "MICROCUT row " + row + ", column " + crude + ": micro-cut " + name +
                (known ? " comes before the rows already read" : " is not on the micro-cut slate") +
                "; its value is not used");
            // The position now stands at the end of the slate, so later values of this group are
            // dropped too, each with its own warning, until the next group starts from the top.
            position = n;
        }
    }
    if (!group.empty())
        AddAssayGroup(b, crude, group, buffer, position, true);
}

// The crudes' assays from MICROCUT, the crudes of the model only.
bool LoadCrudeAssays(Build& b, const std::vector<std::string>& microCuts, const std::vector<std::string>& crudes,
                     const std::vector<std::string>& qualities)
{
    CTableFilTable microcut;
    // A table that cannot be read is noted and the build goes on to the columns; one that is read
    // but empty ends it.
    if (!b.ctx.readTable("MICROCUT", microcut, false))
    {
        b.Mark(" No MICROCUT Table");
        return true;
    }
    CTimingTrace timing("Read Tables8-> MICROCUT");
    if (microcut.GetRowCount() == 0 || microcut.GetColumnCount() == 0)
    {
        b.error = " No MICROCUT Table";
        return false;
    }
    // One buffer serves all crudes; its length is the slate's, which the assay code uses as its
    // bound.
    std::vector<double> buffer(microCuts.size(), 0.0);
    for (int c = 0; c < microcut.GetColumnCount(); ++c)
        if (Contains(crudes, microcut.m_arrColumnNames[c].str()))
            AddCrudeAssay(b, microcut, c, microCuts, qualities, buffer);
    if (CapturesMicroCuts(b.ctx))
        std::stable_sort(b.ctx.crudeTbp->m_CrudeMicroCuts.begin(), b.ctx.crudeTbp->m_CrudeMicroCuts.end(),
                         [](const auto& x, const auto& y) { return x->m_strName < y->m_strName; });
    return true;
}

// The columns, their feeds, cuts, splits and product qualities; a missing
// column table counts as an empty one.
bool DefineColumnsAndCuts(Build& b, const std::vector<std::string>& microCuts, const std::vector<std::string>& crudes,
                          const std::vector<std::string>& qualities, CQualityLimitArray& limits)
{
    // Static because its address stays in the context after this function returns; a local table
    // would leave a dangling pointer there.
    static const CTableFilTable kEmpty;
    const CTableFilTable* tables[] = {b.ctx.atmdistl, b.ctx.vacdistl, b.ctx.ncrdcuts};
    if (tables[0] == nullptr)
        b.ctx.atmdistl = &kEmpty;
    if (tables[1] == nullptr)
        b.ctx.vacdistl = &kEmpty;
    if (tables[2] == nullptr)
        b.ctx.ncrdcuts = &kEmpty;
    // The order is needed: cuts are matched to columns from both tower tables, vacuum feeds to cut
    // streams, and product qualities to the cut streams and the sorted limits.
    Atmospheric(b, crudes);
    VacuumColumns(b);
    if (!Cuts(b, microCuts, limits))
        return false;
    VacuumFeeds(b, crudes);
    ProductQualities(b, qualities, limits);
    return true;
}

} // namespace

CMicroCutSlate ReadMicroCutSlate(const CTableFilTable& microcut)
{
    CMicroCutSlate slate;
    for (int r = 0; r < microcut.GetRowCount(); ++r)
    {
        const std::string row = microcut.m_arrRowNames[r].str();
        if (row.empty() || row[0] != 'I')
            continue;
        const std::string q = Part(row, 1, 3);
        if (q == "FVT")
        {
            for (int c = 0; c < microcut.GetColumnCount(); ++c)
                if (const auto v = Cell(microcut, r, c))
                {
                    slate.names.push_back(Part(row, 4, 3));
                    slate.fvts.push_back(*v);
                    break;
                }
        }
        else if (!Contains(slate.qualities, q))
            slate.qualities.push_back(q);
    }
    return slate;
}

// A pool is a column of the table and its members are the rows with a value in it, whatever the
// value, even 0. Row AT1KE1 stands for stream SAT1KE1 and counts only if that cut is defined, so
// the answer depends on Cuts having run. Members come out in table order.
bool FindCutPoolMembers(const std::string& pool, const CTableFilTable& ncutpool,
                        const std::vector<std::string>& definedCutStreams, std::vector<std::string>& members)
{
    // Cleared first, so a false answer for an unknown pool or an empty table cannot leave the
    // members of an earlier one behind.
    members.clear();
    if (ncutpool.GetRowCount() == 0 || ncutpool.GetColumnCount() == 0)
        return false;
    const int column = ncutpool.FindColumn(CString(pool.c_str()));
    if (column < 0)
        return false;
    for (int r = 0; r < ncutpool.GetRowCount(); ++r)
    {
        if (!Cell(ncutpool, r, column))
            continue;
        const std::string s = "S" + ncutpool.m_arrRowNames[r].str();
        if (Contains(definedCutStreams, s))
            members.push_back(s);
    }
    return !members.empty();
}

bool LoadShortcutDistillationModel(CScdBuildContext& ctx, CCrudeDistMdl& model, std::string& error,
                                   const std::vector<std::string>& microCuts, const std::vector<std::string>& crudes,
                                   const std::vector<std::string>& qualities, const std::vector<double>& fvts,
                                   CQualityLimitArray& limits)
{
    // Whether there is a model at all.
    ctx.modelInUse = false;
    // No qualities means no model, which is not a failure: the answer is true although the error
    // holds a text. Callers have to look at modelInUse to tell this from a finished build.
    if (qualities.empty())
    {
        error = " No MicroCut Properties";
        return true;
    }
    ctx.modelInUse = true;
    const std::vector<std::string> weighted = WeightedQualities(ctx);
    // The chain runs from left to right and stops at the first false, so the order of the calls is
    // the order of the definitions.
    if (!SetBasisOptions(*ctx.settings, model, error) || !DefineTbpPoints(ctx, model) ||
        !SetFixedOptions(model, error) || !DefineQualityTypes(ctx, model, error, qualities, weighted) ||
        !DefineSlate(ctx, model, error, microCuts, fvts) || !DefineCrudes(model, error, crudes))
        return false;
    // The feeds and cut points defined from here on give the problem's variables their start values.
    Build b{ctx, model, error};
    // May be null; Build::Variable then finds nothing and the estimates come from the tables
    // alone.
    b.variables = ctx.problem;
    if (!LoadCrudeAssays(b, microCuts, crudes, qualities) ||
        !DefineColumnsAndCuts(b, microCuts, crudes, qualities, limits))
        return false;
    // A failure that left no text.
    if (!b.result && error.empty())
        error = " Unknown error state!";
    return b.result;
}

bool ReadMicroCutsAndLoadModel(CScdBuildContext& ctx, CCrudeDistMdl& model, std::string& error,
                               std::vector<std::string>& microCuts, std::vector<std::string>& crudes,
                               std::vector<std::string>& qualities, std::vector<double>& fvts,
                               const std::vector<std::string>& requestedTags, CQualityLimitArray& limits)
{
    for (const std::string& tag : requestedTags)
    {
        // The quality sits in characters 2 to 4 of a tag, so ISULKE1 asks for SUL. Tags that share
        // a quality add it once.
        const std::string q = Part(tag, 1, 3);
        if (!Contains(qualities, q))
            qualities.push_back(q);
    }
    // "ECP" once: a second definition would say nothing new.
    if (!Contains(qualities, "ECP"))
        qualities.push_back("ECP");
    CTableFilTable microcut;
    if (!ctx.readTable("MICROCUT", microcut, false))
    {
        error = " No MICROCUT Table";
        return false;
    }
    CMicroCutSlate slate;
    {
        CTimingTrace timing("Read Tables9-> MICROCUT");
        if (microcut.GetRowCount() == 0 || microcut.GetColumnCount() == 0)
        {
            error = " No MICROCUT Table";
            return false;
        }
        // An empty list from the caller means every crude that MICROCUT has a column for; a list
        // already filled is left as it is and limits the assays to those crudes.
        if (crudes.empty())
            for (int c = 0; c < microcut.GetColumnCount(); ++c)
                crudes.push_back(microcut.m_arrColumnNames[c].str());
        slate = ReadMicroCutSlate(microcut);
    }
    // Appended, not replaced: the two lists are later read by one index, so whatever the caller
    // already put in them must match in length.
    microCuts.insert(microCuts.end(), slate.names.begin(), slate.names.end());
    fvts.insert(fvts.end(), slate.fvts.begin(), slate.fvts.end());
    std::string missing;
    // All absent qualities are gathered into one message. ECP is let through because it was added
    // above without being asked of the table. Each name brings its own trailing blank, which is
    // why the format below has none before "in".
    for (const std::string& q : qualities)
        if (q != "ECP" && !Contains(slate.qualities, q))
            missing += q + " ";
    if (!missing.empty())
    {
        error = Printf(" Missing Qualities %sin MICROCUT Table", missing);
        return false;
    }
    return LoadShortcutDistillationModel(ctx, model, error, microCuts, crudes, qualities, fvts, limits);
}
