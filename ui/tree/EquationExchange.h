// The exchange of a model's user equations with a workbook: one row per
// group and equation (in the node list's order) and per variable (in the
// variable list's order), fourteen columns each. The workbook is ours: one
// sheet "NonLinearEquations", a header row of the fourteen column names,
// then one row per exchange row; flags "TRUE" or "FALSE", a number that is
// not set (1e30) and a column the row's kind does not use left blank.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <vector>

class CQuorModelFile;

struct EquationExchangeRow
{
    CString kind; // "EQUATION GROUP", "EQUATION", "VARIABLE"
    CString name;
    CString description;
    CString parent;
    bool isNew = false;
    bool periodic = false;
    CString formula;
    CString type;
    double rhs = 0.0;
    double min = 0.0;
    double max = 0.0;
    double objFn = 0.0;
    double initial = 0.0;
    bool suppressed = false;
};

// The fourteen column names of the header row, in column order.
const std::vector<CString>& EquationExchangeColumns();
inline constexpr const char* kEquationExchangeSheet = "NonLinearEquations";
inline constexpr const char* kEquationExchangeLog = "NonLinearEquations_ImportExport_Errors.log";

// The workbook side of the exchange: writes the rows to a new workbook and
// reads them from a sheet. A sheet without one of the columns, or with a
// number or flag that does not read, gives false with a message naming the
// row and the column, and no rows.
class QuorImportExportWrapper
{
public:
    bool ExportNLEquations(const CString& path, const std::vector<EquationExchangeRow>& rows, CStringArray& messages);
    bool ImportNLEquations(const CString& path, const CString& sheet, std::vector<EquationExchangeRow>& rows,
                           CStringArray& messages);
};

// The rows of the model's groups, equations and variables.
std::vector<EquationExchangeRow> BuildEquationExchangeRows(const CQuorModelFile& model);
// Replaces the model's user equations by the rows (kinds compared exactly;
// other kinds are skipped with a message), then sorts and binds them.
void ApplyEquationExchangeRows(CQuorModelFile& model, const std::vector<EquationExchangeRow>& rows,
                               CStringArray& messages);

bool ExportUserEquations(const CQuorModelFile& model, const CString& path, CStringArray& messages);
// False (and the model's equations as they were) when the sheet could not
// be read; else the equations are replaced and the input marked changed.
bool ImportUserEquations(CQuorModelFile& model, const CString& path, const CString& sheet, CStringArray& messages);

// Writes the error log in the folder (date and time, the folder, one line
// per message); nothing without messages. The log's path.
CString WriteEquationExchangeLog(const CString& folder, const CStringArray& messages);
