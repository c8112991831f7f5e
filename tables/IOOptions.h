// The switches handed to every table reader and writer.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CIOOptions : public CObject
{
    DECLARE_DYNAMIC(CIOOptions)
public:
    CIOOptions() { Init(); }
    // Clears the write-mode switches: replaceExisting, skipRecalculation,
    // appendRows, updateExistingOnly and clearChangedAfterMatch.
    void Init();
    virtual int GetLoginTimeout() const { return loginTimeout; }

    int showErrors = 1;
    int showWarnings = 0;
    int logMessages = 1;
    int allowColumnAdditions = 1;
    int allowRowAdditions = 1;
    int createBackup = 0;
    int skipUnsupportedColumns = 1;
    int replaceExisting = 0;
    int skipRecalculation = 0;
    int appendRows = 0;
    int updateExistingOnly = 0;
    int stopAtStarHeader = 1;
    int clearChangedAfterMatch = 0;
    int useColumnFormats = 1;
    int formatWholeColumns = 1;
    int writeTimeStamp = 1;
    int loginTimeout = 15;
    CString backupExtension;
};
