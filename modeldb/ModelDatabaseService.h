// The model database service: opens the database that keeps a model's input
// (over the openers of the table access library), hands the engine's table
// requests to the readers, reads what model loading needs (local models,
// GUID, periods, crude units and pools, submodels) and reads and saves the
// settings and property formulas. Connections are held per model name and
// stay open until the caller closes them.
#pragma once

#include "appcore/ModelDatabase.h"
#include "modeldb/ModelDbKeptResults.h"

#include <map>
#include <set>
#include <string>

class CAdoConnection;
class CDbConnection;
class CQuorModelFile;

class CModelDatabaseService : public IModelDatabase
{
public:
    CModelDatabaseService() = default;
    ~CModelDatabaseService() override;
    CModelDatabaseService(const CModelDatabaseService&) = delete;
    CModelDatabaseService& operator=(const CModelDatabaseService&) = delete;

    BOOL IsAvailable() override { return TRUE; }
    BOOL OpenModelDatabase(const CString& modelName, CString& error) override;
    BOOL IsModelDatabaseOpen(const CString& modelName) override;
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
    int ReadExpertRules(const CString& modelName, const CString& tableName, int numberColumns, int textColumns,
                        int nameWidth, int textWidth, int maxRows, const char* numberNames, const char* textNames,
                        int* rows, char* texts, float* values, const int* numberOptional,
                        const int* textOptional) override;
    int ReadTableIntoRequest(const CString& modelName, const CString& tableName,
                             const EngineTableRequest& request) override;

    void KeepTableReadsForRun(BOOL keep) override;

    BOOL ReadSubmods(const CString& modelName, CString& error) override;
    // Fills the model's list of database submodels (the submodels that are
    // not crude units, in report order). FALSE with the reason in error.
    BOOL ReadSubmods(CQuorModelFile& model, CString& error);

    // The open connection a read of the model runs on: its own, else (for a
    // local model) the open connection of the application's main model.
    CDbConnection* FindConnection(const CString& modelName);

private:
    // The model's connection, opened when needed; null after the failure was
    // written to the run output.
    CDbConnection* ConnectionForTableRead(const CString& modelName);
    void EnsureSubmodelList(CQuorModelFile& model, const CString& tableName);

    std::map<std::string, CAdoConnection*> m_connections; // by upper-case model name
    // While a run lasts: the rows of the table reads' queries, the
    // unsupported tables and the refusals named so far.
    bool m_keepReads = false;
    CModelDbKeptResults m_kept;
    std::set<std::string> m_unsupportedNamed;
    std::set<std::string> m_saidRefusals;
};

// The model of that name: the application's model, one of its local models
// or a compared model; null when none.
CQuorModelFile* FindModelByName(const CString& modelName);

// Installs the model database service and its receipt and shipment readers.
void InstallModelDatabaseService();
