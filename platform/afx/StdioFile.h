// CStdioFile: a buffered file (C stream) with line-oriented text reading.
// Text mode (the default unless typeBinary is given) strips "\r\n" as well
// as "\n" when reading lines; text is written as given, without translation.
#pragma once

#include <cstdio>

#include "platform/afx/File.h"

class CStdioFile : public CFile
{
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    // Wraps an open stream (stdin, stdout...); it is not closed on delete.
    explicit CStdioFile(FILE* pOpenStream);
    // Opens the file; throws CFileException on failure.
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    // Writes the text as it stands (no newline is added).
    virtual void WriteString(LPCTSTR lpsz);
    // Up to nMax - 1 characters, keeping the newline ("\r\n" becomes "\n" in
    // text mode); null at the end of the file.
    virtual LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    // The next line without its newline; FALSE at the end of the file.
    virtual BOOL ReadString(CString& rString);

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    FILE* m_pStream;

private:
    void CheckOpen() const;
    BOOL m_bText = TRUE;
};
