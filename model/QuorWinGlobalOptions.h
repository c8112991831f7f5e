// The program options of the workstation user, kept in the settings store
// under HKEY_CURRENT_USER\Software\TarvoTech\QuorWin\Options. The object only
// moves values between memory and the store: the rest of the program reads
// and assigns its public members, and nothing is written until Save runs
// (WriteSolvingModelFlag alone writes at once). Failures of the store are not
// reported: a missing or mistyped value gives its default, a failed write is
// skipped.
#pragma once

#include "appcore/RunLog.h"
#include "platform/afx/String.h"
#include "platform/afx/StringList.h"
#include "platform/afx/Types.h"

class CQuorWinGlobalOptions
{
public:
    CQuorWinGlobalOptions();
    virtual ~CQuorWinGlobalOptions();
    CQuorWinGlobalOptions(const CQuorWinGlobalOptions&) = delete;
    CQuorWinGlobalOptions& operator=(const CQuorWinGlobalOptions&) = delete;

    // Reads every option (defaults for what is missing); writes "SolvingModel" = 0 first.
    void Load();
    // Writes every option that is stored (read-only values are left alone).
    void Save();
    // Writes "SolvingModel" (0 or 1) at once.
    void WriteSolvingModelFlag(bool solving);
    // "DatabaseOutputFormat" begins with "dBase".
    bool IsDbaseOutputFormat() const;
    // "DatabaseOutputFormat" is one of the Access 97 and Access 95 names (long or short form).
    bool IsAccess97OrOlderFormat() const;
    bool IsOldAccessFormat() const { return IsAccess97OrOlderFormat(); }

    // Long (memory) and short (store) forms of the Access format names; any
    // other text passes unchanged.
    static CString ToShortAccessFormat(const CString& strFormat);
    static CString ToLongAccessFormat(const CString& strFormat);

    // The key of the report paths that Load makes sure exist (…\QuorWin\QuorRpt).
    static CString GetReportKeyPath();

#define QUOR_OPT_DWORD(name, def, stored) int name = 0;
#define QUOR_OPT_TEXT(name, def, stored) CString name;
#define QUOR_OPT_NUMBER(name, def, fmt) double name = 0.0;
#include "model/QuorWinGlobalOptions.def"
#undef QUOR_OPT_DWORD
#undef QUOR_OPT_TEXT
#undef QUOR_OPT_NUMBER

    // Not stored: always 2 (other code tests it for 1).
    int WorkbookIoMode = 2;
    // Not stored: set by the diagnostic document, reset when a model closes.
    int DiagnosticState = 0;
    // Not stored: whether results tables get their key index; copied into the
    // settings of a model file older than its own database settings.
    int CreateIndexes = 1;

    // The models of a multiple-model run ("MultipleModel0", "MultipleModel1", ...).
    CStringList MultipleModels;
    // Integration servers in pairs ("SvcServer1"/"SvcServerAndPort1", ...): both lists have the same length.
    CStringList SvcServers;
    CStringList SvcServerAndPorts;

    // "Software\TarvoTech\QuorWin\Options".
    CString KeyPath;
    // "MultipleModel" entries found by the last Load or written by the last Save.
    int StoredModelCount = 0;
    // Not stored: Load has run, so every option holds its stored value or its
    // default (before, every member is zero).
    bool Loaded = false;
};

// The text colours of warnings and errors (GetWarningTextColor and its
// siblings, appcore/RunLog.h) are stored with the program options as the six
// byte values "RWarning" ... "BError".
