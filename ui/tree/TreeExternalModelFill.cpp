// The External Models folder: one item per block of the external-model
// engine, with its parameters, ports and variables; internal variables are
// arranged in folders by their dotted path. A block in its alternate state
// shows its groups, ports, parameters and variables with their suppressed
// images.
#include "model/QuorModelFile.h"
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "util/PathUtils.h"

#include <map>

namespace
{
// Compares whole names, ignoring case: "nlratio" is hidden, "NLRATIO2" is not.
bool IsHiddenParameter(const CString& name)
{
    for (const char* hidden : {"INCLUDED", "MODEL", "DIAG_LEVEL", "NLRATIODEV", "NLRATIO", "MOVE", "MOVEAMOUNT",
                               "SPARSITY_FILE", "SPARSITY_GEN", "SPARSITY_TYPE"})
        if (name.CompareNoCase(hidden) == 0)
            return true;
    return false;
}

// The order is the rule: suppression hides the marked state, and a marked variable shows as
// independent even when its kind is 1.
int VariableImage(const ExternalModelVariableView& variable, bool suppressed)
{
    if (suppressed)
        return IMG_VARIABLE_SUPPRESSED;
    if (variable.marked)
        return IMG_INDEPENDENT_VARIABLE;
    return variable.kind == 1 ? IMG_SPECIFIED_VARIABLE : IMG_OTHER_PORT;
}

// Leaves out the dot when there is no prefix, so a label never starts with a stray one: "FEED" and
// "TEMP" give "FEED.TEMP", an empty prefix gives "TEMP".
CString WithPrefix(const CString& prefix, const CString& label)
{
    return prefix.IsEmpty() ? label : prefix + "." + label;
}

// The payload, not the label, ties an item to its engine object: block name, part name (empty for
// blocks and folders) and a node kind that tells the levels apart. Items should be added through
// here so that none lacks it.
CTreeNode* Insert(CTreeNode* parent, const CString& label, int image, const CString& block, const CString& part,
                  int nodeKind)
{
    CTreeNode* item = parent->InsertChild(label, image);
    item->SetPayload(TreeObjectId{TREEDOMAIN_EXTERNAL, block, part, nodeKind});
    return item;
}
} // namespace

void CQuorTreeViewBase::FillExternalModels(CTreeNode* parent)
{
    // Without an engine instance the folder stays as it is, and no block is asked for.
    const IExternalModels& engine = Services::Get().externalModels();
    if (!engine.HasInstance())
        return;
    for (const ExternalModelBlockView& block : engine.GetBlockViews())
        AddExternalModelBlock(parent, block);
}

void CQuorTreeViewBase::AddExternalModelBlock(CTreeNode* parent, const ExternalModelBlockView& block)
{
    // With a model open, only blocks it owns are shown, names compared ignoring case; without one
    // the blocks of all owners pass.
    if (m_model != nullptr && block.ownerModel.CompareNoCase(m_model->m_strModelName) != 0)
        return;
    switch (block.kind)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9: break;
    default: return;
    }
    const bool alt = block.alternateState;
    const CString folder = m_model != nullptr ? m_model->GetModelDirectory() : GetCurrentDirectoryPath();
    const CString label =
        block.name + " -- " + ReduceToRootRelativePath(folder, MakeRelativePath(folder, block.filePath));
    // Adding 1 selects the suppressed image, here and below, so each such image must directly
    // follow its normal one in the numbering.
    const int image = (block.kind == 1 || block.kind == 8 ? IMG_BLOCK : IMG_BLOCK_OTHER_KIND) + (alt ? 1 : 0);
    CTreeNode* item = Insert(parent, label, image, block.name, CString(), 1);
    item->SetExpanded(block.expanded[0]);

    // Both arrays and `groups` share one index: 0 parameters, 1 input ports, 2 output ports, 3
    // variables. Index g has node kind g + 2 and the flag expanded[g + 1], as expanded[0] belongs
    // to the block.
    const int groupImages[4] = {IMG_BLOCK_FOLDER, IMG_INPUT_PORTS, IMG_OUTPUT_PORTS, IMG_BLOCK_FOLDER};
    const UINT groupLabels[4] = {956, 872, 873, 874};
    CTreeNode* groups[4] = {};
    for (int g = 0; g < 4; ++g)
    {
        groups[g] =
            Insert(item, TreeString(groupLabels[g]), groupImages[g] + (alt ? 1 : 0), block.name, CString(), g + 2);
        groups[g]->SetExpanded(block.expanded[g + 1]);
    }

    // showAllVariables has no say here: a parameter must be shown itself, not be on the hidden
    // list, and have a value type other than 4 and 5.
    for (const ExternalModelParameterView& parameter : block.parameters)
        if (parameter.shown && !IsHiddenParameter(parameter.name) && parameter.valueType != 4 &&
            parameter.valueType != 5)
            Insert(groups[0], parameter.label, IMG_PARAMETER + (alt ? 1 : 0), block.name, parameter.name, 6);

    for (const ExternalModelPortView& port : block.ports)
    {
        // A port of a kind other than 1 or 2 keeps these defaults and goes among the variables.
        CTreeNode* group = groups[3];
        int portImage = IMG_OTHER_PORT;
        int nodeKind = 12;
        if (port.kind == 1)
        {
            group = groups[1];
            portImage = IMG_INPUT_PORT + (alt ? 1 : 0);
            nodeKind = 7;
        }
        else if (port.kind == 2)
        {
            group = groups[2];
            portImage = IMG_OUTPUT_PORT + (alt ? 1 : 0);
            nodeKind = 8;
        }
        CTreeNode* portItem = Insert(group, port.name, portImage, block.name, port.name, nodeKind);
        portItem->SetExpanded(port.expanded);
        for (const ExternalModelVariableView& variable : port.variables)
            if (variable.shown || block.showAllVariables)
            {
                // The prefix is for display only; the payload keeps the plain variable name.
                const CString text = WithPrefix(port.variablePrefix, variable.label);
                Insert(portItem, text, VariableImage(variable, alt), block.name, variable.name, 9);
            }
    }

    // Folders by dotted path, shared among the variables of this block only.
    std::map<CString, CTreeNode*> folders;
    for (const ExternalModelVariableView& variable : block.internals)
    {
        // Skipped before its path is read, so a variable that is not shown leaves no empty folders
        // behind.
        if (!variable.shown && !block.showAllVariables)
            continue;
        CTreeNode* current = groups[3];
        CString key, prefix;
        int start = 0;
        // Each part before a dot is a folder; the text after the last dot makes none. "COL.TRAY.T"
        // gives the keys "COL." and "COL.TRAY." and the prefix "COL.TRAY". As the key holds the
        // whole path, folders of the same name under different parents stay apart.
        for (int dot = variable.path.Find('.', start); dot >= 0; dot = variable.path.Find('.', start))
        {
            const CString part = variable.path.Mid(start, dot - start);
            start = dot + 1;
            key += part + ".";
            prefix = prefix.IsEmpty() ? part : prefix + "." + part;
            const auto found = folders.find(key);
            if (found != folders.end())
                current = found->second;
            else
                current = folders[key] =
                    Insert(current, part, IMG_BLOCK_FOLDER + (alt ? 1 : 0), block.name, CString(), 11);
        }
        // A path without a dot leaves the prefix empty and the variable directly in the variables
        // group.
        const CString text = WithPrefix(prefix, variable.label);
        Insert(current, text, VariableImage(variable, alt), block.name, variable.name, 10);
    }
}
