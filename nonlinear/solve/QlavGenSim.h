// The solve driver's side of the host's nonlinearities: the run the
// general-simulation manager evaluates for (models, their packed name
// lists, plant codes, pass counter, trace files, run log), and the steps the
// driver takes for them before each solve.
#pragma once

#include "nonlinear/gensim/GenSimContext.h"

#include <fstream>
#include <memory>
#include <vector>

class CQlav;

class CQlavGenSimContext : public IGenSimContext
{
public:
    explicit CQlavGenSimContext(CQlav& driver) : m_driver(driver) {}

    std::vector<CQuorModelFile*> RunModels() override;
    const GenSimModelNames& ModelNames(int model) override;
    CString PlantCode(int model) override;
    int PeriodCount(int model) override;
    CString PeriodName(int model, int period) override;
    int PassCounter() override;
    std::ostream* DorfTrace() override { return m_dorf.is_open() ? &m_dorf : nullptr; }
    std::ostream* EquationTrace() override { return m_equations.is_open() ? &m_equations : nullptr; }
    void WriteRunMessage(const CString& text, int severity) override;
    bool CurveWarnings() override { return true; }
    IBlendCorrelations& BlendCorrelations() override;
    IExternalModels* ExternalModels() override;
    double ObjectiveValue() override;
    int TraceLevel() override;
    void WriteSiWarning(const CString& text) override;
    int RunSimulationServers(CQuorModelFile& model) override;

    // Builds every model's name lists, links the equation records to their
    // equations and fills the blend-correlation positions; opens the trace
    // files when `traced` (QLAV_Dorf.log only when a model has DORF entries).
    void Prepare(bool traced);
    void CloseTraces();

private:
    CQlav& m_driver;
    std::vector<GenSimModelNames> m_names;
    std::ofstream m_dorf, m_equations;
};

// Installs the factory of the host's nonlinearities as the solve driver's
// (SetQlavNonLinearityFactoryMaker), the blend-correlation set as the
// program's correlations and the simulation-interface servers: the programs
// call it at start-up.
void InstallGenSimNonLinearities();
