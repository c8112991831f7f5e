// The report-writer tables of a case: the engine's QRSTRMID, QRUNITID,
// QRSDSUM, QRRECIPE and QRUNTOPC rows of the run and case just written, read
// back and rolled up into the user's groupings (RWGRPBLN, RWGRPSTR,
// RWGRPUNT) as RWSTRMID, RWUNITID, RWSDSUM, RWRECIPE and RWUNITOP.
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "results/ResultsContext.h"
#include "results/ReportWriterGroups.h"
#include "results/runrecords/ExportTable.h"
#include "results/runrecords/LegacyTables.h"
#include "results/runrecords/RunRows.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <vector>

namespace
{

// Reads the case's rows from five result tables, rolls members into the user's groups in memory
// and writes each result to its own RW table. The entry point at the end loads the three group
// lists once and passes them to one writer per table, stopping at the first failure. A writer
// checks its setting, reads its rows, folds them into a vector of records, and declares and fills
// its table last. Absent numbers travel through the sums as the value 1e30, which is kept out of
// the arithmetic and left unset in the output.
constexpr double kMissing = 1e30;

using Rows = std::vector<std::vector<CDbValue>>;

// Turns a null database value into kMissing so that later sums can tell "no value" from a real
// zero.
double NumberOf(const CDbValue& v)
{
    return v.IsNull() ? kMissing : v.AsDouble();
}

// Adds b into a where missing values add nothing (a missing sum stays missing).
void AddInto(double& a, double b)
{
    // The exact comparison works because kMissing is assigned and copied here, not computed. From
    // a missing start, adding 5, missing and 2 gives 5, 5 and then 7.
    if (b == kMissing)
        return;
    a = a == kMissing ? b : a + b;
}

// The rows of the run and case of a QR* table, CASE first in each row; a
// table that cannot be read is reported and answers FALSE.
BOOL ReadCaseRows(CResultsContext& e, CQuorModelFile& model, const char* table,
                  std::initializer_list<const char*> columns, Rows& rows)
{
    // CASE is put in front of the wanted columns so that the filter below finds it at index 0,
    // whatever the caller asks for.
    std::vector<const char*> all{"CASE"};
    all.insert(all.end(), columns.begin(), columns.end());
    // Cleared first, so a failed read leaves the caller with no rows rather than old ones.
    rows.clear();
    Rows fetched;
    if (!ReadRunRows(e, &model, e.m_strRunId, table, all, fetched))
    {
        // The text is registered under its id before the warning that refers to that id is shown.
        static const StringTableEntry kText[] = {{IDS_REPORT_TABLE_NOT_OPENED, "Unable to open the table %1."}};
        AddStringTableEntries(kText, 1);
        ShowWarningFormat1(IDS_REPORT_TABLE_NOT_OPENED, table);
        return FALSE;
    }
    // The read selects by run id, so rows of the run's other cases are dropped here; a row with a
    // null CASE is dropped too. CASE is cut off, so index 0 in the result is the first column the
    // caller named. No matching rows still answers TRUE, and the RW table is then declared but
    // gets no records.
    for (auto& row : fetched)
        if (!row.empty() && !row[0].IsNull() && row[0].AsInt() == e.m_nCase)
            rows.push_back(std::vector<CDbValue>(row.begin() + 1, row.end()));
    return TRUE;
}

// The RW table opened in the model's results database with its columns declared.
bool OpenRwTable(CExportTable& t, std::initializer_list<CExportTable::Field> fields)
{
    return t.Declare(fields);
}

// Begins a record and fills the two key columns common to the RW tables. The caller must set the
// remaining fields and finish with Update. The && chains stop at the first call that fails.
bool Start(CExportTable& t, CResultsContext& e)
{
    return t.Add() && t.Text("RUNID", e.m_strRunId) && t.Short("CASE", e.m_nCase);
}

// A missing value leaves the field unset and counts as success, so the 1e30 marker does not reach
// the table and does not break the caller's && chain.
bool DoubleUnlessMissing(CExportTable& t, const char* field, double value)
{
    return value == kMissing || t.Double(field, value);
}

// ---- RWSTRMID

struct StrmId
{
    CString id, desc, uom, altTag;
    // The row's position in the report. Groups get numbers above the highest one read.
    long order = -1000000;
    // Number of records rolled into this one; 0 marks a stream that nothing was rolled into.
    int members = 0;
    // Holds a running sum while members are added, and the mean after the final pass.
    double vtwSort = 0.0;
};

// Keeps the member streams and adds a record for each group that has a member among them, unlike
// the RWSDSUM writer, which drops the members.
BOOL WriteRwStrmId(CResultsContext& e, CQuorModelFile& model, const CRwGroups& blends, const CRwGroups& streams)
{
    // A table switched off answers TRUE, because the caller joins the writers with && and a FALSE
    // would keep the later tables from being written.
    if (model.m_settings.m_CreateRWSTRMID.GetValue() == 0)
        return TRUE;
    Rows rows;
    if (!ReadCaseRows(e, model, "QRSTRMID", {"STRMID", "DESC", "UOM", "ALTTAG", "ROWORDER", "VTWSORT"}, rows))
        return FALSE;
    std::vector<StrmId> records;
    long highest = -1;
    for (const auto& r : rows)
    {
        // Filled by position: the 0 is the member count, which sits between the row order and
        // VTWSORT.
        StrmId s{TextOf(r[0]), TextOf(r[1]), TextOf(r[2]), TextOf(r[3]), LongOf(r[4]), 0, DoubleOf(r[5])};
        highest = std::max(highest, s.order);
        records.push_back(s);
    }
    // Sorting by stream id before the roll-up fixes the order in which groups are met, and so the
    // row numbers they receive. Rows with equal ids keep the order they were read in.
    std::stable_sort(records.begin(), records.end(),
                     [](const StrmId& a, const StrmId& b) { return a.id.Compare(b.id) < 0; });
    // New groups are numbered after the existing rows: with a highest order of 12, the first group
    // gets 13 and the next 14.
    long next = highest + 1;
    // Records appended for groups are visited too: a group listed in another group rolls up further.
    for (std::size_t i = 0; i < records.size(); ++i)
        for (const CRwGroups* groups : {&blends, &streams})
            for (const CRwGroup& g : *groups)
            {
                // There is no stop at the first match, so a stream listed in several groups is
                // added to each of them.
                if (!g.HasMember(records[i].id))
                    continue;
                const CString code = g.Code();
                auto it = std::find_if(records.begin(), records.end(), [&](const StrmId& s) { return s.id == code; });
                // The target is held as an index because the push_back below may move the vector's
                // storage and invalidate the iterator.
                std::size_t j = static_cast<std::size_t>(it - records.begin());
                if (it == records.end())
                {
                    records.push_back({code, g.description, CString(), CString(), next++, 0, 0.0});
                    j = records.size() - 1;
                }
                records[j].vtwSort += records[i].vtwSort;
                records[j].members += 1;
            }
    // Turns the sum into a plain mean: members with 0.4 and 0.6 give 1.0 / 2 = 0.5. The test for
    // members keeps ungrouped streams unchanged and avoids a division by zero.
    for (StrmId& s : records)
        if (s.members > 0)
            s.vtwSort /= s.members;

    CExportTable t(e, "RWSTRMID", model.m_strModelName);
    if (!OpenRwTable(t, {{"RUNID", kColText, 4},
                         {"CASE", kColShort, 0},
                         {"STRMID", kColText, 3},
                         {"DESC", kColText, 20},
                         {"UOM", kColText, 8},
                         {"ALTTAG", kColText, 3},
                         {"ROWORDER", kColLong, 0},
                         {"VTWSORT", kColDouble, 0}}))
        return FALSE;
    // The first record that cannot be set or updated ends the writing with FALSE.
    for (const StrmId& s : records)
        if (!(Start(t, e) && t.Text("STRMID", s.id) && t.Text("DESC", s.desc) && t.Text("UOM", s.uom) &&
              t.Text("ALTTAG", s.altTag) && t.Long("ROWORDER", s.order) && t.Double("VTWSORT", s.vtwSort) &&
              t.Update()))
            return FALSE;
    return TRUE;
}

// ---- RWUNITID

struct UnitId
{
    CString id, desc;
    // A group copies this from its first member, so the two share one ROWORDER.
    long order = 0;
};

// Keeps the units and adds one record per group met. The group record is identified by the group's
// name, not by its Code() as in the stream tables.
BOOL WriteRwUnitId(CResultsContext& e, CQuorModelFile& model, const CRwGroups& units)
{
    if (model.m_settings.m_CreateRWUNITID.GetValue() == 0)
        return TRUE;
    Rows rows;
    if (!ReadCaseRows(e, model, "QRUNITID", {"UNITID", "DESC", "ROWORDER"}, rows))
        return FALSE;
    std::vector<UnitId> records;
    for (const auto& r : rows)
    {
        // A local copy, not a reference into records, since the push_backs below may move the
        // vector's storage.
        const UnitId unit{TextOf(r[0]), TextOf(r[1]), LongOf(r[2])};
        records.push_back(unit);
        // A group's record follows the row of its first member unit.
        if (const CRwGroup* g = FindGroupOf(units, unit.id))
            if (std::none_of(records.begin(), records.end(), [&](const UnitId& u) { return u.id == g->name; }))
                records.push_back({g->name, g->description, unit.order});
    }
    CExportTable t(e, "RWUNITID", model.m_strModelName);
    if (!OpenRwTable(t, {{"RUNID", kColText, 4},
                         {"CASE", kColShort, 0},
                         {"UNITID", kColText, 4},
                         {"DESC", kColText, 20},
                         {"ROWORDER", kColLong, 0}}))
        return FALSE;
    // The description is cut to the 20 characters declared for DESC.
    for (const UnitId& u : records)
        if (!(Start(t, e) && t.Text("UNITID", u.id) && t.Text("DESC", u.desc.Left(20)) && t.Long("ROWORDER", u.order) &&
              t.Update()))
            return FALSE;
    return TRUE;
}

// ---- RWSDSUM

struct SdSum
{
    CString period, stream, vwBasis;
    // Set on records created for a group; it selects the records whose sums are divided by their
    // weights at the end.
    bool group = false;
    // Set once the stream has been rolled into a group; such rows are left out of the table.
    bool member = false;
    double purchase = kMissing, submod = kMissing, blending = kMissing, sale = kMissing, balance = kMissing;
    // For a group these hold the sum of value times blending until the last pass divides it by the
    // matching weight.
    double marValue = kMissing, vtw = kMissing;
    // Total blending of the members that had the value. Each value needs its own weight, because a
    // member may have a marginal value but no VTW, or the reverse.
    double marValueWeight = kMissing, vtwWeight = kMissing;
};

// The member's blending-weighted marginal value and VTW go into the group;
// a missing marginal value or VTW adds nothing to its sum nor its weight.
void AddBlending(SdSum& g, const SdSum& m)
{
    // Without a blending quantity there is nothing to weight by, so the member's marginal value
    // and VTW are left out as well.
    if (m.blending == kMissing)
        return;
    AddInto(g.blending, m.blending);
    // Members blending 100 at 2.0 and 300 at 4.0 give a sum of 1400 and a weight of 400, hence
    // 3.5. Were the second marginal value missing, blending would still total 400 but the weight
    // would be 100 and the average 2.0.
    if (m.marValue != kMissing)
    {
        AddInto(g.marValue, m.marValue * m.blending);
        AddInto(g.marValueWeight, m.blending);
    }
    if (m.vtw != kMissing)
    {
        AddInto(g.vtw, m.vtw * m.blending);
        AddInto(g.vtwWeight, m.blending);
    }
}

// Replaces member streams by their groups, one record per period and group. Quantities are added
// up; marginal value and VTW become averages weighted by blending.
BOOL WriteRwSdSum(CResultsContext& e, CQuorModelFile& model, const CRwGroups& blends, const CRwGroups& streams)
{
    if (model.m_settings.m_CreateRWSDSUM.GetValue() == 0)
        return TRUE;
    Rows rows;
    if (!ReadCaseRows(
            e, model, "QRSDSUM",
            {"PERIOD", "STRMID", "PURCHASE", "SUBMOD", "BLENDING", "SALE", "BALANCE", "MARVALUE", "VWBASIS", "VTW"},
            rows))
        return FALSE;
    std::vector<SdSum> records;
    for (const auto& r : rows)
    {
        SdSum s;
        s.period = TextOf(r[0]);
        s.stream = TextOf(r[1]);
        s.purchase = NumberOf(r[2]);
        s.submod = NumberOf(r[3]);
        s.blending = NumberOf(r[4]);
        s.sale = NumberOf(r[5]);
        s.balance = NumberOf(r[6]);
        s.marValue = NumberOf(r[7]);
        s.vwBasis = TextOf(r[8]);
        s.vtw = NumberOf(r[9]);
        records.push_back(s);
        // The member is remembered by index, since appending a group record may move the vector's
        // storage.
        const std::size_t m = records.size() - 1;
        // Membership is tested for the rows read from the table, not for the group records made
        // here. A stream in several groups is added to each.
        for (const CRwGroups* groups : {&blends, &streams})
            for (const CRwGroup& g : *groups)
            {
                if (!g.HasMember(s.stream))
                    continue;
                records[m].member = true;
                const CString code = g.Code();
                // The period is part of the key, so a group gets a separate record in each period
                // where it has a member.
                auto it = std::find_if(records.begin(), records.end(),
                                       [&](const SdSum& x) { return x.period == s.period && x.stream == code; });
                std::size_t j = static_cast<std::size_t>(it - records.begin());
                if (it == records.end())
                {
                    SdSum group;
                    group.period = s.period;
                    group.stream = code;
                    // The group takes the basis of the first member met in the period; later
                    // members do not change it.
                    group.vwBasis = s.vwBasis;
                    group.group = true;
                    records.push_back(group);
                    j = records.size() - 1;
                }
                // Both references are taken after the possible push_back, which would have left
                // earlier ones dangling.
                SdSum& target = records[j];
                const SdSum& member = records[m];
                AddInto(target.purchase, member.purchase);
                AddInto(target.submod, member.submod);
                AddInto(target.sale, member.sale);
                AddInto(target.balance, member.balance);
                AddBlending(target, member);
            }
    }
    // Member rows leave the table; groups carry blending-weighted averages.
    std::vector<SdSum> kept;
    // Runs after all rows are read, because a group's weights are complete only then.
    for (SdSum& s : records)
    {
        if (s.member)
            continue;
        if (s.group)
        {
            // A missing weight means no member supplied the value, which then stays missing and
            // unset in the table. A zero weight is skipped to avoid dividing by zero.
            if (s.marValueWeight != kMissing && s.marValueWeight != 0.0)
                s.marValue /= s.marValueWeight;
            if (s.vtwWeight != kMissing && s.vtwWeight != 0.0)
                s.vtw /= s.vtwWeight;
        }
        kept.push_back(s);
    }
    CExportTable t(e, "RWSDSUM", model.m_strModelName);
    if (!OpenRwTable(t, {{"RUNID", kColText, 4},
                         {"CASE", kColShort, 0},
                         {"PERIOD", kColText, 1},
                         {"STRMID", kColText, 3},
                         {"PURCHASE", kColDouble, 0},
                         {"SUBMOD", kColDouble, 0},
                         {"BLENDING", kColDouble, 0},
                         {"SALE", kColDouble, 0},
                         {"BALANCE", kColDouble, 0},
                         {"MARVALUE", kColDouble, 0},
                         {"VTW", kColDouble, 0},
                         {"VWBASIS", kColText, 1}}))
        return FALSE;
    for (const SdSum& s : kept)
        if (!(Start(t, e) && t.Text("PERIOD", s.period) && t.Text("STRMID", s.stream) &&
              DoubleUnlessMissing(t, "PURCHASE", s.purchase) && DoubleUnlessMissing(t, "SUBMOD", s.submod) &&
              DoubleUnlessMissing(t, "BLENDING", s.blending) && DoubleUnlessMissing(t, "SALE", s.sale) &&
              DoubleUnlessMissing(t, "BALANCE", s.balance) && DoubleUnlessMissing(t, "MARVALUE", s.marValue) &&
              t.Text("VWBASIS", s.vwBasis) && DoubleUnlessMissing(t, "VTW", s.vtw) && t.Update()))
            return FALSE;
    return TRUE;
}

// ---- RWRECIPE

struct Recipe
{
    CString period, product, blendstock;
    bool blendstockGroup = false; // rolled up from a product's blendstock group
    bool productGroup = false;    // rolled up from a blend group of products
    double volRecipe = kMissing, wgtRecipe = kMissing, volBlend = kMissing, wgtBlend = kMissing, marValue = kMissing;
    // Blend totals by which a product group's summed recipes are divided at the end.
    double volWeight = 0.0, wgtWeight = 0.0;
};

// Used for the recipe sums, where a missing value counts as zero, unlike AddInto, which keeps a
// sum missing until a real value arrives.
double ZeroIfMissing(double v)
{
    return v == kMissing ? 0.0 : v;
}

// The blendstock group of a product (seven characters, 'B' fourth, the
// product's tag last) that lists the blendstock.
const CRwGroup* FindBlendstockGroup(const CRwGroups& streams, const CString& product, const CString& blendstock)
{
    // The length is tested first, so reading the fourth character stays in range. For product XYZ
    // a name such as ABCBXYZ fits. The first fitting group wins; the pointer refers into the
    // caller's list, and null means the blendstock stays on its own.
    for (const CRwGroup& g : streams)
        if (g.name.GetLength() == 7 && g.name[3] == 'B' && g.name.Right(3) == product && g.HasMember(blendstock))
            return &g;
    return nullptr;
}

// Works in two stages: blendstocks are rolled up within each product, then products within each
// blend group. The order matters, because the second stage matches records by the blendstock code
// that the first one assigned.
BOOL WriteRwRecipe(CResultsContext& e, CQuorModelFile& model, const CRwGroups& blends, const CRwGroups& streams)
{
    if (model.m_settings.m_CreateRWRECIPE.GetValue() == 0)
        return TRUE;
    Rows rows;
    if (!ReadCaseRows(e, model, "QRRECIPE",
                      {"PERIOD", "PRODUCT", "BLENDSTOCK", "VOLRECIPE", "WGTRECIPE", "VOLBLEND", "WGTBLEND", "MARVALUE"},
                      rows))
        return FALSE;
    // Blendstocks of a product rolled into its blendstock groups.
    std::vector<Recipe> stage;
    for (const auto& r : rows)
    {
        Recipe row;
        row.period = TextOf(r[0]);
        row.product = TextOf(r[1]);
        row.blendstock = TextOf(r[2]);
        row.volRecipe = NumberOf(r[3]);
        row.wgtRecipe = NumberOf(r[4]);
        row.volBlend = NumberOf(r[5]);
        row.wgtBlend = NumberOf(r[6]);
        row.marValue = NumberOf(r[7]);
        const CRwGroup* g = FindBlendstockGroup(streams, row.product, row.blendstock);
        if (!g)
        {
            // A blendstock without a group goes on to the product stage unchanged, with missing
            // values still missing.
            stage.push_back(row);
            continue;
        }
        const CString code = g->Code();
        auto it = std::find_if(stage.begin(), stage.end(),
                               [&](const Recipe& x)
                               { return x.period == row.period && x.product == row.product && x.blendstock == code; });
        if (it == stage.end())
        {
            Recipe group;
            group.period = row.period;
            group.product = row.product;
            group.blendstock = code;
            stage.push_back(group);
            // The iterator is taken anew because push_back may have invalidated the old one.
            it = stage.end() - 1;
        }
        it->blendstockGroup = true;
        // A still missing volume recipe marks a record that has had no member yet. The blend
        // amounts are taken from that first member and not summed, since all members here belong
        // to the same product and period. The recipes start at 0 so that they can be added to.
        if (it->volRecipe == kMissing)
        {
            it->volBlend = row.volBlend;
            it->wgtBlend = row.wgtBlend;
            it->volRecipe = it->wgtRecipe = it->marValue = 0.0;
        }
        // Shares of one product simply add up: blendstocks at 0.2 and 0.3 make a group at 0.5.
        it->volRecipe += ZeroIfMissing(row.volRecipe);
        it->wgtRecipe += ZeroIfMissing(row.wgtRecipe);
    }
    // Products rolled into their blend groups: blend-weighted recipes.
    std::vector<Recipe> final;
    for (const Recipe& r : stage)
    {
        const CRwGroup* g = FindGroupOf(blends, r.product);
        if (!g)
        {
            // Products outside the blend groups pass through and are not divided by weights later.
            final.push_back(r);
            continue;
        }
        const CString code = g->Code();
        auto it = std::find_if(final.begin(), final.end(),
                               [&](const Recipe& x)
                               { return x.period == r.period && x.product == code && x.blendstock == r.blendstock; });
        if (it == final.end())
        {
            Recipe group;
            group.period = r.period;
            group.product = code;
            group.blendstock = r.blendstock;
            // Starts from zero, not missing, because the sums below use plain additions. No
            // member's marginal value is added, so the group's stays 0.
            group.volRecipe = group.wgtRecipe = group.volBlend = group.wgtBlend = group.marValue = 0.0;
            final.push_back(group);
            it = final.end() - 1;
        }
        it->productGroup = true;
        const double volBlend = ZeroIfMissing(r.volBlend);
        const double wgtBlend = ZeroIfMissing(r.wgtBlend);
        it->volBlend += volBlend;
        it->volWeight += volBlend;
        // Volume recipes are weighted by blend volume and weight recipes by blend weight, with
        // separate totals. Products of 100 and 300 with recipes 0.2 and 0.4 sum to 20 + 120 = 140.
        it->volRecipe += volBlend * ZeroIfMissing(r.volRecipe);
        it->wgtBlend += wgtBlend;
        it->wgtWeight += wgtBlend;
        it->wgtRecipe += wgtBlend * ZeroIfMissing(r.wgtRecipe);
    }
    for (Recipe& r : final)
        if (r.productGroup)
        {
            // Divides the sums by their totals, 140 / 400 = 0.35 in the example above; a zero
            // total gives a recipe of 0 instead of a division by zero.
            r.volRecipe = r.volWeight == 0.0 ? 0.0 : r.volRecipe / r.volWeight;
            r.wgtRecipe = r.wgtWeight == 0.0 ? 0.0 : r.wgtRecipe / r.wgtWeight;
        }
    CExportTable t(e, "RWRECIPE", model.m_strModelName);
    if (!OpenRwTable(t, {{"RUNID", kColText, 4},
                         {"CASE", kColShort, 0},
                         {"PERIOD", kColText, 1},
                         {"PRODUCT", kColText, 3},
                         {"BLENDSTOCK", kColText, 3},
                         {"VOLRECIPE", kColDouble, 0},
                         {"WGTRECIPE", kColDouble, 0},
                         {"VOLBLEND", kColDouble, 0},
                         {"WGTBLEND", kColDouble, 0},
                         {"MARVALUE", kColDouble, 0}}))
        return FALSE;
    for (const Recipe& r : final)
        if (!(Start(t, e) && t.Text("PERIOD", r.period) && t.Text("PRODUCT", r.product) &&
              t.Text("BLENDSTOCK", r.blendstock) && DoubleUnlessMissing(t, "VOLRECIPE", r.volRecipe) &&
              DoubleUnlessMissing(t, "WGTRECIPE", r.wgtRecipe) && DoubleUnlessMissing(t, "VOLBLEND", r.volBlend) &&
              DoubleUnlessMissing(t, "WGTBLEND", r.wgtBlend) && DoubleUnlessMissing(t, "MARVALUE", r.marValue) &&
              t.Update()))
            return FALSE;
    return TRUE;
}

// ---- RWUNITOP

struct UnitOp
{
    CString tag, type, period, unitOp;
    double rate = kMissing;
    bool SameKey(const UnitOp& o) const
    {
        // The rate is left out of the key: it is what gets added when two operations match.
        return period == o.period && unitOp == o.unitOp && type == o.type && tag == o.tag;
    }
};

// Adds the operation into an equal one, or appends it.
void MergeUnitOp(std::vector<UnitOp>& records, const UnitOp& op)
{
    auto it = std::find_if(records.begin(), records.end(), [&](const UnitOp& x) { return x.SameKey(op); });
    if (it == records.end())
        records.push_back(op);
    else
        AddInto(it->rate, op.rate);
}

// Rolls up tags first and units second. The tag step compares the last four characters of a
// group's name with the operation's name, so it must run before the unit step replaces that name.
BOOL WriteRwUnitOp(CResultsContext& e, CQuorModelFile& model, const CRwGroups& streams, const CRwGroups& units)
{
    if (model.m_settings.m_CreateRWUNITOP.GetValue() == 0)
        return TRUE;
    Rows rows;
    if (!ReadCaseRows(e, model, "QRUNTOPC", {"PERIOD", "UNITOP", "TYPE", "TAG", "RATE"}, rows))
        return FALSE;
    // Tags of a unit operation rolled into its stream groups (seven
    // characters, the operation's name last).
    std::vector<UnitOp> records;
    for (const auto& r : rows)
    {
        // The fields are filled by position in the order tag, type, period, operation, rate, which
        // differs from the order of the columns read.
        UnitOp op{TextOf(r[3]), TextOf(r[2]), TextOf(r[0]), TextOf(r[1]), NumberOf(r[4])};
        const CRwGroup* group = nullptr;
        for (const CRwGroup& g : streams)
            if (g.name.GetLength() == 7 && g.name.Right(4) == op.unitOp && g.HasMember(op.tag))
            {
                group = &g;
                // The first fitting group takes the tag, so its rate is counted once.
                break;
            }
        if (!group)
        {
            records.push_back(op);
            continue;
        }
        op.tag = group->Code();
        // Tags of one group with the same period, operation and type end in one record: rates of
        // 10, missing and 5 give 15.
        MergeUnitOp(records, op);
    }
    // Units rolled into their four-character unit groups.
    for (std::size_t i = records.size(); i-- > 0;)
    {
        // The loop runs backwards because records are erased and appended on the way. Erasing
        // shifts down only entries already visited, and an appended group lands among those, so it
        // is not itself tested for membership.
        const CRwGroup* group = nullptr;
        for (const CRwGroup& g : units)
            if (g.name.GetLength() == 4 && g.HasMember(records[i].unitOp))
            {
                group = &g;
                break;
            }
        if (!group)
            continue;
        // Copied before the erase, which destroys the original. Erasing first also keeps the
        // member's own rate from remaining beside the group's.
        UnitOp op = records[i];
        op.unitOp = group->name;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        MergeUnitOp(records, op);
    }
    CExportTable t(e, "RWUNITOP", model.m_strModelName);
    if (!OpenRwTable(t, {{"RUNID", kColText, 4},
                         {"CASE", kColShort, 0},
                         {"PERIOD", kColText, 1},
                         {"UNITOP", kColText, 4},
                         {"TYPE", kColText, 1},
                         {"TAG", kColText, 3},
                         {"RATE", kColDouble, 0}}))
        return FALSE;
    for (const UnitOp& op : records)
        if (!(Start(t, e) && t.Text("PERIOD", op.period) && t.Text("UNITOP", op.unitOp) && t.Text("TYPE", op.type) &&
              t.Text("TAG", op.tag) && DoubleUnlessMissing(t, "RATE", op.rate) && t.Update()))
            return FALSE;
    return TRUE;
}

} // namespace

// Answers TRUE when there is nothing to do, and FALSE when a table could not be read or written.
BOOL WriteReportWriterTables(CResultsContext& e, CQuorModelFile& model)
{
    const int type = model.m_settings.m_ModelType.GetValue();
    // Global models leave before the run id or the grouping flag is touched.
    if (IsGlobalModelType(type))
        return TRUE;
    // Matches the four characters of the RUNID columns. The cut changes the context itself, so the
    // reads below and any later use of it see the short id.
    if (e.m_strRunId.GetLength() > 4)
        e.m_strRunId = e.m_strRunId.Left(4);
    CRwGroups blends, streams, units;
    ReadRwBlendGroups(e, blends);
    ReadRwStreamGroups(e, streams);
    ReadRwUnitGroups(e, units);
    const bool any = !blends.empty() || !streams.empty() || !units.empty();
    // Set before the early returns, so the flag is also switched off when no groups are defined,
    // and is up to date even when no tables are written.
    SetReportWriterGroupingOn(model, any ? TRUE : FALSE);
    if (!any)
        return TRUE;
    const CModelSettingValues& s = model.m_settings;
    // The tables are written only with Access output, whether chosen as the format or made in
    // addition.
    if (!s.IsAccessOutput() && s.m_CreateAccessDbAlso.GetValue() == 0)
        return TRUE;
    // The writers run in this order, and the first failure skips the ones after it.
    return WriteRwStrmId(e, model, blends, streams) && WriteRwUnitId(e, model, units) &&
                   WriteRwSdSum(e, model, blends, streams) && WriteRwRecipe(e, model, blends, streams) &&
                   WriteRwUnitOp(e, model, streams, units)
               ? TRUE
               : FALSE;
}
