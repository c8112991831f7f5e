// The body of the settings store fuzz target, shared with the corpus replay of
// the ordinary test build: the bytes are the file of a hive in a folder the
// caller owns; every key and value is read, one value is set and the store is
// saved, then the saved file is read and saved the same way again. The two
// saves must be equal: save(load(save(x))) equals save(x).
#pragma once

#include "platform/os/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline void FuzzWalkSettingsKey(CSettingsStore& store, const CString& path, int depth)
{
    std::vector<CString> names;
    store.EnumValues(SettingsHive::CurrentUser, path, names);
    for (const CString& name : names)
    {
        DWORD type = 0;
        std::string data;
        store.GetValue(SettingsHive::CurrentUser, path, name, type, data);
    }
    std::vector<CString> keys;
    if (depth < 16 && store.EnumSubKeys(SettingsHive::CurrentUser, path, keys))
        for (const CString& key : keys)
            FuzzWalkSettingsKey(store, path.IsEmpty() ? key : path + "\\" + key, depth + 1);
}

// Loads `bytes` as the hive file in an emptied `folder`, walks it, sets one
// value and saves; `saved` gets the file. False when the file was not read.
inline bool FuzzSettingsLoadAndSave(const std::string& folder, const std::string& bytes, std::string& saved)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    std::string file;
    {
        CSettingsStore probe(folder);
        file = probe.GetHiveFilePath(SettingsHive::CurrentUser);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    {
        CSettingsStore store(folder);
        if (store.GetLoadStatus(SettingsHive::CurrentUser).code != SettingsLoadStatus::Ok)
            return false;
        FuzzWalkSettingsKey(store, CString(), 0);
        store.SetString(SettingsHive::CurrentUser, "Software\\Fuzz", "Touched", "yes");
        if (!store.Flush())
            return false;
    }
    std::ifstream in(file, std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// False when the second save differs from the first.
inline bool FuzzSettingsRoundTrip(const std::string& folder, const uint8_t* data, size_t size)
{
    std::string first, second;
    if (!FuzzSettingsLoadAndSave(folder, std::string(reinterpret_cast<const char*>(data), size), first))
        return true;
    return FuzzSettingsLoadAndSave(folder, first, second) && first == second;
}
