// Win32 types for the stand-in build (never included on Windows; see platform/windows.h).
// Sizes follow 64-bit Windows (LLP64): LONG and DWORD are 32 bits, pointers and *_PTR types 64 bits.
#pragma once

#include <cstdint>

// BOOL is an int, so any nonzero value means true: test it against 0 instead of comparing it with
// 1.
typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// A fixed-width type, because long itself is 64 bits on LP64 systems such as 64-bit Linux and
// would change every record below that holds a LONG.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
// char16_t rather than wchar_t, which is 32 bits on many non-Windows systems. KivWide() and
// KivU16() return their argument unchanged here, which compiles only while WCHAR and char16_t are
// the same type.
typedef char16_t WCHAR;
typedef uint16_t LANGID;
typedef uint32_t LCID;
typedef uint16_t ATOM;
typedef int32_t HRESULT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* PVOID;
typedef void* HANDLE;
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

// Gives each handle its own pointer type to a struct that is never defined, so passing an HMENU
// where an HWND is expected doesn't compile. HWND, for example, becomes a pointer to struct
// HWND__.
#define KIV_DECLARE_HANDLE(name) \
  struct name##__;               \
  typedef struct name##__* name

KIV_DECLARE_HANDLE(HWND);
KIV_DECLARE_HANDLE(HINSTANCE);
KIV_DECLARE_HANDLE(HMENU);
KIV_DECLARE_HANDLE(HKEY);
KIV_DECLARE_HANDLE(HDC);
KIV_DECLARE_HANDLE(HFONT);
KIV_DECLARE_HANDLE(HBRUSH);
KIV_DECLARE_HANDLE(HRSRC);
KIV_DECLARE_HANDLE(HMONITOR);
KIV_DECLARE_HANDLE(HBITMAP);
#undef KIV_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
typedef HANDLE HGDIOBJ;  // as on Windows, any GDI handle converts to it
typedef DWORD COLORREF;
typedef HANDLE HGLOBAL;
typedef HKEY* PHKEY;
typedef ULONG REGSAM;
typedef LONG LSTATUS;

#define WINAPI
#define CALLBACK
#define APIENTRY

// A placeholder signature: cast the pointer to the function's real type before calling it.
typedef INT_PTR (*FARPROC)(void);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Two 32-bit halves with 4-byte alignment. Combine them by shifting the high half left by 32
// instead of reading the struct through a 64-bit pointer, which may need stricter alignment.
typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME;

typedef struct tagMENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
} MENUITEMINFOA, *LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;

typedef struct tagMENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
} MENUITEMINFOW, *LPMENUITEMINFOW;
typedef const MENUITEMINFOW* LPCMENUITEMINFOW;

// Five UINTs take 20 bytes and 4 of padding bring hSubMenu to 24; the three handles end at 48,
// dwItemData at 56, dwTypeData at 64, cch at 68, and 4 more bytes of padding put hbmpItem at 72,
// ending at 80.
static_assert(sizeof(MENUITEMINFOW) == 80, "MENUITEMINFOW has its 64-bit Windows size");

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

// The count includes the terminating null, so a face name has at most 31 units.
#define LF_FACESIZE 32
typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *LPLOGFONTW;

typedef struct tagNONCLIENTMETRICSW {
  UINT cbSize;
  int iBorderWidth;
  int iScrollWidth;
  int iScrollHeight;
  int iCaptionWidth;
  int iCaptionHeight;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth;
  int iSmCaptionHeight;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth;
  int iMenuHeight;
  LOGFONTW lfMenuFont;
  LOGFONTW lfStatusFont;
  LOGFONTW lfMessageFont;
  int iPaddedBorderWidth;
} NONCLIENTMETRICSW, *LPNONCLIENTMETRICSW;

// The result is unsigned: a coordinate of -1 packed in a word comes out as 65535 until it is cast
// to SHORT.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// The high word is widened to DWORD before the shift, since a WORD would be promoted to int and
// 0x8000 shifted by 16 doesn't fit one. MAKELONG(3, 5) is 0x00050003.
#define MAKELONG(a, b) \
  ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD stops sign extension: with a high word of 0x8000 the LONG is negative,
// yet the 64-bit result is 0x80000000.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// Carries a 16-bit id in a pointer, which must not be dereferenced; IS_INTRESOURCE recognises it
// because nothing is set above the low 16 bits.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))

// LOGFONTW is 20 + 8 + 64 = 92 bytes. The metrics are five such fonts (460) and eleven 4-byte
// fields (44), 504 in all.
static_assert(sizeof(LOGFONTW) == 92 && sizeof(NONCLIENTMETRICSW) == 504,
              "GDI records have their Windows sizes");
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WPARAM) == 8 && sizeof(WCHAR) == 2,
              "Win32 types must have their 64-bit Windows sizes");
