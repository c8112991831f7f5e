-- What the results database holds beside the Pr* result tables (which the
-- store creates from the results schema before this script runs): the code
-- tables, the store's error log and batch table, the settings view and the
-- three procedures of the maintenance plan. Run in the results database;
-- batches are separated by lines holding only GO. Every statement can run
-- again on a database that already has what it makes.
CREATE TABLE IF NOT EXISTS "PrDBVersion" ("DatabaseVersion" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrVWBasis" ("VWBasisID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrBlendType" ("BlendTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrDataType" ("DataTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRangeType" ("RangeTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrQualityOrigin" ("OriginID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrModelType" ("ModelTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrPRowType" ("PRowTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrSolutionStatus" ("StatusID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRecursionType" ("RecursionTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrPenaltyType" ("PenaltyTypeID" smallint, "Description" varchar(50), "Tag1" varchar(50), "Tag2" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrInteractionType" ("InteractionTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrUnitType" ("UnitTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRFGEquation" ("RFGEquationID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRFGArea" ("RFGAreaID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRFGSeason" ("RFGSeasonID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRFGPhase" ("RFGPhaseID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRFGBlendType" ("RFGBlendTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrRFGQualityType" ("RFGQualityID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrEconomicSummaryType" ("EconomicSummaryTypeID" smallint, "Description" varchar(50));
GO
CREATE TABLE IF NOT EXISTS "PrSettingType" ("SettingTypeID" integer, "Keyword" varchar(50), "DataTypeID" smallint);
GO
CREATE TABLE IF NOT EXISTS "PrSettingDefault" ("SettingTypeID" integer, "TextValue" varchar(255),
    "IntegerValue" integer, "DoubleValue" double precision, "DateValue" timestamp)
GO
CREATE TABLE IF NOT EXISTS "PrSpreadsheetTables" ("SolutionID" integer, "ModelID" integer,
    "TableName" varchar(8), "Workbook" varchar(254), "Sheet" varchar(254), "Enabled" smallint)
GO
CREATE TABLE IF NOT EXISTS "PrDatabaseVersion" ("Version" varchar(20), "Build" varchar(10),
    "CompatibleWith" varchar(50), "Note" varchar(100), "DateCreated" timestamp)
GO
CREATE TABLE IF NOT EXISTS "QuorSqlLog" ("LogID" serial PRIMARY KEY, "Date" double precision,
    "ErrorMessage" text, "SQLCommand" text)
GO
CREATE TABLE IF NOT EXISTS "QuorStoreBatch" ("BatchId" varchar(40) PRIMARY KEY, "TableName" varchar(255),
    "RowCount" integer, "Written" timestamp DEFAULT now())
GO
CREATE OR REPLACE VIEW "RN_Settings" AS
SELECT s."SolutionID", s."CaseID", s."ModelID", s."SettingTypeID", s."TextValue", s."IntegerValue",
       s."DoubleValue", s."DateValue", t."Keyword", t."DataTypeID"
FROM "PrSetting" s JOIN "PrSettingType" t ON s."SettingTypeID" = t."SettingTypeID"
GO
-- Who stored each run: the user, machine, home folder and model the
-- maintenance plan names, written with the run's first case.
CREATE TABLE IF NOT EXISTS "QuorStoreRun" ("SolutionID" integer, "UserName" varchar(300),
    "MachineName" varchar(300), "HomeDirectory" text, "ModelName" varchar(255))
GO
CREATE SEQUENCE IF NOT EXISTS "QuorSolutionId"
GO
-- The solution id of a new run, never given twice: the next of the
-- sequence, above every id stored. Callers take their turn (the lock ends
-- with the caller's transaction), so two runs started together get two ids.
CREATE OR REPLACE FUNCTION "GetNextSolutionId"() RETURNS integer LANGUAGE plpgsql AS $$
DECLARE
    stored integer;
    id bigint;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtext('QuorSolutionId'));
    stored := COALESCE(GREATEST((SELECT MAX("SolutionID") FROM "PrSolution"),
                                (SELECT MAX("SolutionID") FROM "PrSolutionID")), 0);
    id := nextval('"QuorSolutionId"');
    IF id <= stored THEN
        id := setval('"QuorSolutionId"', stored + 1);
    END IF;
    RETURN id;
END
$$
GO
-- Deletes the rows of the given runs from every Pr table that has a
-- SolutionID column (with a CaseID column and cases given: only those
-- cases); answers the tables it changed.
CREATE OR REPLACE FUNCTION "QuorDeleteRuns"(runs integer[], cases integer[]) RETURNS SETOF text
LANGUAGE plpgsql AS $$
DECLARE
    t text;
    n bigint;
BEGIN
    -- Tables only: the report views over them hold no rows of their own.
    FOR t IN SELECT c.table_name FROM information_schema.columns c
             JOIN information_schema.tables b ON b.table_schema = c.table_schema AND b.table_name = c.table_name
             WHERE c.table_schema = current_schema() AND c.column_name = 'SolutionID'
               AND c.table_name LIKE 'Pr%' AND b.table_type = 'BASE TABLE' ORDER BY c.table_name
    LOOP
        IF cases IS NULL THEN
            EXECUTE format('DELETE FROM %I WHERE "SolutionID" = ANY($1)', t) USING runs;
        ELSIF EXISTS (SELECT 1 FROM information_schema.columns c WHERE c.table_schema = current_schema()
                        AND c.table_name = t AND c.column_name = 'CaseID') THEN
            EXECUTE format('DELETE FROM %I WHERE "SolutionID" = ANY($1) AND "CaseID" = ANY($2)', t)
                USING runs, cases;
        ELSE
            CONTINUE;
        END IF;
        GET DIAGNOSTICS n = ROW_COUNT;
        IF n > 0 THEN
            RETURN NEXT t;
        END IF;
    END LOOP;
END
$$
GO
DROP FUNCTION IF EXISTS "QuorOlderRuns"(text)
GO
-- The runs stored by the user and machine from the home folder for the
-- model (QuorStoreRun, every field matched), other than the newest of them.
-- Runs stored without that record are nobody's here and stay. Earlier
-- versions stored a name without a domain as "\user" and "host.": those
-- runs are the user's and the machine's too.
CREATE OR REPLACE FUNCTION "QuorOlderRuns"(text, text, text, text) RETURNS integer[] LANGUAGE sql AS $$
WITH own AS (SELECT DISTINCT r."SolutionID" FROM "QuorStoreRun" r
             WHERE (r."UserName" = $1 OR (strpos($1, chr(92)) = 0 AND r."UserName" = chr(92) || $1))
               AND (r."MachineName" = $2 OR (strpos($2, '.') = 0 AND r."MachineName" = $2 || '.'))
               AND r."HomeDirectory" = $3
               AND lower(r."ModelName") = lower($4))
SELECT COALESCE(array_agg(o."SolutionID"), '{}') FROM own o WHERE o."SolutionID" < (SELECT MAX("SolutionID") FROM own)
$$
GO
-- Keeps only the newest run of the user, machine, home folder and model.
CREATE OR REPLACE FUNCTION "PurgeExisting"("Username" text, "machineName" text, "homeDirectory" text,
    "modelName" text, "showoutput" integer) RETURNS SETOF text LANGUAGE plpgsql AS $$
DECLARE
    older integer[] := "QuorOlderRuns"("Username", "machineName", "homeDirectory", "modelName");
BEGIN
    RETURN QUERY SELECT DISTINCT d FROM "QuorDeleteRuns"(older, NULL) d;
    DELETE FROM "QuorStoreRun" WHERE "SolutionID" = ANY(older);
END
$$
GO
-- The cases of the list ("1, 2, ") leave the older runs of the user,
-- machine, home folder and model; an older run left without cases leaves
-- every table.
CREATE OR REPLACE FUNCTION "KeepOnlyUniqueCases"("Username" text, "machineName" text, "homeDirectory" text,
    "modelName" text, "cases" text, "showoutput" integer) RETURNS SETOF text LANGUAGE plpgsql AS $$
DECLARE
    older integer[] := "QuorOlderRuns"("Username", "machineName", "homeDirectory", "modelName");
    list integer[];
    empty integer[];
BEGIN
    SELECT COALESCE(array_agg(trim(x)::integer), '{}') INTO list
    FROM unnest(string_to_array("cases", ',')) x WHERE trim(x) ~ '^-?[0-9]+$';
    RETURN QUERY SELECT DISTINCT d FROM "QuorDeleteRuns"(older, list) d;
    SELECT COALESCE(array_agg(r), '{}') INTO empty FROM unnest(older) r
    WHERE NOT EXISTS (SELECT 1 FROM "PrCase" c WHERE c."SolutionID" = r);
    RETURN QUERY SELECT DISTINCT d FROM "QuorDeleteRuns"(empty, NULL) d;
    DELETE FROM "QuorStoreRun" WHERE "SolutionID" = ANY(empty);
END
$$
GO
-- The analysis tables of the solution analyses.
CREATE TABLE IF NOT EXISTS "PrSolutionAnalysis" ("SolutionID" integer, "CaseID" integer, "Description" varchar(80),
    "CaseDescription" varchar(80), "ModelName" varchar(255))
GO
CREATE TABLE IF NOT EXISTS "PrRangeAnalysis" ("SolutionID" integer, "CaseID" integer, "RangeTypeID" integer)
GO
CREATE TABLE IF NOT EXISTS "PrGoalAnalysis" ("SolutionID" integer, "CaseID" integer)
GO
CREATE TABLE IF NOT EXISTS "PrAnalysis" ("SolutionID" integer, "CaseID" integer, "AnalysisID" integer,
    "AnalysisName" varchar(50), "Description" varchar(80), "Text" varchar(10), "Value" double precision)
GO
CREATE TABLE IF NOT EXISTS "PrAnalysisVariable" ("SolutionID" integer, "CaseID" integer, "VariableID" integer,
    "Name" varchar(50), "Description" varchar(80))
GO
CREATE TABLE IF NOT EXISTS "PrAnalysisVariableResult" ("SolutionID" integer, "CaseID" integer, "AnalysisID" integer,
    "VariableID" integer, "Activity" double precision)
GO
CREATE TABLE IF NOT EXISTS "PrAnalysisVariableIndex" ("SolutionID" integer, "CaseID" integer, "VariableID" integer,
    "FlexibilityIndex" double precision, "UtilityIndex" double precision)
GO
CREATE TABLE IF NOT EXISTS "PrDisplay" ("SolutionID" integer, "CaseID" integer, "DisplayID" integer,
    "Name" varchar(50), "Description" varchar(80))
GO
CREATE TABLE IF NOT EXISTS "PrAnalysisDisplayResult" ("SolutionID" integer, "CaseID" integer, "AnalysisID" integer,
    "DisplayID" integer, "Activity" double precision)
GO
CREATE TABLE IF NOT EXISTS "PrGoalProgramming" ("SolutionID" integer, "QuorCaseID" integer, "GoalCase" varchar(64),
    "VariableName" varchar(32), "VariableValue" double precision, "OBJFN" double precision)
GO
