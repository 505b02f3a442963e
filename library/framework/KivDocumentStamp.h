// The document stamp: a number in the current document's general preferences ('pgfp', 76 bytes, u16 at
// offset 30) that changes when the document changes; dialogs compare it between ticks of their timer.
#pragma once

#include <cstdint>

// The current document's stamp, or 0 when its general preferences cannot be loaded.
uint16_t GeneralPrefsDocumentStamp();
