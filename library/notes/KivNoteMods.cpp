/*
 * Implements the size and font handling that changed noteheads and changed accidentals share.
 * Clear sets the neutral size that IsDataZero later discounts, so a freshly cleared detail still
 * counts as unchanged. CopyAttributes accepts the same kind only and translates the font number
 * between documents.
 */
#include "library/notes/KivNoteMods.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "library/base/KivErrors.h"
#include "library/enigma/KivDoc.h"
#include "library/notes/KivNoteAlts.h"

namespace {
constexpr uint16_t kNormalSize = 100;
constexpr uint16_t kOwnFont = 0x1;
}  // namespace

template <typename Base>
void KivSizedNoteMods<Base>::Clear(int16_t inci) {
  KivEntryDetail::Clear(inci);
  this->Record().percent = kNormalSize;
}

template <typename Base>
uint16_t KivSizedNoteMods<Base>::IsDataZero() const {
  const auto& record = this->Record();
  uint8_t bytes[sizeof record];
  std::memcpy(bytes, &record, sizeof bytes);
  // The blanking works on a byte copy and relies on the note id coming first and the size directly
  // after it. A size of 100 is blanked and a size of 0 is zero already, while 75 leaves a nonzero
  // byte and the result is 0.
  std::memset(bytes, 0, sizeof record.noteId);
  if (record.percent == kNormalSize) std::memset(bytes + sizeof record.noteId, 0, sizeof record.percent);
  return std::all_of(std::begin(bytes), std::end(bytes), [](uint8_t b) { return b == 0; }) ? 1 : 0;
}

template <typename Base>
uint16_t KivSizedNoteMods<Base>::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  const auto* same = dynamic_cast<const KivSizedNoteMods*>(&other);
  if (!same) {
    KivException::Raise(KivAppError(CopyContext(), "dynamic_cast failed."));
    return 0;
  }
  const KivSizedNoteMods& source = *same;
  KivNoteDetail::CopyAttributes(other, keep);
  auto& record = this->Record();
  if (record.flags & kOwnFont) {
    // A source without the own-font flag may hold a leftover font number, so 0 is mapped instead.
    const uint16_t font = (source.Record().flags & kOwnFont) ? source.Record().font : 0;
    record.font =
        KivDoc(this->EntryPointer().DocumentId()).MapFontFromDoc(font, source.EntryPointer().DocumentId());
  }
  return 1;
}

template <typename Base>
uint16_t KivSizedNoteMods<Base>::HasAnyRecord() {
  return KivNoteAlts::AnyAlterationRecord(this->EntryPointer(), this->Version());
}

template class KivSizedNoteMods<KivNoteheadModsBase>;
template class KivSizedNoteMods<KivAccidentalModsBase>;
