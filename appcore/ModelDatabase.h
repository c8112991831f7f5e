// The model database: models whose input is kept in a database instead of workbooks.
#pragma once

#include "appcore/ResultsTable.h"
#include "formats/engine/TableRequest.h"

#include <vector>

// One local model of a global model as the model database lists it (EE_MODELS
// with its node and the local model's index entry). A record whose name is not
// a text keeps its code alone: empty name, not reported, id -1.
struct ModelDbLocalModel
{
    CString code;           // NODETAG: the local model's code
    CString name;           // MODELNAME of the local model: its folder name
    BYTE reportFlag = 0;    // REPORTFLAG given and not 0
    LONG localModelId = -1; // LOCALMODELID; -1 when none is given
};

// One crude of the crude pools: the pools of the crude units it feeds and its
// running number among the crudes of cut type 2.
struct ModelDbCrudeCut
{
    CString name;               // MATERIALTAG
    std::vector<LONG> pools;    // distinct pool numbers 1 to 36, in order of first appearance
    bool cutNumberRead = false; // a cut type was read for the crude
    LONG cutNumber = -1;        // when read: the running number of cut type 2, else -1
};

// What the crude pools of one model hold (EE_SUBMODELS, EE_CRUDEPOOLS, EE_CRUDES).
struct ModelDbCrudePools
{
    std::vector<LONG> crudeUnitSubmodelIds; // SUBMODELID of the crude-unit submodels, in result order
    std::vector<ModelDbCrudeCut> cuts;      // each crude with pool rows once, in order of first appearance
    std::vector<CString> columnTags;        // distinct crude-unit column tags
    std::vector<CString> crudes;            // distinct crudes of EE_CRUDES
};

// One period row of the model database (EE_PERIODS with EE_PERIODCASES).
struct ModelDbPeriod
{
    CString tag;
    CString description;
    double length = 1.0;
    double pvf = 1.0;
    bool recurse = false;
    bool mip = false;
    double startDate = 0.0;     // OLE date
    bool startDateValid = true; // FALSE when the row gives no start date
};

// Models are named by their model name (the name of their folder). The reads
// below run on the database the caller opened with OpenModelDatabase under
// the same name; modelId is the model's DatabaseModelID. Each fills its out
// values only from what it read, and FALSE with the reason in error means the
// read failed (what was read before the failure may be in the out values).
class IModelDatabase
{
public:
    virtual ~IModelDatabase() = default;

    virtual BOOL IsAvailable() = 0;
    // Opens the database that keeps the model's input; error receives the reason on failure.
    virtual BOOL OpenModelDatabase(const CString& modelName, CString& error) = 0;
    virtual BOOL IsModelDatabaseOpen(const CString& modelName) = 0;
    virtual BOOL CloseModelDatabase(const CString& modelName) = 0;
    // Reads one input table of the model.
    virtual BOOL ReadTable(const CString& modelName, const CString& tableName, CResultsTable& out, CString& error) = 0;
    // Writes the model's settings into its model database.
    virtual BOOL SaveSettingsToModelDatabase(const CString& modelName) = 0;
    // Reads the settings kept under modelId in the model's database into the
    // opened model; error receives the reason on failure.
    // A local model's settings are read under its own name and id from the
    // database of its main model, which the caller has opened; the local
    // model's file is then among the application's local model files.
    virtual BOOL ReadSettingsFromModelDatabase(const CString& modelName, long modelId, CString& error) = 0;
    // The local models of a global model, in the order the database gives them.
    virtual BOOL ReadModelsList(const CString& modelName, long modelId, std::vector<ModelDbLocalModel>& out,
                                CString& error) = 0;
    // The model's GUID (MODELGUID of EE_MODELINDEX); empty when it has none.
    virtual BOOL ReadModelGuid(const CString& modelName, long modelId, CString& guid, CString& error) = 0;
    // The model's crude-unit submodels, crude pools and crudes. bExtendedTags:
    // crude-unit column tags are the full submodel tags, else the tags
    // without their first character.
    virtual BOOL ReadCrudePools(const CString& modelName, long modelId, BOOL bExtendedTags, ModelDbCrudePools& out,
                                CString& error) = 0;
    // The tags of the model's crude-unit submodels, each once, in result order.
    virtual BOOL ReadCrudeUnitTags(const CString& modelName, long modelId, std::vector<CString>& tags,
                                   CString& error) = 0;
    // The model's periods, one per period row, in result order.
    virtual BOOL ReadPeriods(const CString& modelName, long modelId, std::vector<ModelDbPeriod>& out,
                             CString& error) = 0;
    // Fills the named model's list of database submodels (the submodels that
    // are not crude units, in report order), which the table delivery and the
    // host's table list search.
    virtual BOOL ReadSubmods(const CString& modelName, CString& error) = 0;
    // Reads the expert rules of the model into the engine's named-column
    // buffers: the engine names its number and text columns (nameWidth
    // characters each, optional where the flag is nonzero), the rows go into
    // the text buffer (maxRows x textColumns cells of textWidth) and the value
    // buffer (maxRows x numberColumns floats). Only the table EXPERT has rows.
    // Answers the result code of the engine's blend-optimisation table service.
    virtual int ReadExpertRules(const CString& modelName, const CString& tableName, int numberColumns, int textColumns,
                                int nameWidth, int textWidth, int maxRows, const char* numberNames,
                                const char* textNames, int* rows, char* texts, float* values, const int* numberOptional,
                                const int* textOptional) = 0;
    // Delivers one input table of the model into the buffers of the engine's
    // table request. Rows already delivered are merged by key. Answers
    // TABLE_OK when delivered, else the result code of the table request
    // (TABLE_FILE_ERROR when the database cannot be opened or read).
    virtual int ReadTableIntoRequest(const CString& modelName, const CString& tableName,
                                     const EngineTableRequest& request) = 0;
    // TRUE while a run lasts (set at its start, cleared at its end): the
    // table reads keep the rows of each query and answer the same query from
    // them, so a run reads each table from the database once and names an
    // unsupported table once.
    virtual void KeepTableReadsForRun(BOOL keep) { (void)keep; }
};

class CUnavailableModelDatabase : public IModelDatabase
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL OpenModelDatabase(const CString& modelName, CString& error) override;
    BOOL IsModelDatabaseOpen(const CString&) override { return FALSE; }
    BOOL CloseModelDatabase(const CString& modelName) override;
    BOOL ReadTable(const CString& modelName, const CString& tableName, CResultsTable& out, CString& error) override;
    BOOL SaveSettingsToModelDatabase(const CString& modelName) override;
    BOOL ReadSettingsFromModelDatabase(const CString& modelName, long modelId, CString& error) override;
    BOOL ReadModelsList(const CString& modelName, long modelId, std::vector<ModelDbLocalModel>& out,
                        CString& error) override;
    BOOL ReadModelGuid(const CString& modelName, long modelId, CString& guid, CString& error) override;
    BOOL ReadCrudePools(const CString& modelName, long modelId, BOOL bExtendedTags, ModelDbCrudePools& out,
                        CString& error) override;
    BOOL ReadCrudeUnitTags(const CString& modelName, long modelId, std::vector<CString>& tags, CString& error) override;
    BOOL ReadPeriods(const CString& modelName, long modelId, std::vector<ModelDbPeriod>& out, CString& error) override;
    BOOL ReadSubmods(const CString& modelName, CString& error) override;
    // Reports the service as not available and answers 20 (nothing read).
    int ReadExpertRules(const CString& modelName, const CString& tableName, int numberColumns, int textColumns,
                        int nameWidth, int textWidth, int maxRows, const char* numberNames, const char* textNames,
                        int* rows, char* texts, float* values, const int* numberOptional,
                        const int* textOptional) override;
    // Reports the service as not available and answers TABLE_NOT_FOUND (nothing delivered).
    int ReadTableIntoRequest(const CString& modelName, const CString& tableName,
                             const EngineTableRequest& request) override;
};
