/*
 * Carries values between the database layer's own type and OLE variants, in both directions.
 * Reading goes by the variant's type tag alone. Writing goes first by the value's kind, and the
 * column's SQL type is consulted only for booleans, integers and doubles. A round trip may
 * therefore change the kind: an integer written for a Bit column is read back as a boolean.
 */
#include "platform/db/DbVariant.h"

#include <cstring>

#include "platform/afx/String.h"
#include "platform/db/DbTypes.h"

CDbValue DbValueFromVariant(const VARIANT& var)
{
    VARTYPE vt = var.vt;
    if (vt == VT_EMPTY || vt == VT_NULL)
        return CDbValue();
    // Only one-byte arrays are taken as byte strings.
    if (vt == (VT_ARRAY | VT_UI1) && var.parray)
    {
        // These starting bounds describe an empty array, so bounds that can't be read give an
        // empty byte string. Both ends count: 1 to 3 is three bytes.
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(var.parray, 1, &lo);
        SafeArrayGetUBound(var.parray, 1, &hi);
        void* data = nullptr;
        std::vector<unsigned char> bytes;
        if (hi >= lo && SUCCEEDED(SafeArrayAccessData(var.parray, &data)))
        {
            auto* p = static_cast<unsigned char*>(data);
            bytes.assign(p, p + (hi - lo + 1));
            SafeArrayUnaccessData(var.parray);
        }
        return CDbValue::FromBinary(std::move(bytes));
    }
    switch (vt)
    {
    case VT_BOOL: return CDbValue(var.boolVal != 0);
    case VT_I1: return CDbValue(static_cast<int>(var.cVal));
    case VT_UI1: return CDbValue(static_cast<int>(var.bVal));
    case VT_I2: return CDbValue(static_cast<int>(var.iVal));
    case VT_UI2: return CDbValue(static_cast<int>(var.uiVal));
    // Widened to 64 bits, which for the unsigned type below keeps figures above 2147483647
    // positive.
    case VT_I4: return CDbValue(static_cast<long long>(var.lVal));
    case VT_UI4: return CDbValue(static_cast<long long>(var.ulVal));
    case VT_INT: return CDbValue(static_cast<long long>(var.intVal));
    case VT_UINT: return CDbValue(static_cast<long long>(var.uintVal));
    case VT_I8: return CDbValue(static_cast<long long>(var.llVal));
    case VT_UI8: return CDbValue(static_cast<long long>(var.ullVal));
    case VT_R4: return CDbValue(static_cast<double>(var.fltVal));
    case VT_R8: return CDbValue(var.dblVal);
    // Currency is a whole number of ten-thousandths: 12500 stands for 1.25.
    case VT_CY: return CDbValue(static_cast<double>(var.cyVal.int64) / 10000.0);
    case VT_DATE: return CDbValue::FromDate(var.date);
    case VT_BSTR: return CDbValue(CStringFromBstr(var.bstrVal));
    default:
    {
        // Remaining types are converted to a double in a copy, as the caller's variant is const.
        COleVariant copy(var);
        copy.ChangeType(VT_R8);
        return CDbValue(copy.dblVal);
    }
    }
}

COleVariant VariantFromDbValue(const CDbValue& value, short nSqlType)
{
    namespace T = DbSqlType;
    // These kinds keep their form whatever the column is: a text bound for an Integer column still
    // leaves as a text.
    switch (value.GetKind())
    {
    case CDbValue::kindNull:
    {
        COleVariant v;
        // A null is marked VT_NULL, which differs from the VT_EMPTY of a variant that was never
        // set.
        v.vt = VT_NULL;
        return v;
    }
    case CDbValue::kindText: return COleVariant(value.AsText());
    case CDbValue::kindDate:
    {
        COleVariant v;
        v.vt = VT_DATE;
        v.date = value.AsDate();
        return v;
    }
    case CDbValue::kindBinary:
    {
        const auto& bytes = value.AsBinary();
        // Element count first, then the lower bound. An empty byte string becomes an array of no
        // elements, not a null.
        SAFEARRAYBOUND bound{static_cast<ULONG>(bytes.size()), 0};
        COleVariant v;
        v.parray = SafeArrayCreate(VT_UI1, 1, &bound);
        if (v.parray)
        {
            // The tag is set only once the array exists, since it is what tells the variant that
            // it holds one to free. If creation fails, the variant stays empty.
            v.vt = VT_ARRAY | VT_UI1;
            void* data = nullptr;
            if (!bytes.empty() && SUCCEEDED(SafeArrayAccessData(v.parray, &data)))
            {
                std::memcpy(data, bytes.data(), bytes.size());
                SafeArrayUnaccessData(v.parray);
            }
        }
        return v;
    }
    default: break;
    }
    // Only booleans, integers and doubles reach this point. Whole-number columns go through AsInt,
    // so the double 2.5 for an Integer column becomes 3.
    switch (T::Normalize(nSqlType))
    {
    case T::Bit:
    {
        COleVariant v;
        v.vt = VT_BOOL;
        v.boolVal = value.AsBool() ? VARIANT_TRUE : 0;
        return v;
    }
    case T::TinyInt: return COleVariant(static_cast<BYTE>(value.AsInt()));
    case T::SmallInt: return COleVariant(static_cast<short>(value.AsInt()), VT_I2);
    case T::Integer: return COleVariant(static_cast<LONG>(value.AsInt()), VT_I4);
    case T::BigInt: return COleVariant(static_cast<LONGLONG>(value.AsInt()));
    case T::Real: return COleVariant(static_cast<float>(value.AsDouble()));
    case T::Float:
    case T::Double:
    case T::Numeric:
    case T::Decimal: return COleVariant(value.AsDouble());
    default: break;
    }
    // A number for a text column is written out, 42 becoming "42".
    if (T::IsText(nSqlType))
        return COleVariant(value.AsText());
    // For the types left over, such as Unknown or a date type, the value's own kind decides.
    if (value.GetKind() == CDbValue::kindDouble)
        return COleVariant(value.AsDouble());
    if (value.GetKind() == CDbValue::kindBool)
    {
        COleVariant v;
        v.vt = VT_BOOL;
        v.boolVal = value.AsBool() ? VARIANT_TRUE : 0;
        return v;
    }
    return COleVariant(static_cast<LONGLONG>(value.AsInt()));
}
