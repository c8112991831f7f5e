// The entries of every edition of the engine library, exported with C
// linkage under their undecorated names. One library serves all editions:
// the standard entries (QUOR...) work on models of type 0, the periodic
// entries (PQRS...) on periodic models, the global entries (MQRS...) on
// global models and the extended ones (XQRS...) on global periodic models.
// The standard and periodic generation entries also generate the plants of
// a global run in their own folders.
#include "formats/BlendCorrelationSet.h"
#include "formats/ModelType.h"
#include "formats/engine/EngineContract.h"
#include "lib/engine/EngineHost.h"
#include "formats/engine/EngineResult.h"
#include "lib/engine/EngineSession.h"
#include "lib/engine/GenerationKeeper.h"
#include "lib/engine/RecursionPass.h"
#include "lib/engine/ScheduleModifications.h"
#include "platform/os/HeldWorkFiles.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <string>

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

using DenseSolve = void (*)(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
                            const int* ldb, int* info);

// LAPACK's dense solver, loaded at its first use: LAPACK and the Fortran
// run-time it stands on are the largest libraries the engine would load,
// and only the dense solve needs them (a generation never does), so that
// every load of the engine would pay for mapping and binding them.
DenseSolve DenseSolver()
{
    static DenseSolve solve = nullptr;
    static std::once_flag loaded;
    std::call_once(loaded,
                   []
                   {
                       for (const char* name : {"liblapack.so.3", "liblapack.so"})
                           if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL))
                           {
                               solve = reinterpret_cast<DenseSolve>(dlsym(lib, "dgesv_"));
                               if (solve != nullptr)
                                   return;
                               dlclose(lib);
                           }
                   });
    return solve;
}

using qengine::EngineHost;
using qengine::EngineSession;

constexpr int kStandardModel = 0;

// The standard entries refuse a model of another type, which another
// edition's entries take, and a type number no model type has.
bool WrongModelType(const EngineHost& host)
{
    const int type = host.ModelType();
    if (type == kStandardModel)
        return false;
    if (type == kEngineModelTypePeriodicScheduling || IsKnownModelType(type))
        host.Report({true, "model type " + std::to_string(type) + " is not a standard model", "", "", ""});
    else
        host.Report({true, "there is no model type " + std::to_string(type), "", "", ""});
    return true;
}

// The global entries take global models; the extended ones global periodic
// models.
bool NotGlobal(const EngineHost& host)
{
    if (host.ModelType() == MODELTYPE_GLOBAL)
        return false;
    host.Report({true, "model type " + std::to_string(host.ModelType()) + " is not a global model", "", "", ""});
    return true;
}

bool NotGlobalPeriodic(const EngineHost& host)
{
    if (host.ModelType() == MODELTYPE_GLOBAL_PERIODIC)
        return false;
    host.Report(
        {true, "model type " + std::to_string(host.ModelType()) + " is not a global periodic model", "", "", ""});
    return true;
}

// The periodic entries take periodic models, with or without scheduling;
// a global periodic model belongs to its own edition.
bool NotPeriodic(const EngineHost& host)
{
    const int type = host.ModelType();
    if (type == MODELTYPE_PERIODIC || type == kEngineModelTypePeriodicScheduling)
        return false;
    host.Report({true, "model type " + std::to_string(type) + " is not a periodic model", "", "", ""});
    return true;
}

std::string Field(const char* text, int length)
{
    return engtext::FromField(text, length).str();
}

// An entry's work on a usable host whose model type the edition takes
// (`refuses` says why not, through the host's message slot).
template <class Work>
int InEdition(QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters, const char* model,
              int modelLength, bool (*refuses)(const EngineHost&), Work work)
{
    const EngineHost host(callbacks, parameters, model, modelLength);
    if (!host.IsUsable())
        return qengine::ENGINE_BAD_CALL;
    if (refuses(host))
        return qengine::ENGINE_WRONG_MODEL_TYPE;
    // The plants' files are complete before anything else runs (a global
    // generation joins them); a failed write fails this call.
    if (const int written = EngineSession::FinishPlantWrites(host); written != qengine::ENGINE_OK)
        return written;
    EngineSession session(host);
    return work(session);
}

// Work on a plant of a global model in its own folder, as a model of its own
// type: the entry was called under the global model's parameter block with
// the plant's name.
template <class Work>
int OnPlant(QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters, const char* model, int modelLength,
            int plantType, bool overlaps, Work work)
{
    const EngineHost global(callbacks, parameters, model, modelLength);
    if (!global.IsUsable())
        return qengine::ENGINE_BAD_CALL;
    const EngineHost plant = global.PlantHost(global.ModelName(), plantType);
    std::error_code ec;
    if (!std::filesystem::is_directory(plant.Folder(), ec))
    {
        global.Report({true, "the plant's model folder " + plant.Folder() + " does not exist", "MODELS", "", "TEXT"});
        return qengine::ENGINE_INPUT_ERROR;
    }
    // A plant's generation overlaps the writing of the plants before it;
    // any other call waits for them.
    if (!overlaps)
        if (const int written = EngineSession::FinishPlantWrites(global); written != qengine::ENGINE_OK)
            return written;
    EngineSession session(plant);
    return work(session);
}

// An entry of the standard or periodic edition: called under a global
// model's parameter block (of `globalType`), the model named is one of its
// plants (of `plantType`); otherwise the model itself, of a type the
// edition takes.
template <class Work>
int PlantOrModel(QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters, const char* model,
                 int modelLength, int globalType, int plantType, bool (*refuses)(const EngineHost&), Work work,
                 bool overlaps = false)
{
    if (parameters != nullptr && parameters->modelType == globalType)
        return OnPlant(callbacks, parameters, model, modelLength, plantType, overlaps, work);
    return InEdition(callbacks, parameters, model, modelLength, refuses, work);
}

// A report of the edition's writer: the listing and kind, the four texts.
int ReportOf(EngineSession& session, const char* listing, int listingLength, const char* kind, int kindLength,
             const char* text1, int text1Length, const char* text2, int text2Length, const char* text3, int text3Length,
             const char* text4, int text4Length)
{
    const std::string texts[4] = {Field(text1, text1Length), Field(text2, text2Length), Field(text3, text3Length),
                                  Field(text4, text4Length)};
    return session.Report(Field(listing, listingLength), Field(kind, kindLength), texts);
}

// The pass code blank-padded to its field width.
std::string PassCode(const char* passCode, int length)
{
    std::string code(passCode != nullptr ? passCode : "", passCode != nullptr ? std::max(length, 0) : 0);
    code.resize(kPassCodeWidth, ' ');
    return code;
}

} // namespace

// The host calls this as the process ends (not before unloading the library
// while the process goes on): what the library keeps is left to the system.
ENGINE_EXPORT void QuorEngineProcessEnding()
{
    qengine::GenerationKeeper::LeaveForProcessEnd();
}

// The host calls this once it has loaded the library: the run's work files
// the program holds in memory (platform/os/HeldWorkFiles.h) are read and
// written there by the library's own copy of that layer, so that the files
// the engine and the program hand each other meet in one memory.
ENGINE_EXPORT void QuorEngineUseHeldWorkFiles(const QuorHeldWorkFilesBridge* bridge)
{
    heldfiles::ForwardTo(bridge);
}

// The host calls this once it has loaded the library: the revision of its
// table answers (EngineHost::TableAnswersRevision), which lets a kept
// model's check skip its table requests while the revision stands, and
// what a skipped request would still have done (RepeatTableRequest).
ENGINE_EXPORT void QuorEngineUseTableAnswersRevision(std::uint64_t (*revision)(), void (*repeat)(const char*))
{
    qengine::EngineHost::UseTableAnswersRevision(revision, repeat);
}

// The same for the requests of a global model's plants, each named as the
// engine names the model of its requests (256 characters).
ENGINE_EXPORT void QuorEngineUsePlantTableAnswersRevision(std::uint64_t (*revision)(const char*),
                                                          void (*repeat)(const char*, const char*))
{
    qengine::EngineHost::UsePlantTableAnswersRevision(revision, repeat);
}

// --- Standard edition --------------------------------------------------------

ENGINE_EXPORT float QUORDLLVERSION()
{
    return kQuorEngineVersion;
}

ENGINE_EXPORT int QUORMG1(const char*, int, const char* model, int modelLength, QuorHostCallbackTable* callbacks,
                          QuorEngineParameterBlock* parameters)
{
    // A global run generates each of its plants with this entry, in the
    // plant's own folder (its matrix, table cache and model index there).
    return PlantOrModel(
        callbacks, parameters, model, modelLength, MODELTYPE_GLOBAL, kStandardModel, WrongModelType,
        [](EngineSession& session) { return session.Generate(); }, true);
}

ENGINE_EXPORT int QUORREC1(const char*, int, const char* model, int modelLength, const char*, int, const char* passCode,
                           int passCodeLength, QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, WrongModelType,
                     [&](EngineSession& session) { return session.Recurse(PassCode(passCode, passCodeLength)); });
}

ENGINE_EXPORT int QUORCAS1(const char*, int, const char* model, int modelLength, const char*, int,
                           QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, WrongModelType,
                     [&](EngineSession& session) { return session.NextCase(); });
}

ENGINE_EXPORT int QUORVS1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, WrongModelType,
                     [&](EngineSession& session) { return session.Validate(Field(listing, listingLength)); });
}

ENGINE_EXPORT int QUORRW1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          const char* kind, int kindLength, const char* text1, int text1Length, const char* text2,
                          int text2Length, const char* text3, int text3Length, const char* text4, int text4Length,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    // A global run asks for each plant's listings with this entry.
    return PlantOrModel(callbacks, parameters, model, modelLength, MODELTYPE_GLOBAL, kStandardModel, WrongModelType,
                        [&](EngineSession& session)
                        {
                            return ReportOf(session, listing, listingLength, kind, kindLength, text1, text1Length,
                                            text2, text2Length, text3, text3Length, text4, text4Length);
                        });
}

ENGINE_EXPORT int QUORLS1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          const char* code4, int code4Length, const char* text, int textLength,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    const EngineHost host(callbacks, parameters, model, modelLength);
    if (!host.IsUsable())
        return qengine::ENGINE_BAD_CALL;
    return EngineSession(host).ListMatrix(Field(listing, listingLength), Field(code4, code4Length),
                                          Field(text, textLength));
}

// A value of the engine by name: "NTOL", the items out of tolerance of the
// last recursion pass; the engine keeps no other value yet (0).
ENGINE_EXPORT int QUORSERVERVALUE(const char* name, int nameLength, float* value)
{
    if (value == nullptr)
        return 1;
    *value = 0.0f;
    if (name == nullptr)
        return 1;
    const std::string tag = Field(name, nameLength);
    if (tag == "NTOL")
    {
        *value = static_cast<float>(qengine::LastItemsOutOfTolerance());
        return 0;
    }
    // A value of the last recursion pass's solve; 1: the engine has none.
    double v = 0;
    if (!qengine::ServerValue(tag, v))
        return 1;
    *value = static_cast<float>(v);
    return 0;
}

// The older result tables of the solved case, through the host's table
// slots. The parameter block lies behind the callback table in the one area
// the host hands every entry. 0 written; 1 when a table was not written whole.
ENGINE_EXPORT int DODBLOCAL(const char* model, int modelLength, int* status, QuorHostCallbackTable* callbacks,
                            QuorHandle)
{
    if (status != nullptr)
        *status = 0;
    if (callbacks == nullptr)
        return qengine::ENGINE_BAD_CALL;
    QuorEngineParameterBlock* parameters = &reinterpret_cast<QuorEngineHostArea*>(callbacks)->parameters;
    const EngineHost host(callbacks, parameters, model, modelLength);
    if (!host.IsUsable())
        return qengine::ENGINE_BAD_CALL;
    return EngineSession(host).WriteResultTables();
}

// The dense solve: A x = b with one right-hand side, A column by column.
ENGINE_EXPORT int LAPACK(int* n, int* nrhs, double* a, double* b, int* pivots)
{
    if (n == nullptr || nrhs == nullptr || a == nullptr || b == nullptr || pivots == nullptr || *n <= 0 || *nrhs <= 0)
        return 1;
    const DenseSolve dgesv = DenseSolver();
    if (dgesv == nullptr)
        return 1;
    int info = 0;
    dgesv(n, nrhs, a, n, pivots, b, n, &info);
    return info == 0 ? 0 : 1;
}

// --- Global edition ----------------------------------------------------------

ENGINE_EXPORT float MQRSDLLVERSION()
{
    return kQuorEngineVersion;
}
ENGINE_EXPORT int MQRSMG1(const char*, int, const char* model, int modelLength, QuorHostCallbackTable* callbacks,
                          QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobal,
                     [&](EngineSession& session) { return session.Generate(); });
}
ENGINE_EXPORT int MQRSREC1(const char*, int, const char* model, int modelLength, const char*, int, const char* passCode,
                           int passCodeLength, QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobal,
                     [&](EngineSession& session) { return session.Recurse(PassCode(passCode, passCodeLength)); });
}
ENGINE_EXPORT int MQRSCAS1(const char*, int, const char* model, int modelLength, const char*, int,
                           QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobal,
                     [&](EngineSession& session) { return session.NextCase(); });
}
ENGINE_EXPORT int MQRSVS1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobal,
                     [&](EngineSession& session) { return session.Validate(Field(listing, listingLength)); });
}
ENGINE_EXPORT int MQRSRW1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          const char* kind, int kindLength, const char* text1, int text1Length, const char* text2,
                          int text2Length, const char* text3, int text3Length, const char* text4, int text4Length,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobal,
                     [&](EngineSession& session)
                     {
                         return ReportOf(session, listing, listingLength, kind, kindLength, text1, text1Length, text2,
                                         text2Length, text3, text3Length, text4, text4Length);
                     });
}
// A value of the engine by name, as QUORSERVERVALUE answers it.
ENGINE_EXPORT int MQRSSERVERVALUE(const char* name, int nameLength, float* value)
{
    return QUORSERVERVALUE(name, nameLength, value);
}
// The global model's own older result tables of the solved case (its
// plants' are DODBLOCAL's, from the plants' solution files).
ENGINE_EXPORT int DODBGLOBAL(const char* model, int modelLength, QuorHostCallbackTable* callbacks, QuorHandle)
{
    if (callbacks == nullptr)
        return qengine::ENGINE_BAD_CALL;
    QuorEngineParameterBlock* parameters = &reinterpret_cast<QuorEngineHostArea*>(callbacks)->parameters;
    const EngineHost host(callbacks, parameters, model, modelLength);
    if (!host.IsUsable())
        return qengine::ENGINE_BAD_CALL;
    return EngineSession(host).WriteGlobalResultTables();
}

// --- Periodic edition --------------------------------------------------------

ENGINE_EXPORT float PQRSDLLVERSION()
{
    return kQuorEngineVersion;
}
ENGINE_EXPORT int PQRSMG1(const char*, int, const char* model, int modelLength, QuorHostCallbackTable* callbacks,
                          QuorEngineParameterBlock* parameters)
{
    return PlantOrModel(
        callbacks, parameters, model, modelLength, MODELTYPE_GLOBAL_PERIODIC, MODELTYPE_PERIODIC, NotPeriodic,
        [](EngineSession& session) { return session.Generate(); }, true);
}
ENGINE_EXPORT int PQRSREC1(const char*, int, const char* model, int modelLength, const char*, int, const char* passCode,
                           int passCodeLength, QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotPeriodic,
                     [&](EngineSession& session) { return session.Recurse(PassCode(passCode, passCodeLength)); });
}
ENGINE_EXPORT int PQRSCAS1(const char*, int, const char* model, int modelLength, const char*, int,
                           QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotPeriodic,
                     [&](EngineSession& session) { return session.NextCase(); });
}
ENGINE_EXPORT int PQRSVS1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotPeriodic,
                     [&](EngineSession& session) { return session.Validate(Field(listing, listingLength)); });
}
ENGINE_EXPORT int PQRSRW1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          const char* kind, int kindLength, const char* text1, int text1Length, const char* text2,
                          int text2Length, const char* text3, int text3Length, const char* text4, int text4Length,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    // A global run asks for each plant's listings with this entry.
    return PlantOrModel(callbacks, parameters, model, modelLength, MODELTYPE_GLOBAL_PERIODIC, MODELTYPE_PERIODIC,
                        NotPeriodic,
                        [&](EngineSession& session)
                        {
                            return ReportOf(session, listing, listingLength, kind, kindLength, text1, text1Length,
                                            text2, text2Length, text3, text3Length, text4, text4Length);
                        });
}
// A value of the engine by name, as QUORSERVERVALUE answers it; "NTOL"
// answers the items out of tolerance of the period numbered from 1 (the
// other values carry their period in their names).
ENGINE_EXPORT int PQRSSERVERVALUE(const char* name, int nameLength, int period, float* value)
{
    if (value != nullptr && name != nullptr && Field(name, nameLength) == "NTOL")
    {
        *value = static_cast<float>(qengine::LastItemsOutOfTolerance(period));
        return 0;
    }
    return QUORSERVERVALUE(name, nameLength, value);
}
// The branching order of the scheduling MIP: MIPORD.DAT from the periodic
// model's integer columns and priorities. 0 written.
ENGINE_EXPORT int SKEDBLDMIPORD(const char* model, int modelLength, QuorHostCallbackTable* callbacks,
                                QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotPeriodic,
                     [&](EngineSession& session) { return session.WriteScheduleMipOrder(); });
}
// The schedule's deviations as changes of the next solve (MODIFY.DAT). The
// return block is the host's callback table, with the parameter block
// behind it in the one area the host hands every entry; the message buffer
// is not used (messages go through the host's message slot). 0 written, 2
// written and the schedule asks for the integer solve, 1 refused (nothing
// written).
ENGINE_EXPORT int SKEDBLDMODIFY(const char* model, int modelLength, const char*, int, int*, int* materials, int* rows,
                                const char* materialNames, int materialNameLength, const char* rowNames,
                                int rowNameLength, float* values, int* returnBlock, char*, int* conflicts,
                                const char* conflictNames, int conflictNameLength, float* conflictValues)
{
    if (returnBlock == nullptr || materials == nullptr || rows == nullptr || conflicts == nullptr)
        return qengine::kScheduleModifyFailed;
    auto* area = reinterpret_cast<QuorEngineHostArea*>(returnBlock);
    const EngineHost host(&area->callbacks, &area->parameters, model, modelLength);
    if (!host.IsUsable() || NotPeriodic(host))
        return qengine::kScheduleModifyFailed;
    qengine::ScheduleDeviations d;
    d.materials = *materials;
    d.rows = *rows;
    d.materialNames = materialNames;
    d.materialNameLength = materialNameLength;
    d.rowNames = rowNames;
    d.rowNameLength = rowNameLength;
    d.values = values;
    d.conflicts = *conflicts;
    d.conflictNames = conflictNames;
    d.conflictNameLength = conflictNameLength;
    d.conflictValues = conflictValues;
    return EngineSession(host).ApplyScheduleDeviations(d);
}

// --- Global periodic edition -------------------------------------------------

ENGINE_EXPORT float XQRSDLLVERSION()
{
    return kQuorEngineVersion;
}
ENGINE_EXPORT int XQRSMG1(const char*, int, const char* model, int modelLength, QuorHostCallbackTable* callbacks,
                          QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobalPeriodic,
                     [&](EngineSession& session) { return session.Generate(); });
}
ENGINE_EXPORT int XQRSREC1(const char*, int, const char* model, int modelLength, const char*, int, const char* passCode,
                           int passCodeLength, QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobalPeriodic,
                     [&](EngineSession& session) { return session.Recurse(PassCode(passCode, passCodeLength)); });
}
ENGINE_EXPORT int XQRSCAS1(const char*, int, const char* model, int modelLength, const char*, int,
                           QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobalPeriodic,
                     [&](EngineSession& session) { return session.NextCase(); });
}
ENGINE_EXPORT int XQRSVS1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobalPeriodic,
                     [&](EngineSession& session) { return session.Validate(Field(listing, listingLength)); });
}
ENGINE_EXPORT int XQRSRW1(const char*, int, const char* model, int modelLength, const char* listing, int listingLength,
                          const char* kind, int kindLength, const char* text1, int text1Length, const char* text2,
                          int text2Length, const char* text3, int text3Length, const char* text4, int text4Length,
                          QuorHostCallbackTable* callbacks, QuorEngineParameterBlock* parameters)
{
    return InEdition(callbacks, parameters, model, modelLength, NotGlobalPeriodic,
                     [&](EngineSession& session)
                     {
                         return ReportOf(session, listing, listingLength, kind, kindLength, text1, text1Length, text2,
                                         text2Length, text3, text3Length, text4, text4Length);
                     });
}
// A value of the engine by name, as PQRSSERVERVALUE answers it.
ENGINE_EXPORT int XQRSSERVERVALUE(const char* name, int nameLength, int, float* value)
{
    return QUORSERVERVALUE(name, nameLength, value);
}

// --- Blend correlations: the numbered set of formats/BlendCorrelationSet.h --

ENGINE_EXPORT int VENKDORFINITIALIZE(const char*, int, int*, QuorHandle)
{
    return 0;
}
// The set has no linear links between qualities.
ENGINE_EXPORT int VENKDORFADDEQUATION(const void*, const void*, const void*, const void*, const void*, const void*)
{
    return 1;
}
// One output code and the input codes, 3 characters each, blank-padded;
// the handle is the correlation number, the flags' first entry 0 (the
// derivatives as a matrix). An unknown correlation has no names (1).
ENGINE_EXPORT int VENKDORFSETCALC(int* correlation, const char*, int, const char*, int, char* outputNames,
                                  int outputLength, int* outputCount, char* inputNames, int inputLength,
                                  int* inputCount, int* handle, void* flags, int* nameLength)
{
    if (outputNames != nullptr && outputLength > 0)
        std::memset(outputNames, ' ', static_cast<std::size_t>(outputLength));
    if (inputNames != nullptr && inputLength > 0)
        std::memset(inputNames, ' ', static_cast<std::size_t>(inputLength));
    if (nameLength != nullptr)
        *nameLength = 3;
    if (outputCount != nullptr)
        *outputCount = 0;
    if (inputCount != nullptr)
        *inputCount = 0;
    const BlendCorrelation* c = correlation != nullptr ? FindBlendCorrelation(*correlation) : nullptr;
    if (c == nullptr)
        return 1;
    if (outputNames != nullptr && outputLength >= 3)
        std::memcpy(outputNames, c->output.data(), 3);
    if (outputCount != nullptr)
        *outputCount = 1;
    int n = 0;
    for (const std::string& in : c->inputs)
        if (inputNames != nullptr && (n + 1) * 3 <= inputLength)
            std::memcpy(inputNames + 3 * n++, in.data(), 3);
    if (inputCount != nullptr)
        *inputCount = n;
    if (handle != nullptr)
        *handle = c->number;
    if (flags != nullptr)
        static_cast<int*>(flags)[0] = 0;
    return 0;
}
ENGINE_EXPORT int VENKDORFDOCALC(int* correlation, int*, int*, const char*, int, const char*, int, const double* inputs,
                                 double* outputs, void* derivatives)
{
    if (correlation == nullptr || inputs == nullptr || outputs == nullptr || derivatives == nullptr)
        return 1;
    return EvaluateBlendCorrelation(*correlation, inputs, outputs[0], static_cast<double*>(derivatives));
}
ENGINE_EXPORT int VENKDORFRELEASE()
{
    return 0;
}
ENGINE_EXPORT int VENKDORFMULTIPLANTINITIALIZE(int*)
{
    return 0;
}
ENGINE_EXPORT int VENKDORFMULTIPLANTADD(const char*, int, const char*, int)
{
    return 0;
}
ENGINE_EXPORT int VENKDORFMULTIPLANTRELEASE()
{
    return 0;
}
