// The Selection page of the report settings sheet: the check-box tree of
// plants, groups, reports and sections, Move Up, Move Down and Defaults.
#pragma once

// Registers the tree as the extension of the Selection page.
void RegisterReportSelectionWidget();
