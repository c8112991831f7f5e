// The table list of a model folder's model file, read alone (no settings,
// servers or anything else): whether a folder is a model folder, and which
// of its files are the model's own input tables, which clean-up never
// touches whatever their names.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CModelFileTableList
{
public:
    struct Table
    {
        CString name;
        int kind = 0;
        std::vector<CString> sources; // source texts as the model file holds them
        std::vector<bool> enabled;
    };

    // Reads "QuorModel.qorx" of the folder (a protected one is unprotected
    // with the installation key). FALSE when the folder holds no model file.
    // TRUE otherwise; IsRead() then tells whether the table list could be
    // read (GetError says why not).
    BOOL Load(const CString& folder);
    // Reads the Tables element of a model file's text.
    BOOL ReadXml(const std::string& text);

    bool IsRead() const { return m_bRead; }
    const CString& GetError() const { return m_strError; }
    const CString& GetFolder() const { return m_strFolder; }
    const std::vector<Table>& Tables() const { return m_tables; }

    // TRUE when the path names the file of a source of any table (each made
    // absolute against the model folder, its bracketed part dropped),
    // compared without regard to case.
    BOOL IsModelInputFile(const CString& path) const;
    // The full paths of every source, in table and source order.
    std::vector<CString> SourcePaths() const;

private:
    CString m_strFolder;
    std::vector<Table> m_tables;
    bool m_bRead = false;
    CString m_strError;
};

// The file system path of a program path, lower-cased, for comparing paths
// without regard to case.
std::string FoldedPath(const CString& path);
// The program path as the file system spells it: "/" between the parts, the
// parts that exist in their spelling on disk (sources are kept lower-cased).
CString DiskPath(const CString& path);
