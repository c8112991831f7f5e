// The model database: models whose input is kept in a database instead of workbooks.
#pragma once

#include "app/core/ResultsTable.h"

// Models are named by their model name (the name of their folder).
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
    virtual BOOL ReadTable(const CString& modelName, const CString& tableName, CResultsTable& out,
                           CString& error) = 0;
    // Writes the model's settings into its model database.
    virtual BOOL SaveSettingsToModelDatabase(const CString& modelName) = 0;
    // Reads the settings kept under modelId in the model's database into the
    // opened model; error receives the reason on failure.
    virtual BOOL ReadSettingsFromModelDatabase(const CString& modelName, long modelId, CString& error) = 0;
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
};
