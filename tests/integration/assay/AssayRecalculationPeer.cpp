// Returned assays written into the fixture workbook
// (tests/data/integration/assay/assays) keep its formulas, as python3's
// openpyxl reads them, and LibreOffice headless recalculates the written
// workbook to the values the formulas give: the reference crude's formula row
// and its copy in the new crude's column.
#include "integration/assay/AssayManager.h"

#include "app/core/RunLog.h"
#include "app/core/Services.h"
#include "model/QuorModelFile.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace assay;

namespace
{

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

// The ASSAYS cells C5, C6, E5, E6 of a workbook as openpyxl reads them:
// formulas, or with `values` the values the workbook keeps for them.
std::string Cells(const std::filesystem::path& book, bool values)
{
    return Output(
        std::string("/usr/bin/python3 -W ignore -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1], "
                    "data_only=") +
        (values ? "True" : "False") + ")['ASSAYS']; print([ws[c].value for c in ('C5','C6','E5','E6')])\" '" +
        book.string() + "' 2>&1");
}

TEST(AssayRecalculationPeer, LibreOfficeRecalculatesTheWrittenFormulas)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder{"assay-recalc"};
    Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
    EnableMessageBoxes(FALSE);
    std::filesystem::copy(testsupport::TestDataDir() / "integration/assay/assays", folder.path() / "assays");
    CQuorModelFile model;
    ASSERT_TRUE(model.LoadFromDirectory("assays", CString(folder.File("assays").c_str())));

    // AL1's kerosene yield in place, the new crude NEW with its own.
    AssayLibraryList libraries;
    auto lib = std::make_unique<AssayLibraryRecord>();
    lib->name = "ASSAYS";
    for (const auto& [name, yield] : {std::pair<const char*, double>{"AL1", 0.25}, {"NEW", 0.5}})
    {
        auto crude = std::make_unique<AssayCrudeRecord>();
        crude->name = name;
        auto cut = std::make_unique<AssayCutRecord>();
        cut->name = "KER";
        auto p = std::make_unique<AssayPropertyRecord>();
        p->name = "VBAL";
        p->value = yield;
        cut->properties.push_back(std::move(p));
        crude->cuts.push_back(std::move(cut));
        lib->crudes.push_back(std::move(crude));
    }
    libraries.push_back(std::move(lib));
    {
        CAssayManager manager(&model);
        ASSERT_TRUE(manager.WriteAssaysTable(libraries, "ASSAYS"));
    }
    ReleaseWksFileCache(TRUE);
    const std::filesystem::path book = folder.path() / "assays" / "Assays.xlsx";
    EXPECT_EQ(Cells(book, false), "[0.25, '=C5/2', 0.5, '=E5/2']\n");
    // The workbook asks the program that opens it to recalculate.
    EXPECT_EQ(Output("/usr/bin/python3 -c \"import zipfile,sys; print('fullCalcOnLoad=\\\"1\\\"' in "
                     "zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml').decode())\" '" +
                     book.string() + "' 2>&1"),
              "True\n");

    // LibreOffice recalculates a workbook of this kind on loading only when
    // its settings say so (the workbook asks for it; the program's default is
    // not to): its profile here says always.
    const std::filesystem::path user = folder.path() / "profile" / "user";
    std::filesystem::create_directories(user);
    std::ofstream(user / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" "
           "oor:op=\"fuse\"><value>0</value></prop></item>\n</oor:items>\n";
    const std::filesystem::path out = folder.path() / "recalculated";
    const std::string log =
        Output("soffice -env:UserInstallation=file://" + (folder.path() / "profile").string() +
               " --headless --calc --convert-to xlsx --outdir '" + out.string() + "' '" + book.string() + "' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(out / "Assays.xlsx")) << log;
    EXPECT_EQ(Cells(out / "Assays.xlsx", true), "[0.25, 0.125, 0.5, 0.25]\n");
}

} // namespace
