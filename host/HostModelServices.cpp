/*
 * Answers the engine's requests about models: the paths of server output files, the two crude
 * distillation runs, the names of local models and the simulation-interface update files. The
 * engine names a model by a fixed-width text field, and FindEngineModel turns that into the
 * session's main or local model before a model service does its work. Server output paths are
 * handed out one per call from a pending list kept on the model itself, so
 * HostFillServerOutputFileList has to come before HostNextServerOutputFile. Distillation values
 * arrive as floats, are worked on as doubles and go back rounded to the nearest float.
 * GetNtolValue goes the other way and asks the engine edition that matches the run for a value,
 * while ReadTanksTableStartTime reads a model's table library directly.
 */
#include "host/HostModelServices.h"

#include "appcore/AppSession.h"
#include "appcore/CrudeDistillationModel.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/ServerPass.h"
#include "host/SimulatorFile.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/nonlinear/SiOutputValue.h"
#include "platform/afx/File.h"
#include "platform/os/Path.h"
#include "tables/IoTable.h"
#include "tables/IoTableDescription.h"
#include "tables/ModelTableLibrary.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

// Trailing separators go first, so "models/plant/" gives "plant" and not an empty name. Both kinds
// of slash are searched and the later one wins, since a path may mix them. A text without a
// separator comes back whole.
CString LastPathPart(CString path)
{
    path.TrimRight("\\/");
    int cut = path.ReverseFind('/');
    int back = path.ReverseFind('\\');
    if (back > cut)
        cut = back;
    return cut >= 0 ? path.Mid(cut + 1) : path;
}

// Hands out the first pending path: 0 when one was copied (and taken off the
// list), 1 when the list is empty. A path that does not fit the engine's
// buffer is reported and taken off the list, never cut.
int HandOutPendingPath(CQuorModelFile& model, char* path)
{
    CStringArray& pending = model.m_pendingServerOutputFiles;
    while (pending.GetSize() > 0)
    {
        // The path is copied and taken off the list before it is tried, so one that is too long
        // cannot come up again at the next call and block those behind it.
        CString first = pending[0];
        pending.RemoveAt(0);
        if (engtext::ToTerminated(path, kHostPathWidth, first.GetString()))
            return 0;
        WriteRunMessage("Server output file path too long for the engine: " + first, RUNMSG_ERROR);
    }
    return 1;
}

// The tags lie back to back in fields of 8 characters with no separator, so tag 2 is read from
// characters 16 to 23. The order is kept, because the values that go with the tags are matched by
// index.
std::vector<CString> Tags(const char* tags8, int count)
{
    std::vector<CString> out;
    for (int i = 0; i < count; ++i)
        out.push_back(engtext::FromField(tags8 + static_cast<std::size_t>(i) * 8, 8));
    return out;
}

// The folder name of a model: the current model folder for the main model,
// else the model's own name.
CString ModelFolderName(const CQuorModelFile& model, bool main)
{
    if (main && !GetCurrentModelName().IsEmpty())
        return GetCurrentModelName();
    if (!model.m_strModelName.IsEmpty())
        return model.m_strModelName;
    return LastPathPart(model.GetModelDirectory());
}

void WriteSiUpdateFile(const CQuorModelFile& model, bool main)
{
    const CString folder = ModelFolderName(model, main);
    // An earlier run's file goes; none is looked for where the folder's kept listing holds none.
    const std::string previous = CFile::ToNativePath(GetModelFilePathIn(folder, "SI_Updates", ".txt"));
    if (!KnownAbsentInFolderListing(previous))
        std::remove(previous.c_str());
    // This test comes after the removal on purpose: a model that has no values now must not keep
    // the file of an earlier run.
    if (model.m_siOutputValues.GetSize() == 0)
        return;
    CSimulatorFile file;
    if (!file.Open("SI_Updates", CString(), folder, 0, FALSE))
    {
        CString text;
        AfxFormatString1(text, 728, "SI_Updates");
        WriteRunMessage(text, RUNMSG_WARNING);
        ShowWarningFormat1(728, "SI_Updates");
        return;
    }
    for (INT_PTR i = 0; i < model.m_siOutputValues.GetSize(); ++i)
    {
        const CSiOutputValue* v = model.m_siOutputValues.GetAt(i);
        // An entry needs both texts to be addressed in the file; one without either is passed over
        // and the rest are still written.
        if (v == nullptr || v->m_strText1.IsEmpty() || v->m_strText2.IsEmpty())
            continue;
        if (!file.WriteValue(v->m_strText1, v->m_strText2, v->m_dValue))
            break;
    }
    file.Close();
    // The error is looked at once, after Close, so a model gives at most one such message however
    // many values were left unwritten.
    if (file.GetError() != 0)
        WriteRunMessage("The simulation-interface update file could not be written completely: " + file.GetPath(),
                        RUNMSG_ERROR);
}

} // namespace

// The main model is tried before the local ones, so it wins when a local model has the same name.
// Without an open main model the local models are not searched at all. The pointer belongs to the
// session.
CQuorModelFile* FindEngineModel(const CString& name)
{
    IAppSession& session = AppSession();
    if (name.IsEmpty() || !session.Model())
        return nullptr;
    const CQuorModelFile& main = *session.Model();
    if ((!main.m_strModelName.IsEmpty() && name.CompareNoCase(main.m_strModelName) == 0) ||
        (!main.GetModelDirectory().IsEmpty() && name.CompareNoCase(LastPathPart(main.GetModelDirectory())) == 0) ||
        (!main.GetModelDirectory().IsEmpty() && name.CompareNoCase(main.GetModelDirectory()) == 0) ||
        (!session.ModelDirectory().IsEmpty() && name.CompareNoCase(session.ModelDirectory()) == 0))
        return session.Model();
    if (!session.LocalModels())
        return nullptr;
    return session.LocalModels()->FindFile(name, true);
}

CString EngineModelFolderName(const CString& name, const CQuorModelFile& model)
{
    // The model is recognised by its address, so the caller has to pass the session's own object
    // and not a copy of it.
    if (&model == AppSession().Model() && !GetCurrentModelName().IsEmpty() &&
        name.CompareNoCase(GetCurrentModelName()) == 0)
        return GetCurrentModelName();
    if (!model.m_strModelName.IsEmpty() && name.CompareNoCase(model.m_strModelName) == 0)
        return model.m_strModelName;
    const CString folder = LastPathPart(model.GetModelDirectory());
    if (!folder.IsEmpty() && name.CompareNoCase(folder) == 0)
        return folder;
    // A name that matches none of the spellings above, such as a full directory path, is passed
    // back unchanged.
    return name;
}

extern "C"
{
    // Builds the list anew and hands out its first path, so calling it again starts over. The
    // result is 1 both for an unknown model and for one with no path to give.
    int HostFillServerOutputFileList(char* path, const char* modelName256)
    {
        CString name = engtext::FromField(modelName256, kModelNameWidth);
        CQuorModelFile* model = FindEngineModel(name);
        if (model == nullptr)
            return 1;
        name = EngineModelFolderName(name, *model);
        // Paths left from a walk the engine did not finish would otherwise be handed out ahead of
        // the new ones.
        model->m_pendingServerOutputFiles.RemoveAll();
        for (INT_PTR i = 0; i < model->m_servers.GetSize(); ++i)
        {
            const CServer* server = model->m_servers.GetAt(i);
            if (server != nullptr && server->m_nEnabled)
                model->m_pendingServerOutputFiles.Add(GetModelFilePathIn(name, server->GetOutputFileName()));
        }
        return HandOutPendingPath(*model, path);
    }

    // The model is looked up again at each call and the position is simply what remains in its
    // list, so the engine may walk the lists of two models in turn.
    int HostNextServerOutputFile(char* path, const char* modelName256)
    {
        CQuorModelFile* model = FindEngineModel(engtext::FromField(modelName256, kModelNameWidth));
        return model == nullptr ? 1 : HandOutPendingPath(*model, path);
    }

    // Gives -2 for a missing array or a count below 1, -1 for an unknown model, else the result of
    // the run.
    int HostRunShortcutDistillation(const char* modelName256, int inputCount, const char* inputTags8,
                                    const float* inputValues, int outputCount, const char* outputTags8,
                                    float* outputValues)
    {
        if (inputCount < 1 || outputCount < 1 || inputTags8 == nullptr || inputValues == nullptr ||
            outputTags8 == nullptr || outputValues == nullptr)
            return -2;
        const CString name = engtext::FromField(modelName256, kModelNameWidth);
        if (FindEngineModel(name) == nullptr)
            return -1;
        // The counts and pointers were checked above because this reads inputCount values straight
        // from the engine's array.
        std::vector<double> inputs(inputValues, inputValues + inputCount);
        std::vector<double> outputs;
        int result = Services::Get().crudeModel().RunForTags(name, Tags(inputTags8, inputCount), inputs,
                                                             Tags(outputTags8, outputCount), outputs);
        // Bounded by both counts and done whatever the result was. With 5 outputs asked for and 3
        // returned, the last two cells keep what the engine had in them.
        for (int i = 0; i < outputCount && i < static_cast<int>(outputs.size()); ++i)
            outputValues[i] = formats::ToNearestFloat(outputs[static_cast<std::size_t>(i)]);
        return result;
    }

    int HostRunShortcutDistillationCalibration(const char* modelName256, int firstCount, const char* firstTags8,
                                               int secondCount, const char* secondTags8, float* values1, float* values2,
                                               float* values3, float* values4)
    {
        if (firstCount < 1 || secondCount < 1 || firstTags8 == nullptr || secondTags8 == nullptr ||
            values1 == nullptr || values2 == nullptr || values3 == nullptr || values4 == nullptr)
            return -2;
        const CString name = engtext::FromField(modelName256, kModelNameWidth);
        if (FindEngineModel(name) == nullptr)
            return -1;
        float* arrays[4] = {values1, values2, values3, values4};
        std::vector<double> values[4];
        // The four arrays are both input and output: the calibration starts from the engine's
        // values, and what it leaves alone survives the way to double and back unchanged.
        for (int a = 0; a < 4; ++a)
            values[a].assign(arrays[a], arrays[a] + secondCount);
        Services::Get().crudeModel().RunCalibration(name, Tags(firstTags8, firstCount), Tags(secondTags8, secondCount),
                                                    values);
        // Streams the calibration did not reach keep what the engine passed.
        for (int a = 0; a < 4; ++a)
            for (int i = 0; i < secondCount && i < static_cast<int>(values[a].size()); ++i)
                arrays[a][i] = formats::ToNearestFloat(values[a][static_cast<std::size_t>(i)]);
        return 0;
    }

    int HostWriteSiUpdates()
    {
        WriteSiUpdateFiles();
        return 0;
    }

    int HostGetLocalModelName(const char* code1, char* name256)
    {
        // A blank code returns before name256 is touched, whereas a code that matches no model
        // leaves that field blank.
        const CString code = engtext::FromField(code1, 1);
        if (code.IsEmpty())
            return 0;
        if (const CLocalModelLists* lists = AppSession().LocalModels())
        {
            IExtendedTagLookup& tags = Services::Get().tags();
            const bool extended = tags.IsActive() != FALSE;
            const auto& list = lists->m_localModelList;
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
            {
                const CLocalModel* local = list.GetAt(i);
                if (local == nullptr)
                    continue;
                CString candidate = local->CodeString;
                if (extended)
                {
                    // A found alias replaces the model's code for the comparison, so the code
                    // itself no longer matches. Without an alias the code is compared as it
                    // stands.
                    BOOL found = FALSE;
                    CString alias = tags.FindExtendedTag(TagKind::Plant, candidate, found);
                    if (found)
                        candidate = alias;
                }
                if (candidate == code)
                {
                    engtext::ToField(name256, kModelNameWidth, local->TextString.GetString());
                    return 1;
                }
            }
        }
        engtext::ToField(name256, kModelNameWidth, "");
        return 0;
    }

} // extern "C"

float GetNtolValue()
{
    const QuorEngineParameterBlock& pb = GetHostArea().parameters;
    CEngineLibraries& libraries = GetEngineLibraries();
    char name[kServerValueNameWidth];
    engtext::ToField(name, kServerValueNameWidth, "NTOL");
    const int type = pb.modelType;
    if (IsPeriodicModelType(type) || type == kEngineModelTypePeriodicScheduling)
    {
        // Only the global periodic type has an edition of its own here; the other periodic types
        // and periodic scheduling share the Periodic one.
        const EngineEdition edition =
            type == MODELTYPE_GLOBAL_PERIODIC ? EngineEdition::GlobalPeriodic : EngineEdition::Periodic;
        const auto entry = libraries.Entries(edition).periodServerValue;
        float largest = 0.0f;
        // Periods count from 1. With no entry point the loop does not run and the result stays 0;
        // values of 0.5, 3 and 2 give 3, and negative values alone give 0.
        for (int period = 1; entry != nullptr && period <= pb.periodCount; ++period)
        {
            // Set afresh for each period, so a call that writes nothing counts as 0 and does not
            // repeat the period before.
            float value = 0.0f;
            entry(name, kServerValueNameWidth, period, &value);
            if (value > largest)
                largest = value;
        }
        return largest;
    }
    const EngineEdition edition = type == MODELTYPE_GLOBAL ? EngineEdition::Global : EngineEdition::Standard;
    const auto entry = libraries.Entries(edition).serverValue;
    float value = 0.0f;
    if (entry != nullptr)
        entry(name, kServerValueNameWidth, &value);
    return value;
}

BOOL WriteSiUpdateFiles()
{
    IAppSession& session = AppSession();
    if (session.Model())
        WriteSiUpdateFile(*session.Model(), true);
    if (const CLocalModelLists* lists = session.LocalModels())
    {
        const auto& files = lists->m_localModelFiles;
        for (INT_PTR i = 0; i < files.GetSize(); ++i)
            if (const CQuorModelFile* local = files.GetAt(i))
                WriteSiUpdateFile(*local, false);
    }
    return TRUE;
}

BOOL ReadTanksTableStartTime(const CString& modelPath, COleDateTime& start)
{
    if (modelPath.IsEmpty())
        return FALSE;
    CZizTablib library(modelPath);
    CString file, sheet;
    if (!library.FindTable("Tanks", file, sheet))
        return FALSE;
    CIoTable table(file, sheet.IsEmpty() ? CString("Tanks") : sheet, "Code", "*", "*", SourceWks);
    if (table.GetReadStatus() != 0 || table.GetRowCount() < 1)
        return FALSE;
    const int dateColumn = table.FindColumn("Date");
    if (dateColumn < 0 || table.IsNull(0, dateColumn))
        return FALSE;
    auto serial = [&table](int column)
    {
        // A cell that gives no date value (0) is read as a plain number instead, which covers a
        // serial date or a day fraction stored as a number.
        const double date = static_cast<double>(static_cast<DATE>(table.rows.GetDataDateTime(0, column)));
        return date != 0.0 ? date : table.GetDouble(0, column);
    };
    double result = serial(dateColumn);
    const int timeColumn = table.FindColumn("Time");
    if (timeColumn >= 0)
    {
        if (table.IsNull(0, timeColumn))
            return FALSE;
        const double time = serial(timeColumn);
        // The whole days come from Date and the fraction from Time. A Date of 45000.25 with a Time
        // of 45010.75 gives 45000.75; without a Time column the 45000.25 would stand.
        result = std::floor(result) + (time - std::floor(time));
    }
    start = COleDateTime(result);
    return TRUE;
}
