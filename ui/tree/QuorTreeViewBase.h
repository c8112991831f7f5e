// One model explorer tree without its window: the headless tree it fills,
// the model it shows, the recorded category items, the file-type images and
// the fills that every kind shares (table categories, reports, solution
// files, settings pages, flowsheets, formulas, user equations). A kind
// (ExplorerTreeKind) says which category the tree shows and which change
// hint refills it; the Qt pane only draws the tree and forwards input.
//
// Items name what they show through ids (TreeObjectId with a TreeDomain),
// never pointers: a command finds the table, source, formula or equation
// again by name in the model, so an item left over from before a change
// finds nothing instead of freed memory.
#pragma once

#include "formats/ModelType.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"
#include "platform/uicore/TreeModel.h"
#include "ui/tree/TreeKinds.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

class CQuorModelFile;
class CQuorModelFileTable;
class CServer;
class CQuorTiboTable;
class CPropertyCalculation;
class IUserEquationGroup;
class CTableFile;

// What a fill reads of the application besides the model: set from the
// application by default (FromApplication), by tests directly.
struct TreeFillContext
{
    // The folder of the application's current model ("cur").
    CString currentModelDirectory;
    CString currentModelName;
    int currentModelType = MODELTYPE_STANDARD;
    bool currentModelNonlinear = false;
    // "UseVenkMGOn" of the current model.
    int currentUseVenkMG = 0;
    bool showUnusedTables = false;
    bool aoMode = false;
    bool framedHtmlReports = false;
    // Where the analytics templates are; empty: none.
    CString analyticsFolder;
    // The internal tables of the matrix generator, in list order.
    std::vector<CString> internalTables;
    // Submodel texts: key "model\ttable".
    std::map<CString, CString> submodelTexts;
    bool accessResults = false;
    // When the current model's last run stored no results: which earlier
    // run the folder's results and reports are of (marked in the Reports
    // and Solution Files trees); empty otherwise.
    CString earlierResults;

    static TreeFillContext FromApplication();
};

// While one lives, the fills of every tree share one listing of each folder
// they read, with each file's status read at most once: a pane set refills
// its trees inside one, so the model folder is listed once for all eight.
// The listings are dropped when the outermost scope ends; a fill outside
// any scope lists afresh.
class CTreeRefreshScope
{
public:
    CTreeRefreshScope();
    ~CTreeRefreshScope();
    CTreeRefreshScope(const CTreeRefreshScope&) = delete;
    CTreeRefreshScope& operator=(const CTreeRefreshScope&) = delete;
};

// The program-wide show-unused-tables switch: the program option
// ShowAllTables, loaded at start and saved with the other options.
bool ShowUnusedTablesSwitch();
void SetShowUnusedTablesSwitch(bool show);

class CQuorTreeViewBase
{
public:
    explicit CQuorTreeViewBase(ExplorerTreeKind kind);
    virtual ~CQuorTreeViewBase() = default;
    CQuorTreeViewBase(const CQuorTreeViewBase&) = delete;
    CQuorTreeViewBase& operator=(const CQuorTreeViewBase&) = delete;

    ExplorerTreeKind Kind() const { return m_kind; }
    CTreeModel& Tree() { return m_tree; }
    const CTreeModel& Tree() const { return m_tree; }

    void SetModelFile(CQuorModelFile* model) { m_model = model; }
    CQuorModelFile* GetModelFile() const { return m_model; }

    // Replaces the application context (tests); without one each fill reads
    // the application.
    void SetContextSource(std::function<TreeFillContext()> source) { m_contextSource = std::move(source); }

    // First fill: the kind's own hint.
    void InitTree();
    // Refills for hint 67 and for the kind's own hint; others are ignored.
    void UpdateTree(int hint);
    // Rebuilds every item of the kind.
    void FillTree();

    CTreeNode* Category(TreeCategory category) const { return m_categories[static_cast<size_t>(category)]; }

    // The expanded state of every recorded category item goes to its
    // program option (only items the kind shows).
    void RememberExpansion() const;

    // --- Shared fills (items under the parent).
    void FillTableCategory(CTreeNode* parent, int kind, CQuorModelFile& model);
    void FillReports(CTreeNode* parent, CQuorModelFile& model, bool local);
    void FillSolutionFiles(CTreeNode* parent, CQuorModelFile& model, bool local);
    void FillModelSettings(CTreeNode* parent, CQuorModelFile& model);
    void FillFlowsheets(CTreeNode* parent, CQuorModelFile& model, bool local);
    void FillPropertyFormulas(CTreeNode* parent, CQuorModelFile& model);
    void FillUserEquations(CTreeNode* parent, CQuorModelFile& model);
    // The blocks of the external-model engine owned by the tree's model;
    // without an engine the folder stays empty.
    void FillExternalModels(CTreeNode* parent);
    void AddExternalModelBlock(CTreeNode* parent, const struct ExternalModelBlockView& block);

    // --- Shared builders.
    CTreeNode* AddOutputFileItem(CTreeNode* parent, CQuorModelFile& model, bool local, const CString& name,
                                 const CString& ext);
    void AddMatchingOutputFiles(CTreeNode* parent, CQuorModelFile& model, bool local, const CString& name,
                                const CString& ext);
    // Files matching the mask ('#' one character, else six appended); TRUE
    // when a non-empty one matched, even an excluded one.
    BOOL AddNumberedFiles(CTreeNode* parent, CQuorModelFile& model, int image, bool local, const CString& mask,
                          const CString& excludedTitle, const CString& ext);
    CTreeNode* AddResultsTableItem(CTreeNode* parent, CQuorModelFile& model, bool local, const CString& table);
    void AddServerItems(CTreeNode* parent, CQuorModelFile& model);
    // One server's item (its label, image and workbook child) at the end of
    // the parent's children.
    CTreeNode* AddServerItem(CTreeNode* parent, CQuorModelFile& model, const CServer& server);
    // One Tibo table's item with its file child.
    CTreeNode* AddTiboTableItem(CTreeNode* parent, CQuorModelFile& model, const CQuorTiboTable& table);
    // One formula's item; one group's or equation's item with its nodes below.
    static CTreeNode* AddFormulaItem(CTreeNode* parent, const CPropertyCalculation& formula);
    static CTreeNode* AddEquationItem(CTreeNode* parent, const IUserEquationGroup& node);
    // The look of the items below a group item: suppressed under a suppressed
    // group, else their own flag.
    static void SetEquationGroupImages(CTreeModel& tree, CTreeNode& groupItem, const CQuorModelFile& model);
    // The item of one source of the table under the table's item.
    CTreeNode* AddSourceItem(CTreeNode* item, const CQuorModelFileTable& table, CTableFile& source,
                             CQuorModelFile& model);
    void AddSchedulingTableItems(CTreeNode* parent, CQuorModelFile& model, const CString& table);

    // --- External models in workbooks.
    // The block's parameters, ports and internal variables on the sheet
    // "External Model Data" of the workbook: TRUE when written (an empty
    // sheet without an engine instance), FALSE with the reason in `error`.
    static BOOL ExportExternalModelData(const CString& blockName, const CString& path, const CQuorModelFile& model,
                                        CString& error);
    // The heading rows of the export's variable and parameter tables.
    static void WriteVariableHeadings(class ExcelWriter& writer, int row);
    static void WriteParameterHeadings(class ExcelWriter& writer, int row);
    // The container submodel table of the block (its feed, products,
    // operating parameters and utilities) on the sheet "External Model
    // Submodel Data"; the model's material and utility tags classify the
    // port variables' tags, `volumeBasis` chooses "VBAL" rows over "WBAL"
    // ones. TRUE when written, FALSE with the reason in `error`.
    struct ContainerTags
    {
        std::set<CString> materials, utilities;
        bool volumeBasis = false;
    };
    static BOOL WriteContainerSubmodelTable(const CString& blockName, const CString& path, const CQuorModelFile& model,
                                            const ContainerTags& tags, CString& error);

    // The analytics workbooks (titles) of place 0, the analytics folder, or
    // place 1, the current model folder; other places list none. TRUE.
    BOOL ListTemplateWorkbooks(CStringList& names, int place);
    // The position of the character in the text, or the text's length when
    // the character is a blank or does not occur.
    static int FindCharOrEnd(const CString& text, char c);
    // The item has a child of that label (ignoring case).
    static bool HasChildWithLabel(const CTreeNode* item, const CString& label);

    // After a property formula changed: the settings of the application's
    // open model go to its model database when it is kept in one (a failure
    // to open it is written to the run log). TRUE also for models not kept
    // in a database.
    static BOOL SaveFormulasToModelDatabase(CQuorModelFile& model);
    // The model file of the application's open model.
    static CString GetOpenModelFilePath();

    // The image of a file: 56 for a sheet with a ".ssf" companion, else one
    // image per extension (case-sensitive), appended on first sight.
    int GetFileImageIndex(const CString& path, const CString& sheet);
    // The extensions that have images, in the order added: image 67 + i.
    const CStringArray& ExtensionCache() const { return m_extensions; }

    const CString& HtmlExtension() const { return m_htmlExt; }
    const CString& AnalyticsFolder() const { return m_analyticsFolder; }
    const TreeFillContext& Context() const { return m_context; }

    // The text shown for a path: relative to the current model folder, then
    // reduced to a root-relative path.
    CString DisplayPath(const CString& fullPath) const;
    // The folder a file is looked for in: the model's own one when local.
    CString FolderFor(const CQuorModelFile& model, bool local) const;

private:
    void Record(TreeCategory category, CTreeNode* node) { m_categories[static_cast<size_t>(category)] = node; }
    void ClearCategories() { m_categories.fill(nullptr); }
    void ExpandAndShow(std::initializer_list<TreeCategory> groups);
    void FillTablesContent(CTreeNode* top, CQuorModelFile& model);
    bool IsTableVisible(const CQuorModelFileTable& table, const CQuorModelFile& model) const;
    void AddTableSources(CTreeNode* item, CQuorModelFileTable& table, CQuorModelFile& model);
    void CheckAndAdd(CTreeNode* group, const CString& path, int image);
    // The files of the folder in the refresh's listing.
    static const std::vector<struct ListedFile>& ListedFiles(const CString& folder);
    // The file exists (found in the fill's folder listing, ignoring case).
    static bool PathExistsInListing(const CString& path);
    // The time of the last write of a source's file, from the fill's listing
    // of its folder (null when the file is not there).
    static COleDateTime SourceFileTime(const CString& path);
    static CString ReduceToModelFolder(const CString& folder, const CString& path);
    void AddCheckedOutputFile(CTreeNode* group, const CString& path);
    void AddReportPattern(CTreeNode* group, CQuorModelFile& model, bool local, const CString& name, bool full);
    void AddPrimalDualFiles(CTreeNode* group, CQuorModelFile& model, bool local);
    void AddMatrixFiles(CTreeNode* group, CQuorModelFile& model, bool local);
    void AddResultsDatabaseTables(CTreeNode* parent, CQuorModelFile& model, bool local);
    void AddLegacyResultsTables(CTreeNode* parent, CQuorModelFile& model, bool local);
    void FillAnalytics(CTreeNode* parent);

    ExplorerTreeKind m_kind;
    CTreeModel m_tree;
    CQuorModelFile* m_model = nullptr;
    std::array<CTreeNode*, kTreeCategoryCount> m_categories{};
    CStringArray m_extensions;
    CString m_htmlExt = ".htm";
    CString m_analyticsFolder;
    TreeFillContext m_context;
    std::function<TreeFillContext()> m_contextSource;
};
