// The PERCASE rows of a model: lengths of 0 or less become 1, an empty length
// the model's PERIODTIME, blank keys are skipped; a case's values and texts
// change rows or add them; a missing column is named in a warning.
#include "tests/host/ModelTableFixture.h"

#include "model/PerCaseTables.h"
#include "model/PeriodCaseChanges.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

class PerCaseTablesTest : public tablefixture::ModelTableFixture
{
protected:
    void SetUp() override
    {
        ModelTableFixture::SetUp();
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        Model().m_settings.m_PERIODTIME.SetValue(7.0);
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        ModelTableFixture::TearDown();
    }

    CHeadlessMessagePresenter m_presenter;
};

TEST_F(PerCaseTablesTest, RowsAndTheCasesChanges)
{
    CPerCaseList rows{TRUE};
    ASSERT_TRUE(ReadPerCaseTables(Model(), nullptr, rows)) << "a model without PERCASE";
    EXPECT_EQ(rows.GetSize(), 0);

    AddTable("PERCASE", {{"PERCASE.xlsx", "PERCASE"}},
             {{"PERCASE",
               {{"ROWNAMES", "TEXT", "CASE", "LEN"},
                {"C1", "First  ", "1", "0"},
                {"C2", "", "", ""},
                {"C3", "Third", "3", "-2"},
                {"C4", "Fourth", "4", "2.5"}}}});
    PeriodCaseChanges changes;
    changes.values = {{"C2", "CASE", 5.7}, {"C9", "LEN", 3.0}, {"C4", "LEN", -1.0}};
    changes.texts = {{"C1", "Changed"}};
    ASSERT_TRUE(ReadPerCaseTables(Model(), &changes, rows));
    ASSERT_EQ(rows.GetSize(), 5);
    struct Expected
    {
        const char* key;
        const char* text;
        int nCase;
        double length;
    };
    const Expected expected[] = {{"C1", "Changed", 1, 1.0},
                                 {"C2", "", 5, 7.0},
                                 {"C3", "Third", 3, 1.0},
                                 {"C4", "Fourth", 4, -1.0},
                                 {"C9", "", -1, 3.0}};
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        SCOPED_TRACE(expected[i].key);
        EXPECT_STREQ(rows[i]->m_strRowKey, expected[i].key);
        EXPECT_STREQ(rows[i]->m_strDescription, expected[i].text);
        EXPECT_EQ(rows[i]->m_nCase, expected[i].nCase);
        EXPECT_EQ(rows[i]->m_dLength, expected[i].length);
    }
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}

TEST_F(PerCaseTablesTest, AMissingColumnIsNamed)
{
    AddTable("PERCASE", {{"PERCASE.xlsx", "PERCASE"}},
             {{"PERCASE", {{"ROWNAMES", "TEXT", "CASE"}, {"C1", "First", "1"}}}});
    CPerCaseList rows{TRUE};
    EXPECT_FALSE(ReadPerCaseTables(Model(), nullptr, rows));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Required column missing [LEN]"), -1)
        << m_presenter.GetMessages()[0].text.GetString();
}

} // namespace
