// A small results database for the bound wizard's dialog: one solution,
// case and period; ten columns X01 (150) to X10 (1050) without an upper
// bound, and one bounded column B.
#pragma once

#include "platform/db/DbConnection.h"
#include "platform/db/DbValue.h"

#include <string>

inline void MakeBoundWizardStore(const CString& path)
{
    CDbConnection db;
    db.OpenFile(path, false, true);
    db.Execute("CREATE TABLE PrSolution (SolutionID INTEGER, ModelID INTEGER, DateTime TEXT, Description TEXT)");
    db.Execute("CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER, Description TEXT, ObjectiveFunction "
               "DOUBLE)");
    db.Execute("CREATE TABLE PrPeriod (SolutionID INTEGER, CaseID INTEGER, Description TEXT, Days DOUBLE, "
               "ReportFlag INTEGER, PeriodID INTEGER, Tag TEXT)");
    db.Execute("CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID "
               "INTEGER, ColumnName TEXT, Activity DOUBLE, LoBound DOUBLE, HiBound DOUBLE)");
    db.Execute("INSERT INTO PrSolution VALUES (1, 1, '2026-12-01 10:00:00', 'run')");
    db.Execute("INSERT INTO PrCase VALUES (1, 1, 'base', 0)");
    db.Execute("INSERT INTO PrPeriod VALUES (1, 1, 'period', 30, 1, 1, 'P1')");
    // Ten columns above 100 without an upper bound, X01 (150) to X10
    // (1050), and one bounded column.
    for (int i = 1; i <= 10; ++i)
        db.Execute("INSERT INTO PrPrimalColumn VALUES (1, 1, 1, 0, ?, ?, 0, 1e30)",
                   {CDbValue(CString(("X" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str())),
                    CDbValue(50.0 + 100.0 * i)});
    db.Execute("INSERT INTO PrPrimalColumn VALUES (1, 1, 1, 0, 'B', 5000, 0, 6000)");
}
