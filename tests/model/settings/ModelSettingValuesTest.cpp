/*
 * Pins down the settings record: its items and their order, its default values, and the helpers
 * that work on single settings. The record is reached in two ways, through typed members and
 * through a list of the same objects, and the tests move between the two to show that they agree.
 * Values travel either as text, through the list, or typed, by copying the record, and the two
 * differ in how much precision survives. The later tests change a setting and then ask the record
 * or a free function for what follows from it, such as a file name, a split list or an exclusion.
 */
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/StringList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Collects the item pointers in list order, so that tests can index them. The pointers lead to the
// record's own items, not to copies: a write through one changes the record, and the vector must
// not be used after the record is gone.
std::vector<CSettingItem*> Items(const CSettingItemList& list)
{
    std::vector<CSettingItem*> items;
    POSITION pos = list.GetHeadPosition();
    // GetNext returns the item at pos and moves pos on, so a null position ends the walk.
    while (pos)
        items.push_back(list.GetNext(pos));
    return items;
}

// Fixes the number of items, their types and their order. The order counts because other code
// refers to items by position, as the nested record test does. Adding a setting means updating the
// total, one type count and the positions behind it; the four type counts add up to the total: 484
// + 163 + 107 + 3 = 757.
TEST(ModelSettingValues, CountsAndPositions)
{
    CModelSettingValues s;
    auto items = Items(s.m_list);
    // Stops the test here on a wrong size, because the position checks index up to items[756].
    ASSERT_EQ(757u, items.size());

    std::map<int, int> byType;
    for (auto* item : items)
    {
        ++byType[item->GetValueType()];
        EXPECT_EQ(0, item->GetGroup());
        EXPECT_EQ(0, item->GetPage());
    }
    EXPECT_EQ(484, byType[3]);
    EXPECT_EQ(163, byType[4]);
    EXPECT_EQ(107, byType[0]);
    EXPECT_EQ(3, byType[5]);
    // Looking up a missing key inserts it with zero, so after the four lookups above a size of
    // four shows that no fifth type occurs.
    EXPECT_EQ(4u, byType.size());

    struct
    {
        // Counted from 1, while the vector counts from 0: position 670 is items[669].
        int position;
        const char* name;
    } positions[] = {
        {1, "CaseStack"},
        {25, "QLAV_LoadPreviousCaseBasisOn"},
        {105, "ModelExt"},
        {236, "StartDate"},
        {237, "CommonStartDate"},
        {431, "SkedDate"},
        {669, "VENK_Parallel_NodeConfig"},
        {670, "XDR_PeriodSpanningBlendRecipePenalty"},
        {678, "XDR_MAXSIPASS"},
        {679, "CompactDatabase"},
        {757, "VAROPTCRRATIO"},
    };
    for (const auto& p : positions)
        EXPECT_EQ(CString(p.name), items[p.position - 1]->GetName()) << p.position;

    // Names are unique, so lookups by name are unambiguous.
    std::map<std::string, int> seen;
    // A new key starts at zero, so its first increment gives 1; a repeated name would give 2 and
    // fail.
    for (auto* item : items)
        EXPECT_EQ(1, ++seen[item->GetName().str()]) << item->GetName();

    // Typed members are the items of the list.
    EXPECT_EQ(&s.m_MAXPASS, s.m_list.FindByName("MAXPASS"));
    // Compares addresses, so the lookup has to return the member itself. The nested record's
    // member must be reachable from the outer list too.
    EXPECT_EQ(&s.m_xdr.m_XDR_MINSIPASS, s.m_list.FindByName("XDR_MINSIPASS"));
}

// The nested record has a list of its own, but its entries are the same objects as a run of nine
// in the outer list. A value set through either list is therefore seen through both.
TEST(ModelSettingValues, NestedRecordSharesItsNineItems)
{
    CModelSettingValues s;
    EXPECT_EQ(9, s.m_xdr.m_list.GetCount());
    CSettingItem* outer = s.m_list.FindByName("XDR_PGuessOptions");
    // Needed before the comparison below, where two failed lookups would both be null and pass as
    // equal.
    ASSERT_NE(nullptr, outer);
    EXPECT_EQ(outer, s.m_xdr.m_list.FindByName("XDR_PGuessOptions"));
    // This setting is at position 679, directly behind the nested run, so finding it here would
    // mean the run is one too long.
    EXPECT_EQ(nullptr, s.m_xdr.m_list.FindByName("CompactDatabase"));
    auto nested = Items(s.m_xdr.m_list);
    auto all = Items(s.m_list);
    // Index 669 is position 670, XDR_PeriodSpanningBlendRecipePenalty; the last step, i = 8,
    // reaches position 678, XDR_MAXSIPASS.
    for (size_t i = 0; i < nested.size(); ++i)
        EXPECT_EQ(all[669 + i], nested[i]);
}

// Compares defaults by type and by the exact text they produce. Text settings keep their spelling,
// as "1e-6" for VENK_EM_PerturbationSize, while a floating-point setting is formatted from its
// number: DTOL gives "1e-05", and SkedConversionFactor is cut to 15 significant digits.
TEST(ModelSettingValues, DefaultsOfNote)
{
    CModelSettingValues s;
    struct
    {
        const char* name;
        int type;
        const char* text;
    } defaults[] = {
        {"CaseStack", 0, ""},
        {"DatabaseDirectory", 3, "1"},
        {"DatabaseModelID", 3, "-1"},
        {"ModelType", 3, "0"},
        {"ModelExt", 0, "Xls"},
        {"TextLinesPerPage", 3, "66"},
        {"WLARGE", 4, "1e+30"},
        {"VTW", 4, "0.1587"},
        {"GVTW", 4, "0.03464"},
        {"MINOBJ", 4, "1e+30"},
        {"TableRowColumns", 3, "100000"},
        {"TankToleranceOn", 4, "0.01"},
        {"MAXPASS", 3, "10"},
        {"MAXIPASS", 3, "10"},
        {"MAXPASS1", 3, "10"},
        {"MAXPASS2", 3, "10"},
        {"MINSIPASS", 3, "-1000000"},
        {"MAXSIPASS", 3, "-1000000"},
        {"LSINTOL", 3, "-1000000"},
        {"GSINTOL", 3, "-1000000"},
        {"SXTRFPEN", 4, "1"},
        {"DTOL", 4, "1e-05"},
        {"XPENALTY", 4, "100"},
        {"P2", 4, "0.5"},
        {"P2P", 4, "0.01"},
        {"MAXLPITER", 4, "1e+30"},
        {"ZTETA", 4, "1e-13"},
        {"plex_LBDPRICE", 4, "0.0001"},
        {"PARALLElMIP", 3, "0"},
        {"MAXPRES", 3, "100000000"},
        {"PAS", 0, "?1111111"},
        {"SkedPath", 0, "<ImportZizLink>"},
        {"SkedConversionFactor", 4, "0.0416666666666667"},
        {"LauchFrameHtmlReportsOn", 3, "0"},
        {"QLAV_IncludeInfeasibilityBreakers", 3, "1"},
        {"QLAV_InfeasibilityBreakersOption", 3, "0"},
        {"VENK_MicrocutExtrapOn", 3, "-1"},
        {"VENK_GO_InitialNLPObjValue", 4, "-1e+30"},
        {"VENK_GO_LowerBound", 4, "-100000"},
        {"VENK_MS_MaxLocal", 3, "-20"},
        {"GP_MaxChangeTeritiaryGoal", 4, "0"},
        {"DbInfoPassword", 0, ""},
        {"VENK_EM_PerturbationSize", 0, "1e-6"},
        {"XDR_InitialModel2ModelErrorDistributionFactor", 4, "0.01"},
        {"XDR_MAXSIPASS", 3, "-1000000"},
        {"DatabaseOutputFormat", 0, "Access"},
        {"AccessVersion", 0, "Access 2000/2003 (9.0/11.0)"},
        {"DatabaseOutputFile", 0, "Results.Mdb"},
        {"DatabaseOutputConnection", 0, ""},
        {"MAXSCALEFACTOR", 3, "64"},
        {"LimitPenalty", 4, "100000"},
        {"ReportQueryTimeout", 3, "30"},
        {"VAROPTCRRATIO", 4, "10"},
        {"CommonStartDate", 5, "1/1/1900 1:01:01 AM"},
    };
    for (const auto& d : defaults)
    {
        CSettingItem* item = s.m_list.FindByName(d.name);
        // A misspelt or removed name gives null, which the next lines would dereference.
        ASSERT_NE(nullptr, item) << d.name;
        EXPECT_EQ(d.type, item->GetValueType()) << d.name;
        EXPECT_EQ(CString(d.text), item->GetValueText()) << d.name;
    }

    // The two clock dates: the current local time in whole seconds, valid.
    COleDateTime now = COleDateTime::GetCurrentTime();
    for (const CSettingDateTime* date : {&s.m_StartDate, &s.m_SkedDate})
    {
        EXPECT_EQ(COleDateTime::valid, date->GetValue().GetStatus());
        // COleDateTime counts in days, so 5.0 / 86400.0 is five seconds. The margin covers the
        // time between building the record and reading the clock, and the dropped fractions of a
        // second.
        EXPECT_NEAR(now.m_dt, date->GetValue().m_dt, 5.0 / 86400.0);
        EXPECT_FALSE(date->GetValueText().IsEmpty());
    }
    // The output kind has not been asked for yet; -1 is also what ResetOutputKindCache leaves
    // behind.
    EXPECT_EQ(-1, s.GetOutputKindCache());
}

TEST(ModelSettingValues, EveryValueTextReadsBackUnchanged)
{
    // What the model file writer stores must pass the reader's type check and
    // give the same text again.
    CModelSettingValues s;
    // The values set here are hard to write as text: two fractions without an exact short form, a
    // leap day at midnight and the smallest int.
    s.m_GALS.SetValue(0.1 + 0.2);
    s.m_VENK_GO_InitialNLPObjValue.SetValue(-1.0 / 3.0);
    s.m_SkedDate.SetValue(COleDateTime(2024, 2, 29, 0, 0, 0));
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not be
    // an int expression.
    s.m_MAXPASS.SetValue(-2147483647 - 1);
    for (auto* item : Items(s.m_list))
    {
        CString text = item->GetValueText();
        EXPECT_TRUE(item->IsValidValueText(text)) << item->GetName() << " " << text;
        // Only the text has to be stable. The number behind it may move: 0.1 + 0.2 can come back
        // as 0.3, since both give the same text.
        item->SetValueText(text);
        EXPECT_EQ(text, item->GetValueText()) << item->GetName();
    }
}

// AssignFrom carries values from one list to the other and reports whether anything changed: false
// for equal records, true once a value differs.
TEST(ModelSettingValues, RecordsCopyByPosition)
{
    auto source = std::make_unique<CModelSettingValues>();
    auto target = std::make_unique<CModelSettingValues>();
    // Both records took their dates from the clock when they were built, possibly in different
    // seconds. Without this alignment the first AssignFrom could find a difference and return
    // true.
    target->m_StartDate.SetValue(source->m_StartDate.GetValue());
    target->m_SkedDate.SetValue(source->m_SkedDate.GetValue());
    EXPECT_FALSE(target->m_list.AssignFrom(&source->m_list));

    // A record built at another moment differs in its clock dates.
    source->m_StartDate.SetValue(COleDateTime(2030, 1, 2, 3, 4, 5));
    source->m_MAXPASS.SetValue(25);
    source->m_GALS.SetValue(0.1 + 0.2);
    // This belongs to the nested record, yet it arrives through the outer list, which contains the
    // nested items as well.
    source->m_xdr.m_XDR_PGuessOptions.SetValue(2);
    source->m_DatabaseOutputConnection.SetValue("Server=x;Password=y");
    EXPECT_TRUE(target->m_list.AssignFrom(&source->m_list));
    EXPECT_EQ(source->m_StartDate.GetValueText(), target->m_StartDate.GetValueText());
    EXPECT_EQ(25, target->m_MAXPASS.GetValue());
    // The source holds 0.30000000000000004, but the target gets exactly 0.3, because the value
    // passes through its rounded text. Copying the whole record avoids this, as the next test
    // shows.
    EXPECT_EQ(0.3, target->m_GALS.GetValue());
    EXPECT_EQ(2, target->m_xdr.m_XDR_PGuessOptions.GetValue());
    EXPECT_EQ(CString("Server=x;Password=y"), target->m_DatabaseOutputConnection.GetValue());
}

TEST(ModelSettingValues, ACopyKeepsEveryValueExactlyAndStaysApart)
{
    CModelSettingValues source;
    // The fraction 0.123456789 of a day is about 10666.67 seconds, so this moment has a part of a
    // second that a text in whole seconds would lose.
    source.m_StartDate.SetValue(COleDateTime(46000.123456789));
    source.m_MAXPASS.SetValue(25);
    source.m_GALS.SetValue(0.1 + 0.2);
    source.m_xdr.m_XDR_PGuessOptions.SetValue(2);
    source.m_DatabaseOutputFile.SetValue("Other.Mdb");
    const CModelSettingValues copy(source);
    // The typed copy keeps what a text round trip would round.
    EXPECT_EQ(static_cast<double>(source.m_StartDate.GetValue()), static_cast<double>(copy.m_StartDate.GetValue()));
    EXPECT_EQ(0.1 + 0.2, copy.m_GALS.GetValue());
    EXPECT_EQ(25, copy.m_MAXPASS.GetValue());
    EXPECT_EQ(2, copy.m_xdr.m_XDR_PGuessOptions.GetValue());
    EXPECT_EQ(CString("Other.Mdb"), copy.m_DatabaseOutputFile.GetValue());
    const std::vector<CSettingItem*> a = Items(source.m_list), b = Items(copy.m_list);
    // The loop indexes b by the size of a, so unequal sizes must end the test.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i]->GetValueText(), b[i]->GetValueText()) << a[i]->GetName().str();

    // Later changes to the source do not reach the copy, nor the other way.
    source.m_MAXPASS.SetValue(3);
    source.m_DatabaseOutputFile.SetValue("Third.Mdb");
    // Changes run in both directions: the source is altered after the copy was taken, then a
    // record assigned from the copy is altered. The copy must keep 25 and 0.1 + 0.2 throughout,
    // and the assigned record must have its 25 from the copy, not the 3 now in the source.
    CModelSettingValues assigned;
    assigned = copy;
    assigned.m_GALS.SetValue(7);
    EXPECT_EQ(25, copy.m_MAXPASS.GetValue());
    EXPECT_EQ(CString("Other.Mdb"), copy.m_DatabaseOutputFile.GetValue());
    EXPECT_EQ(0.1 + 0.2, copy.m_GALS.GetValue());
    EXPECT_EQ(25, assigned.m_MAXPASS.GetValue());
}

// A copy holds its source's values until any one of them changes, in any of
// the ways a copy would carry: each setting of the record in turn, and the
// values that compare equal as numbers or texts but are not the same.
TEST(ModelSettingValues, ACopyHoldsItsSourcesValuesUntilAnyOneChanges)
{
    CModelSettingValues source;
    const CModelSettingValues copy(source);
    EXPECT_TRUE(copy.HoldsValuesOf(source));
    const std::vector<CSettingItem*> items = Items(source.m_list);
    // Each pass changes one setting, expects the old copy to notice, and then restores the source,
    // so that one setting at a time differs. The item pointers are reused after the restoring
    // assignment, which therefore must keep the items at their addresses.
    for (CSettingItem* item : items)
    {
        const CString before = item->GetValueText();
        // Picks a change that is certain to alter the value. Doubling does nothing to zero or
        // infinity, so those become 1.0; other numbers double, such as 0.01 to 0.02. Dates move by
        // one day.
        if (auto* text = dynamic_cast<CSettingStr*>(item))
            text->SetValue(before + "x");
        else if (auto* whole = dynamic_cast<CSettingInt*>(item))
            whole->SetValue(whole->GetValue() + 1);
        else if (auto* number = dynamic_cast<CSettingDouble*>(item))
            number->SetValue(number->GetValue() == 0 || std::isinf(number->GetValue()) ? 1.0 : number->GetValue() * 2);
        else if (auto* date = dynamic_cast<CSettingDateTime*>(item))
            date->SetValue(COleDateTime(static_cast<double>(date->GetValue()) + 1.0));
        EXPECT_FALSE(copy.HoldsValuesOf(source)) << item->GetName().str();
        // A copy taken after the change must agree again, which shows that copying carries this
        // setting and not only that the comparison sees it.
        CModelSettingValues again(source);
        EXPECT_TRUE(again.HoldsValuesOf(source)) << item->GetName().str();
        source = copy;
        // If a setting were not restored, the records would differ from here on and the
        // EXPECT_FALSE of every later pass would succeed for the wrong reason.
        ASSERT_TRUE(copy.HoldsValuesOf(source)) << item->GetName().str();
    }

    // NaN is unequal even to itself, so a plain == would report a change where the copy holds the
    // same value.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Change
    {
        const char* what;
        std::function<void(CModelSettingValues&)> from;
        std::function<void(CModelSettingValues&)> to;
        bool holds;
    };
    // Each row prepares a record with from, copies it, applies to, and states whether the copy
    // still matches. The zeros are equal under == but differ in sign, and the two dates share the
    // number 46000.5 but not the status. The last row changes no setting: asking for the output
    // kind fills the cache, and that alone counts as a difference.
    const Change changes[] = {
        {"0 and -0", [](CModelSettingValues& s) { s.m_GALS.SetValue(0.0); },
         [](CModelSettingValues& s) { s.m_GALS.SetValue(-0.0); }, false},
        {"the same NaN", [&](CModelSettingValues& s) { s.m_GALS.SetValue(nan); },
         [&](CModelSettingValues& s) { s.m_GALS.SetValue(nan); }, true},
        {"a text's case", [](CModelSettingValues& s) { s.m_DatabaseOutputFile.SetValue("Results.Mdb"); },
         [](CModelSettingValues& s) { s.m_DatabaseOutputFile.SetValue("RESULTS.MDB"); }, false},
        {"a date's status", [](CModelSettingValues& s) { s.m_StartDate.SetValue(COleDateTime(46000.5)); },
         [](CModelSettingValues& s)
         {
             COleDateTime invalid(46000.5);
             invalid.SetStatus(COleDateTime::invalid);
             s.m_StartDate.SetValue(invalid);
         },
         false},
        {"the output kind found", [](CModelSettingValues& s) { s.ResetOutputKindCache(); },
         [](CModelSettingValues& s) { (void)s.IsSqlServerOutput(); }, false},
    };
    for (const Change& c : changes)
    {
        CModelSettingValues a;
        c.from(a);
        const CModelSettingValues taken(a);
        c.to(a);
        EXPECT_EQ(c.holds, taken.HoldsValuesOf(a)) << c.what;
    }
}

// The cache reads -1 while the kind is unknown, 0 when the output was found not to be SQL Server
// and 1 when it was.
TEST(SettingValueOperations, OutputKindAndItsCache)
{
    CModelSettingValues s;
    EXPECT_TRUE(s.IsAccessOutput());
    EXPECT_FALSE(s.IsSqlServerOutput());
    EXPECT_EQ(0, s.GetOutputKindCache());

    // A change of the setting counts at once, reset or not.
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    EXPECT_TRUE(s.IsSqlServerOutput());
    EXPECT_EQ(1, s.GetOutputKindCache());
    EXPECT_FALSE(s.IsAccessOutput());

    // Names are matched by exact case, so "access" is neither kind, and a false IsAccessOutput
    // does not imply SQL Server.
    s.m_DatabaseOutputFormat.SetValue("access");
    EXPECT_FALSE(s.IsAccessOutput());
    EXPECT_FALSE(s.IsSqlServerOutput());
    s.ResetOutputKindCache();
    EXPECT_EQ(-1, s.GetOutputKindCache());
}

TEST(SettingValueOperations, ResultsFileNameFollowsAccessVersion)
{
    // Shows the input: AccessVersion
    CModelSettingValues s;
    // The version text picks the extension, and an .mdb ending in any of the cases listed is
    // replaced, not doubled. The number alone does not decide: "Access 2007 (12.0)" gives .accdb,
    // but "Access 12.0" gives .Mdb. An empty name becomes Results, and a folder in front of the
    // name is kept.
    struct
    {
        const char* version;
        const char* name;
        const char* expected;
    } cases[] = {
        {"Access 2000/2003 (9.0/11.0)", "", "Results.Mdb"},
        {"Access 2007 (12.0)", "", "Results.accdb"},
        {"Access 2000/2003 (9.0/11.0)", "Out", "Out.Mdb"},
        {"Access 2007 (12.0)", "C:\\Runs\\Out.mdb", "C:\\Runs\\Out.accdb"},
        {"Access 12.0", "Out.mdb", "Out.Mdb"},
        {"Access 97 (8.0)", "OUT.MDB", "OUT.Mdb"},
    };
    for (const auto& c : cases)
    {
        s.m_AccessVersion.SetValue(c.version);
        EXPECT_EQ(CString(c.expected), s.MakeResultsFileName(c.name)) << c.version << " " << c.name;
    }
    s.m_AccessVersion.SetValue("Access 2007 (12.0)");
    s.m_DatabaseOutputFile.SetValue("Plan.mdb");
    // Applies the same rule to the stored setting in place, so AccessVersion has to be set first.
    s.NormalizeResultsFileName();
    EXPECT_EQ(CString("Plan.accdb"), s.m_DatabaseOutputFile.GetValue());

    // The long and the short form of a version both count, but only in exact case: "access 95
    // (7.0)" matches neither check.
    struct
    {
        const char* version;
        bool is95;
        bool is97;
    } versions[] = {
        {"Access 95 (7.0)", true, false}, {"Access 7.0", true, false}, {"access 95 (7.0)", false, false},
        {"Access 97 (8.0)", false, true}, {"Access 8.0", false, true}, {"Access 2007 (12.0)", false, false},
    };
    for (const auto& v : versions)
    {
        s.m_AccessVersion.SetValue(v.version);
        EXPECT_EQ(v.is95, s.IsAccessVersion95()) << v.version;
        EXPECT_EQ(v.is97, s.IsAccessVersion97()) << v.version;
    }
}

// Covers two quoting forms, @@@ and the plain double quote. Joining puts a space after every item,
// the last one included, and splitting has to cope with that.
TEST(SettingValueOperations, QuotedLists)
{
    CStringList items;
    items.AddTail("a");
    items.AddTail("b");
    CString joined;
    JoinQuotedItems(items, joined);
    EXPECT_EQ(CString("@@@a@@@ @@@b@@@ "), joined);

    CStringList back;
    // SplitQuotedItems empties its target first, so this entry must be gone afterwards.
    back.AddTail("left over");
    SplitQuotedItems(joined, back);
    ASSERT_EQ(2, back.GetCount());
    EXPECT_EQ(CString("a"), back.GetHead());
    EXPECT_EQ(CString("b"), back.GetTail());

    // Empty items are dropped by SplitQuotedItems and kept by the setting split;
    // text outside pairs of quotes is ignored; an unpaired quote ends the list.
    SplitQuotedItems("junk \"x\" \"\" \"y\" \"unpaired", back);
    ASSERT_EQ(2, back.GetCount());
    EXPECT_EQ(CString("x"), back.GetHead());
    EXPECT_EQ(CString("y"), back.GetTail());

    CModelSettingValues s;
    CStringList dirs;
    dirs.AddTail("C:\\Archive One");
    dirs.AddTail("");
    dirs.AddTail("D:\\Two");
    s.SetArchiveDirectories(dirs);
    EXPECT_EQ(CString("\"C:\\Archive One\" \"\" \"D:\\Two\" "), s.m_AdditionalArchiveDirectories.GetValue());
    CStringList out;
    // Unlike SplitQuotedItems, this split appends: one entry already there and three directories,
    // the empty one included, make four.
    out.AddTail("kept");
    s.SplitQuotedTextSetting(out);
    ASSERT_EQ(4, out.GetCount());
    EXPECT_EQ(CString("kept"), out.GetHead());
    EXPECT_EQ(CString("D:\\Two"), out.GetTail());
}

// The two sets are independent and compare names by exact case, so "xpenalty" and "casestack" are
// not excluded.
TEST(SettingValueOperations, ExcludedNameSets)
{
    EXPECT_TRUE(IsExcludedFromModelFile("XPENALTY"));
    EXPECT_TRUE(IsExcludedFromModelFile("QLAV_PGuessOptions"));
    EXPECT_FALSE(IsExcludedFromModelFile("XDR_PeriodSpanningBlendRecipePenalty"));
    EXPECT_FALSE(IsExcludedFromModelFile("xpenalty"));
    EXPECT_FALSE(IsExcludedFromModelFile("P2"));

    EXPECT_TRUE(IsExcludedFromModelDatabase("CaseStack"));
    EXPECT_TRUE(IsExcludedFromModelDatabase("NOTE20"));
    EXPECT_TRUE(IsExcludedFromModelDatabase("CaseDownReportOn"));
    EXPECT_FALSE(IsExcludedFromModelDatabase("MAXPASS"));
    EXPECT_FALSE(IsExcludedFromModelDatabase("casestack"));

    // Of the record's settings, 14 are kept out of the model file and 177 out
    // of the model database.
    CModelSettingValues s;
    int file = 0;
    int database = 0;
    // Counts through the record's own names, so an entry in a set that matches no setting would
    // not show up in the totals.
    for (auto* item : Items(s.m_list))
    {
        file += IsExcludedFromModelFile(item->GetName()) ? 1 : 0;
        database += IsExcludedFromModelDatabase(item->GetName()) ? 1 : 0;
    }
    EXPECT_EQ(14, file);
    EXPECT_EQ(177, database);
}
} // namespace
