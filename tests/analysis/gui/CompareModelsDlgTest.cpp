// The Compare Models dialog acting as a user: the lists as the histories
// fill them, browsing a sixth path, a bad tolerance and a missing model
// refused, and OK handing back every choice.
#include "analysis/gui/CompareModelsDlg.h"

#include "gui/framework/QtText.h"
#include "tests/support/AppStateGuard.h"
#include "util/HelpTopics.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// One queued function plays the user while exec runs the dialog. It presses OK three times: with a
// bad tolerance, with a missing second model, and with everything valid. What it sees on the way
// is kept in locals and checked after exec has returned, together with the choices the dialog
// wrote back.
TEST(CompareModelsDlg, ActsOnTheChoices)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("compare-models-window");
    std::filesystem::create_directories(folder.path() / "Other");
    const CString other = (folder.path() / "Other").string().c_str();
    CHeadlessMessagePresenter presenter;
    // The headless presenter records the messages instead of showing boxes that would wait for a
    // user. The one it replaces is kept so that it can be put back at the end.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);

    CCompareModelsChoices choices;
    choices.currentModelFolder = (folder.path() / "Cur").string().c_str();
    choices.previousModelFolder = choices.currentModelFolder;
    // Four remembered paths and the current model make five entries in the first list, so the path
    // browsed to later is the sixth.
    choices.history1 = {"/a/QuorModel.qorx", "/b/QuorModel.qorx", "/c/QuorModel.qorx", "/d/QuorModel.qorx"};
    choices.history2 = {"/b/QuorModel.qorx"};
    choices.reportFileName = "ModelComparison.lst";
    choices.tolerance = 0.001;
    choices.scientific = 1;
    // The chooser belongs to the class, not to one dialog, and this one refers to a local of the
    // test, so it is taken out again at the end.
    CCompareModelsDlg::SetFileChooser([&](QWidget*, const CString&) { return other; });

    CCompareModelsDlg dialog(choices);
    QStringList shown1;
    QString tolerance;
    bool stayedOpen = false;
    // exec blocks until the dialog closes, so the user's actions have to be queued before it. A
    // zero timer fires as soon as the dialog's event loop runs.
    QTimer::singleShot(0,
                       [&]()
                       {
                           auto* model1 = dialog.findChild<QComboBox*>("id1249");
                           for (int i = 0; i < model1->count(); ++i)
                               shown1 << model1->itemText(i);
                           // The selected text goes in as a sixth string, after the five list
                           // entries, so one comparison covers both the list and the selection.
                           shown1 << model1->currentText();
                           auto* toleranceEdit = dialog.findChild<QLineEdit*>("id1255");
                           tolerance = toleranceEdit->text();
                           // The sixth path drops the second entry.
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1251"), Qt::LeftButton);
                           toleranceEdit->setText(QStringLiteral("x"));
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                           stayedOpen = dialog.isVisible();
                           // The tolerance is mended before the next OK, so that the missing model
                           // is what refuses it.
                           toleranceEdit->setText(QStringLiteral("0.01"));
                           auto* model2 = dialog.findChild<QComboBox*>("id1250");
                           model2->setEditText(QStringLiteral("/nowhere"));
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                           // Combined with the earlier result, so the flag ends true only if both
                           // refused presses left the dialog open.
                           stayedOpen = stayedOpen && dialog.isVisible();
                           model2->setEditText(ToQString(other));
                           auto* open = dialog.findChild<QCheckBox*>("id1254");
                           open->setChecked(true);
                           dialog.findChild<QCheckBox*>("id1272")->setChecked(false);
                           QTest::mouseClick(dialog.findChild<QPushButton*>("id1"), Qt::LeftButton);
                       });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const QString current = ToQString(choices.CurrentModelPath());
    EXPECT_EQ(shown1, (QStringList{current, "/a/QuorModel.qorx", "/b/QuorModel.qorx", "/c/QuorModel.qorx",
                                   "/d/QuorModel.qorx", "/a/QuorModel.qorx"}))
        << "the remembered path is selected";
    EXPECT_EQ(tolerance, QStringLiteral("0.001"));
    EXPECT_TRUE(stayedOpen);
    // One message for each refused OK, in the order of the presses: the tolerance first, the
    // missing model second. The accepted press adds none.
    ASSERT_EQ(presenter.GetMessages().size(), 2u);
    EXPECT_EQ(presenter.GetMessages()[1].text, "Model file /nowhere does not exist.");
    EXPECT_EQ(choices.model1Path, other);
    // The five entries were the current model, a, b, c and d. Adding the sixth removes a, the
    // first after the current model, and puts the new path at the end, so the current model keeps
    // its place at the top.
    EXPECT_EQ(choices.list1.entries, (std::vector<CString>{choices.CurrentModelPath(), "/b/QuorModel.qorx",
                                                           "/c/QuorModel.qorx", "/d/QuorModel.qorx", other}));
    EXPECT_EQ(choices.model2Path, other);
    EXPECT_DOUBLE_EQ(choices.tolerance, 0.01);
    EXPECT_EQ(choices.openReport, 1);
    // The flag started at 1, so the 0 shows that the cleared box was handed back.
    EXPECT_EQ(choices.scientific, 0);
    CCompareModelsDlg::SetFileChooser(nullptr);
    SetMessagePresenter(previous);
}

// The Help button opens the dialog's own page, as the other dialogs' do.
TEST(CompareModelsDlg, HelpOpensItsPage)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("compare-models-help");
    std::filesystem::create_directories(folder.path() / "html");
    // The page has to exist as a file in the html folder below the help folder, under the name the
    // dialog's help topic leads to.
    std::ofstream(folder.path() / "html" / "HIDD_COMPARE_MODELS.htm") << "<html></html>";
    SetHelpFolder(folder.path().string().c_str());
    std::vector<std::string> opened;
    // The opener is replaced by one that notes the path and reports success, so no browser starts.
    SetHelpPageOpener(
        [&](const CString& path, CString&) -> BOOL
        {
            opened.push_back(path.str());
            return TRUE;
        });
    CCompareModelsChoices choices;
    choices.currentModelFolder = (folder.path() / "Cur").string().c_str();
    choices.previousModelFolder = choices.currentModelFolder;
    choices.reportFileName = "ModelComparison.lst";
    CCompareModelsDlg dialog(choices);
    auto* help = dialog.findChild<QPushButton*>("id57670");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    // exec is not needed here: the click is delivered straight to the button, and the opener has
    // run by the time the call returns.
    QTest::mouseClick(help, Qt::LeftButton);
    SetHelpPageOpener({});
    SetHelpFolder(CString());
    // Comparing the whole vector also shows that one click opens one page.
    EXPECT_EQ(opened, (std::vector<std::string>{(folder.path() / "html" / "HIDD_COMPARE_MODELS.htm").string()}));
}

} // namespace
