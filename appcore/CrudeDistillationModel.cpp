#include "appcore/CrudeDistillationModel.h"

#include "appcore/NotAvailable.h"

namespace
{
const char kService[] = "The crude distillation model";
}

int CUnavailableCrudeDistillationModel::RunForTags(const CString& modelName, const std::vector<CString>&,
                                                   const std::vector<double>&, const std::vector<CString>& outputTags,
                                                   std::vector<double>& outputValues)
{
    // Nothing was calculated: every output stays unset.
    outputValues.assign(outputTags.size(), 1e30);
    ReportNotAvailable(kService, CString("the shortcut distillation of model " + modelName).GetString());
    return CRUDEMODEL_NOT_AVAILABLE;
}

int CUnavailableCrudeDistillationModel::RunCalibration(const CString& modelName, const std::vector<CString>&,
                                                       const std::vector<CString>&, std::vector<double> (&)[4])
{
    ReportNotAvailable(kService, CString("the shortcut distillation calibration of model " + modelName).GetString());
    return CRUDEMODEL_NOT_AVAILABLE;
}
