// The kinds of the model explorer: the eight trees with their change hints
// and panes, the category items a fill records, the image indices that are
// also the items' kinds for menus and commands, the codes items carry and
// the domains of the ids by which items name model objects.
#pragma once

#include "platform/afx/String.h"

// The eight trees of a model's pane set, in pane order.
enum class ExplorerTreeKind
{
    Settings,
    Tables,
    Reports,
    Solution,
    Flowsheets,
    Formulas,
    NLEquations,
    ExternalModels,
};
constexpr int kExplorerTreeCount = 8;

// Change hints sent to the trees.
enum TreeHint
{
    TREEHINT_TABLES = 0,
    TREEHINT_SETTINGS = 1,
    TREEHINT_SOLUTION_FILES = 4,
    TREEHINT_REPORTS = 11,
    TREEHINT_FLOWSHEETS = 14,
    TREEHINT_FORMULAS = 30,
    TREEHINT_USER_EQUATIONS = 35,
    TREEHINT_EXTERNAL_MODELS = 37,
    TREEHINT_RELOAD_ALL = 67,
};

struct ExplorerTreeInfo
{
    ExplorerTreeKind kind;
    int ownHint;
    UINT captionId; // string id of the caption and top item
    const char* caption;
    int topImage;
};
const ExplorerTreeInfo& GetExplorerTreeInfo(ExplorerTreeKind kind);
// First pane id of the main model's set; a set's panes are this + offset + index.
constexpr int kFirstTreePaneId = 39239;

// Image indices (the items' kinds).
enum TreeImage
{
    IMG_TABLE = 0,
    IMG_MODEL_SETTINGS = 1,
    IMG_FILE_NO_ICON = 2,
    IMG_TABLES = 3,
    IMG_SOLUTION_FILES = 4,
    IMG_OUTPUT_GROUP = 5,
    IMG_MISSING_FILE = 6,
    IMG_MODEL_ROOT = 7,
    IMG_DISABLED_SOURCE = 8,
    IMG_LISTING = 9,
    IMG_PLACEHOLDER = 10,
    IMG_REPORTS = 11,
    IMG_FLOWSHEET = 12,
    IMG_FLOWSHEET_MISSING = 13,
    IMG_FLOWSHEETS = 14,
    IMG_SETTINGS_PAGE = 15,
    IMG_MATRIX_FILE = 16,
    IMG_RESULTS_TABLE = 18,
    IMG_SERVER = 21,
    IMG_SERVER_DISABLED = 22,
    IMG_TIBO_TABLE = 23,
    IMG_TIBO_TABLE_DISABLED = 24,
    IMG_OPTIONS_PAGE = 25,
    IMG_PROGRAM_OPTIONS = 26,
    IMG_MPS_FILES = 27,
    IMG_FORMULA = 28,
    IMG_FORMULA_SUPPRESSED = 29,
    IMG_FORMULAS = 30,
    IMG_HTML = 31,
    IMG_MODEL_DATABASE = 32,
    IMG_EQUATION = 33,
    IMG_EQUATION_SUPPRESSED = 34,
    IMG_EQUATION_GROUP = 35,
    IMG_EQUATION_GROUP_SUPPRESSED = 36,
    IMG_EXTERNAL_MODELS = 37,
    IMG_BLOCK = 38, // 39 in the alternate state
    IMG_INPUT_PORTS = 40,
    IMG_INPUT_PORT = 42,
    IMG_OUTPUT_PORTS = 44,
    IMG_OUTPUT_PORT = 46,
    IMG_BLOCK_FOLDER = 48,
    IMG_OTHER_PORT = 50,
    IMG_INDEPENDENT_VARIABLE = 51,
    IMG_SPECIFIED_VARIABLE = 52,
    IMG_VARIABLE_SUPPRESSED = 53,
    IMG_BLOCK_OTHER_KIND = 54, // 55 in the alternate state
    IMG_PARAMETER = 65,        // 66 suppressed
    IMG_SSF_SOURCE = 56,
    IMG_FIRST_FILE_TYPE = 67,
};

// Codes carried by items (TreeCode).
enum TreeItemCode
{
    TREECODE_OUTPUT_FILE = -5,
    TREECODE_RESULTS_FILE = -18,
};

// Domains of TreeObjectId.
enum TreeDomain
{
    TREEDOMAIN_MODEL = 1,    // name: the model name
    TREEDOMAIN_TABLE = 2,    // name: the table
    TREEDOMAIN_SOURCE = 3,   // name: the table, part: the source text
    TREEDOMAIN_SERVER = 4,   // name: the server's source, index: its position
    TREEDOMAIN_TIBO = 5,     // name: the scheduling-product table
    TREEDOMAIN_FORMULA = 6,  // name: the formula
    TREEDOMAIN_EQUATION = 7, // name: the equation or group
    // name: the external-model block, part: the parameter, the port or the
    // variable's full name, index: the node kind (1 block, 2-5 its groups, 6
    // parameter, 7 input port, 8 output port, 9 port variable, 10 internal
    // variable, 11 folder, 12 port of another kind)
    TREEDOMAIN_EXTERNAL = 8,
};

// The recorded category items.
enum class TreeCategory
{
    ModelRoot,
    ModelSettings,
    ProgramOptions,
    Tables,
    Assays,
    Blending,
    Distillation,
    ShortcutDistillation,
    Global,
    Miscellaneous,
    Periodic,
    Scheduling,
    Recursion,
    Submodels,
    SubmodelTables,
    SupplyDemand,
    InternalTables,
    Reports,
    PostOptimal,
    Solution,
    Validation,
    Warning,
    Trancol,
    SolutionFiles,
    MpsFiles,
    CaseComparison,
    MatrixComparison,
    PrimalDual,
    SummarySolution,
    Database,
    ReportMaps,
    UpdatedEstimates,
    Flowsheets,
    Formulas,
    NLEquations,
    ExternalModels,
};
constexpr int kTreeCategoryCount = 36;

// The program option that keeps a category's expanded state; null for the
// categories whose state is not kept.
int* ExpansionOption(TreeCategory category);

// A string of the trees' table.
CString TreeString(UINT id);
