/*
 * Checks how CQuorWinGlobalOptions loads its fields from the settings store and saves them back,
 * covering defaults, number formats, translated names and numbered lists. The tests seed or
 * inspect raw values under the options key through small helpers, so the stored text and the
 * in-memory fields are checked separately. Each test opens with an AppStateGuard, and values are
 * put in the store before the Load that should see them. The text colours are reached through free
 * functions and not through the options object, so they are shared between tests.
 */
#include "model/QuorWinGlobalOptions.h"

#include "tests/support/AppStateGuard.h"
#include "platform/os/SettingsStore.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Must equal the KeyPath of a new options object, which the first test asserts; otherwise the
// helpers would seed and read a different key from the one Load and Save use.
const CString kOptionsKey("Software\\TarvoTech\\QuorWin\\Options");

// Reads the raw text, bypassing any conversion done by Load. A value that does not exist fails the
// test, so an empty result without a failure means an entry that is present but blank.
CString StoredText(LPCTSTR name)
{
    CString value;
    EXPECT_TRUE(ReadRegistryString(value, kOptionsKey, name, "<missing>", HKEY_CURRENT_USER)) << name;
    return value;
}

// ASSERT_TRUE needs a void function and leaves only this helper on failure, so the calling test
// still runs on.
void PutText(LPCTSTR name, LPCTSTR value)
{
    ASSERT_TRUE(WriteRegistryString(value, kOptionsKey, name, HKEY_CURRENT_USER));
}

std::vector<CString> ValueNames(const CString& key)
{
    std::vector<CString> names;
    CSettingsStore::Global().EnumValues(SettingsHive::CurrentUser, key, names);
    return names;
}

// GetNext returns the current item and advances pos, which becomes null after the tail. An empty
// list has a null head position and gives an empty vector.
std::vector<CString> ListItems(const CStringList& list)
{
    std::vector<CString> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(list.GetNext(pos));
    return items;
}
} // namespace

TEST(QuorWinGlobalOptions, LoadWithoutKeyGivesDefaultsAndWritesOnlyTheFlagAndReportPaths)
{
    // Declared before options, so it is destroyed after it.
    testsupport::AppStateGuard dir;
    CQuorWinGlobalOptions options;
    EXPECT_EQ(options.KeyPath.str(), kOptionsKey.str());
    // Checked before Load, so the constructor alone has to supply this value.
    EXPECT_EQ(options.WorkbookIoMode, 2);
    options.Load();

    struct IntCase
    {
        const char* name;
        int actual;
        int expected;
    };
    // The table copies the field values when it is built, so it has to come after Load.
    const IntCase ints[] = {
        {"VisibleDuringOle", options.VisibleDuringOle, 1},
        {"Beep", options.Beep, 1},
        {"ShowExecutionLog", options.ShowExecutionLog, 1},
        {"CleanupOption", options.CleanupOption, 55},
        {"FileOpenPosition", options.FileOpenPosition, 8},
        {"CreateReportWriterQueriesOn", options.CreateReportWriterQueriesOn, 1},
        {"TablesExpand", options.TablesExpand, 1},
        {"SettingsExpand", options.SettingsExpand, 0},
        {"IHEUR", options.IHEUR, -1},
        {"INODEMAX", options.INODEMAX, 200000},
        {"PREIND", options.PREIND, 1},
        {"MAXNOD", options.MAXNOD, 100000000},
        {"CUTSTRAT", options.CUTSTRAT, -1},
        {"GPRINT", options.GPRINT, 4},
        {"MAXSCALEFACTOR", options.MAXSCALEFACTOR, 64},
        {"Quor", options.Quor, 0},
        {"UseODBC", options.UseODBC, 0},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the name tells which field differed.
    for (const IntCase& c : ints)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    struct DoubleCase
    {
        const char* name;
        double actual;
        double expected;
    };
    const DoubleCase doubles[] = {
        {"CompareDelta", options.CompareDelta, 0.001},
        {"ICMAX", options.ICMAX, 1e30},
        {"EPSOPT", options.EPSOPT, 1e-6},
        {"EPSGAP", options.EPSGAP, 1e-4},
        {"ABSGAP", options.ABSGAP, 0.0},
        {"ZTOLPV", options.ZTOLPV, 1e-9},
        {"ZTOLIS", options.ZTOLIS, 5e-4},
        {"VAROPTCRRATIO", options.VAROPTCRRATIO, 10.0},
    };
    for (const DoubleCase& c : doubles)
        EXPECT_DOUBLE_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(options.DatabaseOutputFormat.str(), "Access 2000/2003 (9.0/11.0)");
    EXPECT_EQ(options.ReportFont.str(), "0 0 0 0 400 0 0 0 0 1 2 1 49 Fixedsys");
    EXPECT_EQ(options.SpreadSheetExt.str(), "xls");
    EXPECT_EQ(options.DatabaseOutputFile.str(), "Results.Mdb");
    EXPECT_EQ(options.CompareFileName.str(), "ModelComparison.lst");
    EXPECT_TRUE(options.HomeDirectory.IsEmpty());
    EXPECT_EQ(options.MultipleModels.GetCount(), 0);
    EXPECT_EQ(options.SvcServers.GetCount(), 0);
    EXPECT_EQ(GetWarningTextColor(), RGB(255, 128, 0));
    EXPECT_EQ(GetErrorTextColor(), RGB(255, 0, 0));

    std::vector<CString> names = ValueNames(kOptionsKey);
    // A fatal check, because names[0] is read next.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].str(), "SolvingModel");
    // Both the variable and the fallback are 9, so a result of 0 has to come from the stored
    // value.
    DWORD solving = 9;
    EXPECT_TRUE(ReadRegistryDword(solving, kOptionsKey, "SolvingModel", 9, HKEY_CURRENT_USER));
    EXPECT_EQ(solving, 0u);
    names = ValueNames(CQuorWinGlobalOptions::GetReportKeyPath());
    ASSERT_EQ(names.size(), 3u);
    for (const CString& n : names)
    {
        // Starts as "x" with "x" as fallback too, so an empty result shows that a blank path was
        // really stored.
        CString v("x");
        EXPECT_TRUE(ReadRegistryString(v, CQuorWinGlobalOptions::GetReportKeyPath(), n, "x", HKEY_CURRENT_USER));
        EXPECT_TRUE(v.IsEmpty());
    }
}

TEST(QuorWinGlobalOptions, SavedOptionsSurviveARestart)
{
    testsupport::AppStateGuard dir;
    {
        CQuorWinGlobalOptions options;
        options.Load();
        options.HomeDirectory = "/models/home";
        // The escape \xE9 ends at the t because t is not a hex digit; a following letter from a to
        // f would be taken into the escape.
        options.Model = "Refinery \xE9t\xE9"; // Windows-1252 text
        options.ABSGAP = 0.25;
        options.IFLOG = 5;
        options.ShowStartPage = 0;
        options.CompareDelta = 0.5;
        options.ZTETA = 2.5e-11;
        // The two server lists run in parallel: an entry in one belongs with the entry at the same
        // position in the other, so both are extended together.
        options.SvcServers.AddTail("Plant");
        options.SvcServerAndPorts.AddTail("host:8080");
        options.MultipleModels.AddTail("M1");
        options.MultipleModels.AddTail("M2");
        SetWarningTextColor(RGB(1, 2, 3));
        options.CompactDatabase = 1; // read only: not written
        options.Save();
    }
    testsupport::AppStateGuard::RestartSettings();
    // Sets the colour back to its default, so the later check for RGB(1, 2, 3) passes only if Load
    // restores it from the store.
    SetWarningTextColor(RGB(255, 128, 0));

    CQuorWinGlobalOptions options;
    options.Load();
    EXPECT_EQ(options.HomeDirectory.str(), "/models/home");
    EXPECT_EQ(options.Model.str(), "Refinery \xE9t\xE9");
    EXPECT_DOUBLE_EQ(options.ABSGAP, 0.25);
    EXPECT_EQ(options.IFLOG, 5);
    EXPECT_EQ(options.ShowStartPage, 0);
    EXPECT_DOUBLE_EQ(options.CompareDelta, 0.5);
    EXPECT_DOUBLE_EQ(options.ZTETA, 2.5e-11);
    EXPECT_EQ(ListItems(options.SvcServers), std::vector<CString>{CString("Plant")});
    EXPECT_EQ(ListItems(options.SvcServerAndPorts), std::vector<CString>{CString("host:8080")});
    EXPECT_EQ(ListItems(options.MultipleModels), (std::vector<CString>{CString("M1"), CString("M2")}));
    EXPECT_EQ(options.StoredModelCount, 2);
    EXPECT_EQ(GetWarningTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(options.CompactDatabase, 0);
    DWORD dw = 0;
    // A false result here confirms that the 1 set before Save left no stored number behind.
    EXPECT_FALSE(ReadRegistryDword(dw, kOptionsKey, "CompactDatabase", 0, HKEY_CURRENT_USER));
    EXPECT_FALSE(ReadRegistryDword(dw, kOptionsKey, "DatabaseOutputFile", 0, HKEY_CURRENT_USER));
    // The colour outlives the options object, so it is put back for tests that run later in the
    // same process.
    SetWarningTextColor(RGB(255, 128, 0));
}

TEST(QuorWinGlobalOptions, NumbersAreWrittenInTheirFormatsAndReadBack)
{
    testsupport::AppStateGuard dir;
    CQuorWinGlobalOptions options;
    options.Load();
    options.Save();
    // Fixed notation prints the exact value of the double nearest to 1e30, hence the odd trailing
    // digits. LOWCUT holds the same magnitude in exponent form with six decimals, and MAXLPITER in
    // the short form.
    EXPECT_EQ(StoredText("ICMAX").str(), "1000000000000000019884624838656");
    EXPECT_EQ(StoredText("LOWCUT").str(), "1.000000e+30");
    EXPECT_EQ(StoredText("EPSOPT").str(), "1.000000e-06");
    EXPECT_EQ(StoredText("ABSGAP").str(), "0.000000e+00");
    EXPECT_EQ(StoredText("ZTETA").str(), "1e-13");
    EXPECT_EQ(StoredText("MAXLPITER").str(), "1e+30");
    EXPECT_EQ(StoredText("ZTOLIS").str(), "0.0005");
    EXPECT_EQ(StoredText("CompareDelta").str(), "0.001");

    // Text that is not a number reads as 0, a leading number is taken.
    PutText("EPSGAP", "abc");
    // Leading blanks are skipped and reading stops at the x, giving 0.0025.
    PutText("ZTOLRI", "  2.5e-3xyz");
    options.Load();
    // The long fixed-notation text must read back as the same double. EPSGAP becomes 0 and does
    // not fall back to its default of 1e-4.
    EXPECT_DOUBLE_EQ(options.ICMAX, 1e30);
    EXPECT_DOUBLE_EQ(options.EPSGAP, 0.0);
    EXPECT_DOUBLE_EQ(options.ZTOLRI, 2.5e-3);
}

TEST(QuorWinGlobalOptions, AccessFormatNamesAreShortInTheStoreOnly)
{
    testsupport::AppStateGuard dir;
    struct Case
    {
        const char* stored;
        const char* memory;
        bool dbase;
        bool old;
    };
    // For the first row, "Access 9.0" in the store becomes "Access 2000/2003 (9.0/11.0)" after
    // Load, and Save must turn it back into "Access 9.0". Names outside the Access family pass
    // through unchanged. Only 7.0 and 8.0 count as Access 97 or older.
    const Case cases[] = {
        {"Access 9.0", "Access 2000/2003 (9.0/11.0)", false, false},
        {"Access 12.0", "Access 2007 (12.0)", false, false},
        {"Access 8.0", "Access 97 (8.0)", false, true},
        {"Access 7.0", "Access 95 (7.0)", false, true},
        {"dBase IV", "dBase IV", true, false},
        {"SQL Server", "SQL Server", false, false},
    };
    for (const Case& c : cases)
    {
        PutText("DatabaseOutputFormat", c.stored);
        // A new object for each case, so nothing carries over from the previous format.
        CQuorWinGlobalOptions options;
        options.Load();
        EXPECT_EQ(options.DatabaseOutputFormat.str(), c.memory);
        EXPECT_EQ(options.IsDbaseOutputFormat(), c.dbase) << c.stored;
        EXPECT_EQ(options.IsAccess97OrOlderFormat(), c.old) << c.stored;
        options.Save();
        EXPECT_EQ(StoredText("DatabaseOutputFormat").str(), c.stored);
    }
}

TEST(QuorWinGlobalOptions, ListsAndSpreadsheetExtensionFollowTheStoredEntries)
{
    testsupport::AppStateGuard dir;
    PutText("SpreadSheetExt", "xlsx  ");
    PutText("MultipleModel0", "A");
    // Model entries count from 0 and a blank one ends the list, so "C" at index 2 is not loaded.
    PutText("MultipleModel1", "");
    PutText("MultipleModel2", "C");
    PutText("SvcServer1", "X");
    // Server pairs count from 1, and the server name decides: pair 1 is kept with an empty port
    // text, while pair 2 has a blank name and is dropped although its port text is filled.
    PutText("SvcServerAndPort1", "");
    PutText("SvcServer2", "");
    PutText("SvcServerAndPort2", "ignored");

    CQuorWinGlobalOptions options;
    options.Load();
    options.Load(); // a second load does not add the pairs again
    EXPECT_EQ(options.SpreadSheetExt.str(), "xlsx");
    EXPECT_EQ(ListItems(options.MultipleModels), std::vector<CString>{CString("A")});
    EXPECT_EQ(ListItems(options.SvcServers), std::vector<CString>{CString("X")});
    EXPECT_EQ(ListItems(options.SvcServerAndPorts), std::vector<CString>{CString("")});

    // Trailing blanks are trimmed first, so a value of blanks alone counts as empty and gives the
    // default extension.
    PutText("SpreadSheetExt", "   ");
    options.Load();
    EXPECT_EQ(options.SpreadSheetExt.str(), "xls");

    // Five models shortened to two: entries 2 to 5 are blanked.
    options.MultipleModels.RemoveAll();
    for (const char* m : {"M0", "M1", "M2", "M3", "M4"})
        options.MultipleModels.AddTail(m);
    options.Save();
    options.MultipleModels.RemoveAll();
    options.MultipleModels.AddTail("N0");
    options.MultipleModels.AddTail("N1");
    options.Save();
    EXPECT_EQ(StoredText("MultipleModel0").str(), "N0");
    EXPECT_EQ(StoredText("MultipleModel1").str(), "N1");
    // Five models fill indexes 0 to 4, so index 5 is one past the old end. It must exist as a
    // blank entry too, since StoredText fails on a missing value.
    for (const char* n : {"MultipleModel2", "MultipleModel3", "MultipleModel4", "MultipleModel5"})
        EXPECT_TRUE(StoredText(n).IsEmpty()) << n;
    EXPECT_EQ(options.StoredModelCount, 2);

    // Removing a server pair removes its values.
    options.SvcServers.RemoveAll();
    options.SvcServerAndPorts.RemoveAll();
    options.Save();
    CString v;
    // Unlike surplus model entries, which stay as blanks, the server value must be gone from the
    // store, so the read itself has to fail.
    EXPECT_FALSE(ReadRegistryString(v, kOptionsKey, "SvcServer1", "", HKEY_CURRENT_USER));
}
