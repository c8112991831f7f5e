// The program options sheet "General Program Options" as data: its five
// pages (Spreadsheet, Output Database, Execution, Report, International),
// each a field table of the controls and the program options they edit, and
// the rules around them that a table cannot say: the Restart Excel switch
// that clears and disables Leave Servers Open, the Access version list and
// the notice when the version changes, the colour and font checks, and what
// OK writes back. A generic page builds its controls from the tables; the
// rules are tested without a window.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/uicore/PropertyFields.h"

#include <functional>
#include <vector>

class CQuorWinGlobalOptions;

enum ProgramOptionsPageIndex
{
    OPTIONS_PAGE_SPREADSHEET = 0,
    OPTIONS_PAGE_DATABASE = 1,
    OPTIONS_PAGE_EXECUTION = 2,
    OPTIONS_PAGE_REPORT = 3,
    OPTIONS_PAGE_INTERNATIONAL = 4,
    OPTIONS_PAGE_COUNT = 5,
};

// Control ids with rules of their own.
constexpr UINT IDC_OPT_RESTART_EXCEL = 1224;
constexpr UINT IDC_OPT_LEAVE_SERVERS_OPEN = 1225;
constexpr UINT IDC_OPT_LOG_DIRECTORY = 1067;
constexpr UINT IDC_OPT_BROWSE_LOG_DIRECTORY = 1068;
constexpr UINT IDC_OPT_ACCESS_VERSION = 1169;
constexpr UINT IDC_OPT_WARNING_COLOR = 1168;
constexpr UINT IDC_OPT_ERROR_COLOR = 1169;
constexpr UINT IDC_OPT_SCREEN_FONT = 1154;
constexpr UINT IDC_OPT_PRINTER_FONT = 1156;

// The value names of the two log colours on the Execution page ("r,g,b").
constexpr const char* OPTIONS_WARNING_COLOR = "WarningColor";
constexpr const char* OPTIONS_ERROR_COLOR = "ErrorColor";

struct ProgramOptionsPage
{
    UINT dialogId;
    UINT tabTextId;
    const char* caption;
    FieldTable fields;
};

// The five pages in their order.
const std::vector<ProgramOptionsPage>& GetProgramOptionsPages();
// The page a start index opens: 0 to 4, anything else the first page.
int ProgramOptionsStartPage(int index);

// What the pages show: every option named in the tables as stored text, the
// colours as "r,g,b".
PropertyValues ProgramOptionsToValues(const CQuorWinGlobalOptions& options);
// OK: the values back into the options; texts of the Output Database page
// lose their trailing blanks.
void ValuesToProgramOptions(const PropertyValues& values, CQuorWinGlobalOptions& options);

// The checks of one page: the table's, then colours and fonts.
std::vector<FieldError> ValidateProgramOptionsPage(int page, const ControlValues& controls);

// Restart Excel Between Cases checked clears Leave Servers Open (which is
// enabled only while Restart Excel is unchecked).
void ApplyRestartExcelRule(ControlValues& spreadsheetControls);

// The Access formats of the version list, in the list's (sorted) order.
const std::vector<CString>& GetAccessVersionNames();
// The first name beginning with the stored text (ignoring case), or -1.
int FindAccessVersion(const CString& stored);
// The entry the list opens on: the one found, else "Access 97 (8.0)".
int InitialAccessVersion(const CString& stored);
// The notice when the chosen version differs from the one found at opening
// (none when nothing was found then): message 473 naming the log database
// QRLOG11.mdb in the log directory, or in the home directory when it is
// empty. Empty when no notice is due.
CString AccessVersionChangeNotice(int foundAtOpening, int selected, const CString& logDirectory,
                                  const CString& homeDirectory);

// The file-open filter with "*.html" (Reports) or "*.htm" listings.
CString GetFileFilterHtml();
CString GetFileFilterHtm();

// One run of the sheet: the window shows the pages on `values` at
// `startPage`; after OK `values` holds what the pages took back. Either way
// `lastPage` is the page that was active when the sheet closed and
// `pagesShown` says which pages were shown.
struct ProgramOptionsSheetRun
{
    int startPage = 0;
    PropertyValues values;
    int lastPage = 0;
    bool pagesShown[OPTIONS_PAGE_COUNT] = {};
};
using ProgramOptionsSheetHook = std::function<bool(ProgramOptionsSheetRun& run)>;

// Program Options (start page ProgramOptionsStartPage) and Report Settings
// (page 3): runs the sheet through the window's hook on the program options;
// the active page is remembered in ProgramOptionsStartPage. OK takes the
// values back and applies them (ApplyProgramOptions); Cancel changes no
// option. TRUE when OK was pressed.
BOOL ShowProgramOptions(int startPage, const ProgramOptionsSheetHook& runSheet);

// What OK does with the values taken back: the options, the open model's
// AccessVersion, the notice when the Access version changed, the model trees
// told (hint 11), the Open dialog's filter (*.html reports with
// LauchFrameHtmlReports, else *.htm), the text views' fonts and colours, the
// settings saved and the scheduling buttons shown or hidden. With the
// Execution page shown, a model without the nonlinear matrix generator drops
// its loaded tables and the trees are told first (hint 0).
void ApplyProgramOptions(const PropertyValues& before, const PropertyValues& values, bool executionPageShown);
