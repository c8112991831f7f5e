// A stream of the streams assistant and the places it occurs: one occurrence
// per table or row family, sorted by the table name, each with the row's
// values named after their columns.
#pragma once

#include "platform/afx/Object.h"
#include "ui/wizard/ValueArray.h"

class CStreamIntersection : public CObject
{
    DECLARE_DYNAMIC(CStreamIntersection)
public:
    enum RowType
    {
        RowNone,
        RowWBAL,
        RowVBAL,
        RowRBAL,
        RowCCAP,
        RowUBAL,
        RowEST
    };

    CStreamIntersection(const char* pszDescription, const char* pszTableName, int nRowType)
        : m_description(pszDescription), m_tableName(pszTableName), m_nRowType(nRowType)
    {
    }

    // "WBAL", "VBAL", "RBAL", "CCAP", "UBAL", "EST"; empty for other types.
    CString GetRowTypeText() const;
    bool operator<(const CStreamIntersection& other) const { return m_tableName < other.m_tableName; }
    bool operator==(const CStreamIntersection& other) const { return m_tableName == other.m_tableName; }

    // Set when the planner edits the description.
    BYTE m_bChanged = FALSE;
    // The occurrence names no row of a table the save could write (a column
    // named by the stream in BLNMIX or BLNSPEC, a capacity row of an assay).
    BOOL m_bNoRow = FALSE;
    // The row it was read from, when that is not the kind's prefix followed
    // by the stream's code (a crude cut, a PCALC pair, an extended tag).
    CString m_rowName;
    CString m_description;
    CString m_tableName;
    int m_nRowType = RowNone;
    CValueArray m_values;
};

typedef CAutoDestructArray<CPtrArray, CStreamIntersection*> CStreamIntersectionArray;

class CStream : public CObject
{
    DECLARE_DYNAMIC(CStream)
public:
    explicit CStream(const char* pszTag) : m_tag(pszTag) {}

    bool operator<(const CStream& other) const { return m_tag < other.m_tag; }
    bool operator==(const CStream& other) const { return m_tag == other.m_tag; }

    CString m_tag;
    CStreamIntersectionArray m_occurrences;
};

typedef CAutoDestructArray<CPtrArray, CStream*> CStreamArray;
