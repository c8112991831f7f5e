// The data of a submodel calculator window and its .smc file: the window's
// position, the block's column names and columns (activities), rows with
// their coefficients, and the cached BLNXXX, PCALC and PGUESS values.
//
// The file is a framework archive with no object tags: the version (a double,
// 3.3 written; 3.2 and later read), nine int32 window values, the submodel
// and column names, then the columns, rows, blend values, resolvers and (from
// 3.3) guess values, each an int32 count and its records.
#pragma once

#include "smc/SmcRecords.h"

#include "platform/afx/StringList.h"

#include <memory>
#include <vector>

class CArchive;

class CSmcFile
{
public:
    static constexpr double kWriteVersion = 3.3;
    static constexpr double kOldestReadVersion = 3.2;

    CSmcFile() = default;
    CSmcFile(const CSmcFile&) = delete;
    CSmcFile& operator=(const CSmcFile&) = delete;
    virtual ~CSmcFile() = default;

    // Writes the whole object, or reads it; FALSE for a version before 3.2 or
    // any archive failure (the failure's text in GetLastError, naming the file
    // and byte offset). Never throws.
    BOOL Serialize(CArchive& ar);

    // Reads a .smc file: on any failure the object is left empty and the
    // message names the file and the offset where reading stopped.
    BOOL Load(const CString& path, CString& error);
    // Writes the object to a temporary file beside `path` and renames it into
    // place, so a failed write keeps the old file.
    BOOL Save(const CString& path, CString& error) const;

    // Takes over a fresh build's submodel names, column and row order, blend
    // values and resolvers; drops the columns still named in m_columnNames
    // (those the caller found gone). Values and states are left as they are.
    void RefreshFrom(const CSmcFile& fresh);

    // Empties the six arrays and both name lists.
    void Clear();

    CSubmodCalcCol* FindColumn(const CString& name) const;
    CSubmodCalcRow* FindRow(const CString& name) const;
    const CString& GetLastError() const { return m_strLastError; }

    double m_dReadVersion = 0.0;
    double m_dWriteVersion = kWriteVersion;
    int m_nFirstVisibleColumn = 0;
    int m_nFirstVisibleRow = 0;
    int m_nVisibleRows = -1;
    int m_nVisibleColumns = -1;
    int m_nUnknownCount = -1;
    int m_nPlaceholderCount = -1;
    int m_nUsedRowCount = -1;
    int m_nLastFirstRow = 0;
    int m_nLastFirstColumn = 0;
    CStringList m_columnNames;
    CStringList m_submodelNames;
    std::vector<std::unique_ptr<CSubmodCalcCol>> m_columns;
    std::vector<std::unique_ptr<CSubmodCalcRow>> m_rows;
    std::vector<std::unique_ptr<CRowColValue>> m_blendValues;
    std::vector<std::unique_ptr<CPCalcResolver>> m_resolvers;
    std::vector<std::unique_ptr<CRowColValue>> m_guessValues;
    std::vector<std::unique_ptr<CRowColValue>> m_poolQualityValues; // never stored

private:
    void Store(CArchive& ar) const;
    void LoadFrom(CArchive& ar);

    mutable CString m_strLastError;
};
