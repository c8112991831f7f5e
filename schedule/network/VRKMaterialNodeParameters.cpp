// The material's take-over of a network node's scheduling parameters; it
// lives with the node, which the scheduling family below it cannot see.
#include "schedule/VRKMaterialObject.h"
#include "schedule/network/VRKNODEObject.h"

CVRKMaterialObject& CVRKMaterialObject::TakeNodeSXParameters(const CVRKNODEObject& node, double dRunningConflictWeight,
                                                             double dFlowReductionFactor)
{
    m_dSXOverflowUnderflowTolerance = node.m_dOverflowUnderflowTolerance;
    m_dSXOverflowUnderflowUpdateTolerance = node.m_dOverflowUnderflowUpdateTolerance;
    m_dSXOverflowUnderflowConvergenceTolerance = node.m_dOverflowUnderflowConvergenceTolerance;
    m_dSXRunningTolerance = node.m_dRunningTolerance;
    m_dSXRunningUpdateTolerance = node.m_dRunningUpdateTolerance;
    m_dSXRunningConvergenceTolerance = node.m_dRunningConvergenceTolerance;
    m_dSXMult = node.m_dSXMult;
    SetSXMult2(node.GetSXMult2());
    m_dMaximumHoldingDays = node.m_dMaximumHoldingDays;
    m_dSXRunningConflictWeight = dRunningConflictWeight;
    m_dSXFlowReductionFactor = dFlowReductionFactor;
    return *this;
}
