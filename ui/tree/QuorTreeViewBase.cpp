/*
 * Fills one explorer tree from a model file and the folders on disk. FillTree takes a fresh
 * context, opens a refresh scope, clears the recorded categories and builds the items of its kind,
 * turning model objects and folder listings into child items. Lookups through Listings() share one
 * cache, emptied when the outermost refresh scope opens and closes. Shown paths depend on
 * m_context, so it must be set before file items are added. FillTree reads the stored expansion
 * state but does not save it: RememberExpansion has to run before a refill to keep it.
 */
#include "ui/tree/QuorTreeViewBase.h"

#include "appcore/AppSession.h"
#include "appcore/ModelDatabase.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/RunLog.h"
#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "formats/ModelType.h"
#include "formats/RunFiles.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "model/nonlinear/UserEquationGroup.h"
#include "model/nonlinear/UserEquationSection.h"
#include "platform/afx/Time.h"
#include "platform/os/Path.h"
#include "ui/commands/AppCommands.h"
#include "ui/tree/AnalyticsFiles.h"
#include "ui/tree/FolderListing.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"

namespace
{
// One listing per folder and fill: the fills of every kind ask for many
// masks in the same folders.
CFolderListings& Listings()
{
    static CFolderListings listings;
    return listings;
}

// Counts the CTreeRefreshScope objects alive. It is a plain int without locking, so scopes belong
// on one thread.
int& RefreshDepth()
{
    static int depth = 0;
    return depth;
}

// The folder part and the name of a path (either separator).
std::pair<CString, CString> SplitFolder(const CString& path)
{
    // "C:\m\a.flo" gives "C:\m" and "a.flo". Without a separator the position is -1, so the folder
    // is empty and the name is the whole text.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return {path.Left(std::max(slash, 0)), path.Mid(slash + 1)};
}

// Callers may pass an extension with or without its dot: "flo" and ".flo" both give ".flo". An
// empty one stays empty, so no lone dot is added to a name.
CString WithDot(const CString& ext)
{
    return ext.IsEmpty() || ext[0] == '.' ? ext : "." + ext;
}
} // namespace

TreeFillContext TreeFillContext::FromApplication()
{
    TreeFillContext context;
    // Folder and name start from the application's own values. An open model replaces the name,
    // and the folder only when it has one; with no open model the remaining model fields keep
    // their defaults.
    context.currentModelDirectory = GetCurrentModelDirectory();
    CQuorWinGlobalOptions& options = GetProgramOptions();
    context.currentModelName = options.Model;
    IAppSession& session = AppSession();
    if (session.Model())
    {
        const CQuorModelFile& model = *session.Model();
        if (!model.GetModelDirectory().IsEmpty())
            context.currentModelDirectory = model.GetModelDirectory();
        context.currentModelName = model.m_strModelName;
        context.currentModelType = model.m_settings.m_ModelType.GetValue();
        context.currentModelNonlinear = model.m_settings.m_UseQlavOn.GetValue() != 0;
        context.currentUseVenkMG = model.m_settings.m_UseVenkMGOn.GetValue();
        context.framedHtmlReports = model.m_settings.m_LauchFrameHtmlReportsOn.GetValue() != 0;
    }
    // The program option can only switch framed reports on, so either this option or the model's
    // setting is enough.
    if (options.LauchFrameHtmlReports != 0)
        context.framedHtmlReports = true;
    // Depends on the final folder, so it has to follow the open model's override above.
    context.earlierResults = AppCommands().EarlierResultsNote(context.currentModelDirectory);
    context.showUnusedTables = ShowUnusedTablesSwitch();
    context.analyticsFolder = GetAnalyticsTemplateFolder();
    context.internalTables = NonlinearApp().InternalTableNames();
    if (const CLocalModelLists* lists = session.LocalModels())
    {
        for (int i = 0; i < lists->m_submodelTexts.GetSize(); ++i)
        {
            const CSubmodelText* text = lists->m_submodelTexts[i];
            // The tab keeps model and tag apart in the key. If a pair occurs twice, the later text
            // wins.
            context.submodelTexts[text->model + "\t" + text->tag] = text->text;
        }
    }
    return context;
}

// The outermost scope takes the depth from 0 to 1 and clears whatever lookups outside a scope have
// left behind. A nested one, such as the scope FillTree opens inside a wider refresh, goes from 1
// to 2 and keeps the shared listings.
CTreeRefreshScope::CTreeRefreshScope()
{
    if (RefreshDepth()++ == 0)
        Listings().Clear();
}

// Going from 2 to 1 keeps the listings for the outer scope; going from 1 to 0 drops them, so that
// a later fill sees files written since.
CTreeRefreshScope::~CTreeRefreshScope()
{
    if (--RefreshDepth() == 0)
        Listings().Clear();
}

bool ShowUnusedTablesSwitch()
{
    return GetProgramOptions().ShowAllTables != 0;
}

void SetShowUnusedTablesSwitch(bool show)
{
    GetProgramOptions().ShowAllTables = show ? 1 : 0;
}

CQuorTreeViewBase::CQuorTreeViewBase(ExplorerTreeKind kind) : m_kind(kind) {}

void CQuorTreeViewBase::InitTree()
{
    UpdateTree(GetExplorerTreeInfo(m_kind).ownHint);
}

void CQuorTreeViewBase::UpdateTree(int hint)
{
    if (hint == TREEHINT_RELOAD_ALL || hint == GetExplorerTreeInfo(m_kind).ownHint)
        FillTree();
}

// The base is the current model's folder even when the file lies in another model's own folder.
CString CQuorTreeViewBase::DisplayPath(const CString& fullPath) const
{
    const CString& base = m_context.currentModelDirectory;
    return ReduceToRootRelativePath(base, MakeRelativePath(base, fullPath));
}

// The current model's folder also serves as the fallback for a local lookup when the model has no
// folder of its own.
CString CQuorTreeViewBase::FolderFor(const CQuorModelFile& model, bool local) const
{
    if (local && !model.GetModelDirectory().IsEmpty())
        return model.GetModelDirectory();
    return m_context.currentModelDirectory;
}

// Reads the items recorded by the last fill, so it must run while they still exist. Categories
// with no recorded item are skipped, which leaves their stored option unchanged.
void CQuorTreeViewBase::RememberExpansion() const
{
    for (int i = 0; i < kTreeCategoryCount; ++i)
    {
        const CTreeNode* node = m_categories[static_cast<size_t>(i)];
        if (node == nullptr)
            continue;
        if (int* option = ExpansionOption(static_cast<TreeCategory>(i)))
            *option = node->IsExpanded() ? 1 : 0;
    }
}

// Only opens items: a stored 0 leaves the item as the fill made it. Groups without a recorded item
// or without an option are passed over.
void CQuorTreeViewBase::ExpandAndShow(std::initializer_list<TreeCategory> groups)
{
    for (TreeCategory group : groups)
    {
        CTreeNode* node = Category(group);
        const int* option = ExpansionOption(group);
        if (node != nullptr && option != nullptr && *option != 0)
            node->SetExpanded(true);
    }
}

void CQuorTreeViewBase::FillTree()
{
    const ExplorerTreeInfo& info = GetExplorerTreeInfo(m_kind);
    // Only the equations tree may be filled without a model; it then shows just its top item.
    // Returning here, before BeginFill, leaves the present items alone and keeps BeginFill and
    // EndFill paired.
    if (m_model == nullptr && m_kind != ExplorerTreeKind::NLEquations)
        return;
    m_context = m_contextSource ? m_contextSource() : TreeFillContext::FromApplication();
    // Inside a wider refresh this only raises the depth; for a single fill it is the outermost
    // scope and makes the folders be read again.
    const CTreeRefreshScope listingScope;
    m_tree.BeginFill();
    // The recorded pointers belong to the previous fill. A category that is not recorded this time
    // must read as null, not as an old item.
    ClearCategories();
    CTreeNode* top = m_tree.Root().InsertChild(TreeString(info.captionId), info.topImage);
    CQuorModelFile* model = m_model;
    const bool modelGlobal = model != nullptr && model->IsGlobal();
    // The current model is recognised by name, with case counting.
    const bool isCurrent = model != nullptr && model->m_strModelName == m_context.currentModelName;
    switch (m_kind)
    {
    case ExplorerTreeKind::Settings:
        Record(TreeCategory::ModelSettings, top);
        FillModelSettings(top, *model);
        ExpandAndShow({TreeCategory::ModelSettings});
        break;
    case ExplorerTreeKind::Tables:
        Record(TreeCategory::Tables, top);
        FillTablesContent(top, *model);
        ExpandAndShow({TreeCategory::Tables, TreeCategory::Assays, TreeCategory::Blending, TreeCategory::Distillation,
                       TreeCategory::ShortcutDistillation, TreeCategory::Global, TreeCategory::Miscellaneous,
                       TreeCategory::Periodic, TreeCategory::Scheduling, TreeCategory::Recursion,
                       TreeCategory::Submodels, TreeCategory::SupplyDemand});
        break;
    case ExplorerTreeKind::Reports:
        Record(TreeCategory::Reports, top);
        // The current model's reports are looked for in the current folder, those of another model
        // in its own folder.
        FillReports(top, *model, !isCurrent);
        ExpandAndShow({TreeCategory::Reports, TreeCategory::PostOptimal, TreeCategory::Solution,
                       TreeCategory::Validation, TreeCategory::Warning});
        break;
    case ExplorerTreeKind::Solution:
    {
        Record(TreeCategory::SolutionFiles, top);
        const bool currentGlobal = IsGlobalModelType(m_context.currentModelType);
        // Only a non-global model shown while the current model is of a global type uses its own
        // folder; every other combination reads the current model's folder.
        FillSolutionFiles(top, *model, currentGlobal && !modelGlobal);
        ExpandAndShow({TreeCategory::SolutionFiles, TreeCategory::CaseComparison, TreeCategory::PrimalDual,
                       TreeCategory::SummarySolution, TreeCategory::Trancol, TreeCategory::Database,
                       TreeCategory::ReportMaps, TreeCategory::MpsFiles, TreeCategory::UpdatedEstimates});
        break;
    }
    case ExplorerTreeKind::Flowsheets:
        Record(TreeCategory::Flowsheets, top);
        FillFlowsheets(top, *model, !modelGlobal);
        ExpandAndShow({TreeCategory::Flowsheets});
        break;
    case ExplorerTreeKind::Formulas:
        Record(TreeCategory::Formulas, top);
        // A global model gets the top item with no formulas below it.
        if (!modelGlobal)
            FillPropertyFormulas(top, *model);
        ExpandAndShow({TreeCategory::Formulas});
        break;
    case ExplorerTreeKind::NLEquations:
        Record(TreeCategory::NLEquations, top);
        if (model != nullptr)
            FillUserEquations(top, *model);
        ExpandAndShow({TreeCategory::NLEquations});
        break;
    case ExplorerTreeKind::ExternalModels:
        Record(TreeCategory::ExternalModels, top);
        FillExternalModels(top);
        break;
    }
    m_tree.SetCurrent(top);
    m_tree.EndFill();
}

// The pages depend on the model: one that is neither current nor nonlinear gets three, a current
// nonlinear one five. The nonlinear pages replace page 74 instead of joining it. Sorting at the
// end makes the order of insertion unimportant.
void CQuorTreeViewBase::FillModelSettings(CTreeNode* parent, CQuorModelFile& model)
{
    parent->InsertChild(TreeString(96), IMG_SETTINGS_PAGE);
    if (model.m_strModelName == m_context.currentModelName)
        parent->InsertChild(TreeString(827), IMG_SETTINGS_PAGE);
    if (model.m_settings.m_UseQlavOn.GetValue() != 0)
    {
        parent->InsertChild(TreeString(model.m_settings.m_VENK_Solver.GetValue() == 1 ? 869 : 868), IMG_SETTINGS_PAGE);
        parent->InsertChild(TreeString(867), IMG_SETTINGS_PAGE);
    }
    else
        parent->InsertChild(TreeString(74), IMG_SETTINGS_PAGE);
    parent->InsertChild(TreeString(97), IMG_SETTINGS_PAGE);
    parent->SortChildren();
}

void CQuorTreeViewBase::FillFlowsheets(CTreeNode* parent, CQuorModelFile& model, bool local)
{
    const CString folder = FolderFor(model, local);
    // These two names are listed even when the file is missing, with a different image; the
    // numbered files below appear only when found and not empty.
    for (const char* name : {"Model.flo", runfiles::kFlowsheet})
    {
        const bool exists = Listings().Find(folder, name) != nullptr;
        parent->InsertChild(DisplayPath(JoinPath(folder, name)), exists ? IMG_FLOWSHEET : IMG_FLOWSHEET_MISSING);
    }
    AddNumberedFiles(parent, model, IMG_FLOWSHEET, local, "Resul######", "Result", ".flo");
    parent->SortChildren();
}

void CQuorTreeViewBase::FillPropertyFormulas(CTreeNode* parent, CQuorModelFile& model)
{
    for (int i = 0; i < model.m_formulas.GetSize(); ++i)
        AddFormulaItem(parent, *model.m_formulas[i]);
}

CTreeNode* CQuorTreeViewBase::AddFormulaItem(CTreeNode* parent, const CPropertyCalculation& formula)
{
    CTreeNode* item =
        parent->InsertChild(formula.GetDisplayText(), formula.m_bSuppressed ? IMG_FORMULA_SUPPRESSED : IMG_FORMULA);
    item->SetPayload(TreeObjectId{TREEDOMAIN_FORMULA, formula.m_strPropertyName, CString(), formula.m_nSerial});
    return item;
}

namespace
{
int EquationImage(const IUserEquationGroup& node, bool suppressed)
{
    return node.IsGroup() ? (suppressed ? IMG_EQUATION_GROUP_SUPPRESSED : IMG_EQUATION_GROUP)
                          : (suppressed ? IMG_EQUATION_SUPPRESSED : IMG_EQUATION);
}
} // namespace

// Adds the node and, by recursion, everything below it in the order of the group's children; a
// plain equation fails the cast and ends the branch. The payload has -1 for the serial, so an
// equation is found again by its name alone.
CTreeNode* CQuorTreeViewBase::AddEquationItem(CTreeNode* parent, const IUserEquationGroup& node)
{
    // A node below a suppressed group looks suppressed too.
    CTreeNode* item = parent->InsertChild(UserEquationNodeLabel(node), EquationImage(node, node.IsSuppressed(true)));
    item->SetPayload(TreeObjectId{TREEDOMAIN_EQUATION, node.GetName(), CString(), -1});
    if (const auto* group = dynamic_cast<const CUserEquationGroup*>(&node))
        for (int i = 0; i < group->GetChildren().GetSize(); ++i)
            AddEquationItem(item, *group->GetChildren()[i]);
    return item;
}

// Repaints only the items below groupItem, so the caller has to set the image of the group item
// itself. An item whose name is no longer in the model is skipped together with its whole branch.
void CQuorTreeViewBase::SetEquationGroupImages(CTreeModel& tree, CTreeNode& groupItem, const CQuorModelFile& model)
{
    for (int i = 0; i < groupItem.ChildCount(); ++i)
    {
        CTreeNode* child = groupItem.Child(i);
        const TreeObjectId* id = child->ObjectId();
        const IUserEquationGroup* node = id ? model.m_userEquations.FindByName(id->name) : nullptr;
        if (!node)
            continue;
        tree.SetImage(*child, EquationImage(*node, node->IsSuppressed(true)));
        SetEquationGroupImages(tree, *child, model);
    }
}

// The model's list holds nested nodes as well as top ones. Only those without a parent start a
// branch here, since AddEquationItem brings in the rest; otherwise nested nodes would appear
// twice.
void CQuorTreeViewBase::FillUserEquations(CTreeNode* parent, CQuorModelFile& model)
{
    for (int i = 0; i < model.m_userEquations.GetSize(); ++i)
        if (model.m_userEquations[i]->GetParent() == nullptr)
            AddEquationItem(parent, *model.m_userEquations[i]);
}

int CQuorTreeViewBase::GetFileImageIndex(const CString& path, const CString& sheet)
{
    if (!sheet.IsEmpty())
    {
        // The companion is looked for in the current model's folder and
        // beside the source.
        const auto [folder, name] = SplitFolder(path);
        // For sheet "Data" of "Crude.xls" the companion is "Crude[Data].ssf".
        const CString companion = FileTitleOf(name) + "[" + sheet + "].ssf";
        if (Listings().Find(m_context.currentModelDirectory, companion) != nullptr ||
            Listings().Find(folder, companion) != nullptr)
            return IMG_SSF_SOURCE;
    }
    // A dot counts only after the last separator: "m.1\file" has no extension, "m.1\file.htm" has
    // "htm". Files without an extension share an image of their own.
    const int dot = path.ReverseFind('.');
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    const CString ext = dot > slash ? path.Mid(dot + 1) : CString();
    for (int i = 0; i < m_extensions.GetSize(); ++i)
        if (m_extensions[i] == ext)
            return IMG_FIRST_FILE_TYPE + i;
    // Image numbers follow the position in m_extensions, so entries must not be removed or
    // reordered while items use them. The third extension added gets the first file type image
    // plus 2.
    m_extensions.Add(ext);
    return IMG_FIRST_FILE_TYPE + static_cast<int>(m_extensions.GetSize()) - 1;
}

// The group item is added even when the file does not exist; it then has no child.
CTreeNode* CQuorTreeViewBase::AddOutputFileItem(CTreeNode* parent, CQuorModelFile& model, bool local,
                                                const CString& name, const CString& ext)
{
    CTreeNode* group = parent->InsertChild(name, IMG_OUTPUT_GROUP);
    AddCheckedOutputFile(group, JoinPath(FolderFor(model, local), name + WithDot(ext)));
    return group;
}

// Lists the files whose names begin with the given name, except the one titled exactly so and
// empty ones. For "Rep" and "htm", "Rep1.htm" is listed and "Rep.htm" is not.
void CQuorTreeViewBase::AddMatchingOutputFiles(CTreeNode* parent, CQuorModelFile& model, bool local,
                                               const CString& name, const CString& ext)
{
    const CString folder = FolderFor(model, local);
    for (const ListedFile& file : Listings().Files(folder))
    {
        if (!MatchFileMask(file.name, name + "*", ext) || file.Size() == 0)
            continue;
        const CString title = FileTitleOf(file.name);
        if (title.CompareNoCase(name) == 0)
            continue;
        // The path is rebuilt with the caller's spelling of the extension. Images are chosen by
        // exact extension, so all items of one call get the same one.
        const CString path = JoinPath(folder, title + WithDot(ext));
        CTreeNode* item = parent->InsertChild(DisplayPath(path), GetFileImageIndex(path, CString()));
        item->SetPayload(TreeCode{TREECODE_OUTPUT_FILE});
    }
}

BOOL CQuorTreeViewBase::AddNumberedFiles(CTreeNode* parent, CQuorModelFile& model, int image, bool local,
                                         const CString& mask, const CString& excludedTitle, const CString& ext)
{
    CString pattern = mask;
    if (pattern.Find('#') > 0)
        pattern.Replace('#', '?');
    else
        pattern += "??????";
    // The framed copy of the excluded report is the report itself, which
    // its group lists already: it is excluded too, so it is not shown twice.
    CString framedTitle;
    if (m_context.framedHtmlReports && ext == m_htmlExt)
    {
        pattern += "_frame";
        // Without an excluded title framedTitle stays empty, and the test in the loop then ignores
        // it.
        if (!excludedTitle.IsEmpty())
            framedTitle = excludedTitle + "_frame";
    }
    const CString folder = FolderFor(model, local);
    BOOL found = FALSE;
    for (const ListedFile& file : Listings().Files(folder))
    {
        if (!MatchFileMask(file.name, pattern, ext) || file.Size() == 0)
            continue;
        found = TRUE;
        const CString title = FileTitleOf(file.name);
        if (title.CompareNoCase(excludedTitle) == 0 ||
            (!framedTitle.IsEmpty() && title.CompareNoCase(framedTitle) == 0))
            continue;
        const CString path = JoinPath(folder, title + WithDot(ext));
        CTreeNode* item =
            parent->InsertChild(DisplayPath(path), image >= 0 ? image : GetFileImageIndex(path, CString()));
        // A negative image asks for the one of the file type and marks the item as an output file.
        // Items with a fixed image, such as flowsheets, get no such code.
        if (image < 0)
            item->SetPayload(TreeCode{TREECODE_OUTPUT_FILE});
    }
    return found;
}

BOOL CQuorTreeViewBase::SaveFormulasToModelDatabase(CQuorModelFile& model)
{
    const CQuorModelFile* open = AppSession().Model();
    if (open == nullptr || !open->m_dbConnection.IsModelDatabase())
        return TRUE;
    IModelDatabase& db = Services::Get().modelDb();
    const CString name = model.m_strModelName;
    CString error;
    if (!db.OpenModelDatabase(name, error))
    {
        // Opening can fail without a text; then nothing is logged and the caller sees only FALSE.
        if (!error.IsEmpty())
            WriteRunMessage(error, RUNMSG_ERROR);
        return FALSE;
    }
    if (!db.SaveSettingsToModelDatabase(name))
        return FALSE;
    return db.CloseModelDatabase(name);
}

CString CQuorTreeViewBase::GetOpenModelFilePath()
{
    return JoinPath(GetCurrentModelDirectory(), CQuorModelFile::kModelFileName);
}

// The reference leads into the shared listings and must not be kept beyond the refresh scope.
const std::vector<ListedFile>& CQuorTreeViewBase::ListedFiles(const CString& folder)
{
    return Listings().Files(folder);
}

// "AB,C" with a comma gives 2 and "ABC" gives 3, so the result can be used directly as a length
// for Left. A blank always gives the full length, even if the text contains one.
int CQuorTreeViewBase::FindCharOrEnd(const CString& text, char c)
{
    const int at = c == ' ' ? -1 : text.Find(c);
    return at < 0 ? text.GetLength() : at;
}

// Looks at direct children only; a null item has none.
bool CQuorTreeViewBase::HasChildWithLabel(const CTreeNode* item, const CString& label)
{
    if (item == nullptr)
        return false;
    for (int i = 0; i < item->ChildCount(); ++i)
        if (item->Child(i)->Label().CompareNoCase(label) == 0)
            return true;
    return false;
}

// Answers from the folder as it was when listed, so a file created later in the same refresh may
// not be seen.
bool CQuorTreeViewBase::PathExistsInListing(const CString& path)
{
    const auto [folder, name] = SplitFolder(path);
    return Listings().Find(folder, name) != nullptr;
}

COleDateTime CQuorTreeViewBase::SourceFileTime(const CString& path)
{
    const auto [folder, name] = SplitFolder(path);
    // A folder spelled in other letters than on disk (sources are kept in
    // lower case) is not listed: the file is looked up by its path instead.
    if (!Listings().IsListed(folder))
        return GetFileModificationTime(path);
    COleDateTime result;
    const ListedFile* file = Listings().Find(folder, name);
    // A missing file and one with a negative time both come back with null status, which callers
    // must test before using the value.
    if (file == nullptr || file->Modified() < 0)
    {
        result.SetStatus(COleDateTime::null);
        return result;
    }
    return COleDateTime(CTime(static_cast<LONGLONG>(file->Modified())));
}

// Shortens a path as DisplayPath does, but against the given folder, so it needs no context.
CString CQuorTreeViewBase::ReduceToModelFolder(const CString& folder, const CString& path)
{
    return ReduceToRootRelativePath(folder, MakeRelativePath(folder, path));
}

// Adds the item with a fixed image and no payload, and nothing when the file is missing. Unlike
// the fills by mask, it accepts an empty file.
void CQuorTreeViewBase::CheckAndAdd(CTreeNode* group, const CString& path, int image)
{
    if (PathExistsInListing(path))
        group->InsertChild(DisplayPath(path), image);
}

// Differs from CheckAndAdd in taking the image from the file type and in marking the item as an
// output file.
void CQuorTreeViewBase::AddCheckedOutputFile(CTreeNode* group, const CString& path)
{
    if (!PathExistsInListing(path))
        return;
    CTreeNode* item = group->InsertChild(DisplayPath(path), GetFileImageIndex(path, CString()));
    item->SetPayload(TreeCode{TREECODE_OUTPUT_FILE});
}
