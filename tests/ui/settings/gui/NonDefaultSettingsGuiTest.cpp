// The dialog "Non-Default Settings" in the window: its list against an
// independent reading of the saved model file and the settings table,
// "Default" for selected rows, and the printed page as a PDF file.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/QtText.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/settings/NonDefaultSettings.h"
#include "ui/settings/gui/NonDefaultSettingsDialog.h"

#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// The settings of the plain model file that differ from the table's
// defaults by more than the relative tolerance and have a tab in the
// catalogue, one "name value" line each, read without our code.
const char* const kPython = R"PY(
import re, sys, xml.etree.ElementTree as ET
source, model_xml, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3])
defaults, kinds = {}, {}
for line in open(source + '/model/settings/ModelSettings.def'):
    m = re.match(r'\s*QUOR_(?:SETTING|XDR)_(INT|DOUBLE)\((\w+),\s*([^)]*)\)', line)
    if m:
        kinds[m.group(2)] = m.group(1)
        expr = m.group(3)
        # A default may be a product or quotient of numbers ("100 * 0.01").
        assert re.fullmatch(r'[-+0-9.eE*/ ]+', expr), expr
        defaults[m.group(2)] = float(eval(expr, {'__builtins__': {}}))
tabs = {}
text = open(source + '/model/settings/SettingsCatalogue.inc').read()
for section, tab, names in re.findall(r'\{"([^"]*)",\s*"([^"]*)",\s*"([^"]*)"\}', text):
    for name in names.split(','):
        if name:
            tabs[name] = tab
values = dict(defaults)
for s in ET.parse(model_xml).getroot().iter('Setting'):
    name, value = s.findtext('Name'), s.findtext('Value')
    if name in kinds:
        values[name] = float(value)
for name in sorted(values):
    if name not in tabs:
        continue
    c, d = values[name], defaults[name]
    if max(abs(c), abs(d)) > 0 and abs(c - d) / max(abs(c), abs(d)) > tolerance:
        print(name, ('%d' % c) if kinds[name] == 'INT' else ('%.6e' % c))
)PY";

class NonDefaultGuiTest : public RefineryGuiTest
{
protected:
    void SetUp() override
    {
        RefineryGuiTest::SetUp();
        m_frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(theApp.m_model);
    }
    void TearDown() override
    {
        SetSettingsPrinter(nullptr);
        m_frame.reset();
        ShutDownWindow();
        RefineryGuiTest::TearDown();
    }
    CModelSettingValues& S() { return theApp.m_model->m_settings; }

    std::unique_ptr<CMainFrame> m_frame;
};

std::vector<int> RowsNamed(QTreeWidget* list, int column, const std::set<QString>& names)
{
    std::vector<int> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (names.count(list->topLevelItem(i)->text(column)))
            rows.push_back(i);
    return rows;
}
} // namespace

TEST_F(NonDefaultGuiTest, ListEqualsAnIndependentReadingAndDefaultResetsSelectedRows)
{
    S().m_MAXPASS.SetValue(33);
    S().m_GALS.SetValue(42.5);
    S().m_EPSOPT.SetValue(1e-4);
    S().m_SMALL.SetValue(1e-12); // differs from 0 by the whole of itself
    ASSERT_TRUE(theApp.m_model->Save(theApp.m_strVersion, "", FALSE));
    std::string xml;
    CString error;
    const std::filesystem::path file = Folder() / "QuorModel.qorx";
    ASSERT_TRUE(CQuorModelFile::ReadModelFileText(file.string().c_str(), xml, error)) << error.str();
    const std::filesystem::path plain = m_home.path() / "plain.xml";
    const std::filesystem::path script = m_home.path() / "nondefault.py";
    std::ofstream(plain, std::ios::binary) << xml;
    std::ofstream(script) << kPython;
    char tolerance[32];
    std::snprintf(tolerance, sizeof tolerance, "%.17g", GetProgramOptions().CompareDelta);
    const std::string expected = Output("python3 '" + script.string() + "' '" QUOR_SOURCE_DIR "' '" + plain.string() +
                                        "' " + tolerance + " 2>&1");
    ASSERT_NE(expected.find("MAXPASS 33"), std::string::npos) << expected;

    CNonDefaultSettings settings(*theApp.m_model, "");
    CNonDefaultSettingsDialog dialog(settings, m_frame.get());
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->columnCount(), 5);
    std::set<std::string> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown.insert(FromQString(list->topLevelItem(i)->text(2)).str() + " " +
                     FromQString(list->topLevelItem(i)->text(3)).str());
    std::set<std::string> computed;
    std::istringstream lines(expected);
    for (std::string line; std::getline(lines, line);)
        computed.insert(line);
    EXPECT_EQ(shown, computed);

    auto* reset = dialog.findChild<QPushButton*>(QStringLiteral("id1552"));
    EXPECT_FALSE(reset->isEnabled());
    for (int row : RowsNamed(list, 2, {QStringLiteral("MAXPASS"), QStringLiteral("GALS")}))
        list->topLevelItem(row)->setSelected(true);
    EXPECT_TRUE(reset->isEnabled());
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(S().m_MAXPASS.GetValue(), GetDefaultModelSettings().m_MAXPASS.GetValue());
    EXPECT_EQ(S().m_GALS.GetValue(), GetDefaultModelSettings().m_GALS.GetValue());
    EXPECT_EQ(S().m_EPSOPT.GetValue(), 1e-4) << "rows not selected keep their values";
}

TEST_F(NonDefaultGuiTest, PrintGivesOnePagePerBlockOfRows)
{
    S().m_MAXPASS.SetValue(33);
    S().m_GALS.SetValue(42.5);
    S().m_EPSOPT.SetValue(1e-4);
    S().m_ZTOLPV.SetValue(1e-3);
    S().m_DAMP.SetValue(0.25);
    S().m_ATOL.SetValue(0.5);
    S().m_RTOL.SetValue(0.5);
    CNonDefaultSettings settings(*theApp.m_model, "");
    settings.Catalogue().SetRowsPerPage(6);
    const std::filesystem::path pdf = m_home.path() / "nondefault.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    SetSettingsPrinter(&printer);
    CNonDefaultSettingsDialog dialog(settings, m_frame.get());
    const int rows = dialog.List()->topLevelItemCount();
    ASSERT_GE(rows, 7);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1551")), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible()) << "Print closes the dialog";
    // The first page holds the title, date, paragraph and header (4 lines),
    // later pages the title and header: 6 lines a page.
    const int pages = 1 + (rows - 2 + 3) / 4;
    const std::string info = Output("pdfinfo '" + pdf.string() + "' 2>&1");
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages)), std::string::npos) << info;
}
