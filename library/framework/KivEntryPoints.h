// A plug-in module's six entry points, all written here (and the module entry point). FinaleExtensionVersion,
// FinaleExtensionInit and FinaleExtensionTerminate are the same in every plug-in; the other three hand the
// call to the plug-in's own KivPlugInEntries (KivThePlugIn()), which also gives the start-up job.
#pragma once

#include <cstdint>

#include "library/base/KivModule.h"
#include "library/host/KivHostRecords.h"
#include "platform/export.h"
#include "platform/windows.h"

KIV_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion);
KIV_EXPORT uint32_t FinaleExtensionInit(HWND hostWindow, uint32_t* flags);
KIV_EXPORT void FinaleExtensionTerminate(void);

// Enumerate fills the record for one of the plug-in's menu items and answers nonzero, or answers 0 (leaving
// the record alone) for the first index past its last item.
KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND hostWindow, int16_t index, MenuItemRecord* item);
KIV_EXPORT uint16_t FinaleExtensionInvoke(HWND hostWindow, uint16_t index, EREGION* selection,
                                          EREGION* wholeDocument);
KIV_EXPORT uint16_t FinaleExtensionGetMenuStatus(uint16_t index);

// The host versions at which Init sets bit 0 of the host's flag word.
constexpr uint32_t kKivInitFlagHostVersion = 0x0C010000;
