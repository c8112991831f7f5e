// Opening a large listing and searching it, against the shell's own tools on
// the same file.
//
// The listing is written once into a temporary folder: 1,000,000 lines (about
// 80 MB) of an engine listing's shape, a form feed every 60 lines, a colour
// marker on every 50th line, regions around every 1000 lines, and the word
// "NEEDLE" on the last line only.
//
//   Open          CTxtDocText::LoadFile (line, page and contents tables) and
//                 the fold table a view builds on first show
//   WcLines       wc -l on the file
//   Find/FindNoCase   a search from the top that hits only the last line
//   GrepCount/GrepCountNoCase   grep -c -F (with -i) on the file
//
// Goals: Open at most 10x WcLines; Find at most 3x GrepCount and FindNoCase at
// most 3x GrepCountNoCase. Run by hand: BUILD/bench/text/bench_text_listing.

#include <benchmark/benchmark.h>

#include "bench/common/BenchTools.h"
#include "util/text/TxtDocText.h"
#include "util/text/TxtLineFolds.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr int kLines = 1000000;

const std::string& ListingPath()
{
    static const std::string path = []
    {
        const auto folder =
            std::filesystem::temp_directory_path() / ("quor-bench-text-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "listing.lst").string();
        std::ofstream out(file, std::ios::binary);
        std::string line;
        for (int i = 0; i < kLines; ++i)
        {
            line.clear();
            if (i % 60 == 0)
                line += '\f';
            if (i % 50 == 7)
                line += "?255  0  0}";
            if (i % 1000 == 1)
                line += "#region 2,Block " + std::to_string(i / 1000);
            else if (i % 1000 == 998)
                line += "#endregion";
            else if (i == kLines - 1)
                line += "  Case 9999   NEEDLE found on the last line of the listing, objective  123456.789";
            else
            {
                char buffer[128];
                std::snprintf(buffer, sizeof buffer, "  ROW%07d  COLUMN%05d  %14.6f  %14.6f  UL  %10.4f", i, i % 997,
                              i * 1.25, i * -0.5, i % 89 * 0.01);
                line += buffer;
            }
            line += "\r\n";
            out << line;
        }
        return file;
    }();
    return path;
}

void Open(benchmark::State& state)
{
    const CString path = ListingPath().c_str();
    for (auto _ : state)
    {
        CTxtDocText doc;
        CString error;
        BOOL nul = FALSE;
        if (doc.LoadFile(path, error, nul) != TxtReadStatus::Read)
            state.SkipWithError(error.GetString());
        CTxtLineFolds folds;
        folds.RebuildFolds(doc);
        benchmark::DoNotOptimize(folds.GetVisibleCount());
        state.counters["lines"] = doc.GetLineCount();
        state.counters["pages"] = doc.GetPageCount();
    }
}

void WcLines(benchmark::State& state)
{
    const std::string path = ListingPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunTool({"wc", "-l", path}));
}

void FindLastLine(benchmark::State& state, BOOL matchCase)
{
    CTxtDocText doc;
    CString error;
    BOOL nul = FALSE;
    doc.LoadFile(ListingPath().c_str(), error, nul);
    for (auto _ : state)
    {
        int line = 0, column = 0;
        BOOL wrapped = FALSE;
        if (!doc.FindText(line, column, matchCase ? "NEEDLE" : "needle", wrapped, matchCase, FALSE) ||
            line != kLines - 1)
            state.SkipWithError("the match on the last line was not found");
    }
}

void Find(benchmark::State& state)
{
    FindLastLine(state, TRUE);
}

void FindNoCase(benchmark::State& state)
{
    FindLastLine(state, FALSE);
}

void GrepCount(benchmark::State& state)
{
    const std::string path = ListingPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunTool({"grep", "-c", "-F", "NEEDLE", path}));
}

void GrepCountNoCase(benchmark::State& state)
{
    const std::string path = ListingPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunTool({"grep", "-c", "-F", "-i", "needle", path}));
}
} // namespace

BENCHMARK(WcLines)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Unit(benchmark::kMillisecond);
BENCHMARK(GrepCount)->Unit(benchmark::kMillisecond);
BENCHMARK(Find)->Unit(benchmark::kMillisecond);
BENCHMARK(GrepCountNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(FindNoCase)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(ListingPath()).parent_path(), ignored);
    return 0;
}
