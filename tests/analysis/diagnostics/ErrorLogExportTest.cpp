// The ErrorLog export through the program's own results writer: the rows in
// the model's SQLite results file as sqlite3 reads them, in the list's order,
// with the lead-in cut and empty values left empty.
#include "analysis/diagnostics/ErrorAssistant.h"
#include "tests/analysis/diagnostics/ErrorLogMessages.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "tests/results/ResultsModel.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

TEST(ErrorLogExport, TheRowsLandInTheModelsResultsFile)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("errorlog-export");
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    resultstest::InstallResultsModel("MAIN", home.File("MAIN"));
    GetProgramOptions().Model = "MAIN";
    errorlogtest::SetTheTwoMessages();

    CErrorAssistant assistant(GetEngineMessages());
    assistant.Initialize();
    assistant.FillRows();
    ASSERT_TRUE(assistant.ExportErrorLog()) << presenter.GetMessages().back().text.GetString();
    EXPECT_EQ(presenter.GetMessages().back().text.str(),
              "Table ErrorLog was successfully exported in your specifed database format.");
    GetEngineMessages().RemoveAll();
    SetMessagePresenter(previous);

    const std::string file = home.File("MAIN/Results.Mdb");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(testsupport::ProgramOutput({"sqlite3", "-csv", file,
                                          "SELECT Code, Message, Row, \"Column\", Table1, Table2, Table3, Table4 "
                                          "FROM ErrorLog ORDER BY rowid"},
                                         nullptr, true),
              "E10,\"Bound crossed\",ROWA,COLB,,,,\n"
              "W20,\" Cost missing\",ROWA,COLB,BUY,,CAPS,\n");
}
