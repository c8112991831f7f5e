// The global generation again and again, as a program of its own: each plant
// of a generated global model is generated in its own folder, then the
// global matrix, and every round's matrices must equal the first round's
// byte for byte (the NAME line, which holds the generation's time, aside).
// A plant's files are written on a helper thread while the next plant
// generates, so a round that differs, fails or crashes shows that the two
// threads share state they should not; run under helgrind (the slow tests
// of bench/engine) it also names the accesses.
//
//   bench_engine_global_repeat HOME PLANTS UNITS ROUNDS
//     -> exit code 0 when every round generated the same matrices
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "bench/common/GeneratedModel.h"
#include "bench/engine/GenerationHost.h"
#include "host/EngineLibraries.h"
#include "host/EngineMessages.h"
#include "host/KeptTableCells.h"
#include "host/TableReadCache.h"
#include "run/StandardEngineCalls.h"
#include "platform/os/LocalTimeZone.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The matrix file without its NAME line; empty when it cannot be read.
std::string MatrixWithoutName(const fs::path& folder)
{
    std::ifstream in(folder / "MPSPROB.MPS", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.rfind("NAME", 0) == 0)
        text.erase(0, text.find('\n') + 1);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: bench_engine_global_repeat HOME PLANTS UNITS ROUNDS\n");
        return 2;
    }
    // The program's settings (the installation key among them) in a folder
    // of its own under HOME, never the user's.
    const std::string settings = std::string(argv[1]) + "/settings";
    std::error_code made;
    fs::create_directories(settings, made);
    ::setenv("QUOR_SETTINGS_DIR", settings.c_str(), 0);
    FixLocalTimeZone();
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    benchmodels::GeneratedModelOptions options;
    options.units = std::atoi(argv[3]);
    const int rounds = std::atoi(argv[4]);
    const benchmodels::GeneratedGlobalModel g =
        benchmodels::WriteGeneratedGlobalModel(argv[1], std::atoi(argv[2]), options);
    benchmodels::GeneratedModelFolder main;
    main.home = g.home;
    main.name = g.name;
    std::string error;
    if (!benchmodels::OpenForGeneration(main, error) || !GetEngineLibraries().LoadEdition(EngineEdition::Global))
    {
        std::fprintf(stderr, "%s\n", error.empty() ? "the global edition cannot be loaded" : error.c_str());
        return 2;
    }
    std::vector<fs::path> folders;
    for (const benchmodels::GeneratedModelFolder& plant : g.plants)
        folders.push_back(plant.Folder());
    folders.push_back(g.Folder());
    std::vector<std::string> first;
    int differing = 0;
    for (int round = 0; round < rounds; ++round)
    {
        ReleaseWksFileCache(TRUE);
        CTableReadCache::Get().Clear();
        CKeptTableCells::Get().SetEnabled(false); // every round reads its tables again
        const runengine::RunEditionScope edition(EngineEdition::Global);
        int result = 0;
        for (const benchmodels::GeneratedModelFolder& plant : g.plants)
            if (result == 0)
                result = runengine::GeneratePlant(plant.name).result;
        if (result == 0)
            result = runengine::Generate(g.name).result;
        if (result != 0)
        {
            const CEngineMessageList& messages = GetEngineMessages();
            std::fprintf(stderr, "round %d: the generation answered %d%s%s\n", round + 1, result,
                         messages.GetSize() > 0 ? ": " : "",
                         messages.GetSize() > 0 ? messages.GetAt(0).m_strMessage.GetString() : "");
            return 1;
        }
        for (std::size_t f = 0; f < folders.size(); ++f)
        {
            const std::string matrix = MatrixWithoutName(folders[f]);
            if (round == 0)
            {
                if (matrix.empty())
                {
                    std::fprintf(stderr, "%s: no matrix\n", folders[f].c_str());
                    return 1;
                }
                first.push_back(matrix);
            }
            else if (matrix != first[f])
            {
                ++differing;
                std::fprintf(stderr, "round %d: the matrix of %s differs from the first round's (%zu bytes, not %zu)\n",
                             round + 1, folders[f].c_str(), matrix.size(), first[f].size());
            }
        }
    }
    std::printf("%d rounds of %zu plants: %s\n", rounds, g.plants.size(),
                differing == 0 ? "every matrix the same" : "matrices differ");
    theApp.SetIdle(TRUE);
    std::error_code ec;
    fs::remove_all(g.home, ec);
    return differing == 0 ? 0 : 1;
}
