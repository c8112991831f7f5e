#pragma once

// Conversions between database values and automation variants, as the
// DAO- and ADO-shaped classes hand them to their callers.

#include "platform/afx/OleVariant.h"
#include "platform/db/DbValue.h"

// VT_EMPTY and VT_NULL give null; numbers, booleans, currency, dates, texts
// and byte arrays their own kinds; other types are converted to text.
CDbValue DbValueFromVariant(const VARIANT& var);

// The variant of a value read from a column of the given ODBC type: VT_NULL,
// VT_BOOL, VT_UI1, VT_I2, VT_I4, VT_I8, VT_R4, VT_R8, VT_DATE, VT_BSTR, or a
// byte array (VT_ARRAY | VT_UI1).
COleVariant VariantFromDbValue(const CDbValue& value, short nSqlType);
