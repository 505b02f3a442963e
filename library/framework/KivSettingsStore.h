// The settings store: everything the plug-ins remember between runs of the host, in one registry tree of the
// current user (HKEY_CURRENT_USER "Software\VLM\Finale Plugin Prefs"), shared by every plug-in.
//
// A record is a REG_BINARY value named by a record prefix and an index in signed decimal ("CKAT20003") in a
// section. Three generations of layout are read, newest first:
// - a section is the root's subkey of that name ("...\Finale Plugin Prefs\Save Settings");
// - the older layout keeps it in the subkey "VLM <section>";
// - the oldest keeps one value named by the section directly under the root.
// Records are always written in the newest layout; writing or deleting one removes its older copies. Names
// are 8-bit text in the ANSI code page, as the registry's A functions read them.
//
// Registry failures are never reported to the user: a read that finds nothing answers 0 with a zeroed
// buffer, a failed write answers 0.
#pragma once

#include <cstdint>

#include "platform/windows.h"

constexpr char kKivSettingsRoot[] = "Software\\VLM\\Finale Plugin Prefs";
constexpr char kKivSavedSettingsSection[] = "Save Settings";
constexpr char kKivDontShowAgainSection[] = "Dont Show Again Alert";

// Reads a record into the buffer (none: only its size is asked) of `size` bytes. Answers the number of bytes
// the stored value holds, which may exceed the buffer (then the buffer holds its first `size` bytes), or 0
// when nothing was found. A shorter record leaves the rest of the buffer zero; nothing found zeroes it all.
// A record of index 21600 that is found nowhere is read as index 20700. The optional flag is set to 0.
uint32_t VLFX_GetSettings(const char* prefix, int16_t index, void* buffer, uint32_t size, const char* section,
                          uint16_t* flag = nullptr);

// Writes the record in the section's key (created when needed). Answers 1 when the registry took it, else 0;
// only then are the older copies of the record removed (the older layout's value, and its key when that was
// its last value; the oldest layout's value of the section).
uint16_t VLFX_SaveSettings(const char* prefix, int16_t index, const void* data, uint32_t size,
                           const char* section);

// Deletes one record, or with a negative index every record of the section whose value name begins with the
// prefix, and the record's copy in the older layout. Answers ERROR_SUCCESS when no such record is left, else
// the registry's status of the first delete that failed.
LSTATUS VLFX_DeleteSettings(const char* prefix, int16_t index, const char* section);
