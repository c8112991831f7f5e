// Our crude distillation model as the application's crude model service:
// the engine's shortcut distillation requests (evaluation and calibration)
// answered from the model's tables in the engine's table cache.
#pragma once

#include "appcore/CrudeDistillationModel.h"

class CScdCrudeModelService : public ICrudeDistillationModel
{
public:
    BOOL IsAvailable() override { return TRUE; }
    // Input tags: the stream tags; output tags: the property tags, whose
    // values come back (1e30 for a tag the model has no variable for).
    int RunForTags(const CString& modelName, const std::vector<CString>& inputTags,
                   const std::vector<double>& inputValues, const std::vector<CString>& outputTags,
                   std::vector<double>& outputValues) override;
    // First tags: the property tags; second tags: the stream tags, whose
    // calibrated SITOP, SIBTM, ECPINT and ECP fill the four arrays. Outside
    // the calibration command nothing runs (-1).
    int RunCalibration(const CString& modelName, const std::vector<CString>& firstTags,
                       const std::vector<CString>& secondTags, std::vector<double> (&values)[4]) override;
};

// Installs the service.
void InstallScdCrudeModel();
