/*
 * Keeps a bookmark's record and its name, a separate raw text, in step. Loading reads the record
 * first because it holds the number by which the name is found. Committing also writes the record
 * first, and one undo joins the two writes. The name is serialized as a UTF-16 field, beside a
 * block of zeros that is ignored when it is read back. The raw variant carries another tag, which
 * makes Commit write its record without the name.
 */
#include "library/regions/KivBookmark.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivCaretCommands.h"

namespace {
constexpr int16_t kNameField = 2;
constexpr int16_t kReservedField = 3;
constexpr int32_t kReservedBytes = 72;
}  // namespace

KivBookmark::KivBookmark(uint16_t id) : KivBookmarkBase(static_cast<int16_t>(id), 0) {}

void KivBookmark::LoadName() {
  name_.SetCmper1(static_cast<int16_t>(Record().nameText == 0 ? KivRawText::kNone : Record().nameText));
  name_.Reset(0);
  name_.Load();
}

uint16_t KivBookmark::Load() {
  if (!KivBookmarkBase::Load()) return 0;
  LoadName();
  return 1;
}

uint16_t KivBookmark::LoadNext() {
  if (!KivBookmarkBase::LoadNext()) return 0;
  LoadName();
  return 1;
}

uint16_t KivBookmark::Create() {
  if (!KivBookmarkBase::Create()) return 0;
  name_.SetCmper1(static_cast<int16_t>(Record().nameText));
  name_.SetLoaded(1);
  return 1;
}

uint16_t KivBookmark::LoadRecordOnly() {
  return KivBookmarkBase::Load() || KivBookmarkBase::Load() ? 1 : 0;
}

uint16_t KivBookmark::Commit() {
  if (Tag() != kTag) return KivEnigmaData::Commit();
  constexpr const char* kContext = "KivBookmark::Commit";
  // This copy puts the name object back if the joined writes fail, since they may have changed its
  // state by then.
  const NameText name = name_;
  const uint16_t done = KivRecordUndo::AsOne([this](KivRecordUndo& undo) -> uint16_t {
    // Read before the record is written: a bookmark that turns from not loaded to loaded in that
    // write is a new one.
    const bool stored = IsLoaded() != 0;
    if (!undo.Commit(*this, kContext)) return 0;
    if (!stored && IsLoaded()) {
      // The host made the name record with the bookmark: it goes with it.
      KivEnigmaKey key;
      name_.FillKey(key);
      undo.KeepCreated(name_.Tag(), key, name_.Version());
    }
    return undo.Commit(name_, kContext);
  });
  if (!done) name_ = name;
  return done;
}

int32_t KivBookmark::GetSerializedDependentStruct(int16_t id, uint16_t, void* buffer, int32_t size) {
  if (id == kReservedField) {
    if (buffer != nullptr && size > 0)
      std::memset(buffer, 0, static_cast<std::size_t>(std::min(size, kReservedBytes)));
    return kReservedBytes;
  }
  if (id != kNameField) return 0;
  if (!name_.HasBuffer()) {
    if (buffer != nullptr && size >= 2) std::memset(buffer, 0, 2);
    return 2;
  }
  const std::u16string text(name_.Text());
  const char16_t* after = ParseLeadingFontTags(text.c_str());
  const std::u16string shown(after != nullptr ? after : text.c_str());
  // The count is in bytes and includes the terminator, so a five-letter name gives 12. The full
  // count is returned even when a smaller buffer cuts the copy short, and a null buffer just asks
  // for the size.
  const auto n = static_cast<int32_t>(2 * shown.size() + 2);
  if (buffer != nullptr && size > 0)
    std::memcpy(buffer, shown.c_str(), static_cast<std::size_t>(std::min(size, n)));
  return n;
}

uint16_t KivBookmark::PutSerializedDependentStruct(int16_t id, uint16_t, const void* data, int32_t size) {
  if (id == kReservedField) return 1;
  if (id != kNameField) return 0;
  // The stored name, bounded by the image: its units up to a 0 unit or the end of the field.
  std::u16string text;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Units are read low byte first. The bound i + 1 < size drops an odd last byte, so a size of 5
  // reads two units, and null data gives an empty name.
  for (int32_t i = 0; bytes != nullptr && i + 1 < size; i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  if (text.empty()) {
    name_.SetKeepWhenEmpty(0);
    name_.ClearText();
  } else {
    name_.SetText(text.c_str());
  }
  return 1;
}

KivBookmarkRaw::KivBookmarkRaw() : KivBookmark(0) {
  SetTag(kRawTag);
}

uint16_t KivBookmarkRaw::Create() {
  KivException::Raise(KivAppError("short __cdecl KivBookmarkRaw::Create(void)",
                                  "Create not supported with KivBookmarkRaw. Use KivBookmark."));
  return 0;
}

uint16_t KivBookmarkRaw::Delete() {
  KivException::Raise(KivAppError("short __cdecl KivBookmarkRaw::Delete(void)",
                                  "Delete not supported with KivBookmarkRaw. Use KivBookmark."));
  return 0;
}
