/*
 * Checks the logic behind the external-model dialogs without opening a window. Each test fills a
 * dialog model from stored values, calls OnInitDialog to produce the texts and enabled states,
 * edits the fields as a user would, and then calls OnOK or Store to take the edits back. The lists
 * of infeasible and at-bound variables are filled from a small fake engine. Throughout, values of
 * very large size stand for an open limit or a missing value.
 */
#include "ui/tree/ExternalModelDialogModels.h"

#include "appcore/ExternalModels.h"
#include "ui/tree/DisplayInfeasibleVariablesDlgModel.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ExternalModelDialogsTest, ParameterTextsAreCheckedByType)
{
    using Dlg = CEMModifyParametersDlgModel;
    struct Case
    {
        int type;
        const char* text;
        const char* refusal; // null: accepted
    };
    // Integers are accepted by their leading number: 12abc passes as 12, while abc has none. A
    // zero passes when typed as 0 but not as 00.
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
        // A new dialog model per case keeps an earlier error text or value from leaking into the
        // next one.
        Dlg dlg;
        dlg.m_nType = c.type;
        dlg.m_strStringValue = "base";
        dlg.m_nValue = 7;
        dlg.OnInitDialog();
        dlg.m_strValue = c.text;
        EXPECT_EQ(dlg.OnOK(), c.refusal == nullptr);
        // Accepted input must leave the error text empty, so a stray message fails the case as
        // well.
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
    // 1e30 is shown as inf, and INF is read back as 1e30. The value makes the round trip
    // unaltered, so it is not marked as changed.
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
    // The constructor's name is the full variable name; m_strQuorName is a separate planning name,
    // which falls back to the full one when its box is emptied.
    CUserDefinedEquationVariable v("Y1.FEED.TEMP");
    v.m_strQuorName = "TEMP";
    v.m_dMin = -1e30;
    v.m_dMax = 550;
    v.m_dMinProcess = 400;
    v.m_dMaxProcess = 1e30;
    v.m_dInitial = 500;
    // 1e30 here means that no value has been calculated yet, so the dialog shows the initial 500
    // in its place.
    v.m_dValue = 1e30;
    CEMModifyVariablesDlgModel dlg;
    dlg.Fill(v);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.m_bStateControlsShown);
    EXPECT_FALSE(dlg.m_bStateEnabled);
    // A limit of -1e30 appears as an empty box, and an emptied box is stored as an open limit
    // again; the maximum of 550 thus becomes 1e30 below.
    EXPECT_EQ(dlg.m_strPlanningMin, CString());
    EXPECT_EQ(dlg.m_strPlanningMax, CString("550.000000"));
    EXPECT_EQ(dlg.m_strExternalMax, CString());
    EXPECT_EQ(dlg.m_strCalculated, CString("500.000000")) << "the initial value while none is calculated";
    dlg.m_strPlanningName.Empty();
    dlg.m_strPlanningMax.Empty();
    dlg.m_strInitial.Empty();
    dlg.m_bIndependent = true;
    // Store writes the edited fields back to the variable; until then the edits exist in the
    // dialog model alone.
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
    // The selection is a position in the list of items, so the text is looked up through it and
    // not through the state number.
    EXPECT_EQ(control.m_stateItems[static_cast<size_t>(control.m_nStateSelection)], CString("Switchable"));
    control.OnSelChangeState("Off");
    EXPECT_EQ(control.m_nState, 1);
    // A text that is not among the states leaves the state at 1, as set by Off.
    control.OnSelChangeState("Other");
    EXPECT_EQ(control.m_nState, 1);
}

namespace
{
// The engine's variables as the dialog reads them.
class VariablesEngine : public CUnavailableExternalModels
{
public:
    BOOL HasInstance() const override { return instance; }
    // The pointers are borrowed from the engine's list and are valid until it is cleared. The list
    // is returned even when instance is false, so the dialog has to ask HasInstance itself.
    std::vector<CUserDefinedEquationVariable*> GetVariables() override
    {
        std::vector<CUserDefinedEquationVariable*> out;
        for (auto& v : variables)
            out.push_back(v.get());
        return out;
    }
    // The variable is held by its own pointer, so the returned reference stays valid when later
    // additions make the list grow.
    CUserDefinedEquationVariable& Add(const char* name, double min, double max, double value)
    {
        auto v = std::make_unique<CUserDefinedEquationVariable>(name);
        v->m_dMin = min;
        v->m_dMax = max;
        v->m_dValue = value;
        variables.push_back(std::move(v));
        return *variables.back();
    }
    bool instance = true;
    std::vector<std::unique_ptr<CUserDefinedEquationVariable>> variables;
};
} // namespace

TEST(ExternalModelDialogsTest, InfeasibleAndAtBoundVariables)
{
    VariablesEngine engine;
    // Y1.Z is infeasible because 7 exceeds 5, and Y1.C because 9 differs from its fixed 2. Y1.B
    // sits exactly on its upper bound of 5. Y1.A and Y1.D lie within their limits and must appear
    // in neither list.
    engine.Add("Y1.Z", 0, 5, 7);
    engine.Add("Y1.A", -1e20, 1e20, 3);
    engine.Add("Y1.B", 0, 5, 5);
    engine.Add("Y1.C", 2, 2, 9);
    engine.Add("Y1.D", -1e20, 4, -2);
    CDisplayInfeasibleVariablesDlgModel infeasible(true);
    infeasible.OnInitDialog(engine);
    EXPECT_EQ(infeasible.m_strTitle, CString("Display Infeasible Variables"));
    EXPECT_EQ(infeasible.m_headings[0], CString("Infeasible Variable"));
    ASSERT_EQ(infeasible.m_rows.size(), 2u);
    EXPECT_EQ(infeasible.m_rows[0].name, CString("Y1.C")) << "sorted by name";
    EXPECT_EQ(infeasible.m_rows[0].value, CString("2.000000")) << "a fixed variable shows its fixed value";
    EXPECT_EQ(infeasible.m_rows[1].name, CString("Y1.Z"));
    EXPECT_EQ(infeasible.m_rows[1].minimum, CString("0.000000"));
    EXPECT_EQ(infeasible.m_rows[1].maximum, CString("5.000000"));

    CDisplayInfeasibleVariablesDlgModel atBound(false);
    atBound.OnInitDialog(engine);
    EXPECT_EQ(atBound.m_headings[0], CString("Bound Variable"));
    // Y1.C is fixed but violated, so it belongs to the infeasible list and not to this one.
    ASSERT_EQ(atBound.m_rows.size(), 1u);
    EXPECT_EQ(atBound.m_rows[0].name, CString("Y1.B"));

    engine.variables.clear();
    // Limits of 1e20 in size are displayed as infinite but still compared as numbers: the value
    // 1e30 and the initial 1e25 both lie above 1e20, so the variable is listed.
    engine.Add("Y1.A", -1e20, 1e20, 1e30).m_dInitial = 1e25;
    CDisplayInfeasibleVariablesDlgModel open(true);
    open.OnInitDialog(engine);
    ASSERT_EQ(open.m_rows.size(), 1u);
    EXPECT_EQ(open.m_rows[0].minimum, CString("-inf"));
    EXPECT_EQ(open.m_rows[0].maximum, CString("+inf"));

    // The engine still holds a variable that would be listed, so the empty rows below come from
    // the missing instance. The four headings are set up regardless.
    engine.instance = false;
    CDisplayInfeasibleVariablesDlgModel none(true);
    none.OnInitDialog(engine);
    EXPECT_EQ(none.m_headings.size(), 4u);
    EXPECT_TRUE(none.m_rows.empty());
}
