/*
 * Holds the fixed data behind the model explorer: the label strings, one descriptor for each tree,
 * and the link from a category to the option that stores its expanded state. The descriptors are
 * reached by position, the strings by a search on their id, and the options through a pointer into
 * the program options object. Nothing here changes the tables; the expansion options are the one
 * thing a caller can write to through these functions.
 */
#include "ui/tree/TreeKinds.h"

#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "resources/StringTable.h"

#include <array>

namespace
{
// One row of the string table. The text points to a literal, so it stays valid for the whole run.
// Rows need no particular order because the lookup scans them all, but with two rows of the same
// id the first would win.
struct TreeStringEntry
{
    UINT id;
    const char* text;
};

// The labels of the trees' fixed items, by their string ids.
constexpr TreeStringEntry kTreeStrings[] = {
    {8, "Data Validation"},
    {28, "Model Settings"},
    {40, "Execution Log"},
    {66, "This file is maintained by QUOR.  Do not modify or try to read values from this file!"},
    {70, "Submodels"},
    {71, "Tables"},
    {72, "Blending"},
    {73, "Distillation"},
    {74, "Recursion"},
    {75, "Supply/Demand"},
    {76, "L.P. Optimizer Log"},
    {77, "Miscellaneous"},
    {78, "Assays"},
    {79, "Global"},
    {80, "Periodic"},
    {83, "Reports"},
    {84, "L.P. Primal/Dual"},
    {85, "Summary Solution"},
    {86, "Full Solution"},
    {87, "Across the Page"},
    {88, "Down the Page"},
    {90, "Flowsheets"},
    {96, "General"},
    {97, "L.P."},
    {106, "User Tools"},
    {107, "Data Assistants"},
    {108, "Matrix Listing"},
    {110, "Solution Files"},
    {111, "Model Documentor"},
    {114, "Submodel Tables"},
    {115, "Updated Estimates"},
    {117, "Report Maps"},
    {118, "User Suppressed Warning Messages"},
    {119, "Small Coefficients Eliminated"},
    {120, "Optimizer Warning Messages"},
    {129, "Validation"},
    {130, "Solution"},
    {151, "Database"},
    {152, "Case Comparison"},
    {162, "Post Optimal"},
    {205, "Scheduling"},
    {281, "Cleanup Options"},
    {313, "Program Options"},
    {391, "Case Documentor"},
    {394, "MPS Files"},
    {404, "Solution Comparison"},
    {448, "Property Calculation Formulas"},
    {482, "Recursion Validation"},
    {535, "Cycling Reports"},
    {648, "QUOR-SI Warnings"},
    {791, "Ranging"},
    {792, "Capacity Ranging"},
    {827, "Reporting"},
    {862, "Shortcut Distillation"},
    {865, "Non-Linear Equations"},
    {867, "Non-linear Model (VENK)"},
    {868, "Non-linear Solver (QLAV)"},
    {869, "Non-linear Solver (CONOPT)"},
    {870, "External Models"},
    {872, "Input Ports"},
    {873, "Output Ports"},
    {874, "Internal Variables"},
    {941, "Solution Index"},
    {949, "Parametric Analysis"},
    {950, "Goal Programming"},
    {951, "Feedstock Basket Reduction"},
    {952, "Parametrics"},
    {953, "QUOR Advanced Optimization"},
    {956, "Parameters"},
    {1864, "Matrix Comparison"},
    {1947, "Analytics"},
    {1948, "Templates"},
    {1949, "User"},
    {1951, "No User Analytics"},
    {1952, "Templates Not Available"},
    {1953, "Enter New Name for Report"},
    {1954, "Report Name"},
    {1955, "Please choose a different name than the original."},
    {1969, "Are you sure you want to delete %s?"},
    {1973, "Please choose a different name. The name %s already exists."},
    {10012, "Warning"},
    {33044, "Feedstock Ranging"},
    {33045, "Product Ranging"},
    {61450, "Internal Tables"},
};

// Rows must stand in the order of ExplorerTreeKind, since GetExplorerTreeInfo uses the kind as the
// index. Each caption repeats the kTreeStrings text of its captionId, so change both together.
// Hint and image often have the same number but are separate values: for Tables the hint is 0 and
// the image is 3.
constexpr std::array<ExplorerTreeInfo, kExplorerTreeCount> kTrees = {{
    {ExplorerTreeKind::Settings, TREEHINT_SETTINGS, 28, "Model Settings", IMG_MODEL_SETTINGS},
    {ExplorerTreeKind::Tables, TREEHINT_TABLES, 71, "Tables", IMG_TABLES},
    {ExplorerTreeKind::Reports, TREEHINT_REPORTS, 83, "Reports", IMG_REPORTS},
    {ExplorerTreeKind::Solution, TREEHINT_SOLUTION_FILES, 110, "Solution Files", IMG_SOLUTION_FILES},
    {ExplorerTreeKind::Flowsheets, TREEHINT_FLOWSHEETS, 90, "Flowsheets", IMG_FLOWSHEETS},
    {ExplorerTreeKind::Formulas, TREEHINT_FORMULAS, 448, "Property Calculation Formulas", IMG_FORMULAS},
    {ExplorerTreeKind::NLEquations, TREEHINT_USER_EQUATIONS, 865, "Non-Linear Equations", IMG_EQUATION_GROUP},
    {ExplorerTreeKind::ExternalModels, TREEHINT_EXTERNAL_MODELS, 870, "External Models", IMG_EXTERNAL_MODELS},
}};
} // namespace

const ExplorerTreeInfo& GetExplorerTreeInfo(ExplorerTreeKind kind)
{
    // No range check is made, so kind must be one of the eight enumerators. Flowsheets has the
    // value 4 and gets the fifth row, with hint 14 and caption id 90. The reference is to constant
    // data and never expires.
    return kTrees[static_cast<size_t>(kind)];
}

// The table above takes precedence; the string resources are asked only for ids it lacks, and an
// id unknown to both gives an empty string. ChooseItemMenu and PrepareItemMenu compare item labels
// with these texts (ids 78, 114, 151, 1947, 1948 and 61450), so rewording one of those also
// changes which menu an item gets. Texts 1969 and 1973 come back with their %s unfilled, for the
// caller to format.
CString TreeString(UINT id)
{
    for (const TreeStringEntry& entry : kTreeStrings)
        if (entry.id == id)
            return entry.text;
    const char* text = FindStringResource(id);
    return text != nullptr ? CString(text) : CString();
}

// The result points straight into the program options, so writing through it changes the option
// itself with no further step. A new category whose state should be kept needs a case here as well
// as its enumerator.
int* ExpansionOption(TreeCategory category)
{
    CQuorWinGlobalOptions& o = GetProgramOptions();
    switch (category)
    {
    case TreeCategory::ModelSettings: return &o.SettingsExpand;
    case TreeCategory::ProgramOptions: return &o.ProgramOptionsExpand;
    case TreeCategory::Tables: return &o.TablesExpand;
    case TreeCategory::Assays: return &o.TablesAssaysExpand;
    case TreeCategory::Blending: return &o.TablesBlendingExpand;
    case TreeCategory::Distillation: return &o.TablesDistillationExpand;
    case TreeCategory::ShortcutDistillation: return &o.TablesShortcutDistillationExpand;
    case TreeCategory::Global: return &o.TablesGlobalExpand;
    case TreeCategory::Miscellaneous: return &o.TablesMiscellaneousExpand;
    case TreeCategory::Periodic: return &o.TablesPeriodicExpand;
    // The option's name differs from the category's here, as it does for NLEquations, which uses
    // UserEquationExpand.
    case TreeCategory::Scheduling: return &o.TablesSEExpand;
    case TreeCategory::Recursion: return &o.TablesRecurisonExpand;
    case TreeCategory::Submodels: return &o.TablesSubmodelsExpand;
    case TreeCategory::SupplyDemand: return &o.TablesSupplyDemandExpand;
    case TreeCategory::Reports: return &o.ReportsExpand;
    case TreeCategory::PostOptimal: return &o.ReportsPostOptimalExpand;
    // This is the Solution group within Reports; the Solution Files tree has its own option under
    // TreeCategory::SolutionFiles.
    case TreeCategory::Solution: return &o.ReportsSolutionExpand;
    case TreeCategory::Validation: return &o.ReportsValidationExpand;
    case TreeCategory::Warning: return &o.ReportsWarningExpand;
    case TreeCategory::Trancol: return &o.TrancolExpand;
    case TreeCategory::SolutionFiles: return &o.SolutionFilesExpand;
    case TreeCategory::CaseComparison: return &o.SolutionFilesCaseComparisonExpand;
    case TreeCategory::PrimalDual: return &o.SolutionFilesLPPrimalDualExpand;
    case TreeCategory::SummarySolution: return &o.SolutionFilesSummarySolutionExpand;
    case TreeCategory::Database: return &o.SolutionFilesDatabaseExpand;
    case TreeCategory::ReportMaps: return &o.SolutionFilesReportMapsExpand;
    case TreeCategory::MpsFiles: return &o.SolutionFilesMPSFilesExpand;
    case TreeCategory::UpdatedEstimates: return &o.SolutionFilesUpdatedEstimatesExpand;
    case TreeCategory::Flowsheets: return &o.FlowsheetsExpand;
    case TreeCategory::Formulas: return &o.FormulaExpand;
    case TreeCategory::NLEquations: return &o.UserEquationExpand;
    // Reached by ModelRoot, SubmodelTables, InternalTables, MatrixComparison and ExternalModels.
    // Callers must test for null before reading or writing the state.
    default: return nullptr;
    }
}
