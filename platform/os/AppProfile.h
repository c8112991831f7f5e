// The application profile: the framework's GetProfile.../WriteProfile...
// functions over the settings store. Sections are keys under
// HKEY_CURRENT_USER\Software\<registry key>\<application name>
// (Software\<application name> while no registry key is set).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CSettingsStore;

class CAppProfile
{
public:
    // `store` defaults to the process-wide settings store.
    explicit CAppProfile(LPCTSTR appName = "", CSettingsStore* store = nullptr);

    void SetRegistryKey(LPCTSTR company) { m_registryKey = company ? company : ""; }
    void SetAppName(LPCTSTR appName) { m_appName = appName ? appName : ""; }
    const CString& GetRegistryKeyName() const { return m_registryKey; }
    const CString& GetAppName() const { return m_appName; }

    // "Software\<registry key>\<application name>" (HKEY_CURRENT_USER).
    CString GetAppRegistryKeyPath() const;
    CString GetSectionKeyPath(LPCTSTR section) const;

    // The DWORD value, else the default (also when the value has another type).
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int nValue);
    // The text value, else the default (also when the value has another type).
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR lpszDefault = nullptr);
    // A null entry deletes the section with everything in it; a null value deletes the entry.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data);
    BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT nBytes);

private:
    CSettingsStore& Store() const;

    CString m_registryKey;
    CString m_appName;
    CSettingsStore* m_store;
};
