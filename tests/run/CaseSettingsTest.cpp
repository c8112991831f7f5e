// A case's settings rows applied over the model's settings.
#include "run/CaseSettings.h"
#include "model/settings/ModelSettingValues.h"

#include <gtest/gtest.h>

namespace
{

void Add(CCaseSettingArray& rows, const char* name, const char* text, double value)
{
    rows.Add(new CCaseSetting(name, text, value, nullptr));
}

TEST(CaseSettingsTest, RowsSetEachTypeAndTheirPartners)
{
    // Shows the input: XPENALTY, MAXSIPASS, RECINVSP, RPENALTY, PGuessMethod
    CModelSettingValues s;
    CCaseSettingArray rows;
    Add(rows, "IterationLog", "CaseIterations", 1e30);
    Add(rows, "MAXSIPASS", "", 7.9);  // an integer: truncated, and its partner too
    Add(rows, "MINSIPASS", "", -2.5); // toward zero
    Add(rows, "XPENALTY", "", 250.5);
    Add(rows, "CommonStartDate", "", 45000.0);
    // The recursion's names a case row sets, which reach the run through
    // the settings the engine reads.
    Add(rows, "RECINVSP", "", 1.0);
    Add(rows, "RPENALTY", "", 7.5);
    Add(rows, "PGuessMethod", "", 2.0);
    Add(rows, "NoSuchSetting", "text", 3.0);
    Add(rows, "EPSOPT", "not a number", 1e30); // a text on a number setting changes nothing
    const double epsopt = s.m_EPSOPT.GetValue();
    ApplyCaseSettingRows(s, rows);

    EXPECT_EQ(s.m_IterationLog.GetValue(), CString("CaseIterations"));
    EXPECT_EQ(s.m_MAXSIPASS.GetValue(), 7);
    EXPECT_EQ(s.m_xdr.m_XDR_MAXSIPASS.GetValue(), 7);
    EXPECT_EQ(s.m_MINSIPASS.GetValue(), -2);
    EXPECT_EQ(s.m_xdr.m_XDR_MINSIPASS.GetValue(), -2);
    EXPECT_DOUBLE_EQ(s.m_XPENALTY.GetValue(), 250.5);
    EXPECT_DOUBLE_EQ(s.m_xdr.m_XDR_PeriodSpanningBlendRecipePenalty.GetValue(), 250.5);
    EXPECT_DOUBLE_EQ(static_cast<DATE>(s.m_CommonStartDate.GetValue()), 45000.0);
    EXPECT_EQ(s.m_CommonStartDate.GetValue().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(s.m_xdr.m_XDR_InventorySpecBlendsInRecursedPools.GetValue(), 1);
    EXPECT_DOUBLE_EQ(s.m_xdr.m_XDR_PropertyRecursionPenalty.GetValue(), 7.5);
    EXPECT_EQ(s.m_xdr.m_XDR_PGuessOptions.GetValue(), 2);
    EXPECT_DOUBLE_EQ(s.m_EPSOPT.GetValue(), epsopt);

    EXPECT_STREQ(CaseSettingPartner("PGuessMethod"), "XDR_PGuessOptions");
    EXPECT_EQ(CaseSettingPartner("pguessmethod"), nullptr);
}

} // namespace
