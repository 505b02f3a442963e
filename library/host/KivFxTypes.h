// The host's plug-in interface: the type of every FX_ function that the library binds, and the types of a
// plug-in's six entry points. The library (which binds these by name at run time) and the stand-in host
// (which implements them) both use this header, so the two can never disagree on a signature.
//
// Every FX_ function takes the interface version word last (the record calls take the record's own version
// word there instead).
#pragma once

#include <cstdint>

#include "library/host/KivHostRecords.h"
#include "platform/windows.h"

// The dialog procedure that FX_Dialog calls: the window message and its parameters, and the dialog object
// that was handed to FX_Dialog.
typedef INT_PTR (*FXDialogProc)(HWND window, uint32_t message, WPARAM first, LPARAM second, void* dialog);

// A mass-edit handle; 0 is none.
typedef uint32_t FXMassEditHandle;

// X(name, return type, parameters before the version word)
#define KIV_FX_FUNCTIONS(X)                                                                                  \
  X(FX_AlertMessage_UTF16, uint16_t, (HWND owner, uint16_t kind, uint32_t stringId, const char16_t* text))   \
  X(FX_AutoNumberedName_UTF16, uint16_t,                                                                     \
    (uint16_t textId, uint16_t staff, char16_t* name, int16_t capacity, uint32_t zero))                      \
  X(FX_CancelFinaleEdit, void, ())                                                                           \
  X(FX_CountParts, int16_t, ())                                                                              \
  X(FX_CreateEData, uint16_t, (uint32_t tag, void* key, void* data, uint32_t size))                          \
  X(FX_DeleteEData, uint16_t, (uint32_t tag, void* key))                                                     \
  X(FX_DeleteEXENTRY, uint16_t, (void* frame, int16_t index, int16_t count))                             \
  X(FX_DeleteMeasures, uint16_t, (uint16_t first, uint16_t count, uint16_t one))                              \
  X(FX_Dialog, void, (uint16_t resourceId, FXDialogProc proc, HWND parent, uint16_t runFlags, void* dialog)) \
  X(FX_EnableDlgItem, uint16_t, (HWND dialog, uint32_t control, uint16_t enable))                            \
  X(FX_EndDialog, uint16_t, (HWND dialog))                                                                   \
  X(FX_EndFinaleEdit, uint16_t, ())                                                                          \
  X(FX_EndMassEdit, void, (FXMassEditHandle handle, uint16_t cancelled))                                     \
  X(FX_ExecuteMenuItem, uint16_t, (uint32_t command))                                                        \
  X(FX_FontDialog_UTF16, uint16_t, (HWND owner, void* font, const char16_t* sample, uint32_t zero1,          \
                                     uint32_t zero2))                                                        \
  X(FX_FontNameToNum_UTF16, uint16_t, (const char16_t* name))                                                \
  X(FX_FontNumToName_UTF16, int16_t, (uint16_t font, char16_t* name, uint32_t capacity))                     \
  X(FX_FreeEntryMetrics, void, (void* metrics))                                                              \
  X(FX_FreeMeasureMetrics, void, (void* metrics))                                                            \
  X(FX_FreeTGF, void, (void* frame))                                                                         \
  X(FX_GetCurERegions, uint16_t, (uint64_t * unused, EREGION * selection, EREGION * wholeDocument))          \
  X(FX_GetCurrentEnigmaDocument, uint16_t, ())                                                               \
  X(FX_GetCurrentPartID, int16_t, ())                                                                        \
  X(FX_GetCurrentWindowInfo, uint16_t, (FXWindowInfo * info))                                                \
  X(FX_GetDlgCntlVal, int32_t, (HWND dialog, uint32_t control, uint32_t zero1, uint32_t zero2))              \
  X(FX_GetDlgItemUser, uint16_t, (HWND dialog, uint32_t control, uint16_t flag, double* value))              \
  X(FX_GetDlgItemVal, int32_t, (HWND dialog, uint32_t control, uint16_t flag))                               \
  X(FX_GetDlgString_UTF16, void, (HWND dialog, uint32_t control, char16_t* text, uint16_t capacity))         \
  X(FX_GetDocumentPath, uint16_t, (uint16_t document, char16_t* path))                                       \
  X(FX_GetEntryMetrics, uint16_t,                                                                            \
    (uint16_t measure, uint16_t staff, uint32_t entry, void* metrics, void* second, uint16_t zero))          \
  X(FX_GetEntryMetrics2014, uint16_t,                                                                        \
    (uint16_t key1, uint16_t key2, uint32_t entry, void* object, void* result, int16_t flag))                \
  X(FX_GetKeySig, uint16_t, (uint16_t measure, uint16_t staff, uint16_t flag, uint32_t zero))                \
  X(FX_GetMaxLayers, int16_t, ())                                                                            \
  X(FX_GetMeasureDuration, int32_t, (uint16_t measure, uint16_t staff))                                      \
  X(FX_GetMeasureMetrics, uint16_t, (uint16_t staff, uint16_t measure, void* metrics, uint16_t mode))        \
  X(FX_GetMeasureNumberString, uint16_t,                                                                     \
    (uint16_t measure, char16_t* text, uint16_t length, uint16_t one, uint32_t zero))                        \
  X(FX_GetNextEnigmaDocument, uint16_t, (uint16_t document))                                                 \
  X(FX_GetNextPartID, int16_t, (uint16_t part))                                                              \
  X(FX_GetPartName_UTF16, uint16_t, (int16_t part, char16_t* name, uint32_t capacity))                       \
  X(FX_GetShowLayer, uint16_t, (uint16_t layer))                                                             \
  X(FX_GetSyllable_UTF16, const char16_t*, (void* lyric, uint32_t kind, uint32_t syllable, char16_t* text))  \
  X(FX_GetTGFDuration, int32_t, (void* frame))                                                            \
  X(FX_GetTGFEntryMetrics, uint16_t, (void* frame, void* entries, void* measure, uint32_t zero))             \
  X(FX_GetTextMetrics_UTF16, void,                                                                           \
    (const char16_t* text, void* font, uint32_t length, double size, void* metrics))                         \
  X(FX_InsertEXENTRY, uint16_t, (void* frame, int16_t index, int16_t count))                             \
  X(FX_InsertMeasures, uint16_t, (uint16_t measure, uint16_t count, uint16_t one))                            \
  X(FX_InstToSlot, uint16_t, (uint16_t staff, uint16_t list))                                                \
  X(FX_KillTimer, void, (HWND dialog, uint16_t timer))                                                       \
  X(FX_LoadEData, uint16_t, (uint32_t tag, void* key, void* data, uint32_t* size))                           \
  X(FX_LoadTGF, void*, (uint16_t list, uint16_t slot, uint16_t measure, uint16_t layer, uint16_t one))       \
  X(FX_MassEditProgress, uint16_t,                                                                           \
    (FXMassEditHandle handle, uint16_t position, uint16_t staff, uint16_t measure, int16_t layer))           \
  X(FX_NextEData, uint16_t, (uint32_t tag, void* key, void* data, uint32_t size))                            \
  X(FX_ParseCaretCommand_UTF16, const char16_t*,                                                             \
    (const char16_t* text, uint16_t* error, uint32_t rawTextTag, void* fontState))                           \
  X(FX_PreviousEData, uint16_t, (uint32_t tag, void* key, void* data, uint32_t size))                        \
  X(FX_RebeamRegion, uint16_t, (EREGION * region, uint32_t zero))                                         \
  X(FX_RedrawMusic, void, (EREGION * area))                                                                  \
  X(FX_ReduceEntries, uint16_t, (void* frame))                                                             \
  X(FX_SaveEData, uint16_t, (uint32_t tag, void* key, void* data, uint32_t size))                            \
  X(FX_SaveTGF, uint16_t, (void* frame))                                                                     \
  X(FX_ScrollTo, void, (uint16_t measure, uint16_t staff))                                                   \
  X(FX_SelectExpressionDialog, uint16_t, (HWND owner, void* item, uint16_t* out, void* further))             \
  X(FX_SelectionDialog, uint16_t, (HWND owner, uint16_t kind, void* item, uint16_t* out))                    \
  X(FX_SetCurERegion, uint16_t, (EREGION * region))                                                          \
  X(FX_SetCurrentEnigmaDocument, uint16_t, (uint16_t document))                                              \
  X(FX_SetCurrentPartID, void, (int16_t part))                                                               \
  X(FX_SetCurrentPartInView, void, (int16_t part))                                                           \
  X(FX_SetDlgCntlVal, void, (HWND dialog, uint32_t control, uint32_t zero, uint32_t value))                  \
  X(FX_SetDlgFocus, void, (HWND dialog, uint32_t control))                                                   \
  X(FX_SetDlgItemUser, void, (HWND dialog, uint32_t control, uint16_t flag, double value))                   \
  X(FX_SetDlgItemVal, void, (HWND dialog, uint32_t control, uint16_t flag, uint32_t value))                  \
  X(FX_SetDlgString_UTF16, uint16_t, (HWND dialog, uint32_t control, const char16_t* text))                  \
  X(FX_SetTimer, void, (HWND dialog, uint16_t timer, uint32_t milliseconds))                                 \
  X(FX_ShowHideDlgItem, void, (HWND dialog, uint32_t control, uint16_t show))                                \
  X(FX_SlotToInst, uint16_t, (uint16_t slot, uint16_t list))                                                 \
  X(FX_StartFinaleEdit_UTF16, void, (const char16_t* undoText))                                              \
  X(FX_StartMassEdit, FXMassEditHandle, (EREGION * region, uint32_t zero))                                   \
  X(FX_UpdateLayout, void, (uint16_t arg, uint32_t zero))

// Function types: FX_Name_t is the host function with the version word appended.
#define KIV_FX_PARAMS_WITH_VERSION(...) (__VA_ARGS__ __VA_OPT__(, ) uint32_t version)
// Strips the parentheses that each row of the list puts around its parameters. A row needs them so
// that the commas between parameters do not split it into more than the three arguments X takes:
// (HWND dialog, uint16_t timer) travels as one argument. Writing this name directly before such a
// group turns the group into this macro's argument list, and what comes out is the bare HWND
// dialog, uint16_t timer. An empty group gives no tokens at all, which the version macro above
// relies on.
#define KIV_FX_UNPAREN(...) __VA_ARGS__
// Builds one function type from a row. The parameter group is unwrapped while the argument is
// being expanded, before the version macro puts it in place, so __VA_OPT__ sees the real list.
// FX_FreeTGF with (void* frame) gives typedef void(FX_FreeTGF_t)(void* frame, uint32_t version),
// and FX_CountParts with () gives typedef int16_t(FX_CountParts_t)(uint32_t version), with no
// stray comma. The result is a function type, not a pointer type, so a variable that holds a bound
// address has to be declared as FX_FreeTGF_t*.
#define KIV_FX_DECLARE_TYPE(name, ret, params) \
  typedef ret(name##_t) KIV_FX_PARAMS_WITH_VERSION(KIV_FX_UNPAREN params);
// Expands the whole list into one typedef per row. The semicolons come from the macro, so none
// follows here. A row added to or changed in the list alters its type here without a further edit,
// but the types its parameters name (EREGION, FXWindowInfo, FXDialogProc and the like) must
// already be declared at this point. Only the declaring macro is undefined afterwards: the list
// itself stays defined, so an includer can expand it again with an X of its own. No calling
// convention is named, so the compiler's default applies; on 64-bit Windows __cdecl and __stdcall
// are the same.
KIV_FX_FUNCTIONS(KIV_FX_DECLARE_TYPE)
#undef KIV_FX_DECLARE_TYPE

// The one host function that takes no version word: whether a font is a SMuFL music font (hosts from
// 0x1B100000 on). Bound by name like the others (KivHostBinding::k_FX_IsSMuFLFont).
typedef uint8_t(FX_IsSMuFLFont_t)(uint16_t font);

// A plug-in's entry points.
typedef uint32_t(FinaleExtensionVersion_t)(uint32_t hostVersion);
// Unlike the FX_ functions, the entry points have no trailing version word: the host's version is
// an argument of the version entry point alone, so code here that needs it has to keep it from
// there. The flags come by pointer to a non-const word, so the function can change the caller's
// copy as well as read it. The 32-bit result is wider than the 16-bit one of the three entry
// points that follow.
typedef uint32_t(FinaleExtensionInit_t)(HWND hostWindow, uint32_t* flags);
// The caller owns the record behind item, and the function can fill it in place; the 16-bit result
// is separate from it. The index is signed here but unsigned in the two entry points that follow:
// the bits 0xFFFF read as -1 here and as 65535 there. A definition has to keep this exact
// signature, since looking an entry point up by name compares no types and a mismatch would show
// only when the call is made.
typedef uint16_t(FinaleExtensionEnumerate_UTF16_t)(HWND hostWindow, int16_t index, MenuItemRecord* item);
// The two regions come in the same order as the last two parameters of FX_GetCurERegions: the
// selection first, then the whole document. Both are plain EREGION pointers, so swapping them
// compiles without a warning and makes the code work on the wrong range. Neither is const, so a
// write through them changes the caller's region; code that wants to adjust a region for its own
// use should work on a copy.
typedef uint16_t(FinaleExtensionInvoke_t)(HWND hostWindow, uint16_t index, EREGION* selection,
                                          EREGION* wholeDocument);
// The index is all this call is given: no window, no menu record and no regions. An answer that
// depends on the document or the selection must therefore be worked out from state the plug-in
// keeps or from FX_ calls such as FX_GetCurERegions.
typedef uint16_t(FinaleExtensionGetMenuStatus_t)(uint16_t index);
// Nothing goes in and nothing comes back, so a failure during shutdown cannot be reported to the
// caller, and whatever is to be released has to be reachable from the plug-in's own static state.
typedef void(FinaleExtensionTerminate_t)(void);
