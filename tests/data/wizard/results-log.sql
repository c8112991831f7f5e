-- The run log of the wizard's results readers (sqlite3 QRLOG11.Mdb < results-log.sql): rows of run R2 for
-- the cases 1, 1, 2, 1.
CREATE TABLE QRLOG11 (RUNID TEXT, DATE DATETIME, TIME TEXT, SYSTEM TEXT, MODEL TEXT, "CASE" INTEGER, PASSES INTEGER,
    STATUS TEXT, OBJFN DOUBLE);
INSERT INTO QRLOG11 VALUES
    ('R2', '2026-12-01 10:00:00', '10:00', 'host', 'Refinery', 1, 3, 'OPTIMAL', 100),
    ('R2', '2026-12-01 10:01:00', '10:01', 'host', 'Refinery', 1, 4, 'OPTIMAL', 101),
    ('R2', '2026-12-01 10:02:00', '10:02', 'host', 'Refinery', 2, 2, 'INFEASIBLE', 202),
    ('R2', '2026-12-01 10:03:00', '10:03', 'host', 'Refinery', 1, 5, 'OPTIMAL', 103),
    ('R9', '2026-11-01 10:03:00', '10:03', 'host', 'Refinery', 1, 5, 'OPTIMAL', 1);
