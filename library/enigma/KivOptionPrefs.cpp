/*
 * Carries one of the two page formats as field 1 of a serialized image, and refuses to create or
 * delete the lyric preferences. A put needs ClearForPut first: it loads the document's record, and
 * PutField checks for that loaded record before it overwrites the chosen format.
 */
#include "library/enigma/KivOptionPrefs.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"

namespace {

constexpr uint32_t kFormatBytes = sizeof(EDTPageFormat);

}  // namespace

int32_t KivPageFormatPrefs::GetFieldSize(int16_t field, uint16_t) {
  return field == 1 ? static_cast<int32_t>(kFormatBytes) : 0;
}

uint16_t KivPageFormatPrefs::GetField(int16_t field, uint16_t, void* buffer, uint32_t size) {
  if (field != 1 || buffer == nullptr) return 0;
  // A 20-byte buffer gets the first 20 bytes of the format; a larger one is filled only as far as
  // the format reaches.
  std::memcpy(buffer, &Format(), std::min(size, kFormatBytes));
  return 1;
}

uint16_t KivPageFormatPrefs::PutField(int16_t field, uint16_t, const void* data, uint32_t size) {
  // Without the document's record the other format isn't known: the image can't be put.
  if (field != 1 || !IsLoaded()) return 0;
  // An image shorter than the format leaves the remaining bytes as they were; null data changes
  // nothing and still answers 1.
  if (data != nullptr) std::memcpy(&Format(), data, std::min(size, kFormatBytes));
  return 1;
}

uint16_t KivPageFormatPrefs::PutFieldToCache(int16_t field, uint16_t, const void* data, uint32_t size,
                                             KivEnigmaCache&) {
  if (field != 1) return 0;
  if (data != nullptr) std::memcpy(&Format(), data, std::min(size, kFormatBytes));
  return 1;
}

void KivPageFormatPrefs::ClearForPut() {
  if (!Load()) PutDataBlock(nullptr, DataSizeRaw());
}

template <>
const char* const KivLyricPrefs::kCreateContext =
    "short __cdecl KivEnigmaVarLenPrefTemplate<struct "
    "EDTLyricPrefs26_2,76,1885753164,457179136>::Create(void)";
template <>
const char* const KivLyricPrefs::kDeleteContext =
    "short __cdecl KivEnigmaVarLenPrefTemplate<struct "
    "EDTLyricPrefs26_2,76,1885753164,457179136>::Delete(void)";

template <>
uint16_t KivLyricPrefs::Create() {
  KivException::Raise(KivAppError(kCreateContext, "An Enigma Pref cannot be created."));
  return 0;
}

template <>
uint16_t KivLyricPrefs::Delete() {
  KivException::Raise(KivAppError(kDeleteContext, "An Enigma Pref cannot be deleted."));
  return 0;
}
