// Returned assays written into the fixture workbook
// (tests/data/integration/assay/assays) keep its formulas, as python3's
// openpyxl reads them, and the write recalculates the workbook through
// LibreOffice headless to the values the formulas give: the reference
// crude's formula row and its copy in the new crude's column.
#include "integration/assay/AssayManager.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace assay;

namespace
{

std::string Log()
{
    std::string all;
    for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
        all += std::string(line.text.GetString()) + "|";
    return all;
}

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
    // The write recalculated the workbook: the formulas stay, and the results
    // kept for them are those of the written cells.
    const std::filesystem::path book = folder.path() / "assays" / "Assays.xlsx";
    EXPECT_EQ(Cells(book, false), "[0.25, '=C5/2', 0.5, '=E5/2']\n");
    EXPECT_EQ(Cells(book, true), "[0.25, 0.125, 0.5, 0.25]\n");
    const std::string log = Log();
    EXPECT_EQ(log.find("keep the results of their last recalculation"), std::string::npos) << log;
}

} // namespace
