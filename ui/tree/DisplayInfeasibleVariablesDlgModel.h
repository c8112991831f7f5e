// The rows of dialog 851 without its window: the external-model variables
// outside their bounds (the infeasible mode, command 33287) or at a bound
// (command 33291), sorted by name, with their limits and calculated value.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class IExternalModels;

class CDisplayInfeasibleVariablesDlgModel
{
public:
    struct Row
    {
        CString name;
        CString minimum;
        CString maximum;
        CString value;
    };

    explicit CDisplayInfeasibleVariablesDlgModel(bool bInfeasibleMode) : m_bInfeasibleMode(bInfeasibleMode) {}

    // Title, column headings and rows from the engine's variables (none
    // without an engine instance).
    void OnInitDialog(IExternalModels& engine);

    bool m_bInfeasibleMode;
    CString m_strTitle;
    std::vector<CString> m_headings;
    std::vector<Row> m_rows;
};
