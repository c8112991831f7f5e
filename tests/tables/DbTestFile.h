// A temporary folder with a small SQLite table for the database reader tests.
#pragma once

#include "platform/db/DbConnection.h"

#include <filesystem>
#include <limits>
#include <random>
#include <string>

class CDbTestFile
{
public:
    CDbTestFile()
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("quor-dbtables-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        m_path = CString((m_dir / "input.db").string().c_str());
        CDbConnection db;
        db.OpenFile(m_path, false, true);
        db.Execute("CREATE TABLE \"Crude Prices\" (ROWNAMES VARCHAR(12), PRICE DOUBLE, QTY INTEGER, DAY DATETIME, "
                   "FLAG BIT, R REAL)");
        db.Execute(
            "INSERT INTO \"Crude Prices\" VALUES (?,?,?,?,?,?)",
            {CDbValue("P1"), CDbValue(12.5), CDbValue(3), CDbValue::FromDate(45351.4375), CDbValue(1), CDbValue(2.0)});
        db.Execute("INSERT INTO \"Crude Prices\" VALUES (?,?,?,?,?,?)",
                   {CDbValue("P2"), CDbValue(), CDbValue(), CDbValue(), CDbValue(0), CDbValue()});
        db.Execute("INSERT INTO \"Crude Prices\" VALUES (?,?,?,?,?,?)",
                   {CDbValue(Hostile()), CDbValue(1.0), CDbValue(1), CDbValue(), CDbValue(), CDbValue()});
        db.Execute("CREATE VIEW \"Cheap\" AS SELECT * FROM \"Crude Prices\" WHERE PRICE < 5");
    }
    ~CDbTestFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    static CString Hostile() { return CString("Q'; [x]\"`"); }
    // One more row of the table with only a name and a price.
    void AddPrice(const char* name, double price) const
    {
        CDbConnection db;
        db.OpenFile(m_path, false, false);
        db.Execute("INSERT INTO \"Crude Prices\" (ROWNAMES, PRICE) VALUES (?,?)", {CDbValue(name), CDbValue(price)});
    }
    // The numbers no table can hold that an SQLite file stores (a NaN is
    // stored as NULL), and the largest one a table can.
    static constexpr double kBadPrices[] = {1e308, -1e308, 1e39, std::numeric_limits<double>::infinity(),
                                            -std::numeric_limits<double>::infinity()};
    static constexpr double kLargestPrice = 3.4e38;
    const CString& Path() const { return m_path; }
    CString Other(const char* name) const { return CString((m_dir / name).string().c_str()); }

private:
    std::filesystem::path m_dir;
    CString m_path;
};
