// The example refinery saved as one extended-tag workbook: every input table
// the engine reads has its sheet (read back with python3-openpyxl), the CASE
// sheet comes first, names are converted, and the run log says the export is
// complete; a model that already uses extended tags is refused.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "run/ExtendedTagExport.h"
#include "model/ModelSummary.h"
#include "run/ServiceInstallation.h"
#include "model/QuorModelFile.h"
#include "tables/worksheet/WksFile.h"
#include "tests/run/ModelRunFixture.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Each sheet's name, then its first row and its first column, one line each.
const char kSheetsScript[] = "import openpyxl,sys\n"
                             "wb=openpyxl.load_workbook(sys.argv[1])\n"
                             "for ws in wb.worksheets:\n"
                             "  print('[' + ws.title + ']')\n"
                             "  print('|'.join(str(c.value) for c in next(ws.iter_rows(max_row=1))))\n"
                             "  print('|'.join(str(r[0].value) for r in ws.iter_rows(min_row=2)))\n";

class ExtendedTagExport : public ModelRunFixture
{
protected:
    ExtendedTagExport() : ModelRunFixture("xtag-export") {}
};

} // namespace

TEST_F(ExtendedTagExport, TheRefineryBecomesOneWorkbookOfEveryTableWithConvertedNames)
{
    ASSERT_TRUE(testsupport::HasProgram("/usr/bin/python3", "python3-openpyxl"));
    const fs::path model = m_home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(model.string().c_str()), error)) << error.str();

    CExtendedTagExportReport report;
    ASSERT_TRUE(SaveModelToExtendedTagWorkbook(report)) << report.failure.str();
    EXPECT_FALSE(theApp.m_bInputImageExportRunning);
    ASSERT_FALSE(report.tables.empty());
    const fs::path workbook = report.workbook.str();
    ASSERT_TRUE(fs::exists(workbook)) << workbook;

    std::ofstream(m_home.path() / "sheets.py") << kSheetsScript;
    const std::string dump = testsupport::CommandOutput("/usr/bin/python3 '" + (m_home.path() / "sheets.py").string() +
                                                        "' '" + workbook.string() + "'");
    std::set<std::string> sheets;
    std::string first;
    {
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            {
                sheets.insert(line.substr(1, line.size() - 2));
                if (first.empty())
                    first = line;
            }
    }
    // The keyword sheet first, then one sheet per table the engine reads (a
    // submodel table Sxxx under xxx, BLNALL under its source's name BLNPROP);
    // the tables made from the model's settings have no sheet of their own.
    EXPECT_EQ(first, "[CASE]") << dump;
    for (const CString& table : report.tables)
    {
        std::string name = table.str();
        if (name == "SETUP" || name == "RECURSE" || name == "SHUTDOWN" || name == "RFORMAT")
            continue;
        if (name == "BLNALL")
            name = "BLNPROP";
        if (name.size() == 4 && name[0] == 'S' && name != "SELL")
            name = name.substr(1);
        EXPECT_TRUE(sheets.count(name)) << name << "\n" << dump;
    }
    // A column name of a numbered capacity or price reads in the extended
    // form: no sheet's heading holds a short name such as MIN1 any more.
    EXPECT_EQ(dump.find("|MIN1|"), std::string::npos) << dump;
    // The capacity rows CCDU, CRFM, CCFC of CAPS as C:CDU, C:RFM, C:FCC.
    std::istringstream block(dump.substr(std::min(dump.size(), dump.find("[CAPS]\n"))));
    std::string title, heading, rows;
    std::getline(block, title);
    std::getline(block, heading);
    std::getline(block, rows);
    EXPECT_EQ(rows, "C:CDU|C:RFM|C:FCC") << dump;
    EXPECT_NE(ReadFile(report.runLog.str()).find("Save Model to Extended Tags Format complete."), std::string::npos);

    // A model that already uses extended tags has nothing to convert.
    theApp.m_model->m_settings.m_UseExtendedTagsOn.SetValue(1);
    EXPECT_FALSE(SaveModelToExtendedTagWorkbook(report));
    EXPECT_NE(report.failure.Find("already uses extended tags"), -1) << report.failure.str();
}
