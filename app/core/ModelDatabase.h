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
    // Reads the expert rules of the model into the engine's named-column
    // buffers: the engine names its number and text columns (nameWidth
    // characters each, optional where the flag is nonzero), the rows go into
    // the text buffer (maxRows x textColumns cells of textWidth) and the value
    // buffer (maxRows x numberColumns floats). Only the table EXPERT has rows.
    // Answers the result code of the engine's blend-optimisation table service.
    virtual int ReadExpertRules(const CString& modelName, const CString& tableName, int numberColumns,
                                int textColumns, int nameWidth, int textWidth, int maxRows, const char* numberNames,
                                const char* textNames, int* rows, char* texts, float* values,
                                const int* numberOptional, const int* textOptional) = 0;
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
    // Reports the service as not available and answers 20 (nothing read).
    int ReadExpertRules(const CString& modelName, const CString& tableName, int numberColumns, int textColumns,
                        int nameWidth, int textWidth, int maxRows, const char* numberNames, const char* textNames,
                        int* rows, char* texts, float* values, const int* numberOptional,
                        const int* textOptional) override;
};
