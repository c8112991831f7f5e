/*
 * Owns the current implementation of each shared service and hands out references to it. Get
 * builds the single instance on first use, and its constructor fills the slots with headless
 * implementations, so the accessors have an object to dereference. The setters go through Install,
 * which turns null into the headless type, except SetMessages: there the util library holds the
 * active pointer and m_messages is just the owner. A reference into a slot lasts until that
 * service is set or reset.
 */
#include "appcore/Services.h"

#include "appcore/BlendCorrelations.h"
#include "appcore/CrudeDistillationModel.h"
#include "appcore/EventPump.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/ExternalModels.h"
#include "appcore/FrameNotifications.h"
#include "appcore/InputImage.h"
#include "appcore/ModelDatabase.h"
#include "appcore/ReceiptsAndShipments.h"
#include "appcore/CaseResultsExport.h"
#include "appcore/ResultTableWriter.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/SchedulingProduct.h"
#include "appcore/SimulationServers.h"
#include "appcore/StatusDisplay.h"
#include "util/MessagePresenter.h"

namespace
{
bool g_servicesExist = false;
}

// False before the first Get and again once the static instance is being destroyed. Reading a flag
// outside the object answers the question without creating the services or touching them during
// program exit.
bool ExternalModelsReachable()
{
    return g_servicesExist;
}

Services& Services::Get()
{
    // The language runs this initialization once, even if threads arrive together. Re-entering it
    // from the same thread is undefined, so the constructor, and the headless constructors it
    // runs, must not call Get.
    static Services instance;
    return instance;
}

Services::Services()
{
    g_servicesExist = true;
    // The message presenter lives in util and may have been installed before
    // the services were first used: keep it rather than replacing it.
    ResetAllButMessages();
}

Services::~Services()
{
    // This body runs before the members are destroyed, so an implementation whose destructor asks
    // ExternalModelsReachable already gets false.
    g_servicesExist = false;
    // With m_messages null, no presenter is owned here and the one in the util library is left
    // alone. Otherwise util's pointer must be cleared now, because m_messages is destroyed after
    // this body and the pointer would dangle.
    if (m_messages)
        SetMessagePresenter(nullptr);
}

IRunLog& Services::runLog()
{
    // Not null once construction is done, since Install leaves no slot empty; the other accessors
    // that dereference a member rely on the same rule.
    return *m_runLog;
}
IStatusDisplay& Services::status()
{
    return *m_status;
}
IFrameNotifications& Services::frame()
{
    return *m_frame;
}
IExtendedTagLookup& Services::tags()
{
    return *m_tags;
}
IEventPump& Services::events()
{
    return *m_events;
}
IResultsDatabase& Services::resultsDb()
{
    return *m_resultsDb;
}
IModelDatabase& Services::modelDb()
{
    return *m_modelDb;
}
IInputImage& Services::inputImage()
{
    return *m_inputImage;
}
IExternalModels& Services::externalModels()
{
    return *m_externalModels;
}
ICrudeDistillationModel& Services::crudeModel()
{
    return *m_crudeModel;
}

ISimulationServers& Services::simulationServers()
{
    return *m_simulationServers;
}

IBlendCorrelations& Services::blendCorrelations()
{
    return *m_blendCorrelations;
}
IMessagePresenter& Services::messages()
{
    // Asks the util library and not m_messages, which is null while util uses its own presenter or
    // one installed there directly.
    return GetMessagePresenter();
}
IResultTableWriter& Services::resultTables()
{
    return *m_resultTables;
}
ISchedulingProduct& Services::schedulingProduct()
{
    return *m_schedulingProduct;
}
IReceiptsAndShipments& Services::receiptsAndShipments()
{
    return *m_receiptsAndShipments;
}
ICaseResultsExport& Services::caseExport()
{
    return *m_caseExport;
}

namespace
{
// Puts impl into the slot, or a new Headless object if impl is null. The unique_ptr assignment
// stores the new pointer before it deletes the old object, so the slot is not empty even while the
// old destructor runs. If creating the Headless object throws, the old implementation stays in
// place.
template <class Interface, class Headless>
void Install(std::unique_ptr<Interface>& slot, std::unique_ptr<Interface> impl)
{
    slot = impl ? std::move(impl) : std::make_unique<Headless>();
}
} // namespace

void Services::SetRunLog(std::unique_ptr<IRunLog> impl)
{
    Install<IRunLog, CHeadlessRunLog>(m_runLog, std::move(impl));
}
void Services::SetStatus(std::unique_ptr<IStatusDisplay> impl)
{
    Install<IStatusDisplay, CHeadlessStatusDisplay>(m_status, std::move(impl));
}
void Services::SetFrame(std::unique_ptr<IFrameNotifications> impl)
{
    Install<IFrameNotifications, CHeadlessFrameNotifications>(m_frame, std::move(impl));
}
void Services::SetTags(std::unique_ptr<IExtendedTagLookup> impl)
{
    Install<IExtendedTagLookup, CIdentityTagLookup>(m_tags, std::move(impl));
}
void Services::SetEvents(std::unique_ptr<IEventPump> impl)
{
    Install<IEventPump, CHeadlessEventPump>(m_events, std::move(impl));
}
void Services::SetResultsDb(std::unique_ptr<IResultsDatabase> impl)
{
    Install<IResultsDatabase, CUnavailableResultsDatabase>(m_resultsDb, std::move(impl));
}
void Services::SetModelDb(std::unique_ptr<IModelDatabase> impl)
{
    Install<IModelDatabase, CUnavailableModelDatabase>(m_modelDb, std::move(impl));
}
void Services::SetInputImage(std::unique_ptr<IInputImage> impl)
{
    Install<IInputImage, CUnavailableInputImage>(m_inputImage, std::move(impl));
}
void Services::SetExternalModels(std::unique_ptr<IExternalModels> impl)
{
    Install<IExternalModels, CUnavailableExternalModels>(m_externalModels, std::move(impl));
}
void Services::SetCrudeModel(std::unique_ptr<ICrudeDistillationModel> impl)
{
    Install<ICrudeDistillationModel, CUnavailableCrudeDistillationModel>(m_crudeModel, std::move(impl));
}

void Services::SetSimulationServers(std::unique_ptr<ISimulationServers> impl)
{
    Install<ISimulationServers, CUnavailableSimulationServers>(m_simulationServers, std::move(impl));
}

void Services::SetBlendCorrelations(std::unique_ptr<IBlendCorrelations> impl)
{
    Install<IBlendCorrelations, CNoBlendCorrelations>(m_blendCorrelations, std::move(impl));
}
void Services::SetResultTables(std::unique_ptr<IResultTableWriter> impl)
{
    Install<IResultTableWriter, CUnavailableResultTableWriter>(m_resultTables, std::move(impl));
}
void Services::SetSchedulingProduct(std::unique_ptr<ISchedulingProduct> impl)
{
    Install<ISchedulingProduct, CUnavailableSchedulingProduct>(m_schedulingProduct, std::move(impl));
}
void Services::SetReceiptsAndShipments(std::unique_ptr<IReceiptsAndShipments> impl)
{
    Install<IReceiptsAndShipments, CUnavailableReceiptsAndShipments>(m_receiptsAndShipments, std::move(impl));
}
void Services::SetCaseExport(std::unique_ptr<ICaseResultsExport> impl)
{
    Install<ICaseResultsExport, CNotAvailableCaseResultsExport>(m_caseExport, std::move(impl));
}

// Does not use Install, because the headless presenter belongs to the util library and not to this
// class. A null impl passes null to util and leaves m_messages empty, which tells the destructor
// that it has nothing to uninstall.
void Services::SetMessages(std::unique_ptr<IMessagePresenter> impl)
{
    // Install the new presenter before the old one is destroyed.
    SetMessagePresenter(impl.get());
    m_messages = std::move(impl);
}

void Services::ResetToHeadless()
{
    SetMessages(nullptr);
    ResetAllButMessages();
}

void Services::ResetAllButMessages()
{
    // A service added to this class needs its line in this list, or its slot stays null after
    // construction. The slots are replaced one by one, so an implementation destroyed further down
    // already finds the headless run log and the other headless services set before it.
    SetRunLog(nullptr);
    SetStatus(nullptr);
    SetFrame(nullptr);
    SetTags(nullptr);
    SetEvents(nullptr);
    SetResultsDb(nullptr);
    SetModelDb(nullptr);
    SetInputImage(nullptr);
    SetExternalModels(nullptr);
    SetCrudeModel(nullptr);
    SetSimulationServers(nullptr);
    SetBlendCorrelations(nullptr);
    SetResultTables(nullptr);
    SetSchedulingProduct(nullptr);
    SetReceiptsAndShipments(nullptr);
    SetCaseExport(nullptr);
}
