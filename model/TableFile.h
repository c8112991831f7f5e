// One source of a model input table: a workbook or database file (relative to
// the model folder, or absolute), optionally followed by a sheet or table part
// in square brackets. The text is kept in lower case.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

class CTableFile : public CObject
{
    DECLARE_DYNAMIC(CTableFile)

public:
    CTableFile(const CString& strSource, bool bEnabled, const COleDateTime& timeStamp);

    // The file part (before the first "[") and the bracket part.
    CString GetFilePart() const;
    CString GetBracketPart() const;
    // The sheet or table in brackets as the planner spelled it, for display.
    CString GetGivenBracketPart() const;
    // The file part as the planner spelled it, for messages.
    CString GetGivenFilePart() const;
    // The whole source as the planner spelled it, as the model file keeps it.
    CString GetGivenSource() const;
    // The file part as the planner spelled it, made absolute against the
    // model folder; the part dropped.
    CString GetFullPath(const CString& strModelDir) const;
    // FALSE for a disabled source. For an enabled one: a missing file has
    // changed exactly when a valid time stamp is stored; an existing one has
    // changed unless its modification time equals the stored stamp.
    BOOL HasChanged(const CString& strModelDir) const;
    // Moves the source into another folder: the file name of the current full
    // path placed in strNewFolder, made relative to the model folder, with the
    // old bracket part. The new text is not lower-cased.
    void Relocate(const CString& strModelDir, const CString& strNewFolder);

    // Sources compare by their text, ignoring case.
    bool operator==(const CTableFile& other) const { return m_strSource.CompareNoCase(other.m_strSource) == 0; }
    bool operator<(const CTableFile& other) const { return m_strSource.CompareNoCase(other.m_strSource) < 0; }

    CString m_strSource;
    // The source as the model file or the planner spelled it, for display.
    CString m_strGivenSource;
    bool m_bEnabled;
    COleDateTime m_timeStamp;
    // A workbook a run wrote and added for its own reading (the generated
    // receipt and shipment tables): not kept in the model file.
    bool m_bAddedByRun = false;
};

// The modification time of a file in local time: null when the file's status
// cannot be read, invalid when the time cannot be converted.
COleDateTime GetFileModificationTime(const CString& strPath);
