/*
 * Picks out secret settings by name, ignoring case, and puts a fixed-length mask in place of their
 * values.
 */
#include "model/settings/SecretSettings.h"

namespace
{
constexpr const char* kMask = "********";
}

bool IsProtectedSetting(const CString& strName)
{
    return strName.CompareNoCase("DatabaseOutputConnection") == 0 || strName.CompareNoCase("DbInfoPassword") == 0;
}

bool IsSecretSetting(const CString& strName)
{
    return IsProtectedSetting(strName) || strName.CompareNoCase("DatabaseOutputPassword") == 0;
}

CString MaskedSettingValue(const CString& strName, const CString& strValue)
{
    // An empty secret stays empty, so a reader can tell it is not set.
    return IsSecretSetting(strName) && !strValue.IsEmpty() ? CString(kMask) : strValue;
}
