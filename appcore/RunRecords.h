// Small record types of the run loop, the warning filter and the automation.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/StringList.h"
#include "platform/afx/Types.h"

// One entry of the warning filter lists: a key (two texts joined by ":") and a
// leading part of the warning text (empty: any text).
class CWarningMsg
{
public:
    CWarningMsg(const CString& key, const CString& text) : m_strKey(key), m_strText(text) {}
    virtual ~CWarningMsg() = default;

    // Order by key, then by text (case-sensitive).
    bool operator<(const CWarningMsg& other) const;
    // Match of this probe with a filter entry: equal keys, and the probe's text
    // begins with the entry's text. Not symmetric: an entry with an empty text
    // matches every probe with its key.
    bool operator==(const CWarningMsg& entry) const;

    CString m_strKey;
    CString m_strText;
};

// A value at a row and a column, as the submodel calculator automation reads it.
class CRowColValue
{
public:
    CRowColValue(const CString& rowName, const CString& columnName) : m_strRow(rowName), m_strColumn(columnName) {}
    virtual ~CRowColValue() = default;

    // Order by row name, then column name; equal when both are equal (case-sensitive).
    bool operator<(const CRowColValue& other) const;
    bool operator==(const CRowColValue& other) const;

    CString m_strRow;
    CString m_strColumn;
    double m_dValue = 1e30; // unset
};

// One row of the submodel calculator's evaluation results: the row name, its
// text, its Use flag and its balance (1e30: none).
class CSmcRowInfo
{
public:
    CSmcRowInfo() = default;
    CSmcRowInfo(const CString& rowName, const CString& columnName) : m_strRow(rowName), m_strColumn(columnName) {}
    virtual ~CSmcRowInfo() = default;

    bool operator<(const CSmcRowInfo& other) const;
    bool operator==(const CSmcRowInfo& other) const;

    CString m_strRow;
    CString m_strColumn;
    double m_dValue = 0.0;
    bool m_bUse = false;
};

// A tag with its position; ordered and matched by the tag (case-sensitive).
class CTagIndex
{
public:
    CTagIndex(const CString& tag, int index) : m_strTag(tag), m_nIndex(index) {}
    virtual ~CTagIndex() = default;

    bool operator<(const CTagIndex& other) const { return m_strTag < other.m_strTag; }
    bool operator==(const CTagIndex& other) const { return m_strTag == other.m_strTag; }

    CString m_strTag;
    int m_nIndex = 0;
};

// Result of one case of a run, as the case status reporting records it.
class CCaseResultData
{
public:
    CCaseResultData() = default; // both times zero and valid
    virtual ~CCaseResultData() = default;

    // Ordered and matched by case number.
    bool operator<(const CCaseResultData& other) const { return m_nCaseNumber < other.m_nCaseNumber; }
    bool operator==(const CCaseResultData& other) const { return m_nCaseNumber == other.m_nCaseNumber; }

    int m_nCaseNumber = 0;
    float m_fObjective = 0.0f;
    int m_nStatusCode = 0; // solution status code 0-10
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    double m_dPercentComplete = 0.0;
};

// A table built from the matrix generator component's answers: its name and lines.
class CInternalTable
{
public:
    CInternalTable() = default;
    explicit CInternalTable(const CString& name) : m_strName(name) {}
    virtual ~CInternalTable() = default;

    // Ordered and matched by name (case-sensitive).
    bool operator<(const CInternalTable& other) const { return m_strName < other.m_strName; }
    bool operator==(const CInternalTable& other) const { return m_strName == other.m_strName; }

    CString m_strName;
    CStringList m_lines;
};
