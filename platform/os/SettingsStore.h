// The settings store that stands in for the registry and the application
// profile. Keys are backslash-separated paths under a hive; key and value names
// match without regard to case (as the registry matches them) while the store
// keeps the spelling they were created with. Values are typed (REG_SZ text,
// REG_DWORD, REG_BINARY and any other type as raw bytes).
//
// Each hive lives in one human-readable UTF-8 text file in the settings folder
// ($QUOR_SETTINGS_DIR, else $XDG_CONFIG_HOME/quor, else ~/.config/quor):
//
//   ; quor settings HKEY_CURRENT_USER
//   [Software\Maker\Product\Options]
//   "HomeDirectory"=sz:"/home/user/models"
//   "Beep"=dword:00000001
//   "Layout"=hex:01,02,ff
//   @=sz:"the key's default value"
//
// Text is Windows-1252 inside and UTF-8 in the file; control bytes, the quote,
// the backslash and the five bytes the code page leaves undefined are written
// as escapes, so every byte of a value round-trips.
//
// Changes are kept in memory together with a journal of the operations made
// since the last save. Flush (and the destructor) takes an exclusive lock on
// the hive, reads the file again, replays the journal on it and replaces the
// file atomically (temporary file, fsync, rename), so updates made by another
// process in the meantime are kept and a failed save never destroys the file.
//
// A damaged file (a line that cannot be read) leaves the hive empty: callers
// get their defaults and GetLoadStatus tells the file name, the line and the
// reason. The damaged file is never written over: before the next save into
// that hive it is renamed to "<file>.damaged-<yyyymmdd-hhmmss>" and kept.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifndef REG_NONE
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
#endif

enum class SettingsHive
{
    CurrentUser,
    LocalMachine
};

struct SettingsLoadStatus
{
    enum Code
    {
        Ok,        // read without problems
        Missing,   // no file yet: every value has its default
        Damaged,   // a line could not be read: the hive starts empty
        Unreadable // the file exists but could not be read (permissions, I/O)
    };
    Code code = Ok;
    CString fileName; // full path of the hive's file (UTF-8 converted to Windows-1252)
    int line = 0;     // 1-based line of the first problem, 0 when not a line problem
    CString message;  // what is wrong

    BOOL IsProblem() const { return code == Damaged || code == Unreadable; }
    // "<file>: line <n>: <message>" (or without the line), empty when there is no problem.
    CString Describe() const;
};

class CSettingsStore
{
public:
    // A store whose hive files live in `directoryUtf8` (created on first save).
    explicit CSettingsStore(std::string directoryUtf8);
    ~CSettingsStore(); // saves unsaved changes
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // The process-wide store used by the registry functions and the profile.
    // It is created on first use from the environment and saved at exit.
    static CSettingsStore& Global();
    // Saves and drops the process-wide store; the next Global() reads the
    // environment again (used when QUOR_SETTINGS_DIR changes, as in tests).
    static void ResetGlobal();
    // The settings folder that the environment selects.
    static std::string DefaultDirectory();

    const std::string& GetDirectory() const { return m_directory; }
    std::string GetHiveFilePath(SettingsHive hive) const;
    // Loads the hive when needed and tells how that went.
    SettingsLoadStatus GetLoadStatus(SettingsHive hive);

    // Keys. Paths are separated by backslashes; empty parts are ignored and the
    // empty path is the hive's root. Key names may not hold control characters.
    BOOL KeyExists(SettingsHive hive, const CString& path);
    BOOL CreateKey(SettingsHive hive, const CString& path, BOOL* pCreated = nullptr);
    // Deletes a key with everything below it; FALSE when missing or the root.
    BOOL DeleteKey(SettingsHive hive, const CString& path);
    BOOL EnumSubKeys(SettingsHive hive, const CString& path, std::vector<CString>& names);
    // Value names in the order they were first written ("" is the default value).
    BOOL EnumValues(SettingsHive hive, const CString& path, std::vector<CString>& names);

    // Values. Setting creates the key when missing. Text values are stored
    // without a terminating zero (the registry functions add it on reading).
    BOOL SetValue(SettingsHive hive, const CString& path, const CString& name, DWORD type, const std::string& data);
    BOOL GetValue(SettingsHive hive, const CString& path, const CString& name, DWORD& type, std::string& data);
    BOOL DeleteValue(SettingsHive hive, const CString& path, const CString& name);

    BOOL SetString(SettingsHive hive, const CString& path, const CString& name, const CString& value);
    // TRUE only for a REG_SZ or REG_EXPAND_SZ value.
    BOOL GetString(SettingsHive hive, const CString& path, const CString& name, CString& value);
    BOOL SetDword(SettingsHive hive, const CString& path, const CString& name, DWORD value);
    // TRUE only for a 4-byte REG_DWORD value.
    BOOL GetDword(SettingsHive hive, const CString& path, const CString& name, DWORD& value);
    BOOL SetBinary(SettingsHive hive, const CString& path, const CString& name, const std::vector<BYTE>& value);
    BOOL GetBinary(SettingsHive hive, const CString& path, const CString& name, std::vector<BYTE>& value);

    // Saves every hive with unsaved changes. FALSE (and the reason in `error`)
    // when a file could not be written; the changes stay pending then.
    BOOL Flush(CString* error = nullptr);
    BOOL HasUnsavedChanges() const;

    struct Key;
    struct Hive;

private:
    Hive& LoadedHive(SettingsHive hive);
    BOOL SaveHive(SettingsHive hive, Hive& h, CString& error);

    std::string m_directory;
    mutable std::recursive_mutex m_mutex;
    std::unique_ptr<Hive> m_hives[2];
};

// Splits a key path at its backslashes, dropping empty parts.
std::vector<std::string> SplitSettingsPath(const CString& path);
