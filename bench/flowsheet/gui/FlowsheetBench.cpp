// A flowsheet of a large model, from its data file to its display list,
// against writing that display list as SVG.
//
// The data files are written once into a temporary folder: 500 and 2,000
// process units with five streams each (2,500 and 10,000 streams), every
// stream linking its unit to the next four units (about four links a
// stream), a purchases node feeding the first units and a sales node taking
// from the last ones.
//
//   Open/N   the document's open (reading, the displayed model, layout and
//            routing) and the drawing into a display list, fixed text metrics
//   Svg/N    WriteDisplayListSvg of that display list
//
// Goal: Open within 1x Svg at both sizes. Run by hand:
// BUILD/bench/flowsheet/gui/bench_flowsheet (offscreen Qt for the SVG writer).

#include <benchmark/benchmark.h>

#include "gui/framework/DisplayListPainter.h"
#include "ui/flowsheet/FlowsheetSettings.h"
#include "ui/flowsheet/QuorflowDoc.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = []()
    {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("quor-bench-flowsheet-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

std::string Code(int value, int width, const char* digits, int base)
{
    std::string text(static_cast<size_t>(width), digits[0]);
    for (int i = width - 1; i >= 0 && value > 0; --i, value /= base)
        text[static_cast<size_t>(i)] = digits[value % base];
    return text;
}

// Unit tags: "U" and three base-36 digits.
std::string UnitTag(int u)
{
    return "U" + Code(u, 3, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 36);
}

std::string WriteFlowsheet(int units)
{
    const std::filesystem::path path = Folder() / ("Units" + std::to_string(units) + ".flo");
    if (std::filesystem::exists(path))
        return path.string();
    const int streams = units * 5;
    std::string text = "VERSION 6.210\nCOMPANY  Bench\nMODEL  Large\nTITLE  Case 1\nTYPE   R\n"
                       "UNITS  BBLS MTONS\nDATE  18-Dec-2026\nSUBMODS\nBUY      Purchases\nSELL     Sales\n";
    char line[256];
    for (int u = 0; u < units; ++u)
    {
        std::snprintf(line, sizeof line, "%-4s   %c Unit %d\n", UnitTag(u).c_str(), u % 50 == 0 ? '1' : ' ', u);
        text += line;
    }
    text += "STREAMS\n";
    std::map<int, std::string> tags;
    for (int s = 0; s < streams; ++s)
    {
        // Three base-36 digits hold 46,656 streams.
        tags[s] = Code(s, 3, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 36);
        std::snprintf(line, sizeof line, "%-3s %-21sBBLS     V\n", tags[s].c_str(),
                      ("Stream " + std::to_string(s)).c_str());
        text += line;
    }
    text += "LINKS\n";
    const auto link = [&](const std::string& from, const std::string& to, const std::string& stream, double rate)
    {
        std::snprintf(line, sizeof line, "%-6s%-8s%-3s%15.1f%15.1f\n", from.c_str(), to.c_str(), stream.c_str(), rate,
                      rate);
        text += line;
    };
    for (int s = 0; s < streams; ++s)
    {
        const int u = s / 5;
        if (u < 4)
            link("BUY", UnitTag(u), tags[s], 10.0);
        for (int k = 1; k <= 4; ++k)
            link(UnitTag(u), u + k < units ? UnitTag(u + k) : std::string("SELL"), tags[s], 1.0 + k);
    }
    text += "ENDATA\n";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

void OpenAndDraw(const std::string& path, CDisplayList& list)
{
    CQuorflowDoc doc;
    if (!doc.OnOpenDocument(CString(path.c_str())))
        std::abort();
    const CFixedTextMetrics metrics;
    doc.DrawFlowsheet(list, metrics);
}

void Open(benchmark::State& state)
{
    const std::string path = WriteFlowsheet(static_cast<int>(state.range(0)));
    size_t items = 0;
    for (auto _ : state)
    {
        CDisplayList list;
        OpenAndDraw(path, list);
        items = list.Items().size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
}

void Svg(benchmark::State& state)
{
    CDisplayList list;
    OpenAndDraw(WriteFlowsheet(static_cast<int>(state.range(0))), list);
    const QString svg = QString::fromStdString((Folder() / "drawing.svg").string());
    for (auto _ : state)
        if (!WriteDisplayListSvg(list, svg))
            state.SkipWithError("the SVG was not written");
    state.counters["items"] = static_cast<double>(list.Items().size());
}

BENCHMARK(Open)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(Svg)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QUOR_SETTINGS_DIR", Folder().c_str(), 1);
    QGuiApplication app(argc, argv);
    // Every open lays the flowsheet out itself: no layout file is read or written.
    CFlowsheetOptions options;
    options.m_bUseFlx = options.m_bSaveFlx = FALSE;
    SaveFlxSettings(options);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
