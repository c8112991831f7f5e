// The Edit Bounds list without its window: loading, the name entry rule, the
// commands in the dialog's and the window's variant, typed bounds, marking,
// scrolling and the save question.
#include "matrixtools/EditBoundsList.h"

#include "appcore/Services.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// Answers the questions from a script (No when it runs out) and records them.
class ScriptedPresenter : public CHeadlessMessagePresenter
{
public:
    // Only yes/no questions use up an entry, so a test lists one answer per question and can
    // ignore plain notices in between.
    std::deque<int> answers;
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        // The base class is called first in every case, so that scripted questions are recorded
        // too and can be checked through GetMessages.
        const int headless = CHeadlessMessagePresenter::ShowMessageBox(request);
        // The mask strips icon and default button bits, which would otherwise spoil the
        // comparison: MB_YESNO with MB_ICONQUESTION is 0x24 and becomes 0x4.
        const UINT type = request.style & MB_TYPEMASK;
        if ((type != MB_YESNO && type != MB_YESNOCANCEL) || answers.empty())
            return headless;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Solved columns SUNIT001 to SUNIT024, SUNIT00 (seven characters) and PURCHAS1.
std::vector<CSolCol> Solved()
{
    std::vector<CSolCol> solved;
    for (int i = 1; i <= 24; ++i)
    {
        CSolCol c;
        // The padding gives names of eight characters, SUNIT001 for 1, which the name entry rule
        // takes as exact names.
        c.name.Format("SUNIT%03d", i);
        c.activity = i;
        c.lower = 0;
        // The upper bound differs per column, so a test can tell whose values a row received: 101
        // belongs to SUNIT001.
        c.upper = 100 + i;
        solved.push_back(c);
    }
    // The numbers in these initializers are activity, upper bound, lower bound, with the upper
    // before the lower. PURCHAS1 has 1e30 as upper bound, which means none.
    solved.push_back({"SUNIT00", "", 5, 50, 1});
    solved.push_back({"PURCHAS1", "", 7, 1e30, 0});
    // Byte order puts PURCHAS1 first and SUNIT00 before SUNIT001, the same name order that
    // ReadSolutionColumns delivers.
    std::sort(solved.begin(), solved.end(),
              [](const CSolCol& a, const CSolCol& b) { return a.name.str() < b.name.str(); });
    return solved;
}

// The list order is kept, so comparisons with the result check the order of the rows as well as
// their names.
std::vector<CString> Names(const std::vector<CEdtBndTblRow>& rows)
{
    std::vector<CString> names;
    for (const CEdtBndTblRow& r : rows)
        names.push_back(r.name);
    return names;
}

std::vector<CString> Marked(const std::vector<CEdtBndTblRow>& rows)
{
    std::vector<CString> names;
    for (const CEdtBndTblRow& r : rows)
        if (r.marked)
            names.push_back(r.name);
    return names;
}

class EditBoundsList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto presenter = std::make_unique<ScriptedPresenter>();
        presenter->SetLogSink({});
        presenter->SetHasActiveWindow(TRUE);
        // This pointer does not own the presenter; it is kept to set answers and read messages
        // after Services has taken it over.
        messages = presenter.get();
        Services::Get().SetMessages(std::move(presenter));
        dir = folder.str().c_str();
    }
    void TearDown() override { Services::Get().ResetToHeadless(); }

    // A list over the solved columns above and a default list of PURCHAS1,
    // every SUNIT00n (a pattern) and a name that is not solved.
    std::unique_ptr<CEditBoundsList> Make(EditBoundsVariant variant, int lines = CEditBoundsList::kDialogLines)
    {
        // Solved columns and default list come from these callbacks, while the saved list is still
        // looked for in dir. A Target_user.old written earlier in a test therefore takes effect at
        // the next Make.
        CEditBoundsList::Sources sources;
        sources.readSolved = [](const CString&, std::vector<CSolCol>& solved)
        {
            solved = Solved();
            return TRUE;
        };
        sources.readDefaults = [](std::vector<CEdtBndScrtch>& defaults, const std::vector<CSolCol>&)
        {
            defaults = {{"PURCHAS1", "crude"}, {"SUNIT001", ""}, {"SUNIT002", ""}, {"SUNIT003", ""}, {"NOTSOLVD", ""}};
            return TRUE;
        };
        auto list = std::make_unique<CEditBoundsList>(variant, dir, lines, sources);
        list->Load();
        // Messages shown while loading, and those of an earlier list in the same test, are dropped
        // here, so that a test sees only what its own commands cause. Indexes into GetMessages
        // count from this point.
        messages->Clear();
        return list;
    }
    // The caption must match exactly, and the texts come in the order shown, so comparing the
    // whole vector also proves that no further notice of that kind appeared.
    std::vector<CString> NoticeTexts(const char* caption) const
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& m : messages->GetMessages())
            if (m.caption == caption)
                texts.push_back(m.text);
        return texts;
    }

    testsupport::TempFolder folder{"editbounds-list"};
    CString dir;
    ScriptedPresenter* messages = nullptr;
};
} // namespace

TEST(EditBoundsNameEntry, RuleAndMatching)
{
    // Without a wildcard the length decides: SUN is too short to search, the seven characters of
    // SUNIT00 get a ? appended, and the eight of SUNIT001 are an exact name. A wildcard makes a
    // pattern at any of the lengths tried here. The ? stands for exactly one character, so
    // SUNIT00? matches SUNIT007 but not SUNIT00, and case counts.
    struct Case
    {
        const char* typed;
        CEditBoundsNameEntry::Kind kind;
        const char* searched;
        // A null pointer marks the kinds that match nothing, the empty and the too short entry;
        // the loop then skips the positive check.
        const char* matches;
        const char* misses;
    } cases[] = {
        {"", CEditBoundsNameEntry::Empty, "", nullptr, "A"},
        {"SUN", CEditBoundsNameEntry::TooShort, "SUN", nullptr, "SUNIT001"},
        {"SU*", CEditBoundsNameEntry::Pattern, "SU*", "SUNIT001", "PURCHAS1"},
        {"SUNIT0?1", CEditBoundsNameEntry::Pattern, "SUNIT0?1", "SUNIT021", "SUNIT022"},
        {"SUNIT00", CEditBoundsNameEntry::Pattern, "SUNIT00?", "SUNIT007", "SUNIT00"},
        {"SUNIT001", CEditBoundsNameEntry::Exact, "SUNIT001", "SUNIT001", "sunit001"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const CEditBoundsNameEntry e = CEditBoundsList::ApplyNameEntryRule(c.typed);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.text, c.searched);
        if (c.matches)
        {
            EXPECT_TRUE(e.Matches(c.matches));
        }
        EXPECT_FALSE(e.Matches(c.misses));
    }
    EXPECT_EQ(CEditBoundsList::WindowLinesForScreen(1920), 56);
}

TEST_F(EditBoundsList, LoadsTheDefaultListWithoutASavedOneElseTheSavedList)
{
    auto list = Make(EditBoundsVariant::Dialog);
    // The rows follow the order of the default list, and NOTSOLVD gets none because no solved
    // column has its name.
    EXPECT_EQ(Names(list->Rows()), (std::vector<CString>{"PURCHAS1", "SUNIT001", "SUNIT002", "SUNIT003"}));
    // Rows from loading start unmarked and unchanged, unlike those that Add appends.
    for (const CEdtBndTblRow& r : list->Rows())
        EXPECT_TRUE(!r.marked && !r.changed) << r.name.str();
    EXPECT_EQ(list->Rows()[1].upper, 101.0);
    EXPECT_EQ(list->Rows()[0].text, "crude");
    EXPECT_FALSE(list->IsChanged());
    EXPECT_EQ(list->Cancel(), EditBoundsClose::Close);
    EXPECT_TRUE(messages->GetMessages().empty()) << "nothing changed: no question";

    // The saved list wins; its bounds and flag are kept, the activity is the solution's.
    {
        // The enclosing braces close the stream, which flushes the line to disk before the next
        // Make reads the file.
        std::ofstream out(folder / "Target_user.old");
        out << "SUNIT005  my text                    2.000000E+00        9.000000E+00  1";
    }
    list = Make(EditBoundsVariant::Window, 56);
    ASSERT_EQ(Names(list->Rows()), (std::vector<CString>{"SUNIT005"}));
    const CEdtBndTblRow& r = list->Rows()[0];
    EXPECT_EQ(r.text, "my text");
    // The solution has bounds 0 and 105 for SUNIT005, so the 2 and 9 below can only come from the
    // saved line, while this 5 is the solved activity.
    EXPECT_EQ(r.activity, 5.0);
    EXPECT_EQ(r.lower, 2.0);
    EXPECT_EQ(r.upper, 9.0);
    EXPECT_EQ(r.changed, 1);
}

TEST_F(EditBoundsList, FindMarksAndPlacesTheTopRowByVariant)
{
    auto list = Make(EditBoundsVariant::Dialog);
    CString box = "SUNIT???";
    // Three of the 24 matching columns already have rows, so 21 are appended to the four loaded
    // ones and make 25.
    ASSERT_TRUE(list->Add(box));
    list->Sort(); // PURCHAS1, SUNIT001 ... SUNIT024
    ASSERT_EQ(list->Rows().size(), 25u);

    // Seven characters become the pattern SUNIT01?. The marks left by Add are replaced, not
    // extended: only the ten matches remain marked.
    box = "SUNIT01";
    EXPECT_TRUE(list->Find(box));
    EXPECT_EQ(Marked(list->Rows()).size(), 10u); // SUNIT010 ... SUNIT019
    EXPECT_EQ(list->TopRow(), 9);                // the row above SUNIT010 (row 10)
    EXPECT_TRUE(box.IsEmpty());

    // A match in row 0 has no row above it, so the top row stays at 0 instead of becoming -1.
    box = "PURCHAS*";
    list->Find(box);
    EXPECT_EQ(list->TopRow(), 0) << "the first row matched";

    // An entry that is too short still clears the old marks. The box is emptied only after a
    // successful search, so the user can correct the text.
    box = "SUN";
    list->Find(box);
    EXPECT_TRUE(Marked(list->Rows()).empty());
    EXPECT_EQ(NoticeTexts("String Not Found"), (std::vector<CString>{"SUN"}));
    EXPECT_EQ(box, "SUN") << "the find box keeps the text";
    box = "ZZZZZZZ";
    list->Find(box);
    // The notice shows the text actually searched, with the appended ?, not the text typed.
    EXPECT_EQ(NoticeTexts("String Not Found").back(), "ZZZZZZZ?");
    box.Empty();
    EXPECT_FALSE(list->Find(box)) << "the dialog ignores an empty find box";

    // The window marks an exact name without scrolling and reports an empty box.
    auto window = Make(EditBoundsVariant::Window, 2);
    // With two lines and top row 1, rows 1 and 2 are in view. SUNIT003 is row 3, outside the view,
    // so an unchanged top row proves that Find did not scroll.
    window->SetTopRow(1);
    box = "SUNIT003";
    window->Find(box);
    EXPECT_EQ(Marked(window->Rows()), (std::vector<CString>{"SUNIT003"}));
    EXPECT_EQ(window->TopRow(), 1);
    messages->Clear();
    box.Empty();
    window->Find(box);
    EXPECT_EQ(NoticeTexts("String Not Found"), (std::vector<CString>{""}));
}

TEST_F(EditBoundsList, AddAppendsSolvedColumnsOnceAndMarksThem)
{
    auto list = Make(EditBoundsVariant::Dialog);
    CString box = "SUNIT00?";
    ASSERT_TRUE(list->Add(box));
    // SUNIT001-003 had rows; 004-009 are appended, marked, the first on top.
    EXPECT_EQ(list->Rows().size(), 10u);
    EXPECT_EQ(Marked(list->Rows()).size(), 6u);
    EXPECT_EQ(list->Rows()[4].name, "SUNIT004");
    EXPECT_EQ(list->TopRow(), 4);
    EXPECT_TRUE(list->IsChanged());
    EXPECT_TRUE(box.IsEmpty());

    // An exact name that already has a row adds nothing.
    box = "SUNIT001";
    // An existing row is reported with the same notice as an unknown name. The pattern above gave
    // no such notice, since only this one is found.
    list->Add(box);
    EXPECT_EQ(list->Rows().size(), 10u);
    EXPECT_EQ(NoticeTexts("String Not Found"), (std::vector<CString>{"SUNIT001"}));

    // An exact name that is not solved gets no row and is listed as missing.
    box = "NOTSOLVD";
    list->Add(box);
    EXPECT_EQ(list->Rows().size(), 10u);
    std::ifstream missing(folder / "MissingVar.txt");
    std::string line;
    // The missing name is written to the file in the list's folder during Add, so it can be read
    // back at once.
    std::getline(missing, line);
    EXPECT_EQ(line, "NOTSOLVD");
}

TEST_F(EditBoundsList, DeleteAsksWithNineNamesALineAndRemovesOnYesOnly)
{
    auto list = Make(EditBoundsVariant::Dialog);
    CString box = "SUNIT???";
    list->Add(box); // 21 new rows marked
    // The marks from Add are overwritten by hand. The names have equal length, so comparing them
    // as text agrees with their numbers, and PURCHAS1 sorts below them all.
    for (CEdtBndTblRow& r : list->Rows())
        r.marked = r.name > "SUNIT004" ? 1 : 0; // SUNIT005 ... SUNIT024: 20 rows
    const size_t before = list->Rows().size();

    messages->answers = {IDNO};
    // Add emptied the box, so the marked rows are what gets deleted; after No the list is as it
    // was.
    EXPECT_FALSE(list->Delete(box));
    EXPECT_EQ(list->Rows().size(), before);
    const MessageBoxRequest& question = messages->GetMessages().back();
    EXPECT_EQ(question.caption, "Delete the Following Variables?");
    // Nine names go on a line, each followed by a space, also the last one: 20 names give lines of
    // 9, 9 and 2.
    EXPECT_EQ(question.text, "SUNIT005 SUNIT006 SUNIT007 SUNIT008 SUNIT009 SUNIT010 SUNIT011 SUNIT012 SUNIT013 \n"
                             "SUNIT014 SUNIT015 SUNIT016 SUNIT017 SUNIT018 SUNIT019 SUNIT020 SUNIT021 SUNIT022 \n"
                             "SUNIT023 SUNIT024 ");

    messages->answers = {IDYES};
    EXPECT_TRUE(list->Delete(box));
    EXPECT_EQ(Names(list->Rows()), (std::vector<CString>{"PURCHAS1", "SUNIT001", "SUNIT002", "SUNIT003", "SUNIT004"}));
    EXPECT_EQ(list->TopRow(), 0);

    // The window deletes by the find box's pattern, or the current line's row.
    auto window = Make(EditBoundsVariant::Window, 56);
    box = "SUNIT???";
    window->Add(box);
    // The pattern covers SUNIT001 to SUNIT009, whether loaded or added, so 9 of the 25 rows go.
    box = "SUNIT00?";
    messages->answers = {IDYES};
    EXPECT_TRUE(window->Delete(box));
    EXPECT_EQ(Names(window->Rows()).size(), 25u - 9u);
    // PURCHAS1 remains as row 0, and SUNIT010 moves up behind it.
    EXPECT_EQ(window->Rows()[1].name, "SUNIT010") << "the others keep their order";
    messages->answers = {IDYES};
    box.Empty();
    EXPECT_TRUE(window->Delete(box, 1));
    EXPECT_EQ(messages->GetMessages().back().text, "SUNIT010 ");
    EXPECT_EQ(window->Rows()[1].name, "SUNIT011");
}

TEST_F(EditBoundsList, DefaultValuesDefaultListAndUndo)
{
    auto list = Make(EditBoundsVariant::Dialog);
    // Both rows get the same typed bounds but only the first is marked below, so the difference
    // after DefaultValues is due to the mark alone.
    ASSERT_TRUE(list->ReadBackLine(1, 3.0, 4.0)); // SUNIT001
    ASSERT_TRUE(list->ReadBackLine(2, 3.0, 4.0)); // SUNIT002
    list->Rows()[1].marked = 1;
    EXPECT_TRUE(list->DefaultValues());
    EXPECT_EQ(list->Rows()[1].upper, 101.0) << "the marked row gets the solution's bounds";
    // With the solution's bounds back in place the row no longer counts as changed.
    EXPECT_EQ(list->Rows()[1].changed, 0);
    EXPECT_EQ(list->Rows()[1].marked, 1) << "the marks stay";
    EXPECT_EQ(list->Rows()[2].upper, 4.0) << "unmarked rows keep theirs";

    // Default List rebuilds the rows; Undo brings back the list before it, twice alike.
    CString box = "SUNIT01?";
    // This makes the list 14 rows long, so that it differs clearly from the four rows of the
    // default list.
    list->Add(box);
    const auto beforeDefaultList = Names(list->Rows());
    list->DefaultList();
    EXPECT_EQ(Names(list->Rows()), (std::vector<CString>{"PURCHAS1", "SUNIT001", "SUNIT002", "SUNIT003"}));
    list->Undo();
    EXPECT_EQ(Names(list->Rows()), beforeDefaultList);
    // Undo restores the rows but not the marks that Add had set.
    EXPECT_TRUE(Marked(list->Rows()).empty());
    // A second Undo does not switch back to the default list; it gives the saved rows again.
    list->Undo();
    EXPECT_EQ(Names(list->Rows()), beforeDefaultList);

    // The window's Default Values refreshes every row and drops unsolved names.
    auto window = Make(EditBoundsVariant::Window, 56);
    // The row is put in directly, because Add would refuse a name that is not solved.
    window->Rows().push_back({"GONE0001", "", 1, 2, 0, 1, 0});
    // Two empty cells remove both bounds of PURCHAS1, so the lower bound of 0 checked below shows
    // that the row was refreshed without being marked.
    window->ReadBackLine(0, std::nullopt, std::nullopt);
    EXPECT_TRUE(window->DefaultValues());
    EXPECT_EQ(Names(window->Rows()), (std::vector<CString>{"PURCHAS1", "SUNIT001", "SUNIT002", "SUNIT003"}));
    EXPECT_EQ(window->Rows()[0].lower, 0.0);
    EXPECT_TRUE(Marked(window->Rows()).empty());
}

TEST_F(EditBoundsList, TypedBoundsAndGridLines)
{
    auto list = Make(EditBoundsVariant::Dialog);
    // SUNIT001 has upper bound 101: an empty cell removes it; again changes nothing.
    EXPECT_TRUE(list->ReadBackLine(1, 0.0, std::nullopt));
    // An empty upper cell is stored as 1e30. The second call brings the same value and returns
    // false, since the result tells whether the row changed.
    EXPECT_EQ(list->Rows()[1].upper, 1e30);
    EXPECT_FALSE(list->ReadBackLine(1, 0.0, std::nullopt));
    EXPECT_FALSE(list->ReadBackLine(4, 1.0, 1.0)) << "a line past the last row";
    const CEditBoundsGridLine line = list->GridLine(1);
    EXPECT_TRUE(line.shown && line.changed);
    EXPECT_EQ(line.lower, 0.0);
    // The way back: a stored 1e30 is shown as an empty cell, so reading an untouched line back
    // does not alter it.
    EXPECT_FALSE(line.upper.has_value());
    EXPECT_FALSE(list->GridLine(4).shown);
    // BLANK is what the list file holds for an empty text; the grid shows it as empty even with a
    // space behind it.
    list->Rows()[0].text = "BLANK ";
    EXPECT_TRUE(list->GridLine(0).text.IsEmpty());
    EXPECT_FALSE(list->GridLine(0).upper.has_value()) << "PURCHAS1 has no upper bound";
}

TEST_F(EditBoundsList, ShiftClickMarksFromTheAnchorAndScrollingStaysInTheList)
{
    auto list = Make(EditBoundsVariant::Dialog, 2);
    CString box = "SUNIT???";
    list->Add(box);
    // PURCHAS1 is row 0, so the row number equals the number in the SUNIT name in the clicks
    // below.
    list->Sort();
    // The second argument extends from the anchor, the third adds a single row. With no anchor
    // yet, the first click marks only its own row and drops the marks from Add.
    list->Click(5, true, false);
    EXPECT_EQ(Marked(list->Rows()), (std::vector<CString>{"SUNIT005"}));
    list->Click(2, true, false);
    // From anchor 5 to row 2 both ends count: rows 2, 3, 4 and 5.
    EXPECT_EQ(Marked(list->Rows()).size(), 4u);
    list->Click(7, false, true);
    // Row 7 joins the four marked rows; the rows between stay unmarked.
    EXPECT_EQ(Marked(list->Rows()).size(), 5u);
    list->Click(1, false, false);
    EXPECT_EQ(Marked(list->Rows()), (std::vector<CString>{"SUNIT001"}));
    // A plain click sets the anchor again, so dragging from row 1 to row 3 marks three rows.
    EXPECT_TRUE(list->DragTo(3));
    EXPECT_EQ(Marked(list->Rows()).size(), 3u);

    // 25 rows on two lines: with row 23 on top, rows 23 and 24 fill the view.
    EXPECT_EQ(list->LastTopRow(), 23);
    EXPECT_EQ(list->ScrollRange(), 25);
    // A page is the number of lines, here two. The positions below are limited at both ends: thumb
    // position 99 stops at 23, and one line up from the top stays at 0.
    list->Scroll(EditBoundsScroll::PageDown);
    EXPECT_EQ(list->TopRow(), 2);
    list->Scroll(EditBoundsScroll::Thumb, 99);
    EXPECT_EQ(list->TopRow(), 23);
    list->Scroll(EditBoundsScroll::LineUp);
    EXPECT_EQ(list->TopRow(), 22);
    list->Scroll(EditBoundsScroll::Top);
    list->ScrollOneLine(-1);
    EXPECT_EQ(list->TopRow(), 0);
}

TEST_F(EditBoundsList, OkAndTheSaveQuestionByVariant)
{
    auto list = Make(EditBoundsVariant::Dialog);
    list->ReadBackLine(1, 5.0, 4.0); // crossed
    // A minimum of 5 above a maximum of 4 refuses the write: the row is marked, the notice names
    // it, and no list file appears.
    EXPECT_EQ(list->Ok(), EditBoundsClose::KeepOpen);
    EXPECT_EQ(Marked(list->Rows()), (std::vector<CString>{"SUNIT001"}));
    EXPECT_EQ(NoticeTexts("Minimum Values Greater Than Maximum"), (std::vector<CString>{"\n SUNIT001"}));
    EXPECT_FALSE(std::filesystem::exists(folder / "Target_user.old"));

    // Cancel: Cancel keeps it open, Yes with a refused write keeps it open, No closes.
    messages->answers = {IDCANCEL, IDYES, IDNO};
    EXPECT_EQ(list->Cancel(), EditBoundsClose::KeepOpen);
    EXPECT_EQ(list->Cancel(), EditBoundsClose::KeepOpen);
    EXPECT_EQ(list->Cancel(), EditBoundsClose::Close);
    // Message 0 is the notice about crossed bounds from Ok, so the first question is message 1.
    EXPECT_EQ(messages->GetMessages()[1].text, "Do You Want to Save Changes?");

    // Yes with sound bounds writes both files and closes.
    list->ReadBackLine(1, 3.0, 4.0);
    messages->answers = {IDYES};
    EXPECT_EQ(list->Cancel(), EditBoundsClose::Close);
    EXPECT_TRUE(std::filesystem::exists(folder / "Target_Out.Txt"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Target_user.old"));

    // The window too stays open when the write is refused (closing would lose
    // the edits); its own destroy asks even when nothing changed.
    std::filesystem::remove(folder / "Target_user.old");
    auto window = Make(EditBoundsVariant::Window, 56);
    window->ReadBackLine(0, 9.0, 1.0);
    EXPECT_EQ(window->Ok(), EditBoundsClose::KeepOpen);
    EXPECT_TRUE(window->GridLine(0).marked);
    messages->answers = {IDYES};
    // Answering Yes leads to the same refusal as Ok, so the result is KeepOpen although the user
    // agreed to save.
    EXPECT_EQ(window->QuerySave(false), EditBoundsClose::KeepOpen);
    messages->Clear();
    auto unchanged = Make(EditBoundsVariant::Window, 56);
    EXPECT_EQ(unchanged->QuerySave(false), EditBoundsClose::Close);
    EXPECT_TRUE(messages->GetMessages().empty());
    // The argument true asks even for an unchanged list; Cancel then keeps the window open,
    // whereas false closed it just above without a question.
    messages->answers = {IDCANCEL};
    EXPECT_EQ(unchanged->QuerySave(true), EditBoundsClose::KeepOpen);
}
