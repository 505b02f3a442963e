// Filling the host's menu item record in a plug-in's FinaleExtensionEnumerate_UTF16.
#pragma once

#include <cstdint>

#include "library/host/KivHostRecords.h"

// The menu text, the description and the menu text again, each cut to 127 units and zero-padded; the
// needs-a-selection word; and the word that is always 1. The host's own fields are left alone.
void KivFillMenuItem(MenuItemRecord* item, const char16_t* text, const char16_t* description,
                     uint16_t needsSelection);
