// A simulation-interface exchange file: the input file a user-program server
// reads ("_Inp.txt") or the output file of row/column/value triples the
// engine and the solver read back ("_Out.txt"), in a model folder.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdio>
#include <string>

class CSimulatorFile : public CObject
{
public:
    CSimulatorFile() = default;
    ~CSimulatorFile() override;
    CSimulatorFile(const CSimulatorFile&) = delete;
    CSimulatorFile& operator=(const CSimulatorFile&) = delete;

    // The file name: `name`, "_" and `part` when the part is not empty,
    // "_Inp" (input) or "_Out", ".txt", in the folder of `modelName`.
    static CString MakePath(const CString& name, const CString& part, const CString& modelName, BOOL input);

    // Kind 0 deletes an old file of the path and creates it anew; kinds 1 and
    // 2 need no file and succeed; any other kind is refused. FALSE when
    // refused or when the file cannot be created (see GetError).
    BOOL Open(const CString& name, const CString& part, const CString& modelName, int kind, BOOL input);

    // "%-16s  %+14.6e\n"; a value of exactly 1e30 writes the name padded to
    // 16 and 16 blanks. FALSE when the line cannot be written.
    BOOL WriteInputValue(const CString& tag, double value);
    // "%-16s  %s\n".
    BOOL WriteInputText(const CString& tag, const CString& text);
    // "%-8s  %-8s  %+14.6e\n"; a value of exactly 1e30 leaves the value blank
    // (13 blanks after the column).
    BOOL WriteValue(const CString& row, const CString& column, double value);
    // Closes the file; always TRUE.
    BOOL Close();

    BOOL IsOpen() const { return m_file != nullptr; }
    const CString& GetPath() const { return m_path; }
    // 0 none, 1 kind refused, 2 not created, 3 a line not written.
    int GetError() const { return m_error; }

    // The text of one value as the exchange files write it: "%+14.6e" in the
    // "C" locale.
    static std::string FormatExchangeValue(double value);

private:
    BOOL WriteLine(const std::string& line);

    std::FILE* m_file = nullptr;
    CString m_path;
    int m_kind = 0;
    int m_error = 0;
    BOOL m_input = FALSE;
};
