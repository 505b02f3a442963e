// A plug-in module's six entry points. The framework writes FinaleExtensionVersion, FinaleExtensionInit and
// FinaleExtensionTerminate (and the module entry point); each plug-in writes the other three, and names its
// start-up job.
#pragma once

#include <cstdint>

#include "library/base/KivModule.h"
#include "library/host/KivHostRecords.h"
#include "platform/export.h"
#include "platform/windows.h"

KIV_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion);
KIV_EXPORT uint32_t FinaleExtensionInit(HWND hostWindow, uint32_t* flags);
KIV_EXPORT void FinaleExtensionTerminate(void);

// Written by each plug-in. Enumerate fills the record for one of its menu items and answers nonzero, or
// answers 0 (leaving the record alone) for the first index past its last item.
KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND hostWindow, int16_t index, MenuItemRecord* item);
KIV_EXPORT uint16_t FinaleExtensionInvoke(HWND hostWindow, uint16_t index, EREGION* selection,
                                          EREGION* wholeDocument);
KIV_EXPORT uint16_t FinaleExtensionGetMenuStatus(uint16_t index);

// The plug-in's start-up job (none for a plug-in without one), run once shortly after Init.
extern const KivStartupJob KivPlugInStartupJob;

// The host versions at which Init sets bit 0 of the host's flag word.
constexpr uint32_t kKivInitFlagHostVersion = 0x0C010000;
