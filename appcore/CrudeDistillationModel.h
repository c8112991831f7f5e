// The crude distillation model used for shortcut distillation.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

// Results of the crude distillation calls.
enum CrudeModelResult : int
{
    CRUDEMODEL_NOT_AVAILABLE = -1,
    CRUDEMODEL_OK = 0,
    CRUDEMODEL_FAILED = 1, // the error text was written to the run log
};

class ICrudeDistillationModel
{
public:
    virtual ~ICrudeDistillationModel() = default;

    virtual BOOL IsAvailable() = 0;
    // Calculates the output tags' values from the input tags' values for a model.
    virtual int RunForTags(const CString& modelName, const std::vector<CString>& inputTags,
                           const std::vector<double>& inputValues, const std::vector<CString>& outputTags,
                           std::vector<double>& outputValues) = 0;
    // Calibrates the model's crude distillation: the tags of the two sides and
    // four arrays of values in and out (their meaning is the calibration's).
    virtual int RunCalibration(const CString& modelName, const std::vector<CString>& firstTags,
                               const std::vector<CString>& secondTags, std::vector<double> (&values)[4]) = 0;
};

class CUnavailableCrudeDistillationModel : public ICrudeDistillationModel
{
public:
    BOOL IsAvailable() override { return FALSE; }
    int RunForTags(const CString& modelName, const std::vector<CString>& inputTags,
                   const std::vector<double>& inputValues, const std::vector<CString>& outputTags,
                   std::vector<double>& outputValues) override;
    int RunCalibration(const CString& modelName, const std::vector<CString>& firstTags,
                       const std::vector<CString>& secondTags, std::vector<double> (&values)[4]) override;
};
