// The Compare Models dialog's rules without its window: the lists made from
// the histories, browsing, and OK's checks and history update.
#include "validation/CompareModelsChoices.h"

#include "platform/os/Path.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using Entries = std::vector<CString>;

// Goes through JoinPath, so the expected current entry carries the separator that JoinPath gives.
CString ModelFile(const char* folder)
{
    return JoinPath(folder, "QuorModel.qorx");
}

TEST(CompareModelsChoices, ListsFromTheHistories)
{
    struct Case
    {
        const char* name;
        // Compared with the current folder /m/Cur: when equal, the first path of the history is
        // preselected at index 1, otherwise the current model at index 0.
        const char* previousFolder;
        Entries history;
        Entries entries;
        int selected;
    };
    const CString current = ModelFile("/m/Cur");
    // In the second case four history entries become two: the blank one and the repeated A go, and
    // the current model is put in front. In the last case the current model is already in the
    // history and appears once, so index 1 is A.
    const Case cases[] = {
        {"first use: the current model alone", "", {""}, {current}, 0},
        {"same model as last time: the remembered path",
         "/m/Cur",
         {"/m/A/QuorModel.qorx", "  ", "/m/B/QuorModel.qorx", "/m/A/QuorModel.qorx"},
         {current, "/m/A/QuorModel.qorx", "/m/B/QuorModel.qorx"},
         1},
        {"another model: the current one",
         "/m/Old",
         {"/m/A/QuorModel.qorx", "/m/B/QuorModel.qorx"},
         {current, "/m/A/QuorModel.qorx", "/m/B/QuorModel.qorx"},
         0},
        {"the current model moves to the front",
         "/m/Cur",
         {"/m/A/QuorModel.qorx", current},
         {current, "/m/A/QuorModel.qorx"},
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCompareModelsChoices choices;
        choices.currentModelFolder = "/m/Cur";
        choices.previousModelFolder = c.previousFolder;
        choices.history1 = c.history;
        choices.history2 = c.history;
        choices.InitLists();
        EXPECT_EQ(choices.list1.entries, c.entries);
        EXPECT_EQ(choices.list1.selected, c.selected);
        EXPECT_EQ(choices.list1.text, c.entries[static_cast<std::size_t>(c.selected)]);
        EXPECT_EQ(choices.list2.entries, c.entries);
        // InitLists has taken over the current folder, so a second opening on the same model would
        // find the two folders equal.
        EXPECT_EQ(choices.previousModelFolder, "/m/Cur");
    }
}

TEST(CompareModelsChoices, BrowsingKeepsAtMostFiveEntries)
{
    CCompareModelList list;
    list.entries = {"a", "b", "c", "d", "e"};
    // c is already listed, so the list does not grow; the selection moves to its index 2.
    CCompareModelsChoices::Browse(list, "c");
    EXPECT_EQ(list.entries.size(), 5u);
    EXPECT_EQ(list.selected, 2);
    // f is new and the list already holds five, so one entry has to go before f is appended at
    // index 4.
    CCompareModelsChoices::Browse(list, "f");
    EXPECT_EQ(list.entries, (Entries{"a", "c", "d", "e", "f"})) << "the second entry goes, the first stays";
    EXPECT_EQ(list.selected, 4);
    EXPECT_EQ(list.text, "f");
}

// Gives Accept real paths to check: folder A holds a model file, folder B is empty, and Cur, the
// current model's folder, is not created. Messages go to a headless presenter so that a refusal
// can be read back.
class CompareModelsAcceptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        std::filesystem::create_directories(m_dir / "A");
        std::ofstream(m_dir / "A" / "QuorModel.qorx") << "<QuorConfiguration/>";
        std::filesystem::create_directories(m_dir / "B");
        m_choices.currentModelFolder = Path("Cur");
        m_choices.reportFileName = "ModelComparison.lst";
    }
    void TearDown() override { SetMessagePresenter(m_previous); }

    CString Path(const char* name) const { return CString((m_dir / name).string().c_str()); }
    CString LastMessage() const
    {
        // Guards back(), which has no defined result on an empty vector.
        return m_presenter.GetMessages().empty() ? CString() : m_presenter.GetMessages().back().text;
    }

    testsupport::TempFolder m_folder{"compare-models-dialog"};
    // Members are initialized in declaration order, so m_folder has to stay above m_dir.
    const std::filesystem::path m_dir = m_folder.path();
    testsupport::AppStateGuard m_state;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CCompareModelsChoices m_choices;
};

TEST_F(CompareModelsAcceptTest, OkRebuildsTheHistories)
{
    const CString a = JoinPath(Path("A"), "QuorModel.qorx");
    const CString current = m_choices.CurrentModelPath();
    // A model file and a folder both pass; the trimmed path comes first.
    m_choices.list1.entries = {current, a, "x1", "x2", "x3", "x4"};
    m_choices.list1.text = a + " ";
    m_choices.list2.entries = {"y1", Path("B")};
    m_choices.list2.text = Path("B");
    m_choices.reportFileName = "Report.lst  ";
    ASSERT_TRUE(m_choices.Accept()) << LastMessage().GetString();
    EXPECT_EQ(m_choices.model1Path, a);
    // The chosen path moves to the front and the others keep their order. x1 to x4 do not exist,
    // yet Accept passes: it checks the chosen paths, not the whole list.
    EXPECT_EQ(m_choices.history1, (Entries{a, current, "x1", "x2", "x3", "x4"}));
    // The current model was not in this list; with just two entries before it, it goes to the end.
    EXPECT_EQ(m_choices.history2, (Entries{Path("B"), "y1", current}));
    EXPECT_EQ(m_choices.reportFileName, "Report.lst");

    // Six entries without the current model: it goes to the fourth place.
    m_choices.list1.entries = {a, "x1", "x2", "x3", "x4", "x5"};
    m_choices.list1.text = a;
    // list2 and the report name still hold valid values from the first call.
    ASSERT_TRUE(m_choices.Accept());
    // The history grows to seven entries: the limit of five that Browse keeps is not applied here.
    EXPECT_EQ(m_choices.history1, (Entries{a, "x1", "x2", current, "x3", "x4", "x5"}));
}

TEST_F(CompareModelsAcceptTest, OkRefusesAMissingModelAndABlankReport)
{
    // The second model and the report name are valid, so the missing first model is the one reason
    // to refuse.
    m_choices.list1.text = Path("Nowhere");
    m_choices.list2.text = Path("B");
    EXPECT_FALSE(m_choices.Accept());
    EXPECT_EQ(LastMessage(), "Model file " + Path("Nowhere") + " does not exist.");

    m_choices.list1.text = Path("A");
    m_choices.reportFileName = "   ";
    EXPECT_FALSE(m_choices.Accept());
    EXPECT_EQ(LastMessage(), "A report file must be specified.");
}

TEST(CompareModelsChoices, Tolerance)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // Accepted values run from 0 to 1000000, both ends included, and blanks around the number are
    // allowed.
    for (const Case& c : {Case{"0.001", true, 0.001}, Case{" 0 ", true, 0}, Case{"1000000", true, 1e6},
                          Case{"1000001", false, 0}, Case{"-1", false, 0}, Case{"abc", false, 0}, Case{"", false, 0}})
    {
        SCOPED_TRACE(c.text);
        // -5 equals no expected value, so a call that returned true without setting the value
        // would fail the check below.
        double value = -5;
        EXPECT_EQ(CCompareModelsChoices::ParseTolerance(c.text, value), c.ok);
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

} // namespace
