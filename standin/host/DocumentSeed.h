// What every new document holds besides its part definition: its preferences, and the small source records
// from which the plug-ins build their emulated preferences (tag 0x6F74 above two characters, keyed by cmper1
// and cmper2, six u16 words each).
#pragma once

#include "standin/host/RecordStore.h"

namespace standin {

void SeedNewDocument(RecordStore& records);

}  // namespace standin
