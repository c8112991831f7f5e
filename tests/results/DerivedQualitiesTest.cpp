// Derived result values on hand-built trees: a group's blended quantity,
// blend qualities from recipes, qualities converted through property
// formulas and INDEX curves (blends, report rows, streams), and the small
// value helpers, each against values worked by hand.
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Marks a double result field as unset. The tests compare against it to show that a conversion
// left a field alone.
constexpr double kUnset = 1e30;
constexpr float kMissing = CTableFilTable::kMissing;

// Holds one small result tree: a model with three qualities, the blend ABC and one period. A test
// adds formulas or the INDEX curve, calls a step of m_solution, then looks at the records that
// step left in m_period. In the conversions AAA and CCC are the known side and BBB is the one
// derived.
class DerivedQualitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_export.m_pMainModel = &m_model;
        // The helpers below pass 1 as the middle key of their blend and stream records. It has to
        // stay equal to this id, so change them together.
        m_dbModel.m_nId = 1;
        AddQuality("AAA", 11, 1);
        AddQuality("BBB", 12, 1);
        AddQuality("CCC", 13, 1);
        m_dbModel.m_qualities.Sort();
        m_blend.m_nId = 7;
    }
    CDbQuality& AddQuality(const char* tag, long id, long basis)
    {
        CDbQuality* q = m_dbModel.m_qualities.Add(std::make_unique<CDbQuality>(CString(tag), &m_export));
        q->m_nId = id;
        q->m_nVWBasisID = basis;
        q->m_strReportTag = tag;
        return *q;
    }
    // Y = expression of one input X over [from, to] of X.
    CPropertyCalculation& AddFormula(const char* y, const char* expression, double from, double to)
    {
        // Does by hand what a test needs from a loaded formula: the parsed expression, the range
        // of X and the results at both ends. For 2*BBB+10 over 0 to 50 the end results are 10 and
        // 110; for 100-2*BBB they are 100 and 0.
        auto f = std::make_unique<CPropertyCalculation>();
        f->m_strPropertyName = y;
        f->SetExpression(expression);
        int pos = 0;
        EXPECT_TRUE(f->ParseFormula(pos));
        f->m_startingValues.Add(from);
        f->m_endingValues.Add(to);
        CArray<double, double> in;
        in.Add(from);
        f->Calculate(in, f->m_dStartResult);
        in[0] = to;
        f->Calculate(in, f->m_dEndResult);
        // Can be set only after both end results are known. It decides whether a minimum of Y
        // becomes a minimum or a maximum of X.
        f->m_bDecreasing = f->m_dStartResult > f->m_dEndResult;
        CPropertyCalculation* raw = f.release();
        // The unique_ptr has released the formula by now, so the array's raw pointer stays valid
        // after this helper returns.
        m_model.m_formulas.Add(raw);
        return *raw;
    }
    // The INDEX curve of CCC over BBB: BBB 0, 10, 20 against CCC 100, 80, 60.
    void SetCurve()
    {
        CTableFilTable index;
        index.Reset("INDEX");
        index.m_arrRowNames.Add("BBB");
        index.m_arrRowNames.Add("CCC");
        for (const char* c : {"1", "2", "3"})
            index.m_arrColumnNames.Add(c);
        // Cells go in row by row: the first three belong to BBB, the last three to CCC. Each
        // column is then one point of the curve: (0, 100), (10, 80) and (20, 60).
        for (float v : {0.0f, 10.0f, 20.0f, 100.0f, 80.0f, 60.0f})
            index.m_arrValues.Add(v);
        m_dbModel.SetIndexCurves(index);
    }
    // Adds an empty quality record for the blend and returns it for the test to fill in. The
    // reference is used after the list is sorted, so sorting must move pointers and not the
    // records themselves.
    CDbBlendQuality& BlendQuality(long qualityId)
    {
        CDbBlendQuality* q =
            m_period.m_blendQualities.Add(std::make_unique<CDbBlendQuality>(m_blend.m_nId, 1, qualityId, &m_export));
        m_period.m_blendQualities.Sort();
        return *q;
    }
    // Looks up by the same three keys that BlendQuality stores, using a throwaway probe. Returns
    // null when the step made no such record, which several tests check for.
    const CDbBlendQuality* Find(long qualityId) const
    {
        CDbBlendQuality probe(m_blend.m_nId, 1, qualityId);
        return m_period.m_blendQualities.Find(probe);
    }
    // Leaving out the initial value stores the unset mark, so a test can have a component with a
    // current value but no initial one.
    CDbStreamQuality& StreamQuality(long streamId, long qualityId, double value, double initial = kUnset)
    {
        CDbStreamQuality* q =
            m_period.m_streamQualities.Add(std::make_unique<CDbStreamQuality>(streamId, 1, qualityId, &m_export));
        q->m_dValue = value;
        q->m_dInitialValue = initial;
        m_period.m_streamQualities.Sort();
        return *q;
    }

    CQuorModelFile m_model;
    // Members are destroyed in reverse order, so m_export outlives the solution, model, blend and
    // period that are given its address.
    CResultsContext m_export;
    CDbSolution m_solution{&m_export};
    CDbModel m_dbModel{CString("M"), &m_export};
    CDbBlend m_blend{CString("ABC"), &m_export};
    CDbPeriod m_period{&m_export};
};

} // namespace

TEST_F(DerivedQualitiesTest, BlendQualityFromItsRecipe)
{
    auto* quantity = m_period.m_blendQuantities.Add(std::make_unique<CDbBlendQuantity>(7, 1, &m_export));
    for (long stream : {21L, 22L})
    {
        auto r = std::make_unique<CDbBlendRecipe>(stream, 1, &m_export);
        // Set before AddRecipe, because the blend's total of 40 is expected as soon as both
        // recipes are added.
        r->m_dVolActivity = stream == 21 ? 30 : 10;
        quantity->AddRecipe(std::move(r));
    }
    ASSERT_EQ(quantity->m_dVolActivity, 40);
    CDbQuality& aaa = *m_dbModel.FindQuality("AAA");
    StreamQuality(21, 11, 80, 70);
    StreamQuality(22, 11, 90);
    m_solution.BuildBlendQualityFromRecipe(&m_model, m_period, m_dbModel, m_blend, aaa);
    ASSERT_NE(Find(11), nullptr);
    // Weighted by volume: (30 x 80 + 10 x 90) / 40 = 3300 / 40.
    EXPECT_DOUBLE_EQ(Find(11)->m_dValue, 82.5);
    EXPECT_DOUBLE_EQ(Find(11)->m_dBlendValue, 82.5);
    // Stream 22 has no initial value, so only 30 x 70 is summed, but the divisor is still the full
    // 40.
    EXPECT_DOUBLE_EQ(Find(11)->m_dInitialValue, 2100.0 / 40);
    // Origin 7 goes with a value built from the recipe. The conversions tested below give 5 for a
    // formula and 4 for the curve.
    EXPECT_EQ(Find(11)->m_nOriginID, 7);
    EXPECT_EQ(Find(11)->m_nReportOrder, 1);

    // Without the second component's quality the total still divides by 40.
    m_period.m_streamQualities.RemoveAt(1);
    // Clears the first result, so that the next Find can't return the old 82.5.
    m_period.m_blendQualities.Clear();
    m_solution.BuildBlendQualityFromRecipe(&m_model, m_period, m_dbModel, m_blend, aaa);
    // Only stream 21 is left: 30 x 80 / 40.
    EXPECT_DOUBLE_EQ(Find(11)->m_dValue, 60);

    // No component value: 0 as constructed; with the P-row mark nothing at all.
    CDbQuality& bbb = *m_dbModel.FindQuality("BBB");
    m_solution.BuildBlendQualityFromRecipe(&m_model, m_period, m_dbModel, m_blend, bbb);
    EXPECT_EQ(Find(12)->m_dValue, 0);
    EXPECT_EQ(Find(12)->m_nOriginID, 7);
    CDbQuality& ccc = *m_dbModel.FindQuality("CCC");
    ccc.m_bPRowSeen = 1;
    m_solution.BuildBlendQualityFromRecipe(&m_model, m_period, m_dbModel, m_blend, ccc);
    EXPECT_EQ(Find(13), nullptr);
}

TEST_F(DerivedQualitiesTest, BlendQualityConvertedThroughFormulas)
{
    // AAA = 2 BBB + 10 over BBB in [0, 50]: AAA in [10, 110].
    AddFormula("AAA", "2*BBB+10", 0, 50);
    CDbBlendQuality& y = BlendQuality(11);
    // The formula is solved backwards, X = (Y - 10) / 2, so 50 gives 20, 30 gives 10, 20 gives 5
    // and 90 gives 40.
    y.m_dBlendValue = 50;
    y.m_dValue = 30;
    y.m_dInitialValue = 20;
    y.m_dMinValue = 20;
    y.m_dMaxValue = 90;
    y.m_dMarginalValue = 4;
    CTableFilTable noSpec;
    m_solution.ConvertBlendQuality(&m_model, m_period, m_dbModel, *m_dbModel.FindQuality("AAA"), y, noSpec, m_blend);
    const CDbBlendQuality* x = Find(12);
    ASSERT_NE(x, nullptr);
    EXPECT_NEAR(x->m_dBlendValue, 20, 1e-9);
    // A marginal value is per unit of quality, so it is multiplied by the slope dY/dX and not
    // converted like a value: 4 x 2.
    EXPECT_NEAR(x->m_dMarginalValue, 8, 1e-6);
    EXPECT_NEAR(x->m_dValue, 10, 1e-9);
    EXPECT_NEAR(x->m_dInitialValue, 5, 1e-9);
    EXPECT_NEAR(x->m_dMinValue, 5, 1e-9);
    EXPECT_NEAR(x->m_dMaxValue, 40, 1e-9);
    EXPECT_EQ(x->m_nOriginID, 5);

    // A decreasing formula maps Y's minimum to X's maximum; a set flag converts only the limits.
    m_period.m_blendQualities.Clear();
    // The rising formula for AAA has to go first, or two formulas would compete for the same
    // quality.
    m_model.m_formulas.RemoveAll();
    AddFormula("AAA", "100-2*BBB", 0, 50);
    CDbBlendQuality& z = BlendQuality(11);
    z.m_dValue = 30;
    z.m_dMinValue = 20;
    z.m_bAtLimit = 1;
    m_solution.ConvertBlendQuality(&m_model, m_period, m_dbModel, *m_dbModel.FindQuality("AAA"), z, noSpec, m_blend);
    ASSERT_NE(Find(12), nullptr);
    // Solving 100 - 2X = 20 gives X = 40. As X grows Y falls, so Y at or above 20 means X at or
    // below 40.
    EXPECT_NEAR(Find(12)->m_dMaxValue, 40, 1e-9);
    EXPECT_EQ(Find(12)->m_dMinValue, kUnset);
    // Y's value of 30 would give 35; it stays unset because m_bAtLimit is set.
    EXPECT_EQ(Find(12)->m_dValue, kUnset);
}

TEST_F(DerivedQualitiesTest, BlnspecCellStopsTheConversion)
{
    AddFormula("AAA", "2*BBB+10", 0, 50);
    CTableFilTable spec;
    spec.Reset("BLNSPEC");
    // The row name is N followed by the derived quality, not the known one. The column starts with
    // the blend's tag, and XYZ1 stands beside it to show that the right column is read.
    spec.m_arrRowNames.Add("NBBB");
    spec.m_arrColumnNames.Add("XYZ1");
    spec.m_arrColumnNames.Add("ABC1");
    // In the blend's cell, 5 stops the conversion, while -1000 and a missing cell let it go ahead.
    struct Case
    {
        float cell;
        bool converted;
    } cases[] = {{5, false}, {-1000, true}, {kMissing, true}};
    for (const Case& c : cases)
    {
        spec.m_arrValues.RemoveAll();
        spec.m_arrValues.Add(kMissing);
        spec.m_arrValues.Add(c.cell);
        m_period.m_blendQualities.Clear();
        CDbBlendQuality& y = BlendQuality(11);
        y.m_dBlendValue = 50;
        m_solution.ConvertBlendQuality(&m_model, m_period, m_dbModel, *m_dbModel.FindQuality("AAA"), y, spec, m_blend);
        EXPECT_EQ(Find(12) != nullptr, c.converted) << c.cell;
    }
}

TEST_F(DerivedQualitiesTest, BlendQualityConvertedThroughTheIndexCurve)
{
    SetCurve();
    CDbBlendQuality& y = BlendQuality(13);
    y.m_dBlendValue = 90;
    y.m_dValue = 70;
    y.m_dInitialValue = 70;
    y.m_dMinValue = 80;
    y.m_dMarginalValue = 6;
    CTableFilTable noSpec;
    m_solution.ConvertBlendQuality(&m_model, m_period, m_dbModel, *m_dbModel.FindQuality("CCC"), y, noSpec, m_blend);
    const CDbBlendQuality* x = Find(12);
    ASSERT_NE(x, nullptr);
    // 90 lies halfway between the points 100 and 80, so BBB is halfway between 0 and 10. In the
    // same way 70 gives 15 below.
    EXPECT_DOUBLE_EQ(x->m_dBlendValue, 5);
    // Slope dBBB/dCCC = -0.5: marginal value 6 / -0.5.
    EXPECT_DOUBLE_EQ(x->m_dMarginalValue, -12);
    EXPECT_DOUBLE_EQ(x->m_dValue, 15);
    EXPECT_DOUBLE_EQ(x->m_dInitialValue, 15);
    // BBB falls as CCC rises, so CCC's minimum is BBB's maximum.
    EXPECT_DOUBLE_EQ(x->m_dMaxValue, 10);
    // CCC has no maximum here, so BBB gets no minimum.
    EXPECT_EQ(x->m_dMinValue, kUnset);
    EXPECT_EQ(x->m_nOriginID, 4);
}

TEST_F(DerivedQualitiesTest, ReportRowsDerivedByFormulaAndCurve)
{
    AddFormula("AAA", "2*BBB+10", 0, 50);
    SetCurve();
    m_dbModel.FindQuality("BBB")->m_strDescription = "Blend index";
    CDbPRow source(3, 1, 4, &m_export);
    source.m_dActivity = 30;
    source.m_nPRowTypeID = 2;
    source.m_nDecimals = 1;
    source.m_strTag = "PAAAXGAS";
    long counter = 5;
    EXPECT_TRUE(m_solution.ConvertPRowValue(&m_model, m_period, m_dbModel, "AAA", source, counter));
    ASSERT_EQ(m_period.m_pRows.GetSize(), 1);
    const CDbPRow& row = *m_period.m_pRows[0];
    // The new row takes the number after the counter, and the counter itself is left for the
    // caller to advance.
    EXPECT_EQ(row.m_nId, 6);
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(row.m_nUnitID, 4);
    EXPECT_NEAR(row.m_dActivity, 10, 1e-9);
    EXPECT_EQ(row.m_strPRowText, "Blend index");
    // The three characters after the P are replaced by the derived quality's tag; the rest of the
    // source tag is kept.
    EXPECT_EQ(row.m_strTag, "PBBBXGAS");

    // A fifth character N skips the formula row but not the curve's.
    source.m_strTag = "PAAANGAS";
    // TRUE means the quality was handled, even though no row was added.
    EXPECT_TRUE(m_solution.ConvertPRowValue(&m_model, m_period, m_dbModel, "AAA", source, counter));
    EXPECT_EQ(m_period.m_pRows.GetSize(), 1);
    source.m_strTag = "PCCCNGAS";
    source.m_dActivity = 70;
    EXPECT_TRUE(m_solution.ConvertPRowValue(&m_model, m_period, m_dbModel, "CCC", source, counter));
    ASSERT_EQ(m_period.m_pRows.GetSize(), 2);
    EXPECT_DOUBLE_EQ(m_period.m_pRows[1]->m_dActivity, 15);
    EXPECT_EQ(m_period.m_pRows[1]->m_strTag, "PBBBNGAS");
    // Unset activity, or a quality without formula or curve: not handled.
    source.m_dActivity = kUnset;
    EXPECT_FALSE(m_solution.ConvertPRowValue(&m_model, m_period, m_dbModel, "CCC", source, counter));
    source.m_dActivity = 1;
    // BBB is the input of both the formula and the curve, and neither gives a way to convert from
    // it.
    EXPECT_FALSE(m_solution.ConvertPRowValue(&m_model, m_period, m_dbModel, "BBB", source, counter));
}

TEST_F(DerivedQualitiesTest, StreamQualitiesDerivedOnce)
{
    AddFormula("AAA", "2*BBB+10", 0, 50);
    SetCurve();
    StreamQuality(31, 11, 30, 20); // formula: BBB 10, initial 5
    StreamQuality(32, 11, 500);    // outside the formula's range: nothing, not even the curve
    StreamQuality(33, 13, 70);     // curve: BBB 15
    StreamQuality(34, 13, 70);
    StreamQuality(34, 12, 1);  // BBB already known: nothing derived
    StreamQuality(35, 11, 30); // two known qualities of one stream both derive BBB
    // 30 of AAA gives BBB 10 and 90 of CCC gives BBB 5, so the stream ends up with two BBB
    // records.
    StreamQuality(35, 13, 90);
    m_solution.DeriveStreamQualities(&m_model, m_period, m_dbModel);
    // Scans the whole list instead of looking up a key, so that duplicate records of one stream
    // are counted.
    auto find = [&](long stream)
    {
        std::vector<const CDbStreamQuality*> found;
        for (const CDbStreamQuality* q : m_period.m_streamQualities)
            if (q->m_nId == stream && q->m_nQualityID == 12)
                found.push_back(q);
        return found;
    };
    ASSERT_EQ(find(31).size(), 1u);
    EXPECT_NEAR(find(31)[0]->m_dValue, 10, 1e-9);
    EXPECT_NEAR(find(31)[0]->m_dInitialValue, 5, 1e-9);
    EXPECT_EQ(find(31)[0]->m_nOriginID, 5);
    EXPECT_TRUE(find(32).empty());
    ASSERT_EQ(find(33).size(), 1u);
    EXPECT_DOUBLE_EQ(find(33)[0]->m_dValue, 15);
    EXPECT_EQ(find(33)[0]->m_nOriginID, 4);
    ASSERT_EQ(find(34).size(), 1u);
    EXPECT_EQ(find(34)[0]->m_dValue, 1);
    EXPECT_EQ(find(35).size(), 2u);
}

TEST(GroupBlendQuantity, MembersOfThisAndOtherPeriodsPlusInventory)
{
    CResultsContext e;
    CDbCase dbCase(1, &e);
    // Members may then come from other periods, as the last part of this test needs.
    dbCase.m_nMultiPeriod = 1;
    for (long id : {-999L, 1L, 2L})
    {
        auto p = std::make_unique<CDbPeriod>(&e);
        p->m_nId = id;
        p->m_dDays = 31;
        dbCase.m_periods.push_back(std::move(p));
    }
    CDbPeriod& p1 = *dbCase.m_periods[1];
    CDbPeriod& p2 = *dbCase.m_periods[2];
    auto node = std::make_unique<CDbNode>(&e);
    node->m_nId = 5;
    node->m_strName = "N";
    CDbModel* model = node->m_models.Add(std::make_unique<CDbModel>(CString("N"), &e));
    model->m_nId = 5;
    for (long b : {1L, 2L, 3L})
        model->m_blends.Add(std::make_unique<CDbBlend>(CString(b == 1 ? "B1" : b == 2 ? "B2" : "B3"), &e))->m_nId = b;
    model->m_blends.Sort();
    dbCase.m_nodes.push_back(std::move(node));
    auto quantity = [&](CDbPeriod& p, long blend, double volume)
    { p.m_blendQuantities.Add(std::make_unique<CDbBlendQuantity>(blend, 5, &e))->m_dVolActivity = volume; };
    quantity(p1, 1, 10);
    quantity(p1, 2, 15);
    quantity(p2, 3, 2);
    CDbGroup group(CString("G"), &e);
    group.m_nId = 9;
    // The period has no member list for group 9 yet, so the sum is 0.
    EXPECT_EQ(group.SumBlendQuantity(dbCase, *model, p1, true), 0);

    CDbGroupPeriod* members = p1.m_groupMembers.Add(std::make_unique<CDbGroupPeriod>(9, 5, &e));
    // The second argument is the period the member's blend is taken from, which may differ from
    // p1, whose list holds the member.
    auto member = [&](long blend, long period)
    { members->m_members.Add(std::make_unique<CDbGroupMember>(blend, 5, &e))->m_nMemberPeriodID = period; };
    member(1, 1);
    member(2, 1);
    // Without blended quantity the inventory is not added.
    CDbGroupInventoryQuantity* inventory =
        p1.m_groupInventoryQuantities.Add(std::make_unique<CDbGroupInventoryQuantity>(9, 5, &e));
    inventory->m_dVolActivity = 5;
    inventory->m_dWgtActivity = 5;
    // 10 + 15 from the two blends plus 5 of inventory. Members of the period itself are not
    // multiplied by its days.
    EXPECT_DOUBLE_EQ(group.SumBlendQuantity(dbCase, *model, p1, true), 30);
    // The last argument picks volume or weight. The blends have no weight here, so the 5 of weight
    // inventory is left out as well.
    EXPECT_EQ(group.SumBlendQuantity(dbCase, *model, p1, false), 0);
    // Another period's member counts with its days; an unknown blend or period adds nothing.
    member(3, 2);
    member(4, 1);
    member(1, 77);
    // The earlier 30 plus 2 x 31 days for B3 in period 2.
    EXPECT_DOUBLE_EQ(group.SumBlendQuantity(dbCase, *model, p1, true), 92);
    // The sum leaves the period's inventory record as it was.
    EXPECT_EQ(p1.m_groupInventoryQuantities[0]->m_dVolActivity, 5);
}

TEST(ResultValueHelpers, InfiniteMarksAndFilteredActivity)
{
    // Shows the input: SubmodelReportValueFilter
    EXPECT_EQ(CDbObject::IsInfinite(1e30), 1);
    EXPECT_EQ(CDbObject::IsInfinite(-1e30), -1);
    // 1e30 rounded to single precision and widened again is a slightly different double, so a test
    // for exact equality would miss values that came from a float.
    EXPECT_EQ(CDbObject::IsInfinite(static_cast<double>(static_cast<float>(1e30))), 1);
    EXPECT_EQ(CDbObject::IsInfinite(-static_cast<double>(static_cast<float>(1e30))), -1);
    EXPECT_EQ(CDbObject::IsInfinite(1e29), 0);

    CQuorModelFile model;
    model.m_settings.m_SubmodelReportValueFilter.SetValue(5e-4);
    CResultsContext e;
    e.m_pMainModel = &model;
    // An activity whose size is at or below the filter of 5e-4 reports 0 and leaves the feed flag
    // alone. Above it the size is reported, and the sign goes into the flag: 0 for negative, 1 for
    // positive.
    struct Case
    {
        double activity, reported;
        long feed;
    } cases[] = {{-4e-4, 0, 7}, {5e-4, 0, 7}, {-1e-2, 1e-2, 0}, {3, 3, 1}};
    for (const Case& c : cases)
    {
        CDbUnitOp op(1, 1, 1, CDbUnitOp::KIND_MATERIAL, &e);
        // 7 is neither of the values the call writes, so an untouched flag can be told apart.
        op.m_nFeedFlag = 7;
        op.m_dActivity = c.activity;
        // This call also sets the feed flag, so it must come before the check of the flag.
        EXPECT_DOUBLE_EQ(op.GetFilteredActivity(), c.reported) << c.activity;
        EXPECT_EQ(op.m_nFeedFlag, c.feed) << c.activity;
    }
}
