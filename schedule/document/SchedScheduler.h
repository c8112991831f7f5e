// The scheduler's operations the schedule document relies on: material
// levels from the flow intervals, limit violations per period, and putting
// batches into and moving them within a unit's period lists. The document
// calls them through this interface: its own CSchedScheduler unless
// SetScheduler installs another. CBasicScheduler is the plain form (levels as
// running sums, no batch sequencing).
#pragma once

#include "platform/afx/String.h"

#include <memory>

class CSchedDoc;
class CVRKUnitObject;
class CVRKBatchObject;

class ISchedScheduler
{
public:
    virtual ~ISchedScheduler() = default;
    // Refills every material's level points: the opening inventory at time 0,
    // then the running sum at the end of each flow interval.
    virtual void ComputeMaterialLevels(CSchedDoc& doc) = 0;
    // The limit violation of a material in a period: kind 1 under the
    // minimum, 2 over the maximum, 3 both; TRUE when there is none.
    virtual bool GetMaterialLimitViolation(const CSchedDoc& doc, const CString& key, int nPeriod, int& nKind,
                                           double& dUnder, double& dOver) = 0;
    // Levels, then each material's largest overflow and underflow of the period.
    virtual void ComputeMaterialLimitViolations(CSchedDoc& doc, int nPeriod) = 0;
    // Adds the batch to the unit's list of its period, in start order; the
    // unit owns it afterwards. Its events move the materials.
    virtual void InsertBatch(CSchedDoc& doc, CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch) = 0;
    // Gives the batch a new start and end, its events moved with it.
    virtual void MoveBatch(CSchedDoc& doc, CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart,
                           double dEnd) = 0;
};

class CBasicScheduler : public ISchedScheduler
{
public:
    void ComputeMaterialLevels(CSchedDoc& doc) override;
    bool GetMaterialLimitViolation(const CSchedDoc& doc, const CString& key, int nPeriod, int& nKind, double& dUnder,
                                   double& dOver) override;
    void ComputeMaterialLimitViolations(CSchedDoc& doc, int nPeriod) override;
    void InsertBatch(CSchedDoc& doc, CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch) override;
    void MoveBatch(CSchedDoc& doc, CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart, double dEnd) override;
};

// The schedule document's own scheduler: movements spread over split
// intervals, levels followed by the static tank analysis, limits with the
// tolerance band and the model's quantity threshold, batches inserted in
// start order and moved with their events.
class CSchedScheduler : public ISchedScheduler
{
public:
    void ComputeMaterialLevels(CSchedDoc& doc) override;
    bool GetMaterialLimitViolation(const CSchedDoc& doc, const CString& key, int nPeriod, int& nKind, double& dUnder,
                                   double& dOver) override;
    void ComputeMaterialLimitViolations(CSchedDoc& doc, int nPeriod) override;
    void InsertBatch(CSchedDoc& doc, CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch) override;
    void MoveBatch(CSchedDoc& doc, CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart, double dEnd) override;
};
