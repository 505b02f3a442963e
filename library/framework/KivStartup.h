// Start-up pieces of the entry points: the menu-item record, the deferred start-up job and the folder guard.
#pragma once

#include <cstdint>

#include "library/host/KivHostRecords.h"
#include "platform/windows.h"

// Zeroes the record (the host's fields included).
void ClearMenuItemRecord(MenuItemRecord* item);

// The start-up timer's procedure: runs the pending start-up job once and kills the timer.
void CALLBACK RunDeferredStartupJob(HWND window, UINT message, UINT_PTR timer, DWORD time);

// 1 when the module's own folder holds a sub-folder whose stem is exactly "Miscellaneous", "Hiatus",
// "Roster" or "Transpose" (another installation that this one must not load beside), else 0. Never throws:
// an entry whose status can't be read is no folder, and a folder that can't be listed holds no conflict.
uint16_t FindConflictingPlugInFolder();
