// CTypedPtrMap<BASE_CLASS, KEY, VALUE>: one of the pointer maps
// (CMapStringToPtr, CMapStringToOb, CMapPtrToPtr, CMapWordToPtr,
// CMapWordToOb, ...) whose keys and values are seen as KEY and VALUE. Like
// its base it never owns the values.
#pragma once

#include "platform/afx/MapPtrToPtr.h"
#include "platform/afx/MapPtrToWord.h"
#include "platform/afx/MapStringToOb.h"
#include "platform/afx/MapStringToPtr.h"
#include "platform/afx/MapWordToOb.h"
#include "platform/afx/MapWordToPtr.h"

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS
{
    typedef typename BASE_CLASS::BASE_KEY BaseKey;
    typedef typename BASE_CLASS::BASE_ARG_KEY BaseArgKey;
    typedef typename BASE_CLASS::BASE_VALUE BaseValue;

public:
    explicit CTypedPtrMap(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // rValue is untouched when the key is absent.
    BOOL Lookup(BaseArgKey key, VALUE& rValue) const
    {
        BaseValue value{};
        if (!BASE_CLASS::Lookup(key, value))
            return FALSE;
        rValue = static_cast<VALUE>(value);
        return TRUE;
    }
    VALUE& operator[](BaseArgKey key) { return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key)); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const
    {
        BaseKey key{};
        BaseValue value{};
        BASE_CLASS::GetNextAssoc(rPosition, key, value);
        rKey = static_cast<KEY>(key);
        rValue = static_cast<VALUE>(value);
    }
};
