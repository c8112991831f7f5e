/*
 * Reads and writes an application's settings as values under the current user's hive of a settings
 * store. A call builds the key path from the registry key, application name and section, then
 * hands it with the entry to the store. The path is rebuilt on each call, so a changed name takes
 * effect at the next one.
 */
#include "platform/os/AppProfile.h"

#include "platform/os/SettingsStore.h"

CAppProfile::CAppProfile(LPCTSTR appName, CSettingsStore* store) : m_appName(appName ? appName : ""), m_store(store) {}

CSettingsStore& CAppProfile::Store() const
{
    // Looked up at each use, so constructing a profile does not touch the global store. A store
    // passed in is not owned and must outlive the profile.
    return m_store ? *m_store : CSettingsStore::Global();
}

CString CAppProfile::GetAppRegistryKeyPath() const
{
    CString path("Software");
    // An empty part is left out with its backslash; with both empty the path is just "Software".
    if (!m_registryKey.IsEmpty())
        path += "\\" + m_registryKey;
    if (!m_appName.IsEmpty())
        path += "\\" + m_appName;
    return path;
}

CString CAppProfile::GetSectionKeyPath(LPCTSTR section) const
{
    CString path = GetAppRegistryKeyPath();
    // A null or empty section gives the application key itself, which is why WriteProfileString
    // checks the section before deleting a key.
    if (section && *section)
        path += CString("\\") + section;
    return path;
}

UINT CAppProfile::GetProfileInt(LPCTSTR section, LPCTSTR entry, int nDefault)
{
    DWORD value = 0;
    // A negative number comes back as its unsigned pattern: -1 is stored as 0xFFFFFFFF and reads
    // as 4294967295 until cast to int.
    if (entry && Store().GetDword(SettingsHive::CurrentUser, GetSectionKeyPath(section), entry, value))
        return value;
    return static_cast<UINT>(nDefault);
}

BOOL CAppProfile::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int nValue)
{
    if (!entry)
        return FALSE;
    return Store().SetDword(SettingsHive::CurrentUser, GetSectionKeyPath(section), entry, static_cast<DWORD>(nValue));
}

CString CAppProfile::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR lpszDefault)
{
    CString value;
    if (entry && Store().GetString(SettingsHive::CurrentUser, GetSectionKeyPath(section), entry, value))
        return value;
    return CString(lpszDefault ? lpszDefault : "");
}

BOOL CAppProfile::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    CSettingsStore& store = Store();
    CString path = GetSectionKeyPath(section);
    if (!entry)
    {
        // Removing a section that is not there is not an error.
        if (store.KeyExists(SettingsHive::CurrentUser, path) && !(section && *section))
            return FALSE; // never wipe the whole application key this way
        store.DeleteKey(SettingsHive::CurrentUser, path);
        return TRUE;
    }
    if (!value)
    {
        // The result is not looked at, so deleting an absent entry also returns TRUE.
        store.DeleteValue(SettingsHive::CurrentUser, path, entry);
        return TRUE;
    }
    return store.SetString(SettingsHive::CurrentUser, path, entry, value);
}

BOOL CAppProfile::GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data)
{
    // Cleared first, so a null entry leaves no old bytes behind.
    data.clear();
    return entry && Store().GetBinary(SettingsHive::CurrentUser, GetSectionKeyPath(section), entry, data);
}

BOOL CAppProfile::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT nBytes)
{
    // Null data with a zero length passes and stores an empty value.
    if (!entry || (!data && nBytes))
        return FALSE;
    std::vector<BYTE> bytes(data, data + nBytes);
    return Store().SetBinary(SettingsHive::CurrentUser, GetSectionKeyPath(section), entry, bytes);
}
