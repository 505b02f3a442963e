// Preference records that the host doesn't keep as records of their own. Their loads and saves never reach
// the host: the record bindings hand them here, where each is built from (or spread over) small source
// records of the host.
#pragma once

#include <cstdint>

bool KivIsEmulatedPrefTag(uint32_t tag);

// Fills the structure of an emulated tag (or, with no buffer, reports its size); 1 on success.
uint16_t KivEmulatedPrefLoad(uint32_t tag, void* data, uint32_t* size);

// Spreads the structure over its source records; 1 on success. Every source record is read before any is
// written; a refused write puts back those written before it, and the answer is 0.
uint16_t KivEmulatedPrefSave(uint32_t tag, const void* data, uint32_t size);

// Whether a save of the structure would write none of its source records: `loaded` (of the same size) is
// the structure as loaded from them, and every field the save spreads holds what was loaded.
bool KivEmulatedPrefSaveChangesNothing(uint32_t tag, const void* data, const void* loaded, uint32_t size);
