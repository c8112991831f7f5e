/*
 * Feeds pairs of file name and category mask to IsCleanupFile and compares the answer with the
 * expected one; only names are judged, so the test creates no files. A row with one category bit
 * shows whether that category claims the name, and a row with the full mask and false shows that
 * no category does. Several names stand in two rows with different masks, because a category has
 * to take its own files and leave those of the others.
 */
#include "management/CleanupFiles.h"

#include <gtest/gtest.h>

TEST(CleanupFiles, CategoriesByNameAndMask)
{
    // A later row takes the trace bit out of this mask and expects false, which proves that
    // Case1.cctrace belongs to that one category alone.
    const DWORD all = CleanupAllCategories;
    const struct
    {
        const char* path;
        // Categories may overlap: Results.xls is claimed under any one of three different bits.
        DWORD mask;
        bool claimed;
    } cases[] = {
        // Work files.
        {"Mydata.dat", all, false},
        {"Penalty_7.dat", CleanupWorkFiles, true},
        {"MODIFY.DAT", CleanupWorkFiles, true},
        {"BASIS.DAT", CleanupWorkFiles, true},
        {"BASIS.DAT", CleanupBasisFiles, true},
        {"basis.xyz", CleanupWorkFiles, false},
        {"QuorModel.original", CleanupWorkFiles, true},
        {"Week1.shd", CleanupWorkFiles, true},
        {"QuorModel.qorx", all, false},
        {"Primary.csv", CleanupWorkFiles, true},
        {"Primary.csv", CleanupSpreadsheetReports, false},
        {"target_out.old", CleanupWorkFiles, true},
        {"cplex.bss.anything", CleanupWorkFiles, true},
        {"msobjfns2.xlsx", CleanupWorkFiles, true},
        {"QLAV_Report7.log", CleanupWorkFiles, true},
        {"other.log", all, false},
        {"QuorDbExportData.xml", CleanupWorkFiles, true},
        {"Layout.xml", all, false},
        {"tables.map", CleanupWorkFiles, true},
        {"ParametricOverrides.dat", CleanupWorkFiles, true},
        // Report files.
        {"Notes.txt", CleanupReportFiles, true},
        {"Notes.txt", CleanupWorkFiles, false},
        {"nexf0012.mps", CleanupReportFiles, true},
        {"linearmps3.lp", CleanupReportFiles, true},
        {"nexf_newx.mps", CleanupReportFiles, false},
        {"nexf0.mps", CleanupReportFiles, false},
        {"nexf12a.mps", CleanupReportFiles, false},
        {"MpsBcd001.Mps", CleanupReportFiles, true},
        {"DORFTemp.dat", CleanupReportFiles, true},
        // Spreadsheet reports, result tables, the small categories.
        {"Primary.xlsx", CleanupSpreadsheetReports, true},
        {"Primary.doc", all, false},
        {"SummarySolution.wk4", CleanupSpreadsheetReports, true},
        {"Results.xls", CleanupDatabaseTables, true},
        {"Results.xls", CleanupRangingTables, true},
        {"Results.xls", CleanupDistillationTables, true},
        {"Results.xlsx", CleanupDatabaseTables, false},
        {"schema.ini", CleanupDatabaseTables, true},
        {"schema.ini", CleanupRangingTables, false},
        {"QRCASE.DBF", all, false},
        {"!out.txt", CleanupExclamationFiles, true},
        {"Plant.FLO", CleanupFlowsheetFiles, true},
        {"Plant.flx", CleanupFlowsheetLayouts, true},
        {"Plant.flx", CleanupFlowsheetFiles, false},
        {"Results.Mdb", CleanupAccessDatabases, true},
        {"results.accdb", CleanupAccessDatabases, true},
        {"QRLOG11.Mdb", CleanupAccessDatabases, true},
        {"QRLOG11.Mdb", CleanupDefaultMask, false},
        {"Case1.cctrace", CleanupTraceFiles, true},
        {"Case1.cctrace", all & ~CleanupTraceFiles, false},
        // Only the last component counts; bits above the twelve claim nothing.
        {"/home/p/solut.dir/Refinery.xlsx", all, false},
        {"C:\\Models\\Refinery\\Notes.TXT", CleanupReportFiles, true},
        {"Notes.txt", 0x1000, false},
    };
    for (const auto& c : cases)
    {
        // All rows share one EXPECT line, so the trace tells which row failed. The mask prints in
        // decimal: 0x1000 shows as 4096.
        SCOPED_TRACE(testing::Message() << c.path << " mask " << c.mask);
        // The last argument is "Results" for every row, so the table says nothing about other
        // values. Comparing with FALSE lets any non-zero return count as claimed.
        EXPECT_EQ(c.claimed, IsCleanupFile(c.path, c.mask, "Results") != FALSE);
    }
}
