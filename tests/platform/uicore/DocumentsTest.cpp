// Documents, templates and the registry of the program's templates.
#include "platform/uicore/DocTemplate.h"

#include <gtest/gtest.h>

namespace
{
class CountingView : public IView
{
public:
    void OnUpdate(IView*, long hint) override { hints.push_back(hint); }
    std::vector<long> hints;
};

class FileDocument : public CDocument
{
public:
    // Decides by name alone, without touching the disk: "missing.txt" is the one path that fails
    // to open.
    BOOL OnOpenDocument(const CString& path) override { return path != "missing.txt"; }
    BOOL OnSaveDocument(const CString&) override
    {
        ++saves;
        return saveWorks;
    }
    int saves = 0;
    bool saveWorks = true;
};

// Holds the reply to the save question: 6 is Yes, 7 No and 2 Cancel. Answer reads it at the moment
// of the call, so a test can change the reply between two closes without installing the function
// again.
int g_answer = 7;
int Answer(const CDocument&)
{
    return g_answer;
}
} // namespace

TEST(Documents, ViewsAreToldExceptTheSender)
{
    CDocument doc;
    CountingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&a);
    // The sender is left out although it was added twice; b receives the hint 5 exactly once.
    doc.UpdateAllViews(&a, 5);
    EXPECT_TRUE(a.hints.empty());
    EXPECT_EQ(b.hints, std::vector<long>{5});
    doc.SetPathName("/models/Refinery/Run.lst");
    EXPECT_EQ(doc.GetTitle(), "Run.lst");
}

TEST(Documents, SaveModifiedFollowsTheAnswer)
{
    // The question is static and so shared by all documents. It is set back to null at the end of
    // the test, or later tests would still be answered by g_answer.
    CDocument::SetSaveModifiedQuestion(Answer);
    FileDocument doc;
    doc.SetPathName("a.txt");
    EXPECT_TRUE(doc.SaveModified()); // not modified: nothing asked
    doc.SetModifiedFlag();
    g_answer = 7; // No: discard
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(doc.saves, 0);
    g_answer = 2; // Cancel
    EXPECT_FALSE(doc.SaveModified());
    g_answer = 6; // Yes, and the save fails: the close stops
    doc.saveWorks = false;
    EXPECT_FALSE(doc.SaveModified());
    // A failed save must leave the modified flag set, otherwise the next close would drop the
    // changes without asking. The flag falls only after the save below succeeds.
    EXPECT_TRUE(doc.IsModified());
    doc.saveWorks = true;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());

    // Another view keeps the document: no question.
    CountingView v1, v2;
    doc.AddView(&v1);
    doc.AddView(&v2);
    doc.SetModifiedFlag();
    // Cancel is chosen so that asking would show: were the question put while v2 is still
    // attached, CanCloseFrame would return false. Once v2 is removed, v1 is the last view, the
    // question is asked and the close is refused.
    g_answer = 2;
    EXPECT_TRUE(doc.CanCloseFrame(&v1));
    doc.RemoveView(&v2);
    EXPECT_FALSE(doc.CanCloseFrame(&v1));
    CDocument::SetSaveModifiedQuestion(nullptr);
}

TEST(Documents, TemplateWithoutWindowFactoryMakesNoWindowAndSaysSo)
{
    CDocTemplate t(158, "CQuorTxtDoc", "CChildFrame", "CQuorTxtView",
                   []() { return std::make_unique<FileDocument>(); });
    // Seven fields parted by newlines, where empty ones keep their place. The third, "Text View",
    // becomes the title of an untitled document, and index 7 lies past the last field, so
    // GetDocString fails for it below.
    t.SetDocStrings("Text Viewer\n\nText View\n\n\nTextViewDocument\nTextViewDocument");
    CString said;
    // The reporter is static and refers to the local said, so it has to be cleared before this
    // test returns.
    CDocTemplate::SetNotShownReporter([&](const CString& text) { said = text; });

    EXPECT_EQ(t.OpenDocumentFile("run.lst", TRUE), nullptr);
    EXPECT_NE(said.Find("CQuorTxtView"), -1);
    EXPECT_NE(said.Find("not available"), -1);
    // The document made for the failed window must not stay in the template's list.
    EXPECT_TRUE(t.Documents().empty());

    // With FALSE no window is wanted, so the lack of a window factory does not matter and the
    // document is kept.
    CDocument* headless = t.OpenDocumentFile("run.lst", FALSE);
    ASSERT_NE(headless, nullptr);
    EXPECT_EQ(headless->GetDocTemplate(), &t);
    EXPECT_EQ(t.OpenDocumentFile("missing.txt", FALSE), nullptr);
    CDocument* untitled = t.OpenDocumentFile("", FALSE);
    EXPECT_EQ(untitled->GetTitle(), "Text View");
    // "run.lst" and the untitled document count; the refused "missing.txt" leaves nothing behind.
    EXPECT_EQ(t.Documents().size(), 2u);

    int windows = 0;
    t.SetWindowFactory(
        [&](CDocument&)
        {
            ++windows;
            return TRUE;
        });
    EXPECT_NE(t.OpenDocumentFile("other.lst", TRUE), nullptr);
    EXPECT_EQ(windows, 1);

    // A window that exists but fails is not called missing from the build,
    // and one that gave its own reason gets no second message.
    said.Empty();
    t.SetWindowFactory([](CDocument&) { return FALSE; });
    EXPECT_EQ(t.OpenDocumentFile("failing.lst", TRUE), nullptr);
    EXPECT_NE(said.Find("could not be opened"), -1) << said.GetString();
    EXPECT_EQ(said.Find("not available"), -1);
    said.Empty();
    t.SetWindowFactory(
        [](CDocument&)
        {
            // Has to be called before FALSE is returned; it tells the template that the user
            // already has a reason, which suppresses the general message.
            CDocTemplate::WindowReasonGiven();
            return FALSE;
        });
    EXPECT_EQ(t.OpenDocumentFile("declined.lst", TRUE), nullptr);
    EXPECT_TRUE(said.IsEmpty()) << said.GetString();

    CString s;
    EXPECT_TRUE(t.GetDocString(s, regFileTypeId));
    EXPECT_EQ(s, "TextViewDocument");
    EXPECT_FALSE(t.GetDocString(s, 7));
    CDocTemplate::SetNotShownReporter(nullptr);
}

TEST(Documents, RegistryHoldsTheTwentyNineTemplatesInStartUpOrder)
{
    CDocTemplateRegistry& registry = CDocTemplateRegistry::Get();
    // Only id 128 gets a text here; the other ids get an empty string, and still all 29 templates
    // must be registered.
    registry.RegisterProgramTemplates([](UINT id) { return id == 128 ? CString("Quor\nQuor\nQuor\n") : CString(); });
    ASSERT_EQ(registry.Templates().size(), 29u);
    EXPECT_EQ(registry.ByNumber(1)->GetViewClass(), "CQUOR32View");
    EXPECT_EQ(registry.ByMember("m_pTextDocTemplate"), registry.ByNumber(3));
    EXPECT_EQ(registry.ByMember("m_pComInMdiFrameTemplate"), registry.ByNumber(29));
    EXPECT_EQ(registry.ByNumber(3)->GetSharedMenuTemplate(), registry.ByNumber(1));
    EXPECT_EQ(registry.ByNumber(12)->GetSharedMenuTemplate(), registry.ByNumber(11));
    EXPECT_EQ(registry.ByNumber(28)->GetResourceId(), 15199u);
    EXPECT_EQ(registry.ByNumber(9)->GetSharedMenuTemplate(), nullptr);
    EXPECT_EQ(registry.ByViewClass("CTableGridHostView"), registry.ByNumber(7));
    // An empty member name and a number past the last template both give null instead of some
    // first match.
    EXPECT_EQ(registry.ByMember(""), nullptr);
    EXPECT_EQ(registry.ByNumber(30), nullptr);
    CString name;
    registry.ByNumber(1)->GetDocString(name, docName);
    EXPECT_EQ(name, "Quor");
    // The registry is one object for the whole process, so it is emptied again for the tests that
    // follow.
    registry.Clear();
}
