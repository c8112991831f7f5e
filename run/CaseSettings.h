// The CASE settings rows of a case applied to the model's settings: each row
// sets the named setting by its type, and the rows of nine names set their
// partner setting the same way.
#pragma once

#include "cases/CaseSetting.h"

class CModelSettingValues;

// Applies the rows in order. A text value sets a text setting; a numeric
// value (other than 1e30) sets an integer setting (truncated toward zero), a
// number setting, or a date setting (the value as a date); other types and
// unknown names are left alone.
void ApplyCaseSettingRows(CModelSettingValues& settings, const CCaseSettingArray& rows);

// The partner setting of a case setting name (XPENALTY ->
// XDR_PeriodSpanningBlendRecipePenalty, ...); null when it has none.
const char* CaseSettingPartner(const CString& name);
