-- The results database of the wizard's results readers (sqlite3 Results.Mdb < results.sql):
-- two runs (the last row's run is read), QR tables of the older generation,
-- Pr tables of the newer one.
CREATE TABLE QRRUNID (RUNID TEXT, DESCRIPTION TEXT);
INSERT INTO QRRUNID VALUES ('R9', 'older run'), ('R2', 'last run');
CREATE TABLE QRCASE (RUNID TEXT, TITLE TEXT, "CASE" INTEGER);
INSERT INTO QRCASE VALUES ('R9', 'old', 1), ('R2', 'Base', 1), ('R2', 'High crude', 2), ('R2', 'Low', 3);
CREATE TABLE QRBUY (RUNID TEXT, STRMID TEXT, PERIOD TEXT, "CASE" DOUBLE, ACTIVITY DOUBLE);
INSERT INTO QRBUY VALUES ('R2', 'HCR', '1', 1.0, 55.5), ('R2', 'LCR', '1', 2.7, 10.0), ('R9', 'HCR', '1', 1, 99);
CREATE TABLE QRSELL (RUNID TEXT, STRMID TEXT, PERIOD TEXT, "CASE" DOUBLE, ACTIVITY DOUBLE);
INSERT INTO QRSELL VALUES ('R2', 'PGS', '1', 1, 20.25);
CREATE TABLE QRUTLBUY (RUNID TEXT, UTILID TEXT, PERIOD TEXT, "CASE" DOUBLE, ACTIVITY DOUBLE);
INSERT INTO QRUTLBUY VALUES ('R2', 'KWH', '1', 1, 3.5);
CREATE TABLE QUORMSG (RUNID TEXT, "CASE" INTEGER, PASS INTEGER, MESSAGE TEXT);
INSERT INTO QUORMSG VALUES ('R2', 1, 1, 'converged'), ('R2', 1, 1, 'converged'), ('R2', 1, 2, 'converged'),
    ('R2', NULL, 0, 'no case');
CREATE TABLE QRPRIMLR (RUNID TEXT, "CASE" DOUBLE, PERIOD TEXT, NAME TEXT, ACTIVITY DOUBLE, LORHS DOUBLE, HIRHS DOUBLE,
    MARVALUE DOUBLE);
INSERT INTO QRPRIMLR VALUES
    ('R2', 1, '1', 'WBALHCR', 0.5, 0, 0, 1.5),
    ('R2', 1, '1', 'WBALLCR', 0.5, NULL, 0, 2),
    ('R2', 1, '1', 'WBALLOS1', 0.5, NULL, 0, 0),
    ('R2', 1, '1', 'CCAPCRU', 9.99995, 10, NULL, 0),
    ('R2', 1, '1', 'CCAPREF', 9.99989, 10, NULL, 0),
    ('R2', 1, '1', 'EBALX', 5, NULL, NULL, 0);
CREATE TABLE QRPRIMLC (RUNID TEXT, "CASE" DOUBLE, PERIOD TEXT, NAME TEXT, ACTIVITY DOUBLE, LOBND DOUBLE, HIBND DOUBLE,
    MARVALUE DOUBLE);
INSERT INTO QRPRIMLC VALUES ('R2', 1, '1', 'PURCHCR', 12, 0, 11.5, -3), ('R2', 1, '1', 'SELLPGS', 4, 0, NULL, 2);
CREATE TABLE PrSolution (SolutionID INTEGER, Description TEXT);
INSERT INTO PrSolution VALUES (7, 'last'), (3, 'older');
CREATE TABLE PrSolutionStatus (StatusID INTEGER, Description TEXT);
INSERT INTO PrSolutionStatus VALUES (1, 'Optimal'), (2, 'Infeasible');
CREATE TABLE PrCase (SolutionID INTEGER, Description TEXT, CaseID INTEGER, Passes INTEGER, SolutionStatus INTEGER,
    ObjectiveFunction DOUBLE);
INSERT INTO PrCase VALUES (3, 'Base', 1, 4, 2, 1000.5), (3, 'High', 2, 5, 1, 900), (7, 'x', 1, 1, 1, 1);
CREATE TABLE PrPeriod (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, Tag TEXT, Description TEXT);
INSERT INTO PrPeriod VALUES (3, 2, 2, 'F', 'February'), (3, 1, 1, 'J', 'January'), (3, 2, 1, 'J', 'January two');
CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, ColumnName TEXT, Activity DOUBLE,
    LoBound DOUBLE, HiBound DOUBLE, MarginalValue DOUBLE);
INSERT INTO PrPrimalColumn VALUES (3, 2, 2, 'PURCHCR', 1, 0, 5, 0.25), (3, 2, 9, 'PURCLCR', 2, NULL, NULL, 0);
