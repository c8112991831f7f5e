/*
 * Answers for a model database that is not available: each operation fails, and no model data is
 * read or written. Failures are reported to the user, except in ReadSubmods, and operations with
 * an error argument also put the reason there. Results that the caller passes in as lists, tables
 * or texts are reset first, so nothing from an earlier read can be taken for a new result. No
 * state is kept between calls, so they may come in any order.
 */
#include "appcore/ModelDatabase.h"

#include "appcore/NotAvailable.h"

namespace
{
const char kService[] = "The model database";

// Reports that the read was not done and gives the reason in error.
BOOL NotRead(const char* what, const CString& modelName, CString& error)
{
    // Completes the phrase used for both the error text and the report: "the periods" and model
    // "M1" give "reading the periods of model M1".
    CString operation = CString("reading ") + what + " of model " + modelName;
    error = FormatNotAvailable(kService, operation.GetString());
    ReportNotAvailable(kService, operation.GetString());
    return FALSE;
}
} // namespace

BOOL CUnavailableModelDatabase::OpenModelDatabase(const CString& modelName, CString& error)
{
    CString operation = "opening the database of model " + modelName;
    error = FormatNotAvailable(kService, operation.GetString());
    ReportNotAvailable(kService, operation.GetString());
    return FALSE;
}

// Leaves the reason in error alone and reports nothing itself, so a caller that ignores error gets
// only FALSE.
BOOL CUnavailableModelDatabase::ReadSubmods(const CString& modelName, CString& error)
{
    error = FormatNotAvailable(kService, CString("reading the submodels of model " + modelName).GetString());
    return FALSE;
}

BOOL CUnavailableModelDatabase::CloseModelDatabase(const CString& modelName)
{
    // There is no error argument here, so the report is the only place where the reason appears.
    ReportNotAvailable(kService, CString("closing the database of model " + modelName).GetString());
    return FALSE;
}

BOOL CUnavailableModelDatabase::ReadTable(const CString& modelName, const CString& tableName, CResultsTable& out,
                                          CString& error)
{
    // The reset must come before the name is set, or it would wipe it. The caller gets an empty
    // table that still says which one was asked for.
    out = CResultsTable();
    out.m_strName = tableName;
    CString operation = "reading table " + tableName + " of model " + modelName;
    error = FormatNotAvailable(kService, operation.GetString());
    ReportNotAvailable(kService, operation.GetString());
    return FALSE;
}

BOOL CUnavailableModelDatabase::SaveSettingsToModelDatabase(const CString& modelName)
{
    ReportNotAvailable(kService, CString("saving the settings of model " + modelName).GetString());
    return FALSE;
}

// The opened model keeps the settings it has; only error is changed.
BOOL CUnavailableModelDatabase::ReadSettingsFromModelDatabase(const CString& modelName, long, CString& error)
{
    CString operation = "reading the settings of model " + modelName;
    error = FormatNotAvailable(kService, operation.GetString());
    ReportNotAvailable(kService, operation.GetString());
    return FALSE;
}

int CUnavailableModelDatabase::ReadExpertRules(const CString& modelName, const CString& tableName, int, int, int, int,
                                               int, const char*, const char*, int* rows, char*, float*, const int*,
                                               const int*)
{
    // The text and value buffers are left untouched, so the zero row count is what tells the
    // caller not to use them. A null rows is accepted.
    if (rows != nullptr)
        *rows = 0;
    ReportNotAvailable(kService, CString("reading table " + tableName + " of model " + modelName).GetString());
    return 20;
}

BOOL CUnavailableModelDatabase::ReadModelsList(const CString& modelName, long, std::vector<ModelDbLocalModel>& out,
                                               CString& error)
{
    out.clear();
    return NotRead("the local models", modelName, error);
}

BOOL CUnavailableModelDatabase::ReadModelGuid(const CString& modelName, long, CString& guid, CString& error)
{
    guid.Empty();
    return NotRead("the model GUID", modelName, error);
}

BOOL CUnavailableModelDatabase::ReadCrudePools(const CString& modelName, long, BOOL, ModelDbCrudePools& out,
                                               CString& error)
{
    // A fresh object empties all four lists at once.
    out = ModelDbCrudePools();
    return NotRead("the crude pools", modelName, error);
}

BOOL CUnavailableModelDatabase::ReadCrudeUnitTags(const CString& modelName, long, std::vector<CString>& tags,
                                                  CString& error)
{
    tags.clear();
    return NotRead("the crude-unit submodels", modelName, error);
}

BOOL CUnavailableModelDatabase::ReadPeriods(const CString& modelName, long, std::vector<ModelDbPeriod>& out,
                                            CString& error)
{
    out.clear();
    return NotRead("the periods", modelName, error);
}

// The request is not touched, so rows delivered into its buffers earlier stay as they are; the
// caller learns the outcome from the result code alone.
int CUnavailableModelDatabase::ReadTableIntoRequest(const CString& modelName, const CString& tableName,
                                                    const EngineTableRequest&)
{
    ReportNotAvailable(kService, CString("reading table " + tableName + " of model " + modelName).GetString());
    return TABLE_NOT_FOUND;
}
