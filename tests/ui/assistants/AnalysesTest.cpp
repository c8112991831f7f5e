// The assistants that look at a run and at the model as a whole, without
// windows: what the Infeasibilities lists hold for a case and period.
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/assistants/InfeasibilitiesContent.h"
#include "ui/wizard/WizardOptions.h"

#include <gtest/gtest.h>

using namespace wizardtest;

namespace
{
struct RunFixture
{
    RunFixture()
    {
        InitWizardOptions(options);
        wizard = std::make_unique<CTestWizard>(&options, &model);
    }
    static CPrimal* Primal(int nCase, const char* pszPeriod, const char* pszName, double dActivity, double dMarginal,
                           const double* pLower = nullptr, const double* pUpper = nullptr)
    {
        auto* primal = new CPrimal;
        primal->m_nCase = nCase;
        primal->m_period = pszPeriod;
        primal->m_name = pszName;
        primal->m_dActivity = dActivity;
        primal->m_dMarginal = dMarginal;
        if (pLower)
            primal->m_lower.Assign(*pLower);
        if (pUpper)
            primal->m_upper.Assign(*pUpper);
        return primal;
    }
    void Row(int nCase, const char* pszPeriod, const char* pszName, double dMarginal = 0.0)
    {
        const double lower = 1.0;
        wizard->m_infeasibleRows.Add(Primal(nCase, pszPeriod, pszName, 0.5, dMarginal, &lower));
    }
    void Result(int nCase, const char* pszStatus, double dObjective)
    {
        auto* result = new CQuorLog;
        result->m_nCase = nCase;
        result->m_status = pszStatus;
        result->m_dObjective = dObjective;
        result->m_nPasses = 3;
        wizard->m_caseResults.Add(result);
    }

    testsupport::AppStateGuard state;
    CQuorModelFile model;
    CWizardOptions options;
    std::unique_ptr<CTestWizard> wizard;
};

std::vector<std::string> Strings(const std::vector<CString>& texts)
{
    std::vector<std::string> out;
    for (const CString& text : texts)
        out.emplace_back(text.GetString());
    return out;
}

using Names = std::vector<std::string>;

TEST(InfeasibilitiesAssistant, RowNamesGiveStreamsPropertiesAndCapacities)
{
    RunFixture run;
    // Fixed layout: type, property (2-4), stream (5-7), period (8).
    run.Row(1, "1", "WBALLCRa");
    run.Row(1, "1", "NSPGRGSa");
    run.Row(1, "1", "ERVPRGSb");
    run.Row(1, "1", "CCAPCDUa");
    run.Row(1, "2", "CCAPCDUb");
    run.Row(1, "1", "RBALHCRa"); // listed, classifies nothing
    run.Row(1, "1", "NVBLRGSa"); // blend volume rows name no stream
    run.Row(12, "1", "WBALXXXa");
    run.Row(1, "1", "WBALSHT"); // seven characters: only the blanks
    const double lower = 2.0, upper = 4.0;
    run.wizard->m_infeasibleColumns.Add(RunFixture::Primal(1, "1", "PURCLCRa", 5.0, 3.0, &lower, &upper));
    run.wizard->m_infeasibleColumns.Add(RunFixture::Primal(1, "1", "BRGSVBLa", 5.0, -5.0, nullptr, &upper));

    const CInfeasibilitiesContent all = BuildInfeasibilities(*run.wizard, 1, CString(), false, false);
    EXPECT_EQ(all.rows.size(), 8u);
    EXPECT_EQ(Strings(all.streams), (Names{"LCR  a", "RGS  a", "SHT  "}));
    EXPECT_EQ(Strings(all.properties), (Names{"SPG  a", "RVP  b"}));
    EXPECT_EQ(Strings(all.capacities), (Names{"CDU  a", "CDU  b"}));
    ASSERT_EQ(all.columns.size(), 2u);
    EXPECT_EQ(all.columns[0][0], "PURCLCRa");
    EXPECT_EQ(all.columns[0][2], "2.0000");
    EXPECT_EQ(all.columns[1][2], ""); // no lower bound
    EXPECT_EQ(all.columns[1][4], "   -5.000");

    // One period: its records alone, codes without the period character;
    // case 12 is not case 1.
    const CInfeasibilitiesContent period2 = BuildInfeasibilities(*run.wizard, 1, "2", false, false);
    EXPECT_EQ(Strings(period2.capacities), (Names{"CDU"}));
    EXPECT_TRUE(period2.streams.empty());
    const CInfeasibilitiesContent case12 = BuildInfeasibilities(*run.wizard, 12, CString(), false, false);
    EXPECT_EQ(Strings(case12.streams), (Names{"XXX  a"}));

    // Sorted by size of marginal value: -5 before 3.
    const CInfeasibilitiesContent sorted = BuildInfeasibilities(*run.wizard, 1, CString(), true, false);
    EXPECT_EQ(sorted.columns[0][0], "BRGSVBLa");
}

TEST(InfeasibilitiesAssistant, ExtendedTagNamesSplitAtColons)
{
    RunFixture run;
    run.Row(1, "1", "WBAL:LCR:1");
    run.Row(1, "1", "N:SPG:RGS");
    run.Row(1, "1", "E:ABC:RVP");
    run.Row(1, "1", "CCAP:CDU:1");
    run.Row(1, "1", "CCAP:CDU:2");
    run.Row(1, "1", "X:SPG"); // too few parts: nothing
    run.wizard->m_infeasibleColumns.Add(RunFixture::Primal(1, "1", "PURC:HCR", 1.0, 0.0));
    run.wizard->m_infeasibleColumns.Add(RunFixture::Primal(1, "1", "S:CDU:LCR:1", 1.0, 0.0));
    run.wizard->m_unbalancedRows.Add(RunFixture::Primal(1, "1", "VBAL:KER:1", 0.25, 0.0));

    const CInfeasibilitiesContent content = BuildInfeasibilities(*run.wizard, 1, CString(), false, true);
    EXPECT_EQ(Strings(content.streams), (Names{"HCR", "LCR", "RGS"}));
    EXPECT_EQ(Strings(content.properties), (Names{"SPG", "RVP"}));
    EXPECT_EQ(Strings(content.capacities), (Names{"CDU", "CDU"}));
    ASSERT_EQ(content.unbalanced.size(), 1u);
    EXPECT_EQ(content.unbalanced[0].first, "KER:1");
    EXPECT_EQ(content.unbalanced[0].second, "0.2500");
}

TEST(InfeasibilitiesAssistant, CaseResultAndValueForms)
{
    RunFixture run;
    run.Result(2, "Infeasible", 100000);
    run.Result(2, "Optimal", 99999.5);
    EXPECT_FALSE(BuildInfeasibilities(*run.wizard, 1, CString(), false, false).bHasResult);
    const CInfeasibilitiesContent two = BuildInfeasibilities(*run.wizard, 2, CString(), false, false);
    EXPECT_TRUE(two.bHasResult);
    EXPECT_EQ(two.status, "Optimal"); // the last of the case's results
    EXPECT_EQ(two.objective, "99999.5000");
    EXPECT_EQ(two.passes, " 3");

    struct Case
    {
        double value;
        const char *bound, *dj, *pi, *unbalanced;
    };
    const Case cases[] = {
        {1.5, "1.5000", "    1.500", "1.500", "1.5000"},
        {123456.78, "123456.7800", "1.235e+05", "1.235e+05", "123456.7800"},
        {1234567.5, "1.2346e+06", "1.235e+06", "1.235e+06", "1.235e+06"},
        {-12345.5, "-12345.5000", "-1.235e+04", "-1.235e+04", "-12345.5000"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormatInfeasibleValue(c.value), c.bound) << c.value;
        EXPECT_EQ(FormatInfeasibleDj(c.value), c.dj) << c.value;
        EXPECT_EQ(FormatInfeasiblePi(c.value), c.pi) << c.value;
        EXPECT_EQ(FormatUnbalancedValue(c.value), c.unbalanced) << c.value;
    }
}
} // namespace
