#include "model/settings/SettingItem.h"
#include "model/settings/SettingItemList.h"
#include "platform/afx/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double kSecond = 1.0 / 86400.0;

// A small list of one item of each class, owned by the fixture.
struct SmallRecord
{
    CSettingItemList list;
    CSettingStr str{&list, 0, "CaseStack", 0, "abc"};
    CSettingInt num{&list, 1, "MAXPASS", 7, 10};
    CSettingDouble dbl{&list, 1, "GALS", 3, 42.0};
    CSettingDateTime date{&list, 2, "StartDate", 5, COleDateTime(2020, 5, 17, 13, 45, 30)};
};

TEST(SettingItem, ValueTextsOfEachClass)
{
    SmallRecord r;
    EXPECT_EQ(CString("abc"), r.str.GetValueText());
    EXPECT_EQ(CString("10"), r.num.GetValueText());
    EXPECT_EQ(CString("42"), r.dbl.GetValueText());
    EXPECT_EQ(CString("5/17/2020 1:45:30 PM"), r.date.GetValueText());
    EXPECT_EQ(SETTING_TYPE_STRING, r.str.GetValueType());
    EXPECT_EQ(3, r.num.GetValueType());
    EXPECT_EQ(4, r.dbl.GetValueType());
    EXPECT_EQ(5, r.date.GetValueType());

    struct
    {
        double value;
        const char* text;
    } doubles[] = {
        {0.1 + 0.2, "0.3"}, {1e30, "1e+30"},
        {-1e30, "-1e+30"},  {1.0 / 24.0, "0.0416666666666667"},
        {1e-5, "1e-05"},    {123456789012345678.0, "1.23456789012346e+17"},
        {0.0, "0"},
    };
    for (const auto& c : doubles)
    {
        r.dbl.SetValue(c.value);
        EXPECT_EQ(CString(c.text), r.dbl.GetValueText()) << c.text;
    }
    r.num.SetValue(-1000000);
    EXPECT_EQ(CString("-1000000"), r.num.GetValueText());
}

TEST(SettingItem, LenientTextParsingAsAtoiAndAtof)
{
    SmallRecord r;
    struct
    {
        const char* text;
        int n;
        double d;
    } cases[] = {
        {"25", 25, 25.0},
        {" 25", 25, 25.0},
        {"12abc", 12, 12.0},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"-7.9", -7, -7.9},
        {"+3", 3, 3.0},
        {"1e3", 1, 1000.0},
        {"FALSE", 0, 0.0},
        {"99999999999", 2147483647, 99999999999.0},
        {"-99999999999", -2147483647 - 1, -99999999999.0},
    };
    for (const auto& c : cases)
    {
        r.num.SetValueText(c.text);
        r.dbl.SetValueText(c.text);
        EXPECT_EQ(c.n, r.num.GetValue()) << c.text;
        EXPECT_DOUBLE_EQ(c.d, r.dbl.GetValue()) << c.text;
    }
    r.dbl.SetValueText("1e999");
    EXPECT_TRUE(std::isinf(r.dbl.GetValue()));
}

TEST(SettingItem, StrictValueCheckRefusesTextOfTheWrongType)
{
    SmallRecord r;
    struct
    {
        const CSettingItem* item;
        const char* text;
        bool valid;
    } cases[] = {
        {&r.num, "25", true},
        {&r.num, " -25 ", true},
        {&r.num, "abc", false},
        {&r.num, "12abc", false},
        {&r.num, "", false},
        {&r.num, "1.5", false},
        {&r.num, "99999999999", false},
        {&r.dbl, "1e+30", true},
        {&r.dbl, "0.0416666666666667", true},
        {&r.dbl, "-1e-6", true},
        {&r.dbl, "4,5", false},
        {&r.dbl, "x", false},
        {&r.dbl, "", false},
        {&r.date, "", true},
        {&r.date, "1/1/1900 1:01:01 AM", true},
        {&r.date, "soon", false},
        {&r.str, "anything at all", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, c.item->IsValidValueText(c.text) != FALSE) << c.item->GetName() << " " << c.text;

    CString msg = r.num.FormatInvalidValueMessage("abc");
    EXPECT_NE(-1, msg.Find("MAXPASS"));
    EXPECT_NE(-1, msg.Find("abc"));
}

TEST(SettingItem, TypedSettersReportChanges)
{
    SmallRecord r;
    EXPECT_FALSE(r.str.SetValue("abc"));
    EXPECT_TRUE(r.str.SetValue("ABC"));
    EXPECT_EQ(CString("ABC"), r.str.GetValue());

    EXPECT_FALSE(r.num.SetValue(10));
    EXPECT_TRUE(r.num.SetValue(11));

    EXPECT_FALSE(r.dbl.SetValue(42.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(r.dbl.SetValue(nan));
    EXPECT_TRUE(r.dbl.SetValue(nan));
    EXPECT_TRUE(std::isnan(r.dbl.GetValue()));
}

// The change count moves for every item made and every value changed, except
// on a thread inside a CUncountedCopy scope (nested ones too); another
// thread's changes meanwhile still count.
TEST(SettingItem, TheChangeCountLeavesOutWhatAnUncountedScopeMakes)
{
    auto before = CSettingItem::ValueChanges();
    auto record = std::make_unique<SmallRecord>();
    EXPECT_NE(before, CSettingItem::ValueChanges());
    {
        const CSettingItem::CUncountedCopy outer;
        before = CSettingItem::ValueChanges();
        {
            const CSettingItem::CUncountedCopy inner;
            SmallRecord copy;
            copy.num.SetValue(12);
        }
        SmallRecord copy;
        copy.str.SetValue("xyz");
        EXPECT_EQ(before, CSettingItem::ValueChanges());
        std::thread([] { SmallRecord other; }).join();
        EXPECT_NE(before, CSettingItem::ValueChanges());
    }
    before = CSettingItem::ValueChanges();
    record->num.SetValue(13);
    EXPECT_NE(before, CSettingItem::ValueChanges());
    before = CSettingItem::ValueChanges();
    SmallRecord after;
    EXPECT_NE(before, CSettingItem::ValueChanges());
}

TEST(SettingItem, DateTimeZeroTextAndHalfSecondRule)
{
    CSettingItemList list;
    CSettingDateTime date(&list, 0, "SkedDate", 0, COleDateTime(0.4 * kSecond));
    EXPECT_EQ(CString(), date.GetValueText());
    date.SetValue(COleDateTime(0.6 * kSecond));
    EXPECT_EQ(CString("12:00:01 AM"), date.GetValueText());

    // 0.4 s away: no change reported, value stored all the same.
    COleDateTime base(2021, 3, 4, 5, 6, 7);
    date.SetValue(base);
    COleDateTime near(base.m_dt + 0.4 * kSecond);
    EXPECT_FALSE(date.SetValue(near));
    EXPECT_DOUBLE_EQ(near.m_dt, date.GetValue().m_dt);
    date.SetValue(base);
    EXPECT_TRUE(date.SetValue(COleDateTime(base.m_dt + 0.6 * kSecond)));

    // Statuses: invalid against invalid changes, null against null does not.
    COleDateTime invalid(base);
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime null(base);
    null.SetStatus(COleDateTime::null);
    EXPECT_TRUE(date.SetValue(invalid));
    EXPECT_TRUE(date.SetValue(invalid));
    EXPECT_TRUE(date.SetValue(null));
    EXPECT_FALSE(date.SetValue(null));
    EXPECT_EQ(CString(), date.GetValueText());

    // Text round trip, empty text back to the zero date, unparsable text invalid.
    date.SetValueText("1/1/1900 1:01:01 AM");
    EXPECT_EQ(COleDateTime::valid, date.GetValue().GetStatus());
    EXPECT_EQ(CString("1/1/1900 1:01:01 AM"), date.GetValueText());
    date.SetValueText("");
    EXPECT_EQ(COleDateTime::valid, date.GetValue().GetStatus());
    EXPECT_DOUBLE_EQ(0.0, date.GetValue().m_dt);
    date.SetValueText("not a date");
    EXPECT_EQ(COleDateTime::invalid, date.GetValue().GetStatus());
}

TEST(SettingItemList, LookupsAreExactAndFindFromWraps)
{
    SmallRecord r;
    EXPECT_EQ(&r.str, r.list.FindByName("CaseStack"));
    EXPECT_EQ(nullptr, r.list.FindByName("casestack"));

    // Cursor on the last element: a hit near the head by wrapping, cursor after it.
    POSITION pos = r.list.GetTailPosition();
    EXPECT_EQ(&r.num, r.list.FindFrom("MAXPASS", pos));
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(&r.dbl, r.list.GetAt(pos));
    // A hit on the last element leaves the cursor null.
    EXPECT_EQ(&r.date, r.list.FindFrom("StartDate", pos));
    EXPECT_EQ(nullptr, pos);
    // A miss sets the cursor to null.
    pos = r.list.GetHeadPosition();
    r.list.GetNext(pos);
    EXPECT_EQ(nullptr, r.list.FindFrom("NoSuchSetting", pos));
    EXPECT_EQ(nullptr, pos);
}

// Names are looked up through an index made after a list's first few
// look-ups: items added after it are found, and of two items of one name the
// first in the list is the one found, before and after the list grew.
TEST(SettingItemList, LookupsFindItemsAddedAfterTheFirstLookup)
{
    SmallRecord r;
    // Enough look-ups for the list to be indexed.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(nullptr, r.list.FindByName("Later"));
        EXPECT_EQ(&r.num, r.list.FindByName("MAXPASS"));
    }
    CSettingInt later(&r.list, 1, "Later", 2, 5);
    CSettingInt second(&r.list, 1, "MAXPASS", 2, 6);
    EXPECT_EQ(&later, r.list.FindByName("Later"));
    EXPECT_EQ(&r.num, r.list.FindByName("MAXPASS"));
    // Two items of one name in a list looked up first when whole: the first;
    // a name is matched whole, not by a part of it.
    CSettingItemList other;
    CSettingStr first(&other, 0, "GALS", 0, "a");
    CSettingStr again(&other, 0, "GALS", 0, "b");
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(&first, other.FindByName("GALS"));
        EXPECT_EQ(nullptr, other.FindByName("GAL"));
        EXPECT_EQ(nullptr, other.FindByName("GALSX"));
    }
}

TEST(SettingItemList, NameValueLines)
{
    SmallRecord r;
    POSITION pos = nullptr;
    EXPECT_TRUE(r.list.ParseNameValueLine("MAXPASS 25", pos));
    EXPECT_EQ(25, r.num.GetValue());
    EXPECT_TRUE(r.list.ParseNameValueLine("MAXPASS  26", pos));
    EXPECT_EQ(26, r.num.GetValue());
    EXPECT_TRUE(r.list.ParseNameValueLine("CaseStack  two words ", pos));
    EXPECT_EQ(CString(" two words "), r.str.GetValue());
    EXPECT_FALSE(r.list.ParseNameValueLine("MAXPASS", pos));
    EXPECT_FALSE(r.list.ParseNameValueLine(" 27", pos));
    EXPECT_FALSE(r.list.SetValueTextByName("maxpass", "28", pos));
    EXPECT_EQ(26, r.num.GetValue());
}

TEST(SettingItemList, AssignFromCopiesByPositionThroughText)
{
    SmallRecord a;
    SmallRecord b;
    // Equal texts: nothing reported, but every value is set again from text.
    b.dbl.SetValue(42.0000000000000001);
    EXPECT_FALSE(a.list.AssignFrom(&b.list));

    b.dbl.SetValue(0.1 + 0.2);
    b.num.SetValue(3);
    int lowest = 100;
    EXPECT_TRUE(a.list.AssignFrom(&b.list, -1, &lowest));
    EXPECT_EQ(0.3, a.dbl.GetValue());
    EXPECT_EQ(3, a.num.GetValue());
    EXPECT_EQ(3, lowest); // pages of the changed items: 7 and 3

    // Group selection: only group 2 (the date) is copied.
    b.num.SetValue(99);
    b.date.SetValue(COleDateTime(2001, 1, 1, 0, 0, 0));
    EXPECT_TRUE(a.list.AssignFrom(&b.list, 2));
    EXPECT_EQ(3, a.num.GetValue());
    EXPECT_EQ(b.date.GetValueText(), a.date.GetValueText());

    // Null source: FALSE and the page left alone.
    lowest = 42;
    EXPECT_FALSE(a.list.AssignFrom(nullptr, -1, &lowest));
    EXPECT_EQ(42, lowest);

    // A shorter source is a caller's error.
    CSettingItemList shortList;
    CSettingStr only(&shortList, 0, "CaseStack", 0, "");
    bool thrown = false;
    try
    {
        a.list.AssignFrom(&shortList);
    }
    catch (CInvalidArgException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(SettingItemList, AssignFromGivesWhatTheTextsGiveForEveryNumber)
{
    // Numbers that read back from their texts and numbers that do not, on
    // either side: the copy must give the value and the change report that
    // going through the two texts gives.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double pairs[][2] = {
        {0.0, -0.0},
        {-0.0, 0.0},
        {0.1, 0.1},
        {0.3, 0.1 + 0.2},
        {0.1 + 0.2, 0.3},
        {1.0 / 3.0, 1.0 / 3.0},
        {2.0, 1.0 / 3.0},
        {1e300, 1e300},
        {1e21, 1e22},
        {123456789012345.0, 123456789012345.0},
        {1.0, 1234567890123456.0},
        {1234567890123456.0, 1234567890123457.0},
        {0.000123456789012345, 0.000123456789012345},
        {5e-324, 5e-324},
        {nan, nan},
        {1.0, nan},
        {inf, 1.0},
        {-inf, -inf},
    };
    for (const auto& p : pairs)
    {
        SmallRecord target;
        SmallRecord source;
        target.dbl.SetValue(p[0]);
        source.dbl.SetValue(p[1]);
        target.num.SetValue(std::fabs(p[0]) < 1e9 ? static_cast<int>(p[0] * 10) : -5);
        source.num.SetValue(std::fabs(p[1]) < 1e9 ? static_cast<int>(p[1] * 10) : -5);
        const CString sourceText = source.dbl.GetValueText();
        const bool doubleDiffers = target.dbl.GetValueText() != sourceText;
        const bool intDiffers = target.num.GetValueText() != source.num.GetValueText();
        const double expected = ParseSettingDouble(sourceText);
        int lowest = 100;
        EXPECT_EQ(doubleDiffers || intDiffers, target.list.AssignFrom(&source.list, 1, &lowest) != FALSE)
            << p[0] << " from " << p[1];
        const double got = target.dbl.GetValue();
        EXPECT_EQ(0, std::memcmp(&expected, &got, sizeof got)) << p[0] << " from " << p[1] << " gave " << got;
        EXPECT_EQ(source.num.GetValue(), target.num.GetValue());
        EXPECT_EQ(doubleDiffers ? 3 : intDiffers ? 7 : 100, lowest);
    }
}

TEST(SettingItemList, WriteAllVisitsInListOrder)
{
    SmallRecord r;
    struct Collect : ISettingWriter
    {
        std::vector<CString> names;
        void WriteSettings(CSettingItem* pItem) override { names.push_back(pItem->GetName()); }
    } writer;
    r.list.WriteAll(writer);
    ASSERT_EQ(4u, writer.names.size());
    EXPECT_EQ(CString("CaseStack"), writer.names[0]);
    EXPECT_EQ(CString("StartDate"), writer.names[3]);
}
} // namespace

TEST(SettingItemList, TakeValuesFromGivesWhatTheTextsGiveForValuesSavedThroughText)
{
    // Values that do not survive their texts unchanged: a double beyond 15
    // digits, a time between seconds, NaN, a negative zero.
    struct
    {
        double number;
        COleDateTime date;
    } cases[] = {
        {0.1 + 0.2, COleDateTime(2020, 5, 17, 13, 45, 30)},
        {1.0 / 3.0, COleDateTime(2020, 5, 17, 13, 45, 30).m_dt + 0.4 * kSecond},
        {std::numeric_limits<double>::quiet_NaN(), COleDateTime(1899, 12, 30, 0, 0, 0)},
        {-0.0, COleDateTime(2031, 2, 28, 23, 59, 59).m_dt + 0.7 * kSecond},
    };
    for (const auto& c : cases)
    {
        SmallRecord start, saved, live, reference;
        start.dbl.SetValue(c.number);
        start.date.SetValue(c.date);
        start.str.SetValue("the run's text");
        start.num.SetValue(-17);
        saved.list.AssignFrom(&start.list);
        // The case changed them all.
        for (SmallRecord* r : {&live, &reference})
        {
            r->dbl.SetValue(2.5);
            r->date.SetValue(COleDateTime(2001, 1, 1, 0, 0, 0));
            r->str.SetValue("the case's");
            r->num.SetValue(4);
        }
        reference.list.AssignFrom(&saved.list);
        live.list.TakeValuesFrom(saved.list);
        EXPECT_TRUE(live.str.HoldsValueOf(reference.str)) << c.number;
        EXPECT_TRUE(live.num.HoldsValueOf(reference.num)) << c.number;
        EXPECT_TRUE(live.dbl.HoldsValueOf(reference.dbl)) << c.number;
        EXPECT_EQ(reference.date.GetValueText(), live.date.GetValueText()) << c.number;
        EXPECT_TRUE(live.date.HoldsValueOf(reference.date)) << c.number;
    }

    SmallRecord a;
    CSettingItemList shortList;
    CSettingStr only(&shortList, 0, "CaseStack", 0, "");
    bool thrown = false;
    try
    {
        a.list.TakeValuesFrom(shortList);
    }
    catch (CInvalidArgException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}
