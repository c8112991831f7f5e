// The shortcut distillation problem builder: a model's crude-unit tables
// (options, qualities, the micro-cut slate, crude assays, columns, feeds,
// cuts, splits and product qualities) into the crude distillation model, and
// the MICROCUT slate reader that prepares its lists from the table itself.
#pragma once

#include "formats/TableFilTable.h"
#include "nonlinear/scd/ScdRecords.h"

#include <functional>
#include <string>
#include <vector>

class CCrudeDistMdl;
class CModelSettingValues;
class IQVTMgr;

// Reads one table of the model from the engine's table cache; `report`
// asks the reader to say so when the table is missing. False when it cannot
// be read.
using ScdTableReader = std::function<bool(const char* table, CTableFilTable& out, bool report)>;

// What the builder uses of the solve driver and the application.
struct CScdBuildContext
{
    ScdTableReader readTable;
    const CModelSettingValues* settings = nullptr;
    // The driver's copies of ATMDISTL, VACDISTL, NCRDCUTS and NCUTPOOL,
    // read (or, for a calibration, filtered) by the caller before the build.
    const CTableFilTable* atmdistl = nullptr;
    const CTableFilTable* vacdistl = nullptr;
    const CTableFilTable* ncrdcuts = nullptr;
    const CTableFilTable* ncutpool = nullptr;
    // The LP problem whose variables' starting values the build reads and
    // sets; none: every look-up finds nothing.
    IQVTMgr* problem = nullptr;
    CCrudeTBP* crudeTbp = nullptr;
    std::vector<std::string> pointNames; // T01..T99
    bool calibrationRunning = false;
    // The application's shortcut-distillation quality variables, to which
    // the build adds the names it makes.
    std::vector<std::string>* qualityVariables = nullptr;
    bool modelInUse = false; // out: the model has a shortcut distillation model
    // out: what the build passed over (a MICROCUT value the slate has no
    // place for), naming table, row and column.
    std::vector<std::string> warnings;
};

// The micro-cut slate of a MICROCUT table: the FVT rows' micro-cut names and
// FVTs (the first present cell of each row), and the other I-rows'
// qualities, each once, in table order.
struct CMicroCutSlate
{
    std::vector<std::string> names;
    std::vector<double> fvts;
    std::vector<std::string> qualities;
};
CMicroCutSlate ReadMicroCutSlate(const CTableFilTable& microcut);

// The build, step by step in a fixed order. TRUE when all succeeded; FALSE with the
// message of the step that failed last in `error`.
bool LoadShortcutDistillationModel(CScdBuildContext& ctx, CCrudeDistMdl& model, std::string& error,
                                   const std::vector<std::string>& microCuts, const std::vector<std::string>& crudes,
                                   const std::vector<std::string>& qualities, const std::vector<double>& fvts,
                                   CQualityLimitArray& limits);

// The lists from MICROCUT, then the build: requested tags' qualities (their
// characters 2 to 4) and "ECP" join `qualities`, an empty crude list is
// filled with MICROCUT's columns. FALSE with " No MICROCUT Table" or
// " Missing Qualities ...in MICROCUT Table" before anything reaches the
// model.
bool ReadMicroCutsAndLoadModel(CScdBuildContext& ctx, CCrudeDistMdl& model, std::string& error,
                               std::vector<std::string>& microCuts, std::vector<std::string>& crudes,
                               std::vector<std::string>& qualities, std::vector<double>& fvts,
                               const std::vector<std::string>& requestedTags, CQualityLimitArray& limits);

// The cut streams ("S" + row name) of NCUTPOOL's column `pool` that are among
// the defined cut streams; false when there are none.
bool FindCutPoolMembers(const std::string& pool, const CTableFilTable& ncutpool,
                        const std::vector<std::string>& definedCutStreams, std::vector<std::string>& members);
