// The model wizard's dialogs acting as a user: the options sheet storing
// what OK takes (and a read-only method then refusing a save), Cancel
// changing nothing, the backup extension and stream text limits, the
// default fonts, the crude ticks kept across assay tables.
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/wizard/TaskWizards.h"
#include "ui/wizard/gui/WizardDialogs.h"
#include "util/RegistryHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{
using namespace wizardtest;

// Runs act on the dialog of type T once it is the modal window.
template <class T>
void WhenModal(std::function<void(T&)> act)
{
    // The timer has no parent and must outlive this call, since the caller opens its dialog after
    // WhenModal returns. The ticks arrive from the event loop that the modal dialog runs, which is
    // why act can work on a dialog that blocks the test.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, act]()
                     {
                         // The cast gives null while no modal window is up and also when the modal
                         // window is of another type, so the timer keeps polling in both cases.
                         // With T as QDialog the first modal dialog of whatever kind is taken.
                         auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                         if (!dialog)
                             return;
                         // Stopped before act runs, so that events processed inside act cannot
                         // start it a second time. deleteLater puts off the deletion until this
                         // handler has returned; deleting the timer directly would destroy the
                         // running lambda with it.
                         timer->stop();
                         timer->deleteLater();
                         act(*dialog);
                     });
    timer->start();
}

void SetHome()
{
    WriteUserRegistryString("/models", "QuorWin", "Options", "HomeDirectory");
    WriteUserRegistryString("Refinery", "QuorWin", "Options", "MODEL");
}

// Loads from the store over fresh defaults, so the tests compare what was saved and not what a
// dialog still holds in memory. The check is an EXPECT because ASSERT cannot be used in a function
// that returns a value.
CWizardOptions StoredOptions()
{
    CWizardOptions options;
    InitWizardOptions(options);
    EXPECT_TRUE(LoadWizardOptions(options));
    return options;
}

// A button box without the wanted standard button answers null and the search goes on to the next
// box; null comes back when no box in the sheet has it.
QPushButton* SheetButton(QDialog& sheet, QDialogButtonBox::StandardButton which)
{
    for (auto* box : sheet.findChildren<QDialogButtonBox*>())
        if (QPushButton* b = box->button(which))
            return b;
    return nullptr;
}

// Binary mode keeps the bytes as they are on disk, so two results are equal exactly when the
// contents are. A file that cannot be opened gives an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WizardSetupSheet, ReadOnlyMethodStoredAndSavesRefused)
{
    testsupport::AppStateGuard state;
    SetHome();
    WhenModal<QDialog>(
        [](QDialog& sheet)
        {
            // The page is brought to the front first, so that the radio button is on screen when
            // it is clicked.
            sheet.findChild<QTabWidget*>()->setCurrentIndex(WIZ_PAGE_METHOD);
            // The Excel page has a control 16083 of its own.
            QWidget* method = sheet.findChild<QTabWidget*>()->widget(WIZ_PAGE_METHOD);
            auto* readOnly = method->findChild<QRadioButton*>("id16083");
            ASSERT_NE(readOnly, nullptr);
            EXPECT_FALSE(method->findChild<QRadioButton*>("id16078")->isEnabled()); // recreate: not offered
            QTest::mouseClick(readOnly, Qt::LeftButton);
            QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
        });
    ASSERT_TRUE(RunWizardSetupSheet(nullptr));
    CWizardOptions options = StoredOptions();
    EXPECT_EQ(options.UpdateMethod, WIZ_UPDATE_READ_ONLY);

    // A wizard made with the stored options refuses to save; the workbook stays.
    WizardModel m;
    // WizardModel gave the wizard the address of this options member, so the stored options are
    // assigned in place instead of building a second wizard.
    m.options = options;
    ASSERT_TRUE(m.wizard->ReadBuyTable(FALSE));
    m.wizard->m_buyRows.GetAt(0)->Value(SD_COST).SetValue(99);
    // Taken after the edit in memory and before the save is tried, so the comparison below covers
    // just what ConfirmTableUpdate does to the file.
    const std::string before = Bytes(m.workbook);
    EXPECT_FALSE(m.wizard->ConfirmTableUpdate());
    EXPECT_NE(m.LastMessage().find("Changes CAN NOT be saved!"), std::string::npos);
    EXPECT_EQ(Bytes(m.workbook), before);
}

TEST(WizardSetupSheet, CancelExtensionLimitAndDefaultFonts)
{
    testsupport::AppStateGuard state;
    SetHome();
    // Known values are stored first: a font that the Default Fonts button has to replace, and a
    // row removal choice that must survive both the cancelled sheet and the accepted one.
    CWizardOptions changed = StoredOptions();
    changed.CellFont = "-10 0 0 0 400 0 0 0 0 3 2 1 49 Monospace";
    changed.RemoveRowMethod = WIZ_REMOVE_WHOLE_ROW;
    SaveWizardOptions(changed);

    // Cancel after changes: nothing stored.
    WhenModal<QDialog>(
        [](QDialog& sheet)
        {
            sheet.findChild<QTabWidget*>()->setCurrentIndex(WIZ_PAGE_DELETION);
            QTest::mouseClick(sheet.findChild<QRadioButton*>("id16088"), Qt::LeftButton);
            // Shows that the click took effect; without it an unchanged stored option after Cancel
            // would prove nothing.
            EXPECT_TRUE(sheet.findChild<QRadioButton*>("id16088")->isChecked());
            QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    // The call returns true after Cancel as it does after OK, so the stored options, not this
    // result, show whether something was saved.
    ASSERT_TRUE(RunWizardSetupSheet(nullptr));
    EXPECT_EQ(StoredOptions().RemoveRowMethod, WIZ_REMOVE_WHOLE_ROW);

    // The backup extension takes three characters (and is shown disabled,
    // as no write makes a backup); Default Fonts puts the four defaults back.
    WhenModal<QDialog>(
        [](QDialog& sheet)
        {
            auto* extension = sheet.findChild<QLineEdit*>("id16091");
            ASSERT_NE(extension, nullptr);
            EXPECT_EQ(extension->maxLength(), 3);
            EXPECT_FALSE(extension->isEnabled());
            // A disabled field ignores key presses, so the text is inserted by a call. BAK already
            // fills the three characters, which leaves no room for the D.
            extension->insert("D");
            EXPECT_EQ(extension->text(), "BAK");
            sheet.findChild<QTabWidget*>()->setCurrentIndex(WIZ_PAGE_FONTS);
            QTest::mouseClick(sheet.findChild<QPushButton*>("id16199"), Qt::LeftButton);
            QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
        });
    ASSERT_TRUE(RunWizardSetupSheet(nullptr));
    const CWizardOptions stored = StoredOptions();
    EXPECT_EQ(stored.CellFont, kDefaultCellFont);
    EXPECT_EQ(stored.ButtonFont, kDefaultButtonFont);
    // OK stores the sheet with the fonts reset, yet the removal choice is still the one seeded at
    // the start: the button resets fonts and leaves this option alone.
    EXPECT_EQ(stored.RemoveRowMethod, WIZ_REMOVE_WHOLE_ROW);
    EXPECT_EQ(stored.BackupExtension, "BAK");
}

TEST(WizardDialogs, UpdateStreamTextTakesTwentyCharacters)
{
    CUpdateStreamTextDlg dialog;
    dialog.m_strCurrentText = "Naphtha";
    WhenModal<CUpdateStreamTextDlg>(
        [](CUpdateStreamTextDlg& d)
        {
            EXPECT_EQ(d.findChild<QLineEdit*>("id16260")->text(), "Naphtha");
            // The typed text has 26 characters; the field keeps the first 20, which end with the n
            // of naphtha, as checked after the dialog closes.
            QTest::keyClicks(d.findChild<QLineEdit*>("id16261"), "Light straight-run naphtha");
            QTest::mouseClick(d.findChild<QCheckBox*>("id16262"), Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>("id57670"), Qt::LeftButton); // does nothing
            QTest::mouseClick(d.findChild<QPushButton*>("id1"), Qt::LeftButton);
        });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strNewText, "Light straight-run n");
    EXPECT_TRUE(dialog.m_bUpdateAll);
}

TEST(WizardDialogs, AddCrudesKeepsTicksAcrossAssayTables)
{
    // The dialog needs just the assay tables, which are filled in by hand below, so the wizard
    // gets neither options nor a model.
    CTestWizard wizard(nullptr, nullptr);
    for (const char* name : {"ASSAY1", "ASSAY2"})
    {
        auto* assay = new CAssay;
        assay->m_tableName = name;
        assay->m_columns.AddTail("ARL");
        // name is a char pointer; wrapping it in a CString compares the text instead of the
        // addresses.
        assay->m_columns.AddTail(CString(name) == "ASSAY1" ? "KUW" : "BRT");
        wizard.m_assayTables.Add(assay);
    }
    CStringArray existing;
    existing.Add("KUW"); // the unit processes it already
    CAddCrudesDlg dialog(wizard, "CD1", existing);
    // ASSAY1 offers ARL and KUW, ASSAY2 offers ARL and BRT. Of these four KUW drops out as already
    // processed, and ARL counts once for each table, which leaves three.
    EXPECT_EQ(dialog.Model().Entries().size(), 3u); // ARL twice, BRT
    WhenModal<CAddCrudesDlg>(
        [](CAddCrudesDlg& d)
        {
            auto* tables = d.findChild<QComboBox*>("id16239");
            auto* crudes = d.findChild<QListWidget*>("id16240");
            ASSERT_EQ(crudes->count(), 1);
            crudes->item(0)->setCheckState(Qt::Checked); // ARL of ASSAY1
            // Switching the table refills the list, here from one crude to the two of ASSAY2. The
            // tick set on ARL of ASSAY1 therefore has to be kept outside the list widget to be
            // found again in Selected().
            tables->setCurrentIndex(1);
            ASSERT_EQ(crudes->count(), 2);
            QTest::mouseClick(d.findChild<QPushButton*>("id16241"), Qt::LeftButton);
            QTest::mouseClick(d.findChild<QPushButton*>("id1"), Qt::LeftButton);
        });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    const auto selected = dialog.Selected();
    // The three are ARL of ASSAY1, ticked before the switch, and the ARL and BRT of ASSAY2. The
    // first one naming ASSAY1 shows that its tick was not lost.
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[0].assayTable, "ASSAY1");
}

TEST(WizardDialogs, FormatDialogChoosesWhatTheEditorWrites)
{
    // Shows the input: SpreadSheetExt
    CWizardOptions options;
    InitWizardOptions(options);
    // This extension decides which entry the dialog preselects; OK without a further choice then
    // returns Excel5.
    options.Home.SpreadSheetExt = "xlsx";
    CSelectWksFormatDlg dialog(options);
    WhenModal<CSelectWksFormatDlg>(
        [](CSelectWksFormatDlg& d)
        {
            auto* list = d.findChild<QListWidget*>("id16110");
            ASSERT_EQ(list->count(), 4);
            EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
            EXPECT_TRUE(d.findChild<QPushButton*>("id1")->isEnabled()); // preselected
            QTest::mouseClick(d.findChild<QPushButton*>("id1"), Qt::LeftButton);
        });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strFormat, "Excel5");

    // The second dialog must stay open when OK is clicked with no row chosen, since the same
    // handler goes on to pick a row and click again.
    CSelectTableDlg tables;
    tables.m_tables.Add("PGUESS");
    tables.m_tables.Add("BLNPROP");
    WhenModal<CSelectTableDlg>(
        [](CSelectTableDlg& d)
        {
            auto* list = d.findChild<QListWidget*>("id16162");
            QTest::mouseClick(d.findChild<QPushButton*>("id1"), Qt::LeftButton); // nothing chosen: stays
            EXPECT_TRUE(d.isVisible());
            list->setCurrentRow(0);
            QTest::mouseClick(d.findChild<QPushButton*>("id1"), Qt::LeftButton);
        });
    ASSERT_EQ(tables.exec(), QDialog::Accepted);
    EXPECT_EQ(tables.m_strSelection, "BLNPROP"); // the list is sorted
}
} // namespace
