// The body of the fuzz target of the model database's tables, shared with
// the ordinary test that replays its committed corpus. The bytes become rows
// of the EE_ tables of the test fixture's model database (schema.sql and
// model.sql of tests/data/modeldb), added to what it holds or in place of
// it; then every table the readers serve is read for the standard or the
// global model, through the period check, the partner check and the table
// readers. A table is read (each row as wide as its columns) or refused with
// its reason; nothing may crash, leak or hang.
#pragma once

#include "appcore/QUOR32App.h"
#include "appcore/ResultsTable.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/CaseState.h"
#include "formats/ModelType.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "modeldb/GenericQueries.h"
#include "modeldb/ModelDatabaseService.h"
#include "tests/support/FuzzInputFile.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace modeldbfuzz
{

// Ends the process with what went wrong (a finding of the fuzz run).
[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "model database fuzz: %s\n", what.c_str());
    std::abort();
}

// A run log that keeps nothing.
class SilentRunLog : public IRunLog
{
public:
    BOOL Open(const CString&, int) override { return TRUE; }
    void Close() override {}
    BOOL IsOpen() const override { return TRUE; }
    CString GetPath() const override { return CString(); }
    void AppendLine(const CString&, int) override {}
};

struct FixtureTable
{
    std::string name;
    int columns = 0;
};

// The fixture's database, made once in the fuzz folder, and its EE_ tables
// with their column counts.
struct TablesFixture
{
    std::filesystem::path pristine;
    std::vector<FixtureTable> tables;
};

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline const TablesFixture& TheFixture()
{
    static const TablesFixture fixture = []
    {
        TablesFixture f;
        f.pristine = testsupport::FuzzFolder() / "pristine.db";
        std::error_code ignored;
        std::filesystem::remove(f.pristine, ignored);
        const std::filesystem::path data = std::filesystem::path(QUOR_TEST_DATA_DIR) / "modeldb";
        sqlite3* db = nullptr;
        if (sqlite3_open(f.pristine.string().c_str(), &db) != SQLITE_OK)
            Fail("cannot make " + f.pristine.string());
        for (const char* file : {"schema.sql", "model.sql"})
            if (sqlite3_exec(db, ReadText(data / file).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                Fail(std::string(file) + ": " + sqlite3_errmsg(db));
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(
            db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'EE\\_%' ESCAPE '\\' ORDER BY name",
            -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            f.tables.push_back({reinterpret_cast<const char*>(sqlite3_column_text(list, 0)), 0});
        sqlite3_finalize(list);
        for (FixtureTable& table : f.tables)
        {
            sqlite3_stmt* info = nullptr;
            sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table.name + ")").c_str(), -1, &info, nullptr);
            while (sqlite3_step(info) == SQLITE_ROW)
                ++table.columns;
            sqlite3_finalize(info);
        }
        sqlite3_close(db);
        if (f.tables.empty())
            Fail("the fixture has no EE_ table");
        return f;
    }();
    return fixture;
}

// Reads the input from the front.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::string Take(size_t n)
    {
        n = std::min(n, m_size - std::min(m_pos, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// One cell from the input: its first byte's low three bits say its kind
// (NULL, a small whole number, a whole number of 8 bytes, a number of 8
// bytes, a text of up to 31 bytes, the text of a small whole number), the
// rest its small value or its length.
inline void BindCell(sqlite3_stmt* insert, int column, Bytes& in)
{
    const uint8_t head = in.Byte();
    const int small = (head >> 3) - 8; // -8 .. 23
    switch (head & 7)
    {
    case 0: sqlite3_bind_null(insert, column); break;
    case 2:
    {
        std::string raw = in.Take(8);
        raw.resize(8, '\0');
        sqlite3_int64 value = 0;
        std::memcpy(&value, raw.data(), 8);
        sqlite3_bind_int64(insert, column, value);
        break;
    }
    case 3:
    {
        std::string raw = in.Take(8);
        raw.resize(8, '\0');
        double value = 0;
        std::memcpy(&value, raw.data(), 8);
        sqlite3_bind_double(insert, column, value);
        break;
    }
    case 4:
    {
        const std::string text = in.Take(static_cast<size_t>(head >> 3));
        sqlite3_bind_text(insert, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case 5:
    {
        const std::string text = std::to_string(small);
        sqlite3_bind_text(insert, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_int(insert, column, small); break;
    }
}

// The input's rows written into the database file: groups of a table byte
// (which EE_ table), a count byte (its low four bits the number of rows, its
// top bit: the table's rows of the fixture removed first) and the rows, one
// cell per column.
inline void WriteRows(const std::filesystem::path& file, Bytes& in)
{
    const TablesFixture& fixture = TheFixture();
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK)
        Fail("cannot open " + file.string());
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    while (!in.Empty())
    {
        const uint8_t which = in.Byte();
        const FixtureTable& table = fixture.tables[which % fixture.tables.size()];
        const uint8_t count = in.Byte();
        if (count & 0x80)
            sqlite3_exec(db, ("DELETE FROM " + table.name).c_str(), nullptr, nullptr, nullptr);
        const int rows = count & 15;
        std::string sql = "INSERT INTO " + table.name + " VALUES (";
        for (int c = 0; c < table.columns; ++c)
            sql += c == 0 ? "?" : ", ?";
        sql += ")";
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK)
            Fail(sql + ": " + sqlite3_errmsg(db));
        for (int r = 0; r < rows && !in.Empty(); ++r)
        {
            for (int c = 0; c < table.columns; ++c)
                BindCell(insert, c + 1, in);
            if (sqlite3_step(insert) != SQLITE_DONE)
                Fail(sql + ": " + sqlite3_errmsg(db));
            sqlite3_reset(insert);
            sqlite3_clear_bindings(insert);
        }
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Every table the readers serve for a model of the type: the generic ones,
// and for a standard model the tables of their own shape, a submodel table
// (SREF) and the assay of the crude unit that ASSAYLIB lists before it.
inline std::vector<CString> TablesToRead(bool global)
{
    std::vector<CString> names = GenericTableNames();
    if (!global)
        for (const char* name : {"INDEX", "CURVE", "ADDITIVE", "RATIO", "GASPLANT", "ASSAYLIB", "REPORT", "BLNTARG",
                                 "PROPRNG", "PROCLIM", "SREF", "ASSAYS"})
            names.emplace_back(name);
    names.emplace_back("EE_CASES");
    names.emplace_back("EE_CASEMODIFIES");
    return names;
}

// The first byte: the standard model (MODELID 1) or the global one (2);
// the rest: the rows (WriteRows).
inline void FuzzModelDbTables(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    const bool global = (in.Byte() & 1) != 0;
    // Without rows of the input the fixture's model is read whole.
    const bool unchanged = in.Empty();
    const std::filesystem::path file = testsupport::FuzzFolder() / "Fuzz.db";
    std::filesystem::copy_file(TheFixture().pristine, file, std::filesystem::copy_options::overwrite_existing);
    WriteRows(file, in);

    Services::Get().SetRunLog(std::make_unique<SilentRunLog>());
    Services::Get().SetModelDb(std::make_unique<CModelDatabaseService>());
    auto& service = static_cast<CModelDatabaseService&>(Services::Get().modelDb());
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "FUZZ";
    model.SetModelDirectory(testsupport::FuzzFolder().string().c_str());
    model.m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    model.m_dbConnection.SetDbSourceName("Fuzz.db");
    model.m_settings.m_DatabaseModelID.SetValue(global ? 2 : 1);
    model.m_settings.m_ModelType.SetValue(global ? MODELTYPE_GLOBAL : MODELTYPE_STANDARD);
    model.m_crudeUnitSubmodelIds.RemoveAll();

    for (const CString& name : TablesToRead(global))
    {
        CResultsTable table;
        CString error;
        if (!service.ReadTable("FUZZ", name, table, error))
        {
            if (unchanged)
                Fail("the fixture's table " + name.str() + " was refused: " + error.str());
            if (error.IsEmpty())
                Fail("the table " + name.str() + " was refused without a reason");
            continue;
        }
        for (const auto& row : table.m_rows)
            if (row.size() != table.m_columns.size())
                Fail("a row of the table " + name.str() + " is not as wide as its columns");
    }
    service.CloseModelDatabase("FUZZ");
    GetCaseState(theApp).m_arrAssembledCases.DeleteAll();
    theApp.m_model.reset();
    Services::Get().ResetToHeadless();
}

} // namespace modeldbfuzz
