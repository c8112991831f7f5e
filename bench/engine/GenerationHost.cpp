/*
 * Puts the process-wide state (program options, theApp, host area, engine libraries) in place for
 * one model and then calls the engine on it. OpenForGeneration has to succeed first, since
 * GenerateMatrix passes on the callbacks and parameters held in the host area and uses the edition
 * loaded there.
 */
#include "bench/engine/GenerationHost.h"

#include "appcore/QUOR32App.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/HostRunControl.h"
#include "formats/ModelType.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "run/AppSessionAdapter.h"

#include <cstdlib>
#include <cstring>

namespace benchmodels
{

bool OpenForGeneration(const GeneratedModelFolder& m, std::string& error)
{
    GetProgramOptions().HomeDirectory = CString(m.home.string().c_str());
    GetProgramOptions().Model = CString(m.name.c_str());
    InstallAppSession(theApp);
    if (!theApp.LoadModel())
    {
        error = "the model cannot be opened";
        return false;
    }
    theApp.m_model->m_settings.m_UseCplex.SetValue(1);
    theApp.m_model->m_settings.m_LPMatrixRows.SetValue(1000000);
    theApp.m_model->m_settings.m_LPMatrixColumns.SetValue(1000000);
    QuorEngineParameterBlock& p = GetHostArea().parameters;
    // Zeroing first and copying at most size - 1 bytes keeps the field null-terminated; a longer
    // path is cut.
    std::memset(p.homeDirectory, 0, sizeof p.homeDirectory);
    std::strncpy(p.homeDirectory, m.home.c_str(), sizeof p.homeDirectory - 1);
    p.modelType = theApp.m_model->m_settings.m_ModelType.GetValue();
    p.modelTables = theApp.m_model->m_settings.m_ModelTables.GetValue(); // as a run passes it
    // A value already in the environment wins over the built-in path.
    if (std::getenv("QUOR_ENGINE_LIBRARY") == nullptr)
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    // Periodic is loaded under the same periods > 0 test by which GenerateMatrix picks its
    // entries.
    if (!GetEngineLibraries().LoadEdition(EngineEdition::Standard) ||
        (m.periods > 0 && !GetEngineLibraries().LoadEdition(EngineEdition::Periodic)))
    {
        error = "the engine library cannot be loaded";
        return false;
    }
    theApp.SetIdle(FALSE); // a run is active: the pump does not answer stop
    return true;
}

int GenerateMatrix(const GeneratedModelFolder& m)
{
    const EngineEntries& e =
        GetEngineLibraries().Entries(m.periods > 0 ? EngineEdition::Periodic : EngineEdition::Standard);
    // The name goes over as a fixed-width, blank-padded field: five characters replace five
    // blanks, so the length stays kModelNameWidth.
    std::string model(kModelNameWidth, ' ');
    model.replace(0, m.name.size(), m.name);
    return CallEngineEntry(
               [&]
               {
                   return e.generate(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth,
                                     &GetHostArea().callbacks, &GetHostArea().parameters);
               })
        .result;
}

} // namespace benchmodels
