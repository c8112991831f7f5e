// Property formulas of a model served to the engine through slots 82 to 85.
#include "appcore/ExtendedTagLookup.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/HostCallbackTable.h"
#include "host/HostPropertyFormulas.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

CPropertyCalculation* MakeFormula(const char* property, const char* expression, std::vector<double> starts,
                                  std::vector<double> ends, bool suppressed = false)
{
    auto* f = new CPropertyCalculation;
    f->m_strPropertyName = property;
    f->SetExpression(expression);
    f->m_strDescription = CString("Formula for ") + property;
    for (double v : starts)
        f->m_startingValues.Add(v);
    for (double v : ends)
        f->m_endingValues.Add(v);
    f->m_bSuppressed = suppressed;
    return f;
}

class HostPropertyFormulasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "REFINE";
        m_name = "REFINE";
        m_name.resize(kModelNameWidth, ' ');
        m_slots = &GetHostArea().callbacks;
    }
    void TearDown() override
    {
        theApp.m_model.reset();
        Services::Get().SetTags(nullptr);
    }
    CPropertyFormulaArray& Formulas() { return theApp.m_model->m_formulas; }

    // Lists the active formulas through slots 85 and 84.
    std::vector<QuorHandle> ListHandles(std::string* codes = nullptr)
    {
        int active = -1, total = -1;
        EXPECT_EQ(m_slots->HostCountPropertyFormulas(m_name.data(), &active, &total), 1);
        std::vector<QuorHandle> handles(static_cast<std::size_t>(active) + 1, -5);
        std::string fields(static_cast<std::size_t>(active) * 3 + 3, '#');
        int count = -1;
        m_slots->HostListPropertyFormulas(m_name.data(), 0, &count, fields.data(), handles.data());
        EXPECT_EQ(count, active);
        EXPECT_EQ(handles.back(), -5) << "no handle past the count";
        EXPECT_EQ(fields.substr(fields.size() - 3), "###");
        handles.pop_back();
        if (codes)
            *codes = fields.substr(0, fields.size() - 3);
        return handles;
    }

    std::string m_name;
    const QuorHostCallbackTable* m_slots = nullptr;
};

} // namespace

TEST_F(HostPropertyFormulasTest, ActiveFormulasAreCountedListedDescribedAndEvaluated)
{
    Formulas().Add(MakeFormula("RON", "SPG*10+SUL", {0.7, 0.0}, {0.9, 2.0}));
    Formulas().Add(MakeFormula("MON", "RON-10", {1e30}, {1e30}, true));
    Formulas().Add(MakeFormula("CN", "100-SPG", {1e30}, {50}));

    int active = 0, total = 0;
    ASSERT_EQ(m_slots->HostCountPropertyFormulas(m_name.data(), &active, &total), 1);
    EXPECT_EQ(active, 2) << "the suppressed formula does not count";
    EXPECT_EQ(total, 3);
    std::string codes;
    const std::vector<QuorHandle> handles = ListHandles(&codes);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(codes, "RONCN ");
    EXPECT_NE(handles[0], 0);
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_EQ(ListHandles(), handles) << "the same formula keeps its handle";

    int used = 0, decreasing = 9, status = 9;
    char used3[2 * 3 + 2] = "#######";
    char description[kFormulaDescriptionWidth + 1];
    description[kFormulaDescriptionWidth] = '#';
    double starts[3] = {0, 0, -1}, ends[3] = {0, 0, -1};
    ASSERT_EQ(m_slots->HostGetPropertyFormula(m_name.data(), handles[0], &used, used3, description, starts, ends,
                                              &decreasing, &status),
              handles[0]);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(std::string(used3, 7), "SPGSUL#");
    EXPECT_EQ(std::string(description, kFormulaDescriptionWidth + 1), "Formula for RON         #");
    EXPECT_EQ(starts[0], 0.7);
    EXPECT_EQ(ends[1], 2.0);
    EXPECT_EQ(starts[2], -1) << "no more range values than used properties";
    EXPECT_EQ(decreasing, 0);

    double inputs[2] = {0.85, 1e30};
    double result = 0;
    EXPECT_EQ(m_slots->HostEvaluatePropertyFormula(handles[0], inputs, &result), CPropertyCalculation::ErrEmptyInput);
    EXPECT_EQ(result, 1e30);
    inputs[1] = 0.5;
    EXPECT_EQ(m_slots->HostEvaluatePropertyFormula(handles[0], inputs, &result), 0);
    EXPECT_DOUBLE_EQ(result, 9.0);

    // An empty first starting value is taken as 1: 99 at 1 against 50 at 50.
    ASSERT_EQ(m_slots->HostGetPropertyFormula(m_name.data(), handles[1], &used, used3, description, starts, ends,
                                              &decreasing, &status),
              handles[1]);
    EXPECT_EQ(decreasing, 1);
}

TEST_F(HostPropertyFormulasTest, FailuresGiveTheirStatusAndUnknownHandlesAreRefused)
{
    Formulas().Add(MakeFormula("RON", "SPG*", {1}, {2}));
    int active = -1, total = -1;
    EXPECT_EQ(m_slots->HostCountPropertyFormulas(m_name.data(), &active, &total), 0) << "does not parse";
    EXPECT_EQ(active, 0);
    EXPECT_EQ(total, -1) << "the total is not set";

    int count = -1;
    char codes[3];
    QuorHandle handle = 0;
    m_slots->HostListPropertyFormulas(m_name.data(), 0, &count, codes, &handle);
    ASSERT_EQ(count, 1);
    int used = 0, decreasing = 0, status = 0;
    char used3[3], description[kFormulaDescriptionWidth];
    double starts[1], ends[1];
    EXPECT_EQ(m_slots->HostGetPropertyFormula(m_name.data(), handle, &used, used3, description, starts, ends,
                                              &decreasing, &status),
              0);
    EXPECT_EQ(status, kFormulaStatusParseFailed);
    EXPECT_EQ(used, -1);

    std::string other = "OTHER";
    other.resize(kModelNameWidth, ' ');
    EXPECT_EQ(m_slots->HostCountPropertyFormulas(other.data(), &active, &total), 0);
    m_slots->HostListPropertyFormulas(other.data(), 0, &count, codes, &handle);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m_slots->HostGetPropertyFormula(other.data(), handle, &used, used3, description, starts, ends,
                                              &decreasing, &status),
              0);
    EXPECT_EQ(status, kFormulaStatusUnknown);

    // The formula list rebuilt: the old handle reaches nothing.
    Formulas().DeleteAll();
    double inputs[1] = {1.0}, result = 0;
    EXPECT_EQ(m_slots->HostEvaluatePropertyFormula(handle, inputs, &result), kFormulaUnknownHandle);
    EXPECT_EQ(result, 1e30);
    EXPECT_EQ(m_slots->HostEvaluatePropertyFormula(123456, inputs, &result), kFormulaUnknownHandle);
    EXPECT_EQ(m_slots->HostGetPropertyFormula(m_name.data(), handle, &used, used3, description, starts, ends,
                                              &decreasing, &status),
              0);
    EXPECT_EQ(status, kFormulaStatusUnknown);
}

namespace
{

class CLongAliasTags : public CIdentityTagLookup
{
public:
    CString GetStreamAlias(const CString& name, BOOL) override { return name == "SULFUR" ? "SUL" : name; }
};

} // namespace

TEST_F(HostPropertyFormulasTest, ExtendedTagsTranslatePropertyNames)
{
    Services::Get().SetTags(std::make_unique<CLongAliasTags>());
    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    Formulas().Add(MakeFormula("SULFUR", "SULFUR*2", {1}, {2}));
    Formulas().Add(MakeFormula("RON", "DENSITY+1", {1}, {2}));
    std::string codes;
    const std::vector<QuorHandle> handles = ListHandles(&codes);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(codes, "SULRON");

    int used = 0, decreasing = 0, status = 0;
    char used3[3], description[kFormulaDescriptionWidth];
    double starts[1], ends[1];
    EXPECT_EQ(m_slots->HostGetPropertyFormula(m_name.data(), handles[0], &used, used3, description, starts, ends,
                                              &decreasing, &status),
              handles[0]);
    EXPECT_EQ(std::string(used3, 3), "SUL");
    EXPECT_EQ(m_slots->HostGetPropertyFormula(m_name.data(), handles[1], &used, used3, description, starts, ends,
                                              &decreasing, &status),
              0);
    EXPECT_EQ(status, kFormulaStatusCodeTooLong) << "DENSITY has no code of 3 characters";
}
