// Basic framework types and macros used throughout the code base.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef unsigned char BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
// Fixed at 32 bits even where the compiler's own long has 64.
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
// 64-bit integers are `long long` so that they stay distinct from `long`, which
// the archive format treats as 32 bits (its width on the platform the files come from).
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef std::intptr_t LPARAM;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LRESULT;
typedef std::int32_t HRESULT;
typedef DWORD COLORREF;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
// Text is narrow: TCHAR is char, and _T below leaves its literal unchanged.
typedef char TCHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const char* LPCTSTR;
typedef char* LPTSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef wchar_t WCHAR;

#ifndef _T
#define _T(x) x
#endif

// Opaque iteration handle of the list and map collections.
struct __POSITION
{
};
typedef __POSITION* POSITION;
// A marker distinct from null; it is not the address of an element, so it must not be
// dereferenced.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))

#define S_OK (static_cast<HRESULT>(0))
#define S_FALSE (static_cast<HRESULT>(1))
// The top bit is set, so the value is negative as an HRESULT. SUCCEEDED and FAILED test just the
// sign, which makes S_FALSE a success.
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// Red is the lowest byte: RGB(1, 2, 3) is 0x00030201. The BYTE casts stop an oversized part from
// spilling into its neighbour, so 256 becomes 0.
#define RGB(r, g, b)                                                                                                   \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) |                   \
                           ((static_cast<DWORD>(static_cast<BYTE>(b))) << 16)))
#define GetRValue(rgb) (static_cast<BYTE>(rgb))
#define GetGValue(rgb) (static_cast<BYTE>((static_cast<WORD>(rgb)) >> 8))
#define GetBValue(rgb) (static_cast<BYTE>((rgb) >> 16))

// The low part comes first: MAKEWORD(0x34, 0x12) is 0x1234. MAKELONG does the same with 16-bit
// halves.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | ((static_cast<WORD>(static_cast<BYTE>(b))) << 8)))
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | ((static_cast<DWORD>(static_cast<WORD>(b))) << 16)))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
// Takes bits 16 to 31 and ignores higher ones: 0x12345678 gives 0x1234.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))

#ifndef ASSERT
#define ASSERT(f) assert(f)
#endif
#ifndef VERIFY
// Evaluates f in every build but does not test it, whereas assert drops its argument under NDEBUG.
#define VERIFY(f) ((void)(f))
#endif
#ifndef TRACE
// The arguments are discarded unevaluated, so they must have no needed side effects.
#define TRACE(...) ((void)0)
#endif
#ifndef UNUSED_ALWAYS
#define UNUSED_ALWAYS(x) ((void)(x))
#endif

#define MAX_PATH 260
