// Records of the model database that the readers' joins would leave out
// unseen: each id of each join pointed at nothing, a text in a number
// column and a record given twice. Each refuses its table, naming the EE_
// table, the row and the column, instead of a table without the record.
#include "ModelDbFixture.h"

#include "modeldb/ModelDbPartnerCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using tablefixture::Buffers;

namespace
{

// Gives each case its own altered copy of the database. The tests run many cases in one loop, so
// whatever one case leaves in the service, the model or the log has to be cleared before the next.
class UnmatchedRecordsTest : public modeldbtest::ModelDbFixture
{
protected:
    // A fresh copy of the fixture's database, with `sql` run on it, kept as
    // model `modelId` (standard 1 or global 2 of tests/data/modeldb/model.sql).
    void Fresh(const std::filesystem::path& pristine, long modelId, const std::string& sql)
    {
        // The case before may have left case.db open, and the same file is about to be
        // overwritten, so the connection is closed first.
        Db().CloseModelDatabase("TBLMODEL");
        const std::filesystem::path db = m_dir / "case.db";
        // Without overwrite_existing the copy would throw from the second case on, because case.db
        // is there already.
        std::filesystem::copy_file(pristine, db, std::filesystem::copy_options::overwrite_existing);
        // Joins whose record the fixture already holds have an empty seed and need no statement
        // run.
        if (!sql.empty())
            Sqlite(db, sql);
        // Submodels found for the case before live in the model and not in the file, so a new file
        // alone would not get rid of them.
        Model().m_databaseSubmodels.DeleteAll();
        // The crude unit SCDU, as ASSAYLIB lists it, for the assay.
        Model().m_crudeUnitSubmodelIds.RemoveAll();
        // The id is added by hand because ASSAYLIB is not read in these tests. It matches the
        // SUBMODELID = 1 by which the ASSAYS cases choose their record.
        Model().m_crudeUnitSubmodelIds.Add(1);
        KeepModelIn(db, modelId, modelId == 2 ? MODELTYPE_GLOBAL : MODELTYPE_STANDARD);
        // Cleared last, so that a line LogHas finds afterwards was written by the read of this
        // case.
        ClearLog();
    }
};

// One join: the table the engine asks for, the model, the EE_ table and its
// id column, and a valid record of the source where the fixture has none.
struct Join
{
    // The name passed to Buffers::Read. Several entries may share it, and one source may serve two
    // tables, as EE_MATERIALQUALITYCALCS does for PCALC and PCALCB.
    const char* table;
    // 1 or 2; Fresh turns 2 into the global model type, and the coverage test asks for the global
    // joins when it is 2.
    long model;
    const char* source;
    // The column that is set to 99, spelled in full because the log is searched for the whole
    // name.
    const char* column;
    // SQL run before the id is broken, usually an INSERT. For GROUPMATERIALID it is an UPDATE,
    // which gives existing records a valid id first. It has to end in a semicolon, because another
    // statement is appended to it.
    const char* seed = "";
};

// One entry for each id column, so a source with three joins appears three times with the same
// seed. The seeds must leave records that all find their partners, since each table is first read
// with the seed alone and has to succeed. A join added to the partner check needs an entry here,
// or TheCasesCoverEveryCheckedJoin fails.
const Join kJoins[] = {
    {"ALTTAGS", 1, "EE_ALTERNATEMATERIALTAGS", "MATERIALID", "INSERT INTO EE_ALTERNATEMATERIALTAGS VALUES (1, 1, 2);"},
    {"ALTTAGS", 1, "EE_ALTERNATEMATERIALTAGS", "ALTERNATEMATERIALID",
     "INSERT INTO EE_ALTERNATEMATERIALTAGS VALUES (1, 1, 2);"},
    {"DISABLE", 1, "EE_DEACTIVATEDMATERIALS", "MATERIALID"},
    {"LOCTAGS", 2, "EE_LOCALMODELTAGS", "LOCALMATERIALID", "INSERT INTO EE_LOCALMODELTAGS VALUES (2, 3, 1, 2);"},
    {"LOCTAGS", 2, "EE_LOCALMODELTAGS", "MATERIALID", "INSERT INTO EE_LOCALMODELTAGS VALUES (2, 3, 1, 2);"},
    {"LOCTAGS", 2, "EE_LOCALMODELTAGS", "LOCALMODELID", "INSERT INTO EE_LOCALMODELTAGS VALUES (2, 3, 1, 2);"},
    {"GROUPS", 1, "EE_GROUPS", "MATERIALID"},
    {"GROUPS", 1, "EE_GROUPMEMBERS", "MATERIALID"},
    {"GROUPS", 1, "EE_GROUPMEMBERS", "MEMBERMATERIALID"},
    {"UNITS", 1, "EE_UOMOVERRIDES", "MATERIALID"},
    {"DEPOTS", 2, "EE_DEPOTS", "NODEID"},
    {"MODELS", 2, "EE_MODELS", "LOCALMODELID"},
    {"MODELS", 2, "EE_MODELS", "NODEID"},
    {"DEMAND", 2, "EE_DEMAND", "MATERIALID"},
    {"DEMAND", 2, "EE_DEMAND", "MARKETID"},
    {"SUPPLY", 2, "EE_SUPPLY", "MATERIALID"},
    {"SUPPLY", 2, "EE_SUPPLY", "LOCALMODELID"},
    {"GSUPPLY", 2, "EE_GLOBALSUPPLYCONSTRAINTS", "MATERIALID",
     "INSERT INTO EE_GLOBALSUPPLYCONSTRAINTS VALUES (2, 0, 2, 0, 20, NULL, 50, NULL, NULL);"},
    {"TRANSFER", 2, "EE_MATERIALTRANSFERS", "MATERIALID",
     "INSERT INTO EE_MODES VALUES (2, 1, 'P', 'Pipe');"
     " INSERT INTO EE_MATERIALTRANSFERS VALUES (2, 0, 1, 1, 2, 1, 0, NULL, 30, NULL, 1.5);"},
    {"TRANSFER", 2, "EE_MATERIALTRANSFERS", "FROMNODEID",
     "INSERT INTO EE_MODES VALUES (2, 1, 'P', 'Pipe');"
     " INSERT INTO EE_MATERIALTRANSFERS VALUES (2, 0, 1, 1, 2, 1, 0, NULL, 30, NULL, 1.5);"},
    {"TRANSFER", 2, "EE_MATERIALTRANSFERS", "TONODEID",
     "INSERT INTO EE_MODES VALUES (2, 1, 'P', 'Pipe');"
     " INSERT INTO EE_MATERIALTRANSFERS VALUES (2, 0, 1, 1, 2, 1, 0, NULL, 30, NULL, 1.5);"},
    {"TRANSFER", 2, "EE_MATERIALTRANSFERS", "MODEID",
     "INSERT INTO EE_MODES VALUES (2, 1, 'P', 'Pipe');"
     " INSERT INTO EE_MATERIALTRANSFERS VALUES (2, 0, 1, 1, 2, 1, 0, NULL, 30, NULL, 1.5);"},
    {"DINV", 2, "EE_DEPOTINVENTORYLIMITS", "DEPOTID",
     "INSERT INTO EE_DEPOTINVENTORYLIMITS VALUES (2, 0, 1, 4, 0, 5, NULL, 9, NULL, NULL, NULL, NULL, NULL);"},
    {"DINV", 2, "EE_DEPOTINVENTORYLIMITS", "MATERIALID",
     "INSERT INTO EE_DEPOTINVENTORYLIMITS VALUES (2, 0, 1, 4, 0, 5, NULL, 9, NULL, NULL, NULL, NULL, NULL);"},
    {"BUY", 1, "EE_PURCHASES", "MATERIALID"},
    {"BUY", 1, "EE_PURCHASES", "GROUPMATERIALID", "UPDATE EE_PURCHASES SET GROUPMATERIALID = 6 WHERE MODELID = 1;"},
    {"SELL", 1, "EE_SALES", "MATERIALID"},
    {"SELL", 1, "EE_SALES", "GROUPMATERIALID", "UPDATE EE_SALES SET GROUPMATERIALID = 6 WHERE MODELID = 1;"},
    {"UTILBUY", 1, "EE_UTILITYPURCHASES", "UTILITYID"},
    {"UTILSEL", 1, "EE_UTILITYSALES", "UTILITYID",
     "INSERT INTO EE_UTILITYSALES VALUES (1, 0, 1, 0, 5, NULL, 9, NULL);"},
    {"DEMALLOC", 2, "EE_DEMANDALLOCATION", "MATERIALID"},
    {"DEMALLOC", 2, "EE_DEMANDALLOCATION", "MARKETID"},
    {"DEMALLOC", 2, "EE_DEMANDALLOCATION", "LOCALMODELID"},
    {"BLENDS", 1, "EE_BLENDS", "MATERIALID"},
    {"BLNMIX", 1, "EE_BLENDMIX", "COMPONENTMATERIALID"},
    {"BLNMIX", 1, "EE_BLENDMIX", "MATERIALID"},
    {"BLNALL", 1, "EE_BLENDCOMPONENTQUALITIES", "MATERIALID"},
    {"BLNALL", 1, "EE_BLENDCOMPONENTQUALITIES", "QUALITYID"},
    {"BLNSPEC", 1, "EE_BLENDSPECIFICATIONS", "QUALITYID"},
    {"BLNSPEC", 1, "EE_BLENDSPECIFICATIONS", "MATERIALID"},
    {"BLNSPEC", 1, "EE_BLENDGROUPSPECIFICATIONS", "QUALITYID",
     "INSERT INTO EE_BLENDGROUPSPECIFICATIONS VALUES (1, 0, 6, 2, 0, NULL, 88, NULL);"},
    {"BLNSPEC", 1, "EE_BLENDGROUPSPECIFICATIONS", "MATERIALID",
     "INSERT INTO EE_BLENDGROUPSPECIFICATIONS VALUES (1, 0, 6, 2, 0, NULL, 88, NULL);"},
    {"BLNSPEC", 1, "EE_RFGBLENDSPECIFICATIONS", "MATERIALID"},
    {"BLNSPEC", 2, "EE_BLENDSPECOVERRIDES", "QUALITYID",
     "INSERT INTO EE_QUALITIES VALUES (2, 1, 'RON', 'Octane');"
     " INSERT INTO EE_BLENDSPECOVERRIDES VALUES (2, 0, 1, 1, 3, 0, NULL, 88);"},
    {"BLNSPEC", 2, "EE_BLENDSPECOVERRIDES", "MATERIALID",
     "INSERT INTO EE_QUALITIES VALUES (2, 1, 'RON', 'Octane');"
     " INSERT INTO EE_BLENDSPECOVERRIDES VALUES (2, 0, 1, 1, 3, 0, NULL, 88);"},
    {"BLNSPEC", 2, "EE_BLENDSPECOVERRIDES", "LOCALMODELID",
     "INSERT INTO EE_QUALITIES VALUES (2, 1, 'RON', 'Octane');"
     " INSERT INTO EE_BLENDSPECOVERRIDES VALUES (2, 0, 1, 1, 3, 0, NULL, 88);"},
    {"WSPECS", 1, "EE_QUALITYWEIGHTSPECIFICATIONS", "QUALITYID"},
    {"NLPROP", 1, "EE_NONLINEARBLENDQUALITIES", "QUALITYID"},
    {"NLPROP", 1, "EE_NONLINEARBLENDQUALITIES", "DEPENDENTQUALITYID"},
    {"BLNCAP", 1, "EE_BLENDERLIMITS", "BLENDERID"},
    {"BLNCAP", 1, "EE_BLENDCOMPONENTPUMPLIMITS", "MATERIALID"},
    {"BLNCAP", 1, "EE_BLENDALLOCATION", "BLENDERID"},
    {"BLNCAP", 1, "EE_BLENDALLOCATION", "MATERIALID"},
    {"INTERACT", 1, "EE_BLENDCOMPONENTINTERACTIONS", "MATERIALID"},
    {"INTERACT", 1, "EE_BLENDCOMPONENTINTERACTIONS", "SECONDMATERIALID"},
    {"INTERACT", 1, "EE_BLENDCOMPONENTINTERACTIONS", "QUALITYID"},
    {"PBONUS", 1, "EE_BLENDCOMPONENTBONUSES", "COMPONENTMATERIALID"},
    {"PBONUS", 1, "EE_BLENDCOMPONENTBONUSES", "MATERIALID"},
    {"PBONUS", 1, "EE_BLENDCOMPONENTBONUSES", "QUALITYID"},
    {"RFG", 1, "EE_RFGQUALITYCORRELATIONS", "RFGQUALITYID"},
    {"RFG", 1, "EE_RFGQUALITYCORRELATIONS", "QUALITYID"},
    {"PBLNMIX", 1, "EE_PERIODSPANBLENDMIX", "MATERIALID"},
    {"PBLNMIX", 1, "EE_PERIODSPANBLENDMIX", "SPANID"},
    {"PBLNPER", 1, "EE_PERIODSPANBLENDS", "SPANID"},
    {"PBLNSPEC", 1, "EE_PERIODSPANBLENDSPECS", "QUALITYID"},
    {"PBLNSPEC", 1, "EE_PERIODSPANBLENDSPECS", "SPANID"},
    {"CRDBLEND", 1, "EE_CRUDEBLENDS", "MATERIALID"},
    {"CRDBLEND", 1, "EE_CRUDEBLENDS", "CRUDEMIXID"},
    {"CRDQUAL", 1, "EE_CRUDECUTQUALITIES", "MATERIALID"},
    {"CRDQUAL", 1, "EE_CRUDECUTQUALITIES", "QUALITYID"},
    {"CRDALLOC", 1, "EE_CRUDEALLOCATION", "MATERIALID"},
    {"CRDALLOC", 1, "EE_CRUDEALLOCATION", "SUBMODELID"},
    {"CRDMIX", 1, "EE_CRUDEMIXTURES", "MATERIALID"},
    {"CRDMIX", 1, "EE_CRUDEMIXTURES", "COMPONENTMATERIALID"},
    {"CRDTANKS", 1, "EE_CRUDETANKS", "MATERIALID"},
    {"CRDTANKS", 1, "EE_CRUDETANKCOMPOSITION", "MATERIALID"},
    {"CRDTANKS", 1, "EE_CRUDETANKCOMPOSITION", "CRUDEMATERIALID"},
    {"CRDCUTS", 1, "EE_CRUDECUTS", "MATERIALID"},
    {"CRDCUTS", 1, "EE_CRUDEPOOLS", "MATERIALID"},
    {"CRDCUTS", 1, "EE_CRUDEPOOLS", "SUBMODELID"},
    {"CRDPCALC", 1, "EE_CRUDEQUALITYMULTIPLIERS", "TARGETMATERIALID"},
    {"CRDPCALC", 1, "EE_CRUDEQUALITYMULTIPLIERS", "SOURCEMATERIALID"},
    {"CRDPCALC", 1, "EE_CRUDEQUALITYMULTIPLIERS", "QUALITYID"},
    {"NEWCUT", 1, "EE_CRUDENEWCUTS", "SOURCEMATERIALID"},
    {"NEWCUT", 1, "EE_CRUDENEWCUTS", "DESTINATIONMATERIALID"},
    {"NEWCUT", 1, "EE_CRUDENEWCUTS", "SUBMODELID"},
    {"SWING", 1, "EE_CRUDESWINGCUTS", "SOURCEMATERIALID"},
    {"SWING", 1, "EE_CRUDESWINGCUTS", "DESTINATIONMATERIALID"},
    {"SWING", 1, "EE_CRUDESWINGCUTS", "SUBMODELID"},
    {"CRDDISTL", 1, "EE_CRUDETOWERMAP", "SUBMODELID"},
    {"CRDDISTL", 1, "EE_CRUDEDISTILLATION", "MATERIALID"},
    {"CRDDISTL", 1, "EE_CRUDEDISTILLATION", "SUBMODELID"},
    {"CRDDISTL", 1, "EE_CRUDEUTILITIES", "UTILITYID"},
    {"CRDDISTL", 1, "EE_CRUDEUTILITIES", "SUBMODELID"},
    {"CRDDISTL", 1, "EE_CRUDEUNITREPORTS", "SUBMODELID"},
    {"UPOOL", 1, "EE_RECURSIONPOOLMEMBERS", "MEMBERMATERIALID"},
    {"UPOOL", 1, "EE_RECURSIONPOOLMEMBERS", "MATERIALID"},
    {"UPOOL", 1, "EE_RECURSIONPOOLQUALITIES", "QUALITYID"},
    {"UPOOL", 1, "EE_RECURSIONPOOLQUALITIES", "MATERIALID"},
    {"VPOOL", 1, "EE_VIRTUALPOOLMEMBERS", "MEMBERMATERIALID"},
    {"VPOOL", 1, "EE_VIRTUALPOOLMEMBERS", "MATERIALID"},
    {"VPOOL", 1, "EE_VIRTUALPOOLS", "MATERIALID"},
    {"VPOOL", 1, "EE_VIRTUALPOOLEXCLUDEBLENDS", "BLENDID"},
    {"VPOOL", 1, "EE_VIRTUALPOOLEXCLUDEBLENDS", "MATERIALID"},
    {"VPOOL", 1, "EE_VIRTUALPOOLEXCLUDESUBMODS", "SUBMODELID"},
    {"VPOOL", 1, "EE_VIRTUALPOOLEXCLUDESUBMODS", "MATERIALID"},
    {"PGUESS", 1, "EE_INITIALQUALITYESTIMATES", "MATERIALID"},
    {"PGUESS", 1, "EE_INITIALQUALITYESTIMATES", "QUALITYID"},
    {"PDIST", 1, "EE_QUALITYERRORDISTRIBUTION", "DISTRIBUTIONID"},
    {"PDIST", 1, "EE_QUALITYERRORDISTRIBUTION", "MATERIALID"},
    {"PCALC", 1, "EE_MATERIALQUALITYCALCS", "TARGETMATERIALID"},
    {"PCALC", 1, "EE_MATERIALQUALITYCALCS", "SOURCEMATERIALID"},
    {"PCALC", 1, "EE_MATERIALQUALITYCALCS", "QUALITYID"},
    {"PCALCB", 1, "EE_MATERIALQUALITYCALCS", "TARGETMATERIALID"},
    {"PCALCB", 1, "EE_MATERIALQUALITYCALCS", "SOURCEMATERIALID"},
    {"PCALCB", 1, "EE_MATERIALQUALITYCALCS", "QUALITYID"},
    {"SCALE", 1, "EE_QUALITYSCALING", "QUALITYID"},
    {"PINV", 1, "EE_INVENTORYMATERIALS", "MATERIALID"},
    {"PINV", 1, "EE_INVENTORYLIMITS", "MATERIALID"},
    {"PINV", 1, "EE_INVENTORYQUALITIES", "MATERIALID"},
    {"PINV", 1, "EE_INVENTORYQUALITIES", "QUALITYID"},
    {"PSPAN", 1, "EE_PERIODSPANS", "MATERIALID"},
    {"CAPS", 1, "EE_CAPACITYLIMITS", "CAPACITYID"},
    {"CAPS", 2, "EE_CAPACITYLIMITOVERRIDES", "CAPACITYID"},
    {"CAPS", 2, "EE_CAPACITYLIMITOVERRIDES", "LOCALMODELID"},
    {"SUBMODS", 1, "EE_SUBMODELREPORTING", "SUBMODELID"},
    {"SUBMODS", 1, "EE_SUBMODELREPORTING", "QUALITYID"},
    // The rows of submodel SREF and the cells of each kind of row.
    {"SREF", 1, "EE_ROWNAMEMATERIAL", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEMATERIAL", "MATERIALID"},
    {"SREF", 1, "EE_ROWNAMECOMPARE", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMECOMPARE", "MATERIAL1ID"},
    {"SREF", 1, "EE_ROWNAMECOMPARE", "MATERIAL2ID"},
    {"SREF", 1, "EE_ROWNAMEREPORT", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEREPORT", "COMMANDID"},
    {"SREF", 1, "EE_ROWNAMEREPORTREMARK", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEREPORTREMARK", "COMMANDID"},
    {"SREF", 1, "EE_ROWNAMEREPORTQUALITY", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEREPORTQUALITY", "QUALITYID"},
    {"SREF", 1, "EE_ROWNAMEREPORTQUALITY", "COMMANDID"},
    {"SREF", 1, "EE_ROWNAMEBOUNDS", "BOUNDID"},
    {"SREF", 1, "EE_ROWNAMEUTILITY", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEUTILITY", "UTILITYID"},
    {"SREF", 1, "EE_ROWNAMEQUALITYMATERIAL", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEQUALITYMATERIAL", "QUALITYID"},
    {"SREF", 1, "EE_ROWNAMEQUALITYMATERIAL", "MATERIALID"},
    {"SREF", 1, "EE_ROWNAMECAPACITY", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMECAPACITY", "CAPACITYID"},
    {"SREF", 1, "EE_ROWNAMEQUALPROCLIM", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEQUALPROCLIM", "QUALITYID"},
    {"SREF", 1, "EE_ROWNAMEQUALPROCLIM", "LIMITID"},
    {"SREF", 1, "EE_ROWNAMEPROCLIM", "PREFIXID"},
    {"SREF", 1, "EE_ROWNAMEPROCLIM", "LIMITID"},
    {"SREF", 1, "EE_SUBMODELMATERIAL", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELMATERIAL", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELCOMPARE", "ROWNAMEID", "INSERT INTO EE_SUBMODELCOMPARE VALUES (1, 2, 1, 3, 1.5, 0);"},
    {"SREF", 1, "EE_SUBMODELCOMPARE", "MATERIALID", "INSERT INTO EE_SUBMODELCOMPARE VALUES (1, 2, 1, 3, 1.5, 0);"},
    {"SREF", 1, "EE_SUBMODELREPORT", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELREPORT", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELREPORTQUALITY", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELREPORTQUALITY", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELBOUNDS", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELBOUNDS", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELUTILITY", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELUTILITY", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELQUALITYMATERIAL", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELQUALITYMATERIAL", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELCAPACITY", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELCAPACITY", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELQUALPROCLIM", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELQUALPROCLIM", "MATERIALID"},
    {"SREF", 1, "EE_SUBMODELPROCLIM", "ROWNAMEID"},
    {"SREF", 1, "EE_SUBMODELPROCLIM", "MATERIALID"},
    // The assay of crude unit SCDU (submodel 1).
    {"ASSAYS", 1, "EE_ROWNAMEASSAYCRUDEYIELDS", "PREFIXID"},
    {"ASSAYS", 1, "EE_ROWNAMEASSAYCRUDEYIELDS", "MATERIALID"},
    {"ASSAYS", 1, "EE_ROWNAMEASSAYCUTQUALITIES", "QUALITYID"},
    {"ASSAYS", 1, "EE_ROWNAMEASSAYCUTQUALITIES", "MATERIALID"},
    {"ASSAYS", 1, "EE_ROWNAMEASSAYUTILITIES", "PREFIXID"},
    {"ASSAYS", 1, "EE_ROWNAMEASSAYUTILITIES", "UTILITYID"},
    {"ASSAYS", 1, "EE_SUBMODELASSAYCRUDEYIELDS", "ROWNAMEID"},
    {"ASSAYS", 1, "EE_SUBMODELASSAYCRUDEYIELDS", "MATERIALID"},
    {"ASSAYS", 1, "EE_SUBMODELASSAYCUTQUALITIES", "ROWNAMEID"},
    {"ASSAYS", 1, "EE_SUBMODELASSAYCUTQUALITIES", "MATERIALID"},
    {"ASSAYS", 1, "EE_SUBMODELASSAYUTILITIES", "ROWNAMEID"},
    {"ASSAYS", 1, "EE_SUBMODELASSAYUTILITIES", "MATERIALID"},
};

// True for the tables that hold a submodel's rows and cells. Calling rfind with position 0 tries
// only the start of the string, so this is a prefix test: EE_ROWNAMEBOUNDS passes and
// EE_CRUDEUNITREPORTS does not. EE_SUBMODELREPORTING passes too, though it belongs to the table
// SUBMODS, so callers exclude it by name.
bool IsSubmodelSource(const std::string& source)
{
    return source.rfind("EE_ROWNAME", 0) == 0 || source.rfind("EE_SUBMODEL", 0) == 0;
}

// Every join of every table the readers serve, its id pointed at nothing
// (99) in one record: the table is refused, the record named with its EE_
// table and column, where the joins alone would deliver the table without
// it. The clean fixture reads each table.
TEST_F(UnmatchedRecordsTest, EachJoinsRecordWithoutAPartnerRefusesItsTable)
{
    // Made once and never changed; Fresh copies it for each read, so damage done for one join
    // cannot reach the next.
    const std::filesystem::path pristine = MakeDatabase("pristine.db");
    Db().CloseModelDatabase("TBLMODEL");
    for (const Join& j : kJoins)
    {
        // All joins fail at the same source lines, so the trace is what tells which join a failure
        // belongs to.
        SCOPED_TRACE(std::string(j.table) + ": " + j.source + "." + j.column);
        // First the seed alone: if the table were refused already here, the refusal further down
        // would prove nothing about the broken id.
        Fresh(pristine, j.model, j.seed);
        Buffers clean(40, 24, 2000, 24);
        // Being an ASSERT, a failure here ends the test and leaves the remaining joins untried.
        ASSERT_EQ(clean.Read(j.table), TABLE_OK) << "the fixture reads the table as it stands";

        const bool assay = std::string(j.table) == "ASSAYS";
        // Row and cell tables hold records of more than one submodel, while a read takes only one:
        // submodel 1 for ASSAYS, submodel 2 for SREF. Without this condition the lowest rowid
        // might belong to a submodel that is not read, and the broken id would go unnoticed.
        // EE_SUBMODELREPORTING is left out because SUBMODS is not the table of a single submodel.
        const std::string submodel = assay ? " AND SUBMODELID = 1"
                                     : IsSubmodelSource(j.source) && std::string(j.source) != "EE_SUBMODELREPORTING"
                                         ? " AND SUBMODELID = 2"
                                         : "";
        // Picks exactly one record. For BUY it gives (SELECT MIN(rowid) FROM EE_PURCHASES WHERE
        // MODELID = 1). If no record matched, MIN would be NULL, the UPDATE would change nothing
        // and the table would still read as TABLE_OK, which is why joins without a record need a
        // seed.
        const std::string first = "(SELECT MIN(rowid) FROM " + std::string(j.source) +
                                  " WHERE MODELID = " + std::to_string(j.model) + submodel + ")";
        // Starts again from the pristine file, so the seed has to be repeated. For GROUPMATERIALID
        // in EE_PURCHASES, the seed sets the valid id 6 in all records of model 1, then this
        // UPDATE turns the first one into 99.
        Fresh(pristine, j.model,
              std::string(j.seed) + " UPDATE " + j.source + " SET " + j.column + " = 99 WHERE rowid = " + first + ";");
        // New buffers, so that an error column seen below cannot stem from the clean read.
        Buffers broken(40, 24, 2000, 24);
        EXPECT_EQ(broken.Read(j.table), TABLE_UNMATCHED_RECORD);
        // The error column holds at most eight characters: ALTERNATEMATERIALID is reported as
        // ALTERNAT, while SPANID stays whole. MATERIAL1ID and MATERIAL2ID both become MATERIAL, so
        // only the log lines checked next tell them apart.
        EXPECT_EQ(modeldbtest::Trim(broken.ErrorColumn()), std::string(j.column).substr(0, 8));
        EXPECT_TRUE(LogHas(("a record of " + std::string(j.source)).c_str()));
        EXPECT_TRUE(LogHas(("names " + std::string(j.column) + " 99, which no row of").c_str()));
    }
}

// The table of joins above covers every join the check holds (a submodel's
// rows and cells once: an assay's crude unit has the same).
TEST_F(UnmatchedRecordsTest, TheCasesCoverEveryCheckedJoin)
{
    // Brings an entry of kJoins and a join named by the check to the same form. CAPS for model 2
    // gives "CAPS@global EE_CAPACITYLIMITOVERRIDES.CAPACITYID", and SREF gives "a submodel
    // EE_ROWNAMEMATERIAL.PREFIXID".
    const auto key = [](const Join& j, const std::string& join)
    {
        // A join is written SOURCE.COLUMN, so the part before the dot is the EE_ table.
        const std::string source = join.substr(0, join.find('.'));
        // Plain row and cell tables lose the name of the table asked for, so the cases listed
        // under SREF also count for the same joins under ASSAYS. Sources with ASSAY in their name
        // keep it, since they are tested under ASSAYS itself.
        const std::string table =
            IsSubmodelSource(source) && source != "EE_SUBMODELREPORTING" && source.find("ASSAY") == std::string::npos
                ? std::string("a submodel")
                : std::string(j.table);
        return table + (j.model == 2 ? "@global " : " ") + join;
    };
    // Sets, because kJoins names the same table many times and each time the check returns the
    // same joins again.
    std::set<std::string> tested, checked;
    for (const Join& j : kJoins)
        tested.insert(key(j, std::string(j.source) + "." + j.column));
    // The tables asked about are the ones kJoins names, so a new table needs at least one entry
    // there before its joins are compared.
    for (const Join& j : kJoins)
        for (const CString& join : CheckedJoinsOf(j.table, j.model == 2))
            checked.insert(key(j, join.str()));
    // Compared in one direction: each checked join must have a case. EXPECT lets one run list all
    // the joins that lack one.
    for (const std::string& join : checked)
        EXPECT_TRUE(tested.count(join)) << join;
}

// The other forms of a plant or depot that is not there (no id, a text, a
// depot without its node), a text in a number column and a record given
// twice: each refuses its table with the row and column named.
TEST_F(UnmatchedRecordsTest, OtherFormsOfARecordThatCannotBeReadAreNamed)
{
    const std::filesystem::path pristine = MakeDatabase("pristine.db");
    Db().CloseModelDatabase("TBLMODEL");
    // A condition that selects one record, the first demand allocation of the global model; most
    // of the statements below append it to their WHERE.
    const std::string first = "rowid = (SELECT MIN(rowid) FROM EE_DEMANDALLOCATION WHERE MODELID = 2)";
    const struct
    {
        // As in Join, the name passed to Buffers::Read.
        const char* table;
        // A std::string and not a const char*, since several statements are put together with the
        // condition above.
        std::string sql;
        int result;
        // The expected error key without padding. An unmatched record is named by URG alone,
        // whereas text values and duplicates are expected under the longer URGWEST or URGWESTN.
        const char* row;
        // For an unmatched id this is the database column cut to eight characters, LOCALMOD for
        // LOCALMODELID. For a text or a duplicate it is the column of the table being read: PRICE
        // for PRICEVALUE, COSTP1 for COSTVALUE.
        const char* column;
        // A part of the log line, long enough to show the offending value: NULL, N, 1 or the text
        // itself.
        const char* named;
    } cases[] = {
        {"DEMALLOC", "UPDATE EE_DEMANDALLOCATION SET LOCALMODELID = NULL WHERE " + first, TABLE_UNMATCHED_RECORD, "URG",
         "LOCALMOD", "names LOCALMODELID NULL"},
        {"DEMALLOC", "UPDATE EE_DEMANDALLOCATION SET LOCALMODELID = 'N' WHERE " + first, TABLE_UNMATCHED_RECORD, "URG",
         "LOCALMOD", "names LOCALMODELID N, which no row of EE_MODELS nor EE_DEPOTS"},
        {"DEMALLOC", "DELETE FROM EE_NODES WHERE MODELID = 2 AND NODETAG = 'D1'", TABLE_UNMATCHED_RECORD, "URG",
         "LOCALMOD", "names LOCALMODELID 1"},
        {"DEMAND", "UPDATE EE_DEMAND SET PRICEVALUE = 'x9' WHERE MODELID = 2 AND PRICEVALUE = 40", TABLE_VALUE_IS_TEXT,
         "URGWEST", "PRICE", "the record holds the text \"x9\" where a number belongs"},
        {"DEMALLOC", "UPDATE EE_DEMANDALLOCATION SET COSTVALUE = 'abc' WHERE " + first, TABLE_VALUE_IS_TEXT, "URGWESTN",
         "COSTP1", "holds the text \"abc\""},
        {"DEMALLOC", "INSERT INTO EE_DEMANDALLOCATION SELECT * FROM EE_DEMANDALLOCATION WHERE " + first,
         TABLE_DUPLICATE_ROW, "URGWESTN", "MINP1", "a second record gives the row this column"},
    };
    // The cases cover three results: an id without a partner, a text where a number belongs, and a
    // copy of a record, which gives the same row the same column twice.
    for (const auto& c : cases)
    {
        // The statement tells the cases apart, since four of the six differ only in what they do
        // to EE_DEMANDALLOCATION and one table name would not.
        SCOPED_TRACE(c.sql);
        // Model 2 throughout, because each statement changes records of MODELID 2.
        Fresh(pristine, 2, c.sql);
        Buffers b(40, 24, 2000, 24);
        // An EXPECT, so that the key, column and log line are still checked when the result is not
        // the expected one.
        EXPECT_EQ(b.Read(c.table), c.result);
        EXPECT_EQ(modeldbtest::Trim(b.ErrorKey()), c.row);
        EXPECT_EQ(modeldbtest::Trim(b.ErrorColumn()), c.column);
        EXPECT_TRUE(LogHas(c.named));
    }
}

} // namespace
