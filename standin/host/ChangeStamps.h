// Change stamps: every change of a document's records or frames takes a new number from one count shared
// by all the host's stores, so that a stamp is never given twice. A store keeps the stamp of its last
// change: two states of a store with the same stamp are the same state (a store put back whole, as an
// undo's snapshot is, brings its stamp back with it).
#pragma once

#include <cstdint>

namespace standin {

uint64_t NewChangeStamp();

}  // namespace standin
