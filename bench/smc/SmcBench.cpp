// The submodel calculator on a generated block of 2,000 rows by 1,000
// columns (20 coefficients a row): the .smc file written and read against a
// bare archive pass over the same fields, and Calc with 500 unknowns, the
// system's building included. numpy_solve.py times numpy.linalg.solve on the
// same matrix for the comparison.
#include "platform/afx/Archive.h"
#include "platform/afx/MemFile.h"
#include "smc/SubmodelCalculation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// Builds submodel data in memory and times it being written, read back and solved. Generate gives
// the four archive benchmarks the same data, and Written turns a storing function into a byte
// vector, so no disk is involved. BareStore and BareLoad are a pair: the stream carries no field
// marks, so a field added or moved in one must change in the other. Calc500 builds a dense system
// of its own. Numbers in names are padded to four digits, so text order equals numeric order up to
// 9999.
CString Name(const char* prefix, int index)
{
    CString text;
    text.Format("%s%04d", prefix, index);
    return text;
}

void Generate(CSmcFile& data, int rows, int columns, int perRow)
{
    data.Clear();
    for (int c = 0; c < columns; ++c)
    {
        auto column = std::make_unique<CSubmodCalcCol>(Name("SCOL", c));
        column->m_dValue = c + 1;
        column->m_nState = SMC_STATE_ENTERED;
        // The name is copied before the move below, which leaves the pointer null. Names and
        // columns stay in the same order.
        data.m_columnNames.AddTail(column->m_strName);
        data.m_columns.push_back(std::move(column));
    }
    for (int r = 0; r < rows; ++r)
    {
        auto row = std::make_unique<CSubmodCalcRow>(Name("EROW", r));
        row->m_strText = "generated row";
        for (int k = 0; k < perRow; ++k)
        {
            // Spreads the entries over the columns: row 1 starts at column 7 and goes on to 20, 33
            // and so on, wrapping at the column count.
            auto entry = std::make_unique<CSubmodCalcCol>(Name("SCOL", (r * 7 + k * 13) % columns));
            // A column repeats within a row once k * 13 comes round to a multiple of the column
            // count, for example at k = 10 with 10 columns. With 1,000 columns and 20 entries none
            // repeats, so 2,000 rows hold 40,000 entries.
            if (row->FindEntry(entry->m_strName))
                continue;
            entry->m_dValue = entry->m_dTableValue = 1.0 + 0.01 * k;
            entry->m_nState = SMC_STATE_TABLE;
            row->AddEntry(std::move(entry));
        }
        data.m_rows.push_back(std::move(row));
    }
}

// The same fields as the file holds, written with no checks and no records.
void BareStore(CArchive& ar, const CSmcFile& data)
{
    // Fills the place BareLoad reads as the version, which it does not check.
    ar << 3.3;
    ar << static_cast<int>(data.m_columns.size());
    for (const auto& column : data.m_columns)
        ar << column->m_strName << column->m_dValue << column->m_dTableValue << column->m_nState;
    ar << static_cast<int>(data.m_rows.size());
    for (const auto& row : data.m_rows)
    {
        // The entry count closes the row's own fields, so the reader knows how many entries follow
        // before the next row.
        ar << row->m_strName << row->m_strText << row->m_dBalance << static_cast<int>(row->m_entries.size());
        for (const auto& entry : row->m_entries)
            ar << entry->m_strName << entry->m_dValue << entry->m_dTableValue << entry->m_nState;
    }
}

void BareLoad(CArchive& ar, CSmcFile& data)
{
    double version;
    int count;
    ar >> version >> count;
    data.m_columns.clear();
    for (int c = 0; c < count; ++c)
    {
        auto column = std::make_unique<CSubmodCalcCol>();
        ar >> column->m_strName >> column->m_dValue >> column->m_dTableValue >> column->m_nState;
        data.m_columns.push_back(std::move(column));
    }
    ar >> count;
    data.m_rows.clear();
    for (int r = 0; r < count; ++r)
    {
        auto row = std::make_unique<CSubmodCalcRow>();
        int entries;
        ar >> row->m_strName >> row->m_strText >> row->m_dBalance >> entries;
        for (int e = 0; e < entries; ++e)
        {
            auto entry = std::make_unique<CSubmodCalcCol>();
            ar >> entry->m_strName >> entry->m_dValue >> entry->m_dTableValue >> entry->m_nState;
            // Appending keeps the entries in the order they were stored.
            row->AppendEntry(std::move(entry));
        }
        data.m_rows.push_back(std::move(row));
    }
}

template <class Body>
std::vector<BYTE> Written(Body body)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        body(ar);
        // Closing flushes what the archive still buffers; the length taken below would otherwise
        // miss the tail.
        ar.Close();
    }
    const auto size = static_cast<size_t>(file.GetLength());
    // Taken before Detach, after which the file no longer holds the buffer.
    BYTE* bytes = file.Detach();
    std::vector<BYTE> copy(bytes, bytes + size);
    // Detach hands the buffer to the caller, so it is freed here once copied. Both write
    // benchmarks bear the cost of this copy alike.
    std::free(bytes);
    return copy;
}

void SmcWrite(benchmark::State& state)
{
    CSmcFile data;
    Generate(data, 2000, 1000, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(Written([&](CArchive& ar) { data.Serialize(ar); }).size());
}

void BareWrite(benchmark::State& state)
{
    CSmcFile data;
    Generate(data, 2000, 1000, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(Written([&](CArchive& ar) { BareStore(ar, data); }).size());
}

void SmcRead(benchmark::State& state)
{
    CSmcFile data;
    Generate(data, 2000, 1000, 20);
    std::vector<BYTE> bytes = Written([&](CArchive& ar) { data.Serialize(ar); });
    for (auto _ : state)
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        // Made anew in each iteration, so freeing the loaded rows and entries is timed too, as in
        // BareRead.
        CSmcFile loaded;
        benchmark::DoNotOptimize(loaded.Serialize(ar));
        // The vector owns these bytes and the next iteration reads them again, so the file lets go
        // of them before it is destroyed.
        file.Detach();
    }
}

void BareRead(benchmark::State& state)
{
    CSmcFile data;
    Generate(data, 2000, 1000, 20);
    std::vector<BYTE> bytes = Written([&](CArchive& ar) { BareStore(ar, data); });
    for (auto _ : state)
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CSmcFile loaded;
        BareLoad(ar, loaded);
        file.Detach();
    }
}

// 500 unknowns, 500 used rows of a diagonally dominant dense block.
void Calc500(benchmark::State& state)
{
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 0);
    const int n = 500;
    CSmcFile data;
    // The bound is inclusive: 500 unknowns and, at index n, the RHS column.
    for (int c = 0; c <= n; ++c)
    {
        auto column = std::make_unique<CSubmodCalcCol>(c == n ? CString("RHS") : Name("SCOL", c));
        column->m_nState = SMC_STATE_UNSET;
        data.m_columns.push_back(std::move(column));
    }
    for (int r = 0; r < n; ++r)
    {
        auto row = std::make_unique<CSubmodCalcRow>(Name("EROW", r));
        row->m_bUse = true;
        for (int c = 0; c <= n; ++c)
        {
            auto entry = std::make_unique<CSubmodCalcCol>(data.m_columns[static_cast<size_t>(c)]->m_strName);
            // The diagonal is 500 and each of the 499 others is at most 1, so every row is
            // strictly dominant and the system has exactly one solution. Row 0, column 1 gives 1 /
            // (1 + 17) = 1/18.
            entry->m_dValue = c == n ? 1.0 : (c == r ? n : 1.0 / (1 + ((r * 31 + c * 17) % 97)));
            entry->m_nState = SMC_STATE_TABLE;
            row->AppendEntry(std::move(entry));
        }
        // The entries were appended in column order with RHS last; by name RHS comes before
        // SCOL0000.
        SortOwned(row->m_entries, CompareSubmodCalcColByName);
        data.m_rows.push_back(std::move(row));
    }
    CSubmodelCalculation calculation(data, false, EngineDenseSolve());
    for (auto _ : state)
    {
        // Clears the values and states of the last solve, so that each iteration starts with 500
        // unknowns again. RHS, at index n, is left alone. The reset must come before CheckSquare
        // and the solve, and is timed with them.
        for (int c = 0; c < n; ++c)
        {
            data.m_columns[static_cast<size_t>(c)]->m_dValue = kSmcNoValue;
            data.m_columns[static_cast<size_t>(c)]->m_nState = SMC_STATE_UNSET;
        }
        calculation.CheckSquare();
        if (!calculation.SolveActivities())
            state.SkipWithError("no solution");
    }
}

} // namespace

// No iteration count is fixed, so the library chooses one; compare each Smc time with the Bare
// time of the same direction.
BENCHMARK(SmcWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(SmcRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Calc500)->Unit(benchmark::kMillisecond);

// main: bench/common/SessionBenchmarkMain.cpp, which installs the application
// session first.
