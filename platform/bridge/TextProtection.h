// Text protection of the model file and of stored connection texts.
//
// A protected text is "QPT1:" followed by the base64 form of a 12-byte
// random nonce, the AES-256-GCM cipher text of the plain bytes and the 16-byte
// authentication tag. It is plain ASCII, never begins with "<" (so a reader
// tells it from XML by its first character), and opens only under the key it
// was made with: a wrong key or a damaged text is refused, never turned into
// some other text.
//
// The key is the installation key: 64 hexadecimal digits kept in the settings
// store (local-machine hive, key GetProtectionKeyPath(), value
// "InstallationKey"). There is no built-in key. When none is configured, the
// first use generates a random one, saves it at once (the settings files are
// readable by their owner only) and reports through the log hook that it did,
// never the key itself. A configured value that is not 64 hex digits is an
// error, not a reason to make a new key: files protected under the old key
// would be lost.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <string>

class CSettingsStore;

// The prefix of every protected text.
#define QUOR_PROTECTED_TEXT_PREFIX "QPT1:"
// The settings-store value that holds the installation key.
#define QUOR_INSTALLATION_KEY_VALUE "InstallationKey"

// "Software\TarvoTech\QuorWin\Bridge" (local-machine hive).
LPCTSTR GetProtectionKeyPath();
// Where the key lives, as messages give it: the value name, its section and
// the settings file of the given settings folder (the folder the environment
// selects when empty), e.g. "InstallationKey in section
// [Software\TarvoTech\QuorWin\Bridge] of the settings file
// /home/user/.config/quor/HKEY_LOCAL_MACHINE.settings".
CString GetInstallationKeySettingName(const std::string& settingsDirectory = std::string());

// TRUE for exactly 64 hexadecimal digits (either case).
BOOL IsValidProtectionKey(const CString& strKey);
// TRUE when the text has the form ProtectText gives (the prefix).
BOOL IsProtectedText(const CString& strText);

// Protects or unprotects with the given key. FALSE and a message in strError
// when the key is not 64 hex digits, the text is not a protected text, or it
// does not open under the key.
BOOL ProtectTextWithKey(const CString& strPlain, const CString& strKey, CString& strProtected, CString& strError);
BOOL UnprotectTextWithKey(const CString& strProtected, const CString& strKey, CString& strPlain, CString& strError);

// The installation key from the settings store (the settings folder the
// environment selects when pStore is null). When none is configured and
// bCreate is set, a key is generated and saved; without bCreate that is an
// error (a new key cannot open what was protected before). FALSE and a
// message naming the setting when the configured value is not a valid key or
// a new key could not be saved.
BOOL GetInstallationKey(CString& strKey, CString& strError, CSettingsStore* pStore = nullptr, bool bCreate = true);

// The same under the installation key. Only protecting makes a key when none
// is configured. The message of a text that does not open names the
// installation key setting.
BOOL ProtectText(const CString& strPlain, CString& strProtected, CString& strError);
BOOL UnprotectText(const CString& strProtected, CString& strPlain, CString& strError);

// Receives the notices of the protection layer (a new key was generated).
// The default writes them to standard error; null restores the default.
typedef void (*ProtectionLogHook)(const char* pszMessage);
void SetProtectionLogHook(ProtectionLogHook hook);
// Forgets the key kept in memory, so the next use reads the store again.
void ResetInstallationKeyCache();
