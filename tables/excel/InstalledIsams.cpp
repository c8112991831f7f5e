#include "tables/excel/InstalledIsams.h"

#include "appcore/RunLog.h"
#include "platform/os/Registry.h"

#include <cstring>

namespace
{
const char* kJet40 = "SOFTWARE\\Microsoft\\Jet\\4.0\\ISAM Formats";
const char* kJet35 = "SOFTWARE\\Microsoft\\Jet\\3.5\\ISAM Formats";

bool ReadFlag(HKEY key, const char* name, bool& flag)
{
    BYTE data[4] = {0, 0, 0, 0};
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, data, &size) != ERROR_SUCCESS)
        return false;
    flag = data[0] != 0;
    return true;
}
} // namespace

CInstalledIsams::CInstalledIsams(bool jet35Only)
{
    HKEY root = nullptr;
    bool opened = !jet35Only && RegOpenKeyEx(HKEY_LOCAL_MACHINE, kJet40, 0, KEY_READ, &root) == ERROR_SUCCESS;
    if (!opened)
        opened = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kJet35, 0, KEY_READ, &root) == ERROR_SUCCESS;
    if (!opened)
    {
        CString text;
        if (jet35Only)
            text.Format("No installed database file formats: the key %s is missing.", kJet35);
        else
            text.Format("No installed database file formats: the keys %s and %s are missing.", kJet40, kJet35);
        WriteRunMessage(text, RUNMSG_INFO);
        return;
    }
    for (DWORD i = 0;; ++i)
    {
        char name[81];
        DWORD length = sizeof name;
        if (RegEnumKeyEx(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (RegOpenKeyEx(root, name, 0, KEY_READ, &sub) != ERROR_SUCCESS)
            continue;
        char filter[121] = {};
        DWORD size = sizeof filter - 1;
        DWORD type = 0;
        if (RegQueryValueEx(sub, "ExportFilter", nullptr, &type, reinterpret_cast<LPBYTE>(filter), &size) ==
            ERROR_SUCCESS)
        {
            auto info = std::make_unique<CInstalledIsamInfo>();
            info->m_strName = name;
            info->m_strExportFilter =
                CString(filter, static_cast<int>(size)).Left(static_cast<int>(std::strlen(filter)));
            ReadFlag(sub, "CanLink", info->m_bCanLink);
            if (info->m_strName == "Excel 3.0" || info->m_strName == "Excel 4.0")
                info->m_bOneTablePerFile = true;
            else
                ReadFlag(sub, "OneTablePerFile", info->m_bOneTablePerFile);
            ReadFlag(sub, "SupportsLongNames", info->m_bSupportsLongNames);
            ReadFlag(sub, "CreateDBOnExport", info->m_bCreateDBOnExport);
            DWORD isamType = 0;
            DWORD typeSize = sizeof isamType;
            if (RegQueryValueEx(sub, "IsamType", nullptr, &type, reinterpret_cast<LPBYTE>(&isamType), &typeSize) ==
                ERROR_SUCCESS)
                info->m_nIsamType = static_cast<LONG>(isamType);
            m_formats.push_back(std::move(info));
        }
        RegCloseKey(sub);
    }
    RegCloseKey(root);
}

const CInstalledIsamInfo* CInstalledIsams::FindIsam(const CString& name) const
{
    for (const auto& f : m_formats)
        if (f->m_strName.CompareNoCase(name) == 0)
            return f.get();
    return nullptr;
}

CString CInstalledIsams::GetIsamFileExtension(const CString& name) const
{
    const CInstalledIsamInfo* info = FindIsam(name);
    if (!info)
        return CString();
    if (name.CompareNoCase("Text") == 0)
        return ".csv";
    const CString& filter = info->m_strExportFilter;
    int star = filter.Find('*');
    if (star < 0)
        return CString();
    CString rest = filter.Mid(star + 1);
    int end = rest.FindOneOf(";)");
    return end < 0 ? rest : rest.Left(end);
}

void CInstalledIsams::GetIsamNames(std::vector<CString>& names) const
{
    for (const auto& f : m_formats)
        names.push_back(f->m_strName);
}
