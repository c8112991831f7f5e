// The model trees' commands of features whose work comes in parts of its own:
// simulation servers, Tibo tables, property formulas, equation groups and
// external models. Each feature owns the commands of its context menus; the
// feature's code installs one handler for them. Until it does, every one of
// those commands says that the feature is not available, naming the command,
// so an entry of the menus never does nothing.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <optional>
#include <vector>

class CQuorTreeViewBase;
struct TreeCommandUi;

enum class TreeFeature
{
    Servers,
    TiboTables,
    PropertyFormulas,
    EquationGroups,
    ExternalModels,
};

struct TreeFeatureInfo
{
    TreeFeature feature;
    const char* service;     // what is not available, in the message
    std::vector<UINT> menus; // its context menus
};
const std::vector<TreeFeatureInfo>& TreeFeatures();

// The feature that owns a command: the command is on one of the feature's
// menus and on no menu of the trees' other items (Open, Copy of a workbook
// and the help item stay the trees' own).
std::optional<TreeFeature> TreeCommandFeature(UINT id);
// The command's text on its menu, without mnemonics and keys ("Add Server...").
CString TreeFeatureCommandText(UINT id);

// Runs a command of the feature on the view's current item.
using TreeFeatureHandler = std::function<void(CQuorTreeViewBase& view, TreeCommandUi& ui, UINT id)>;
// Installs the feature's handler (an empty one takes it away again).
void SetTreeFeatureHandler(TreeFeature feature, TreeFeatureHandler handler);
bool IsTreeFeatureAvailable(TreeFeature feature);

// Runs the command through its feature's handler, or says the feature is not
// available (run log, and a message box unless the user interface is
// suppressed). FALSE when the command belongs to no feature.
BOOL RunTreeFeatureCommand(CQuorTreeViewBase& view, TreeCommandUi& ui, UINT id);
// Says that the feature is not available for the command (its text).
void ReportTreeFeatureNotAvailable(TreeFeature feature, const CString& command);
