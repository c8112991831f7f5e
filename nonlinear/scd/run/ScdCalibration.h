// The shortcut distillation model's two services for the engine: the
// evaluation of a model's crude units for a list of tags, and the
// calibration against the plant test runs of TESTRUN, solved by the SLP
// solver minimising the reconciliation error RECONOBJ, with its calibrated
// configuration file and its result tables PrScd*.
#pragma once

#include "nonlinear/scd/ScdBuilder.h"

#include <string>
#include <vector>

class CModelSettingValues;
class IResultTableWriter;

struct CScdServiceInput
{
    ScdTableReader readTable;
    const CModelSettingValues* settings = nullptr;
    std::string modelFolder;
    std::string modelName;
    std::string programFolder; // the solver's directory ("QLAV_Options_STD.dat")
    // The result tables; none: not written.
    IResultTableWriter* writer = nullptr;
    long solutionId = 0;
    bool declareFields = true; // Access output, or CreateAccessDbAlso
};

// The values of the variables "S" + stream tag and of the property tags
// (1e30 for a variable the model lacks), at the configuration's estimates.
bool EvaluateScdModel(const CScdServiceInput& in, std::string& message, const std::vector<std::string>& propertyTags,
                      const std::vector<std::string>& streamTags, std::vector<double>& streamValues,
                      std::vector<double>& propertyValues);

// The calibration; outputs[0..3] receive per stream tag the calibrated SITOP,
// SIBTM, ECPINT and ECP (1e30 for a stream that is no cut; streams not
// reached keep what they held). False with the message when it cannot run.
bool CalibrateScdModel(const CScdServiceInput& in, std::string& message, const std::vector<std::string>& propertyTags,
                       const std::vector<std::string>& streamTags, std::vector<double> (&outputs)[4]);
