// The documents of the text windows: run logs that grow while a run writes
// into them, listings and reports written by the engine, the data-validation
// output. A CTxtDoc is a document over the text tables of CTxtDocText: it
// opens a listing whole (refusing one that keeps changing while read, never
// showing it half written), saves it back unchanged through a temporary file,
// names its window relative to a base folder, and reads the file again when
// it changed on disk.
#pragma once

#include "platform/uicore/Document.h"
#include "util/text/TxtDocText.h"

#include <functional>

// The hint a reload gives the views: the whole text is new.
constexpr long TXT_HINT_RELOADED = -1;

class CTxtDoc : public CDocument, public CTxtDocText
{
public:
    using BaseDirectoryProvider = std::function<CString()>;

    CTxtDoc();

    BOOL OnNewDocument() override;
    // Reads the file; a failure is reported with the path and leaves the
    // document empty; NUL bytes turned into "." are reported once.
    BOOL OnOpenDocument(const CString& path) override;
    // Writes the text exactly as held, replacing the file only when complete.
    BOOL OnSaveDocument(const CString& path) override;
    void DeleteContents() override;
    // The title is the path relative to the base folder (the process's
    // current folder unless a provider is set).
    void SetPathName(const CString& path, BOOL bAddToMRU = TRUE) override;
    void SetBaseDirectoryProvider(BaseDirectoryProvider provider) { m_baseDirectory = std::move(provider); }

    // A listing changed on disk is read again and its views updated (hint
    // TXT_HINT_RELOADED); one that
    // can no longer be read keeps its text and the user is told. TRUE when
    // the document was read again.
    BOOL CheckDiskChange();

    // Appends run-log text (LF-separated) and marks the document modified.
    BOOL AppendText(const char* pszText);

protected:
    // How the bytes of a file become the document's text (sections for a global data validation).
    virtual BOOL LoadBytes(std::string bytes) { return LoadText(std::move(bytes)); }
    virtual CString NulReplacedMessage() const;

private:
    BaseDirectoryProvider m_baseDirectory;
};

// A log document that closes without asking when it has no file.
class CTxtLogDoc : public CTxtDoc
{
public:
    BOOL SaveModified() override;
};
