/*
 * Writes a CQLAV_Vars to an archive in memory, reads it back and checks what survives, what is
 * left out and which data is refused. Store and Load both go through Serialize, and the direction
 * of the archive decides whether it writes or reads. Item arrays can be loaded only when a class
 * is registered for their kind. That registration belongs to the class and not to one object, so
 * it lasts beyond the test that made it.
 */
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/VenkEqn.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"

#include <gtest/gtest.h>

namespace
{
// A stand-in item class for the arrays whose classes live elsewhere.
class CTestItem : public CObject
{
    // Dynamic creation lets an object be made from its runtime class alone, which is what loading
    // an item array needs.
    DECLARE_DYNCREATE(CTestItem)
public:
    // Writing and reading must handle the same fields in the same order, since the archive carries
    // no field names.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_nValue;
        else
            ar >> m_nValue;
    }
    int m_nValue = 0;
};
IMPLEMENT_DYNCREATE(CTestItem, CObject)

ULONGLONG Store(CQLAV_Vars& vars, CMemFile& file)
{
    CArchive ar(&file, CArchive::store);
    vars.Serialize(ar);
    // Closing flushes the archive's buffer; before that the file length could miss bytes still
    // held there.
    ar.Close();
    return file.GetLength();
}

void Load(CQLAV_Vars& vars, CMemFile& file)
{
    // Storing leaves the position at the end of the file, where there would be nothing to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    vars.Serialize(ar);
}
} // namespace

TEST(QLAV_Vars, EmptySetIsSevenCountersAnd26Counts)
{
    CQLAV_Vars vars;
    CMemFile file;
    // 7 counters and 26 counts make 33 integers of 4 bytes, or 132 bytes.
    EXPECT_EQ(Store(vars, file), 132u);
}

TEST(QLAV_Vars, StoresAndReloadsEveryStoredPart)
{
    // Has to come before the load, which takes the class of the items from here.
    CQLAV_Vars::SetItemClass(CQLAV_Vars::ItemDorf, RUNTIME_CLASS(CTestItem));
    CQLAV_Vars source;
    source.nGuess = 3;
    source.Periods = 4;
    source.NameList(13).AddTail("thirteen");
    source.NameList(14).AddTail("fourteen-a");
    source.NameList(14).AddTail("fourteen-b");
    source.NameList(1).AddTail("one");
    auto* input = new CSiInputValue;
    input->m_strName = "U:X";
    source.m_siInputValues2.Add(input);
    source.m_siOutputValues2.Add(new CSiOutputValue);
    source.m_siInputWork[0].Add(new CSiInputValue);
    source.m_siInputWork[1].Add(new CSiInputValue); // a work array: not stored
    auto* item = new CTestItem;
    item->m_nValue = 42;
    source.m_items[CQLAV_Vars::ItemDorf].Add(item);
    source.m_values.Add(2.5);
    source.m_workValues.Add(9.0);

    CMemFile file;
    Store(source, file);
    CQLAV_Vars target;
    // Shows that loading replaces a list and does not append to it: the count must be 1
    // afterwards, not 2.
    target.NameList(13).AddTail("stale");
    Load(target, file);

    EXPECT_EQ(target.nGuess, 3);
    EXPECT_EQ(target.Periods, 4);
    ASSERT_EQ(target.NameList(13).GetCount(), 1);
    EXPECT_EQ(target.NameList(13).GetHead(), CString("thirteen"));
    ASSERT_EQ(target.NameList(14).GetCount(), 2);
    EXPECT_EQ(target.NameList(14).GetTail(), CString("fourteen-b"));
    EXPECT_EQ(target.NameList(1).GetHead(), CString("one"));
    ASSERT_EQ(target.m_siInputValues2.GetSize(), 1);
    EXPECT_EQ(target.m_siInputValues2[0]->m_strName, CString("U:X"));
    // The one input went into the second array, so an entry here would mean the arrays were read
    // in another order than written.
    EXPECT_EQ(target.m_siInputValues1.GetSize(), 0);
    EXPECT_EQ(target.m_siOutputValues2.GetSize(), 1);
    EXPECT_EQ(target.m_siInputWork[0].GetSize(), 1);
    EXPECT_EQ(target.m_siInputWork[1].GetSize(), 0);
    ASSERT_EQ(target.m_items[CQLAV_Vars::ItemDorf].GetSize(), 1);
    EXPECT_EQ(static_cast<CTestItem*>(target.m_items[CQLAV_Vars::ItemDorf][0])->m_nValue, 42);
    ASSERT_EQ(target.m_values.GetSize(), 1);
    EXPECT_EQ(target.m_values[0], 2.5);
    // The 9.0 put into the work values is not part of the record.
    EXPECT_EQ(target.m_workValues.GetSize(), 0);
    // Takes the registration back, so that later tests find this kind without a class.
    CQLAV_Vars::SetItemClass(CQLAV_Vars::ItemDorf, nullptr);
}

TEST(QLAV_Vars, UserEquationRecordsStoreTheirNamesAndIndexes)
{
    RegisterVenkEquationItems();
    CQLAV_Vars source;
    auto* eq = new CUsrEqn("NLSULA");
    eq->m_strEquation = "NLSUL";
    eq->m_nIndex = 3;
    eq->m_nEndIndex = 7;
    eq->m_VariableNames.Add("X");
    eq->m_ColumnNames.Add("XA");
    eq->m_ColumnNames.Add("YA");
    source.Items(CQLAV_Vars::ItemUsrEqn).Add(eq);
    CMemFile file;
    Store(source, file);
    CQLAV_Vars target;
    Load(target, file);
    ASSERT_EQ(target.Items(CQLAV_Vars::ItemUsrEqn).GetSize(), 1);
    // The array hands out a base type, so the cast also proves that an object of the right class
    // was created.
    const auto* back = dynamic_cast<const CUsrEqn*>(target.Items(CQLAV_Vars::ItemUsrEqn)[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strName, "NLSULA");
    EXPECT_EQ(back->m_strEquation, "NLSUL");
    EXPECT_EQ(back->m_nIndex, 3);
    EXPECT_EQ(back->m_nEndIndex, 7);
    ASSERT_EQ(back->m_VariableNames.GetSize(), 1);
    ASSERT_EQ(back->m_ColumnNames.GetSize(), 2);
    EXPECT_EQ(back->m_ColumnNames[1], "YA");
    // The pointer is null after loading; the equation is known only by the name in m_strEquation.
    EXPECT_EQ(back->m_pEquation, nullptr);
}

TEST(QLAV_Vars, RemoveAllKeepsPeriods)
{
    CQLAV_Vars vars;
    vars.nGuess = vars.nAdd = 5;
    vars.Periods = 12;
    vars.m_nReserved = 7;
    vars.NameList(15).AddTail("x");
    vars.m_siInputWork[4].Add(new CSiInputValue);
    vars.m_workMap["k"] = 1;
    vars.RemoveAll();
    EXPECT_EQ(vars.nGuess, 0);
    EXPECT_EQ(vars.nAdd, 0);
    // Periods and the reserved value outlive RemoveAll, while the counters, lists, arrays and map
    // are emptied.
    EXPECT_EQ(vars.Periods, 12);
    EXPECT_EQ(vars.m_nReserved, 7);
    EXPECT_TRUE(vars.NameList(15).IsEmpty());
    EXPECT_EQ(vars.m_siInputWork[4].GetSize(), 0);
    EXPECT_TRUE(vars.m_workMap.empty());
    // The cleared map must still have at least 8 buckets.
    EXPECT_GE(vars.m_workMap.bucket_count(), 8u);
}

TEST(QLAV_Vars, DamagedDataIsRefused)
{
    struct Case
    {
        int nFirstListCount; // the count of name list 1
        bool bItemsOfUnknownKind;
    };
    // A negative count, a count far beyond the data that follows, and a valid count followed by
    // items without a class.
    const Case cases[] = {{-1, false}, {1000000, false}, {0, true}};
    for (const Case& c : cases)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            for (int i = 0; i < 7; ++i)
                ar << 0;
            ar << c.nFirstListCount;
            if (c.bItemsOfUnknownKind)
            {
                // With name list 1 written above, this completes 15 lists and 4 arrays, so the
                // next count belongs to the first item array.
                for (int i = 0; i < 14 + 4; ++i) // the other lists and the simulation arrays
                    ar << 0;
                ar << 1; // one curve, whose class nobody registered
                ar << 0;
            }
            ar.Close();
        }
        CQLAV_Vars vars;
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        bool bThrown = false;
        try
        {
            vars.Serialize(ar);
        }
        catch (CException* e)
        {
            // The exception arrives as a pointer, so it is freed with Delete. One of another class
            // leaves bThrown false and fails the case.
            bThrown = e->IsKindOf(RUNTIME_CLASS(CArchiveException));
            e->Delete();
        }
        EXPECT_TRUE(bThrown) << c.nFirstListCount;
    }
}
