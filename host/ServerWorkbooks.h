// The workbook side of the simulation-interface servers of kinds 3 (workbook
// with an optional macro), 4 (furnace model through a workbook) and 5
// (workbook with an "Initialise" macro): the inputs go into the sheet
// "Input", the workbook recalculates, and the answers come from the sheet
// "Output". Recalculating and running macros need a spreadsheet program;
// until one is installed the headless implementation answers that workbook
// servers are not available on this platform.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <utility>
#include <vector>

class CServer;

// One row of a server's input specification (key column "Tag", optional
// data columns "Text" and "Value").
struct SiInputSpecRow
{
    CString tag;
    CString text;
    BOOL hasValue = FALSE;
    double value = 0.0;
};

struct SiInputSpecification
{
    BOOL hasTextColumn = FALSE;
    BOOL hasValueColumn = FALSE;
    std::vector<SiInputSpecRow> rows;
};

// One row of a server's "Output" sheet (key column "Row", data columns
// "Column" and "Value").
struct SiServerOutputRow
{
    CString row;
    CString column;
    BOOL hasValue = FALSE;
    double value = 0.0;
};

class IServerWorkbooks
{
public:
    virtual ~IServerWorkbooks() = default;

    // Opens (or, with the keep-open option, activates) the server's workbook
    // before its period loop. 0 when ready; otherwise the result that ends
    // the pass (-1 when the workbook cannot be opened), after its message.
    virtual int OpenServer(const CServer& server, const CString& modelName, const CString& workbookPath) = 0;
    // The input specification from the sheet "Input"; FALSE when it cannot
    // be read.
    virtual BOOL ReadInputSpecification(SiInputSpecification& spec) = 0;
    // One period: writes the (tag, value) rows into the Input sheet, runs the
    // macro, recalculates, exchanges with the furnace model (kind 4) and
    // reads the Output sheet. 0 with the rows; 1 when the period is skipped
    // (a furnace status other than 0); a negative result ends the pass.
    virtual int ExchangePeriod(const std::vector<std::pair<CString, double>>& inputs,
                               std::vector<SiServerOutputRow>& outputs) = 0;
    // After the period loop: saves and closes the workbook as the options say.
    // 0, or -3 / -4 when saving or closing failed.
    virtual int CloseServer() = 0;
};

class CUnavailableServerWorkbooks : public IServerWorkbooks
{
public:
    // Reports that workbook servers are not available and answers -1.
    int OpenServer(const CServer& server, const CString& modelName, const CString& workbookPath) override;
    BOOL ReadInputSpecification(SiInputSpecification&) override { return FALSE; }
    int ExchangePeriod(const std::vector<std::pair<CString, double>>&, std::vector<SiServerOutputRow>&) override
    {
        return -1;
    }
    int CloseServer() override { return 0; }
};

// The program's workbook-server implementation (the headless one until
// another is installed). Installing null puts the headless one back.
IServerWorkbooks& GetServerWorkbooks();
void SetServerWorkbooks(std::unique_ptr<IServerWorkbooks> workbooks);
