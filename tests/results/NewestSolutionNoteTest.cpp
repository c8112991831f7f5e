// The newest solution of a results file noted as the writer closes it: the
// look after the run answers from the note while the file is the one the
// writer left, and reads the file again once it has changed or been replaced.
#include "results/LastStoredSolution.h"
#include "results/export/ResultsServices.h"

#include "platform/db/DbConnection.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

void Execute(const fs::path& file, const char* sql)
{
    CDbConnection c;
    c.OpenFile(CString(file.string().c_str()), false, true);
    c.Execute(sql);
    c.Close();
}

} // namespace

TEST(NewestSolutionNote, AnswersWhileTheFileIsAsNotedAndReadsItOnceChanged)
{
    testsupport::TempFolder folder("newest-solution");
    const fs::path file = folder.path() / "Results.Mdb";
    const CString path(file.string().c_str());
    Execute(file, "CREATE TABLE PrSolution (SolutionID INTEGER, DateTime TEXT)");
    Execute(file, "INSERT INTO PrSolution VALUES (1, '2027-01-01 10:00:00'), (2, '2027-01-02 11:00:00')");
    {
        CDbConnection c;
        c.OpenFile(path);
        long id = 0;
        CString when;
        ASSERT_TRUE(ReadNewestSolution(c, id, when));
        EXPECT_EQ(id, 2);
        EXPECT_EQ(when, CString("2027-01-02 11:00:00"));
    }
    CResultsDatabaseService service;
    long id = 0;
    CString when;

    // A note for the file as it stands answers (it is taken as it was
    // noted, whatever the file holds).
    NoteNewestSolution(path, true, 7, "noted");
    ASSERT_TRUE(service.GetLastStoredSolution(path, id, when));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(when, CString("noted"));
    NoteNewestSolution(path, false, 0, "");
    EXPECT_FALSE(service.GetLastStoredSolution(path, id, when));

    // A write-ahead log or a journal beside the file: it is read.
    for (const char* suffix : {"-wal", "-journal"})
    {
        SCOPED_TRACE(suffix);
        NoteNewestSolution(path, true, 7, "noted");
        const fs::path side = file.string() + suffix;
        {
            std::ofstream(side) << "";
        }
        ASSERT_TRUE(service.GetLastStoredSolution(path, id, when));
        EXPECT_EQ(id, 2);
        fs::remove(side);
    }

    // A solution stored since: the file is read.
    NoteNewestSolution(path, true, 7, "noted");
    Execute(file, "INSERT INTO PrSolution VALUES (3, '2027-01-03 12:00:00')");
    ASSERT_TRUE(service.GetLastStoredSolution(path, id, when));
    EXPECT_EQ(id, 3);
    EXPECT_EQ(when, CString("2027-01-03 12:00:00"));

    // The file replaced by a copy of itself, times kept: read again.
    NoteNewestSolution(path, true, 7, "noted");
    const fs::path copy = folder.path() / "copy.db";
    fs::copy_file(file, copy);
    fs::last_write_time(copy, fs::last_write_time(file));
    fs::rename(copy, file);
    ASSERT_TRUE(service.GetLastStoredSolution(path, id, when));
    EXPECT_EQ(id, 3);
    ForgetNewestSolution();
}
