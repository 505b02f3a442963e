// Win32 functions for the stand-in build (never included on Windows; see platform/windows.h).
// Each has the real name and signature; standin/windows implements it. Add a declaration here when code
// starts to call a function, and its implementation to the stand-in in the same change.
#pragma once

// C linkage keeps the names unmangled, as in the real API, and default visibility keeps them
// exported in builds that hide symbols by default, so that modules can link to them.
#define KIV_WIN32_API extern "C" __attribute__((visibility("default")))

// Modules (kernel32)
KIV_WIN32_API HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// Doesn't add a reference to the module, so its result must not be passed to FreeLibrary; a handle
// from LoadLibraryW must be, once per load.
KIV_WIN32_API HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
KIV_WIN32_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// A path that doesn't fit is cut and the return value equals nSize, so a caller must compare the
// two before using the path.
KIV_WIN32_API DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
KIV_WIN32_API HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
KIV_WIN32_API BOOL FreeLibrary(HMODULE hLibModule);

// Errors and time (kernel32)
KIV_WIN32_API DWORD GetLastError(void);
// Needed before calls whose 0 may be a valid result, such as GetWindowLongW or MapWindowPoints:
// clear the error first, then a nonzero GetLastError tells failure from a real 0.
KIV_WIN32_API void SetLastError(DWORD dwErrCode);
// Wraps to 0 after about 49.7 days. Subtract as unsigned and the interval survives the wrap: 0x10
// - 0xFFFFFFF0 = 0x20, or 32 ms.
KIV_WIN32_API DWORD GetTickCount(void);
KIV_WIN32_API void Sleep(DWORD dwMilliseconds);

// Code pages (kernel32)
KIV_WIN32_API UINT GetACP(void);
// A source length of -1 means null-terminated, and the result then counts the terminator: "abc"
// gives 4. With an explicit length no terminator is written. A target size of 0 asks only for the
// size needed.
KIV_WIN32_API int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                                      LPWSTR lpWideCharStr, int cchWideChar);
KIV_WIN32_API int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                                      LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                                      LPBOOL lpUsedDefaultChar);

// Resources (user32)
KIV_WIN32_API int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);

// Timers, messages and the message queue (user32)
KIV_WIN32_API UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
// Timer messages already in the queue aren't removed, so a handler can still see one after this
// returns.
KIV_WIN32_API BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
KIV_WIN32_API UINT RegisterWindowMessageA(LPCSTR lpString);
KIV_WIN32_API BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                UINT wRemoveMsg);
KIV_WIN32_API BOOL TranslateMessage(const MSG* lpMsg);
KIV_WIN32_API LRESULT DispatchMessageW(const MSG* lpMsg);
// Returns before the message is handled, so lParam must not point to the sender's locals;
// SendMessageW waits for the handler and allows it.
KIV_WIN32_API BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Keyboard (user32)
KIV_WIN32_API SHORT GetKeyState(int nVirtKey);

// Windows (user32)
KIV_WIN32_API HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                                   int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                                   HINSTANCE hInstance, LPVOID lpParam);
KIV_WIN32_API BOOL DestroyWindow(HWND hWnd);
KIV_WIN32_API BOOL IsWindow(HWND hWnd);

// Menus (user32)
KIV_WIN32_API HMENU GetMenu(HWND hWnd);
// The menu replaced here isn't destroyed. The caller owns it again and must destroy it or reuse
// it, while the menu still attached goes with its window.
KIV_WIN32_API BOOL SetMenu(HWND hWnd, HMENU hMenu);
KIV_WIN32_API HMENU CreateMenu(void);
KIV_WIN32_API HMENU CreatePopupMenu(void);
KIV_WIN32_API BOOL DestroyMenu(HMENU hMenu);
KIV_WIN32_API HMENU GetSubMenu(HMENU hMenu, int nPos);
KIV_WIN32_API int GetMenuItemCount(HMENU hMenu);
// Returns (UINT)-1 for an item that opens a submenu, so that value must not be taken for a
// command.
KIV_WIN32_API UINT GetMenuItemID(HMENU hMenu, int nPos);
KIV_WIN32_API int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
KIV_WIN32_API BOOL GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
// The structure's cbSize must be set before the call, or it fails.
KIV_WIN32_API BOOL GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii);
KIV_WIN32_API BOOL SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii);
KIV_WIN32_API BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                               LPCWSTR lpNewItem);
KIV_WIN32_API BOOL InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi);
KIV_WIN32_API BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
// Destroys the submenu the item opens as well; RemoveMenu only detaches it, which is the one to
// use when its handle is needed later.
KIV_WIN32_API BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
KIV_WIN32_API BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// The result is the item's previous state, or -1 when there is no such item, so it can't be tested
// as success despite its BOOL type.
KIV_WIN32_API BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
KIV_WIN32_API BOOL DrawMenuBar(HWND hWnd);
KIV_WIN32_API LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
KIV_WIN32_API LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
KIV_WIN32_API HWND GetParent(HWND hWnd);
KIV_WIN32_API HWND GetWindow(HWND hWnd, UINT uCmd);
// Holds 32 bits only, so a pointer or handle kept with a window doesn't fit in a 64-bit build.
KIV_WIN32_API LONG GetWindowLongW(HWND hWnd, int nIndex);
KIV_WIN32_API int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
KIV_WIN32_API int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
KIV_WIN32_API int GetWindowTextLengthW(HWND hWnd);
KIV_WIN32_API BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
KIV_WIN32_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
KIV_WIN32_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
KIV_WIN32_API int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
KIV_WIN32_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
KIV_WIN32_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
KIV_WIN32_API BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
// Returns whether the window was visible before, not whether the call worked.
KIV_WIN32_API BOOL ShowWindow(HWND hWnd, int nCmdShow);
KIV_WIN32_API BOOL IsWindowVisible(HWND hWnd);
KIV_WIN32_API BOOL EnableWindow(HWND hWnd, BOOL bEnable);
KIV_WIN32_API BOOL IsWindowEnabled(HWND hWnd);
KIV_WIN32_API BOOL IsIconic(HWND hWnd);
KIV_WIN32_API BOOL IsZoomed(HWND hWnd);
KIV_WIN32_API BOOL BringWindowToTop(HWND hWnd);
KIV_WIN32_API HWND GetTopWindow(HWND hWnd);
KIV_WIN32_API HWND SetFocus(HWND hWnd);
KIV_WIN32_API HWND GetFocus(void);

// Dialogs (user32)
KIV_WIN32_API HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                      DLGPROC lpDialogFunc, LPARAM dwInitParam);
KIV_WIN32_API HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
KIV_WIN32_API int GetDlgCtrlID(HWND hWnd);

// The screen (user32)
KIV_WIN32_API int GetSystemMetrics(int nIndex);
KIV_WIN32_API BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);

// Device contexts, fonts and text (user32, gdi32, kernel32)
KIV_WIN32_API HDC GetDC(HWND hWnd);
// Must be paired with each GetDC, with the same window.
KIV_WIN32_API int ReleaseDC(HWND hWnd, HDC hDC);
KIV_WIN32_API HGDIOBJ GetStockObject(int i);
// Returns the object it replaces. Select that one back before deleting the new one, as an object
// must not be deleted while a device context holds it.
KIV_WIN32_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
KIV_WIN32_API BOOL DeleteObject(HGDIOBJ ho);
KIV_WIN32_API DWORD GetSysColor(int nIndex);
// The system owns this brush, so it must not be passed to DeleteObject, unlike a font from
// CreateFontIndirectW.
KIV_WIN32_API HBRUSH GetSysColorBrush(int nIndex);
KIV_WIN32_API COLORREF SetTextColor(HDC hdc, COLORREF color);
KIV_WIN32_API COLORREF SetBkColor(HDC hdc, COLORREF color);
KIV_WIN32_API HFONT CreateFontIndirectW(const LOGFONTW* lplf);
KIV_WIN32_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
KIV_WIN32_API int GetDeviceCaps(HDC hdc, int index);
// Multiplies in 64 bits and rounds to the nearest: 10 × 96 / 72 gives 13. A zero denominator or an
// overflow gives -1.
KIV_WIN32_API int MulDiv(int nNumber, int nNumerator, int nDenominator);

// Registry (advapi32)
KIV_WIN32_API LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                    PHKEY phkResult);
KIV_WIN32_API LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass,
                                      DWORD dwOptions, REGSAM samDesired,
                                      const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                                      LPDWORD lpdwDisposition);
KIV_WIN32_API LSTATUS RegCloseKey(HKEY hKey);
// Registry calls return their error code directly instead of through GetLastError. lpcbData
// carries the buffer size in and the data size out, so set it again before each call.
KIV_WIN32_API LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                       LPBYTE lpData, LPDWORD lpcbData);
// For string types cbData includes the terminator: "abc" is written with 4.
KIV_WIN32_API LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                                     const BYTE* lpData, DWORD cbData);
KIV_WIN32_API LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
KIV_WIN32_API LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
// To delete while enumerating, run the index downwards, since removing a value shifts those after
// it.
KIV_WIN32_API LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                    LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
KIV_WIN32_API LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                                       LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                                       LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen,
                                       LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                       PFILETIME lpftLastWriteTime);
