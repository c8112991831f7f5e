/*
 * Builds and runs the sheet that edits a model's report options and report selection. Values
 * travel as text in one name-keyed map: the builder fills it from up to three settings objects
 * (the given ones, the first local model's and the open model's), the pages edit it, and after OK
 * the builder writes it back to the matching objects. The report selection takes another road: it
 * lives in a shared tree that is applied during the OK check, so it does not wait for the final
 * write-back. LST flags are kept in the settings as strings of "1" and "0" and are split into one
 * map value per check box while the sheet runs. The page strings must be registered before a page
 * is built, because captions are loaded at that moment.
 */
#include "ui/settings/ReportSettingsSheet.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "run/ReportSelection.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "resources/StringTable.h"
#include "ui/settings/ReportSelectionPage.h"
#include "util/MessageBoxes.h"

#include <cstdlib>
#include <memory>
#include <mutex>

// These names serve both as setting names and as the middle part of the flag value names, so a
// changed entry changes which setting is read and written. The extern declaration in the header
// gives this const array external linkage.
const std::array<const char*, LST_SECTION_COUNT> kLstSectionSettings = {"PAS", "UTL", "ECO", "CAP", "REC", "INV",
                                                                        "SPC", "FRM", "SUB", "MBR", "PEN"};

namespace
{
// Entries 15083 and 15303 also stand in the settings framework's table with the same texts; keep
// the two in step. 2649 is more than a caption: ApplySelection compares a plant item's text with
// it to find the local branch.
const StringTableEntry kReportSheetStrings[] = {
    {827, "Reporting"},
    {2676, "Invalid value for Report Query Timeout field"},
    {2677, "Invalid value for Number of Entries in XLR Diagnostics field"},
    {2649, "Local Plants"},
    {2650, "Current Plant"},
    {2651, "Global Plant"},
    {15083, "Weight"},
    {15147, "Both"},
    {15303, "Volume"},
};

void RegisterReportSheetStrings()
{
    // Both MakeReportOptionPages and RunReportSettingsSheet call this, since either can be the
    // first entry point; the flag keeps the table from being added twice.
    static std::once_flag once;
    std::call_once(once, []() { AddStringTableEntries(kReportSheetStrings, std::size(kReportSheetStrings)); });
}

// The four option pages share this button id; the Selection page is given no defaults id here.
constexpr UINT ID_DEFAULTS = 15003;

// One row of the LST report format grid.
struct LstRow
{
    // Doubles as the section part of the value name, so it has to match an entry of
    // kLstSectionSettings; otherwise the box would edit a value that the write-back never reads.
    const char* setting;
    // The box of column k has the id firstId + k, so a row takes eight ids even where columns are
    // hidden. UTL runs from 1315 to 1322 and ECO starts at 1323.
    UINT firstId;
    const char* label;
    // ECO, for example, sets bits 2, 3, 6 and 7 (0xCC), which shows MRATE, MPERIOD, AVERAGE and
    // TOTAL.
    unsigned shownColumns; // bit k: column k has a check box
};
// Columns: 0 RATE, 1 PERIOD, 2 MRATE, 3 MPERIOD, 4 EXPAND, 5 PRICING, 6 AVERAGE, 7 TOTAL.
constexpr LstRow kLstRows[] = {
    {"PAS", 1307, "Purchase and Sales", 0xFF},
    {"UTL", 1315, "Utility Purchases and Sales", 0xFF},
    {"ECO", 1323, "Economic Summary Analysis", (1u << 2) | (1u << 3) | (1u << 6) | (1u << 7)},
    {"CAP", 1331, "Capacity Utilization Summary", (1u << 0) | (1u << 1) | (1u << 4) | (1u << 6) | (1u << 7)},
    {"REC", 1339, "Recursion Log && Recursed Property", 1u << 0},
    {"INV", 1347, "Inventory Reports", 1u << 0},
    {"SPC", 1355, "Specification Blend", (1u << 0) | (1u << 1) | (1u << 6) | (1u << 7)},
    {"FRM", 1363, "Formula Blend", (1u << 0) | (1u << 1) | (1u << 6) | (1u << 7)},
    {"SUB", 1371, "Process Submodel", (1u << 0) | (1u << 1) | (1u << 6) | (1u << 7)},
    {"MBR", 1379, "Material Balance", (1u << 0) | (1u << 7)},
    {"PEN", 1395, "Penalties", (1u << 2) | (1u << 3) | (1u << 7)},
};
// Indexed by the same k as the bits of shownColumns and the characters of a section string, so the
// order is part of the stored format.
constexpr const char* kLstColumnNames[LST_COLUMN_COUNT] = {"RATE",   "PERIOD",  "MRATE",   "MPERIOD",
                                                           "EXPAND", "PRICING", "AVERAGE", "TOTAL"};
// The GLOBAL row: its three characters and their check boxes.
constexpr UINT kGlobalIds[3] = {1403, 1404, 1407};
// The GLOBAL string has its own numbering: its character 2 is EXPAND, whereas character 2 of a
// section string is MRATE.
constexpr const char* kGlobalColumnNames[3] = {"RATE", "PERIOD", "EXPAND"};
// This is the MBR row's first id 1379 plus column 7. It has to follow if that row's ids move, or
// Defaults would leave out the wrong box.
constexpr UINT ID_MBR_TOTAL = 1386;

// Despite the name, the field is disabled only when `enabled` is false. When it is true, the field
// comes back unchanged, including a predicate it already has.
PropertyField Disabled(PropertyField f, bool enabled)
{
    if (!enabled)
        f.enabled = [](const ControlValues&) { return false; };
    return f;
}

PropertySheetPage MiscellaneousPage(const ReportSheetContext& c)
{
    // The order is the stored index: 0 Volume, 1 Weight, 2 Both. The Defaults handler below writes
    // these indexes as literals, so reordering the list changes what it selects.
    const std::vector<CString> basis = {LoadResourceString(15303), LoadResourceString(15083),
                                        LoadResourceString(15147)};
    PropertySheetPage p;
    p.caption = "Miscellaneous";
    p.defaultsId = ID_DEFAULTS;
    PropertyField submodelFilter =
        SettingDouble(1384, "SubmodelReportValueFilter", "Submodel Value \"Less Than\" Filter ", "%.15g");
    PropertyField blendFilter =
        SettingDouble(1385, "BlendSpecReportValueFilter", "BLNSPEC Value \"Less Than\" Filter", "%.15g");
    // SettingDouble makes its fields lenient; these two filters turn that off again. They also use
    // a different format for Defaults than the "%.15g" they are otherwise shown with.
    for (PropertyField* f : {&submodelFilter, &blendFilter})
    {
        f->lenient = false;
        f->defaultsFormat = "%lf";
    }
    PropertyField objective = SettingCheck(
        1523, "ESObjFnSectionOn", "ESOBJFN: Use the Economic Summary's objective function in the report title");
    PropertyField maxWarn = SettingInteger(1095, "DefaultMaxWarn", "Maximum Warnings");
    // The box can be used only while UseVenkMGOn is on. Its id 1422 is used again on the Outputs
    // page for another setting, so control ids identify a field only within one page.
    PropertyField suppress = Disabled(
        SettingCheck(1422, "SuppressCaseGenerationWarnings", "Suppress CASE Table Generation Warnings (AO only)"),
        c.useVenkMG);
    // These three fields are exempt from the Defaults button, and the handler below does not set
    // them either.
    for (PropertyField* f : {&objective, &maxWarn, &suppress})
        f->keepOnDefaults = true;
    PropertyField subrep = SettingList(16051, "SUBREP", "SUBREP", basis);
    PropertyField blnrep = SettingList(16052, "BLNREP", "BLNREP", basis);
    p.fields = {
        subrep,
        submodelFilter,
        blnrep,
        blendFilter,
        SettingCheck(1238, "ZeroPSSectionOn", "ZEROPS: Suppress Purchases and Sales with Zero Activity"),
        SettingCheck(1239, "SignReverseSectionOn",
                     "SIGNREV: Reverse QUOR sign convention for limiting row marginal values"),
        Disabled(SettingCheck(1521, "VolumeConversionSectionOn",
                              "VBALCONV: Convert all WBAL row marginal values to a volume basis"),
                 !c.volumeBasis),
        SettingCheck(1522, "LimitFlagAlignSectionOn",
                     "LFLAGALIGN: Align the limit flags (> && <) to the left of the value"),
        objective,
        SettingCheck(1356, "SortSDMapOn", "Sort SDMAP/PRMAP by Specific Gravity"),
        SettingInteger(1091, "HtmlLinesPerPage", "HTML Reports: Lines Per Page"),
        SettingInteger(1094, "HtmlFontSize", "HTML Reports: Font Size Scale"),
        SettingCheck(1396, "SortStreamsAlphabeticallyOn", "Sort Streams &Alphabetically"),
        Disabled(SettingInteger(1090, "TextLinesPerPage", "TXT and LST Reports: Lines Per Page"), !c.fromDatabase),
        SettingInteger(1092, "MaxValidationSummaryLineLength", "Maximum Validation Summary Line Length", 80, 500),
        SettingInteger(1093, "MaxValidationTagDisplayWidth", "Maximum Validation Summary Tag Display Width", 10, 500),
        maxWarn,
        suppress,
    };
    // The lists' defaults are fixed ("Both" and "Weight"), not the settings'.
    p.onDefaults = [](ControlValues& controls)
    {
        controls[16051] = "2";
        controls[16052] = "1";
        controls[1238] = "1";
        controls[1239] = "0";
        controls[1521] = "0";
        controls[1522] = "0";
    };
    return p;
}

// The modes combine as follows: with UseQlavOn alone, the BCD, XLR, entry count and !PGUESS_AO
// boxes are enabled and the QVTTC and map boxes are not. With both modes on, the BCD box is
// disabled and the QVTTC and map boxes are enabled. With UseQlavOn off, only the MPS and BCD boxes
// remain, whatever UseVenkMGOn says.
PropertySheetPage OutputsPage(const ReportSheetContext& c)
{
    // Which boxes the open model's nonlinear modes enable.
    const bool mps = true;
    const bool bcd = !(c.useQlav && c.useVenkMG);
    const bool xlr = c.useQlav;
    const bool venk = c.useQlav && c.useVenkMG;
    PropertySheetPage p;
    p.caption = "Outputs";
    p.defaultsId = ID_DEFAULTS;
    PropertyField entries =
        Disabled(SettingInteger(1316, "XlrDiagnosticsNumToDisplay", "Number of Entries in XLR Diagnostics"), xlr);
    entries.lenient = true; // any integer; the builder checks it after OK
    p.fields = {
        Disabled(SettingCheck(1053, "SaveCaseMpsOn", "Save Case MPS Files"), mps),
        Disabled(SettingCheck(1052, "CreateMPSBCDOn", "Create MPS&BCD File"), bcd),
        Disabled(SettingCheck(1834, "CreateXlr", "Create XLR File"), xlr),
        entries,
        Disabled(SettingCheck(1422, "CreateQVTTCFile", "Create QVTTC File"), venk),
        Disabled(SettingCheck(1239, "DeleteMapFil", "Delete *.map and *.fil Files at the End of the Run"), venk),
        Disabled(SettingCheck(1875, "VENK_CreatePguessAO", "Create !PGUESS_AO Excel file"), xlr),
    };
    // The entry count follows "Create XLR File" once the box is clicked;
    // opening the page keeps the enabling of the modes.
    if (xlr)
    {
        // The flag is shared because the two handlers below are separate copies that must see the
        // same state, and it has to outlive this function. Each built page gets its own flag, so a
        // newly opened sheet starts as not clicked.
        auto clicked = std::make_shared<bool>(false);
        // Index 3 is the entry count's position in the list above; a field inserted before it
        // would receive this rule instead. The assignment replaces the predicate from Disabled, so
        // it is made only when xlr is true. Otherwise the entry would become enabled in a mode
        // that has no XLR file.
        p.fields[3].enabled = [clicked](const ControlValues& controls)
        { return !*clicked || IsControlChecked(controls, 1834); };
        p.onChange = [clicked](UINT id, ControlValues&)
        {
            if (id == 1834)
                *clicked = true;
        };
    }
    return p;
}

PropertySheetPage AdvancedPage()
{
    PropertySheetPage p;
    p.caption = "Advanced";
    p.defaultsId = ID_DEFAULTS;
    // Control 1316 is also the XLR entry count on the Outputs page. The setting name, not the id,
    // keeps the two values apart in the map.
    PropertyField timeout =
        SettingInteger(1316, "ReportQueryTimeout", "Report Query Timeout (in seconds, 0 = no timeout)");
    timeout.lenient = true; // any integer; the builder checks it after OK
    p.fields = {timeout};
    return p;
}

// Makes one check field for each of the 11 rows times 8 columns, hidden ones included, and then
// three for GLOBAL, 91 in all. The fields are bound to derived value names instead of settings, so
// the builder has to fill and collect their values itself.
PropertySheetPage FormatPage(const ReportSheetContext& c)
{
    PropertySheetPage p;
    p.caption = "LST Report Format";
    p.defaultsId = ID_DEFAULTS;
    std::vector<UINT> shown;
    for (const LstRow& row : kLstRows)
        for (int k = 0; k < LST_COLUMN_COUNT; ++k)
        {
            const UINT id = row.firstId + static_cast<UINT>(k);
            CString caption;
            caption.Format("%s %s: %s", row.setting, row.label, kLstColumnNames[k]);
            PropertyField f = CheckField(id, LstFlagValueName(row.setting, k), caption);
            f.keepOnDefaults = true;
            // A hidden box keeps its flag: it is carried and written back.
            f.hidden = (row.shownColumns & (1u << k)) == 0;
            // Hidden boxes are left out of the list so that Defaults cannot switch on a flag the
            // planner does not see.
            if (!f.hidden && id != ID_MBR_TOTAL)
                shown.push_back(id);
            p.fields.push_back(f);
        }
    for (int k = 0; k < 3; ++k)
    {
        CString caption;
        caption.Format("GLOBAL X-QUOR only: %s", kGlobalColumnNames[k]);
        PropertyField f = Disabled(CheckField(kGlobalIds[k], LstFlagValueName("GLOBAL", k), caption), c.globalModel);
        f.keepOnDefaults = true;
        // The GLOBAL ids are listed even while their boxes are disabled. Marking them then has no
        // effect on the settings, because the builder writes GLOBAL back only for a global model.
        shown.push_back(kGlobalIds[k]);
        p.fields.push_back(f);
    }
    // Defaults checks every shown box but MBR TOTAL and unchecks none.
    p.onDefaults = [shown](ControlValues& controls)
    {
        for (UINT id : shown)
            controls[id] = "1";
    };
    return p;
}

// Reads a value, unlike the framework's function of the same name, which builds a field; the
// parameters tell them apart. A missing setting gives an empty text, which the atoi calls in the
// builder read as 0.
CString SettingText(const CModelSettingValues& s, const char* name)
{
    const CSettingItem* item = s.m_list.FindByName(name);
    return item ? item->GetValueText() : CString();
}

// A setting the model does not have is skipped silently, so the name lists can be applied to any
// settings object.
void SetSettingText(CModelSettingValues& s, const char* name, const CString& text)
{
    if (CSettingItem* item = s.m_list.FindByName(name))
        item->SetValueText(text);
}

// The per-plant values of the Miscellaneous page.
const char* const kPlantValues[] = {"SUBREP",
                                    "BLNREP",
                                    "ZeroPSSectionOn",
                                    "SignReverseSectionOn",
                                    "LimitFlagAlignSectionOn",
                                    "ESObjFnSectionOn",
                                    "VolumeConversionSectionOn"};
// The values of the Miscellaneous page always read from the given settings.
const char* const kSheetValues[] = {"TextLinesPerPage",
                                    "HtmlLinesPerPage",
                                    "HtmlFontSize",
                                    "MaxValidationSummaryLineLength",
                                    "MaxValidationTagDisplayWidth",
                                    "SortStreamsAlphabeticallyOn",
                                    "SortSDMapOn",
                                    "DefaultMaxWarn",
                                    "SuppressCaseGenerationWarnings",
                                    "SubmodelReportValueFilter",
                                    "BlendSpecReportValueFilter"};
// The values of the Outputs and Advanced pages, kept in the open model.
const char* const kOpenModelValues[] = {"SaveCaseMpsOn",       "CreateMPSBCDOn",    "CreateXlr",
                                        "CreateQVTTCFile",     "DeleteMapFil",      "XlrDiagnosticsNumToDisplay",
                                        "VENK_CreatePguessAO", "ReportQueryTimeout"};
// What a global model writes into each local model.
const char* const kLocalValues[] = {"SUBREP",
                                    "BLNREP",
                                    "ZeroPSSectionOn",
                                    "SignReverseSectionOn",
                                    "VolumeConversionSectionOn",
                                    "LimitFlagAlignSectionOn",
                                    "ESObjFnSectionOn",
                                    "TextLinesPerPage",
                                    "HtmlLinesPerPage",
                                    "HtmlFontSize",
                                    "MaxValidationSummaryLineLength",
                                    "MaxValidationTagDisplayWidth",
                                    "DefaultMaxWarn",
                                    "SuppressCaseGenerationWarnings",
                                    "SortStreamsAlphabeticallyOn",
                                    "SubmodelReportValueFilter",
                                    "BlendSpecReportValueFilter"};
// What goes into the given settings after OK (with SUBREP and BLNREP for a
// model that is not global).
const char* const kGivenValues[] = {"ZeroPSSectionOn",
                                    "SignReverseSectionOn",
                                    "VolumeConversionSectionOn",
                                    "LimitFlagAlignSectionOn",
                                    "ESObjFnSectionOn",
                                    "TextLinesPerPage",
                                    "HtmlLinesPerPage",
                                    "HtmlFontSize",
                                    "MaxValidationSummaryLineLength",
                                    "MaxValidationTagDisplayWidth",
                                    "DefaultMaxWarn",
                                    "SuppressCaseGenerationWarnings",
                                    "SortStreamsAlphabeticallyOn",
                                    "SortSDMapOn",
                                    "SubmodelReportValueFilter",
                                    "BlendSpecReportValueFilter"};

// The section flags come from `source`, which may be a local model's settings, but the GLOBAL
// flags always come from `settings`. For a model that is not global the three GLOBAL values are
// still set, as "0", so the map has an entry for each box.
void CopyInLstFlags(const CModelSettingValues& source, const CModelSettingValues& settings, bool global,
                    PropertyValues& values)
{
    for (const char* section : kLstSectionSettings)
    {
        // A section text "101" gives "1" for columns 0 and 2 and "0" for the other six. Decoding
        // fills in the missing columns, so the loop can index all eight.
        const std::vector<bool> flags = DecodeLstFlags(SettingText(source, section), LST_COLUMN_COUNT);
        for (int k = 0; k < LST_COLUMN_COUNT; ++k)
            values[LstFlagValueName(section, k)] = flags[static_cast<size_t>(k)] ? "1" : "0";
    }
    const std::vector<bool> flags =
        global ? DecodeLstFlags(SettingText(settings, "GLOBAL"), 3) : std::vector<bool>(3, false);
    for (int k = 0; k < 3; ++k)
        values[LstFlagValueName("GLOBAL", k)] = flags[static_cast<size_t>(k)] ? "1" : "0";
}

// The counterpart of CopyInLstFlags for one section. A name absent from the map reads as off, and
// the result has exactly `count` characters, so a stored "101" goes back as "10100000" when
// nothing was edited.
CString LstText(const PropertyValues& values, const char* section, int count)
{
    std::vector<bool> flags;
    for (int k = 0; k < count; ++k)
        flags.push_back(ValueText(values, LstFlagValueName(section, k)) == "1");
    return EncodeLstFlags(flags);
}

// This page has no fields of its own: the tree is handed over as extension data. The builder keeps
// a second reference to the same tree, which is how the OK check sees what was changed on the
// page.
PropertySheetPage SelectionPage(std::shared_ptr<ReportSelectionTree> tree)
{
    PropertySheetPage p;
    p.caption = "Selection";
    p.extension = IDD_REPORT_SELECTION_PAGE;
    p.extensionData = std::move(tree);
    return p;
}

// The Selection page's OK: the selection into the model file (the local
// branch into every local model file) and the settings that follow.
void ApplySelection(ReportSelectionTree& tree, CQuorModelFile& model, const std::vector<CQuorModelFile*>& locals)
{
    // A selection the planner left as it was shown changes nothing: neither
    // the model's report selection nor the settings that follow from it.
    if (!tree.Touched())
        return;
    // Apply writes settings as well as returning the XML, so it must stay behind the check above.
    const std::vector<std::string> xml = tree.Apply();
    for (size_t i = 0; i < xml.size(); ++i)
    {
        // Entry i of the XML list belongs to entry i of the tree's plants. The local branch is
        // recognised by its displayed text, so the item's text and string 2649 have to stay equal.
        const bool local = tree.Nodes()[static_cast<size_t>(tree.Plants()[i])].text == LoadResourceString(2649);
        if (!local)
            model.SetReportConfigurationXml(xml[i]);
        else
            for (CQuorModelFile* file : locals)
                file->SetReportConfigurationXml(xml[i]);
    }
}

// Guards the two fields whose pages accept any integer. Text that is no number reads as 0 with
// atoi, which is refused as an entry count but accepted as a timeout, where 0 means none. Only the
// first problem found is reported.
bool CheckReportValues(const PropertyValues& values)
{
    if (std::atoi(ValueText(values, "XlrDiagnosticsNumToDisplay")) <= 0)
    {
        ShowWarningId(2677);
        return false;
    }
    if (std::atoi(ValueText(values, "ReportQueryTimeout")) < 0)
    {
        ShowWarningId(2676);
        return false;
    }
    return true;
}
} // namespace

// The result has `count` flags whatever the length of the text, so callers may index it without a
// check; characters beyond `count` are dropped. `count` must not be negative, as it is converted
// to an unsigned size.
std::vector<bool> DecodeLstFlags(const CString& text, int count)
{
    std::vector<bool> flags(static_cast<size_t>(count), false);
    for (int k = 0; k < count && k < text.GetLength(); ++k)
        flags[static_cast<size_t>(k)] = text[k] == '1';
    return flags;
}

CString EncodeLstFlags(const std::vector<bool>& flags)
{
    CString text;
    for (bool on : flags)
        text += on ? "1" : "0";
    return text;
}

// Gives for instance "@LST.PAS.0". The prefix makes SettingsToValues and ValuesToSettings pass
// over the name, so a flag is never taken for a setting, and the part after the last dot is the
// character's position in the section string.
CString LstFlagValueName(const char* section, int column)
{
    CString name;
    name.Format("%cLST.%s.%d", SETTINGS_DERIVED_PREFIX, section, column);
    return name;
}

// The format page goes last so that the indexes of the other pages are the same with and without
// it, which matters because the start page is remembered as a number.
std::vector<PropertySheetPage> MakeReportOptionPages(const ReportSheetContext& c, bool withFormatPage)
{
    RegisterReportSheetStrings();
    std::vector<PropertySheetPage> pages = {MiscellaneousPage(c), OutputsPage(c), AdvancedPage()};
    if (withFormatPage)
        pages.push_back(FormatPage(c));
    return pages;
}

// Works on a copy: the option values are read into the run's map first and written out only after
// OK. The return value does not tell OK from Cancel, and it is also TRUE when there is no window
// to show the sheet.
BOOL RunReportSettingsSheet(CQuorModelFile& model, CModelSettingValues& settings, CQuorWinGlobalOptions& options)
{
    RegisterReportSheetStrings();
    if (!HasPropertySheetRunner())
    {
        ShowWarning("Reporting: not available in this build (no window to show the sheet).");
        return TRUE;
    }
    const SettingsSheetContext sc = MakeSettingsSheetContext(model, settings);
    // The open model may be the edited one, in which case `open` and `settings` can be the same
    // object. That does no harm to the write-back, as the names written to each do not overlap.
    CModelSettingValues& open = sc.openModel->m_settings;
    ReportSheetContext c;
    c.volumeBasis = open.m_list.FindByName("VOLBASIS") && std::atoi(SettingText(open, "VOLBASIS")) != 0;
    c.fromDatabase = sc.openFromDatabase;
    c.useQlav = std::atoi(SettingText(open, "UseQlavOn")) != 0;
    // A negative value counts as off here, while any value but 0 switches UseQlavOn on.
    c.useVenkMG = std::atoi(SettingText(open, "UseVenkMGOn")) > 0;
    c.globalModel = model.IsGlobal();
    c.periodicModel = model.IsPeriodic();
    c.listingReports = AppSession().ListReport();

    // The per-plant values of a global model come from its first local
    // model; without local models they are the model's own and are written
    // back only into it, so nothing unedited changes.
    const bool spread = c.globalModel && !sc.localModels.empty();
    // A reference, not a copy: it shows the first local model's current settings, so the values
    // are taken from it before anything is written back.
    const CModelSettingValues& plant = spread ? sc.localModels.front()->m_settings : settings;

    // The Selection page's tree, from the model's selection and, for a
    // global model, its first local model's.
    auto tree = std::make_shared<ReportSelectionTree>();
    ReportSelectionContext selection;
    selection.settings = &settings;
    selection.global = c.globalModel;
    selection.periodic = c.periodicModel;
    selection.listing = c.listingReports;
    LoadReportSelectionXml(model, selection.xml, AppSession().Version());
    if (c.globalModel && !sc.localModels.empty())
        LoadReportSelectionXml(*sc.localModels.front(), selection.localXml, AppSession().Version());
    // A selection that cannot be read does not stop the sheet: the error goes to the run log and
    // the sheet opens with the part of the tree that was built.
    if (!tree->Build(selection))
        WriteRunMessage("The report selection of model " + model.m_strModelName + " could not be read.", RUNMSG_ERROR);

    PropertySheetRun run;
    run.title = LoadResourceString(827);
    run.sheetId = IDD_REPORT_SETTINGS_SHEET;
    run.pages = MakeReportOptionPages(c, c.periodicModel && c.listingReports);
    // The Selection page becomes page 0, followed by Miscellaneous 1, Outputs 2, Advanced 3 and,
    // if present, the format page 4. The OK check and the remembered start page rely on these
    // positions.
    run.pages.insert(run.pages.begin(), SelectionPage(tree));
    for (const char* name : kPlantValues)
        run.values[name] = SettingText(plant, name);
    // On a volume basis the conversion box is disabled, so the planner could not clear a stored
    // "1". It is cleared here, after the copy loop that would otherwise overwrite it, and the
    // write-back after OK then stores the "0".
    if (c.volumeBasis)
        run.values["VolumeConversionSectionOn"] = "0";
    for (const char* name : kSheetValues)
        run.values[name] = SettingText(settings, name);
    // Depends on the periodic model alone, not on the LST switch that decides whether the format
    // page is shown. The write-back has the same condition; without this copy it would find no
    // flags in the map and store all zeros.
    if (c.periodicModel)
        CopyInLstFlags(plant, settings, c.globalModel, run.values);
    for (const char* name : kOpenModelValues)
        run.values[name] = SettingText(open, name);
    const int start = options.ReportSettingsStartPage;
    // The remembered page may not exist this time. If it was 4, the format page, and this sheet
    // has only pages 0 to 3, the sheet opens on page 0.
    run.startPage = start >= 0 && start < static_cast<int>(run.pages.size()) ? start : 0;
    // The Selection page stores its tree at each OK, before the checks of
    // the other values, so a later Cancel keeps it.
    std::vector<CQuorModelFile*> locals = sc.localModels;
    // The check can run several times, once for each OK that is refused. The tree is held by
    // shared pointer and the local list by value, but the model by reference, so it has to live
    // until the sheet is closed.
    run.sheetCheck = [tree, &model, locals](const PropertyValues& values, const std::vector<bool>& pagesShown)
    {
        if (!pagesShown.empty() && pagesShown[0])
            ApplySelection(*tree, model, locals);
        return CheckReportValues(values);
    };

    const bool ok = RunPropertySheet(run);
    // Stored before the result is looked at, so the page is remembered after Cancel too.
    options.ReportSettingsStartPage = run.lastPage;
    if (!ok)
        return TRUE;

    const PropertyValues& v = run.values;
    // The map holds the first local model's per-plant values, so after OK the other local models
    // receive them as well, even where they differed before. SortSDMapOn is not spread; it goes
    // only into the given settings.
    if (spread)
        for (CQuorModelFile* local : sc.localModels)
            for (const char* name : kLocalValues)
                SetSettingText(local->m_settings, name, ValueText(v, name));
    // For a spread global model these two come from a local model and go back only to the local
    // models; the global model's own values stay as they are. The other per-plant values are
    // written to both.
    if (!spread)
        for (const char* name : {"SUBREP", "BLNREP"})
            SetSettingText(settings, name, ValueText(v, name));
    for (const char* name : kGivenValues)
        SetSettingText(settings, name, ValueText(v, name));
    if (c.periodicModel)
    {
        // The section strings go back to where CopyInLstFlags took them from: the local models of
        // a spread global model, otherwise the given settings.
        std::vector<CModelSettingValues*> targets;
        if (spread)
            for (CQuorModelFile* local : sc.localModels)
                targets.push_back(&local->m_settings);
        else
            targets.push_back(&settings);
        for (CModelSettingValues* target : targets)
            for (const char* section : kLstSectionSettings)
                SetSettingText(*target, section, LstText(v, section, LST_COLUMN_COUNT));
        // GLOBAL has three characters and belongs to the global model itself, so it is written to
        // its settings and not to the targets above.
        if (c.globalModel)
            SetSettingText(settings, "GLOBAL", LstText(v, "GLOBAL", 3));
    }
    // These values were read from the open model and return there, even when the sheet edits
    // another model.
    for (const char* name : kOpenModelValues)
        SetSettingText(open, name, ValueText(v, name));
    return TRUE;
}

BOOL RunOpenModelReportSettingsSheet()
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return FALSE;
    // Passes the open model's own settings, so the given and the open settings are one object on
    // this road.
    return RunReportSettingsSheet(*model, model->m_settings, GetProgramOptions());
}
