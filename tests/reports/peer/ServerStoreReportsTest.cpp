// The reports of a run whose results go to the server store, against a
// throw-away PostgreSQL server the test starts on loopback: the example
// refinery is run once into its results file and once into the store, and
// each run's reports (HTML pages, text, workbooks) must be the same, the
// dates they were written aside. The store's case list equals the file's.
#include "run/StandardModelRun.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "platform/workbook/Workbook.h"
#include "reports/generator/RunReportGenerator.h"
#include "tests/run/ServerRunFixture.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A page or text report with what differs between two runs blanked: the
// time it was written and the model folder it was written in.
std::string Comparable(const fs::path& path, const fs::path& folder)
{
    std::string text = ReadFile(path);
    static const std::regex dates(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}|)"
                                  R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}(:[0-9]{2})?)");
    text = std::regex_replace(text, dates, "<date>");
    for (std::string::size_type at; (at = text.find(folder.string())) != std::string::npos;)
        text.replace(at, folder.string().size(), "<folder>");
    return text;
}

// Every cell of every sheet of a report workbook, one a line.
std::string WorkbookCells(const fs::path& path)
{
    CWorkbook wb;
    if (!wb.Open(CString(path.string().c_str())))
        return "cannot be read: " + wb.GetErrorMessage().str();
    std::string cells;
    for (int s = 0; s < wb.GetSheetCount(); ++s)
        if (const CSheetCells* sheet = wb.GetSheet(s))
            for (const CWorkbookCell& c : sheet->GetCells())
            {
                std::ostringstream line;
                line.precision(17);
                line << wb.GetSheetName(s).str() << '!' << c.m_nRow << ',' << c.m_nColumn << ' '
                     << static_cast<int>(c.m_type) << ' ' << (c.IsNumeric() ? c.m_dValue : 0.0) << ' '
                     << c.m_strText.str() << '\n';
                cells += line.str();
            }
    static const std::regex dates(R"([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}(:[0-9]{2})?)");
    return std::regex_replace(cells, dates, "<date>");
}

bool IsReportFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".htm" || ext == ".html" || ext == ".txt" || ext == ".xlsx";
}

class ServerStoreReportsTest : public ServerRunFixture
{
protected:
    // Runs a fresh copy of the example refinery, into the store when a
    // connection is given; answers the model folder and the report files
    // the run wrote there.
    fs::path Run(const char* folder, const CString& store, std::set<std::string>& written)
    {
        const fs::path model = m_home.path() / folder / "Refinery";
        EXPECT_TRUE(testsupport::CopyExampleModel("Refinery", model));
        const std::set<std::string> before = ReportFiles(model);
        CString error;
        EXPECT_TRUE(OpenApplicationModel(CString(model.string().c_str()), error)) << error.str();
        if (!theApp.m_model)
            return model;
        CModelSettingValues& s = theApp.m_model->m_settings;
        if (!store.IsEmpty())
        {
            s.m_DatabaseOutputFormat.SetValue("SQL Server");
            s.m_DatabaseOutputConnection.SetValue(store);
            s.m_CreateAccessDbAlso.SetValue(0);
        }
        CRunRequest request;
        CRunReport report;
        EXPECT_TRUE(RunStandardModel(request, report)) << report.failure.str();
        EXPECT_EQ(report.cases.size(), 6u) << report.resultsFailure.str();
        EXPECT_TRUE(report.resultsFailure.IsEmpty()) << report.resultsFailure.str();
        written.clear();
        for (const std::string& name : ReportFiles(model))
            if (!before.count(name))
                written.insert(name);
        return model;
    }

    static std::set<std::string> ReportFiles(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (IsReportFile(e.path()))
                names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(ServerStoreReportsTest, ARunIntoTheStoreWritesTheReportsOfARunIntoTheFile)
{
    std::set<std::string> written, fromServer;
    const fs::path file = Run("file", CString(), written);
    const fs::path server = Run("server", StoreConnection("Quor Reports"), fromServer);
    ASSERT_GE(written.size(), 6u) << "each case has its reports";
    EXPECT_EQ(fromServer, written);
    int workbooks = 0;
    for (const std::string& name : written)
    {
        SCOPED_TRACE(name);
        if (fs::path(name).extension() == ".xlsx")
        {
            EXPECT_EQ(WorkbookCells(server / name), WorkbookCells(file / name));
            ++workbooks;
        }
        else
            EXPECT_EQ(Comparable(server / name, server), Comparable(file / name, file));
    }
    EXPECT_GT(workbooks, 0) << "the default reports include workbooks";

    // The case comparison's case list, from the store and from the file.
    CRunReportGenerator fromStore, fromFile;
    fromStore.SetResultsConnection(StoreConnection("Quor Reports"));
    fromFile.SetResultsDatabasePath(CString((file / "Results.Mdb").string().c_str()));
    CString error;
    const CString listed = fromStore.GetCaseSolutionList(CString(server.string().c_str()), error);
    EXPECT_TRUE(error.IsEmpty()) << error.str();
    EXPECT_EQ(listed, fromFile.GetCaseSolutionList(CString(file.string().c_str()), error)) << error.str();
    EXPECT_EQ(listed.Find("6:1;"), listed.GetLength() - 4) << listed.str();
}

} // namespace
