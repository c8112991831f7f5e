// The pages of the model settings sheet "General Model Settings": General,
// Notes, Tolerances, Currency, Miscellaneous, Size Limits, Output Database
// and the three scheduling pages, each a field table with the page's rules
// (enabling, clicks that write settings at once, page checks), and the rules
// of the write-back that a table cannot say.
#pragma once

#include "ui/settings/SettingsFramework.h"

// Ids used by the rules and the tests.
constexpr UINT IDD_MODEL_SETTINGS_SHEET = 15207;
constexpr UINT IDC_SETTINGS_DEFAULTS = 15003;
constexpr UINT IDC_GENERAL_TITLE = 16044;
constexpr UINT IDC_GENERAL_FIXBAL = 16066;
constexpr UINT IDC_GENERAL_FIXBALG = 16072;
constexpr UINT IDC_GENERAL_USE_CPLEX = 1090;
constexpr UINT IDC_GENERAL_ADVANCED = 1422;
constexpr UINT IDC_GENERAL_ADVANCED_QVT = 1221;
constexpr UINT IDC_GENERAL_BASE_VENK = 1217;
constexpr UINT IDC_MISC_RESTART_EXCEL = 1552;
constexpr UINT IDC_MISC_EXTENDED_TAGS = 1216;
constexpr UINT IDC_MISC_PRESERVE_TAGS = 1525;
constexpr UINT IDC_MISC_SET_FILE = 16073;
constexpr UINT IDC_MISC_BROWSE_SET_FILE = 1526;

// Derived values of the General page.
constexpr const char* SETTINGS_TITLE = "@TITLE";
constexpr const char* SETTINGS_BASE_NONLINEAR = "@BaseNonlinear";

// The pages in sheet order; each carries its dialog id as the page's id.
enum ModelSettingsPageKind
{
    MSPAGE_GENERAL,
    MSPAGE_NOTES,
    MSPAGE_TOLERANCES,
    MSPAGE_CURRENCY,
    MSPAGE_MISCELLANEOUS,
    MSPAGE_SIZE_LIMITS,
    MSPAGE_OUTPUT_DATABASE,
    MSPAGE_SX_GENERAL,
    MSPAGE_SX_ADVANCED,
    MSPAGE_SX_DISPLAY,
    MSPAGE_COUNT
};

PropertySheetPage MakeGeneralPage(const SettingsSheetContext& c);
PropertySheetPage MakeNotesPage();
PropertySheetPage MakeTolerancesPage(const SettingsSheetContext& c);
PropertySheetPage MakeCurrencyPage(const SettingsSheetContext& c);
PropertySheetPage MakeMiscellaneousPage(const SettingsSheetContext& c);
PropertySheetPage MakeSizeLimitsPage();
PropertySheetPage MakeSxGeneralPage();
PropertySheetPage MakeSxAdvancedPage(const SettingsSheetContext& c);
PropertySheetPage MakeSxDisplayPage();

// The sheet's pages for the context, in order, with the kind of each (the
// Size Limits page only while the open model does not use the advanced
// non-linear mode, the scheduling pages only for a periodic scheduling model).
struct ModelSettingsPages
{
    std::vector<PropertySheetPage> pages;
    std::vector<ModelSettingsPageKind> kinds;
};
ModelSettingsPages MakeModelSettingsPages(const SettingsSheetContext& c, bool periodicScheduling);

// The model title: TITLE1 to TITLE3 joined, and split back into 24-character parts.
CString JoinModelTitle(const CModelSettingValues& settings);
void SplitModelTitle(const CString& title, CModelSettingValues& settings);

// MSCALE from its text: the number the text starts with ("%lf"); an empty
// text, a text without a number or 0 gives 1.0 after message 1819.
double ReadCurrencyScale(const CString& text);

// The whole-sheet check: the Excel restart count must be given (2678) and
// not be 0 (2679).
bool ValidateRestartExcel(const CString& text);

// One size limit: below the minimum fails after message 15209; above ten
// times the normal maximum asks 15485 and passes only on Yes.
bool CheckSizeLimit(int value, int minimum, int normalMaximum, UINT nameId);
