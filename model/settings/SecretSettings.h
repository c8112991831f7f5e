// Settings whose values are secrets: the ones the model file keeps protected
// (sealed with the installation key) and the results database password. Their
// values never appear in a summary, listing, log or message: MaskedSettingValue
// stands in for them wherever settings are shown.
#pragma once

#include "platform/afx/String.h"

// Kept protected in the model file: DatabaseOutputConnection and DbInfoPassword.
bool IsProtectedSetting(const CString& strName);
// The protected settings and DatabaseOutputPassword.
bool IsSecretSetting(const CString& strName);
// The text shown for a setting's value: a mask for a secret that has a value,
// else the value itself.
CString MaskedSettingValue(const CString& strName, const CString& strValue);
