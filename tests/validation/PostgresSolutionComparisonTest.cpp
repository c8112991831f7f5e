// The solution comparison read from the server store: the stored solutions
// of a run of examples/Refinery are loaded into a PostgreSQL server the
// test starts (PrCase and PrPrimalColumn as sqlite3 dumps them, in
// PostgreSQL's words); the listing and the workbook of cases 1, 3 and 5 read
// over the store's connection equal those read from the results file.
#include "validation/SolutionComparison.h"
#include "validation/SolutionComparisonChoices.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "tests/support/PostgresStore.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Runs the command through a pipe and returns what it writes to standard output. The exit status
// is dropped and a pipe that cannot be opened gives an empty string, so callers judge success by
// the text itself.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 4096> buffer;
        std::size_t n = 0;
        // The append takes the count from fread because the buffer has no terminator; the last
        // block is usually shorter than 4096 bytes, and a count of 0 ends the loop.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    return out;
}

// Returns the bytes of the file unchanged. A file that cannot be opened gives an empty string,
// which the listing's size check in the test catches.
std::string Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The listing without its header's date and time.
std::string WithoutDate(const std::string& listing)
{
    // A line holding a time such as 10:15:59 is dropped whole, so listings written a second apart
    // still compare equal. Kept lines end in one line feed even if the last had none.
    std::istringstream in(listing);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!std::regex_search(line, std::regex("\\d\\d:\\d\\d:\\d\\d")))
            out += line + "\n";
    return out;
}

// The CREATE TABLE and INSERT statements of a table of the results file,
// with names quoted and types PostgreSQL knows.
std::string PostgresScript(const std::string& database, const std::string& table)
{
    // The shell's .schema can print more than the table, so the search below keeps the first
    // CREATE TABLE up to its semicolon. With no match the statement stays empty and the script
    // creates no table.
    std::string schema = Shell("sqlite3 '" + database + "' '.schema \"" + table + "\"'");
    std::string create;
    std::smatch found;
    if (std::regex_search(schema, found, std::regex("CREATE TABLE[^;]*;")))
        create = found.str();
    // Date types become TEXT so that the stored values load as they are written, without
    // PostgreSQL parsing them as dates.
    create = std::regex_replace(create, std::regex("\\b(DATETIME|DATE|TIMESTAMP|MEMO|LONGTEXT)\\b", std::regex::icase),
                                "TEXT");
    create = std::regex_replace(create, std::regex("\\b(DOUBLE|REAL|FLOAT)\\b", std::regex::icase), "DOUBLE PRECISION");
    // SQLite integers can take 64 bits, while INTEGER in PostgreSQL holds 32.
    create = std::regex_replace(create, std::regex("\\bINTEGER\\b", std::regex::icase), "BIGINT");
    // Names quoted as the store's own creation quotes them.
    create =
        std::regex_replace(create, std::regex("CREATE TABLE (IF NOT EXISTS )?\"?(\\w+)\"?"), "CREATE TABLE \"$2\"");
    // PostgreSQL folds unquoted names to lower case, so mixed-case column names need quotes. For
    // example "(x BIGINT,y TEXT)" becomes "( "x" BIGINT, "y" TEXT)". A length such as "(40)" is
    // left alone, because the pattern wants a blank after the word.
    create = std::regex_replace(create, std::regex("([(,])\\s*\"?(\\w+)\"? "), "$1 \"$2\" ");
    // In insert mode sqlite3 prints one INSERT statement per row. The replacement below quotes the
    // table name in them, to match the quoted name in CREATE TABLE.
    const std::string rows =
        Shell("sqlite3 '" + database + "' -cmd '.mode insert \"" + table + "\"' 'SELECT * FROM \"" + table + "\"'");
    return create + "\n" +
           std::regex_replace(rows, std::regex("INSERT INTO \"?(\\w+)\"?\\s*VALUES"), "INSERT INTO \"$1\" VALUES");
}

using PostgresSolutionComparison = testsupport::PostgresStoreTest;

TEST_F(PostgresSolutionComparison, TheStoreGivesTheListingAndWorkbookOfTheResultsFile)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("pg-solution-comparison");
    ASSERT_TRUE(testsupport::RunExampleModel("Refinery", home.path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    const std::filesystem::path folder = home.path() / "Refinery";
    std::filesystem::path database = folder / "Results.Mdb";
    // The search with position 0 is a prefix test, so the results file is found whatever its
    // extension is. The name set above stands if no entry matches.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Results.", 0) == 0)
            database = entry.path();

    const std::string script =
        PostgresScript(database.string(), "PrCase") + "\n" + PostgresScript(database.string(), "PrPrimalColumn");
    // Shell reports no failure, and psql would run an empty script without complaint, so the
    // script is checked for its second table before it is loaded.
    ASSERT_NE(script.find("CREATE TABLE \"PrPrimalColumn\""), std::string::npos) << script.substr(0, 400);
    // The unnamed stream is closed at the end of this statement, so the whole script is on disk
    // when psql opens it.
    std::ofstream(folder / "load.sql") << script;
    // ON_ERROR_STOP makes psql end at the first failing statement instead of loading the remaining
    // rows into a partial store.
    ASSERT_EQ(Psql({"-v", "ON_ERROR_STOP=1", "-f", (folder / "load.sql").string()}), "") << script.substr(0, 600);

    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "Refinery";
    model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    CString connection;
    connection.Format("Data Source=127.0.0.1,%d;Initial Catalog=postgres;User ID=postgres;Password=%s",
                      m_server.GetPort(), CPostgresServer::kPassword);
    model.m_settings.m_DatabaseOutputConnection.SetValue(connection);

    // Ticks cases 1, 3 and 5 of the given results, writes a listing and a workbook under the given
    // name, and returns the listing's text without its date, with its path. The checks inside are
    // EXPECT because ASSERT returns without a value, which a lambda returning a pair does not
    // allow.
    const auto compare = [&](CSolutionResults& results, const std::string& name, const char* mask, bool diff)
    {
        std::vector<CStoredSolution> cases;
        EXPECT_EQ(results.ReadCases(cases), CSolutionResults::Read);
        CSolutionComparisonChoices choices;
        choices.SetStoredSolutions(cases);
        for (int i = 0; i < choices.EntryCount(); ++i)
        {
            // Ticks are indexed by position in the displayed list, stored solutions by their own
            // order; the order array leads from the first to the second.
            const int number = choices.stored[static_cast<std::size_t>(choices.order[i])].caseNumber;
            choices.checked[static_cast<std::size_t>(i)] = number == 1 || number == 3 || number == 5;
        }
        choices.outputFileName = name.c_str();
        choices.nameMask = mask;
        choices.onlyDifferences = diff ? 1 : 0;
        choices.toleranceText = "0.001";
        choices.createReport = choices.createSpreadsheet = 1;
        const std::filesystem::path listing = folder / (name + ".lst"), workbook = folder / (name + ".xlsx");
        EXPECT_TRUE(choices.Accept(results, "Refinery", listing.string().c_str(), workbook.string().c_str(), true));
        return std::make_pair(WithoutDate(Read(listing)), listing);
    };
    // The first pass compares all names in full, the second the names matching PUR* with
    // differences alone. Both write the same file names, so each pass must finish its checks
    // before the next replaces the files.
    for (const auto& [mask, diff] : {std::pair{"*", false}, std::pair{"PUR*", true}})
    {
        CSolutionResults fromFile, fromStore;
        ASSERT_TRUE(fromFile.OpenFile(database.string().c_str()));
        ASSERT_TRUE(fromStore.Open(model, home.str().c_str())) << fromStore.GetLastError().GetString();
        const auto [fileListing, fileListingPath] = compare(fromFile, "FromFile", mask, diff);
        const auto [storeListing, storeListingPath] = compare(fromStore, "FromStore", mask, diff);
        // Two missing or empty listings would be equal too; the minimum size rules that out.
        EXPECT_GT(fileListing.size(), 200u);
        EXPECT_EQ(storeListing, fileListing) << mask;
        // The workbooks hold the same cells: their sheet XML is equal.
        const std::string sheet = "unzip -p '%s' xl/worksheets/sheet1.xml";
        char a[1024], b[1024];
        std::snprintf(a, sizeof a, sheet.c_str(), (folder / "FromFile.xlsx").string().c_str());
        std::snprintf(b, sizeof b, sheet.c_str(), (folder / "FromStore.xlsx").string().c_str());
        // The heading cell holds the time each workbook was written; the two
        // can be a second apart.
        const std::regex stamp("<t>[^<]*\\d\\d:\\d\\d:\\d\\d[^<]*</t>");
        // The time cell is replaced, not removed, so a workbook without it would still differ from
        // one that has it.
        const std::string fileSheet = std::regex_replace(Shell(a), stamp, "<t>time</t>"),
                          storeSheet = std::regex_replace(Shell(b), stamp, "<t>time</t>");
        // If unzip fails for both workbooks, both texts are empty and the equality below would
        // hold for nothing.
        EXPECT_FALSE(fileSheet.empty());
        EXPECT_EQ(storeSheet, fileSheet) << mask;
    }
    SetMessagePresenter(previous);
}
} // namespace
