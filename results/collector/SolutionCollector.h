// The solution collector: turns one solved case into the model-level result
// objects of the results database (models, streams, purchases, sales,
// penalties, the economic summary, ...), installed behind the results
// manager's collector hook.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

class CDbSolution;
class CQuorModelFile;

namespace collector
{

class CCollectorContext;
class CCollectedSolution;

// Collects every model of the case: each local model of a global model first
// (in the export's local-model order), then the global model itself; a single
// call otherwise. FALSE, with the reason as the export's last error, when a
// model could not be collected (its table map unreadable, no primal solution
// of its name, or a step failing); the case is then not stored.
BOOL CollectSolution(CDbSolution& solution, CQuorModelFile& model);

// The collection sequence of one model. bGlobal: the global model itself;
// bLocal: a local model of a global model (named by strShortName and strName).
BOOL FillSolution(CDbSolution& solution, CCollectedSolution& results, CQuorModelFile& model, bool bGlobal, bool bLocal,
                  const CString& strShortName, const CString& strName);

// Installs CollectSolution as the results manager's collector.
void InstallSolutionCollector();

// The builder of the report-writer objects of a model, installed by the run
// records; until one is installed the step only logs that none are built.
using ReportWriterObjectsBuilder = std::function<void(CCollectorContext&)>;
void SetReportWriterObjectsBuilder(ReportWriterObjectsBuilder builder);

} // namespace collector
