/*
 * Runs the sheet for a model's recursion settings together with a grid of property tolerances that
 * live in a table, not in the settings. RunRecursionSettingsSheet loads both, shows the pages, and
 * after OK writes the settings first and the tolerance table last. CPropertyToleranceList holds
 * the tolerances as records; its grid is only a window of fixed height onto them, starting at
 * m_first, so typed cells must be committed to the records before the window moves or the records
 * are merged. Settings that exist under several names are edited under one and copied to the
 * others on write-back.
 */
#include "ui/settings/RecursionSheet.h"

#include "appcore/AppSession.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "resources/StringTable.h"
#include "ui/wizard/TableRecurseWizard.h"
#include "ui/wizard/WizardOptions.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// In text 580, %1 takes the factor's name and %2 the text as typed.
const StringTableEntry kStrings[] = {
    {580, "%1 value %2 is out of the allowed range 0 to 1."},
    {581,
     "The recursion setting FCONVDST \"Force Convergence on Distributions\" is currently on.\n\nIt is recommend to "
     "turn on MAXSTEP \"Use Error Vector Step Bounding\" when using the FCONVDST feature."},
    {638, "Off"},
    {639, "Step bounding on all error vectors"},
    {640, "Step bounding on error vectors of non-converged properties only"},
    {748, "The value for GSINTOL must be larger than LSINTOL."},
    {15119, "Code"},
    {15148, "Converge on Property Values"},
    {15149, "Converge on Objective Function Value"},
    {15150, "Permit user to terminate recursion after each pass"},
    {15151, "Recurse to convergence/Report all items"},
    {15152, "Recurse to convergence/Report out of tolerance items"},
    {15284, "Recursion Model Settings"},
    {15509, "Do not include inventory"},
    {15510, "Include inventory"},
    {15511, "Include inventory in pool and blend specifications"},
    {15548, "No Step Bound Relaxation"},
    {15549, "Full Step Bound Relaxation"},
    {15550, "Step Bounds Relaxed by P4 Factor"},
    {15555, "Warn about missing entries in PGUESS"},
    {15556, "Add missing entries to PGUESS"},
};

CString Res(UINT id)
{
    AddSettingsSheetStrings(kStrings, sizeof kStrings / sizeof kStrings[0]);
    return LoadResourceString(id);
}

// The value is flagged as missing and as changed, with its other flags kept. The change flag
// matters: a cleared tolerance has to count as an edit, or it would not reach the table. A value
// that is already null is left alone, so it does not turn into a change.
void MarkNull(CNullableDouble& v)
{
    if (!v.IsNull())
        v.SetFlags(v.GetFlags() | CNullableValue::FlagNoValue | CNullableValue::FlagChangedAny);
}

// Carries only edits over. An unchanged source leaves the target as it is, including a formula
// behind it; a cleared source clears the target; otherwise the number is set. If only ATOL was
// edited, the row's RTOL is not touched.
void Copy(const CNullableDouble& from, CNullableDouble& to)
{
    if (!from.IsChanged())
        return;
    if (from.IsNull())
        MarkNull(to);
    else
        to.SetValue(from.GetValue());
}
} // namespace

// --- Property tolerances.

void CScaleWizGrid::DefineColumns()
{
    // Column 0 is the code, 1 is ATOL and 2 is RTOL. LoadGridRows and CommitGridEdits use these
    // positions as plain numbers, so a new or moved column has to be followed there.
    AddColumn(CWizGridCol(Res(15119), WIZ_COL_TEXT, 3));
    for (const char* header : {"ATOL", "RTOL"})
    {
        CWizGridCol column(header, WIZ_COL_NUMBER, 10);
        column.SetDecimals(6);
        AddColumn(column);
    }
}

CPropertyToleranceList::CPropertyToleranceList()
{
    grid.InitGrid(CScaleWizGrid::kRows);
    grid.SelectCell(0, 0);
}

// Starts afresh from the table's rows, dropping earlier records, removals and the scroll position.
// Numbers are loaded through Assign, while edits go through SetValue; MergeInto later tells edited
// values by IsChanged. The formula mark is carried along because LoadGridRows decides by it which
// cells to lock.
void CPropertyToleranceList::Load(const CScaleArray& rows, bool overwrite)
{
    overwriteFormulas = overwrite;
    records.clear();
    removed.clear();
    m_first = 0;
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        const CScale& row = *rows.GetAt(i);
        const CNullableDouble& atol = row.Value(CScale::ColAtol);
        const CNullableDouble& rtol = row.Value(CScale::ColRtol);
        // A row without either tolerance is not listed, but it stays in the table, and Offer can
        // propose its code.
        if (atol.IsNull() && rtol.IsNull())
            continue;
        PropertyTolerance t;
        t.code = row.m_code.GetText();
        for (auto [from, to] : {std::pair{&atol, &t.atol}, std::pair{&rtol, &t.rtol}})
            if (!from->IsNull())
            {
                to->Assign(from->GetValue());
                to->SetFromFormula(from->IsFromFormula());
            }
        records.push_back(t);
    }
    // Rows with equal codes keep their table order. Codes added later go to the end and are not
    // sorted in.
    std::stable_sort(records.begin(), records.end(),
                     [](const PropertyTolerance& a, const PropertyTolerance& b) { return a.code.Compare(b.code) < 0; });
    LoadGridRows();
}

// Redraws the window from the records: with m_first at 3, grid row 0 shows records[3] and row 2
// shows records[5]. Text still only in the grid is lost here, which is why callers commit first.
void CPropertyToleranceList::LoadGridRows()
{
    grid.ClearCells();
    for (int r = 0; r < CScaleWizGrid::kRows; ++r)
    {
        const size_t i = static_cast<size_t>(m_first + r);
        // Rows past the last record are locked in all three columns, since there is no record to
        // take what is typed.
        if (i >= records.size())
        {
            for (int c = 0; c < 3; ++c)
                grid.SetCellReadOnly(r, c, TRUE);
            continue;
        }
        const PropertyTolerance& t = records[i];
        grid.SetCellTextAndLock(r, 0, t.code, TRUE);
        int column = 1;
        for (const CNullableDouble* v : {&t.atol, &t.rtol})
        {
            // A missing tolerance stays open so that it can be filled in. A number that comes from
            // a formula is locked unless overwriting formulas was allowed in Load.
            if (v->IsNull())
                grid.SetCellReadOnly(r, column, FALSE);
            else
                grid.SetCellValueAndLock(r, column, v->GetValue(), v->IsFromFormula() && !overwriteFormulas);
            ++column;
        }
    }
}

// Moves typed cells into the records, then redraws. Grid rows are matched to records through
// m_first, so this has to run before m_first changes or a record is added or erased.
void CPropertyToleranceList::CommitGridEdits()
{
    // A cell still being edited is closed first; otherwise its text would not yet be in the grid
    // and would be missed.
    if (grid.IsEditorActive())
        grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    for (int r = 0; r < CScaleWizGrid::kRows; ++r)
    {
        const size_t i = static_cast<size_t>(m_first + r);
        if (i >= records.size())
            break;
        int column = 1;
        for (CNullableDouble* v : {&records[i].atol, &records[i].rtol})
        {
            // Only modified cells are taken, so an untouched number does not become a change. A
            // cell that was emptied means "no tolerance" and is stored as null, not as 0.
            if (grid.IsCellModified(r, column))
            {
                if (grid.IsCellEmpty(r, column))
                    MarkNull(*v);
                else
                    v->SetValue(grid.GetCellValue(r, column));
            }
            ++column;
        }
    }
    LoadGridRows();
}

// Collects the codes that can still be added: first those of the tolerance table, then the column
// names of the PGUESS tables, each once and without those already listed. A code that was just
// removed is no longer in the records and so is offered again. Without a wizard the result is
// empty.
std::vector<CString> CPropertyToleranceList::Offer() const
{
    std::vector<CString> offer;
    if (!wizard)
        return offer;
    auto add = [&](const CString& code)
    {
        const bool listed =
            std::any_of(records.begin(), records.end(), [&](const PropertyTolerance& t) { return t.code == code; });
        if (!listed && std::find(offer.begin(), offer.end(), code) == offer.end())
            offer.push_back(code);
    };
    for (int i = 0; i < wizard->m_scaleRows.GetSize(); ++i)
        add(wizard->m_scaleRows.GetAt(i)->m_code.GetText());
    for (int t = 0; t < wizard->m_pguessTables.GetSize(); ++t)
    {
        const CStringArray& columns = wizard->m_pguessTables.GetAt(t)->m_columns;
        for (int c = 0; c < columns.GetSize(); ++c)
            if (columns[c] != "ROWNAMES" && columns[c] != "TEXT") // keys and descriptions are no properties
                add(columns[c]);
    }
    return offer;
}

// The largest m_first that still fills the window: were kRows 10, 25 records would give 15 and 8
// records would give 0.
int CPropertyToleranceList::ScrollMaximum() const
{
    return std::max(0, static_cast<int>(records.size()) - CScaleWizGrid::kRows);
}

bool CPropertyToleranceList::Scroll(ToleranceScroll request, int position)
{
    if (static_cast<int>(records.size()) <= CScaleWizGrid::kRows)
        return false;
    int first = m_first;
    switch (request)
    {
    case ToleranceScroll::LineUp: first -= 1; break;
    case ToleranceScroll::LineDown: first += 1; break;
    case ToleranceScroll::PageUp: first -= CScaleWizGrid::kRows; break;
    case ToleranceScroll::PageDown: first += CScaleWizGrid::kRows; break;
    case ToleranceScroll::Top: first = 0; break;
    case ToleranceScroll::Bottom: first = ScrollMaximum(); break;
    case ToleranceScroll::Thumb: first = position; break;
    }
    // Brings a page step past either end, or a thumb position out of range, back to the nearest
    // valid start. If that is where the window already stands, the function returns before the
    // commit, so an open cell editor is left undisturbed.
    first = std::clamp(first, 0, ScrollMaximum());
    if (first == m_first)
        return false;
    // The commit needs the old m_first. With the new one set first, the text typed in row 0 would
    // land in a different record.
    CommitGridEdits();
    m_first = first;
    LoadGridRows();
    return true;
}

// Appends an empty record and scrolls to the end so that it is visible and selected; as the third
// record it is selected in row 2. The code is taken as given: leaving out listed codes is the work
// of Offer.
void CPropertyToleranceList::Add(const CString& code)
{
    CommitGridEdits();
    PropertyTolerance t;
    t.code = code;
    records.push_back(t);
    m_first = ScrollMaximum();
    const int rows = std::min(static_cast<int>(records.size()), CScaleWizGrid::kRows);
    LoadGridRows();
    grid.SelectCell(rows - 1, 0);
}

bool CPropertyToleranceList::RemoveSelected()
{
    // Found before the commit but still valid after it, because committing neither reorders the
    // records nor moves the window. A selection on a row without a record only beeps.
    const int index = m_first + grid.GetCurrentRow();
    if (grid.GetCurrentRow() < 0 || index >= static_cast<int>(records.size()))
    {
        GetMessagePresenter().Beep(MB_OK);
        return false;
    }
    CommitGridEdits();
    const int row = grid.GetCurrentRow(), column = grid.GetCurrentColumn();
    // The code is noted because erasing the record alone would leave the table's row unchanged:
    // MergeInto clears the tolerances of the codes kept here.
    if (!records[static_cast<size_t>(index)].code.IsEmpty())
        removed.push_back(records[static_cast<size_t>(index)].code);
    records.erase(records.begin() + index);
    // Keeps m_first within ScrollMaximum, which drops by one with the erased record. Were kRows
    // 10, removing one of 25 records with m_first at 15 would leave 24 and a maximum of 14.
    if (m_first > 0)
        --m_first;
    LoadGridRows();
    grid.SelectCell(row, column);
    return true;
}

void CPropertyToleranceList::MergeInto(CScaleArray& rows) const
{
    // Removals go first so that a code removed and then added again keeps its new numbers. If a
    // row had ATOL 0.1 and RTOL 0.2 and the code came back with ATOL 0.5, the row ends with ATOL
    // 0.5 and no RTOL. In the opposite order the new 0.5 would be wiped.
    for (const CString& code : removed)
    {
        const int i = FindIndexByCode(rows, code);
        if (i < 0)
            continue;
        MarkNull(rows.GetAt(i)->Value(CScale::ColAtol));
        MarkNull(rows.GetAt(i)->Value(CScale::ColRtol));
    }
    for (const PropertyTolerance& t : records)
    {
        int i = FindIndexByCode(rows, t.code);
        // A code that came from a PGUESS table may have no row yet, so one is made for it. Removed
        // codes keep their row and lose only the two tolerances.
        if (i < 0)
        {
            auto* row = new CScale();
            row->m_code.SetText(t.code);
            i = static_cast<int>(rows.Add(row));
        }
        Copy(t.atol, rows.GetAt(i)->Value(CScale::ColAtol));
        Copy(t.rtol, rows.GetAt(i)->Value(CScale::ColRtol));
    }
}

// --- Twins.

const std::vector<std::vector<const char*>>& RecursionTwins()
{
    // In each group the first name is the one the sheet edits, and the others receive its value. A
    // setting put on the sheet under one of several names needs a group here, or its other names
    // keep the old value.
    static const std::vector<std::vector<const char*>> twins = {
        {"XDR_PeriodSpanningBlendRecipePenalty", "XPENALTY", "QLAV_PeriodSpanningBlendRecipePenalty"},
        {"XDR_VirtualPoolingPenalty", "VPENALTY", "QLAV_VirtualPoolingPenalty"},
        {"XDR_PropertyRecursionPenalty", "RPENALTY", "QLAV_PropertyRecursionPenalty"},
        {"XDR_InitialPeriod2PeriodErrorDistributionFactor", "P2P", "QLAV_InitialPeriod2PeriodErrorDistributionFactor"},
        {"XDR_InitialModel2ModelErrorDistributionFactor", "M2M", "QLAV_InitialModel2ModelErrorDistributionFactor"},
        {"XDR_InventorySpecBlendsInRecursedPools", "RECINVSP", "QLAV_InventorySpecBlendsInRecursedPools"},
        {"XDR_PGuessOptions", "PGuessMethod", "QLAV_PGuessOptions"},
        {"XDR_MINSIPASS", "MINSIPASS"},
        {"XDR_MAXSIPASS", "MAXSIPASS"},
    };
    return twins;
}

void CopyXdrTwins(CModelSettingValues& s)
{
    // A value of 50 for XDR_VirtualPoolingPenalty is copied as text to VPENALTY and
    // QLAV_VirtualPoolingPenalty. The first name of a group has to be an existing setting; a later
    // name that is not found is skipped.
    for (const std::vector<const char*>& names : RecursionTwins())
    {
        const CSettingItem* first = s.m_list.FindByName(names[0]);
        for (size_t i = 1; i < names.size(); ++i)
            if (CSettingItem* twin = s.m_list.FindByName(names[i]))
                twin->SetValueText(first->GetValueText());
    }
}

// --- Pages.

std::vector<PropertySheetPage> MakeRecursionPages(const SettingsSheetContext& c,
                                                  std::shared_ptr<CPropertyToleranceList> tolerances)
{
    // The order of the pages matters outside this function: RECURSION_PAGE_MIP is used as an
    // index, and the start page is remembered by its position. Control numbers repeat between
    // pages, such as 16137 for RECURSE on General and ATOL on Tolerances, so each rule has to name
    // its page.
    std::vector<PropertySheetPage> pages;
    const bool schedule = c.openPeriodicSchedule;

    PropertySheetPage general = SettingsPage(
        "General", 15003,
        {SettingList(16138, "MODE", "MODE", {Res(15148), Res(15149)}, {1, 2}),
         SettingList(16139, "MANUAL", "MANUAL", {Res(15150), Res(15151), Res(15152)}, {1, 0, -1}),
         SettingAtoi(16144, "MAXPASS", "MAXPASS  Maximum Recursion Passes"),
         SettingAtoi(16145, "MAXPASS1", "MAXPASS1  Maximum Recursion Passes before MIP invoked"),
         SettingAtoi(16146, "MAXPASS2", "MAXPASS2  Maximum Recursion Passes during QUOR-SX Recursion"),
         SettingAtoi(16130, "MAXIPASS", "MAXIPASS  Maximum recursion pass number for infeasible case termination"),
         SettingAtoi(16136, "FORCEUPD", "FORCEUPD  Number of Passes Updating All Coefficients"),
         SettingList(16140, "MAXSTEP", "MAXSTEP", {Res(638), Res(639), Res(640)}),
         SettingAtoi(16133, "MAXSTEPD", "MAXSTEPD  Delay MAXSTEP Until This Recursion Pass"),
         SettingCheck(16137, "RECURSE", "&RECURSE  Perform Recursion"),
         SettingCheck(16131, "VIEW", "&VIEW  Include Purchases and Sales in Recursion Items"),
         SettingCheck(16132, "HOLDUPD", "&HOLDUPD  Hold Update of Recursed Values on First Pass Only"),
         SettingCheck(16134, "CHKCYCL", "&CHKCYCL  Check for Cycling of Recursed Values")});
    // The default is the stored number, not the position. MODE stores 1 and 2, MANUAL stores 1, 0
    // and -1, so "1" picks the first entry in both.
    for (UINT id : {16138u, 16139u})
        PageField(general, id).defaultValue = "1"; // entry 0
    PageField(general, 16133).enabled = [](const ControlValues& v) { return std::atoi(ControlText(v, 16140)) > 0; };
    PageField(general, 16146).enabled = [schedule](const ControlValues&) { return schedule; };
    // A global model's own RECURSE follows its local models.
    const bool ownGlobal = c.openGlobal && c.openModel &&
                           c.openModel->GetModelFileFullPath().CompareNoCase(c.model->GetModelFileFullPath()) == 0;
    // After OK, SyncGlobalRecurse sets this value from the local models, so a tick changed here
    // would be overwritten.
    PageField(general, 16137).enabled = [ownGlobal](const ControlValues&) { return !ownGlobal; };
    pages.push_back(general);

    PropertySheetPage tol = SettingsPage(
        "Tolerances", 15003,
        {SettingDouble(16137, "ATOL", "ATOL  Absolute Recursion Tolerance for Properties"),
         SettingDouble(16130, "RTOL", "RTOL  Relative Recursion Tolerance for Properties"),
         SettingDouble(16131, "DTOL", "DTOL  Absolute Recursion Tolerance on Distributions"),
         SettingDouble(16135, "DAMP", "DAMP  Damping Factor for Recursed Property Updating"),
         EmptyMeans(SettingDouble(16136, "PDSMALL", "PDSMALL  Sets undefined distributions in PDIST to this value"),
                    "1e30"),
         SettingCheck(1317, "FCONVDST", "FCONVDST  Force Convergence on Distributions")});
    tol.extension = IDD_RECURSION_TOLERANCES;
    // The page shares this list with RunRecursionSettingsSheet, which commits and merges the same
    // object after OK.
    tol.extensionData = tolerances;
    pages.push_back(tol);

    PropertySheetPage penalties =
        SettingsPage("Penalties", 15003,
                     {SettingDouble(16140, "XDR_PeriodSpanningBlendRecipePenalty", "XPENALTY  PSPAN Penalty"),
                      SettingDouble(16141, "XDR_VirtualPoolingPenalty", "VPENALTY  Virtual Pooling Penalty"),
                      SettingDouble(16142, "XDR_PropertyRecursionPenalty", "RPENALTY  Property Recursion Penalty"),
                      SettingDouble(15190, "SXPENLTY", "SXPENLTY  SX Infeasibility Penalty"),
                      SettingDouble(15191, "SXTRFPEN", "SXTRFPEN  SX Transfer Penalty"),
                      SettingDouble(1297, "PENESC", "PENESC  Penalty Escalation Factor"),
                      SettingDouble(1298, "MAXESC", "MAXESC  Maximum Escalation Factor"),
                      SettingInteger(1299, "NPENESC", "NPENESC  Commence escalation on this recursion pass")});
    PageField(penalties, 15190).enabled = [schedule](const ControlValues&) { return schedule; };
    PageField(penalties, 15191).enabled = [schedule](const ControlValues&) { return schedule; };
    pages.push_back(penalties);

    PropertySheetPage advanced = SettingsPage(
        "Advanced", 15003,
        {SettingCheck(16145, "INCREASE",
                      "&INCREASE  Permit Increase in Step Bounds if error vector is at bound for three passes"),
         SettingCheck(16146, "FORCEONE", "&FORCEONE  Force single destination recursed pool coefficient to 1.0"),
         SettingCheck(16148, "PRESVMOD", "&PRESVMOD  Preseve Modify.dat Files"),
         SettingCheck(16054, "LASTPASS", "&LASTPASS  Output basis after each recursion pass"),
         SettingDouble(16133, "P2", "P2  Step Bound Reduction Factor for Convergence ( 0 to 1)"),
         SettingDouble(16134, "P3", "P3  Step Bound Reduction Factor for Magnitude Scaling ( 0 to 1)"),
         SettingDouble(16135, "BIGDJ", "BIGDJ  Step Bounds are increased if Dj exceeds BIGDJ"),
         EmptyMeans(SettingDouble(16141, "XDR_InitialPeriod2PeriodErrorDistributionFactor",
                                  "P2P  Initial Period-To-Period Error Distribution Factor"),
                    "1e30"),
         SettingDouble(16144, "XDR_InitialModel2ModelErrorDistributionFactor",
                       "M2M  Initial Model-To-Model Error Distribution Factor"),
         SettingDouble(16142, "ALPHA", "ALPHA  Recursed Quality Update Damping Factor"),
         SettingDouble(16143, "NALPHA", "NALPHA  Number of Recursion Passes Before ALPHA Invoked"),
         SettingDouble(15186, "DALPHA", "DALPHA  Distribution Update Damping Factor"),
         SettingDouble(15187, "NDALPHA", "NDALPHA  Number of Recursion Passes before DALPHA invoked"),
         SettingList(15188, "XDR_InventorySpecBlendsInRecursedPools",
                     "RECINVSP  Inventory in specification blends in recursed pools",
                     {Res(15509), Res(15510), Res(15511)}),
         SettingList(15189, "XDR_PGuessOptions", "PGUESS Options", {Res(15555), Res(15556)})});
    advanced.validate = [](const ControlValues& v)
    {
        // The limits themselves pass: 0 and 1 are accepted, while 1.5 in P2 is reported with its
        // name and text. The check stops at the first bad box, so P3 is not reported until P2 is
        // right.
        for (auto [id, name] : {std::pair{16133u, "P2"}, std::pair{16134u, "P3"}})
        {
            CString text = ControlText(v, id);
            text.TrimRight();
            if (text.IsEmpty())
                continue; // stored as 0.5
            const double value = std::atof(text);
            if (value < 0 || value > 1)
            {
                Res(580);
                ShowWarningFormat2(580, name, text);
                return std::vector<FieldError>{{id, 580, CString()}};
            }
        }
        return std::vector<FieldError>{};
    };
    pages.push_back(advanced);

    PropertySheetPage mip = SettingsPage(
        "MIP", 15003,
        {SettingCheck(16148, "MAXSTEPM", "&MAXSTEPM  Pre-MIP no change to MAXSTEP"),
         SettingList(16256, "P4Option", "Step bound processing on entry to MIP", {Res(15548), Res(15549), Res(15550)}),
         SettingDouble(16255, "P4", "P4  Step Bound Relaxation Factor")});
    // The factor is used only with entry 2; otherwise its box is disabled
    // and shows the model's value, which OK keeps as it is.
    PageField(mip, 16255).enabled = [](const ControlValues& v) { return ControlText(v, 16256) == "2"; };
    pages.push_back(mip);

    PropertySheetPage si = SettingsPage(
        "QUOR-SI", 15003,
        {EmptyMeans(SettingAtoi(16148, "XDR_MINSIPASS", "MINSIPASS  Pass to begin running QUOR-SI servers"),
                    "-1000000"),
         EmptyMeans(SettingAtoi(16149, "XDR_MAXSIPASS", "MAXSIPASS  Pass after which to stop running QUOR-SI servers"),
                    "-1000000"),
         EmptyMeans(
             SettingAtoi(16150, "LSINTOL", "LSINTOL  Skip running QUOR-SI if NTOL is less than or equal to this value"),
             "-1000000"),
         EmptyMeans(SettingAtoi(16151, "GSINTOL", "GSINTOL  Run QUOR-SI if NTOL greater than this value"), "-1000000"),
         SettingAtoi(16147, "NXPASSES",
                     "NXPASSES  Number of additional recursion passes to be made after convergence")});
    si.validate = [](const ControlValues& v)
    {
        const CString low = ControlText(v, 16150), high = ControlText(v, 16151);
        // The two limits are compared only when both are filled in, and equal values are refused:
        // 5 and 5 fail, 5 and 6 pass. The error is attached to the LSINTOL box.
        if (!low.IsEmpty() && !high.IsEmpty() && std::atof(low) >= std::atof(high))
        {
            Res(748);
            ShowWarningId(748);
            return std::vector<FieldError>{{16150, 748, CString()}};
        }
        return std::vector<FieldError>{};
    };
    pages.push_back(si);
    return pages;
}

// Works on the session's current model, whichever model the sheet edited, and does nothing unless
// that is a global model with local models loaded. One local model with RECURSE on is enough: 0,
// 0, 1 gives 1, and an empty list gives 0.
void SyncGlobalRecurse()
{
    IAppSession& session = AppSession();
    CQuorModelFile* model = session.Model();
    if (!model || !model->IsGlobal() || !session.LocalModels())
        return;
    bool any = false;
    const CLocalModelLists& lists = *session.LocalModels();
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (const CQuorModelFile* local = lists.m_localModelFiles[i])
            any = any || local->m_settings.m_RECURSE.GetValue() != 0;
    model->m_settings.m_RECURSE.SetValue(any ? 1 : 0);
}

// FALSE means that the wizard options or the wizard could not be set up, or comes from
// WriteScaleTable. Cancel, unchanged tolerances and a declined table update all return TRUE.
BOOL RunRecursionSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options)
{
    Res(15284);
    if (!HasPropertySheetRunner())
    {
        ShowWarning("Recursion Settings: not available in this build (no window to show the sheet).");
        return TRUE;
    }
    CWizardOptions wizardOptions;
    InitWizardOptions(wizardOptions);
    if (!LoadWizardOptions(wizardOptions))
        return FALSE;
    CTableRecurseWizard wizard(&model, &options, &wizardOptions, wizardOptions.UpdateMethod == 3);
    if (wizard.m_bFailed)
        return FALSE;

    CModelSettingValues& settings = model.m_settings;
    const SettingsSheetContext c = MakeSettingsSheetContext(model, settings);
    auto tolerances = std::make_shared<CPropertyToleranceList>();
    // A plain pointer that Offer reads through. The wizard is declared before the list and the
    // run, so it is destroyed after them.
    tolerances->wizard = &wizard;
    tolerances->Load(wizard.m_scaleRows, wizardOptions.OverwriteFormulas != FALSE);

    PropertySheetRun run;
    run.title = Res(15284);
    run.sheetId = IDD_RECURSION_SHEET;
    run.pages = MakeRecursionPages(c, tolerances);
    run.values = SettingsToValues(settings, run.pages);
    run.startPage = static_cast<int>(options.RecursionStartPage);
    // The MIP page is always opened: its option rule acts on P4.
    run.pagesShown.assign(run.pages.size(), false);
    run.pagesShown[RECURSION_PAGE_MIP] = true;
    const bool ok = RunPropertySheet(run);
    options.RecursionStartPage = static_cast<DWORD>(run.lastPage);
    if (!ok)
        return TRUE;

    WriteBackRecursionSettings(run.values, settings);
    // Cells typed since the last scroll, add or remove are still only in the grid, and MergeInto
    // reads just the records, so without this commit they would not reach the table.
    tolerances->CommitGridEdits();
    tolerances->MergeInto(wizard.m_scaleRows);

    // Checked after the write-back so that it sees the new values. It only informs; neither
    // setting is changed.
    if (settings.m_FCONVDST.GetValue() != 0 && settings.m_MAXSTEP.GetValue() == 0)
        ShowNotice(Res(581), "Warning");
    SyncGlobalRecurse();
    if (!wizard.HasScaleChanges())
        return TRUE;
    // By now the settings are already written, so declining holds back only the tolerance table.
    if (!wizard.ConfirmTableUpdate())
        return TRUE;
    return wizard.WriteScaleTable();
}

void WriteBackRecursionSettings(PropertyValues values, CModelSettingValues& settings)
{
    // An empty step bound reduction factor is 0.5.
    for (const char* name : {"P2", "P3"})
    {
        // Spaces alone count as empty, matching the check on the Advanced page, which lets such a
        // box pass.
        CString text = ValueText(values, name);
        text.TrimRight();
        if (text.IsEmpty())
            values[name] = "0.5";
    }
    ValuesToSettings(values, settings);
    // Has to follow ValuesToSettings, because the copy reads from the settings; run earlier, it
    // would spread the previous values to the twins.
    CopyXdrTwins(settings);
}
