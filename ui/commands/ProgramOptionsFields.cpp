/*
 * Describes the program options sheet as tables of fields and moves the options through them as
 * text keyed by option name. ShowProgramOptions turns the options into values, lets the hook run
 * the sheet on them and, after OK, hands the old and new values to ApplyProgramOptions. That
 * function writes them back, warns of a changed Access version, passes the results on to the open
 * model, the frame and the text views, and saves last. The field names tie it all together: they
 * must match the names in QuorWinGlobalOptions.def, except for the two message colours, which are
 * read and set through their own functions.
 */
#include "ui/commands/ProgramOptionsFields.h"

#include "appcore/FrameNotifications.h"
#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/Services.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "platform/os/Path.h"
#include "util/LogFontText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
PropertyField Check(UINT id, const char* name, const char* caption, const char* def = "0")
{
    return CheckField(id, name, caption, def);
}

PropertyField Text(UINT id, const char* name, const char* caption, int maxLength = 0)
{
    return TextField(id, name, caption, maxLength);
}

PropertyField Kind(UINT id, const char* name, FieldKind kind, const char* caption)
{
    return KindField(id, name, kind, caption);
}

// Only the text "1" counts as checked; a control missing from the map counts as clear.
bool IsChecked(const ControlValues& controls, UINT id)
{
    auto it = controls.find(id);
    return it != controls.end() && it->second == "1";
}

// The Access version list: its value is the chosen name; a stored text that
// begins none of the names shows "Access 97 (8.0)".
PropertyField AccessVersionField()
{
    PropertyField f = Kind(IDC_OPT_ACCESS_VERSION, "DatabaseOutputFormat", FieldKind::TextList, "Access Version:");
    f.choices = GetAccessVersionNames();
    f.listCount = static_cast<int>(f.choices.size());
    f.listFallback = 3; // "Access 97 (8.0)"
    f.defaultValue = "Access 2000/2003 (9.0/11.0)";
    return f;
}

// The pages must stand in the order of the OPTIONS_PAGE_ constants, since other functions here
// index the result with them. Some fields are adjusted by position after their table is built, so
// inserting or moving a row means correcting those indexes too.
std::vector<ProgramOptionsPage> MakePages()
{
    std::vector<ProgramOptionsPage> pages;

    FieldTable sheet = {
        Check(1164, "PrintFileNamesToLog", "&Print files name to log"),
        Check(1161, "Excel97Visible", "&Excel visible during automation"),
        Check(1165, "NoAddinsDuringExcelLaunch", "&Do Not Load Installed Excel Add-Ins When Launching Excel"),
        Check(1166, "LoadXlsStartupFiles", "L&oad XLS Startup Files"),
        Check(1163, "SaveSIExcelTablesOn", "&Save Microsoft Excel Tables after QUOR-SI Calculations"),
        Check(1223, "RunSIExcelAutoOpenMacrosOn", "&Run Excel Auto_Open Macros when using QUOR-SI Excel Simulators"),
        Check(IDC_OPT_RESTART_EXCEL, "RestartExcelBetweenCases", "Restart Excel &Between Cases"),
        Check(IDC_OPT_LEAVE_SERVERS_OPEN, "LeaveServersOpen",
              "&Leave QUOR-SI Server Workbooks Open Between Recursion Passes *"),
    };
    // back() is the LeaveServersOpen box, which must therefore stay last in the table. It is
    // enabled only while Restart Excel is clear; ApplyRestartExcelRule clears its value to match.
    sheet.back().enabled = [](const ControlValues& c) { return !IsChecked(c, IDC_OPT_RESTART_EXCEL); };
    pages.push_back({131, 122, "Spreadsheet", sheet});

    PropertyField directory = Text(IDC_OPT_LOG_DIRECTORY, "DatabaseLogDir", "Log Database Directory:");
    directory.browseId = IDC_OPT_BROWSE_LOG_DIRECTORY;
    directory.browseTitle = "Log Database (QRLOG11) Directory";
    FieldTable database = {Check(1298, "CreateLogDatabase", "Create &Log Database"), directory, AccessVersionField()};
    pages.push_back({145, 123, "Output Database", database});

    FieldTable run = {
        Check(1087, "Beep", "&Enable Beep"),
        Check(1088, "Quor", "&Warn on Open Spreadsheet"),
        Check(1090, "MultipleOleInstances", "&Permit Multiple QUOR Instances During OLE Automation"),
        Check(1091, "VisibleDuringOle", "&Visible During OLE Automation"),
        Check(1423, "CloseModelonExit", "Close Model upon QUOR Exit"),
        Check(1424, "ShowStartPage", "Show Start Page", "1"),
        Check(1425, "ShowExecutionLog", "Show Execution Log", "1"),
        Check(1422, "DoNotLoadAOTables", "Do Not Load Tables when Opening Model for QUOR AO"),
        Kind(IDC_OPT_WARNING_COLOR, OPTIONS_WARNING_COLOR, FieldKind::Colour, "Warning &Color..."),
        Kind(IDC_OPT_ERROR_COLOR, OPTIONS_ERROR_COLOR, FieldKind::Colour, "E&rror Color..."),
    };
    // Rows 8 and 9 are the warning and error colours, counted from 0. The defaults use the
    // "red,green,blue" form that ParseColour reads.
    run[8].defaultValue = "255,128,0";
    run[9].defaultValue = "255,0,0";
    pages.push_back({152, 124, "Execution", run});

    PropertyField colours = Kind(1106, "ReportColors", FieldKind::Radio, "Text Report Preferences");
    colours.listCount = 2;
    colours.listFallback = 1; // any stored value other than 0 is the second button
    colours.defaultValue = "1";
    colours.choices = {"&QuorView Colors", "Standard Windows &Colors"};
    PropertyField screenFont = Kind(IDC_OPT_SCREEN_FONT, "ReportFont", FieldKind::Font, "&Screen Font...");
    screenFont.dialogTitle = "Report Font";
    PropertyField printerFont = Kind(IDC_OPT_PRINTER_FONT, "PrinterFont", FieldKind::Font, "&Printer Font...");
    printerFont.dialogTitle = "Printer Font";
    FieldTable report = {colours, screenFont, printerFont,
                         Check(1422, "LauchFrameHtmlReports", "&Launch HTML Reports with Frames"),
                         Text(1316, "AdditionalReportHeader", "Additional Header")};
    // Rows 1 and 2 are the two fonts. ApplyProgramOptions cuts the stored descriptions to the same
    // 255 characters, so the two limits must change together.
    report[1].maxLength = report[2].maxLength = 255;
    pages.push_back({157, 125, "Report", report});

    pages.push_back(
        {179,
         127,
         "International",
         {Check(1194, "AlternateFileDialogs", "Alternate File Dialogs (Usually only needed for Japanese)")}});
    return pages;
}

// The options named in the tables, read and written as text by name.
bool GetOption(const CQuorWinGlobalOptions& o, const CString& name, CString& text)
{
// Including the .def file expands each option into one test of its name, so a new option there is
// handled here without further code. The macros are undefined afterwards because SetOption defines
// the same names differently.
#define QUOR_OPT_DWORD(n, def, stored)                                                                                 \
    if (name == #n)                                                                                                    \
    {                                                                                                                  \
        text.Format("%d", o.n);                                                                                        \
        return true;                                                                                                   \
    }
#define QUOR_OPT_TEXT(n, def, stored)                                                                                  \
    if (name == #n)                                                                                                    \
    {                                                                                                                  \
        text = o.n;                                                                                                    \
        return true;                                                                                                   \
    }
// Fifteen significant digits keep the text short: 0.1 is written as "0.1" and not as
// 0.10000000000000001.
#define QUOR_OPT_NUMBER(n, def, fmt)                                                                                   \
    if (name == #n)                                                                                                    \
    {                                                                                                                  \
        text.Format("%.15g", o.n);                                                                                     \
        return true;                                                                                                   \
    }
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
    // No option has this name; text is left as the caller passed it.
    return false;
}

// The counterpart of GetOption, built from the same .def file. It does not check the text: atoi
// and atof give 0 for text that does not begin with a number and ignore what follows one, so
// "12abc" stores 12.
bool SetOption(CQuorWinGlobalOptions& o, const CString& name, const CString& text)
{
#define QUOR_OPT_DWORD(n, def, stored)                                                                                 \
    if (name == #n)                                                                                                    \
    {                                                                                                                  \
        o.n = std::atoi(text);                                                                                         \
        return true;                                                                                                   \
    }
#define QUOR_OPT_TEXT(n, def, stored)                                                                                  \
    if (name == #n)                                                                                                    \
    {                                                                                                                  \
        o.n = text;                                                                                                    \
        return true;                                                                                                   \
    }
#define QUOR_OPT_NUMBER(n, def, fmt)                                                                                   \
    if (name == #n)                                                                                                    \
    {                                                                                                                  \
        o.n = std::atof(text);                                                                                         \
        return true;                                                                                                   \
    }
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER
    return false;
}

CString ColourText(COLORREF colour)
{
    CString text;
    text.Format("%d,%d,%d", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

// Reads what ColourText writes, with blanks allowed around the numbers. The colour is changed only
// on success, so callers may pass one they want to keep.
bool ParseColour(const CString& text, COLORREF& colour)
{
    int r = -1, g = -1, b = -1;
    char tail = 0;
    // The final %c catches anything after the third number: "255,128,0" converts three items and
    // is accepted, "255,128,0x" converts four and is refused, and "255,128" converts two.
    if (std::sscanf(text.GetString(), " %d , %d , %d %c", &r, &g, &b, &tail) != 3)
        return false;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
    colour = RGB(r, g, b);
    return true;
}

// Joins label and pattern by index into one file dialog filter, where each entry is the shown
// text, a bar, the patterns and another bar. The caller supplies the first entry's patterns in
// that same form, closing bar included.
CString BuildFileFilter(const char* reports)
{
    static const char* const kLabels[] = {"Reports ",
                                          "Htm Files ",
                                          "Html Files ",
                                          "Spreadsheets ",
                                          "Flowsheets ",
                                          "Database Files ",
                                          "Archive Files ",
                                          "QUOR-SX Files ",
                                          "QUOR Model Files ",
                                          "Submodel Calculation Files ",
                                          "Furnace Simulator Model Files ",
                                          "Log Files ",
                                          "External Model Files ",
                                          "All Files "};
    // Not static like the labels, because the first element is the argument of this call. The last
    // entry ends in two bars, which close the whole filter, so a new entry must go before it.
    const char* const patterns[] = {
        reports,
        "(*.htm)|*.htm|",
        "(*.html)|*.html|",
        "(*.xls;*.xlw;*.xlsx;*.xlsm;*.xlsb;*.xlt;*.xltx;)|*.xls;*.xlw;*.xlsx;*.xlsm;*.xlsb;*.xlt;*.xltx;|",
        "(*.flo)|*.flo|",
        "(*.dbf;*.mdb)|*.dbf;*.mdb|",
        "(*.zip)|*.zip|",
        "(*.shd)|*.shd|",
        "(*.qorx)|*.qorx|",
        "(*.smc)|*.smc|",
        "(*.dat)|*.dat|",
        "(*.log)|*.log|",
        "(*.cme;*.dll;*.qvt;*.mps;*.scd;*.smc;*.hyp;*.atmlz)|*.cme;*.dll;*.qvt;*.mps;*.scd;*.smc;*.hyp;*.atmlz|",
        "(*.*)|*.*||",
    };
    CString filter;
    // The count covers both arrays, which must stay equally long and in the same order.
    for (int i = 0; i < 14; ++i)
        filter += CString(kLabels[i]) + patterns[i];
    return filter;
}
} // namespace

// Built at the first call and kept until the program ends, so references to pages and fields stay
// valid.
const std::vector<ProgramOptionsPage>& GetProgramOptionsPages()
{
    static const std::vector<ProgramOptionsPage> pages = MakePages();
    return pages;
}

// An index out of range, such as a stored page number that no longer exists, becomes the first
// page.
int ProgramOptionsStartPage(int index)
{
    return index >= 0 && index < OPTIONS_PAGE_COUNT ? index : 0;
}

// Fields whose name is not an option are left out of the loop's result rather than given an empty
// text.
PropertyValues ProgramOptionsToValues(const CQuorWinGlobalOptions& options)
{
    PropertyValues values;
    for (const ProgramOptionsPage& page : GetProgramOptionsPages())
        for (const PropertyField& field : page.fields)
        {
            CString text;
            if (GetOption(options, field.name, text))
                values[field.name] = text;
        }
    // The colours come from the message text settings and not from the options object, and are
    // stored after the loop so that they replace anything found under the same names.
    values[OPTIONS_WARNING_COLOR] = ColourText(GetWarningTextColor());
    values[OPTIONS_ERROR_COLOR] = ColourText(GetErrorTextColor());
    return values;
}

// Only the names present in values are written; the other options keep what they hold. The colours
// take effect at once through their setters, not through the options object.
void ValuesToProgramOptions(const PropertyValues& values, CQuorWinGlobalOptions& options)
{
    const FieldTable& database = GetProgramOptionsPages()[OPTIONS_PAGE_DATABASE].fields;
    for (const auto& entry : values)
    {
        // Named apart: the lambda takes the name, and a structured binding
        // cannot be captured by every compiler the fuzz build uses.
        const auto& name = entry.first;
        CString text = entry.second;
        // Trailing blanks are dropped only for the text and list fields of the Output Database
        // page, so a log directory typed as "D:\Logs  " is stored as "D:\Logs". Other texts, such
        // as the additional report header, keep theirs.
        const bool onDatabasePage =
            std::any_of(database.begin(), database.end(),
                        [&](const PropertyField& f)
                        { return f.name == name && (f.kind == FieldKind::Text || f.kind == FieldKind::TextList); });
        if (onDatabasePage)
            text.TrimRight(' ');
        COLORREF colour = 0;
        // A colour text that cannot be parsed does not reach the setter, so the colour in use
        // stays.
        if (name == OPTIONS_WARNING_COLOR && ParseColour(text, colour))
            SetWarningTextColor(colour);
        else if (name == OPTIONS_ERROR_COLOR && ParseColour(text, colour))
            SetErrorTextColor(colour);
        else
            SetOption(options, name, text);
    }
}

// Adds the colour and font checks to the errors of the general Validate, so one call can report
// several fields. A page out of range is checked as the first page.
std::vector<FieldError> ValidateProgramOptionsPage(int page, const ControlValues& controls)
{
    const FieldTable& fields = GetProgramOptionsPages().at(static_cast<size_t>(ProgramOptionsStartPage(page))).fields;
    std::vector<FieldError> errors = Validate(fields, controls);
    for (const PropertyField& f : fields)
    {
        auto it = controls.find(f.controlId);
        // A control missing from the map is checked as empty text, which for a colour is an error.
        const CString text = it == controls.end() ? CString() : it->second;
        COLORREF colour = 0;
        LOGFONT font{};
        if (f.kind == FieldKind::Colour && !ParseColour(text, colour))
            errors.push_back({f.controlId, 0, "A colour is three numbers from 0 to 255, red, green and blue."});
        else if (f.kind == FieldKind::Font && !ParseLogFont(font, text))
            errors.push_back({f.controlId, 0, "The font description \"" + text + "\" cannot be read."});
    }
    return errors;
}

// Works one way only: checking Restart Excel clears Leave Servers Open, but clearing it again does
// not bring the earlier choice back.
void ApplyRestartExcelRule(ControlValues& spreadsheetControls)
{
    if (IsChecked(spreadsheetControls, IDC_OPT_RESTART_EXCEL))
        spreadsheetControls[IDC_OPT_LEAVE_SERVERS_OPEN] = "0";
}

// The positions matter: AccessVersionField falls back to index 3, and the version functions
// compare indexes into this list. Reordering the names means changing that fallback as well.
const std::vector<CString>& GetAccessVersionNames()
{
    static const std::vector<CString> names = {"Access 2000/2003 (9.0/11.0)", "Access 2007 (12.0)", "Access 95 (7.0)",
                                               "Access 97 (8.0)"};
    return names;
}

int FindAccessVersion(const CString& stored)
{
    PropertyField field = AccessVersionField();
    // Without the fallback an unknown stored text gives -1 instead of index 3, so the change
    // notice can tell a recognised version from one merely displayed. The field is a local copy,
    // so the page's own table is not affected.
    field.listFallback = -1;
    return TextListIndex(field, stored);
}

// The index to show in the list, which for an unknown text is the fallback entry, unlike
// FindAccessVersion.
int InitialAccessVersion(const CString& stored)
{
    return TextListIndex(AccessVersionField(), stored);
}

CString AccessVersionChangeNotice(int foundAtOpening, int selected, const CString& logDirectory,
                                  const CString& homeDirectory)
{
    const int count = static_cast<int>(GetAccessVersionNames().size());
    // No notice unless both versions are known and differ: 0 to 1 gives one, 1 to 1 does not, and
    // neither does -1 to 1, where the text stored at opening was not recognised.
    if (foundAtOpening < 0 || selected < 0 || selected >= count || selected == foundAtOpening)
        return CString();
    // A log directory that is empty or only blanks means the home directory, so the notice names
    // QRLOG11.mdb there.
    CString folder = logDirectory;
    folder.TrimRight(' ');
    if (folder.IsEmpty())
        folder = homeDirectory;
    const CString path = JoinPath(folder, "QRLOG11.mdb");
    CString text = "Since the version of the Microsoft Access format was changed, it is necessary to manually delete "
                   "the\n" +
                   path +
                   " log database file.\n\nIt is also necessary to delete model database files for all models.\n\n"
                   "It is also necessary to restart QUOR.";
    return text;
}

// Differs from GetFileFilterHtm only in the first entry, where the reports include *.html instead
// of *.htm.
CString GetFileFilterHtml()
{
    return BuildFileFilter("(*.lst;*.txt;*.html;*.log;*.mps)|*.lst;*.txt;*.html;*.log;*.mps|");
}

CString GetFileFilterHtm()
{
    return BuildFileFilter("(*.lst;*.txt;*.htm;*.log;*.mps)|*.lst;*.txt;*.htm;*.log;*.mps|");
}

// Returns TRUE only after OK. An empty hook counts as Cancel, and in either case no option but the
// start page is changed.
BOOL ShowProgramOptions(int startPage, const ProgramOptionsSheetHook& runSheet)
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    ProgramOptionsSheetRun run;
    run.startPage = ProgramOptionsStartPage(startPage);
    run.values = ProgramOptionsToValues(options);
    // Set beforehand so that a hook which does not report a page leaves the starting page
    // remembered.
    run.lastPage = run.startPage;
    // The copy must be taken before the hook runs, because the sheet edits run.values in place and
    // the Access notice needs the version from before.
    const PropertyValues before = run.values;
    const bool ok = runSheet && runSheet(run);
    // The page active when the sheet closed opens it next time.
    options.ProgramOptionsStartPage = ProgramOptionsStartPage(run.lastPage);
    if (!ok)
        return FALSE;
    ApplyProgramOptions(before, run.values, run.pagesShown[OPTIONS_PAGE_EXECUTION]);
    return TRUE;
}

// The order of the steps counts: the options are written first, and the notice, the open model,
// the file filter and the text views then read them from the options object. Saving comes near the
// end so that the shortened font texts are what is stored.
void ApplyProgramOptions(const PropertyValues& before, const PropertyValues& values, bool executionPageShown)
{
    IAppSession& session = AppSession();
    IFrameNotifications& frame = Services::Get().frame();
    // The Execution page's own OK comes first, as the pages close before the sheet.
    if (executionPageShown)
    {
        // The table grid flags are reset only when a model is open and its UseVenkMGOn setting is
        // 0; otherwise they keep their state.
        if (session.Model() && session.Model()->m_settings.m_UseVenkMGOn.GetValue() == 0)
        {
            IMatrixGeneratorState& matrixGenerator = NonlinearApp();
            matrixGenerator.SetTableGridLoaded(false);
            matrixGenerator.SetTableGridConnected(false);
        }
        frame.NotifyModelTrees(0);
    }

    CQuorWinGlobalOptions& options = GetProgramOptions();
    ValuesToProgramOptions(values, options);

    // The Output Database page's notice: the version chosen differs from the
    // one found when the sheet opened.
    auto text = [](const PropertyValues& v, const char* name)
    {
        auto it = v.find(name);
        return it == v.end() ? CString() : it->second;
    };
    // The versions are compared by list index and not by text, so two spellings that match the
    // same entry give no notice. The directory is read from the options just written, so the
    // notice names the newly chosen folder.
    const CString notice = AccessVersionChangeNotice(FindAccessVersion(text(before, "DatabaseOutputFormat")),
                                                     FindAccessVersion(text(values, "DatabaseOutputFormat")),
                                                     options.DatabaseLogDir, GetHomeDirectory());
    if (!notice.IsEmpty())
        ShowNotice(notice, "Warning");

    // The open model carries its own copy of the Access version and would otherwise keep the
    // previous one.
    if (session.Model())
        session.Model()->m_settings.m_AccessVersion.SetValue(options.DatabaseOutputFormat);

    frame.NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    session.SetOpenFileFilter(options.LauchFrameHtmlReports ? GetFileFilterHtml() : GetFileFilterHtm());

    // The fonts are cut before they are parsed and saved, so the text views and the stored
    // settings work from the same description.
    if (options.ReportFont.GetLength() > 255)
        options.ReportFont = options.ReportFont.Left(255);
    if (options.PrinterFont.GetLength() > 255)
        options.PrinterFont = options.PrinterFont.Left(255);
    const ProgramSettingsHooks& hooks = GetProgramSettingsHooks();
    if (hooks.applyTextViewSettings)
        hooks.applyTextViewSettings(options.ReportColors != 0, ParseLogFont(options.ReportFont),
                                    ParseLogFont(options.PrinterFont));

    session.SaveSettings(false);
    frame.ShowScheduleButtons();
}
