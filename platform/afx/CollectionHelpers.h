// Element helpers of the collection templates, the points where a program
// adapts the collections to its own element types:
//  - CompareElements: equality used by CList::Find and by the maps' key lookup;
//  - HashKey: the hash of a map key, taken from the ARG_KEY form of the key.
// Both may be specialised for a program's own types, e.g.
//   template <> UINT HashKey<const CMyKey&>(const CMyKey& key);
//   template <> BOOL CompareElements<CMyKey, CMyKey>(const CMyKey* a, const CMyKey* b);
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstring>
#include <type_traits>

struct CRuntimeClass;

namespace afx_detail
{
template <class T>
inline constexpr bool always_false = false;

// Byte-wise string hash: case-sensitive, bytes taken unsigned.
inline UINT HashBytes(const char* p, size_t n)
{
    UINT nHash = 0;
    for (size_t i = 0; i < n; ++i)
        nHash = (nHash << 5) + nHash + static_cast<unsigned char>(p[i]);
    return nHash;
}

// Throws CInvalidArgException for an index or position outside the collection.
[[noreturn]] void ThrowInvalidArg();

// The class records of the collections that archives can hold, null-terminated.
const CRuntimeClass* const* SerializableCollectionClasses();
} // namespace afx_detail

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

// Default hash: integral and enumeration keys by value, pointers by address,
// floating-point keys by value. Other key types need a specialisation.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    if constexpr (std::is_pointer_v<K>)
        return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
    else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
    {
        auto v = static_cast<std::uint64_t>(key);
        return static_cast<UINT>(v ^ (v >> 32));
    }
    else if constexpr (std::is_floating_point_v<K>)
    {
        double d = static_cast<double>(key) + 0.0; // -0.0 and 0.0 compare equal, so hash alike
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return static_cast<UINT>(bits ^ (bits >> 32));
    }
    else
    {
        static_assert(afx_detail::always_false<K>, "no HashKey for this key type: specialise HashKey<ARG_KEY>");
        return 0;
    }
}

// Text keys hash byte-wise, so a CString key and the same text as a C string meet.
template <>
inline UINT HashKey<LPCSTR>(LPCSTR key)
{
    return key ? afx_detail::HashBytes(key, std::strlen(key)) : 0;
}
template <>
inline UINT HashKey<LPSTR>(LPSTR key)
{
    return HashKey<LPCSTR>(key);
}
template <>
inline UINT HashKey<const CString&>(const CString& key)
{
    return afx_detail::HashBytes(key.GetString(), static_cast<size_t>(key.GetLength()));
}
template <>
inline UINT HashKey<CString>(CString key)
{
    return HashKey<const CString&>(key);
}
