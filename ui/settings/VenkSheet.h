// The "VENK Settings" sheet of the nonlinear solve: General, Penalties,
// Advanced, Global Optimization, Parallel Processing, External Models,
// Shortcut Distillation and QUOR-SI pages; the XDR_ settings and their
// twins, the cluster check before the sheet may close, and the solver
// choice and input/output mapping handed to a running external-model
// engine.
#pragma once

#include "ui/settings/SettingsFramework.h"

constexpr UINT IDD_VENK_SHEET = 649;

// Values of the pages that are no setting.
constexpr const char* VENK_CLUSTER_TYPE = "@ClusterType";     // -1 none, 0 node configuration, 1 file
constexpr const char* VENK_EXTRAPOLATE = "@Extrapolate";      // the microcut extrapolation check box
constexpr const char* VENK_MICROCUT_COUNT = "@MicrocutCount"; // its count box

// What the pages read of the application: its current model's switches and
// folder, and the machine's hardware threads.
struct VenkSheetState
{
    bool mg = false;                        // the current model's UseVenkMGOn
    bool periodic = false;                  // the current model is periodic
    bool proveGlobal = false;               // its VENK_GO_ProveGlobalOptimalityOn
    bool multiStart = false;                // its VENK_MS_On
    int threads = 1;                        // the hardware thread count N
    int storedNodes = 2;                    // its VENK_NumberOfNodes
    CString modelFolder;                    // where MPI_CLUSTER_CFG.DAT is looked for
    CModelSettingValues* current = nullptr; // written at once by the Global Optimization page
};

// The pages in their tab order.
std::vector<PropertySheetPage> MakeVenkPages(const VenkSheetState& state);
// The values the pages show, the derived ones among them.
PropertyValues VenkValues(const CModelSettingValues& settings, const std::vector<PropertySheetPage>& pages,
                          const VenkSheetState& state);
// The cluster choice of the values: FALSE after its message when it is not valid.
bool ValidateVenkCluster(const PropertyValues& values, const VenkSheetState& state);
// Writes the values back with the twins, the microcut count, the cluster
// type, the processor counts and the perturbation size; `shown`: the pages
// whose boxes were read.
void WriteBackVenkSettings(PropertyValues values, const std::vector<bool>& shown, const VenkSheetState& state,
                           CModelSettingValues& settings);

// The sheet for the model file (the trees' "Non-linear Model (VENK)"
// item). TRUE, also after Cancel.
BOOL RunVenkSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options);
