/*
 * Holds one process-wide factory and calls it for each component asked for; with none installed
 * the answer is null.
 */
#include "appcore/SolutionEvaluation.h"

namespace
{
SolutionEvaluationFactory& Factory()
{
    static SolutionEvaluationFactory factory;
    return factory;
}
} // namespace

void SetSolutionEvaluationFactory(SolutionEvaluationFactory factory)
{
    Factory() = std::move(factory);
}

std::shared_ptr<ISolutionEvaluationComponent> CreateSolutionEvaluationComponent()
{
    return Factory() ? Factory()() : nullptr;
}
