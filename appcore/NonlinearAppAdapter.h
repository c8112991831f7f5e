// The nonlinear subsystems' services of appcore/NonlinearAppState.h over the
// application object.
#pragma once

#include "appcore/NonlinearAppState.h"

// Lets the nonlinear subsystems reach the application's state through an interface, without
// including the application class. The class is only declared here and its members are touched in
// the .cpp alone, so users of this header do not depend on its definition. One object answers all
// three services that INonlinearAppState joins.
class CQUOR32App;

class CNonlinearAppAdapter final : public INonlinearAppState
{
public:
    explicit CNonlinearAppAdapter(CQUOR32App& app) : m_app(app) {}

    void SetObjective(double objective) override;

    bool UsePreviousSolution() const override;
    int StartSolutionCase() const override;
    bool ReportSolutionFile() const override;
    void SetReportSolutionFile(bool report) override;
    CString NexfPath() const override;
    bool ScdCalibrationRun() const override;
    std::vector<std::string>& ScdQualityVariables() override;

    void ClearInternalTables() override;
    CInternalTable& AddInternalTable(const CString& name) override;
    std::vector<CString> InternalTableNames() const override;
    CStringList& MaterialNames() override;
    CStringList& UtilityNames() override;
    CStringList& CapacityNames() override;
    CStringList& QualityNames() override;
    void ClearErrorNumbers() override;
    void AddErrorNumber(int number) override;
    bool ModelLoaded() const override;
    void SetModelLoaded(bool loaded) override;
    void SetEventsConnected(bool connected) override;
    void RequestModelClose() override;
    bool GenerationDone() const override;
    void SetGenerationDone() override;
    bool TableGridLoaded() const override;
    void SetTableGridLoaded(bool loaded) override;
    bool TableGridConnected() const override;
    void SetTableGridConnected(bool connected) override;

private:
    // Not owned: the application object must outlive the adapter, and a reference cannot be
    // pointed at another one later. The const getters can still read through it, and the setters
    // change the application directly.
    CQUOR32App& m_app;
};
