// The report-writer result objects of a collected model: its streams, units
// and blends again with the user's groupings (RWGRPBLN, RWGRPSTR, RWGRPUNT)
// applied. A group becomes one more stream, unit or blend, and the per-period
// unit operations, blend quantities and volume-to-weight factors of its
// members are added into it. The objects are written into the PrRW* tables
// with the case (PrRWStream, PrRWUnit, PrRWBlend, PrRWUnitMaterial,
// PrRWUnitCapacity, PrRWUnitUtility, PrRWBlendQuantity, PrRWBlendRecipe,
// PrRWVTW).
//
// The solution collector calls the builder after the regular objects of the
// model exist and before the streams' report orders are renumbered. The
// model-level objects go to the model's core result model (m_rwStreams,
// m_rwUnits, m_rwBlends), the per-period ones to the case's periods
// (m_rwUnitOps, m_rwBlendQuantities, m_rwVtws).
#pragma once

#include "results/ReportWriterGroups.h"

#include "platform/afx/Types.h"

#include <vector>

class CDbModel;
class CDbPeriod;
class CDbBlend;
class CDbDefinition;
class CDbRwBlend;
class CDbRwUnit;

namespace collector
{
class CCollectorContext;
} // namespace collector

// The whole build for the model being collected. Global models (types 2 and
// 3) build nothing; without any grouping row nothing is built and the
// model's report-writer grouping flag is cleared, otherwise it is set.
// Always TRUE: a missing grouping table only means fewer groups, and members
// without their stream, unit, quantity or operation are passed over.
BOOL BuildReportWriterObjects(collector::CCollectorContext& c);

// The steps, in the order the build runs them, on the model's core result
// model and the case's real periods.
BOOL BuildRwUnits(collector::CCollectorContext& c, const CRwGroups& unitGroups, CDbModel& model);
BOOL BuildRwBlends(collector::CCollectorContext& c, const CRwGroups& blendGroups, CDbModel& model);
BOOL BuildRwStreamGroups(collector::CCollectorContext& c, const CRwGroups& streamGroups, CDbModel& model);
BOOL BuildRwVtw(collector::CCollectorContext& c, CDbModel& model);

// Adds the unit's operations of every period into the report-writer unit
// operations of the target: an ungrouped unit gets a copy of its own, a group
// unit the sums over its members (mixed-direction marker set where the
// members' feed flags differ).
void AddUnitOperations(CDbRwUnit& target, const CDbDefinition& unit, long nModelId,
                       const std::vector<CDbPeriod*>& periods);
// Adds the blend's quantities and recipe lines of every period into the
// report-writer blend quantities of the target; a recipe line fed by more
// than one member blend has its volume marginal value set to 0.
void AddBlendQuantities(const CDbRwBlend& target, const CDbBlend& blend, long nModelId,
                        const std::vector<CDbPeriod*>& periods);

// The id the next report-writer dummy stream takes. One counter for the
// whole process: it starts at -1 and only grows, so dummy stream ids are
// never reused from case to case or model to model.
long NextReportWriterStreamId();

// Installs BuildReportWriterObjects as the solution collector's
// report-writer step.
void InstallReportWriterObjectsBuilder();
