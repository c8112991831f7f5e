/*
 * Builds the pages of the model settings sheet from a context that tells which model is edited and
 * which one is open. Each builder lists its fields, then adds defaults, enabling rules and
 * handlers; MakeModelSettingsPages puts the pages in order and decides which optional ones appear.
 * Rules that depend on the context are fixed when a page is built, while rules that depend on
 * other controls are evaluated from the current control values. Handlers outlive the builders, so
 * they capture copies, though the model pointers inside a copied context must stay valid as long
 * as the sheet. Separate helpers split titles and check typed values.
 */
#include "ui/settings/ModelSettingsPages.h"

#include "ui/commands/FileCommands.h"
#include "model/settings/SettingLimits.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "ui/settings/OutputDatabasePage.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/PathUtils.h"

#include <cstdio>
#include <cstdlib>

namespace
{
CString Res(UINT id)
{
    // Registering first lets a page builder be called by itself, without MakeModelSettingsPages
    // having run.
    RegisterSettingsStrings();
    return LoadResourceString(id);
}

PropertySheetPage Page(const char* caption, FieldTable fields)
{
    PropertySheetPage page;
    page.caption = caption;
    page.fields = std::move(fields);
    page.defaultsId = IDC_SETTINGS_DEFAULTS;
    return page;
}

PropertyField& Field(PropertySheetPage& page, UINT id)
{
    // Returns a reference into the page's own table, so callers edit the field in place; it must
    // not be kept once fields are added. An unknown id throws, which exposes a mistyped id as soon
    // as the page is built.
    for (PropertyField& f : page.fields)
        if (f.controlId == id)
            return f;
    throw std::logic_error("no such field");
}

// A literal default: the stored text Defaults shows, in the format given.
void Literal(PropertySheetPage& page, UINT id, const char* text, const char* format = nullptr)
{
    // Leaving out the format sets it to null, so a format given earlier for the same field is
    // dropped.
    PropertyField& f = Field(page, id);
    f.defaultValue = text;
    f.defaultsFormat = format;
}

void DefaultsFormat(PropertySheetPage& page, UINT id, const char* format)
{
    Field(page, id).defaultsFormat = format;
}

std::function<bool(const ControlValues&)> Always(bool on)
{
    // The answer is captured when the page is built and ignores the controls, which suits
    // conditions that cannot change while the sheet is open.
    return [on](const ControlValues&) { return on; };
}
} // namespace

// --- General.

PropertySheetPage MakeGeneralPage(const SettingsSheetContext& c)
{
    // The limit of 72 is three times 24, the room SplitModelTitle has in TITLE1 to TITLE3.
    // Changing one means changing the other.
    PropertyField title = TextField(IDC_GENERAL_TITLE, SETTINGS_TITLE, "Model Title", 72);
    PropertySheetPage page =
        Page("General",
             {title, SettingText(16068, "VOL", "VOL  Default Volume Measure Text", 24),
              SettingText(16070, "GVOL", "GAS  Default Gas Volume Measure Text", 24),
              SettingText(16069, "WGT", "WGT  Default Weight Measure Text"),
              SettingText(16071, "TIME", "TIME  Planning Period Text", 24),
              SettingText(16053, "POOLCHAR", "POOLCHAR  Crude Pool Characters", 36),
              SettingDouble(16062, "GALS", "GALS  TEL Conversion Factor"),
              SettingDouble(16056, "VTW", "VTW  VTW Conversion Factor"),
              SettingDouble(16058, "GVTW", "GVTW  GVTW Gas Volume to Weight Conversion Factor"),
              SettingDouble(16057, "SOURCE", "SOURCE  Percentage of transfer costs allocated to source local model"),
              SettingCheck(IDC_GENERAL_FIXBAL, "FIXBAL", "&FIXBAL  Fix Material Bal Rows to EQUAL for LOCAL models "),
              SettingCheck(IDC_GENERAL_FIXBALG, "FIXBALG",
                           "&FIXBALG  Fix Material Bal Rows to EQUAL for DEPOTS in GLOBAL model"),
              SettingCheck(16065, "NXSCALE", "&NXSCALE  Allow property scaling of N/X rows in submodels"),
              SettingList(16047, "VOLBASIS", "VOLBASIS  Model Basis", {Res(15303), Res(15083)}, {1, 0}),
              SettingCheck(IDC_GENERAL_USE_CPLEX, "UseCplex", "&Use CPlex Optimizer"),
              SettingCheck(IDC_GENERAL_ADVANCED, "UseQlavOn", "Use Advanced Optimization"),
              SettingCheck(IDC_GENERAL_ADVANCED_QVT, "UseVenkMGOn", "Advanced Non-Linear (QVT)"),
              CheckField(IDC_GENERAL_BASE_VENK, SETTINGS_BASE_NONLINEAR, "Base Non-Linear (VENK)")});
    // The first entry stores 1 and the second stores 0, so position and value run in opposite
    // directions. A stored 7 matches neither and selects position 0, the volume entry, while the
    // default "0" selects the second.
    PropertyField& volbasis = Field(page, 16047);
    volbasis.listFallback = 0; // any value but 0 stands for volume
    Literal(page, 16068, "BBLS");
    Literal(page, 16070, "KSCF");
    Literal(page, 16069, "MTONS");
    Literal(page, 16071, "DAY");
    Literal(page, 16053, "1234567890abcdefghij");
    // The stored default is "42", which the format shows as "42.0".
    Literal(page, 16062, "42", "%.1f");
    Literal(page, IDC_GENERAL_FIXBAL, "0");
    Literal(page, IDC_GENERAL_FIXBALG, "0");
    Literal(page, 16047, "0"); // "Weight"
    Literal(page, IDC_GENERAL_ADVANCED, "0");
    Literal(page, IDC_GENERAL_ADVANCED_QVT, "0");
    Literal(page, IDC_GENERAL_BASE_VENK, "0");
    Field(page, IDC_GENERAL_USE_CPLEX).keepOnDefaults = true;

    // The TEL factor and the crude pool characters can be edited for a local model, the transfer
    // cost share and FIXBALG for the global one. The fields stay on the page in both cases and are
    // merely disabled.
    const bool global = c.editedGlobal;
    Field(page, 16062).enabled = Always(!global);
    Field(page, 16053).enabled = Always(!global);
    Field(page, 16057).enabled = Always(global);
    Field(page, IDC_GENERAL_FIXBALG).enabled = Always(global);
    // A local model of an open global model, or a sheet opened from an
    // execution dialog, shows the advanced-optimization choice read-only.
    const bool locked = (c.openGlobal && !global) || c.fromExecutionDialog;
    Field(page, IDC_GENERAL_ADVANCED).enabled = Always(!locked);
    // Unlike the constant rules around it, this one is evaluated against the current values: the
    // two mode buttons open as soon as advanced optimization is checked, unless the whole choice
    // is locked.
    auto radios = [locked](const ControlValues& v) { return !locked && IsControlChecked(v, IDC_GENERAL_ADVANCED); };
    Field(page, IDC_GENERAL_ADVANCED_QVT).enabled = radios;
    Field(page, IDC_GENERAL_BASE_VENK).enabled = radios;

    page.onInit = [global](ControlValues& v)
    {
        // The FIXBALG box is disabled for a local model, so a stored 1 is cleared here; the user
        // would have no way to uncheck it.
        if (!global)
            v[IDC_GENERAL_FIXBALG] = "0";
    };

    const bool previousBase = c.previousNonlinearMode == 1;
    // Copied because the parameter is a reference that may be gone by the time a control changes.
    // The copy still points to the same models and settings.
    const SettingsSheetContext context = c;
    // The state at opening is kept for comparison, so that a box set back to where it started does
    // not ask for a new generation.
    const bool fixbalAtOpening = c.settings->m_FIXBAL.GetValue() != 0;
    const bool fixbalgAtOpening = c.settings->m_FIXBALG.GetValue() != 0;
    page.onChange = [previousBase, context, fixbalAtOpening, fixbalgAtOpening](UINT id, ControlValues& v)
    {
        const bool on = IsControlChecked(v, id);
        switch (id)
        {
        case IDC_GENERAL_ADVANCED:
            // Checking advanced optimization selects one of the two modes: Base when the previous
            // mode was 1, otherwise QVT. Unchecking it makes both expressions false, so both
            // buttons go to "0".
            v[IDC_GENERAL_ADVANCED_QVT] = on && !previousBase ? "1" : "0";
            v[IDC_GENERAL_BASE_VENK] = on && previousBase ? "1" : "0";
            break;
        case IDC_GENERAL_ADVANCED_QVT:
        case IDC_GENERAL_BASE_VENK:
        {
            // Two radio buttons: one of them is chosen while advanced optimization is on.
            const UINT other = id == IDC_GENERAL_ADVANCED_QVT ? IDC_GENERAL_BASE_VENK : IDC_GENERAL_ADVANCED_QVT;
            // Setting the partner to the opposite state keeps exactly one button chosen: choosing
            // QVT clears Base, and clearing QVT chooses Base. With advanced optimization off, the
            // pair is left alone, as both are meant to be clear then.
            if (IsControlChecked(v, IDC_GENERAL_ADVANCED))
                v[other] = on ? "0" : "1";
            break;
        }
        case IDC_GENERAL_FIXBAL:
            // A changed material-balance rule makes the models concerned generate again, at once.
            if (on == fixbalAtOpening)
                break;
            if (context.editedGlobal)
            {
                // A change to the global model's rule concerns the local models whose own FIXBAL
                // is 0; one that already has it on is passed over. The flag goes straight into
                // those models' settings and not into the page's values.
                for (CQuorModelFile* local : context.localModels)
                    if (local->m_settings.m_FIXBAL.GetValue() == 0)
                        local->m_settings.m_GenerateOn.SetValue(1);
            }
            else if (context.openModel->m_settings.m_FIXBAL.GetValue() == 0)
                context.settings->m_GenerateOn.SetValue(1);
            break;
        case IDC_GENERAL_FIXBALG:
            if (on != fixbalgAtOpening)
                context.openModel->m_settings.m_GenerateOn.SetValue(1);
            break;
        default: break;
        }
    };
    return page;
}

CString JoinModelTitle(const CModelSettingValues& s)
{
    // The parts are joined without a separator, so spaces between them have to be in the stored
    // text. Parts shorter than 24 characters close up: "AB" and "CD" give "ABCD", which
    // SplitModelTitle would then put into TITLE1 alone.
    return s.m_TITLE1.GetValue() + s.m_TITLE2.GetValue() + s.m_TITLE3.GetValue();
}

void SplitModelTitle(const CString& title, CModelSettingValues& s)
{
    // The later parts are cleared first, so a title that has become shorter leaves no old tail
    // behind. A title of 50 characters is stored as 24, 24 and 2; one of exactly 24 fills TITLE1
    // and leaves the others empty. Anything beyond 72 is dropped.
    s.m_TITLE2.SetValue("");
    s.m_TITLE3.SetValue("");
    s.m_TITLE1.SetValue(title.Left(24));
    if (title.GetLength() > 24)
        s.m_TITLE2.SetValue(title.Mid(24, 24));
    if (title.GetLength() > 48)
        s.m_TITLE3.SetValue(title.Mid(48, 24));
}

// --- Notes, Tolerances, Currency.

PropertySheetPage MakeNotesPage()
{
    FieldTable fields;
    // Ids and names run in step: NOTE1 is control 16052 and NOTE20 is control 16071. The dialog's
    // note boxes must therefore have consecutive ids.
    for (int n = 1; n <= 20; ++n)
    {
        CString name, caption;
        name.Format("NOTE%d", n);
        caption.Format("Note %d", n);
        PropertyField f = SettingText(static_cast<UINT>(16051 + n), name, caption, 24);
        f.defaultValue = "";
        fields.push_back(f);
    }
    return Page("Notes", fields);
}

PropertySheetPage MakeTolerancesPage(const SettingsSheetContext& c)
{
    PropertySheetPage page =
        Page("Tolerances",
             {SettingDouble(16057, "SMALL", "SMALL  Smallest absolute value generated into matrix", "%.15g"),
              SettingDouble(16058, "RSMALL", "RSMALL  Smallest recursed value updated into matrix", "%.15g"),
              SettingDouble(16059, "FSMALL", "FSMALL  Smallest stream property activity updated", "%.15g"),
              SettingDouble(16060, "FSMALL2", "FSMALL2  Smallest additive property activity updated", "%.15g"),
              SettingDouble(16061, "DSMALL", "DSMALL  Smallest value stored in !PDIST", "%.15g"),
              SettingDouble(16062, "EDSMALL", "EDSMALL  Smallest error distribution updated in matrix", "%.15g"),
              SettingDouble(16065, "WSMALL", "WSMALL  Smallest absolute matrix value", "%.15g"),
              SettingDouble(16063, "WLARGE", "WLARGE  Largest absolute matrix value", "%.15g"),
              SettingDouble(16064, "ADSMALL", "ADSMALL  Smallest absolute value for ASSAYS data", "%.15g"),
              SettingCheck(1422, "REPLACESMALL", "Replace numbers in ASSAYS less than ADSMALL with a zero"),
              SettingAtoi(1245, "ARANGE", "ARANGE  Maximum order of magnitude range for linear matrix coefficients")});
    // These formats apply to the text that Defaults shows; the fields themselves use 15
    // significant digits. The choice matters for small numbers: 0.00001 is shown as 0.00001 with
    // "%.5f" but as 1e-05 with "%g".
    for (UINT id : {16057u, 16058u, 16059u, 16060u, 16061u, 16064u})
        DefaultsFormat(page, id, "%.5f");
    for (UINT id : {16062u, 16065u, 16063u})
        DefaultsFormat(page, id, "%g");
    // The input-data warnings apply only in the advanced non-linear mode.
    for (UINT id : {16065u, 16063u, 16064u, 1422u, 1245u})
        Field(page, id).enabled = Always(c.openVenkMG);
    return page;
}

PropertySheetPage MakeCurrencyPage(const SettingsSheetContext& c)
{
    PropertySheetPage page =
        Page("Currency", {SettingText(16070, "MONEY", "MONEY  Default Currency Text", 24),
                          SettingDouble(16067, "MSCALE", "MSCALE  Currency Scale Factor", "%.15g"),
                          SettingText(16068, "MSCALETEXT", "MSCALE  Currency Scale Text", 24),
                          SettingDouble(16071, "APDR", "APDR  Annual Percentage Discount Rate", "%.15g")});
    Literal(page, 16070, "$");
    Literal(page, 16067, "1", "%g");
    Literal(page, 16068, "$");
    Literal(page, 16071, "0", "%.1f");
    // A local model of a global model takes the scale from the global model.
    const bool fromGlobal = c.openGlobal && !c.editedGlobal;
    Field(page, 16067).enabled = Always(!fromGlobal);
    Field(page, 16068).enabled = Always(!fromGlobal);
    return page;
}

double ReadCurrencyScale(const CString& text)
{
    double value = 1.0;
    // The scale returned is never zero. Empty text, text that does not start with a number, and
    // any form of zero bring up notice 1819 and give 1. Reading stops at the first character that
    // does not fit, so "2.5x" gives 2.5 without a notice.
    if (std::sscanf(text.GetString(), "%lf", &value) != 1 || value == 0.0)
    {
        ShowNotice(FormatSettingsMessage(1819), "");
        value = 1.0;
    }
    return value;
}

// --- Miscellaneous.

PropertySheetPage MakeMiscellaneousPage(const SettingsSheetContext& c)
{
    PropertyField minobj = SettingDouble(16130, "MINOBJ", "MINOBJ  Minimum Objective Function Constraint", "%.15g");
    // A cleared box stands for the same 1e30 that is set as the default below, so leaving it blank
    // and pressing Defaults mean the same.
    minobj.emptyMeans = "1e30";
    PropertySheetPage page = Page(
        "Miscellaneous",
        {SettingCheck(16131, "KEEPLOCL", "&KEEPLOCL  Retain local model BUY/SELL table ROWS structure"),
         SettingCheck(16132, "BLDSLACK", "&BLDSLACK  Build Explicit Slack Vectors for all Blend Specifications"),
         SettingCheck(16133, "SAVESVF", "&SAVESVF  Create L.P. Problem Save Files"),
         SettingCheck(16134, "CRUDEXLS", "&CRUDEXLS  Create ! Crude Spreadsheet Files During Matrix Generation"),
         SettingCheck(16135, "GOGEN", "&GOGEN  Generate Using Global Optimization Conventions"), minobj,
         SettingDouble(16071, "PERIODTIME", "TIME  Number of Days per Standard Period", "%.15g"),
         SettingDouble(16072, "PeriodLength", "Period Length for Non-Periodic Models"),
         SettingAtoi(IDC_MISC_RESTART_EXCEL, "RESTARTEXCEL", "Number of Cases to Solve Before Restarting Excel"),
         SettingList(1257, "CaseBound", "Case Stack Bound Updates", {Res(385), Res(386)}),
         SettingCheck(1218, "AutomateMixedWeightVolOn", "&Automate Mixed Weight/Volume Structures"),
         SettingCheck(1220, "OverrideStaticQualsOn", "&Override Transferred Static Qualities"),
         SettingCheck(1215, "SaveInputToSpreadsheetsOn", "Save &Copy of Assembled Tables to Spreadsheets Using Excel"),
         SettingCheck(IDC_MISC_EXTENDED_TAGS, "UseExtendedTagsOn", "&Use Extended Tags"),
         SettingCheck(IDC_MISC_PRESERVE_TAGS, "PreserveOrigTagsOn", "Preser&ve Original Tags"),
         SettingCheck(1219, "ConvertPropSpecsToIndexOn", "Convert &Property Specs to Index Specs"),
         SettingCheck(1274, "NewCrudeBeforeCommentOn", "Add New Crudes to Assay Data Before Comments"),
         SettingText(IDC_MISC_SET_FILE, "SetFile", "Active Scenario Evaluation Tool Configuration File")});
    Literal(page, 16130, "1e30");
    DefaultsFormat(page, 16071, "%g");
    Literal(page, 16072, "0");
    Literal(page, IDC_MISC_RESTART_EXCEL, "1000");
    Literal(page, IDC_MISC_SET_FILE, "");

    // Both period fields are closed when the open model is periodic. PERIODTIME needs
    // openHasPerCase as well, so a non-periodic model may offer the period length alone.
    Field(page, 16071).enabled = Always(!c.openPeriodic && c.openHasPerCase);
    Field(page, 16072).enabled = Always(!c.openPeriodic);
    Field(page, 16131).enabled = Always(c.editedGlobal);
    Field(page, 1218).enabled = Always(c.editedGlobal);
    Field(page, 1220).enabled = Always(c.editedGlobal && c.openVenkMG);
    Field(page, IDC_MISC_SET_FILE).enabled = Always(!c.editedGlobal);
    // A model kept in a model database always uses extended tags, unless the
    // open model is in the advanced non-linear mode.
    const bool forcedTags = c.openFromDatabase && !c.openVenkMG;
    // The tag choice is closed in two cases: when extended tags are forced, and for a local model
    // under an open global model. The second case keeps the stored choice, while the first also
    // changes it in onInit.
    const bool tagsEnabled = !forcedTags && !(c.openGlobal && !c.editedGlobal);
    Field(page, IDC_MISC_EXTENDED_TAGS).enabled = Always(tagsEnabled);
    // Follows the extended tags box as it stands now, so it opens and closes while the user works
    // on the page.
    Field(page, IDC_MISC_PRESERVE_TAGS).enabled = [](const ControlValues& v)
    { return IsControlChecked(v, IDC_MISC_EXTENDED_TAGS); };
    page.onInit = [forcedTags](ControlValues& v)
    {
        // The box is disabled when tags are forced, so it is checked here whatever was stored;
        // otherwise it could show an unchecked state that the user cannot alter.
        if (forcedTags)
            v[IDC_MISC_EXTENDED_TAGS] = "1";
    };
    page.onChange = [](UINT id, ControlValues& v)
    {
        // Preserving original tags is offered only together with extended tags. Since its box
        // closes when extended tags are switched off, it is cleared at the same moment and cannot
        // stay checked out of reach.
        if (id == IDC_MISC_EXTENDED_TAGS && !IsControlChecked(v, IDC_MISC_EXTENDED_TAGS))
            v[IDC_MISC_PRESERVE_TAGS] = "0";
    };

    // Taken once and captured by value for the button below. Without an open model the folder is
    // an empty path.
    const CString folder = c.openModel ? c.openModel->GetModelDirectory() : CString();
    const bool browseEnabled = !c.editedGlobal;
    PageButton browse;
    browse.controlId = IDC_MISC_BROWSE_SET_FILE;
    browse.caption = "&...";
    browse.enabled = Always(browseEnabled);
    browse.onClick = [folder](ControlValues& v)
    {
        FileDialogRequest request;
        request.filter = Res(926);
        request.folder = folder;
        const std::vector<CString> chosen = ChooseFilesInDialog(request);
        // Nothing chosen leaves the file box as it was. If several files come back, the first one
        // is used.
        if (chosen.empty())
            return;
        // The path is made relative to the model's folder first, and that result is what the
        // second step reduces.
        const CString relative = MakeRelativePath(folder, chosen.front());
        v[IDC_MISC_SET_FILE] = ReduceToRootRelativePath(folder, relative);
    };
    page.buttons.push_back(browse);
    return page;
}

bool ValidateRestartExcel(const CString& text)
{
    RegisterSettingsStrings();
    if (text.IsEmpty())
    {
        ShowWarningId(2678);
        return false;
    }
    // Starting from 0 lets one test cover two cases: a typed 0, and text with no leading number,
    // where sscanf leaves the variable alone. "abc" therefore gets message 2679, while "12abc" is
    // read as 12 and accepted. Empty text was already answered with its own message, 2678.
    int value = 0;
    std::sscanf(text.GetString(), "%d", &value);
    if (value == 0)
    {
        ShowWarningId(2679);
        return false;
    }
    return true;
}

// --- Size Limits.

namespace
{
// Ties a size setting to its control, its default and the string that names it in messages. A
// nameId of 0, as for MaxCuts, means that the page does not check the value.
struct SizeLimit
{
    UINT id;
    const char* name;
    UINT nameId;
    const char* defaults;
};

// The limits themselves are those a client's setter checks too
// (model/settings/SettingLimits.h).
const SizeLimit kSizeLimits[] = {
    {16247, "ModelTables", 15486, "500"},
    {16248, "TableRows", 15487, "2400"},
    {16249, "TableColumns", 15488, "1500"},
    {16250, "TableRowColumns", 15489, "100000"},
    {16251, "LPMatrixRows", 15490, "16000"},
    {16252, "LPMatrixColumns", 15491, "32000"},
    {16253, "LPNonZeros", 15492, "240000"},
    {16254, "RecursedItems", 15493, "6000"},
    {16255, "RecursedCoefficients", 15494, "36000"},
    {16256, "MaxCuts", 0, "200"},
};
} // namespace

bool CheckSizeLimit(int value, int minimum, int normalMaximum, UINT nameId)
{
    const CString name = Res(nameId);
    CString number;
    // There are three outcomes. Below the minimum the value is refused with a warning, up to ten
    // times the normal maximum it passes silently, and above that the user decides. With a normal
    // maximum of 2400, 24000 passes and 24001 brings up the question.
    if (value < minimum)
    {
        number.Format("%d", minimum);
        ShowWarningFormat2(15209, name, number);
        return false;
    }
    // The product is formed in 64 bits because ten times a large limit can exceed an int:
    // 300000000 would give 3000000000.
    if (static_cast<long long>(value) > 10LL * normalMaximum)
    {
        number.Format("%d", normalMaximum);
        return AskYesNo(FormatSettingsMessage(15485, name, number), Res(10012)) == IDYES;
    }
    return true;
}

PropertySheetPage MakeSizeLimitsPage()
{
    // Paired with kSizeLimits by position, so both tables need the same length and order. A row
    // inserted in one alone would put labels on the wrong settings.
    static const char* const kLabels[] = {"Total Model Tables",
                                          "Rows in a Table",
                                          "Columns in a Table",
                                          "Rows * Columns in a Table",
                                          "Matrix Rows",
                                          "Matrix Columns",
                                          "Non-Zero Matrix Coefficients",
                                          "Recursed Items",
                                          "Recursed Matrix Coefficients",
                                          "Max Crude Cuts"};
    FieldTable fields;
    for (size_t i = 0; i < std::size(kSizeLimits); ++i)
    {
        PropertyField f = SettingAtoi(kSizeLimits[i].id, kSizeLimits[i].name, kLabels[i]);
        f.defaultValue = kSizeLimits[i].defaults;
        fields.push_back(f);
    }
    // The first row is ModelTables, so this relies on it staying at the top of kSizeLimits.
    fields.front().enabled = Always(false); // shown, not edited
    PropertySheetPage page = Page("Size Limits", fields);
    page.validate = [](const ControlValues& v)
    {
        std::vector<FieldError> errors;
        for (const SizeLimit& limit : kSizeLimits)
        {
            // The bounds are looked up by setting name; a name without an entry there is skipped,
            // just as a row without a nameId is.
            const SizeSettingLimit* range = FindSizeSettingLimit(limit.name);
            if (limit.nameId == 0 || !range)
                continue;
            const int value = std::atoi(ControlText(v, limit.id));
            if (!CheckSizeLimit(value, range->minimum, range->normalMaximum, limit.nameId))
            {
                // CheckSizeLimit has already spoken to the user, so the error carries the control
                // and the message id but no text. The id repeats the decision made there: 15209
                // for a value below the minimum, 15485 for a large one the user declined. A large
                // value the user accepts adds no error.
                errors.push_back({limit.id, value < range->minimum ? 15209u : 15485u, CString()});
                // Stopping at the first rejected limit keeps the user from facing a row of message
                // boxes for one attempt.
                break;
            }
        }
        return errors;
    };
    return page;
}

// --- Scheduling pages.

PropertySheetPage MakeSxGeneralPage()
{
    // The scheduling pages reuse control ids: 16261 is the number of MIP passes here, the
    // scheduled rest periods on SX Advanced and a check box on SX Display. Code that reads a
    // control by id has to know which page its values come from.
    return Page(
        "SX General",
        {SettingDouble(16250, "TankToleranceOn", "Default Relative Tank Tolerance ( 0 to 1)"),
         SettingDouble(16258, "ScheduleOperationMoveIncrement", "Schedule Operation Move Increment in Hours"),
         SettingInteger(16256, "MaximumRecursionPasses", "Maximum SX Outer Recursion Passes"),
         SettingCheck(1263, "SXCreateMipOrd", "&Create MIP Order File"),
         SettingList(1259, "SXMipMethod", "MIP Invocation Strategy", {Res(362), Res(363), Res(474)}),
         SettingInteger(16263, "SXMipIdenticalPasses", "Terminate MIP Invocation after this Many Identical Solutions"),
         SettingInteger(16261, "SXMipPasses", "Maximum Number of SX Recursion Passes Invoking MIP *")});
}

PropertySheetPage MakeSxAdvancedPage(const SettingsSheetContext& c)
{
    PropertySheetPage page =
        Page("SX Advanced",
             {SettingCheck(1286, "DetailedSxEventLoggingOn", "&Detailed Event Logging"),
              SettingCheck(1287, "ExecuteSearchOn", "Execute Search Algorithm"),
              SettingList(1258, "RatioReceipts", "Processing of Receipt to Multiple Tanks", {Res(359), Res(360)}),
              SettingList(135, "IEMPTY", "IEMPTY      Strategy for Resolving Tank Emptying Conflicts",
                          {Res(608), Res(609), Res(610)}),
              SettingDouble(16257, "TargetBoundRelaxation", "Relax Step Bounds for SX Recursion"),
              SettingDouble(16263, "TransitionTimeToleranceHours", "Transition Time Tolerance Hours"),
              SettingInteger(16259, "RestPeriods", "Rest Periods (End of Schedule Periods Without MIP)", 0, 36),
              SettingInteger(16261, "ScheduledRestPeriods", "Number of Scheduled Rest Periods"),
              SettingInteger(16262, "SXRelax", "SX Relax (0=Full Range, 1=Stepwise Reduced, 2=No Relax)"),
              SettingDouble(16264, "SXFlowReductionFactor", "Flow Reduction Factor"),
              SettingDouble(16265, "SXEqualTime", "Equal Time"), SettingDouble(16266, "SXEqualLevel", "Equal Level"),
              SettingDouble(16267, "SXEqualSlope", "Equal Slope"),
              SettingDouble(16268, "SXEqualTotalInfeasibility", "Equal Total Infeasibility"),
              SettingDouble(16269, "SXTruncateToZero", "Truncate to Zero"),
              SettingDouble(16270, "SXReportActivePenalties", "Report Active Penalties"),
              SettingDouble(16271, "SXInfeasibilityTolerance", "Infeasibility Tolerance")});
    const int periods = c.periodCount;
    // The validator gets its own copy of the field table because the page is moved on after this
    // function returns. Fields changed after this point would not be seen by the validator.
    const FieldTable fields = page.fields;
    page.validate = [periods, fields](const ControlValues& v)
    {
        // The fields' own checks come first and end the validation if they fail. The conversions
        // below turn text that is not a number into 0, which would otherwise lead to a misleading
        // message.
        std::vector<FieldError> errors = Validate(fields, v);
        if (!errors.empty())
            return errors;
        const double relax = std::atof(ControlText(v, 16257));
        // Both ends are allowed: 1 and 1000 pass, 0.5 and 1001 do not.
        if (relax < 1 || relax > 1000)
        {
            ShowWarningId(15530);
            return std::vector<FieldError>{{16257, 15530, CString()}};
        }
        // Without a positive period count there is nothing to compare the rest periods with, so
        // both checks are left out.
        if (periods > 0)
        {
            const int rest = std::atoi(ControlText(v, 16259));
            CString a, b;
            // At least one period has to remain outside the rest periods. With 10 periods, 9 rest
            // periods pass and 10 are refused with message 616.
            if (rest >= periods)
            {
                b.Format("%d", periods);
                ShowWarningFormat2(616, ControlText(v, 16259), b);
                return std::vector<FieldError>{{16259, 616, CString()}};
            }
            const int scheduled = std::atoi(ControlText(v, 16261));
            // The scheduled rest periods are a part of the rest periods, so equal numbers pass.
            // With 4 rest periods, 5 scheduled ones bring up message 617 with the two numbers.
            // This comes second because it relies on a rest count that was just accepted.
            if (scheduled > rest)
            {
                a.Format("%d", scheduled);
                b.Format("%d", rest);
                ShowWarningFormat2(617, a, b);
                return std::vector<FieldError>{{16261, 617, CString()}};
            }
        }
        return errors;
    };
    return page;
}

PropertySheetPage MakeSxDisplayPage()
{
    PropertySheetPage page = Page(
        "SX Display", {SettingDouble(16254, "MinimumBatchSize", "Minimum Batch Size"),
                       SettingAtoi(16262, "GanttBarThickness", "Gantt Bar Thickness"),
                       SettingAtoi(16263, "AnimationDelay", "Animation Delay"),
                       SettingCheck(16251, "ShowLPPeriodBordersOn", "Show LP &Period Borders"),
                       SettingCheck(16256, "SXShowControlVariablesOn", "Show Control Variables on Graph"),
                       SettingCheck(16253, "ShowGraphDescriptionOn", "Show &Graph Description"),
                       SettingCheck(16261, "ShowSmallGraphAxisDescriptionsOn", "&Show Small Graph Axis Descriptions"),
                       SettingCheck(16264, "ShowPQUORResultsOn", "Show P-QUOR &Results"),
                       SettingCheck(16265, "ShowZeroBlendsOn", "Show &Zero Value Blend Components")});
    Literal(page, 16262, "6");
    return page;
}

ModelSettingsPages MakeModelSettingsPages(const SettingsSheetContext& c, bool periodicScheduling)
{
    // Registered before any page is built, since the builders load list entries from these
    // strings.
    RegisterSettingsStrings();
    ModelSettingsPages p;
    auto add = [&](ModelSettingsPageKind kind, PropertySheetPage page)
    {
        // The two vectors grow together, so kinds[i] always describes pages[i]. Pages should be
        // added through this lambda alone.
        p.kinds.push_back(kind);
        p.pages.push_back(std::move(page));
    };
    add(MSPAGE_GENERAL, MakeGeneralPage(c));
    add(MSPAGE_NOTES, MakeNotesPage());
    add(MSPAGE_TOLERANCES, MakeTolerancesPage(c));
    add(MSPAGE_CURRENCY, MakeCurrencyPage(c));
    add(MSPAGE_MISCELLANEOUS, MakeMiscellaneousPage(c));
    // Leaving this page out shifts the ones after it: the output database page has index 6 with
    // Size Limits and 5 without. Code that looks for a page should therefore go by its kind and
    // not by a fixed index.
    if (!c.openVenkMG)
        add(MSPAGE_SIZE_LIMITS, MakeSizeLimitsPage());
    add(MSPAGE_OUTPUT_DATABASE, MakeOutputDatabasePage(c));
    if (periodicScheduling)
    {
        add(MSPAGE_SX_GENERAL, MakeSxGeneralPage());
        add(MSPAGE_SX_ADVANCED, MakeSxAdvancedPage(c));
        add(MSPAGE_SX_DISPLAY, MakeSxDisplayPage());
    }
    return p;
}
