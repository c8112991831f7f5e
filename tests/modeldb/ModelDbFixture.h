// A model kept in a model database for the tests: the fixture's model made a
// database model over an SQLite file that the sqlite3 command-line program
// loads from the committed schema and data, with the model database service
// installed. Snapshots of delivered tables compare by key.
#pragma once

#include "formats/ModelType.h"
#include "tests/host/ModelTableFixture.h"

#include "modeldb/GenericQueries.h"
#include "modeldb/ModelDatabaseService.h"
#include "tests/support/TestData.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace modeldbtest
{

inline std::string Trim(const std::string& s)
{
    const auto end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// A delivered table by key: row texts, cells, and the columns delivered.
struct Snapshot
{
    std::map<std::string, std::string> texts;
    std::set<std::string> columns;
    std::map<std::pair<std::string, std::string>, float> cells;

    static Snapshot Of(const tablefixture::Buffers& b)
    {
        Snapshot s;
        for (int c = 0; c < b.columns; ++c)
            s.columns.insert(Trim(b.ColumnKey(c)));
        for (int r = 0; r < b.rows; ++r)
        {
            const std::string key = Trim(b.RowKey(r));
            s.texts[key] = Trim(b.Text(r));
            for (int c = 0; c < b.columns; ++c)
                s.cells[{key, Trim(b.ColumnKey(c))}] = b.Value(r, c);
        }
        return s;
    }

    // The cell, 1e30 when the table has no such column or row.
    float Cell(const std::string& row, const std::string& column) const
    {
        auto it = cells.find({row, column});
        return it == cells.end() ? 1e30f : it->second;
    }
};

// The same rows with the same texts, and the same cell under every column
// either side has (an absent column counts as cells of 1e30).
inline void ExpectSameTable(const Snapshot& a, const Snapshot& b)
{
    EXPECT_EQ(a.texts, b.texts);
    std::set<std::string> columns = a.columns;
    columns.insert(b.columns.begin(), b.columns.end());
    for (const auto& [row, text] : a.texts)
        for (const std::string& column : columns)
            EXPECT_EQ(a.Cell(row, column), b.Cell(row, column)) << row << " / " << column;
}

// The tables of their own shape and a submodel table (SREF of the fixture's
// standard model), besides the generic ones; ASSAYS needs the crude units
// that ASSAYLIB, read before it, lists.
inline std::vector<CString> OtherTableNames(bool withAssay)
{
    std::vector<CString> names = {"INDEX",  "CURVE",   "ADDITIVE", "RATIO",   "GASPLANT", "ASSAYLIB",
                                  "REPORT", "BLNTARG", "PROPRNG",  "PROCLIM", "SREF"};
    if (withAssay)
        names.push_back("ASSAYS");
    return names;
}

inline std::string Quoted(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

class ModelDbFixture : public tablefixture::ModelTableFixture
{
protected:
    void SetUp() override
    {
        ModelTableFixture::SetUp();
        Services::Get().SetModelDb(std::make_unique<CModelDatabaseService>());
    }

    // A new SQLite file with the schema, and the fixture's rows unless empty.
    std::filesystem::path MakeDatabase(const char* file, bool withRows = true)
    {
        const std::filesystem::path db = m_dir / file;
        const std::filesystem::path data = testsupport::TestDataDir() / "modeldb";
        std::string command = "sqlite3 " + Quoted(db) + " < " + Quoted(data / "schema.sql");
        if (withRows)
            command += " && sqlite3 " + Quoted(db) + " < " + Quoted(data / "model.sql");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return db;
    }

    // Runs SQL on the file with the sqlite3 program; its output.
    static std::string Sqlite(const std::filesystem::path& db, const std::string& sql)
    {
        const std::string command = "sqlite3 " + Quoted(db) + " \"" + sql + "\"";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r"))
        {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        return out;
    }

    // The fixture's model kept in the database file (given relative to the
    // model folder, as a user names it) under the model id.
    void KeepModelIn(const std::filesystem::path& db, long modelId, int modelType = MODELTYPE_STANDARD)
    {
        Model().m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
        Model().m_dbConnection.SetDbSourceName(CString(db.filename().string().c_str()));
        Model().m_settings.m_DatabaseModelID.SetValue(static_cast<int>(modelId));
        Model().m_settings.m_ModelType.SetValue(modelType);
    }

    // The settings and property formulas of the model id as the model database holds them.
    void ReadSettingsOf(long modelId)
    {
        CString error;
        ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error));
        ASSERT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", modelId, error)) << error.GetString();
        Db().CloseModelDatabase("TBLMODEL");
    }

    CModelDatabaseService& Db() { return static_cast<CModelDatabaseService&>(Services::Get().modelDb()); }

    // Every generic table of the model id (and, for the standard model, the
    // tables of their own shape), read by the model's current connection.
    std::map<std::string, CResultsTable> ReadAllTables(long modelId, int modelType)
    {
        Model().m_settings.m_DatabaseModelID.SetValue(static_cast<int>(modelId));
        Model().m_settings.m_ModelType.SetValue(modelType);
        std::map<std::string, CResultsTable> tables;
        std::vector<CString> names = GenericTableNames();
        if (modelType == MODELTYPE_STANDARD)
            for (const CString& name : OtherTableNames(true))
                names.push_back(name);
        Model().m_databaseSubmodels.DeleteAll();
        for (const CString& name : names)
        {
            CString error;
            EXPECT_TRUE(Db().ReadTable("TBLMODEL", name, tables[name.str()], error)) << name << error.GetString();
        }
        Db().CloseModelDatabase("TBLMODEL");
        return tables;
    }
};

// The same columns, and the same rows by key: a server may return rows of
// equal order keys either way.
inline void ExpectSameTables(const std::map<std::string, CResultsTable>& a,
                             const std::map<std::string, CResultsTable>& b)
{
    for (const auto& [name, table] : a)
    {
        SCOPED_TRACE(name);
        const CResultsTable& other = b.at(name);
        ASSERT_EQ(table.m_columns.size(), other.m_columns.size());
        for (std::size_t c = 0; c < table.m_columns.size(); ++c)
            EXPECT_STREQ(table.m_columns[c].name, other.m_columns[c].name);
        std::map<std::string, std::vector<CResultsValue>> rows, otherRows;
        for (const auto& row : table.m_rows)
            rows[std::get<CString>(row[0]).str()] = row;
        for (const auto& row : other.m_rows)
            otherRows[std::get<CString>(row[0]).str()] = row;
        EXPECT_EQ(rows, otherRows);
    }
}

} // namespace modeldbtest
