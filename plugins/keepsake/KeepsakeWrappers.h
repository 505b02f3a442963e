// The library wrappers through which Keepsake reads and writes its items (KeepsakeRead.cpp,
// KeepsakeWrite.cpp): one record class per item whose records are stored as serialized images.
#pragma once

#include <cstdint>
#include <memory>

#include "library/enigma/KivEnigmaData.h"

namespace keepsake {

// A wrapper of the item's records keyed by the record number n (for definitions, n -1: without a number),
// for the current document; none for an item that is read or written otherwise (raw records and the items
// with writers of their own).
std::unique_ptr<KivEnigmaData> WrapperFor(int16_t item, int16_t n);

// The staff at an instrument slot of the current view's staff order; 0 when there is none.
uint16_t StaffAtSlot(int16_t slot);

// The words of the staff preferences ("SOfp") that hold a default name position (items 54 to 57): the
// horizontal and vertical offsets and the word behind them.
constexpr uint32_t kFirstNamePositionItem = 54;
constexpr uint32_t kLastNamePositionItem = 57;
constexpr uint32_t kNamePositionBytes = 12;
uint32_t NamePositionOffset(int16_t item);

}  // namespace keepsake
