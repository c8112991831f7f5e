#include "ui/tree/ExternalModelDialogModels.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"

#include <gtest/gtest.h>

TEST(ExternalModelDialogsTest, ParameterTextsAreCheckedByType)
{
    using Dlg = CEMModifyParametersDlgModel;
    struct Case
    {
        int type;
        const char* text;
        const char* refusal; // null: accepted
    };
    const Case cases[] = {
        {Dlg::TypeBoolean, "TRUE", nullptr},
        {Dlg::TypeBoolean, "yes", "Boolean Parameter values can only be TRUE or FALSE"},
        {Dlg::TypeInteger, "0", nullptr},
        {Dlg::TypeInteger, "00", "Parameter Value is incompatible with Parameter Type"},
        {Dlg::TypeInteger, "abc", "Parameter Value is incompatible with Parameter Type"},
        {Dlg::TypeInteger, "12abc", nullptr},
        {Dlg::TypeDouble, "INF", nullptr},
        {Dlg::TypeString, "Base", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Dlg dlg;
        dlg.m_nType = c.type;
        dlg.m_strStringValue = "base";
        dlg.m_nValue = 7;
        dlg.OnInitDialog();
        dlg.m_strValue = c.text;
        EXPECT_EQ(dlg.OnOK(), c.refusal == nullptr);
        EXPECT_EQ(dlg.m_strError, CString(c.refusal ? c.refusal : ""));
    }
    // The stored values and the changed flag.
    Dlg b;
    b.m_nType = Dlg::TypeBoolean;
    b.OnInitDialog();
    b.m_strValue = "TRUE";
    ASSERT_TRUE(b.OnOK());
    EXPECT_TRUE(b.m_bValue);
    EXPECT_TRUE(b.m_bChanged);
    Dlg i;
    i.m_nType = Dlg::TypeInteger;
    i.OnInitDialog();
    i.m_strValue = "12abc";
    ASSERT_TRUE(i.OnOK());
    EXPECT_EQ(i.m_nValue, 12);
    Dlg d;
    d.m_nType = Dlg::TypeDouble;
    d.m_dValue = 1e30;
    d.OnInitDialog();
    EXPECT_EQ(d.m_strValue, CString("inf"));
    d.m_strValue = "INF";
    ASSERT_TRUE(d.OnOK());
    EXPECT_EQ(d.m_dValue, 1e30);
    EXPECT_FALSE(d.m_bChanged);
    // Only the letter case changed: stored, not marked changed (not sent).
    Dlg s;
    s.m_nType = Dlg::TypeString;
    s.m_strStringValue = "base";
    s.OnInitDialog();
    s.m_strValue = "BASE";
    ASSERT_TRUE(s.OnOK());
    EXPECT_EQ(s.m_strStringValue, CString("BASE"));
    EXPECT_FALSE(s.m_bChanged);
    // Read-only: the value box and OK disabled.
    Dlg r;
    r.m_bReadOnly = true;
    r.OnInitDialog();
    EXPECT_FALSE(r.m_bValueEnabled);
    EXPECT_FALSE(r.m_bOkEnabled);
}

TEST(ExternalModelDialogsTest, VariableSettingsRoundTrip)
{
    CUserDefinedEquationVariable v("Y1.FEED.TEMP");
    v.m_strQuorName = "TEMP";
    v.m_dMin = -1e30;
    v.m_dMax = 550;
    v.m_dMinProcess = 400;
    v.m_dMaxProcess = 1e30;
    v.m_dInitial = 500;
    v.m_dValue = 1e30;
    CEMModifyVariablesDlgModel dlg;
    dlg.Fill(v);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.m_bStateControlsShown);
    EXPECT_FALSE(dlg.m_bStateEnabled);
    EXPECT_EQ(dlg.m_strPlanningMin, CString());
    EXPECT_EQ(dlg.m_strPlanningMax, CString("550.000000"));
    EXPECT_EQ(dlg.m_strExternalMax, CString());
    EXPECT_EQ(dlg.m_strCalculated, CString("500.000000")) << "the initial value while none is calculated";
    dlg.m_strPlanningName.Empty();
    dlg.m_strPlanningMax.Empty();
    dlg.m_strInitial.Empty();
    dlg.m_bIndependent = true;
    dlg.Store(v);
    EXPECT_EQ(v.m_strQuorName, CString("Y1.FEED.TEMP"));
    EXPECT_EQ(v.m_dMax, 1e30);
    EXPECT_EQ(v.m_dInitial, 1e30);
    EXPECT_TRUE(v.m_bIsIndependent);

    // A block-control variable in state 2 opens with "Switchable" selected.
    v.m_bBlockControlVar = true;
    v.m_nSwitchState = 2;
    CEMModifyVariablesDlgModel control;
    control.Fill(v);
    control.OnInitDialog();
    EXPECT_TRUE(control.m_bStateEnabled);
    ASSERT_EQ(control.m_stateItems.size(), 3u);
    EXPECT_EQ(control.m_stateItems[static_cast<size_t>(control.m_nStateSelection)], CString("Switchable"));
    control.OnSelChangeState("Off");
    EXPECT_EQ(control.m_nState, 1);
    control.OnSelChangeState("Other");
    EXPECT_EQ(control.m_nState, 1);
}
