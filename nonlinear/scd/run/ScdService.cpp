/*
 * Answers the engine's crude model requests by packing a model's tables, settings and names into a
 * CScdServiceInput and handing it to EvaluateScdModel or CalibrateScdModel. RunForTags always
 * fills its outputs, while RunCalibration works only during the calibration run and also passes a
 * result writer. Both return -1 before any work when the model is not found. InstallScdCrudeModel
 * must run before requests can reach this service.
 */
#include "nonlinear/scd/run/ScdService.h"

#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/HostModelServices.h"
#include "model/QuorModelFile.h"
#include "nonlinear/scd/run/ScdCalibration.h"
#include "results/RunFolderReader.h"

#include <memory>

namespace
{

// The result keeps a pointer to the model's settings and a reader over its tables, so it must not
// outlive the model.
CScdServiceInput MakeInput(CQuorModelFile& model)
{
    CScdServiceInput in;
    auto reader = MakeTableCacheReader(&model);
    // The reader is captured by value because the local one is gone once the input is returned.
    in.readTable = [reader](const char* table, CTableFilTable& out, bool report)
    {
        out.Reset(table);
        return reader(CString(table), out, report ? TRUE : FALSE) != FALSE;
    };
    in.settings = &model.m_settings;
    in.modelFolder = model.GetModelDirectory().str();
    in.modelName = model.m_strModelName.str();
    return in;
}

// Trailing blanks are cut so that padded tags compare equal: "ABC  " becomes "ABC". Order and
// count stay, as results are matched by position.
std::vector<std::string> Names(const std::vector<CString>& tags)
{
    std::vector<std::string> names;
    for (const CString& t : tags)
    {
        std::string s = t.str();
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        names.push_back(s);
    }
    return names;
}

void SayFailure(const std::string& message)
{
    WriteRunMessage("", RUNMSG_INFO);
    WriteRunMessage(CString(message.c_str()), RUNMSG_INFO);
    WriteRunMessage("", RUNMSG_INFO);
}

} // namespace

int CScdCrudeModelService::RunForTags(const CString& modelName, const std::vector<CString>& inputTags,
                                      const std::vector<double>&, const std::vector<CString>& outputTags,
                                      std::vector<double>& outputValues)
{
    outputValues.assign(outputTags.size(), 1e30);
    CQuorModelFile* model = FindEngineModel(modelName);
    if (model == nullptr)
        return -1;
    std::string message;
    std::vector<double> streams;
    if (!EvaluateScdModel(MakeInput(*model), message, Names(outputTags), Names(inputTags), streams, outputValues))
    {
        SayFailure(message);
        // Resets whatever a failed evaluation had already stored, so the caller sees only 1e30.
        outputValues.assign(outputTags.size(), 1e30);
        return CRUDEMODEL_FAILED;
    }
    return CRUDEMODEL_OK;
}

int CScdCrudeModelService::RunCalibration(const CString& modelName, const std::vector<CString>& firstTags,
                                          const std::vector<CString>& secondTags, std::vector<double> (&values)[4])
{
    if (!NonlinearApp().ScdCalibrationRun())
        return -1;
    CQuorModelFile* model = FindEngineModel(modelName);
    if (model == nullptr)
        return -1;
    CScdServiceInput in = MakeInput(*model);
    in.writer = &Services::Get().resultTables();
    in.solutionId = AppSession().SolutionId();
    in.declareFields = model->m_settings.IsAccessOutput() || model->m_settings.m_CreateAccessDbAlso.GetValue() != 0;
    std::string message;
    if (!CalibrateScdModel(in, message, Names(firstTags), Names(secondTags), values))
    {
        // The calibration may fail without a text; then only the return code tells it.
        if (!message.empty())
            SayFailure(message);
        return CRUDEMODEL_FAILED;
    }
    return CRUDEMODEL_OK;
}

void InstallScdCrudeModel()
{
    Services::Get().SetCrudeModel(std::make_unique<CScdCrudeModelService>());
}
