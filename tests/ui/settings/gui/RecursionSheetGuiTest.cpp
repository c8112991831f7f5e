// The recursion settings sheet in the window, opened from the trees'
// "Recursion" settings item: edits refused by the pages' checks and put
// right, the MIP page's disabled P4 keeping the model's value, a property added from PGUESS with an ATOL
// and one removed through the tolerance grid, OK, only the changed SCALE
// cells written (a formula cell kept) and the model file keeping the
// settings.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/ui/settings/gui/SettingsGuiSupport.h"
#include "ui/tree/SettingsCommands.h"
#include "ui/tree/TreeKinds.h"
#include "ui/wizard/TableRecurseWizard.h"
#include "ui/wizard/WizardOptions.h"
#include "gui/views/WizGridView.h"

#include <QComboBox>
#include <QListWidget>

#include <sstream>

using namespace settingsgui;

namespace
{
class RecursionSheetGuiTest : public RefineryGuiTest
{
protected:
    void SetUp() override
    {
        RefineryGuiTest::SetUp();
        // SCALE gets tolerances for API, a VIS row whose ATOL is a formula, and
        // PGUESS a RON column. openpyxl stores no calculated values: the
        // formula's cell gets the value a spreadsheet program would keep.
        const std::string book = (Folder() / "Blending.xlsx").string();
        const std::filesystem::path script = Folder() / "scale_book.py";
        std::ofstream(script) << R"(import re, sys, zipfile, openpyxl
book = sys.argv[1]
b = openpyxl.load_workbook(book)
s = b['SCALE']
s['D1'] = 'ATOL'
s['E1'] = 'RTOL'
s.append(['API', 'API gravity', 1, 0.2, 0.3])
s.append(['VIS', 'Viscosity', 1, '=0.1/5'])
p = b.create_sheet('PGUESS')
p.append(['ROWNAMES', 'TEXT', 'RON'])
b.save(book)
with zipfile.ZipFile(book) as z:
    parts = [(i, z.read(i.filename)) for i in z.infolist()]
with zipfile.ZipFile(book, 'w', zipfile.ZIP_DEFLATED) as z:
    for info, data in parts:
        if info.filename.startswith('xl/worksheets/'):
            data = re.sub(rb'<f>0.1/5</f>(<v\s*/>|<v></v>)?', b'<f>0.1/5</f><v>0.02</v>', data)
        z.writestr(info, data)
)";
        ASSERT_EQ(std::system(("/usr/bin/python3 " + script.string() + " " + book + " 2>/dev/null").c_str()), 0);
        std::filesystem::copy_file(book, (Folder() / "Blending.before.xlsx").string());
        const std::filesystem::path file = Folder() / "QuorModel.qorx";
        std::string xml = FileText(file);
        const std::string scale = "<File>Blending.xlsx[SCALE]</File>";
        const size_t at = xml.find("<Table>", xml.find(scale));
        ASSERT_NE(at, std::string::npos);
        xml.insert(at, "<Table><Name>PGUESS</Name><File>Blending.xlsx[PGUESS]</File><Enabled>1</Enabled>"
                       "<TableType>6</TableType></Table>\n    ");
        std::ofstream(file, std::ios::binary) << xml;
        m_frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(theApp.m_model);
        GetProgramOptions().RecursionStartPage = 0;
    }
    void TearDown() override
    {
        m_frame.reset();
        ShutDownWindow();
        RefineryGuiTest::TearDown();
    }
    CModelSettingValues& S() { return theApp.m_model->m_settings; }
    void SetText(const char* name, const char* text) { S().m_list.FindByName(name)->SetValueText(text); }

    std::unique_ptr<CMainFrame> m_frame;
};

// Types into a grid cell as a planner does: a double click opens its editor.
void TypeCell(CWizGridView* view, int row, int column, const QString& text)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    auto* editor = qobject_cast<QLineEdit*>(view->Editor());
    ASSERT_TRUE(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
}
} // namespace

TEST_F(RecursionSheetGuiTest, EditsChecksAndToleranceGridReachTheSettingsAndScale)
{
    SetText("MODE", "3"); // no entry: kept
    SetText("P4Option", "0");
    SetText("P4", "10");
    SetText("P2", "0.3");
    ASSERT_TRUE(theApp.m_model->Save(theApp.m_strVersion, "", FALSE));
    // What the model file keeps: a value the program filled in at open (this
    // machine's processor counts) is saved as the file had it.
    std::map<CString, CString> before = SettingTexts(S());
    for (const SFilledSetting& filled : theApp.m_model->m_filledSettings)
        before[filled.name] = filled.stored;

    QString modeShown, offered;
    bool stayedOpen = true;
    ModalDriver driver(
        "id15284",
        [&](QDialog& dialog)
        {
            CPropertySheet& sheet = Sheet(dialog);
            modeShown = QString::number(On<QComboBox>(sheet, "General", 16138)->currentIndex());
            Type(On<QLineEdit>(sheet, "Penalties", 16140), QStringLiteral("150"));
            Type(On<QLineEdit>(sheet, "Advanced", 16133), QStringLiteral("1.5"));
            ClickOk(dialog); // 580
            stayedOpen = stayedOpen && dialog.isVisible();
            Type(On<QLineEdit>(sheet, "Advanced", 16133), QString());
            Type(On<QLineEdit>(sheet, "QUOR-SI", 16150), QStringLiteral("5"));
            Type(On<QLineEdit>(sheet, "QUOR-SI", 16151), QStringLiteral("5"));
            ClickOk(dialog); // 748
            stayedOpen = stayedOpen && dialog.isVisible();
            Type(On<QLineEdit>(sheet, "QUOR-SI", 16151), QString());

            // The grid lists API; RON is added from PGUESS with an ATOL, API removed.
            sheet.findChild<QTabWidget*>(QStringLiteral("tabs"))->setCurrentIndex(TabOf(sheet, "Tolerances"));
            auto* grid =
                sheet.Page(TabOf(sheet, "Tolerances"))->findChild<CWizGridView*>(QStringLiteral("toleranceGrid"));
            ASSERT_TRUE(grid);
            ModalDriver select("id283",
                               [&](QDialog& pick)
                               {
                                   auto* list = pick.findChild<QListWidget*>(QStringLiteral("id16018"));
                                   for (int i = 0; i < list->count(); ++i)
                                       offered += list->item(i)->text() + " ";
                                   const QList<QListWidgetItem*> ron =
                                       list->findItems(QStringLiteral("RON"), Qt::MatchExactly);
                                   if (!ron.isEmpty())
                                       list->setCurrentItem(ron[0]);
                                   ClickOk(pick);
                               });
            QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("id16147")), Qt::LeftButton);
            TypeCell(grid, 1, 2, QStringLiteral("0.5")); // VIS's RTOL beside its formula
            TypeCell(grid, 2, 1, QStringLiteral("0.01"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(0, 0)).center());
            QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("id16148")), Qt::LeftButton);
            ClickOk(dialog);
        },
        QMessageBox::Yes);
    RunSettingsPage(*theApp.m_model, TreeString(74));
    ASSERT_TRUE(driver.Done());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(modeShown, QStringLiteral("-1"));
    EXPECT_EQ(offered, QStringLiteral("RON SUL ")) << "SCALE codes without tolerances, then PGUESS columns";
    ASSERT_GE(driver.messages.size(), 2) << driver.messages.join("|").toStdString();
    EXPECT_EQ(driver.messages[0], QStringLiteral("P2 value 1.5 is out of the allowed range 0 to 1."));
    EXPECT_EQ(driver.messages[1], QStringLiteral("The value for GSINTOL must be larger than LSINTOL."));

    // The twins take the XDR_ value; the model file keeps only the XDR_ setting.
    for (const char* twin : {"XPENALTY", "QLAV_PeriodSpanningBlendRecipePenalty"})
        EXPECT_EQ(S().m_list.FindByName(twin)->GetValueText().str(), "150") << twin;
    // The settings, saved with the model and read again.
    ASSERT_TRUE(theApp.m_model->Save(theApp.m_strVersion, "", FALSE));
    CQuorModelFile reread;
    reread.m_bUnattended = true;
    ASSERT_TRUE(reread.LoadFromDirectory("Refinery", Folder().string().c_str()));
    const std::map<CString, CString> expected = {
        {"XDR_PeriodSpanningBlendRecipePenalty", "150"}, {"P2", "0.5"}, {"LSINTOL", "5"}};
    std::map<CString, CString> after = SettingTexts(reread.m_settings);
    for (const SFilledSetting& filled : reread.m_filledSettings)
        after[filled.name] = filled.stored;
    ASSERT_EQ(after.size(), 757u);
    for (const auto& [name, text] : after)
    {
        auto it = expected.find(name);
        EXPECT_EQ(text.str(), (it == expected.end() ? before.at(name) : it->second).str()) << name.str();
    }

    // Only API's tolerances and RON's row changed in SCALE.
    const std::string changed =
        Output("/usr/bin/python3 -c \"import openpyxl; "
               "a = openpyxl.load_workbook('" +
               (Folder() / "Blending.before.xlsx").string() + "')['SCALE']; b = openpyxl.load_workbook('" +
               (Folder() / "Blending.xlsx").string() +
               "')['SCALE']; "
               "cells = lambda s: {c.coordinate: c.value for r in s.iter_rows() for c in r "
               "if c.value is not None}; x, y = cells(a), cells(b); "
               "print(' '.join(f'{k}={y.get(k)}' for k in sorted(set(x) | set(y)) "
               "if x.get(k) != y.get(k)))\" 2>/dev/null");
    EXPECT_EQ(changed, "A5=RON D3=None D5=0.01 E3=None E4=0.5\n") << "VIS's ATOL stays the formula =0.1/5";

    // The reopened model reads the new tolerances and the formula's value.
    CWizardOptions wizardOptions;
    InitWizardOptions(wizardOptions);
    CTableRecurseWizard scale(&reread, nullptr, &wizardOptions, TRUE);
    ASSERT_FALSE(scale.m_bFailed);
    std::map<std::string, std::string> tolerances;
    for (int i = 0; i < scale.m_scaleRows.GetSize(); ++i)
    {
        const CScale& row = *scale.m_scaleRows.GetAt(i);
        std::ostringstream text;
        for (CScale::Column c : {CScale::ColAtol, CScale::ColRtol})
        {
            const CNullableDouble& v = row.Value(c);
            text << (c == CScale::ColAtol ? "" : " ");
            if (v.IsNull())
                text << "-";
            else
                text << v.GetValue() << (v.IsFromFormula() ? "f" : "");
        }
        tolerances[row.m_code.GetText().str()] = text.str();
    }
    EXPECT_EQ(tolerances, (std::map<std::string, std::string>{
                              {"API", "- -"}, {"RON", "0.01 -"}, {"SUL", "- -"}, {"VIS", "0.02f 0.5"}}));
}

TEST_F(RecursionSheetGuiTest, TheSheetOpensOnThePageItsOptionNames)
{
    // Shows the input: RecursionStartPage
    GetProgramOptions().RecursionStartPage = 2;
    int opened = -1;
    ModalDriver driver("id15284",
                       [&](QDialog& dialog)
                       {
                           opened = Sheet(dialog).findChild<QTabWidget*>(QStringLiteral("tabs"))->currentIndex();
                           dialog.reject();
                       });
    RunSettingsPage(*theApp.m_model, TreeString(74));
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(opened, 2);
}
