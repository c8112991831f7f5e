#include "platform/os/Registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace
{

struct HandleEntry
{
    SettingsHive hive;
    CString path;
    REGSAM sam;
};

std::mutex g_handleMutex;
std::map<std::uintptr_t, HandleEntry> g_handles;
std::uintptr_t g_nextHandle = 0x1000;

bool Resolve(HKEY hKey, HandleEntry& out)
{
    auto id = reinterpret_cast<std::uintptr_t>(hKey);
    if (hKey == HKEY_CURRENT_USER)
    {
        out = HandleEntry{SettingsHive::CurrentUser, CString(), KEY_ALL_ACCESS};
        return true;
    }
    if (hKey == HKEY_LOCAL_MACHINE)
    {
        out = HandleEntry{SettingsHive::LocalMachine, CString(), KEY_ALL_ACCESS};
        return true;
    }
    if (hKey == HKEY_CLASSES_ROOT)
    {
        out = HandleEntry{SettingsHive::LocalMachine, CString("Software\\Classes"), KEY_ALL_ACCESS};
        return true;
    }
    std::lock_guard<std::mutex> lock(g_handleMutex);
    auto it = g_handles.find(id);
    if (it == g_handles.end())
        return false;
    out = it->second;
    return true;
}

bool IsPredefined(HKEY hKey)
{
    return hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CLASSES_ROOT;
}

CString Join(const CString& base, LPCTSTR sub)
{
    if (!sub || !*sub)
        return base;
    if (base.IsEmpty())
        return CString(sub);
    return base + "\\" + sub;
}

HKEY NewHandle(const HandleEntry& e)
{
    std::lock_guard<std::mutex> lock(g_handleMutex);
    std::uintptr_t id = g_nextHandle;
    g_nextHandle += 4;
    g_handles.emplace(id, e);
    return reinterpret_cast<HKEY>(id);
}

CSettingsStore& Store()
{
    return CSettingsStore::Global();
}

// Resolves a handle for a value operation on its own key.
LONG KeyFor(HKEY hKey, REGSAM need, HandleEntry& e)
{
    if (!Resolve(hKey, e))
        return ERROR_INVALID_HANDLE;
    if ((e.sam & need) != need)
        return ERROR_ACCESS_DENIED;
    if (!e.path.IsEmpty() && !Store().KeyExists(e.hive, e.path))
        return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

std::string WithTerminator(DWORD type, std::string data)
{
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        data += '\0';
    return data;
}

LONG CopyOut(const std::string& data, LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    LONG rc = ERROR_SUCCESS;
    if (lpData)
    {
        if (*lpcbData < data.size())
            rc = ERROR_MORE_DATA;
        else if (!data.empty())
            std::memcpy(lpData, data.data(), data.size());
    }
    if (lpcbData)
        *lpcbData = static_cast<DWORD>(data.size());
    return rc;
}

LONG CopyName(const CString& name, LPTSTR buffer, LPDWORD lpcch)
{
    if (!buffer || !lpcch)
        return ERROR_INVALID_PARAMETER;
    DWORD len = static_cast<DWORD>(name.GetLength());
    if (*lpcch < len + 1)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, name.GetString(), len + 1);
    *lpcch = len;
    return ERROR_SUCCESS;
}

} // namespace

BOOL RegResolveKey(HKEY hKey, SettingsHive& hive, CString& path)
{
    HandleEntry e;
    if (!Resolve(hKey, e))
        return FALSE;
    hive = e.hive;
    path = e.path;
    return TRUE;
}

LONG RegOpenKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    HandleEntry e;
    if (!Resolve(hKey, e))
        return ERROR_INVALID_HANDLE;
    CString path = Join(e.path, lpSubKey);
    if (!path.IsEmpty() && !Store().KeyExists(e.hive, path))
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(HandleEntry{e.hive, path, samDesired});
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, LPCTSTR lpSubKey, DWORD, LPTSTR, DWORD, REGSAM samDesired, void*, PHKEY phkResult,
                    LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    HandleEntry e;
    if (!Resolve(hKey, e))
        return ERROR_INVALID_HANDLE;
    CString path = Join(e.path, lpSubKey);
    BOOL created = FALSE;
    if (!path.IsEmpty())
    {
        if (lpSubKey && *lpSubKey && (e.sam & KEY_CREATE_SUB_KEY) == 0 && !Store().KeyExists(e.hive, path))
            return ERROR_ACCESS_DENIED;
        if (!Store().CreateKey(e.hive, path, &created))
            return ERROR_INVALID_PARAMETER;
    }
    *phkResult = NewHandle(HandleEntry{e.hive, path, samDesired});
    if (lpdwDisposition)
        *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    if (IsPredefined(hKey))
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_handleMutex);
    return g_handles.erase(reinterpret_cast<std::uintptr_t>(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY hKey, LPCTSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    HandleEntry e;
    if (LONG rc = KeyFor(hKey, KEY_QUERY_VALUE, e); rc != ERROR_SUCCESS)
        return rc;
    DWORD type = REG_NONE;
    std::string data;
    if (!Store().GetValue(e.hive, e.path, CString(lpValueName ? lpValueName : ""), type, data))
        return ERROR_FILE_NOT_FOUND;
    if (lpType)
        *lpType = type;
    return CopyOut(WithTerminator(type, std::move(data)), lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCTSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    HandleEntry e;
    if (LONG rc = KeyFor(hKey, KEY_SET_VALUE, e); rc != ERROR_SUCCESS)
        return rc;
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::string data(reinterpret_cast<const char*>(lpData ? lpData : reinterpret_cast<const BYTE*>("")), cbData);
    if (dwType == REG_SZ || dwType == REG_EXPAND_SZ)
    {
        size_t zero = data.find('\0');
        if (zero != std::string::npos)
            data.resize(zero);
    }
    else if (dwType == REG_DWORD && cbData != 4)
    {
        return ERROR_INVALID_PARAMETER;
    }
    return Store().SetValue(e.hive, e.path, CString(lpValueName ? lpValueName : ""), dwType, data)
               ? ERROR_SUCCESS
               : ERROR_INVALID_PARAMETER;
}

LONG RegDeleteValue(HKEY hKey, LPCTSTR lpValueName)
{
    HandleEntry e;
    if (LONG rc = KeyFor(hKey, KEY_SET_VALUE, e); rc != ERROR_SUCCESS)
        return rc;
    return Store().DeleteValue(e.hive, e.path, CString(lpValueName ? lpValueName : "")) ? ERROR_SUCCESS
                                                                                        : ERROR_FILE_NOT_FOUND;
}

LONG RegDeleteKey(HKEY hKey, LPCTSTR lpSubKey)
{
    HandleEntry e;
    if (!Resolve(hKey, e))
        return ERROR_INVALID_HANDLE;
    if (!lpSubKey || !*lpSubKey)
        return ERROR_INVALID_PARAMETER;
    CString path = Join(e.path, lpSubKey);
    std::vector<CString> subkeys;
    if (!Store().EnumSubKeys(e.hive, path, subkeys))
        return ERROR_FILE_NOT_FOUND;
    if (!subkeys.empty())
        return ERROR_ACCESS_DENIED;
    return Store().DeleteKey(e.hive, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegDeleteTree(HKEY hKey, LPCTSTR lpSubKey)
{
    HandleEntry e;
    if (!Resolve(hKey, e))
        return ERROR_INVALID_HANDLE;
    CSettingsStore& store = Store();
    if (lpSubKey && *lpSubKey)
    {
        CString path = Join(e.path, lpSubKey);
        if (path.IsEmpty() || !store.DeleteKey(e.hive, path))
            return ERROR_FILE_NOT_FOUND;
        return ERROR_SUCCESS;
    }
    // No sub-key: empty the key itself but keep it.
    std::vector<CString> names;
    if (!store.EnumSubKeys(e.hive, e.path, names))
        return ERROR_KEY_DELETED;
    for (const auto& n : names)
        store.DeleteKey(e.hive, Join(e.path, n));
    store.EnumValues(e.hive, e.path, names);
    for (const auto& n : names)
        store.DeleteValue(e.hive, e.path, n);
    return ERROR_SUCCESS;
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPTSTR lpName, LPDWORD lpcchName, LPDWORD, LPTSTR lpClass,
                  LPDWORD lpcchClass, void*)
{
    HandleEntry e;
    if (LONG rc = KeyFor(hKey, KEY_ENUMERATE_SUB_KEYS, e); rc != ERROR_SUCCESS)
        return rc;
    std::vector<CString> names;
    Store().EnumSubKeys(e.hive, e.path, names);
    if (dwIndex >= names.size())
        return ERROR_NO_MORE_ITEMS;
    if (lpClass && lpcchClass && *lpcchClass > 0)
    {
        lpClass[0] = '\0';
        *lpcchClass = 0;
    }
    return CopyName(names[dwIndex], lpName, lpcchName);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPTSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                  LPBYTE lpData, LPDWORD lpcbData)
{
    HandleEntry e;
    if (LONG rc = KeyFor(hKey, KEY_QUERY_VALUE, e); rc != ERROR_SUCCESS)
        return rc;
    std::vector<CString> names;
    Store().EnumValues(e.hive, e.path, names);
    if (dwIndex >= names.size())
        return ERROR_NO_MORE_ITEMS;
    if (LONG rc = CopyName(names[dwIndex], lpValueName, lpcchValueName); rc != ERROR_SUCCESS)
        return rc;
    DWORD type = REG_NONE;
    std::string data;
    Store().GetValue(e.hive, e.path, names[dwIndex], type, data);
    if (lpType)
        *lpType = type;
    if (!lpData && !lpcbData)
        return ERROR_SUCCESS;
    return CopyOut(WithTerminator(type, std::move(data)), lpData, lpcbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPTSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                     LPDWORD lpcbMaxValueLen, void*, void*)
{
    HandleEntry e;
    if (LONG rc = KeyFor(hKey, KEY_QUERY_VALUE, e); rc != ERROR_SUCCESS)
        return rc;
    CSettingsStore& store = Store();
    std::vector<CString> keys, values;
    store.EnumSubKeys(e.hive, e.path, keys);
    store.EnumValues(e.hive, e.path, values);
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& k : keys)
        maxKey = std::max<DWORD>(maxKey, static_cast<DWORD>(k.GetLength()));
    for (const auto& v : values)
    {
        maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.GetLength()));
        DWORD type = REG_NONE;
        std::string data;
        store.GetValue(e.hive, e.path, v, type, data);
        maxData = std::max<DWORD>(maxData, static_cast<DWORD>(WithTerminator(type, data).size()));
    }
    if (lpClass && lpcchClass && *lpcchClass > 0)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(keys.size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = maxKey;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = static_cast<DWORD>(values.size());
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = maxData;
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY hKey)
{
    HandleEntry e;
    if (!Resolve(hKey, e))
        return ERROR_INVALID_HANDLE;
    return Store().Flush() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
