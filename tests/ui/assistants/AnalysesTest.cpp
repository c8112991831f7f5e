// The assistants that look at a run and at the model as a whole, without
// windows: what the Infeasibilities lists hold for a case and period, the
// Streams window's lines, ticks, search, text updates and printed page, and
// the global supply and demand operations, checks and new codes, and the
// Crudes window's chain of units, crudes and purchases.
#include "resources/StringIds.h"
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/assistants/InfeasibilitiesContent.h"
#include "ui/assistants/StreamsContent.h"
#include "ui/assistants/CrudesBinding.h"
#include "ui/assistants/GlobalDemandCodes.h"
#include "ui/assistants/GlobalSDBinding.h"
#include "ui/assistants/GlobalSDChecks.h"
#include "ui/wizard/WizardOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>

using namespace wizardtest;

namespace
{
// A wizard over an empty model whose result lists the tests fill by hand. The wizard gets pointers
// to the options and the model, so it is declared after both and destroyed before them; the state
// guard comes first and is released last.
struct RunFixture
{
    RunFixture()
    {
        InitWizardOptions(options);
        wizard = std::make_unique<CTestWizard>(&options, &model);
    }
    // Makes one row or column record. A null bound pointer leaves that bound without a value,
    // which the lists show as blank, so "no bound" stays distinct from a bound of zero.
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
    // Adds a row that misses its lower bound: the activity is 0.5 against a minimum of 1.0. Only
    // the name, case and period matter to most checks, so the numbers are fixed here.
    void Row(int nCase, const char* pszPeriod, const char* pszName, double dMarginal = 0.0)
    {
        const double lower = 1.0;
        wizard->m_infeasibleRows.Add(Primal(nCase, pszPeriod, pszName, 0.5, dMarginal, &lower));
    }
    // Adds a solver result for a case. The pass count is always 3, which the result test expects
    // to see as " 3".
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

// Turns the lists into standard strings, so that a failed comparison prints readable text.
std::vector<std::string> Strings(const std::vector<CString>& texts)
{
    std::vector<std::string> out;
    for (const CString& text : texts)
        out.emplace_back(text.GetString());
    return out;
}

using Names = std::vector<std::string>;

// Takes each name apart by character position. A code is shown with two blanks and the period
// character, so NSPGRGSa gives the property "SPG  a" and the stream "RGS  a".
TEST(InfeasibilitiesAssistant, RowNamesGiveStreamsPropertiesAndCapacities)
{
    RunFixture run;
    // Fixed layout: type, property (2-4), stream (5-7), period (8).
    run.Row(1, "1", "WBALLCRa");
    run.Row(1, "1", "NSPGRGSa");
    // An E row gives its property only: "RVP  b" is expected below, but no stream "RGS  b".
    run.Row(1, "1", "ERVPRGSb");
    run.Row(1, "1", "CCAPCDUa");
    run.Row(1, "2", "CCAPCDUb");
    run.Row(1, "1", "RBALHCRa"); // listed, classifies nothing
    run.Row(1, "1", "NVBLRGSa"); // blend volume rows name no stream
    // Belongs to another case and must stay out of the lists for case 1, even though 12 starts
    // with the same digit.
    run.Row(12, "1", "WBALXXXa");
    run.Row(1, "1", "WBALSHT"); // seven characters: only the blanks
    const double lower = 2.0, upper = 4.0;
    run.wizard->m_infeasibleColumns.Add(RunFixture::Primal(1, "1", "PURCLCRa", 5.0, 3.0, &lower, &upper));
    run.wizard->m_infeasibleColumns.Add(RunFixture::Primal(1, "1", "BRGSVBLa", 5.0, -5.0, nullptr, &upper));

    // An empty period stands for all periods. The first flag asks for sorting by marginal value,
    // the second for names split at colons.
    const CInfeasibilitiesContent all = BuildInfeasibilities(*run.wizard, 1, CString(), false, false);
    // Nine rows were added and one of them is for case 12, which leaves eight. Rows that name no
    // stream, property or capacity still count here.
    EXPECT_EQ(all.rows.size(), 8u);
    EXPECT_EQ(Strings(all.streams), (Names{"LCR  a", "RGS  a", "SHT  "}));
    EXPECT_EQ(Strings(all.properties), (Names{"SPG  a", "RVP  b"}));
    EXPECT_EQ(Strings(all.capacities), (Names{"CDU  a", "CDU  b"}));
    ASSERT_EQ(all.columns.size(), 2u);
    // Without sorting, the columns keep the order in which they were added. Field 2 is the lower
    // bound and field 4 the marginal value, padded to nine characters.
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

// The parts are found by colons here, so their place depends on the type: N has the property
// second and the stream third, while E has its property third and its second part, ABC, is not
// listed as a stream.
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
    // The streams come out sorted: HCR is added last, by the PURC column, yet stands first. The
    // properties keep the order in which they were found, so SPG stays before RVP.
    EXPECT_EQ(Strings(content.streams), (Names{"HCR", "LCR", "RGS"}));
    EXPECT_EQ(Strings(content.properties), (Names{"SPG", "RVP"}));
    // The period part is dropped from the code, but the two rows are not merged, so CDU is listed
    // twice.
    EXPECT_EQ(Strings(content.capacities), (Names{"CDU", "CDU"}));
    ASSERT_EQ(content.unbalanced.size(), 1u);
    // The type in front of the first colon is cut off and the rest is kept whole, period included.
    // The value beside it is the row's activity, 0.25.
    EXPECT_EQ(content.unbalanced[0].first, "KER:1");
    EXPECT_EQ(content.unbalanced[0].second, "0.2500");
}

TEST(InfeasibilitiesAssistant, CaseResultAndValueForms)
{
    RunFixture run;
    run.Result(2, "Infeasible", 100000);
    run.Result(2, "Optimal", 99999.5);
    // Both results belong to case 2, so case 1 has none to show even though the wizard's list is
    // not empty.
    EXPECT_FALSE(BuildInfeasibilities(*run.wizard, 1, CString(), false, false).bHasResult);
    const CInfeasibilitiesContent two = BuildInfeasibilities(*run.wizard, 2, CString(), false, false);
    EXPECT_TRUE(two.bHasResult);
    EXPECT_EQ(two.status, "Optimal"); // the last of the case's results
    EXPECT_EQ(two.objective, "99999.5000");
    EXPECT_EQ(two.passes, " 3");

    // One value with the text expected from each of the four formatters, which differ in padding,
    // in decimals and in the size at which they change to exponents.
    struct Case
    {
        double value;
        const char *bound, *dj, *pi, *unbalanced;
    };
    // 123456.78 is still written out as a bound but already has an exponent as a marginal value.
    // 1234567.5 has an exponent everywhere, with four decimals as a bound and three in the other
    // forms. The last entry shows that the size decides and not the sign: -12345.5 changes form in
    // the same two columns.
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

namespace
{
// A stream with occurrences (table, row kind, text) and one coefficient.
CStream* MakeStream(const char* pszName, std::initializer_list<std::tuple<const char*, int, const char*>> occurrences)
{
    // The caller owns the returned stream; both tests hold it in a unique_ptr.
    auto* stream = new CStream(pszName);
    for (const auto& [table, kind, text] : occurrences)
    {
        // The constructor takes the text first, while the tuples above start with the table. Every
        // occurrence also gets the coefficient LCR = -0.25, which the printed page must repeat.
        auto* occurrence = new CStreamIntersection(text, table, kind);
        occurrence->m_values.Add(new CNamedValue("LCR", -0.25));
        stream->m_occurrences.Add(occurrence);
    }
    return stream;
}

// Builds the window's content from five tables given out of order and in mixed case, then prints
// the same content. Lines, ticks and page thus all come from one BuildStreamItem call.
TEST(StreamsAssistant, TablesTickTheirInvolvementAndSortTheList)
{
    std::unique_ptr<CStream> stream(MakeStream("LCO", {{"sell", CStreamIntersection::RowNone, "Cycle oil"},
                                                       {"scd1", CStreamIntersection::RowVBAL, "Cycle oil"},
                                                       {"BLNMIX", CStreamIntersection::RowNone, "Cycle oil"},
                                                       {"PGUESS2", CStreamIntersection::RowEST, "Cycle oil"},
                                                       {"CAPS", CStreamIntersection::RowCCAP, "Cycle oil"}}));
    const CStreamItemContent content = BuildStreamItem(*stream);
    std::vector<std::string> lines;
    for (const CStreamOccurrenceLine& line : content.lines)
        lines.push_back(std::string(line.table.GetString()) + "|" + line.type.GetString());
    // The order ignores case: scd1 stands before SELL, although capitals come first in a plain
    // byte comparison. The table given as "sell" is shown in capitals, while scd1 keeps its
    // spelling. A row kind of RowNone leaves the type empty.
    EXPECT_EQ(lines, (Names{"BLNMIX|", "CAPS|CCAP", "PGUESS2|EST", "scd1|VBAL", "SELL|"}));
    // All flags start as false, so a tick that no table accounts for fails the loop below as
    // surely as a missing one.
    bool expected[INVOLVES_COUNT] = {};
    expected[INVOLVES_SALE] = expected[INVOLVES_SUBMODEL] = expected[INVOLVES_BLEND_COMPONENT] =
        expected[INVOLVES_RECURSED_POOL] = true;
    for (int i = 0; i < INVOLVES_COUNT; ++i)
        EXPECT_EQ(content.involves[i], expected[i]) << StreamInvolvementInfo(StreamInvolvement(i)).pszCaption;

    const CString page = StreamPrintText("LCO", content);
    const std::string text = page.GetString();
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the page begins with this text.
    EXPECT_EQ(text.rfind("Stream Information\n\nLCO\n\nStream Involves:\n----------------\nSale\nRecursed "
                         "Pool\nBlend Component\nSubmodel\n\n\n",
                         0),
              0u)
        << text;
    // The table takes eight characters and the type four, each followed by a blank. BLNMIX has no
    // type, so eight blanks stand between it and the text.
    EXPECT_NE(text.find("Table    Type Text\n" + std::string(34, '-') + "\nBLNMIX        Cycle oil\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("scd1     VBAL Cycle oil\n------------------\nLCR       -0.25000\n\n"), std::string::npos)
        << text;
}

// The search begins after the given entry and tries that entry last, so repeating it walks through
// all matches. The update returns true only if some text really changed.
TEST(StreamsAssistant, SearchWrapsAndTextUpdatesMarkOnlyWhatChanged)
{
    const std::vector<CString> names = {"WAX", "KER", "WGO", "LCO"};
    EXPECT_EQ(SearchStreamNames(names, 3, "W*"), 0);  // from the last entry: wraps
    EXPECT_EQ(SearchStreamNames(names, 0, "W*"), 2);  // the next after the start
    EXPECT_EQ(SearchStreamNames(names, 1, "K?R"), 1); // only the start matches: found again
    EXPECT_EQ(SearchStreamNames(names, 1, "w*"), -1); // case-sensitive

    std::unique_ptr<CStream> stream(MakeStream("KER", {{"SELL", 0, "Jet"}, {"BLNMIX", 0, "Kerosene"}}));
    CStreamIntersection* sell = stream->m_occurrences.GetAt(0);
    CStreamIntersection* mix = stream->m_occurrences.GetAt(1);
    EXPECT_FALSE(UpdateStreamOccurrenceText(stream.get(), sell, "Jet", FALSE));
    // The last argument extends the update to all occurrences of the stream. BLNMIX already reads
    // "Kerosene", so only the SELL occurrence changes and is marked.
    EXPECT_TRUE(UpdateStreamOccurrenceText(stream.get(), sell, "Kerosene", TRUE));
    EXPECT_TRUE(sell->m_bChanged);
    EXPECT_FALSE(mix->m_bChanged); // had the text already
    // The same call a second time finds nothing left to change and reports false.
    EXPECT_FALSE(UpdateStreamOccurrenceText(stream.get(), sell, "Kerosene", TRUE));

    // Both forms fill twelve characters, so coefficients line up whether or not they need an
    // exponent.
    EXPECT_EQ(FormatStreamCoefficient(123456789.5), " 1.23457e+08");
    EXPECT_EQ(FormatStreamCoefficient(-0.13), "    -0.13000");
}
} // namespace

namespace
{
// A global wizard over no workbook: its lists filled by hand.
struct GlobalFixture
{
    // Sets up two plants, N and S, and three markets, N, S and X. X is a market without a plant of
    // that letter, which the demand tests rely on. Each pass adds a plant and its volume basis
    // together, so the two lists keep the same order and length.
    GlobalFixture()
    {
        InitWizardOptions(options);
        wizard = std::make_unique<CGlobalSDWizard>(&model, nullptr, &options, FALSE);
        for (const char* plant : {"N", "S"})
        {
            auto* entry = new CCodeText;
            entry->m_code.Assign(plant);
            entry->m_text.Assign(plant[0] == 'N' ? "NorthPlant" : "SouthPlant");
            wizard->m_models.Add(entry);
            wizard->m_volumeBasis.Add(new CNamedValue("VOLBASIS", plant[0] == 'N' ? 1.0 : 0.0));
        }
        for (const char* market : {"N", "S", "X"})
        {
            auto* entry = new CCodeText;
            entry->m_code.Assign(market);
            entry->m_text.Assign("Market");
            wizard->m_markets.Add(entry);
        }
    }
    // Makes a supply or demand row. A limit that is left out stays null instead of becoming 0, and
    // the checks depend on that: a row without a MAX is not a row with a MAX of 0.
    static CSupplyDemandRow* Row(const char* pszCode, const char* pszText = "", std::optional<double> min = {},
                                 std::optional<double> max = {}, std::optional<double> fix = {})
    {
        CSupplyDemandRow* row = InitSupplyDemandRow();
        row->m_code.Assign(pszCode);
        row->m_loadedCode = pszCode;
        if (*pszText)
            row->m_text.Assign(pszText);
        if (min)
            row->Value(SD_MIN).Assign(*min);
        if (max)
            row->Value(SD_MAX).Assign(*max);
        if (fix)
            row->Value(SD_FIX).Assign(*fix);
        return row;
    }
    // Reads back only the codes of a table, in list order, so one comparison covers contents,
    // order and duplicates.
    std::vector<std::string> Codes(SupplyDemandTable table)
    {
        std::vector<std::string> codes;
        CSupplyDemandArray& rows = wizard->SupplyDemandRows(table);
        for (int i = 0; i < rows.GetSize(); ++i)
            codes.emplace_back(rows.GetAt(i)->m_code.GetText().GetString());
        return codes;
    }

    // Declared in this order so that the wizard goes before the options and the model it points
    // to, and the state guard goes last.
    testsupport::AppStateGuard state;
    CQuorModelFile model;
    CWizardOptions options;
    std::unique_ptr<CGlobalSDWizard> wizard;
};

// Records what each problem said and answers the questions in turn.
class RecordingReporter : public CGlobalCheckReporter
{
public:
    // The answer is fixed for the reporter's whole life: with false the first problem is refused,
    // with true every problem is accepted and all the messages are collected.
    explicit RecordingReporter(BOOL bReportMode, bool bAnswer = true)
        : CGlobalCheckReporter(bReportMode), answer(bAnswer)
    {
    }
    std::vector<std::string> texts;
    bool answer;

protected:
    // Keeps the text before answering, so a refused message is recorded too.
    BOOL Tell(const CString& strText) override
    {
        texts.emplace_back(strText.GetString());
        return answer;
    }
};

// Follows the supply lists through one session: build from the local BUY rows, refresh after an
// edit, add a global row, and sort. Each step works on what the one before left, so their order
// matters.
TEST(GlobalSupplyAssistant, BuildRefreshAddAndSortWorkOnTheLists)
{
    GlobalFixture f;
    f.wizard->m_localBuyRows.Add(GlobalFixture::Row("LCRN", "Light crude", 1, 60));
    f.wizard->m_localBuyRows.Add(GlobalFixture::Row("HCRS", "Heavy crude", {}, 90));
    f.wizard->m_localBuyRows.Add(GlobalFixture::Row("LCRS", "Light crude", 2, 70));
    f.wizard->m_localBuyRows.GetAt(0)->Value(SD_VOL).Assign(1.0);
    f.wizard->m_supplyRows.Add(GlobalFixture::Row("OLDN"));
    // The second build replaces the rows made by the first. The supply list must not grow, and the
    // codes replaced must be noted as deleted without duplicates.
    BuildSupplyFromLocalBuy(*f.wizard);
    BuildSupplyFromLocalBuy(*f.wizard);
    EXPECT_EQ(f.Codes(SDT_SUPPLY), (Names{"LCRN", "HCRS", "LCRS"}));
    // Every former code once, even after two builds.
    const CStringArray& removed = f.wizard->DeletedNames(SDT_SUPPLY);
    std::vector<std::string> removedCodes;
    for (int i = 0; i < removed.GetSize(); ++i)
        removedCodes.emplace_back(removed.GetAt(i).GetString());
    // OLDN was removed by the first build and the other three by the second, which is why OLDN
    // leads.
    EXPECT_EQ(removedCodes, (Names{"OLDN", "LCRN", "HCRS", "LCRS"}));
    const CSupplyDemandRow& built = *f.wizard->m_supplyRows.GetAt(0);
    EXPECT_TRUE(built.Value(SD_MAX).IsChanged());
    EXPECT_EQ(built.Value(SD_VOL).GetValue(), 1.0);

    // Refresh marks only what differs.
    f.wizard->m_localBuyRows.GetAt(1)->Value(SD_MAX).Assign(95);
    // The build left its values marked as changed. Clearing the marks first makes sure that any
    // mark seen afterwards was set by the refresh.
    for (int i = 0; i < f.wizard->m_supplyRows.GetSize(); ++i)
        for (SupplyDemandColumn c : {SD_MIN, SD_MAX})
            f.wizard->m_supplyRows.GetAt(i)->Value(c).SetFlags(f.wizard->m_supplyRows.GetAt(i)->Value(c).GetFlags() &
                                                               ~CNullableValue::FlagChangedAny);
    RefreshSupplyFromLocalBuy(*f.wizard);
    // HCRS went from 90 to 95 in the local row and is marked; LCRN still has 60 on both sides and
    // is not.
    EXPECT_TRUE(f.wizard->m_supplyRows.GetAt(1)->Value(SD_MAX).IsChanged());
    EXPECT_EQ(f.wizard->m_supplyRows.GetAt(1)->Value(SD_MAX).GetValue(), 95);
    EXPECT_FALSE(f.wizard->m_supplyRows.GetAt(0)->Value(SD_MAX).IsChanged());

    // GSUPPLY's Add: one entry per tag; MIN summed, MAX only when all have one.
    f.wizard->m_supplyRows.GetAt(0)->Value(SD_MAX).SetFlags(CNullableValue::FlagNoValue);
    // LCRN and LCRS share the tag LCR and give one choice, HCRS gives the other. LCRN has just
    // lost its MAX.
    const std::vector<CString> choices = GlobalSupplyChoices(*f.wizard);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], "LCR  Light crude");
    AddGlobalSupplyRow(*f.wizard, choices[0]);
    const CSupplyDemandRow& global = *f.wizard->m_gsupplyRows.GetAt(0);
    EXPECT_EQ(global.m_code.GetText(), "LCR");
    // The MIN values 1 and 2 add up to 3. Only LCRS still has a MAX, and a total over part of the
    // plants would be too low a limit, so the global MAX stays null.
    EXPECT_EQ(global.Value(SD_MIN).GetValue(), 3);
    EXPECT_TRUE(global.Value(SD_MAX).IsNull());
    // A tag that already has a global row is no longer offered, which leaves HCR.
    EXPECT_EQ(GlobalSupplyChoices(*f.wizard).size(), 1u);

    // Sort by plant: the fourth character, then the whole code.
    for (const char* code : {"ABCB", "XYZA", "ABCA"})
        f.wizard->m_demAllocRows.Add(GlobalFixture::Row(code));
    // Plant A comes first with ABCA and XYZA, then plant B with ABCB. Sorting by the whole code
    // alone would put ABCB before XYZA.
    SortGlobalSupplyRecordsByPlant(f.wizard->m_demAllocRows);
    EXPECT_EQ(f.Codes(SDT_DEMALLOC), (Names{"ABCA", "XYZA", "ABCB"}));
}

// A build replaces demand for markets whose letter is a plant, so RGSN goes, as does RGS, which
// has no market letter. RGSX stays because X names no plant. Each plant gets one default
// allocation to its own market for all materials, such as "...NN", and a second build must not
// repeat it.
TEST(GlobalDemandAssistant, BuildKeepsOtherMarketsAndAddsDefaultAllocationsOnce)
{
    GlobalFixture f;
    f.wizard->m_demandRows.Add(GlobalFixture::Row("RGSX"));
    f.wizard->m_demandRows.Add(GlobalFixture::Row("RGSN"));
    f.wizard->m_demandRows.Add(GlobalFixture::Row("RGS"));
    f.wizard->m_localSellRows.Add(GlobalFixture::Row("DSLN", "Diesel", 5));
    BuildDemandFromLocalSell(*f.wizard);
    BuildDemandFromLocalSell(*f.wizard);
    EXPECT_EQ(f.Codes(SDT_DEMAND), (Names{"RGSX", "DSLN"}));
    EXPECT_EQ(f.Codes(SDT_DEMALLOC), (Names{"...NN", "...SS"}));
    EXPECT_EQ(f.wizard->m_demAllocRows.GetAt(0)->m_text.GetText(), "NN");
}

// Runs each fault on fresh lists and expects exactly one message, word for word. Some setups
// contain a second fault on purpose or by necessity, so the table also pins which check speaks
// first.
TEST(GlobalAssistants, ChecksNameEachPlantedFault)
{
    struct Case
    {
        const char* name;
        // Puts the fault into the wizard's lists; the name has nothing to do with the plants of
        // the model.
        std::function<void(CGlobalSDWizard&)> plant;
        bool bDemand;
        const char* message;
    };
    const Case cases[] = {
        {"supply MIN over MAX",
         [](CGlobalSDWizard& w)
         {
             // The MIN of 9 is over the MAX of 5. No local BUY row has LCR either, but the limits
             // are checked before that.
             w.m_gsupplyRows.Add(GlobalFixture::Row("LCR", "", 9, 5));
             w.m_supplyRows.Add(GlobalFixture::Row("LCRN"));
         },
         false, "The MIN for material LCR is greater than the MAX."},
        {"global MIN over the local MAX total",
         [](CGlobalSDWizard& w)
         {
             // The global MIN of 100 is compared with the plants' MAX values together, 30 + 40 =
             // 70, not with either one alone.
             w.m_gsupplyRows.Add(GlobalFixture::Row("LCR", "", 100));
             w.m_supplyRows.Add(GlobalFixture::Row("LCRN", "", {}, 30));
             w.m_supplyRows.Add(GlobalFixture::Row("LCRS", "", {}, 40));
         },
         false, "The global MIN for material LCR is greater than the total local MAX."},
        {"no SUPPLY row", [](CGlobalSDWizard& w) { w.m_gsupplyRows.Add(GlobalFixture::Row("HCR")); }, false,
         "GSUPPLY specified material HCR not found in table SUPPLY."},
        {"unknown plant letter", [](CGlobalSDWizard& w) { w.m_supplyRows.Add(GlobalFixture::Row("LCRQ")); }, false,
         "Invalid local model code character for material LCRQ in table SUPPLY."},
        {"no plant buys it", [](CGlobalSDWizard& w) { w.m_supplyRows.Add(GlobalFixture::Row("XYZN")); }, false,
         "SUPPLY specified material XYZ not found in local model NorthPlant BUY table."},
        {"unknown market letter", [](CGlobalSDWizard& w) { w.m_demAllocRows.Add(GlobalFixture::Row("...QN")); }, true,
         "Invalid Market code Q in code ...QN"},
        {"FIX with MIN", [](CGlobalSDWizard& w) { w.m_demAllocRows.Add(GlobalFixture::Row("...NN", "", 1, {}, 2)); },
         true, "A MIN or MAX value is specified in addition to the FIX value specified for DEMALLOC table code ...NN"},
        {"five plants", [](CGlobalSDWizard& w) { w.m_demAllocRows.Add(GlobalFixture::Row("...NNSNSN")); }, true,
         "Too many plants specified in code ...NNSNSN"},
        {"no plant sells it", [](CGlobalSDWizard& w) { w.m_demAllocRows.Add(GlobalFixture::Row("KERNS")); }, true,
         "Unable to find material code KER in local model S SELL table."},
        {"demand not allocated", [](CGlobalSDWizard& w) { w.m_demandRows.Add(GlobalFixture::Row("RGSX")); }, true,
         "Demand RGSX not allocated in DEMALLOC table."},
        {"demand MIN over the allocated MAX",
         [](CGlobalSDWizard& w)
         {
             // Demand in market X needs 100, but the allocations allow 30 + 40 = 70. The row
             // "...XS" counts because its dots stand for any material.
             w.m_demandRows.Add(GlobalFixture::Row("RGSX", "", 100));
             w.m_demAllocRows.Add(GlobalFixture::Row("RGSXN", "", {}, 30));
             w.m_demAllocRows.Add(GlobalFixture::Row("...XS", "", {}, 40));
             // Plant N must sell RGS, or the allocation RGSXN would be reported for a missing
             // material before the totals are compared.
             w.m_localSellRows.Add(GlobalFixture::Row("RGSN"));
         },
         true, "MIN value for DEMAND code RGSX exceeds MAX allocated."},
        {"demand MAX under the allocated MIN",
         [](CGlobalSDWizard& w)
         {
             // The demand may take at most 10, while its allocation asks for at least 15.
             w.m_demandRows.Add(GlobalFixture::Row("RGSX", "", {}, 10));
             w.m_demAllocRows.Add(GlobalFixture::Row("RGSXN", "", 15));
             w.m_localSellRows.Add(GlobalFixture::Row("RGSN"));
         },
         true, "MAX value for DEMAND code RGSX is less than MIN allocated."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new fixture for every case keeps one fault from showing up in the next.
        GlobalFixture f;
        c.plant(*f.wizard);
        // Refusing the first message ends the check with FALSE, so a list with several faults
        // still yields one text.
        RecordingReporter report(TRUE, false);
        const BOOL ok = c.bDemand ? VerifyGlobalDemand(*f.wizard, report) : VerifyGlobalSupply(*f.wizard, report);
        EXPECT_FALSE(ok);
        ASSERT_EQ(report.texts.size(), 1u);
        EXPECT_EQ(report.texts[0], c.message);
    }
    // Save mode goes on after each Yes: an unknown plant is asked about,
    // then its material with the unknown model name.
    GlobalFixture f;
    f.wizard->m_supplyRows.Add(GlobalFixture::Row("LCRQ"));
    RecordingReporter yes(FALSE, true);
    EXPECT_TRUE(VerifyGlobalSupply(*f.wizard, yes));
    EXPECT_EQ(yes.texts, (Names{"Invalid local model code character for material LCRQ in table SUPPLY.",
                                "SUPPLY specified material LCR not found in local model ???????? BUY table."}));
    // Empty lists pass.
    GlobalFixture empty;
    // The reporter would accept any message, so a true result here shows only that neither check
    // refused an empty list.
    RecordingReporter none(TRUE);
    EXPECT_TRUE(VerifyGlobalSupply(*empty.wizard, none) && VerifyGlobalDemand(*empty.wizard, none));
}

// Covers the texts offered for a new demand or allocation, the code made from the chosen entries,
// and the message id for a choice that cannot be added, where 0 means that it can.
TEST(GlobalDemandAssistant, NewCodesAndTheirChecks)
{
    GlobalFixture f;
    f.wizard->m_localSellRows.Add(GlobalFixture::Row("RGSN", "Regular"));
    f.wizard->m_localSellRows.Add(GlobalFixture::Row("RGSS", "Regular south"));
    f.wizard->m_localSellRows.Add(GlobalFixture::Row("GASS", "Gasoline"));
    // The local code GASS is given the tag PGS, so the material must be offered under PGS and not
    // under its own first three letters.
    auto* tag = new CCodeText;
    tag->m_code.Assign("GASS");
    tag->m_text.Assign("PGS");
    f.wizard->m_locTags.Add(tag);
    std::vector<std::string> materials;
    for (const CString& entry : DemandMaterialEntries(*f.wizard))
        materials.emplace_back(entry.GetString());
    // RGSN and RGSS are one material and give one entry, with the text of the first row.
    EXPECT_EQ(materials, (Names{"RGS  Regular", "PGS  Gasoline"}));

    // A part not chosen yet shows as a question mark, which keeps the preview readable while the
    // dialog is incomplete.
    EXPECT_EQ(NewDemandCode("RGS  Regular", ""), "RGS?");
    EXPECT_EQ(MaterialEntryText("RGS  Regular"), "Regular");
    EXPECT_EQ(CheckNewDemand(*f.wizard, "RGS  Regular", "", "RGS?"), IDS_ASSIST_MARKET_REQUIRED);
    f.wizard->m_demandRows.Add(GlobalFixture::Row("RGSN"));
    EXPECT_EQ(CheckNewDemand(*f.wizard, "RGS  Regular", "N  North", "RGSN"), IDS_ASSIST_DEMAND_EXISTS);
    EXPECT_EQ(CheckNewDemand(*f.wizard, "RGS  Regular", "S  South", "RGSS"), 0u);

    // The code joins the material, the market letter and the first character of each plant entry:
    // ABC, N, 1 and 2.
    EXPECT_EQ(NewDemAllocCode("ABC  x", "N  North", {"1  One", "2  Two"}), "ABCN12");
    EXPECT_EQ(NewDemAllocCode("ABC  x", "N  North", {}), "ABCN?");
    EXPECT_EQ(NewDemAllocCode("...  All Saleable Products", "", {}), "...??");
    // The number is the count of plants chosen; with none, the missing plant is reported.
    EXPECT_EQ(CheckNewDemAlloc(*f.wizard, "ABC  x", "N  North", 0, "ABCN?"), IDS_ASSIST_ONE_PLANT);
    f.wizard->m_demAllocRows.Add(GlobalFixture::Row("ABCN1"));
    EXPECT_EQ(CheckNewDemAlloc(*f.wizard, "ABC  x", "N  North", 1, "ABCN1"), IDS_ASSIST_DEMALLOC_EXISTS);
    // A code has room for four plants: four fit into an empty one, but no fifth can be added.
    EXPECT_TRUE(PlantsFit(0, 4));
    EXPECT_FALSE(PlantsFit(4, 1));
}
} // namespace

namespace
{
// Runs a shell command and returns what it wrote to standard output. If the command cannot be
// started the result is empty, and the exit status is not looked at, so a failure shows only as
// text that differs from the expected one.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        // Each read takes at most 511 characters; longer lines arrive in pieces and are joined by
        // the append.
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Puts each crude of the selected unit on one line as name, text and assay tables, in the order
// shown in the grid.
std::vector<std::string> CrudeLines(const CCrudeBinding& binding)
{
    std::vector<std::string> lines;
    for (const auto& crude : binding.Crudes())
        lines.push_back(std::string(crude->m_name.GetText().GetString()) + "|" + crude->m_text.GetText().GetString() +
                        "|" + crude->m_assayTables.GetString());
    return lines;
}

// Drives the Crudes window's grids without a window, from choosing a unit to saving, and then
// compares the saved workbook with a copy. The expected row numbers and selections depend on all
// the earlier steps.
TEST(CrudesAssistant, UnitsCrudesAndPurchasesChainAndSaveBuyAndCrdDistl)
{
    const std::vector<std::string> sheets = {"CRDCUTS", "CRDDISTL", "ASSAYLIB", "ASSAY1"};
    WizardModel m("Tables.xlsx", false, &sheets);
    m.AddTable("BUY", "LBUY");
    const std::filesystem::path before = m.folder / "before.xlsx";
    // The copy must be made before the wizard saves, since the save writes to this same workbook
    // and the copy is what the result is compared with.
    std::filesystem::copy_file(m.workbook, before);
    CCrudeWizard wizard(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(wizard.m_bFailed) << m.LastMessage();
    CCrudeUnitsWizGrid units;
    CCrudesWizGrid crudes;
    CCrudePurchasesWizGrid purchases;
    // The binding fills these grids when it starts, so they need their rows and a selected cell
    // beforehand.
    for (CWizGrid* grid : std::initializer_list<CWizGrid*>{&units, &crudes, &purchases})
    {
        grid->InitGrid(kSDGridRows);
        grid->SelectCell(0, 0);
    }
    CCrudeBinding binding(wizard, units, crudes, purchases);
    binding.Start();
    ASSERT_EQ(binding.SelectedUnit(), "CD1");
    // EST rows with an entry for the unit (ESTX has none); a bare "EST"
    // gives an empty code; no assay table holds these crudes.
    EXPECT_EQ(CrudeLines(binding),
              (Names{"NAP|naphtha one|<none>", "NAP|naphtha two|<none>", "|short|<none>", "ABCDE|long|<none>"}));
    EXPECT_EQ(binding.m_nSelCrude, 0);
    // -1 means that the selected crude has no BUY row yet.
    EXPECT_EQ(binding.m_nPurchaseRecord, -1);

    // A cost typed for a crude without a BUY row makes the row.
    purchases.CommitText(0, 1, "42");
    binding.StorePurchases();
    ASSERT_EQ(binding.m_nPurchaseRecord, 1);
    EXPECT_EQ(wizard.m_buyRows.GetAt(1)->m_code.GetText(), "NAP");
    EXPECT_EQ(wizard.m_buyRows.GetAt(1)->Value(SD_COST).GetValue(), 42);

    // A crude of the assay table added to the unit: a new EST row, shown last.
    CStringArray existing;
    // The dialog is given the crudes the unit already has, along with the unit's name.
    binding.UnitCrudeNames(existing);
    CAddCrudesModel dialog(wizard, "CD1", existing);
    std::vector<CAddCrudeEntry> ticked;
    for (CAddCrudeEntry entry : dialog.Entries())
        if (entry.name == "ARL")
            ticked.push_back(entry);
    ASSERT_EQ(ticked.size(), 1u);
    binding.AddCrudes(ticked);
    // No text was typed for the new crude, so its name serves as the text, and its assay table is
    // found at once.
    EXPECT_EQ(CrudeLines(binding).back(), "ARL|ARL|ASSAY1");
    // Four crudes were listed, at 0 to 3, so the added one is at 4 and becomes the selected one.
    EXPECT_EQ(binding.m_nSelCrude, 4);

    // ABCDE taken off the unit: its entry goes, its row stays.
    crudes.SelectCell(3, 0);
    ASSERT_TRUE(binding.RemoveCrude());
    EXPECT_EQ(CrudeLines(binding).size(), 4u);

    ASSERT_TRUE(wizard.SaveCrudeTables()) << m.LastMessage();
    // Prints every cell of the two saved sheets whose value differs from the copy, sheet by sheet
    // and row by row. It needs openpyxl; without it the output is empty and the comparison fails.
    const std::string changed =
        CommandOutput("/usr/bin/python3 -W ignore -c \"import openpyxl; a = openpyxl.load_workbook('" +
                      before.string() + "'); b = openpyxl.load_workbook('" + m.workbook +
                      "'); [print(s, c.coordinate, c.value) for s in ('LBUY', 'CRDDISTL') for r in "
                      "b[s].iter_rows() for c in r if a[s][c.coordinate].value != c.value]\"");
    // The BUY row made above fills row 3 with code, text and cost. In CRDDISTL only C5, the unit's
    // entry for ABCDE, is emptied while the rest of that row stays, and row 7 is the new EST row
    // for ARL with a 1 for the unit.
    EXPECT_EQ(changed, "LBUY A3 NAP\nLBUY B3 naphtha one\nLBUY C3 42\nCRDDISTL C5 None\nCRDDISTL A7 ESTARL\n"
                       "CRDDISTL B7 ARL\nCRDDISTL C7 1\n");
}
} // namespace

namespace
{
// An entry in MODELS whose model cannot be opened must fail the whole wizard, and the message must
// give both the model and the entry's code so that the user can find the row.
TEST(GlobalAssistants, AModelsEntryNamingNoModelIsNamed)
{
    const std::vector<std::string> sheets = {"MARKETS", "MODELS"};
    WizardModel m("Tables.xlsx", false, &sheets);
    // Set before the wizard is built, because its constructor already tries to open the models and
    // reports the failure through m_bFailed.
    m.options.Home.HomeDirectory = m.folder.str().c_str();
    CGlobalSDWizard wizard(&m.model, nullptr, &m.options, FALSE);
    EXPECT_TRUE(wizard.m_bFailed);
    EXPECT_NE(m.LastMessage().find("Unable to open the local model \"LOCALA\" of MODELS entry \"A\""),
              std::string::npos)
        << m.LastMessage();
}
} // namespace
