// The documents the outside scenario tool reads through the application's
// callback object: the model's input tables shaped by their kind (purchases,
// sales, capacities, blending, groups, periods and so on), the stream
// properties, and the case list. Each document is a small XML text of lines
// ended by a line feed.
#pragma once

#include "host/ModelTableBuffers.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CQuorModelFile;

// "&" as "&amp;", then the double quote as "&quot;", then "<" as "&lt;".
CString EscapeScenarioText(const CString& text);

// One input table as the tool sees it: names and texts blank-trimmed, 1e30
// for an empty cell.
struct CScenarioTable
{
    std::vector<CString> rows;
    std::vector<CString> texts;
    std::vector<CString> columns;
    std::vector<double> values; // row-major
    int RowCount() const { return static_cast<int>(rows.size()); }
    int ColumnCount() const { return static_cast<int>(columns.size()); }
    double Value(int row, int column) const
    {
        return values[static_cast<std::size_t>(row) * columns.size() + static_cast<std::size_t>(column)];
    }
    // The index of the column named exactly so; -1 when none.
    int FindColumn(const char* name) const;
};

// Reads the model's tables through the table request the engine uses, with
// buffers sized from the model's TableRows, TableColumns and TableRowColumns
// and allocated once; names 9 characters wide for a global periodic model,
// else 8. The case that is current applies its changes.
class CScenarioTableReader
{
public:
    explicit CScenarioTableReader(const CQuorModelFile& model);
    // FALSE when the table could not be read.
    BOOL Read(const CString& tableName, CScenarioTable& table);
    // Whether the reader was made for this model as it stands: its name and
    // the table capacities its settings give (a case may change them).
    bool MadeFor(const CQuorModelFile& model) const;

private:
    static CString Shape(const CQuorModelFile& model);

    CString m_modelName;
    CString m_shape;
    CModelTableBuffers m_buffers;
};

// The table document of a table name ("BLNPROP" reads BLNALL, "CRUDES" reads
// CRDDISTL).
CString BuildScenarioTableDocument(const CQuorModelFile& model, const CString& tableName);
// The "Properties" document: stream qualities of BLNALL and CRDQUAL, API and
// SPG of BUY and UNITS, sorted by tag, quality and period.
CString BuildScenarioPropertiesDocument(const CQuorModelFile& model);

// Lines of a document.
CString ScenarioAttribute(const char* name, const CString& value);
CString ScenarioElementLine(const char* element, const CString& attributes);
