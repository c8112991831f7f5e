// F1 and the Help buttons: the topic of the focus widget's nearest window
// that names one, else the main window's; its page opened from the help
// folder, a missing page or a topic naming a path said, never opened.
#include "gui/framework/HelpRoute.h"

#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/MessagePresenter.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/HelpTopics.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// A help folder of the test's own, the messages collected, and the pages the
// program opens listed instead of opened.
class HelpRoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.File("html"));
        SetHelpFolder(folder.str().c_str());
        presenter.SetLogSink({});
        previous = SetMessagePresenter(&presenter);
        SetHelpPageOpener(
            [this](const CString& path, CString&) -> BOOL
            {
                opened.push_back(path.str());
                return TRUE;
            });
    }
    void TearDown() override
    {
        SetHelpPageOpener({});
        SetHelpFolder(CString());
        SetMessagePresenter(previous);
    }
    void AddPage(const std::string& name) { std::ofstream(folder.File("html/" + name)) << "<html></html>"; }

    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder{"help-route"};
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = nullptr;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(HelpRoute, F1AndHelpButtonsOpenTheTopicOfTheFocusedWindow)
{
    AddPage("HIDD_FIND.htm");
    InstallHelpKey();

    QWidget main;
    auto* dialog = new QWidget(&main);
    SetHelpTopic(dialog, QStringLiteral("HIDD_FIND"));
    auto* edit = new QLineEdit(dialog);
    auto* help = new QPushButton(QStringLiteral("&Help"), dialog);
    help->setEnabled(false);
    ConnectHelpButton(help);
    auto* elsewhere = new QLineEdit(&main);
    main.show();

    // F1 in a control of the dialog, and its Help button: the dialog's page.
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], folder.File("html/HIDD_FIND.htm"));
    EXPECT_EQ(opened[1], opened[0]);
    EXPECT_TRUE(edit->text().isEmpty()) << "F1 is taken, not typed";

    // Outside it: the main window's topic, whose page is missing.
    QTest::keyClick(elsewhere, Qt::Key_F1);
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].text.str(),
              "Help is not installed (" + folder.File("html/Help_Contents.htm") + " is missing).");

    // A topic that names a path outside the help folder is refused.
    std::ofstream(folder.File("secret.htm")) << "x";
    EXPECT_FALSE(ShowHtmlHelpTopic("../secret"));
    EXPECT_EQ(opened.size(), 2u);
}

// An item without a page of its own opens the help contents, not a claim
// that help is not installed.
TEST_F(HelpRoute, ATopicWithoutItsPageShowsTheContents)
{
    AddPage("Help_Contents.htm");
    EXPECT_TRUE(ShowHtmlHelpTopic("BUY"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], folder.File("html/Help_Contents.htm"));
    EXPECT_TRUE(presenter.GetMessages().empty());
}
