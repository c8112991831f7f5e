// Reading and storing the records of the scheduling objects.
//
// Two generated archives, each of about 1 MB and 10 MB: a material whose
// inventory curve has tens of thousands of level points (the bulk of a
// schedule file), and a list of ship arrivals of a network node (each with
// its variants, dates, costs and destination tanks). For each:
//
//   Load      the objects read their records (CVRKMaterialObject, CVRKShipObject)
//   Bare      the same fields read through CArchive into locals, no objects
//   Store     the objects write their records
//   Write     the same bytes written through CArchive in one piece
//   Read      the same bytes read through CArchive in one piece
//
// Goals: Load within 2x Bare, Store within 2x Write, the 10 MB case at most
// 11x the 1 MB one. Run by hand: BUILD/bench/schedule/bench_schedule_archive.

#include <benchmark/benchmark.h>

#include "schedule/VRKMaterialObject.h"
#include "schedule/network/VRKNODEParts.h"

#include "platform/afx/MemFile.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

Bytes Stored(CObject& object)
{
    CMemFile file(1 << 20);
    {
        CArchive ar(&file, CArchive::store, 1 << 16);
        object.Serialize(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// A material with nLevels level points, each with identifiers and tracking values.
std::unique_ptr<CVRKMaterialObject> MakeMaterial(int nLevels)
{
    auto material = std::make_unique<CVRKMaterialObject>(31, 0.05, 0, 1.0);
    material->m_strName = "WBALCRD";
    for (int i = 0; i < nLevels; ++i)
    {
        auto level = std::make_unique<CVRKLevelObject>();
        level->m_dTime = i * 0.01;
        level->m_dLevel = 1000.0 + i;
        level->m_arrInIds.Add(i);
        level->m_arrOutIds.Add(i + 1);
        for (int k = 0; k < 3; ++k)
            level->m_arrRecursed.Add(k * 0.5);
        level->m_arrCut.Add(1.5);
        material->m_arrLevels.Add(level.release());
    }
    return material;
}

// A list of ship arrivals for 30 periods.
struct CShipList : public CObject
{
    void Serialize(CArchive& ar) override { vrk::SerializeListOf<CVRKShipObject>(ar, m_ships, 30); }
    CAutoDestructList<CPtrList, CVRKShipObject*> m_ships;
};

std::unique_ptr<CShipList> MakeShips(int nShips)
{
    auto list = std::make_unique<CShipList>();
    for (int i = 0; i < nShips; ++i)
    {
        auto ship = std::make_unique<CVRKShipObject>(30);
        ship->m_strID.Format("SHIP%06d", i);
        ship->m_strShip = "MV Tanker";
        ship->m_strCrude = "CRD";
        for (int t = 0; t < 3; ++t)
        {
            auto tank = std::make_unique<CVRKTextValueObject>();
            tank->m_strRow.Format("TK%d", t);
            tank->m_dValue = t;
            ship->m_aDestinationTanks.Add(tank.release());
        }
        list->m_ships.AddTail(ship.release());
    }
    return list;
}

// ---- bare passes: the same fields into locals ----

struct CBareReader
{
    explicit CBareReader(CArchive& ar) : ar(ar) {}
    int Int()
    {
        int n;
        ar >> n;
        return n;
    }
    double Dbl()
    {
        double d;
        ar >> d;
        return d;
    }
    void Byte()
    {
        BYTE b;
        ar >> b;
    }
    void Str() { ar.ReadCString(text); }
    void Date()
    {
        Int();
        Dbl();
    }
    void Ints()
    {
        for (int n = Int(); n > 0; --n)
            Int();
    }
    void Dbls()
    {
        for (int n = Int(); n > 0; --n)
            Dbl();
    }
    void Strs()
    {
        for (int n = Int(); n > 0; --n)
            Str();
    }
    void Generic()
    {
        for (int n = Int(); n > 0; --n)
            ar >> variant;
        Int(); // no objects in these archives
    }
    void Level()
    {
        Int();
        Generic();
        Dbl();
        Dbl();
        Ints();
        Ints();
        Ints();
        Dbls();
        Dbls();
        Dbls();
    }
    void TextValue()
    {
        Int();
        Generic();
        Str();
        Str();
        Dbl();
        Str();
    }
    void Material()
    {
        Int();
        Generic();
        for (int i = 0; i < 3; ++i)
            Int();
        for (int i = 0; i < 3; ++i)
            Byte();
        for (int i = 0; i < 16; ++i)
            Dbl();
        Str();
        Str();
        for (int n = Int(); n > 0; --n) // contents
        {
            Int();
            Generic();
            Str();
            Dbls();
            Dbls();
        }
        for (int n = Int(); n > 0; --n) // intervals
        {
            Int();
            Generic();
            Dbl();
            Dbl();
            for (int m = Int(); m > 0; --m)
            {
                Int();
                Generic();
                Dbl();
                Dbl();
                Str();
            }
        }
        for (int list = 0; list < 3; ++list)
            for (int n = Int(); n > 0; --n)
                Level();
        for (int i = 0; i < 16; ++i)
            Dbls();
        for (int i = 0; i < 5; ++i)
            Ints();
        for (int i = 0; i < 5; ++i)
            Dbls();
        Ints();
        for (int i = 0; i < 3; ++i)
            Strs();
        for (int i = 0; i < 5; ++i)
            Dbls();
        for (int i = 0; i < 3; ++i)
            Ints();
        for (int i = 0; i < 3; ++i)
            Int();
        for (int i = 0; i < 3; ++i)
            Dbl();
        for (int i = 0; i < 6; ++i)
            Byte();
        for (int i = 0; i < 4; ++i)
            Str();
        for (int i = 0; i < 8; ++i)
            Dbls();
        for (int n = Int(); n > 0; --n)
            TextValue();
    }
    void Ship()
    {
        Int();
        Generic();
        Int();
        Int();
        Str();
        Str();
        Int();
        Str();
        Dbl();
        Date();
        Date();
        Date();
        Str();
        for (int i = 0; i < 5; ++i)
            Date();
        Dbls();
        Byte();
        Byte();
        Int();
        for (int n = Int(); n > 0; --n)
            TextValue();
        for (int n = Int(); n > 0; --n)
        {
            Int();
            Generic();
            Str();
            Str();
            Str();
            Dbls();
            Dbl();
        }
        Dbl();
        Dbls();
        Byte();
    }
    void Ships()
    {
        for (int n = Int(); n > 0; --n)
            Ship();
    }

    CArchive& ar;
    CString text;
    COleVariant variant;
};

// ---- the cases ----

struct CCase
{
    Bytes bytes;
    std::function<std::unique_ptr<CObject>()> make;
    void (CBareReader::*bare)();
};

CCase& Case(int nKind, int nMegabytes)
{
    static std::map<std::pair<int, int>, CCase> cases;
    CCase& c = cases[{nKind, nMegabytes}];
    if (c.bytes.empty())
    {
        if (nKind == 0)
        {
            // About 120 bytes per level point.
            c.bytes = Stored(*MakeMaterial(nMegabytes * 8700));
            c.make = [] { return std::make_unique<CVRKMaterialObject>(); };
            c.bare = &CBareReader::Material;
        }
        else
        {
            // About 900 bytes per ship.
            c.bytes = Stored(*MakeShips(nMegabytes * 1150));
            c.make = [] { return std::make_unique<CShipList>(); };
            c.bare = &CBareReader::Ships;
        }
    }
    return c;
}

void Load(benchmark::State& state)
{
    CCase& c = Case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        CArchive ar(&file, CArchive::load, 1 << 16);
        auto object = c.make();
        object->Serialize(ar);
        benchmark::DoNotOptimize(object.get());
        // Freeing the objects is not part of loading them.
        state.PauseTiming();
        object.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes.size()));
}

void Bare(benchmark::State& state)
{
    CCase& c = Case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        CArchive ar(&file, CArchive::load, 1 << 16);
        CBareReader reader(ar);
        (reader.*c.bare)();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes.size()));
}

void Store(benchmark::State& state)
{
    CCase& c = Case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto object = c.make();
    {
        CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        CArchive ar(&file, CArchive::load, 1 << 16);
        object->Serialize(ar);
    }
    for (auto _ : state)
    {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store, 1 << 16);
        object->Serialize(ar);
        ar.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes.size()));
}

void Write(benchmark::State& state)
{
    CCase& c = Case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        CMemFile file(1 << 20);
        CArchive ar(&file, CArchive::store, 1 << 16);
        ar.Write(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        ar.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes.size()));
}

void Read(benchmark::State& state)
{
    CCase& c = Case(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Bytes into(c.bytes.size());
    for (auto _ : state)
    {
        CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        CArchive ar(&file, CArchive::load, 1 << 16);
        benchmark::DoNotOptimize(ar.Read(into.data(), static_cast<UINT>(into.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.bytes.size()));
}

// Arguments: kind (0 material, 1 ships), size in MB.
#define SCHEDULE_CASES ArgsProduct({{0, 1}, {1, 10}})->Unit(benchmark::kMillisecond)
BENCHMARK(Load)->SCHEDULE_CASES;
BENCHMARK(Bare)->SCHEDULE_CASES;
BENCHMARK(Store)->SCHEDULE_CASES;
BENCHMARK(Write)->SCHEDULE_CASES;
BENCHMARK(Read)->SCHEDULE_CASES;
} // namespace

BENCHMARK_MAIN();
