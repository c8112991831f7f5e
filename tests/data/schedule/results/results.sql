-- The Pr* tables a schedule reads, for solution 5 of a model with three
-- periods ("1", "2", "3"); solution 6 holds rows that must not be read.
-- The tests make it into an SQLite file with the sqlite3 program (sqlite3 FILE < results.sql)
-- and copy its tables to a PostgreSQL server of their own through the results writer.
CREATE TABLE PrPeriod (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, Tag TEXT);
INSERT INTO PrPeriod VALUES (5, 1, 0, '1'), (5, 1, 1, '2'), (5, 1, 2, '3'), (6, 1, 0, '1');

CREATE TABLE PrStream (SolutionID INTEGER, CaseID INTEGER, NodeID INTEGER, StreamID INTEGER, Tag TEXT,
                       Description TEXT);
INSERT INTO PrStream VALUES (5, 1, 0, 1, 'CRD', 'Crude oil'), (5, 1, 0, 2, 'GAS', 'Gasoline'),
                            (5, 1, 0, 3, 'LPG', NULL), (5, 1, 0, 4, NULL, 'No tag'), (6, 1, 0, 1, 'OLD', 'Old');

CREATE TABLE PrQuality (SolutionID INTEGER, CaseID INTEGER, ModelID INTEGER, QualityID INTEGER, Tag TEXT);
INSERT INTO PrQuality VALUES (5, 1, 0, 1, 'API'), (5, 1, 0, 2, 'SUL'), (6, 1, 0, 1, 'API');

CREATE TABLE PrStreamQuality (SolutionID INTEGER, CaseID INTEGER, NodeID INTEGER, StreamID INTEGER,
                              QualityID INTEGER, PeriodID INTEGER, Value REAL);
INSERT INTO PrStreamQuality VALUES (5, 1, 0, 2, 1, 0, 60.5), (5, 1, 0, 2, 1, 2, 61.0), (5, 1, 0, 1, 2, 1, NULL),
                                   (5, 1, 0, 1, 1, 0, 31.25), (5, 1, 0, 4, 1, 0, 9.0), (6, 1, 0, 1, 1, 0, 99.0);

CREATE TABLE PrVWBasis (VWBasisID INTEGER, Description TEXT);
INSERT INTO PrVWBasis VALUES (0, 'Weight'), (1, 'Volume');

CREATE TABLE PrInventory (SolutionID INTEGER, CaseID INTEGER, NodeID INTEGER, StreamID INTEGER, PeriodID INTEGER,
                          Opening REAL, Closing REAL, Target REAL, MinValue REAL, MaxValue REAL, VWBasisID INTEGER,
                          PenaltyCost REAL);
INSERT INTO PrInventory VALUES (5, 1, 0, 1, 0, 100, 120, 110, 0, 500, 0, 1.5), (5, 1, 0, 1, 1, 999, 130, NULL, 0, 500, 0, 2),
                               (5, 1, 0, 3, 2, 7, 8, 9, 0, 50, 1, 0), (6, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1);

CREATE TABLE PrEconomicSummary (SolutionID INTEGER, CaseID INTEGER, ModelID INTEGER, PeriodID INTEGER,
                                EconomicSummaryTypeID INTEGER, Activity REAL);
INSERT INTO PrEconomicSummary VALUES
  (5, 1, 0, 0, 7, -10), (5, 1, 0, 1, 7, -20), (5, 1, 0, 2, 7, -5),
  (5, 1, 0, 0, 8, 30), (5, 1, 0, 1, 8, 30), (5, 1, 0, 2, 8, 30),
  (5, 1, 0, 0, 9, 1), (5, 1, 0, 1, 9, -1), (5, 1, 0, 2, 9, 0.25),
  (5, 1, 0, 0, 13, 4), (5, 1, 0, 1, 13, 4), (5, 1, 0, 2, 13, 4),
  (5, 1, 0, 0, 14, 1), (5, 1, 0, 1, 14, 1), (5, 1, 0, 2, 14, 1),
  (6, 1, 0, 0, 7, 1000);
