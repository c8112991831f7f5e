// The blend correlations of the engine library: a numbered set of published
// formulas that give one quality of a stream from its other qualities, each
// with its analytic derivatives. The engine's correlation entries and the
// program's own calls (the nonlinear solve's DORF terms, the results
// collector) compute with this one set. docs/blend-correlations.md lists it.
#pragma once

#include <string>
#include <vector>

struct BlendCorrelation
{
    int number = 0;
    std::string output;              // the quality code it computes (3 characters)
    std::vector<std::string> inputs; // the quality codes it reads (3 characters each)
    const char* formula = "";
};

// Error codes of EvaluateBlendCorrelation.
enum BlendCorrelationError
{
    kCorrelationOk = 0,
    kCorrelationUnknown = 1,      // no correlation of that number
    kCorrelationMissingInput = 5, // an input is missing (1e20 or more)
    kCorrelationOutOfDomain = 6,  // an input outside the formula's domain
};

// The set, in number order.
const std::vector<BlendCorrelation>& BlendCorrelationSet();
// The correlation of that number; null when there is none.
const BlendCorrelation* FindBlendCorrelation(int number);
// The output at the inputs (in the correlation's input order) and its
// derivative by each input; a BlendCorrelationError.
int EvaluateBlendCorrelation(int number, const double* inputs, double& output, double* derivatives);
