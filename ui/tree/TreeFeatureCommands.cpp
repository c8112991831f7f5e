/*
 * Works out which context-menu commands belong to which tree feature and sends them to that
 * feature's handler. The ownership map is built once, on first use, by walking the trees' menu
 * resources and matching the menus that hold each command against the numbers in TreeFeatures.
 * RunTreeFeatureCommand looks the command up there, then in the handler table, which can change at
 * any time while the ownership stays fixed.
 */
#include "ui/tree/TreeFeatureCommands.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "resources/CommandIds.h"
#include "resources/MenuResources.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <map>

namespace
{
std::map<TreeFeature, TreeFeatureHandler>& Handlers()
{
    // A function-local static exists from the first call on, so a handler can be installed even
    // during static initialization.
    static std::map<TreeFeature, TreeFeatureHandler> handlers;
    return handlers;
}

// Every command of the trees' menus, each with the menu items that hold it.
std::map<UINT, std::vector<std::pair<UINT, CString>>> TreeMenuCommands()
{
    std::map<UINT, std::vector<std::pair<UINT, CString>>> commands;
    // A named std::function, since a lambda held by auto could not call itself for nested popups.
    std::function<void(UINT, const std::vector<MenuItemResource>&)> walk =
        [&](UINT menu, const std::vector<MenuItemResource>& items)
    {
        for (const MenuItemResource& item : items)
        {
            // A popup's items are filed under the top menu's number, the one TreeFeatures lists,
            // however deep they are nested.
            if (item.popup)
                walk(menu, item.items);
            else if (item.id != 0)
                commands[item.id].emplace_back(menu, item.Label());
        }
    };
    for (const auto& [id, text] : TreeMenuTexts())
        if (const MenuResource* menu = FindMenuResource(id))
            walk(id, menu->popups);
    return commands;
}

struct FeatureCommand
{
    TreeFeature feature;
    CString text;
};

const std::map<UINT, FeatureCommand>& FeatureCommands()
{
    static const std::map<UINT, FeatureCommand> commands = []
    {
        std::map<UINT, FeatureCommand> owned;
        for (const auto& [id, places] : TreeMenuCommands())
        {
            if (id == ID_CONTEXT_HELP)
                continue;
            std::optional<TreeFeature> owner;
            bool shared = false;
            for (const auto& [menu, text] : places)
            {
                const auto info = std::find_if(TreeFeatures().begin(), TreeFeatures().end(),
                                               [menu = menu](const TreeFeatureInfo& f)
                                               { return std::count(f.menus.begin(), f.menus.end(), menu) > 0; });
                // A single place outside the features, or in a second feature, makes the command
                // shared. On menus 202 and 259 it belongs to Servers; on 259 and 184 it belongs to
                // no feature. The end test comes first because info must not be dereferenced
                // there.
                if (info == TreeFeatures().end() || (owner && *owner != info->feature))
                    shared = true;
                else
                    owner = info->feature;
            }
            if (owner && !shared)
            {
                CString text = places.front().second;
                text.Remove('&');
                owned[id] = {*owner, text};
            }
        }
        return owned;
    }();
    return commands;
}
} // namespace

const std::vector<TreeFeatureInfo>& TreeFeatures()
{
    // The numbers must match those ChooseItemMenu returns; a menu not listed here, such as 260,
    // makes its commands the trees' own.
    static const std::vector<TreeFeatureInfo> features = {
        {TreeFeature::Servers, "the simulation server commands", {202, 259}},
        {TreeFeature::TiboTables, "the Tibo table commands", {261}},
        {TreeFeature::PropertyFormulas, "the property formula commands", {265, 266}},
        {TreeFeature::EquationGroups, "the equation group commands", {840, 841}},
        {TreeFeature::ExternalModels, "the external model commands", {843, 844, 845, 846, 847, 849}},
    };
    return features;
}

std::optional<TreeFeature> TreeCommandFeature(UINT id)
{
    const auto& commands = FeatureCommands();
    const auto it = commands.find(id);
    if (it == commands.end())
        return std::nullopt;
    return it->second.feature;
}

CString TreeFeatureCommandText(UINT id)
{
    const auto& commands = FeatureCommands();
    const auto it = commands.find(id);
    return it == commands.end() ? CString() : it->second.text;
}

void SetTreeFeatureHandler(TreeFeature feature, TreeFeatureHandler handler)
{
    // Empty handlers are erased, not stored, so presence in the map alone means available and a
    // found handler can be called.
    if (handler)
        Handlers()[feature] = std::move(handler);
    else
        Handlers().erase(feature);
}

bool IsTreeFeatureAvailable(TreeFeature feature)
{
    return Handlers().count(feature) > 0;
}

void ReportTreeFeatureNotAvailable(TreeFeature feature, const CString& command)
{
    // The result is dereferenced directly, so each TreeFeature value needs a row in TreeFeatures.
    const auto info = std::find_if(TreeFeatures().begin(), TreeFeatures().end(),
                                   [feature](const TreeFeatureInfo& f) { return f.feature == feature; });
    CString name = command;
    // "Add Server..." becomes "Add Server", giving "Add Server: the simulation server commands are
    // not available in this program." An empty name ends the loop at once.
    while (name.Right(1) == ".")
        name = name.Left(name.GetLength() - 1);
    CString text;
    text.Format("%s: %s are not available in this program.", name.GetString(), info->service);
    WriteRunMessage(text, RUNMSG_WARNING);
    if (!AppSession().UserInterfaceSuppressed())
        ShowWarning(text);
}

BOOL RunTreeFeatureCommand(CQuorTreeViewBase& view, TreeCommandUi& ui, UINT id)
{
    const std::optional<TreeFeature> feature = TreeCommandFeature(id);
    if (!feature)
        return FALSE;
    // The handler runs in place in the map, so it must stay installed until it returns. Either
    // branch counts as handled and gives TRUE.
    const auto handler = Handlers().find(*feature);
    if (handler != Handlers().end())
        handler->second(view, ui, id);
    else
        ReportTreeFeatureNotAvailable(*feature, TreeFeatureCommandText(id));
    return TRUE;
}
