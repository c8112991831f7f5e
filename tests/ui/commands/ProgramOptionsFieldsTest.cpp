/*
 * Checks the program options pages as tables of fields, without a dialog. Options are turned into
 * property values, copied into control texts by CopyIn, edited, merged back by WriteBack against
 * the texts first shown, and turned into options again by ValuesToProgramOptions. The other tests
 * cover the start page, validation, the rule linking two Excel choices, and the Access version
 * list with its notice. Options and log colours are program-wide state, so the round trip runs
 * under guards that put them back.
 */
#include "ui/commands/ProgramOptionsFields.h"

#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

namespace
{
// Returns a reference into the shared page table, so nothing is copied. The page number is used as
// an index without a check and has to be within the table.
const FieldTable& Fields(int page)
{
    return GetProgramOptionsPages()[static_cast<size_t>(page)].fields;
}

TEST(ProgramOptionsFields, PagesInTheirOrderAndTheStartPage)
{
    const char* const captions[] = {"Spreadsheet", "Output Database", "Execution", "Report", "International"};
    ASSERT_EQ(GetProgramOptionsPages().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(GetProgramOptionsPages()[static_cast<size_t>(i)].caption, captions[i]);
    // A page number within the five pages is kept; 7 and -1 lie outside and fall back to the first
    // page.
    EXPECT_EQ(ProgramOptionsStartPage(3), 3);
    EXPECT_EQ(ProgramOptionsStartPage(7), 0);
    EXPECT_EQ(ProgramOptionsStartPage(-1), 0);
}

TEST(ProgramOptionsFields, CopyInAndWriteBackThroughTheSettingsStore)
{
    testsupport::AppStateGuard guard;
    // The log colours are program-wide: put back as they were.
    struct ColourGuard
    {
        // The member initialisers read both colours when the object is created, before the test
        // changes them. The destructor writes them back even when an assertion leaves the test
        // early.
        COLORREF warning = GetWarningTextColor(), error = GetErrorTextColor();
        ~ColourGuard()
        {
            SetWarningTextColor(warning);
            SetErrorTextColor(error);
        }
    } colours;
    CQuorWinGlobalOptions options;
    options.Load();
    options.Excel97Visible = 1;
    options.DatabaseLogDir = "/data/logs";
    options.ReportColors = 5; // any value but 0 is the second button
    options.AdditionalReportHeader = "Plant A";
    SetWarningTextColor(RGB(1, 2, 3));
    const PropertyValues values = ProgramOptionsToValues(options);

    // Copy-in of every page.
    ControlValues sheet = CopyIn(Fields(OPTIONS_PAGE_SPREADSHEET), values);
    // Check boxes travel as "1" and "0" texts: Excel97Visible was set to 1 and shows up here under
    // its control number.
    EXPECT_EQ(sheet[1161], "1");
    EXPECT_EQ(sheet[1164], "0");
    ControlValues database = CopyIn(Fields(OPTIONS_PAGE_DATABASE), values);
    EXPECT_EQ(database[IDC_OPT_LOG_DIRECTORY], "/data/logs");
    EXPECT_EQ(database[IDC_OPT_ACCESS_VERSION], options.DatabaseOutputFormat);
    ControlValues run = CopyIn(Fields(OPTIONS_PAGE_EXECUTION), values);
    EXPECT_EQ(run[IDC_OPT_WARNING_COLOR], "1,2,3");
    EXPECT_EQ(run[1424], "1"); // ShowStartPage defaults to on
    ControlValues report = CopyIn(Fields(OPTIONS_PAGE_REPORT), values);
    EXPECT_EQ(report[1106], "1");
    EXPECT_EQ(report[IDC_OPT_SCREEN_FONT], options.ReportFont);

    // Edits written back, saved and read again; untouched values stay as read.
    const ControlValues shownSheet = sheet, shownDatabase = database, shownRun = run, shownReport = report;
    sheet[1164] = "1";
    database[IDC_OPT_LOG_DIRECTORY] = "/data/other   ";
    run[IDC_OPT_ERROR_COLOR] = "200,10,20";
    report[1316] = "Plant B";
    // Starting from the values as read keeps the properties whose controls were not touched.
    PropertyValues edited = values;
    WriteBack(Fields(OPTIONS_PAGE_SPREADSHEET), sheet, shownSheet, edited);
    WriteBack(Fields(OPTIONS_PAGE_DATABASE), database, shownDatabase, edited);
    WriteBack(Fields(OPTIONS_PAGE_EXECUTION), run, shownRun, edited);
    WriteBack(Fields(OPTIONS_PAGE_REPORT), report, shownReport, edited);
    // The colours are not part of the options object: the new error colour is read back below
    // through GetErrorTextColor.
    ValuesToProgramOptions(edited, options);
    options.Save();

    CQuorWinGlobalOptions reread;
    reread.Load();
    EXPECT_EQ(reread.PrintFileNamesToLog, 1);
    EXPECT_EQ(reread.DatabaseLogDir, "/data/other"); // trailing blanks dropped
    // The button showed "1" for the stored 5 and was not touched, so 5 survives. Writing back
    // unchanged controls too would have turned it into 1.
    EXPECT_EQ(reread.ReportColors, 5);
    EXPECT_EQ(reread.AdditionalReportHeader, "Plant B");
    EXPECT_EQ(GetErrorTextColor(), RGB(200, 10, 20));
    // Just the error colour was edited on that page, so the warning colour keeps the value set
    // before the copy-in.
    EXPECT_EQ(GetWarningTextColor(), RGB(1, 2, 3));
}

TEST(ProgramOptionsFields, ChecksRulesAndDefaults)
{
    ControlValues run = Defaults(Fields(OPTIONS_PAGE_EXECUTION));
    EXPECT_EQ(run[1087], "0");
    EXPECT_EQ(run[1425], "1");
    EXPECT_TRUE(ValidateProgramOptionsPage(OPTIONS_PAGE_EXECUTION, run).empty());
    // The red part, 300, is above 255, so the page gives one error, tied to the control that holds
    // the bad text.
    run[IDC_OPT_WARNING_COLOR] = "300,0,0";
    const auto errors = ValidateProgramOptionsPage(OPTIONS_PAGE_EXECUTION, run);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].controlId, IDC_OPT_WARNING_COLOR);
    EXPECT_EQ(errors[0].text, "A colour is three numbers from 0 to 255, red, green and blue.");

    ControlValues report = Defaults(Fields(OPTIONS_PAGE_REPORT));
    report[IDC_OPT_SCREEN_FONT] = "not a font";
    EXPECT_EQ(ValidateProgramOptionsPage(OPTIONS_PAGE_REPORT, report).size(), 1u);

    // Restart Excel clears and disables Leave Servers Open.
    ControlValues sheet = Defaults(Fields(OPTIONS_PAGE_SPREADSHEET));
    // Both boxes are ticked here, a combination the rule does not allow: restarting Excel wins and
    // the other box is cleared.
    sheet[IDC_OPT_LEAVE_SERVERS_OPEN] = "1";
    sheet[IDC_OPT_RESTART_EXCEL] = "1";
    ApplyRestartExcelRule(sheet);
    EXPECT_EQ(sheet[IDC_OPT_LEAVE_SERVERS_OPEN], "0");
    // The test relies on Leave Servers Open being the last field of the page; a field added after
    // it would make this check another control.
    const PropertyField& leave = Fields(OPTIONS_PAGE_SPREADSHEET).back();
    EXPECT_FALSE(IsFieldEnabled(leave, sheet));
    sheet[IDC_OPT_RESTART_EXCEL] = "0";
    ApplyRestartExcelRule(sheet);
    EXPECT_TRUE(IsFieldEnabled(leave, sheet));
    // Clearing Restart Excel enables the box again but does not bring back its earlier tick.
    EXPECT_EQ(sheet[IDC_OPT_LEAVE_SERVERS_OPEN], "0");
}

TEST(ProgramOptionsFields, AccessVersionListAndNotice)
{
    const auto& names = GetAccessVersionNames();
    // The stored name is matched without regard to case and by part of the list text.
    EXPECT_EQ(InitialAccessVersion("access 2007"), 1);
    // An unknown stored format shows Access 97 and gives no notice.
    const int unknown = FindAccessVersion("Paradox");
    EXPECT_EQ(unknown, -1);
    EXPECT_EQ(names[static_cast<size_t>(InitialAccessVersion("Paradox"))], "Access 97 (8.0)");
    // A notice needs a known old version and a real change: -1 to 0 and 1 to 1 give none, while 1
    // to 0 names the log database in the folder passed last, because the log directory is empty.
    EXPECT_TRUE(AccessVersionChangeNotice(unknown, 0, "", "/home/planner").IsEmpty());
    EXPECT_TRUE(AccessVersionChangeNotice(1, 1, "", "/home/planner").IsEmpty());
    const CString notice = AccessVersionChangeNotice(1, 0, "", "/home/planner");
    EXPECT_GE(notice.Find("/home/planner/QRLOG11.mdb log database file"), 0) << notice.GetString();

    EXPECT_EQ(GetFileFilterHtml().Left(60), "Reports (*.lst;*.txt;*.html;*.log;*.mps)|*.lst;*.txt;*.html;");
    EXPECT_EQ(GetFileFilterHtm().Left(58), "Reports (*.lst;*.txt;*.htm;*.log;*.mps)|*.lst;*.txt;*.htm;");
    // The filter text ends in a double bar, the terminator of an MFC file dialog filter.
    EXPECT_EQ(GetFileFilterHtml().Right(21), "All Files (*.*)|*.*||");
}
} // namespace
