// The fixed lists of results-table names by family, in the order they are
// deleted and shown. The Pr* list (with its groups that depend on the main
// model's settings), the analysis and the shortcut distillation lists are
// answered by CQUOR32App::GetOutputTableNames, GetAnalysisTableNames and
// GetCrudeModelTableNames; the other three serve the drop operations.
#pragma once

#include <cstddef>

struct CTableNameList
{
    const char* const* names;
    std::size_t count;
};

// The older QR*, MPS* and RW* tables (72); QRMODELS is not among them.
CTableNameList OlderResultTableNames();
// The older schedule result tables SX* (12).
CTableNameList ScheduleTableNames();
// The older tables of global models, then the ten tag-mapping tables (22).
CTableNameList GlobalAndTagMappingTableNames();
