// The "Reports" tree: the listings, logs and HTML reports runs and analyses
// leave in the model folder, in their fixed groups, and the analytics
// workbooks.
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/bridge/DotNetUtilWrapper.h"
#include "ui/tree/FolderListing.h"
#include "ui/tree/QuorTreeViewBase.h"

namespace
{
// Joins the two as they are, so the caller supplies the dot: "VALID" and ".lst" give "VALID.lst".
// An empty setting yields just ".lst".
CString Dotted(const CString& name, const char* ext)
{
    return name + ext;
}
} // namespace

// Looks for the report under its fixed name first and then for its numbered files. It reads
// m_htmlExt, so FillReports must have set that before the first call. With full false only the
// HTML forms are looked for, not the .txt listings.
void CQuorTreeViewBase::AddReportPattern(CTreeNode* group, CQuorModelFile& model, bool local, const CString& name,
                                         bool full)
{
    const CString folder = FolderFor(model, local);
    // With framed reports on, a report named "ACROSS" is looked for as "ACROSS_frame.html",
    // otherwise as "ACROSS.htm".
    CheckAndAdd(group, JoinPath(folder, name + (m_context.framedHtmlReports ? "_frame" : "") + m_htmlExt), IMG_HTML);
    if (full)
        CheckAndAdd(group, JoinPath(folder, name + ".txt"), IMG_LISTING);
    // The numbered search gets the plain name, without "_frame", in both modes; only the extension
    // follows the framing setting.
    AddNumberedFiles(group, model, IMG_HTML, local, name, name, m_htmlExt);
    if (full)
        AddNumberedFiles(group, model, IMG_LISTING, local, name, name, ".txt");
}

// Fills the tree for the main model, or for a local one when local is true. Each group node is
// inserted before its files are checked, so a group shows even when no run has left a file for it.
// Only the main fill calls Record, so a local fill does not replace the recorded category nodes.
void CQuorTreeViewBase::FillReports(CTreeNode* parent, CQuorModelFile& model, bool local)
{
    const CModelSettingValues& s = model.m_settings;
    const int type = s.m_ModelType.GetValue();
    // Must come before the first group is filled: AddReportPattern and the lines below build their
    // file names from this member.
    m_htmlExt = m_context.framedHtmlReports ? ".html" : ".htm";
    const CString cur = m_context.currentModelDirectory;
    // Two folders are in play: cur is the same in both fills, while own depends on local. Swapping
    // them at a line below would look for a local model's file in the wrong place.
    const CString own = FolderFor(model, local);
    const auto group = [](CTreeNode* under, UINT id) { return under->InsertChild(TreeString(id), IMG_REPORTS); };

    if (!local)
    {
        CTreeNode* ao = group(parent, 953);
        CTreeNode* ranging = group(ao, 791);
        CheckAndAdd(group(ranging, 792), JoinPath(cur, "CapacityRanging.lst"), IMG_LISTING);
        CheckAndAdd(group(ranging, 33045), JoinPath(cur, "ProductRanging.lst"), IMG_LISTING);
        CheckAndAdd(group(ranging, 33044), JoinPath(cur, "FeedstockRanging.lst"), IMG_LISTING);
        // Only the ranging subgroups are sorted here; ao's own children are left in the order they
        // are inserted.
        ranging->SortChildren();
        CheckAndAdd(group(ao, 951), JoinPath(cur, "FeedstockBasketReduction.lst"), IMG_LISTING);
        CheckAndAdd(group(ao, 952), JoinPath(cur, "ParametricAnalysis.lst"), IMG_LISTING);
        CheckAndAdd(group(ao, 950), JoinPath(cur, "GoalProgramming.lst"), IMG_LISTING);
    }

    CTreeNode* validation = group(parent, 129);
    if (!local)
        Record(TreeCategory::Validation, validation);
    {
        const CString name = s.m_Validation.GetValue();
        CTreeNode* data = group(validation, 8);
        CheckAndAdd(data, JoinPath(cur, Dotted(name, ".lst")), IMG_LISTING);
        // Both the .htm and the _frame.html names are tried whatever the framing setting, unlike
        // the reports that go through m_htmlExt. The search passes false for local even in a local
        // fill, in step with the fixed-name listing above, which is taken from cur.
        AddNumberedFiles(data, model, IMG_LISTING, false, name + "######", CString(), ".txt");
        AddNumberedFiles(data, model, IMG_LISTING, false, name + "######", CString(), ".htm");
        AddNumberedFiles(data, model, IMG_LISTING, false, name + "_frame", CString(), ".html");
        AddNumberedFiles(data, model, IMG_LISTING, false, name + "######" + "_frame", CString(), ".html");
        CTreeNode* documentor = group(validation, 111);
        CheckAndAdd(documentor, JoinPath(cur, s.m_ModelDocumentorReport.GetValue() + m_htmlExt), IMG_HTML);
        CheckAndAdd(documentor, JoinPath(cur, Dotted(s.m_ModelDocumentorReport.GetValue(), ".lst")), IMG_LISTING);
        CheckAndAdd(group(validation, 482), JoinPath(cur, Dotted(s.m_RecursionValidationReport.GetValue(), ".lst")),
                    IMG_LISTING);
        CheckAndAdd(group(validation, 391), JoinPath(cur, Dotted(s.m_CaseDocumentorReport.GetValue(), ".lst")),
                    IMG_LISTING);
        CTreeNode* listing = group(validation, 108);
        // The matrix listing is the one entry under validation that is read from own; its
        // neighbours come from cur.
        CheckAndAdd(listing, JoinPath(own, s.m_MatrixListingFile.GetValue() + m_htmlExt), IMG_HTML);
        CheckAndAdd(listing, JoinPath(own, Dotted(s.m_MatrixListingFile.GetValue(), ".lst")), IMG_LISTING);
        validation->SortChildren();
    }

    CTreeNode* solution = group(parent, 130);
    if (!local)
        Record(TreeCategory::Solution, solution);
    CheckAndAdd(group(solution, 40), JoinPath(cur, Dotted(s.m_ExecutionLog.GetValue(), ".lst")), IMG_LISTING);
    CheckAndAdd(group(solution, 76), JoinPath(cur, Dotted(s.m_IterationLog.GetValue(), ".lst")), IMG_LISTING);
    // This entry hangs under validation, although the lines around it fill solution.
    CheckAndAdd(group(validation, 404), JoinPath(cur, Dotted(s.m_SolutionComparisonReport.GetValue(), ".lst")),
                IMG_LISTING);
    // Chooses between the main and the local spelling of a report name, so each report below needs
    // only one call.
    const auto pick = [local](const CSettingStr& main, const CSettingStr& localName)
    { return local ? localName.GetValue() : main.GetValue(); };
    // A standard model's run writes the Across the Page report too (its
    // default report selection holds it); the Down the Page report is the
    // periodic models' own.
    if (type == 0 || type == 1 || (type == 3 && local))
        AddReportPattern(group(solution, 87), model, local, pick(s.m_AcrossReport, s.m_LocalAcrossReport), true);
    // Types 1 and 3 are the periodic ones, 2 and 3 the global ones. A type 3 model splits its
    // reports between the fills: the local fill gets Across, Down, Primal Dual and Summary, the
    // main fill gets Full Solution, Primal Dual and Solution Index.
    if (type == 1 || (type == 3 && local))
        AddReportPattern(group(solution, 88), model, local, pick(s.m_DownReport, s.m_LocalDownReport), true);
    if (type == 0 || type == 2 || (type == 3 && !local))
        AddReportPattern(group(solution, 86), model, local, pick(s.m_FullSolutionReport, s.m_LocalFullSolutionReport),
                         true);
    AddReportPattern(group(solution, 84), model, local, pick(s.m_PrimalDualReport, s.m_LocalPrimalDualReport), true);
    // The index is asked for with full false, so no .txt listing is looked for.
    if (type == 0 || type == 2 || !local)
        AddReportPattern(group(solution, 941), model, local,
                         pick(s.m_SolutionIndexReport, s.m_LocalSolutionIndexReport), false);
    if (type == 0 || type == 1 || local)
        AddReportPattern(group(solution, 85), model, local,
                         pick(s.m_SummarySolutionReport, s.m_LocalSummarySolutionReport), true);
    // Needs both a scheduling model and the switch. A schedule file setting of "PLAN" makes the
    // log name "SXLog-PLAN.txt".
    if (IsPeriodicScheduleModel(model) && s.m_UseQuorSxDllOn.GetValue() != 0)
        CheckAndAdd(solution->InsertChild("SX Log", IMG_REPORTS),
                    JoinPath(cur, "SXLog-" + s.m_ShdFile.GetValue() + ".txt"), IMG_LISTING);
    // Sorted before the earlier-run line goes in, so that line takes no part in this sort.
    solution->SortChildren();
    // The solution reports beside an earlier run's results are that run's.
    if (!local && !m_context.earlierResults.IsEmpty())
        solution->InsertChild(m_context.earlierResults, IMG_PLACEHOLDER);

    CTreeNode* warning = group(parent, 10012);
    if (!local)
        Record(TreeCategory::Warning, warning);
    CheckAndAdd(group(warning, 118), JoinPath(own, "WARN.lst"), IMG_LISTING);
    CheckAndAdd(group(warning, 119), JoinPath(own, "SMALL.lst"), IMG_LISTING);
    CTreeNode* cycling = group(warning, 535);
    CheckAndAdd(cycling, JoinPath(own, "CYCLE.lst"), IMG_LISTING);
    AddNumberedFiles(cycling, model, IMG_LISTING, local, "CYCLE", "CYCLE", ".lst");
    CheckAndAdd(group(warning, 120), JoinPath(own, "OPTWARN.lst"), IMG_LISTING);
    CTreeNode* si = group(warning, 648);
    CheckAndAdd(si, JoinPath(own, "QUOR-SI-Warnings.lst"), IMG_LISTING);
    AddNumberedFiles(si, model, IMG_LISTING, local, "QUOR-SI-Warnings", "QUOR-SI-Warnings", ".lst");
    si->SortChildren();
    warning->SortChildren();

    // An empty folder in the context leaves the previous value standing. This must precede
    // FillAnalytics, which lists the shared templates from m_analyticsFolder.
    if (!m_context.analyticsFolder.IsEmpty())
        m_analyticsFolder = m_context.analyticsFolder;
    FillAnalytics(parent);

    CTreeNode* postOptimal = group(parent, 162);
    if (!local)
        Record(TreeCategory::PostOptimal, postOptimal);
    // These steps repeat AddReportPattern with full set, except that the group is labelled with
    // the file name itself. A change to the naming there has to be made here as well.
    for (const char* name : {"TRANCOL", "RANGE"})
    {
        CTreeNode* g = postOptimal->InsertChild(name, IMG_REPORTS);
        CheckAndAdd(g, JoinPath(own, CString(name) + (m_context.framedHtmlReports ? "_frame" : "") + m_htmlExt),
                    IMG_HTML);
        CheckAndAdd(g, JoinPath(own, CString(name) + ".txt"), IMG_LISTING);
        AddNumberedFiles(g, model, IMG_HTML, local, name, name, m_htmlExt);
        AddNumberedFiles(g, model, IMG_LISTING, local, name, name, ".txt");
    }
    postOptimal->SortChildren();
    parent->SortChildren();
}

// Builds two groups from one list variable; ListTemplateWorkbooks empties it on entry, so titles
// from the first call cannot show up under the second group. An empty list gives a placeholder
// line instead of a bare group.
void CQuorTreeViewBase::FillAnalytics(CTreeNode* parent)
{
    CTreeNode* analytics = parent->InsertChild(TreeString(1947), IMG_REPORTS);
    CTreeNode* templates = analytics->InsertChild(TreeString(1948), IMG_REPORTS);
    CStringList names;
    ListTemplateWorkbooks(names, 0);
    if (names.IsEmpty())
        templates->InsertChild(TreeString(1952), IMG_PLACEHOLDER);
    // GetNext returns the entry at pos and moves pos on, to null after the last one, which ends
    // the loop. An empty list starts at null and adds nothing.
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
        templates->InsertChild(names.GetNext(pos), IMG_LISTING);
    // In the order the commands keep when they add a workbook.
    templates->SortChildren();
    CTreeNode* user = analytics->InsertChild(TreeString(1949), IMG_REPORTS);
    ListTemplateWorkbooks(names, 1);
    if (names.IsEmpty())
        user->InsertChild(TreeString(1951), IMG_PLACEHOLDER);
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
        user->InsertChild(names.GetNext(pos), IMG_LISTING);
    user->SortChildren();
}

// Place 0 lists the shared templates, place 1 the model folder's workbooks, and another value
// leaves the list empty. For place 1, "Plan.XLSX" becomes "Plan", a bare ".xlsx" is dropped by the
// length test, and names starting with "~$", the lock files Excel keeps beside an open workbook,
// are skipped.
BOOL CQuorTreeViewBase::ListTemplateWorkbooks(CStringList& names, int place)
{
    names.RemoveAll();
    if (place == 0)
    {
        // The shared templates, through the bridge.
        IDotNetUtilWrapper* bridge = IDotNetUtilWrapper::CreateInstance();
        // The bridge lives for this one listing: created, initialized, asked, destroyed. The
        // titles are added to names before Destroy, so nothing refers to the bridge afterwards.
        bridge->Initialize();
        for (const CString& title : bridge->ListAnalyticsWorkbooks(m_analyticsFolder, true, ".xlsx"))
            names.AddTail(title);
        IDotNetUtilWrapper::Destroy(bridge);
    }
    else if (place == 1)
    {
        // The model folder's own workbooks, from the refresh's listing of it.
        for (const ListedFile& file : ListedFiles(m_context.currentModelDirectory))
            if (file.name.GetLength() > 5 && file.name.Left(2) != "~$" &&
                file.name.Right(5).CompareNoCase(".xlsx") == 0)
                names.AddTail(file.name.Left(file.name.GetLength() - 5));
    }
    // The result is TRUE on every path that returns; callers tell an empty outcome by
    // names.IsEmpty().
    return TRUE;
}
