/*
 * Pins down the record and list classes the wizards edit: when a value counts as present, changed
 * or taken from a formula, and how lists look up, rename, remove, sort and duplicate entries. The
 * central distinction is between loading and editing. Assign and PutValue fill a record without
 * marking it, while SetValue and SetText mark what they alter. The tests build their records in
 * memory and need no workbook.
 */
#include "ui/wizard/ResultRecords.h"
#include "ui/wizard/RowCol.h"
#include "ui/wizard/Stream.h"
#include "ui/wizard/SupplyDemandRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Tests compare the masked flags with the whole mask, so each bit in it has to be set, not just
// one of them.
const int kChanged = CNullableValue::FlagChangedAny;

template <class Array>
std::vector<std::string> Codes(const Array& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.emplace_back(list.GetAt(i)->m_code.GetText().GetString());
    return out;
}

std::vector<std::string> Names(const CValueArray& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.emplace_back(list.GetAt(i)->m_name.GetText().GetString());
    return out;
}

// Assign loads the code as unchanged, so a row from here reports a change only after a test edits
// it. The row is heap-allocated and must be handed on, here to an array's Add.
CSupplyDemandRow* Row(const char* pszCode)
{
    CSupplyDemandRow* p = InitSupplyDemandRow();
    p->m_code.Assign(pszCode);
    return p;
}

TEST(WizardRecords, NewRecordsAreEmptyAndLoadedRecordsUnchanged)
{
    std::unique_ptr<CSupplyDemandRow> row(InitSupplyDemandRow());
    EXPECT_TRUE(row->m_code.IsNull());
    EXPECT_TRUE(row->m_text.IsNull());
    EXPECT_TRUE(row->m_loadedCode.IsEmpty());
    // Counts the values whose flags are exactly FlagNoValue, so one carrying any further flag
    // would be missed and the total would fall short of 13 plain and 216 period values.
    int empty = 0;
    for (const CNullableDouble& v : row->m_values)
        empty += v.GetFlags() == CNullableValue::FlagNoValue;
    for (const auto& period : row->m_periodValues)
        for (const CNullableDouble& v : period)
            empty += v.GetFlags() == CNullableValue::FlagNoValue;
    EXPECT_EQ(empty, 13 + 216);

    // A code and text alone are no values, and loading them is no change.
    row->m_code.Assign("HCR");
    row->m_text.Assign("Heavy crude");
    EXPECT_FALSE(row->HasAnyValue());
    EXPECT_FALSE(row->IsChanged());
    // One period value is enough to turn both queries true, even with each plain value still
    // empty.
    row->PeriodValue(SDP_FIX, 35).SetValue(2.0);
    EXPECT_TRUE(row->HasAnyValue());
    EXPECT_TRUE(row->IsChanged());

    CNamedValue named("MIN", 4.0, TRUE);
    EXPECT_FALSE(named.m_name.IsNull());
    EXPECT_FALSE(named.m_value.IsNull());
    EXPECT_FALSE(named.m_value.IsChanged());
    EXPECT_TRUE(named.HasFormula());
    EXPECT_FALSE(CNamedValue("MIN", 4.0).HasFormula());

    // A formula behind the code alone makes HasFormula true; the text and the value have none. The
    // code is also kept as the loaded code.
    CCodeTextValue ctv("AB", TRUE, "text", FALSE, 1.5, FALSE);
    EXPECT_EQ(ctv.m_loadedCode, "AB");
    EXPECT_TRUE(ctv.HasFormula());
    EXPECT_FALSE(ctv.IsChanged());
}

// PutValue acts as a load and SetValue as an edit. Later steps rely on the positions built up
// earlier: A, B, C, D, then E.
TEST(WizardRecords, ValueListEditsAndLoads)
{
    CValueArray values;
    CValueArray removed;
    values.PutValue("A", 1.0);
    values.PutValue("B", 2.0);
    values.PutValue("A", 3.0); // the first entry takes it
    ASSERT_EQ(values.GetSize(), 2);
    EXPECT_EQ(values.GetAt(0)->m_value.GetValue(), 3.0);
    EXPECT_FALSE(values.GetAt(0)->m_value.IsChanged());

    // Setting an equal value is no change; a different one is.
    values.SetValue("B", 2.0);
    EXPECT_FALSE(values.GetAt(1)->m_value.IsChanged());
    values.SetValue("B", 2.5);
    EXPECT_EQ(values.GetAt(1)->m_value.GetFlags() & kChanged, kChanged);

    // A new name: appended changed by an edit, unchanged by a load.
    values.SetValue("C", 4.0);
    values.PutValue("D", 5.0);
    EXPECT_EQ(values.GetAt(2)->m_name.GetFlags() & kChanged, kChanged);
    EXPECT_EQ(values.GetAt(2)->m_value.GetFlags() & kChanged, kChanged);
    EXPECT_FALSE(values.GetAt(3)->m_name.IsChanged());
    EXPECT_FALSE(values.GetAt(3)->m_value.IsChanged());

    // A value stored without a value flag is still returned, and copied as present.
    values.GetAt(3)->m_value.SetFlags(CNullableValue::FlagNoValue);
    double d = 0;
    int fromFormula = -1;
    EXPECT_TRUE(values.GetValueAndFlags("D", d, fromFormula));
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(fromFormula, 0);
    EXPECT_TRUE(values.CopyValue("D", "E"));
    EXPECT_FALSE(values.GetAt(4)->m_value.IsNull());
    EXPECT_TRUE(values.GetAt(4)->m_value.IsChanged());
    EXPECT_FALSE(values.CopyValue("Z", "Y"));
    // A preset 9 shows that a failed lookup leaves the caller's variable alone.
    d = 9;
    EXPECT_FALSE(values.GetValue("Z", d));
    EXPECT_EQ(d, 9);

    // Renaming to the same name is no change.
    EXPECT_TRUE(values.RenameValue("A", "A"));
    EXPECT_FALSE(values.GetAt(0)->m_name.IsChanged());
    // The new name comes first and the old one second. Afterwards "A" is gone, so renaming it
    // again fails.
    EXPECT_TRUE(values.RenameValue("A2", "A"));
    EXPECT_TRUE(values.GetAt(0)->m_name.IsChanged());
    EXPECT_FALSE(values.RenameValue("X", "A"));

    // A name twice: each removal moves the first remaining entry, not a copy.
    values.PutValue("A2", 0.0); // updates the one entry
    // Add does not look for an existing name, unlike PutValue, so this makes a second E behind the
    // copied one at index 4.
    values.Add(new CNamedValue("E", 7.0));
    CNamedValue* first = values.GetAt(4);
    EXPECT_TRUE(values.RemoveValue("E", removed));
    ASSERT_EQ(removed.GetSize(), 1);
    // Comparing pointers proves that the entry itself moved to the removed list, so it now belongs
    // there and not to the values.
    EXPECT_EQ(removed.GetAt(0), first);
    EXPECT_TRUE(values.RemoveValue("E", removed));
    EXPECT_EQ(removed.GetAt(1)->m_value.GetValue(), 7.0);
    EXPECT_FALSE(values.RemoveValue("E", removed));
    EXPECT_EQ(Names(values), (std::vector<std::string>{"A2", "B", "C", "D"}));
}

// Each record type decides for itself which fields count as a change. A scale ignores its text and
// a target row ignores its code.
TEST(WizardRecords, ChangeAndFormulaQueries)
{
    CScale scale;
    scale.m_text.SetText("only the text");
    EXPECT_FALSE(scale.IsChanged());
    scale.Value(CScale::ColPenalty).SetValue(1.0);
    EXPECT_TRUE(scale.IsChanged());

    CScaleArray scales;
    scales.Add(new CScale);
    scales.Add(new CScale);
    // The change sits in the second row, so the column query has to look past the first.
    scales.GetAt(1)->Value(CScale::ColAtol).SetValue(0.1);
    EXPECT_TRUE(scales.IsColumnChanged(CScale::ColAtol));
    EXPECT_FALSE(scales.IsColumnChanged(CScale::ColRtol));

    CBlnTargEdit targ("PGS", FALSE, "gasoline", FALSE);
    targ.m_code.SetText("PGX");
    EXPECT_FALSE(targ.IsChanged());
    targ.m_globalDownPenalty.SetValue(3.0);
    EXPECT_TRUE(targ.IsChanged());

    CSupplyDemandArray rows;
    rows.Add(Row("A"));
    rows.Add(Row("B"));
    rows.GetAt(1)->PeriodValue(SDP_VPRICE, 2).SetValue(1.0);
    EXPECT_TRUE(rows.IsPeriodColumnChanged(SDP_VPRICE, 2));
    EXPECT_FALSE(rows.IsPeriodColumnChanged(SDP_VPRICE, 1));
    // A period index beyond the last one is answered with FALSE. The next check shows that a
    // period's change does not count for the plain column of the same kind.
    EXPECT_FALSE(rows.IsPeriodColumnChanged(SDP_VPRICE, 36));
    EXPECT_FALSE(rows.IsColumnChanged(SD_VPRICE));

    CRowCol rc("R1");
    EXPECT_FALSE(rc.HasFormula());
    rc.m_values.Add(new CNamedValue("X", 1.0, TRUE));
    EXPECT_TRUE(rc.HasFormula());

    CQuorMsgArray msgs;
    msgs.Add(new CQuorMsg(1, 2, "text"));
    EXPECT_TRUE(msgs.Contains(1, 2, "text"));
    EXPECT_FALSE(msgs.Contains(1, 2, "Text"));
    EXPECT_FALSE(msgs.Contains(1, 3, "text"));

    CStreamIntersection occurrence("d", "T", 0);
    const char* const expected[] = {"", "WBAL", "VBAL", "RBAL", "CCAP", "UBAL", "EST", ""};
    // The loop runs one step past the known types at both ends: 0 and 7 give an empty text, 1 to 6
    // a name.
    for (int type = 0; type <= 7; ++type)
    {
        occurrence.m_nRowType = type;
        EXPECT_EQ(occurrence.GetRowTypeText(), expected[type]) << type;
    }
}

TEST(WizardRecords, SortsKeepEqualElementsInOrder)
{
    CSupplyDemandArray rows;
    for (const char* code : {"AAAY", "ZZZX", "BB", "CCCX", "ABC", "ZZZX"})
        rows.Add(Row(code));
    // Marks the earlier of the two ZZZX rows, the only way to tell them apart once sorted.
    rows.GetAt(1)->m_text.Assign("first");
    SortGlobalSupplyRecordsByPlant(rows);
    // Short codes have the end of the text in fourth place and come first;
    // then X before Y whatever the first three characters.
    EXPECT_EQ(Codes(rows), (std::vector<std::string>{"ABC", "BB", "CCCX", "ZZZX", "ZZZX", "AAAY"}));
    EXPECT_EQ(rows.GetAt(3)->m_text.GetText(), "first");

    // Sorts the list left by the plant sort, where the marked row still leads its twin, so it must
    // again come first of the two.
    SortGlobalSupplyRecords(rows);
    EXPECT_EQ(Codes(rows), (std::vector<std::string>{"AAAY", "ABC", "BB", "CCCX", "ZZZX", "ZZZX"}));
    EXPECT_EQ(rows.GetAt(4)->m_text.GetText(), "first");

    CValueArray values;
    for (const char* name : {"b", "B", "a"})
        values.PutValue(name, 0.0);
    // Names compare by character code, so capital B (66) comes before a (97) and b (98).
    values.SortByName();
    EXPECT_EQ(Names(values), (std::vector<std::string>{"B", "a", "b"}));

    CPrimalArray primals;
    for (double m : {1.0, -3.0, 2.0})
    {
        auto* p = new CPrimal;
        p->m_dMarginal = m;
        p->m_name = m > 0 ? "b" : "a";
        primals.Add(p);
    }
    // Larger magnitudes come first whatever their sign: 1, -3, 2 becomes -3, 2, 1.
    primals.SortByMarginal();
    EXPECT_EQ(primals.GetAt(0)->m_dMarginal, -3.0);
    EXPECT_EQ(primals.GetAt(2)->m_dMarginal, 1.0);
    primals.SortByName();
    EXPECT_EQ(primals.GetAt(0)->m_name, "a");

    // Period 1 of case 2 sorts before period 2 of case 1.
    CPrPeriodArray periods;
    for (auto [caseId, periodId] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{1, 1}})
    {
        auto* p = new CPrPeriod;
        p->m_nCaseId = caseId;
        p->m_nPeriodId = periodId;
        periods.Add(p);
    }
    // The period id decides first and the case id breaks ties. As case/period, 1/2, 2/1, 1/1
    // becomes 1/1, 2/1, 1/2.
    periods.Sort(periods.m_pfnCompare);
    EXPECT_EQ(periods.GetAt(0)->m_nCaseId, 1);
    EXPECT_EQ(periods.GetAt(1)->m_nCaseId, 2);
    EXPECT_EQ(periods.GetAt(2)->m_nPeriodId, 2);

    CSupplyDemandArray none;
    SortGlobalSupplyRecordsByPlant(none);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(WizardRecords, DuplicateCopiesPresentValuesAsChanges)
{
    CSupplyDemandArray rows;
    rows.Add(Row("HCR"));
    LoadNullable(rows.GetAt(0)->Value(SD_COST), 76.0, TRUE);
    LoadNullable(rows.GetAt(0)->PeriodValue(SDP_MAX, 1), 50.0, FALSE);
    // With one row, index 0 is the only valid source. Both -1 and 1 are refused and add nothing,
    // as the size of 2 after the good call confirms.
    EXPECT_FALSE(DuplicateWizardRecord(-1, rows, "X", ""));
    EXPECT_FALSE(DuplicateWizardRecord(1, rows, "X", ""));
    ASSERT_TRUE(DuplicateWizardRecord(0, rows, "HCX", "copy"));
    ASSERT_EQ(rows.GetSize(), 2);
    const CSupplyDemandRow* copy = rows.GetAt(1);
    EXPECT_EQ(copy->m_code.GetText(), "HCX");
    EXPECT_EQ(copy->m_text.GetText(), "copy");
    EXPECT_EQ(copy->Value(SD_COST).GetValue(), 76.0);
    EXPECT_TRUE(copy->Value(SD_COST).IsChanged());
    EXPECT_TRUE(copy->PeriodValue(SDP_MAX, 1).IsChanged());
    // A value missing in the source stays empty and unmarked in the copy.
    EXPECT_TRUE(copy->Value(SD_MIN).IsNull());
    EXPECT_FALSE(copy->Value(SD_MIN).IsChanged());
    EXPECT_EQ(FindIndexByCode(rows, "HCX"), 1);
    // The lookup is case-sensitive and gives -1 when no code matches.
    EXPECT_EQ(FindIndexByCode(rows, "hcx"), -1);
}

} // namespace
