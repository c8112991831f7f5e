// Archiving and restoring a model folder against zip and unzip, and the
// clean-up sizes of a home directory against du.
//
// The data is written once into a temporary folder:
// - a model folder of about 300 MB: the example refinery's model file and
//   workbooks, 120 listings of 2 MB (text of an engine listing's shape, which
//   deflates about 4:1) and 60 binary files of 1 MB (random bytes, which do
//   not deflate);
// - a home directory of 200 model folders, each the refinery's model file and
//   workbooks and 30 small files that runs leave.
//
//   Archive      WriteModelArchive of every file (deflate level 6)
//   ZipR6        zip -q -r -6 of the same folder
//   Restore      UnzipModelArchive of that archive into an empty home
//   Unzip        unzip -q of the same archive into an empty folder
//   CleanupSizes ListModelsToCleanUp of the home directory (mask 55)
//   DuS          du -s of the home directory
//
// Goals: Archive at most 1.2x ZipR6, Restore at most 1.2x Unzip, CleanupSizes
// at most 2x DuS. Run by hand: BUILD/bench/management/bench_management.

#include <benchmark/benchmark.h>

#include "bench/common/BenchTools.h"
#include "management/ModelArchive.h"
#include "management/ModelCleanup.h"
#include "management/ModelRestore.h"
#include "platform/os/Path.h"
#include "platform/zip/ZipArchive.h"
#include "util/MessageBoxes.h"

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

const fs::path g_scratch =
    fs::temp_directory_path() / ("quor-bench-management-" + std::to_string(static_cast<long>(getpid())));

// Removed again when the program ends.
struct RemoveScratch
{
    ~RemoveScratch()
    {
        std::error_code ec;
        fs::remove_all(g_scratch, ec);
    }
} g_removeScratch;

const fs::path& Scratch()
{
    fs::create_directories(g_scratch);
    return g_scratch;
}

void CopyRefinery(const fs::path& to)
{
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(fs::path(QUOR_SOURCE_DIR) / "examples" / "Refinery"))
        if (e.is_regular_file())
            fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing);
}

// The large model folder; its files, absolute.
const std::vector<CString>& LargeModelFiles()
{
    static const std::vector<CString> files = []
    {
        const fs::path model = Scratch() / "large" / "Models" / "Refinery";
        CopyRefinery(model);
        std::mt19937_64 random(41);
        std::string block;
        for (int f = 0; f < 120; ++f)
        {
            std::ofstream out(model / ("Listing" + std::to_string(f) + ".lst"), std::ios::binary);
            for (size_t written = 0; written < (2u << 20);)
            {
                char line[160];
                const int n = std::snprintf(line, sizeof line, "  ROW%07llu  COLUMN%05llu  %14.6f  %14.6f  UL\r\n",
                                            static_cast<unsigned long long>(random() % 10000000),
                                            static_cast<unsigned long long>(random() % 99999),
                                            static_cast<double>(random() % 1000000) / 64.0,
                                            -static_cast<double>(random() % 100000) / 8.0);
                out.write(line, n);
                written += static_cast<size_t>(n);
            }
        }
        block.resize(1u << 20);
        for (int f = 0; f < 60; ++f)
        {
            for (size_t i = 0; i < block.size(); i += 8)
            {
                const uint64_t v = random();
                std::memcpy(&block[i], &v, 8);
            }
            std::ofstream(model / ("Basis" + std::to_string(f) + ".bin"), std::ios::binary) << block;
        }
        std::vector<CString> list;
        for (const auto& e : fs::directory_iterator(model))
            list.push_back(PathFromUtf8(e.path().string()));
        return list;
    }();
    return files;
}

const fs::path& Home()
{
    static const fs::path home = []
    {
        const fs::path h = Scratch() / "home";
        const char* left[] = {"SummarySolution.lst", "ExecutionLog.lst", "MPSPROB.MPS", "Matrix.fil", "Tables.dat",
                              "Primal.xlsx",         "Case1.flo",        "Notes.txt",   "Basis.dat",  "Errors.rpt"};
        for (int m = 0; m < 200; ++m)
        {
            const fs::path model = h / ("Model" + std::to_string(m));
            CopyRefinery(model);
            for (int i = 0; i < 30; ++i)
                std::ofstream(model / (std::to_string(i) + left[i % 10]), std::ios::binary)
                    << std::string(static_cast<size_t>(1000 + 37 * i), 'x');
        }
        return h;
    }();
    return home;
}

// CPU seconds (user and system) of the tools run so far.
double g_toolCpu = 0;

fs::path OurArchive()
{
    return Scratch() / "ours.zip";
}

void Archive(benchmark::State& state)
{
    const std::vector<CString>& files = LargeModelFiles();
    for (auto _ : state)
    {
        fs::remove(OurArchive());
        const ZipStatus status = WriteModelArchive(PathFromUtf8(OurArchive().string()), files, "");
        if (!status.Ok())
            state.SkipWithError(status.Text().c_str());
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(OurArchive())) / (1 << 20);
}

// The tools' CPU time per iteration, in milliseconds, as a counter.
void ReportToolCpu(benchmark::State& state, double before)
{
    state.counters["toolCPUms"] = (g_toolCpu - before) * 1000.0 / static_cast<double>(state.iterations());
}

void ZipR6(benchmark::State& state)
{
    LargeModelFiles();
    const double before = g_toolCpu;
    const fs::path out = Scratch() / "zip.zip";
    for (auto _ : state)
    {
        fs::remove(out);
        if (RunTool({"zip", "-q", "-r", "-6", out.string(), "Models"}, (Scratch() / "large").string(), &g_toolCpu) != 0)
            state.SkipWithError("zip failed");
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(out)) / (1 << 20);
    ReportToolCpu(state, before);
}

void EnsureArchive()
{
    if (!fs::exists(OurArchive()))
        WriteModelArchive(PathFromUtf8(OurArchive().string()), LargeModelFiles(), "");
}

void Restore(benchmark::State& state)
{
    EnsureArchive();
    EnableMessageBoxes(FALSE);
    const fs::path destination = Scratch() / "restored";
    CUnarchiveDialogModel probe;
    probe.Init(PathFromUtf8(OurArchive().string()), PathFromUtf8(Scratch().string()));
    const CString archiveHome = probe.m_homeItems.empty() ? CString() : probe.m_homeItems.front();
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(destination);
        fs::create_directories(destination);
        state.ResumeTiming();
        const ZipStatus status =
            UnzipModelArchive(PathFromUtf8(OurArchive().string()), PathFromUtf8(destination.string()), archiveHome, "",
                              "Refinery", "Refinery2", RestoreChoices());
        if (!status.Ok())
            state.SkipWithError(status.Text().c_str());
    }
}

void Unzip(benchmark::State& state)
{
    EnsureArchive();
    const fs::path destination = Scratch() / "unzipped";
    const double before = g_toolCpu;
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(destination);
        fs::create_directories(destination);
        state.ResumeTiming();
        if (RunTool({"unzip", "-q", OurArchive().string(), "-d", destination.string()}, Scratch().string(),
                    &g_toolCpu) != 0)
            state.SkipWithError("unzip failed");
    }
    ReportToolCpu(state, before);
}

void CleanupSizes(benchmark::State& state)
{
    const CString home = PathFromUtf8(Home().string());
    size_t lines = 0;
    for (auto _ : state)
        lines = ListModelsToCleanUp(home, 55).size();
    state.counters["models"] = static_cast<double>(lines);
}

void DuS(benchmark::State& state)
{
    Home();
    const double before = g_toolCpu;
    for (auto _ : state)
        if (RunTool({"du", "-s", Home().string()}, Scratch().string(), &g_toolCpu) != 0)
            state.SkipWithError("du failed");
    ReportToolCpu(state, before);
}

} // namespace

BENCHMARK(Archive)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ZipR6)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Restore)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(Unzip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(CleanupSizes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(DuS)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
