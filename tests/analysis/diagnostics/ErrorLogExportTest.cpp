// The ErrorLog export through the program's own results writer: the rows in
// the model's SQLite results file as sqlite3 reads them, in the list's order,
// with the lead-in cut and empty values left empty.
#include "analysis/diagnostics/ErrorAssistant.h"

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
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Runs a command and returns what it prints, or an empty string when the pipe cannot be opened.
// The exit status is not reported, so the caller adds 2>&1 to see errors in the text it compares.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 1024> buffer;
        std::size_t n = 0;
        // Appends exactly the bytes read, since fread adds no terminator; a count of 0 ends the
        // loop.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    return out;
}

// Puts a message at ROWA and COLB into the program's shared list, with its tables unpadded.
void Add(const char* code, const char* text, std::vector<const char*> tables)
{
    auto m = std::make_unique<CErrorMessage>();
    m->m_strCode = code;
    m->m_strMessage = text;
    m->m_strRow = "ROWA";
    m->m_strColumn = "COLB";
    for (const char* t : tables)
        m->m_aTables.Add(t);
    GetEngineMessages().Add(std::move(m));
}
} // namespace

TEST(ErrorLogExport, TheRowsLandInTheModelsResultsFile)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("errorlog-export");
    std::filesystem::create_directories(home.path() / "MAIN");
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    resultstest::InstallResultsModel("MAIN", home.File("MAIN"));
    GetProgramOptions().Model = "MAIN";
    GetEngineMessages().RemoveAll();
    // W20 goes in before E10, so the order by rowid below shows that the export follows the sorted
    // list and not the order of arrival.
    Add("W20", "*** W20. Cost missing", {"BUY", "", "CAPS"});
    Add("E10", "Bound crossed", {});

    CErrorAssistant assistant(theApp, GetEngineMessages());
    assistant.Initialize();
    assistant.FillRows();
    // On failure the last message box explains why, as no window shows it.
    ASSERT_TRUE(assistant.ExportErrorLog()) << presenter.GetMessages().back().text.GetString();
    EXPECT_EQ(presenter.GetMessages().back().text.str(),
              "Table ErrorLog was successfully exported in your specifed database format.");
    GetEngineMessages().RemoveAll();
    SetMessagePresenter(previous);

    const std::string file = home.File("MAIN/Results.Mdb");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Column is an SQL keyword and needs its quotes. In CSV mode sqlite3 quotes the texts that
    // contain blanks, and the empty tables show as nothing between commas: E10 ends in four of
    // them, while W20 has a gap between BUY and CAPS.
    EXPECT_EQ(Shell("sqlite3 -csv '" + file +
                    "' 'SELECT Code, Message, Row, \"Column\", Table1, Table2, Table3, Table4 FROM ErrorLog "
                    "ORDER BY rowid' 2>&1"),
              "E10,\"Bound crossed\",ROWA,COLB,,,,\n"
              "W20,\" Cost missing\",ROWA,COLB,BUY,,CAPS,\n");
}
