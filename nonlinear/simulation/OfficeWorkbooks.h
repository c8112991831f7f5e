// Workbook servers through LibreOffice: the server's workbook is read, the
// inputs go into a temporary copy (its formulas kept), LibreOffice
// recalculates the copy headless in a profile of its own that recalculates
// every formula on loading, and the outputs are read from the result. The
// server's own workbook is never written. Workbook macros have no engine
// here: a server that names one fails, saying so.
#pragma once

#include "host/ServerWorkbooks.h"

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CServer;
class CSiOutputValue;
class CWorkbook;
class CXlsxEditor;

// A temporary folder removed with everything in it.
class CScratchFolder
{
public:
    CScratchFolder();
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Recalculates the .xlsx workbook `input` through LibreOffice into `output`
// (same format). FALSE with the reason: LibreOffice missing, failing or too
// slow.
BOOL RecalculateWorkbookCopy(const std::filesystem::path& input, const std::filesystem::path& output, CString& error);

// Reads the Output sheet of the recalculated workbook into the server's
// outputs (values found take status 1); "MESSAGE" rows go to the run log and
// the listing. FALSE when the sheet or its header is missing (named).
BOOL ReadWorkbookOutputSheet(CWorkbook& book, const CServer& server, std::vector<CSiOutputValue*>& outputs,
                             const CString& periodCode);

// The text the exchange writes for a server that names a macro.
CString MacroNotAvailableText(const CString& macro, const CString& workbook);

// The workbook servers of the recursion's server pass (kinds 3 and 5; the
// furnace model of kind 4 is not available).
class COfficeServerWorkbooks : public IServerWorkbooks
{
public:
    COfficeServerWorkbooks();
    ~COfficeServerWorkbooks() override;
    int OpenServer(const CServer& server, const CString& modelName, const CString& workbookPath) override;
    BOOL ReadInputSpecification(SiInputSpecification& spec) override;
    int ExchangePeriod(const std::vector<std::pair<CString, double>>& inputs,
                       std::vector<SiServerOutputRow>& outputs) override;
    int CloseServer() override;

private:
    CString m_path;
    CString m_macro;
    int m_kind = 0;
    std::unique_ptr<CXlsxEditor> m_editor;
};
