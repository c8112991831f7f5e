// A case's linear matrix written into the five PrMps tables (and the older
// MPSROWS to MPSBOUND) beside the exported case, read back by the sqlite3
// CLI; the solution's model id and numbered file names.
#include "formats/MpsFile.h"
#include "model/QuorModelFile.h"
#include "results/OlderMatrixTables.h"
#include "results/QuorDbExport.h"
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(MatrixTables, MatrixOfTheCaseReadsBack)
{
    // The read-back goes through the sqlite3 program, so the test stops here when it is not
    // installed.
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    testsupport::TempFolder home{"matrix-tables"};
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorModelFile model;
    CQuorDbExport e;
    resultstest::PlaceFixlpModel(home.path(), model, e);
    e.BeginRun(46000.5);
    e.m_nCase = 1;
    ASSERT_TRUE(e.ExportCase(true, false, 1, CString(), 1, false, false));
    // The solution's model id; an unknown solution gives 1.
    const long modelId = e.LookupSolutionModelId(e.m_nRunSolutionId);
    EXPECT_EQ(e.LookupSolutionModelId(777), 1);

    CMpsFile m;
    m.m_Rows.Add(new CMpsRow("OBJ", 'N', 0));
    // A ranged row: type R reads back as L in both table families, and its range of 2 is a record
    // of its own in the range tables.
    m.m_Rows.Add(new CMpsRow("R1", 'R', 1));
    m.m_Rows.Add(new CMpsRow("R2", 'G', 2));
    auto* x = new CMpsCol("X", 0);
    // Each coefficient of X is given 0 as its last argument but reads back with row sequence 0, 1
    // and 2, so the sequence does not come from that argument.
    for (const char* r : {"OBJ", "R1", "R2"})
        x->m_Values.Add(new CMpsRowVal(r, 1.5, 0));
    auto* y = new CMpsCol("YLONGNAME12", 1);
    y->m_Values.Add(new CMpsRowVal("OBJ", -2, 0));
    // R2 is the third row of the matrix but the second coefficient of this column, so its row
    // sequence reads back as 1, not 2.
    y->m_Values.Add(new CMpsRowVal("R2", 4, 1));
    m.m_Cols.Add(x);
    m.m_Cols.Add(y);
    m.m_Rhs.Add(new CMpsRowVal("R2", 6, 0));
    m.m_Ranges.Add(new CMpsRowVal("R1", 2, 0));
    m.m_Bounds.Add(new CMpsBound("X", 0, MPSBOUND_FR, 0));
    // An upper bound of 1e30 counts as open and is stored as NULL.
    m.m_Bounds.Add(new CMpsBound("X", 1e30, MPSBOUND_UP, 1));
    m.m_Bounds.Add(new CMpsBound("YLONGNAME12", 3, MPSBOUND_FX, 2));
    m.m_Bounds.Add(new CMpsBound("YLONGNAME12", 1, MPSBOUND_LO, 3));
    ASSERT_TRUE(e.WriteMatrixTables(m));
    // The older family: the same matrix keyed by run id and case.
    e.m_strRunId = "R001";
    ASSERT_TRUE(WriteOlderMatrixTables(e, m));
    // Closed before the queries, because sqlite3 opens the same file from a process of its own.
    e.CloseDatabases();

    const std::string db = home.File("FIXLP/Results.Mdb");
    auto q = [&](const std::string& sql) { return resultstest::Sqlite(db, sql); };
    // The leading fields of each row record: solution 1, case 1, and the solution's model id,
    // which is stored as NodeID.
    const std::string ids = "1|1|" + std::to_string(modelId) + "|";
    EXPECT_EQ(q("SELECT SolutionID, CaseID, NodeID, SequenceIDRow, Row, Type FROM PrMpsRows ORDER BY 4"),
              ids + "0|OBJ|N\n" + ids + "1|R1|L\n" + ids + "2|R2|G\n");
    // The row sequence is the coefficient's place in its column; names cut to nine characters.
    EXPECT_EQ(q("SELECT SequenceIDCol, SequenceIDRow, Col, Row, Value FROM PrMpsCols ORDER BY 1, 2"),
              "0|0|X|OBJ|1.5\n0|1|X|R1|1.5\n0|2|X|R2|1.5\n1|0|YLONGNAME|OBJ|-2.0\n1|1|YLONGNAME|R2|4.0\n");
    EXPECT_EQ(q("SELECT Row, Value FROM PrMpsRhs UNION ALL SELECT Row, Value FROM PrMpsRange"), "R2|6.0\nR1|2.0\n");
    // quote() prints a NULL as the word NULL, where the bare column would come out empty.
    // SequenceIDCol numbers the bounds here, not the columns: the two bounds of X have 0 and 1. FX
    // fills both sides with 3, LO only the lower one.
    EXPECT_EQ(q("SELECT SequenceIDCol, Type, quote(Lower), quote(Upper) FROM PrMpsBound ORDER BY 1"),
              "0|FR|NULL|NULL\n1|UP|NULL|NULL\n2|FX|3.0|3.0\n3|LO|1.0|NULL\n");
    // CASE is an SQL keyword, hence the brackets.
    EXPECT_EQ(q("SELECT RUNID, [CASE], Row, Type FROM MPSROWS"), "R001|1|OBJ|N\nR001|1|R1|L\nR001|1|R2|G\n");
    EXPECT_EQ(q("SELECT Col, Row, Value FROM MPSCOLS"),
              "X|OBJ|1.5\nX|R1|1.5\nX|R2|1.5\nYLONGNAME|OBJ|-2.0\nYLONGNAME|R2|4.0\n");
    EXPECT_EQ(q("SELECT Row, Value FROM MPSRHS UNION ALL SELECT Row, Value FROM MPSRANGE"), "R2|6.0\nR1|2.0\n");
    EXPECT_EQ(q("SELECT Col, Type, quote(Lower), quote(Upper) FROM MPSBOUND"),
              "X|FR|NULL|NULL\nX|UP|NULL|NULL\nYLONGNAME|FX|3.0|3.0\nYLONGNAME|LO|1.0|NULL\n");
    // The presenter is local to this test, so the global pointer must not outlive it.
    SetMessagePresenter(previous);
}

TEST(MatrixTables, NumberedFileNames)
{
    // The number is padded with zeros to six digits.
    EXPECT_EQ(MakeNumberedFileName("DbExport", 12, ".log"), "DbExport000012.log");
    // A number of -1 leaves the digits out.
    EXPECT_EQ(MakeNumberedFileName("DbExport", -1, ".log"), "DbExport.log");
    // Six digits is a minimum: a seven-digit number is kept whole.
    EXPECT_EQ(MakeNumberedFileName("", 1234567, ""), "1234567");
}
