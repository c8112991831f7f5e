/*
 * Checks the change tracking of the nullable member types by reading their flag word after the
 * setters. A new member carries the no-value bit 0x10; a SetValue or SetText that changes
 * something sets 0x300, and AssignMarked turns 0x20 on or off. Assign loads a value without
 * setting the change bits, so the tests use it to prepare a starting value, while ClearChanged
 * drops the marks that earlier setters left.
 */
#include "util/NullableValue.h"

#include <gtest/gtest.h>

TEST(NullableValue, NewMembersHaveNoValue)
{
    EXPECT_EQ(CNullableValue().GetFlags(), 0x10);
    EXPECT_EQ(CNullableInt().GetFlags(), 0x10);
    EXPECT_EQ(CNullableDouble().GetFlags(), 0x10);
    EXPECT_EQ(CNullableText().GetFlags(), 0x10);
    EXPECT_EQ(CNullableDateTime().GetFlags(), 0x10);
}

TEST(NullableValue, IntAndDoubleSetters)
{
    CNullableInt n;
    n.SetValue(0); // had no value: a change even to 0
    EXPECT_EQ(n.GetFlags(), 0x300);
    // Without this the 0x300 of the first SetValue would remain and hide whether the repeated 0
    // counts as a change.
    n.ClearChanged();
    n.SetValue(0);
    EXPECT_EQ(n.GetFlags(), 0);
    n.SetValue(5);
    EXPECT_EQ(n.GetFlags(), 0x300);
    EXPECT_EQ(n.GetValue(), 5);

    CNullableDouble d;
    d.Assign(1.0);
    EXPECT_EQ(d.GetFlags(), 0);
    d.SetValue(1.0 + 1e-15); // no tolerance
    EXPECT_TRUE(d.IsChanged());
}

TEST(NullableValue, TextSetter)
{
    CNullableText t;
    t.SetText(""); // equal to the empty text it holds: nothing happens
    EXPECT_EQ(t.GetFlags(), 0x10);
    t.SetText("A");
    EXPECT_EQ(t.GetFlags(), 0x300);
    t.ClearChanged();
    t.SetText("A");
    EXPECT_EQ(t.GetFlags(), 0);
    t.SetText("a");
    EXPECT_EQ(t.GetFlags(), 0x300);
    t.SetText(""); // a change to "no value"
    // 0x310 is the change mark 0x300 together with the no-value bit 0x10.
    EXPECT_EQ(t.GetFlags(), 0x310);
}

TEST(NullableValue, DateTimeSetters)
{
    const double second = 1.0 / 86400.0;
    const COleDateTime base(2020, 5, 17, 10, 30, 0);

    CNullableDateTime v;
    v.Assign(base);
    EXPECT_FALSE(v.IsNull());
    EXPECT_FALSE(v.IsChanged());
    // Differences are judged at the grain of a second: 0.4 second off the base is no change, 0.6
    // second is one.
    v.SetValue(COleDateTime(base.m_dt + 0.4 * second));
    EXPECT_FALSE(v.IsChanged());
    v.SetValue(COleDateTime(base.m_dt + 0.6 * second));
    EXPECT_TRUE(v.IsChanged());

    COleDateTime invalid(base);
    invalid.SetStatus(COleDateTime::invalid);
    v.Assign(invalid);
    v.SetValue(invalid); // an invalid value always counts as a change
    EXPECT_TRUE(v.IsChanged());

    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    v.Assign(null);
    v.ClearChanged(); // Assign keeps the change bits
    v.SetValue(null);
    EXPECT_FALSE(v.IsChanged());

    // The same day with another time: unchanged, the old time kept.
    CNullableDateTime d;
    d.Assign(base);
    d.SetDate(COleDateTime(2020, 5, 17, 23, 0, 0));
    EXPECT_FALSE(d.IsChanged());
    EXPECT_EQ(d.GetValue().GetHour(), 10);
    d.SetDate(COleDateTime(2020, 5, 18, 23, 0, 0));
    EXPECT_TRUE(d.IsChanged());
    EXPECT_EQ(d.GetValue().GetHour(), 23);

    CNullableDateTime t;
    t.Assign(base);
    // Only the time of day is compared here, so the year 1999 plays no part and 2020 stays.
    t.SetTime(COleDateTime(1999, 1, 1, 10, 30, 0));
    EXPECT_FALSE(t.IsChanged());
    EXPECT_EQ(t.GetValue().GetYear(), 2020);
    t.SetTime(COleDateTime(1999, 1, 1, 10, 30, 1));
    EXPECT_TRUE(t.IsChanged());

    CNullableDateTime m;
    m.AssignMarked(base, TRUE);
    EXPECT_EQ(m.GetFlags(), 0x20);
    m.AssignMarked(base, FALSE);
    EXPECT_EQ(m.GetFlags(), 0);
}
