// The registry of the services that many subsystems call.
#pragma once

#include <memory>

class IRunLog;
class IStatusDisplay;
class IFrameNotifications;
class IExtendedTagLookup;
class IEventPump;
class IResultsDatabase;
class IModelDatabase;
class IInputImage;
class IExternalModels;
class ICrudeDistillationModel;
class ISimulationServers;
class IBlendCorrelations;
class IMessagePresenter;
class IResultTableWriter;
class ISchedulingProduct;
class IReceiptsAndShipments;
class ICaseResultsExport;

// Holds the current implementation of each shared service. It starts with the
// headless implementations (an unattended run's answers, or "not available");
// the GUI and the subsystems that provide a service install theirs at
// start-up. Install and reset on the user-interface thread before work starts:
// a replaced implementation is destroyed at once.
//
// Message boxes and questions go through the message presenter of
// util/MessagePresenter.h; messages() and SetMessages() reach and install it
// here like the other services (headless: the util library's own presenter).
class Services
{
public:
    static Services& Get();

    IRunLog& runLog();
    IStatusDisplay& status();
    IFrameNotifications& frame();
    IExtendedTagLookup& tags();
    IEventPump& events();
    IResultsDatabase& resultsDb();
    IModelDatabase& modelDb();
    IInputImage& inputImage();
    IExternalModels& externalModels();
    ICrudeDistillationModel& crudeModel();
    ISimulationServers& simulationServers();
    IBlendCorrelations& blendCorrelations();
    IMessagePresenter& messages();
    IResultTableWriter& resultTables();
    ISchedulingProduct& schedulingProduct();
    IReceiptsAndShipments& receiptsAndShipments();
    ICaseResultsExport& caseExport();

    // Each setter installs an implementation; null installs the headless one.
    void SetRunLog(std::unique_ptr<IRunLog> impl);
    void SetStatus(std::unique_ptr<IStatusDisplay> impl);
    void SetFrame(std::unique_ptr<IFrameNotifications> impl);
    void SetTags(std::unique_ptr<IExtendedTagLookup> impl);
    void SetEvents(std::unique_ptr<IEventPump> impl);
    void SetResultsDb(std::unique_ptr<IResultsDatabase> impl);
    void SetModelDb(std::unique_ptr<IModelDatabase> impl);
    void SetInputImage(std::unique_ptr<IInputImage> impl);
    void SetExternalModels(std::unique_ptr<IExternalModels> impl);
    void SetCrudeModel(std::unique_ptr<ICrudeDistillationModel> impl);
    void SetSimulationServers(std::unique_ptr<ISimulationServers> impl);
    void SetBlendCorrelations(std::unique_ptr<IBlendCorrelations> impl);
    void SetMessages(std::unique_ptr<IMessagePresenter> impl);
    void SetResultTables(std::unique_ptr<IResultTableWriter> impl);
    void SetSchedulingProduct(std::unique_ptr<ISchedulingProduct> impl);
    void SetReceiptsAndShipments(std::unique_ptr<IReceiptsAndShipments> impl);
    void SetCaseExport(std::unique_ptr<ICaseResultsExport> impl);

    // Installs the headless implementation of every service.
    void ResetToHeadless();

    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

private:
    Services();
    void ResetAllButMessages();

    std::unique_ptr<IRunLog> m_runLog;
    std::unique_ptr<IStatusDisplay> m_status;
    std::unique_ptr<IFrameNotifications> m_frame;
    std::unique_ptr<IExtendedTagLookup> m_tags;
    std::unique_ptr<IEventPump> m_events;
    std::unique_ptr<IResultsDatabase> m_resultsDb;
    std::unique_ptr<IModelDatabase> m_modelDb;
    std::unique_ptr<IInputImage> m_inputImage;
    std::unique_ptr<IExternalModels> m_externalModels;
    std::unique_ptr<ICrudeDistillationModel> m_crudeModel;
    std::unique_ptr<ISimulationServers> m_simulationServers;
    std::unique_ptr<IBlendCorrelations> m_blendCorrelations;
    std::unique_ptr<IResultTableWriter> m_resultTables;
    std::unique_ptr<ISchedulingProduct> m_schedulingProduct;
    std::unique_ptr<IReceiptsAndShipments> m_receiptsAndShipments;
    std::unique_ptr<ICaseResultsExport> m_caseExport;
    std::unique_ptr<IMessagePresenter> m_messages; // installed in the util library while set
};
