// The schedule document at the size of a large plant: 500 materials with
// level curves, 200 units on 10 screens, 12 periods, 20,000 batches.
//
//   DocumentLoad   the document reads its .shd image (maps, lists, owners)
//   ElementPass    the same records read by their element classes into
//                  objects that are dropped at once (no document around them)
//   GanttLayout    the Gantt chart of a 20-unit screen with its tank grid
//                  laid out as a display list (fixed text metrics)
//   SvgWrite       that display list written as SVG text
//
// Goals: DocumentLoad within 2x ElementPass, GanttLayout within 1x SvgWrite.
// Run by hand: BUILD/bench/schedule/bench_schedule_document.

#include <benchmark/benchmark.h>

#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedDrawing.h"

#include "platform/afx/MemFile.h"

#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace
{
// Builds a synthetic schedule document in memory, turns it into a byte image and times reading,
// layout and text output on it. MakeDocument feeds two paths: Stored serialises a document once
// into the image that both reading benchmarks share, while LaidOutDocument keeps another document
// alive for the two drawing benchmarks. Each benchmark fetches its input before its timed loop, so
// building and storing the schedule stay out of the figures.
typedef std::vector<unsigned char> Bytes;

constexpr int kPeriods = 12;
constexpr int kMaterials = 500;
constexpr int kScreens = 10;
constexpr int kUnitsPerScreen = 20;
constexpr int kBatchesPerUnitPeriod = 8; // 200 units x 12 periods x 8 = 19,200 plus the idle ones
// At the 0.2 spacing used below, 120 points run from 0 to 23.8, just inside the 24.0 that 12
// periods of length 2.0 add up to.
constexpr int kLevelsPerMaterial = 120;

CSchedSettings BenchSettings()
{
    CSchedSettings s;
    for (int p = 1; p <= kPeriods; ++p)
    {
        CString name;
        // Periods count from 1, so p = 1 gives "A" and p = 12 gives "L".
        name.Format("%c", 'A' + p - 1);
        s.periodNames.push_back(name);
        s.periodLengths.push_back(2.0);
    }
    s.nRestPeriods = 1;
    return s;
}

std::unique_ptr<CSchedDoc> MakeDocument()
{
    auto doc = std::make_unique<CSchedDoc>(BenchSettings());
    doc->InitPeriodCounts();
    // The batch loop reads m_aPeriodStarts, so the starts must be computed before any unit is
    // filled.
    doc->ComputePeriodStartsAndEnds();
    // One more than the number of periods: the batch loop indexes m_paBatches by p itself, up to
    // 12, which leaves slot 0 without batches.
    const int slots = kPeriods + 1;
    for (int i = 0; i < kMaterials; ++i)
    {
        auto* m = new CVRKMaterialObject(slots, 0.05, 0, 1.0);
        m->m_strName.Format("WBAL%03d", i);
        m->m_strDescription.Format("Tank %d", i);
        m->m_dMax = 1000;
        for (int k = 0; k < kLevelsPerMaterial; ++k)
        {
            auto* level = new CVRKLevelObject;
            level->m_dTime = k * 0.2;
            // The level cycles through 500, 540, ... 740 and falls back to 500 at k = 7, so it
            // stays below m_dMax.
            level->m_dLevel = 500 + (k % 7) * 40;
            m->m_arrLevels.Add(level);
        }
        doc->m_mapMaterials[m->m_strName] = m;
    }
    for (int s = 0; s < kScreens; ++s)
    {
        auto* screen = new CVRKScreenObject;
        screen->m_strName.Format("Screen %d", s + 1);
        screen->m_bActive = s == 0;
        screen->m_nUnits = kUnitsPerScreen;
        screen->m_nLastColumn = 5;
        screen->m_nLastRow = 1;
        for (int t = 0; t < 12; ++t)
        {
            auto* tank = new CVRKTankObject;
            // Consecutive screens take consecutive blocks of 12 materials: s = 2, t = 5 gives
            // WBAL029. Ten screens reach only WBAL119; the modulo keeps the name among existing
            // materials if the screen count grows.
            tank->m_strTank.Format("WBAL%03d", (s * 12 + t) % kMaterials);
            tank->m_strKey = tank->m_strTank;
            screen->m_mapTanks[tank->m_strTank] = tank;
        }
        for (int u = 0; u < kUnitsPerScreen; ++u)
        {
            auto* unit = new CVRKUnitObject(slots);
            // Numbering runs on across screens, so tags are unique in the document: s = 3, u = 4
            // gives U064.
            unit->m_strTag.Format("U%03d", s * kUnitsPerScreen + u);
            unit->m_strText.Format("Unit %d", s * kUnitsPerScreen + u);
            // Index of the last of the four modes added below; change it together with that loop's
            // bound.
            unit->m_nLastMode = 3;
            for (int k = 0; k < 4; ++k)
            {
                auto* mode = new CVRKModeObject(slots);
                mode->m_strMode.Format("M%d", k);
                mode->m_nMode = k;
                unit->m_aModes.Add(mode);
            }
            for (int p = 1; p <= kPeriods; ++p)
                for (int b = 0; b < kBatchesPerUnitPeriod; ++b)
                {
                    auto* batch = new CVRKBatchObject;
                    batch->m_nPeriod = p;
                    batch->m_nMode = batch->m_nModeIndex = b % 4;
                    // Batches lie end to end. With a period start of 2.0, b = 3 runs from 2.75 to
                    // 3.0, and the eighth batch ends at 4.0, filling the period of length 2.0
                    // exactly. More batches per period would need a shorter step to stay inside
                    // it.
                    batch->m_dStartTime = doc->m_aPeriodStarts[p] + b * 0.25;
                    batch->m_dEndTime = batch->m_dStartTime + 0.25;
                    batch->m_dAmount = 100;
                    batch->m_strSubMode.Format("M%d", b % 4);
                    // One event per batch, spanning the whole batch; all of them name the same
                    // material, whichever screen the unit is on.
                    batch->m_aEvents.Add(
                        new CVRKBatchEvent("WBAL001", "SCRDCA1", batch->m_dStartTime, batch->m_dEndTime, -10.0));
                    unit->m_paBatches[static_cast<size_t>(p)]->Add(batch);
                }
            screen->m_lstUnits.AddTail(unit);
        }
        doc->m_listScreens.AddTail(screen);
    }
    return doc;
}

Bytes Stored(CSchedDoc& doc)
{
    CMemFile file(1 << 24);
    {
        // The archive holds up to 64 KiB back in its buffer, so it is closed before the file's
        // data and length are read. Otherwise the end of the image could be missing.
        CArchive ar(&file, CArchive::store, 1 << 16);
        doc.StoreScheduleArchive(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

const Bytes& Image()
{
    // Built on the first call and kept for the process, so both reading benchmarks see identical
    // bytes whichever runs first. The source document is freed as soon as the bytes are copied
    // out.
    static const Bytes bytes = []
    {
        auto doc = MakeDocument();
        return Stored(*doc);
    }();
    return bytes;
}

void DocumentLoad(benchmark::State& state)
{
    // Image() is const, and the copy supplies the mutable pointer handed to CMemFile.
    Bytes bytes = Image();
    // One document serves all iterations, so from the second on a load goes into a document
    // already filled by the load before.
    CSchedDoc doc(BenchSettings());
    for (auto _ : state)
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load, 1 << 16);
        doc.LoadScheduleArchive(ar);
        ar.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(DocumentLoad)->Unit(benchmark::kMillisecond);

// The fields of the document read into locals; every element record read by
// its class into an object that is dropped at once.
template <class T>
void ReadElements(CArchive& ar)
{
    // A count precedes the records of each list. A count of 0 consumes nothing more and leaves the
    // archive at the next list.
    int n = 0;
    ar >> n;
    for (int i = 0; i < n; ++i)
    {
        T object;
        object.Serialize(ar);
        // Units read into a screen are released here, before the local object goes. Because the
        // branch is discarded at compile time for other types, they need no DeleteUnits of their
        // own.
        if constexpr (std::is_same_v<T, CVRKScreenObject>)
            object.DeleteUnits();
    }
}

void ElementPass(benchmark::State& state)
{
    Bytes bytes = Image();
    for (auto _ : state)
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load, 1 << 16);
        double version = 0;
        // From here on the reads must follow the order and types in which the document was stored.
        // The stream is read purely by position, so one field too many or too few shifts
        // everything behind it. A change to the stored layout has to be repeated here.
        ar >> version;
        CVRKIntArray days;
        vrk::Io(ar, days);
        int n[3];
        ar >> n[0] >> n[1] >> n[2];
        CVRKDoubleArray a[3];
        for (auto& array : a)
            vrk::Io(ar, array);
        bool flag = false;
        vrk::IoByteFlag(ar, flag);
        int mode[2];
        double tolerance = 0;
        ar >> mode[0] >> mode[1] >> tolerance;
        for (int i = 0; i < 3; ++i)
            vrk::IoByteFlag(ar, flag);
        CStringList texts[2];
        vrk::Io(ar, texts[0]);
        vrk::Io(ar, texts[1]);
        int r[4];
        vrk::IoRect(ar, r[0], r[1], r[2], r[3]);
        double time = 0;
        int size[2];
        ar >> time >> size[0] >> size[1];
        // The nine lists follow the scalar fields directly. The same class may appear at several
        // positions because each call reads one separate list, count included.
        ReadElements<CVRKMaterialObject>(ar);
        ReadElements<CVRKPrimalObject>(ar);
        ReadElements<CVRKPrimalObject>(ar);
        ReadElements<CStrmIdObject>(ar);
        ReadElements<CRecipeStruct>(ar);
        ReadElements<CVRKScaleObject>(ar);
        ReadElements<CVRKScaleObject>(ar);
        ReadElements<CVRKPrimalObject>(ar);
        ReadElements<CVRKScreenObject>(ar);
        benchmark::DoNotOptimize(days.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ElementPass)->Unit(benchmark::kMillisecond);

CSchedDoc& LaidOutDocument()
{
    static std::unique_ptr<CSchedDoc> doc = MakeDocument();
    return *doc;
}

void GanttLayout(benchmark::State& state)
{
    CSchedDoc& doc = LaidOutDocument();
    CFixedTextMetrics metrics;
    for (auto _ : state)
    {
        // List and drawing are made anew in each iteration, so items do not pile up and their
        // construction is part of the measured time.
        CDisplayList list(1600, 1200);
        CSchedDrawing drawing(doc, metrics);
        drawing.DrawGanttChart({0, 0, 1600, 1200}, list);
        benchmark::DoNotOptimize(list.Items().size());
    }
}
BENCHMARK(GanttLayout)->Unit(benchmark::kMillisecond);

std::string Colour(const DlColour& c)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The display list as SVG elements, one per item.
std::string Svg(const CDisplayList& list)
{
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
    // One buffer serves all items. The last branch below empties it, so an item of another kind
    // adds nothing instead of repeating the previous element.
    char line[256];
    for (const DlItem& item : list.Items())
    {
        // The strings returned by Colour live until the end of the whole snprintf statement, which
        // keeps their c_str() pointers valid during the call.
        if (const auto* l = std::get_if<DlLine>(&item))
            std::snprintf(line, sizeof line, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"%s\"/>\n",
                          l->from.x, l->from.y, l->to.x, l->to.y, Colour(l->colour).c_str());
        else if (const auto* r = std::get_if<DlRectangle>(&item))
            std::snprintf(line, sizeof line,
                          "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" stroke=\"%s\" fill=\"%s\"/>\n",
                          r->rect.left, r->rect.top, r->rect.Width(), r->rect.Height(), Colour(r->pen).c_str(),
                          Colour(r->fill).c_str());
        else if (const auto* t = std::get_if<DlText>(&item))
            std::snprintf(line, sizeof line, "<text x=\"%d\" y=\"%d\">%s</text>\n", t->rect.left, t->rect.bottom,
                          t->text.GetString());
        else
            line[0] = '\0';
        out += line;
    }
    return out + "</svg>\n";
}

void SvgWrite(benchmark::State& state)
{
    CSchedDoc& doc = LaidOutDocument();
    CFixedTextMetrics metrics;
    CDisplayList list(1600, 1200);
    CSchedDrawing drawing(doc, metrics);
    // Drawn once, outside the loop, with the same document and rectangle as GanttLayout, so the
    // two times refer to the same chart.
    drawing.DrawGanttChart({0, 0, 1600, 1200}, list);
    for (auto _ : state)
        benchmark::DoNotOptimize(Svg(list).size());
    state.counters["items"] = static_cast<double>(list.Items().size());
}
BENCHMARK(SvgWrite)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
