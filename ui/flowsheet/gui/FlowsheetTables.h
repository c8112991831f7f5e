// Opening the input table that holds a flowsheet node's data, through the
// model wizard: a crude unit's crude tables, a tank's PINV, a blender's blend
// tables, or the table named after the node, shown with the desktop's handler.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class QWidget;
class CQuorflowDoc;

// FALSE when the wizard's options or tables cannot be read, the choice was
// cancelled, or the model has no such table ("Table not found").
BOOL OpenTableForNode(QWidget* parent, const CString& name);

// The tables of a displayed node; for a group node the member is chosen
// first. A beep for an index outside the displayed nodes.
void OpenNodeTablesOf(const CQuorflowDoc& document, int node, QWidget* parent);
