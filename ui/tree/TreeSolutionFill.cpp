// The "Solution Files" tree: solution workbooks, comparisons, matrix files,
// results tables, report maps and updated estimates that runs leave in the
// model folder.
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/ResultsSchema.h"
#include "results/runrecords/OutputTableCatalogue.h"
#include "ui/tree/QuorTreeViewBase.h"

namespace
{
// Position just before the first '#', or the last character when none.
int NumberPosition(const CString& name)
{
    // "PD###" gives 1, the 'D'; "PDUAL" gives 4, the 'L'. An empty name or one that starts with
    // '#' gives -1, so callers must test the result before indexing with it.
    const int hash = name.Find('#');
    return hash < 0 ? name.GetLength() - 1 : hash - 1;
}

// The extensions of the workbooks a run leaves: the model's own, in which the
// engine writes its tables, and ".xlsx", which every report workbook is.
std::vector<CString> RunWorkbookExtensions(const CQuorModelFile& model)
{
    // The model's own extension comes first and ".xlsx" is added only if it differs, ignoring
    // case. A model on "xls" gives ".xls" and ".xlsx"; one on "XLSX" gives a single entry, so its
    // files are not looked for twice.
    std::vector<CString> exts{"." + model.GetWorkbookExtension()};
    if (exts.front().CompareNoCase(".xlsx") != 0)
        exts.emplace_back(".xlsx");
    return exts;
}
} // namespace

// Runs three searches for each extension: the exact table name, the names that follow it by one
// changed character, and the numbered files of the name and its variants. Each run of variants
// stops at the first one not found, so files beyond a gap are not reached.
void CQuorTreeViewBase::AddPrimalDualFiles(CTreeNode* group, CQuorModelFile& model, bool local)
{
    const CModelSettingValues& s = model.m_settings;
    const CString folder = FolderFor(model, local);
    for (const CString& ext : RunWorkbookExtensions(model))
    {
        // p is the main table name even in a local fill; the local name enters only through m
        // further down.
        const CString p = s.m_PrimalDualTable.GetValue();
        AddCheckedOutputFile(group, JoinPath(folder, p + ext));
        const int k = NumberPosition(p);
        if (k >= 0 && k < p.GetLength())
        {
            // The names after P's own: its character at k raised by one while the files go on...
            CString name = p;
            // For "PDUAL1" k is 5, so "PDUAL2", "PDUAL3" and so on are tried until one is not in
            // the listing.
            for (char c = static_cast<char>(p[k] + 1);; ++c)
            {
                name.SetAt(k, c);
                const CString path = JoinPath(folder, name + ext);
                if (!PathExistsInListing(path))
                    break;
                AddCheckedOutputFile(group, path);
                // 0x7f is the largest value a signed char holds, so the loop has to end here
                // before ++c steps past it.
                if (c == '\x7f')
                    break;
            }
            // ... then '0', '1', ... at k while the files go on.
            for (char c = '0'; c <= '9'; ++c)
            {
                // name still carries the last character tried above; only position k is
                // overwritten, so the rest of the name is intact for this second run.
                name.SetAt(k, c);
                const CString path = JoinPath(folder, name + ext);
                if (!PathExistsInListing(path))
                    break;
                AddCheckedOutputFile(group, path);
            }
        }
        const CString m = local ? s.m_LocalPrimalDualTable.GetValue() : s.m_PrimalDualTable.GetValue();
        // In a local fill m is the local table name, in the main fill it equals p.
        AddNumberedFiles(group, model, -1, local, m, m, ext);
        CString t = p;
        CString q = m;
        // q is the pattern to be varied and t the plain name that goes with it. Without a usable
        // position in q, or with an empty t, there is no character to replace, and the loop moves
        // on to the next extension.
        const int kq = NumberPosition(q);
        if (kq < 0 || kq >= q.GetLength() || t.IsEmpty())
            continue;
        // Puts the same character into both names: at the place before the '#' run in q and at the
        // end of t. With m "PDUAL##" and p "PDUAL", 'M' gives "PDUAM##" and "PDUAM". The result of
        // AddNumberedFiles tells the loops below whether to go on.
        const auto numbered = [&](char c)
        {
            q.SetAt(kq, c);
            t.SetAt(t.GetLength() - 1, c);
            return AddNumberedFiles(group, model, -1, local, q, t, ext);
        };
        // The work is done in the condition, so the body is empty. The bound is tested before the
        // call, which keeps 0x7f itself out of the names and stops c from overflowing.
        for (char c = static_cast<char>(m[kq] + 1); c != '\x7f' && numbered(c); ++c)
        {
        }
        // Starts again from '0', mirroring the digit run of the fixed names above; the first digit
        // without files ends it.
        for (char c = '0'; c <= '9' && numbered(c); ++c)
        {
        }
    }
}

// Driven by the table below: a new matrix file needs only a new row there.
void CQuorTreeViewBase::AddMatrixFiles(CTreeNode* group, CQuorModelFile& model, bool local)
{
    const CModelSettingValues& s = model.m_settings;
    const bool nonlinear = s.m_UseQlavOn.GetValue() != 0;
    const bool extended = s.m_UseExtendedTagsOn.GetValue() != 0;
    // file and numbered switch the two searches separately; digits is the '#' run appended to the
    // name to form the numbered pattern.
    struct MatrixFile
    {
        CString name;
        const char* ext;
        bool file;
        bool numbered;
        const char* digits;
    };
    // With the nonlinear switch off, the NEXF row for Qvt skips the fixed name but still looks for
    // numbered files. The two ExtendedTag rows drop out entirely when their switch is off.
    const MatrixFile files[] = {
        {"MpsProb", "Mps", true, true, "######"},
        {"MpsBcd", "Mps", true, true, "######"},
        {"NEXF", "Mps", true, true, "###"},
        {"NEXF", "Qvt", nonlinear, true, "######"},
        {"Qvt_new", "Qvt", true, true, "######"},
        {"NEXF_new", "Mps", true, true, "######"},
        {"ExtendedTagMpsProb", "Mps", extended, extended, "######"},
        {"ExtendedTagMpsBcd", "Mps", extended, extended, "######"},
    };
    const CString folder = FolderFor(model, local);
    for (const MatrixFile& f : files)
    {
        if (f.file)
        {
            // The fixed name is checked against the listing here, because InsertChild by itself
            // would add the line whether or not the file is there.
            const CString path = JoinPath(folder, f.name + "." + f.ext);
            if (PathExistsInListing(path))
                group->InsertChild(ReduceToModelFolder(folder, path), IMG_MATRIX_FILE);
        }
        // For the first row this searches with the pattern "MpsProb######", the plain name
        // "MpsProb" and ".Mps".
        if (f.numbered)
            AddNumberedFiles(group, model, IMG_MATRIX_FILE, local, f.name + f.digits, f.name, CString(".") + f.ext);
    }
    group->SortChildren();
}

// The table's line is inserted in every case and returned from every path. The results file
// appears beneath it only when output goes to Access, or the context says the results are Access
// ones, and the file is in the listing.
CTreeNode* CQuorTreeViewBase::AddResultsTableItem(CTreeNode* parent, CQuorModelFile& model, bool local,
                                                  const CString& table)
{
    CTreeNode* item = parent->InsertChild(table, IMG_RESULTS_TABLE);
    if (!model.m_settings.IsAccessOutput() && !m_context.accessResults)
        return item;
    const CString file = model.m_settings.MakeResultsFileName(model.m_settings.m_DatabaseOutputFile.GetValue());
    const CString path = JoinPath(FolderFor(model, local), file);
    if (!PathExistsInListing(path))
        return item;
    CString text = DisplayPath(path);
    // ReverseFind gives -1 for a name without a dot; ext is then empty and matches none of the
    // workbook types.
    const int dot = file.ReverseFind('.');
    const CString ext = dot < 0 ? CString() : file.Mid(dot + 1);
    // A workbook holds many tables, so the table name is added in brackets, as in
    // "Results.xlsx[TABLE]". Other file types show the path alone.
    if (ext.CompareNoCase("Xls") == 0 || ext.CompareNoCase("Xlw") == 0 || ext.CompareNoCase("Xlsx") == 0)
        text += "[" + table + "]";
    CTreeNode* child = item->InsertChild(text, GetFileImageIndex(path, CString()));
    child->SetPayload(TreeCode{TREECODE_RESULTS_FILE});
    return item;
}

// In the main fill the node is recorded as Database, which lets AddResultsDatabaseTables put its
// tables under the same group afterwards.
void CQuorTreeViewBase::AddLegacyResultsTables(CTreeNode* parent, CQuorModelFile& model, bool local)
{
    CTreeNode* database = parent->InsertChild(TreeString(151), IMG_SOLUTION_FILES);
    if (!local)
        Record(TreeCategory::Database, database);
    const CTableNameList names = OlderResultTableNames();
    for (std::size_t i = 0; i < names.count; ++i)
        AddResultsTableItem(database, model, local, names.names[i]);
}

// Does nothing for a local fill. Otherwise it appends the schema's tables to the group made by
// AddLegacyResultsTables, or makes a group of its own.
void CQuorTreeViewBase::AddResultsDatabaseTables(CTreeNode* parent, CQuorModelFile& model, bool local)
{
    if (local)
        return;
    CTreeNode* database = Category(TreeCategory::Database);
    // The recorded node is reused only under the condition on which FillSolutionFiles calls
    // AddLegacyResultsTables. In other cases a new group is made and recorded even if Category
    // still returns a node.
    if (database == nullptr || model.m_settings.m_UseOldOutputDatabaseFormatOn.GetValue() == 0 ||
        model.m_settings.m_UseQlavOn.GetValue() != 0)
    {
        database = parent->InsertChild(TreeString(151), IMG_SOLUTION_FILES);
        Record(TreeCategory::Database, database);
    }
    // Wrapping the name in CString makes this a comparison of text; the one table named here gets
    // no line.
    for (const CResultsTableDef& table : GetResultsSchema())
        if (CString(table.name) != "PrKpiAnchor")
            AddResultsTableItem(database, model, local, table.name);
}

// Fills the groups in the order they are to stand under parent, which is not sorted at the end.
// The comparisons and the analysis tables belong to the main fill only; the other groups are made
// for local fills too, apart from the schema tables.
void CQuorTreeViewBase::FillSolutionFiles(CTreeNode* parent, CQuorModelFile& model, bool local)
{
    const CModelSettingValues& s = model.m_settings;
    const int type = s.m_ModelType.GetValue();
    const CString ext = "." + model.GetWorkbookExtension();
    const CString cur = m_context.currentModelDirectory;
    const CString folder = FolderFor(model, local);
    const auto group = [](CTreeNode* under, const CString& label, int image = IMG_OUTPUT_GROUP)
    { return under->InsertChild(label, image); };
    // The folder's results are an earlier run's: said above them all.
    if (!local && !m_context.earlierResults.IsEmpty())
        parent->InsertChild(m_context.earlierResults, IMG_PLACEHOLDER);
    if (!local)
    {
        CTreeNode* comparison = group(parent, TreeString(152));
        Record(TreeCategory::CaseComparison, comparison);
        // One comparison may exist in several forms, so each extension is checked on its own and
        // several files can end up in the group.
        for (const CString& e : {ext, CString(".txt"), CString(".htm"), CString(".html")})
            AddCheckedOutputFile(comparison, JoinPath(cur, s.m_CaseComparison.GetValue() + e));
        CTreeNode* matrix = group(parent, TreeString(1864));
        Record(TreeCategory::MatrixComparison, matrix);
        // These two are looked for in the model's own directory, not in cur as the other
        // comparisons are.
        AddCheckedOutputFile(matrix, JoinPath(model.GetModelDirectory(), "MatrixComparison.htm"));
        AddCheckedOutputFile(matrix, JoinPath(model.GetModelDirectory(), "MatrixComparison.txt"));
        AddCheckedOutputFile(group(parent, TreeString(404)),
                             JoinPath(cur, s.m_SolutionComparisonReport.GetValue() + ext));
    }
    CTreeNode* primalDual = group(parent, TreeString(84));
    if (!local)
        Record(TreeCategory::PrimalDual, primalDual);
    AddPrimalDualFiles(primalDual, model, local);

    CTreeNode* summary = group(parent, TreeString(85));
    if (!local)
        Record(TreeCategory::SummarySolution, summary);
    // The local name serves the numbered search only; the exact-name check in the loop uses the
    // main table name in both fills.
    const CString sm = local ? s.m_LocalSummarySolutionTable.GetValue() : s.m_SummarySolutionTable.GetValue();
    CTreeNode* trancol = group(parent, "TRANCOL");
    if (!local)
        Record(TreeCategory::Trancol, trancol);
    // Both groups are created before the loop, so one pass over the extensions fills them
    // together.
    for (const CString& e : RunWorkbookExtensions(model))
    {
        AddCheckedOutputFile(summary, JoinPath(folder, s.m_SummarySolutionTable.GetValue() + e));
        AddNumberedFiles(summary, model, -1, local, sm, sm, e);
        AddCheckedOutputFile(trancol, JoinPath(folder, "TRANCOL" + e));
        AddNumberedFiles(trancol, model, -1, local, "TRANCOL", "TRANCOL", e);
    }

    CTreeNode* mps = group(parent, TreeString(394), IMG_MPS_FILES);
    Record(TreeCategory::MpsFiles, mps);
    AddMatrixFiles(mps, model, local);

    // Has to run before AddResultsDatabaseTables, which looks up the Database node recorded here.
    if (s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0 && s.m_UseQlavOn.GetValue() == 0)
        AddLegacyResultsTables(parent, model, local);
    AddResultsDatabaseTables(parent, model, local);

    CTreeNode* maps = group(parent, TreeString(117), IMG_SOLUTION_FILES);
    if (!local)
        Record(TreeCategory::ReportMaps, maps);
    for (const char* name : {"SDMAP", "SDSUM", "PRMAP", "BLMAP", "UTMAP", "PROWS", "FLOWMAP"})
    {
        // FLOWMAP is listed for model type 1 alone.
        if (CString(name) == "FLOWMAP" && type != 1)
            continue;
        // The item is created with the model's own extension, so the loop skips the exact name for
        // that one and adds it only for the other. For an "xls" model that means "SDMAP.xlsx" is
        // added beneath the item made for ".xls". The search for matching files still runs for
        // both.
        CTreeNode* item = AddOutputFileItem(maps, model, local, name, ext);
        for (const CString& e : RunWorkbookExtensions(model))
        {
            if (e != ext)
                AddCheckedOutputFile(item, JoinPath(folder, name + e));
            AddMatchingOutputFiles(item, model, local, name, e);
        }
    }

    if (!local && s.m_UseQlavOn.GetValue() != 0)
    {
        CTreeNode* ao = group(parent, TreeString(953), IMG_SOLUTION_FILES);
        // Makes a group, then adds the file with the exact name and its numbered files. It reads
        // from cur and passes false for local, which fits because this block is skipped in local
        // fills. Only the model's own extension is tried.
        const auto withFiles = [&](CTreeNode* under, const CString& label, const CString& name)
        {
            CTreeNode* g = group(under, label);
            AddCheckedOutputFile(g, JoinPath(cur, name + ext));
            AddNumberedFiles(g, model, -1, false, name, name, ext);
        };
        CTreeNode* ranging = group(ao, TreeString(791));
        withFiles(ranging, TreeString(792), "CapacityRanging");
        withFiles(ranging, TreeString(33044), "FeedstockRanging");
        withFiles(ranging, TreeString(33045), "ProductRanging");
        ranging->SortChildren();
        withFiles(ao, TreeString(951), "FeedstockBasketReduction");
        CTreeNode* parametric = group(ao, TreeString(949));
        withFiles(parametric, "Parametrics", "Parametrics");
        withFiles(parametric, "ParametricMarginals", "ParametricMarginals");
        withFiles(ao, TreeString(950), "GoalProgramming");
    }

    // Global models get no group for updated estimates.
    if (!model.IsGlobal())
    {
        CTreeNode* estimates = group(parent, TreeString(115), IMG_SOLUTION_FILES);
        if (!local)
            Record(TreeCategory::UpdatedEstimates, estimates);
        for (const char* name : {"!PGUESS", "!PDIST", "!ROWS"})
        {
            CTreeNode* item = AddOutputFileItem(estimates, model, local, name, ext);
            AddMatchingOutputFiles(item, model, local, name, ext);
        }
        estimates->SortChildren();
    }
    // Sorted once all the map items are in; estimates has had its own sort inside the block above.
    maps->SortChildren();
}
